// Every project include in the source tree against the layer table in the
// README's layout section: a wrong-way include, or a source folder the table
// does not place, fails here.
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

// The top folders that hold the system's own code; tests/, tools/ and bench/
// may include anything and are not looked at.
const char* const kSourceRoots[] = {"app", "engine", "physics", "game"};

// One table row of allowed exceptions. Each string is in the form names() reads, a folder ending
// in "/" or a file path with *, and matching one entry of from together with one of to is enough.
struct Crossing {
    std::vector<std::string> from;
    std::vector<std::string> to;
};

// Folder keys are looked up as exact strings, so a key needs its closing slash, and a folder's
// layer does not carry down to its subfolders: each of those needs a row entry of its own.
struct LayerTable {
    std::map<std::string, int> layerOfFolder;  // "engine/core/" -> 0
    std::vector<Crossing> crossings;
};

// Text between the names is ignored, so "`engine/audio/`, `engine/scene/`" gives two names. A
// backtick without a partner ends the scan and keeps what was found before it.
std::vector<std::string> backticked(const std::string& cell) {
    std::vector<std::string> names;
    for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        const size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        // Steps past the closing backtick, which would otherwise be taken for the next opening
        // one.
        open = close + 1;
    }
    return names;
}

// The file named by a line of the form #include "name" (blanks allowed around
// the #), or "" for any other line.
std::string quotedInclude(const std::string& line) {
    // Moves one position along the line, giving up at the first thing that does not fit. For "  #
    // include "a/b.h"" it stops at 2 (the #), 4 (include) and 12 (the quote).
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    // A quote directly after the word is accepted too, while an angle bracket or a longer word
    // such as include_next fails the next test.
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return "";
    const size_t close = line.find('"', at + 1);
    return close == std::string::npos ? "" : line.substr(at + 1, close - at - 1);
}

// Cells keep their surrounding blanks: "| 3 | `physics/` |" gives " 3 " and " `physics/` ". The
// closing bar adds no empty cell, because nothing is left to read after it.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) out.push_back(cell);
    return out;
}

// The two tables: rows "| 3 | `physics/` | ... |" under a header that starts
// with "| layer |", and "| `from` | `to` | why |" under one that starts with
// "| from |".
LayerTable parseTables(const std::string& readme) {
    LayerTable table;
    std::stringstream in(readme);
    std::string line;
    enum { none, layers, crossings } reading = none;
    while (std::getline(in, line)) {
        // Headers are tested first because they begin with a bar like any row. The match is on
        // exact text from the first column, so a header with other spacing starts no table.
        if (line.rfind("| layer |", 0) == 0) {
            reading = layers;
        } else if (line.rfind("| from |", 0) == 0) {
            reading = crossings;
        } else if (line.rfind("|", 0) != 0) {
            // A blank line or prose ends the table, so the rows of some later table under a
            // different header are not read as layers or crossings.
            reading = none;
        } else if (line.rfind("|---", 0) != 0) {
            // Separator rows are kept out of here; one under the crossings header would add an
            // entry with two empty lists, and crossings would look filled without a real row.
            std::vector<std::string> row = cells(line);
            if (reading == layers && row.size() >= 2) {
                // stoi skips the leading blank and stops at the trailing one, so " 3 " gives 3,
                // but it throws when the cell of a row with folders has no number. A folder listed
                // twice keeps the later row's layer.
                for (const std::string& folder : backticked(row[1])) table.layerOfFolder[folder] = std::stoi(row[0]);
            } else if (reading == crossings && row.size() >= 2) {
                table.crossings.push_back({backticked(row[0]), backticked(row[1])});
            }
        }
    }
    return table;
}

// A name ending in "/" stands for the files directly in that folder; any
// other is a file path, with * matching within one folder.
bool names(const std::string& name, const std::string& path) {
    // Compares the immediate parent only: "engine/audio/" covers "engine/audio/Player.h" but no
    // file in a folder below it.
    if (!name.empty() && name.back() == '/') return fs::path(path).parent_path().string() + "/" == name;
    return fnmatch(name.c_str(), path.c_str(), FNM_PATHNAME) == 0;
}

// Both ends have to match within the same row; the from of one row never combines with the to of
// another. A row works in one direction only.
bool crossingAllows(const LayerTable& table, const std::string& from, const std::string& to) {
    for (const Crossing& crossing : table.crossings) {
        bool fromMatches = false;
        bool toMatches = false;
        for (const std::string& name : crossing.from) fromMatches = fromMatches || names(name, from);
        for (const std::string& name : crossing.to) toMatches = toMatches || names(name, to);
        if (fromMatches && toMatches) return true;
    }
    return false;
}

bool isSourceFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp" || extension == ".hpp" || extension == ".cc";
}

bool isUnderSourceRoot(const std::string& path) {
    for (const char* root : kSourceRoots) {
        // The added slash keeps a root from matching a longer folder name, as "engine" would match
        // "engine2/A.h".
        if (path.rfind(std::string(root) + "/", 0) == 0) return true;
    }
    return false;
}

// Each problem as a line naming the file and the include.
std::vector<std::string> check(const fs::path& sourceRoot, const LayerTable& table) {
    std::vector<std::string> problems;
    for (const char* root : kSourceRoots) {
        // The iterator would throw on a missing folder, and the small tree in the second test has
        // no app/ or physics/.
        if (!fs::is_directory(sourceRoot / root)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceRoot / root)) {
            if (!entry.is_regular_file() || !isSourceFile(entry.path())) continue;
            // Relative to the root and with forward slashes, the same form as the names in the
            // table.
            const std::string file = fs::relative(entry.path(), sourceRoot).generic_string();
            const std::string folder = fs::path(file).parent_path().generic_string() + "/";
            auto fromLayer = table.layerOfFolder.find(folder);
            if (fromLayer == table.layerOfFolder.end()) {
                // Reported once for the file, and its includes are left unread, since there is no
                // layer to compare them with.
                problems.push_back(file + ": its folder is not in the layer table");
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                std::string target = quotedInclude(line);
                if (target.empty()) continue;
                // A bare name is taken as a neighbour in the same folder, so "Sound.h" in
                // engine/audio/ becomes "engine/audio/Sound.h" and passes as the same layer. A
                // library header such as "tinyxml.h" passes the same way.
                if (target.find('/') == std::string::npos) target = folder + target;
                if (!isUnderSourceRoot(target)) continue;
                // The layer comes from the path's text alone; the included file need not exist.
                const std::string targetFolder = fs::path(target).parent_path().generic_string() + "/";
                auto toLayer = table.layerOfFolder.find(targetFolder);
                if (toLayer == table.layerOfFolder.end()) {
                    problems.push_back(file + " includes " + target + ", whose folder is not in the layer table");
                } else if (toLayer->second > fromLayer->second && !crossingAllows(table, file, target)) {
                    // Reached only for a higher target layer that no crossing allows; an include
                    // within one layer is fine.
                    problems.push_back(file + " (layer " + std::to_string(fromLayer->second) + ") includes " +
                                       target + " (layer " + std::to_string(toLayer->second) + ")");
                }
            }
        }
    }
    return problems;
}

// A file that cannot be opened gives an empty string, which parses to an empty table and trips the
// first assertion of the test on the source tree.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(IncludeDirectionTest, TheSourceTreeIncludesOnlyDownwardOrAlongNamedCrossings) {
    const LayerTable table = parseTables(readFile(fs::path(BuildPaths::sourceDir()) / "README.md"));
    // Has to be an ASSERT: at() on the next line throws if the key is absent.
    ASSERT_EQ(table.layerOfFolder.count("engine/core/"), 1u) << "no layer table in README.md";
    EXPECT_EQ(table.layerOfFolder.at("engine/core/"), 0);
    EXPECT_GT(table.layerOfFolder.at("app/"), table.layerOfFolder.at("game/flow/"));
    // Shows that the second table was found as well, which an otherwise good layer table would not
    // reveal.
    EXPECT_FALSE(table.crossings.empty());
    const std::vector<std::string> problems = check(BuildPaths::sourceDir(), table);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// A small tree against a small table, folders of it still to come.
TEST(IncludeDirectionTest, WrongWayIncludesAndUnplacedFoldersAreReported) {
    // engine/scene/ has a layer but gets no files, which has to pass: the table may name a folder
    // before it exists.
    const LayerTable table = parseTables(
        "| layer | folders | what |\n"
        "|---|---|---|\n"
        "| 0 | `engine/core/` | core |\n"
        "| 1 | `engine/platform/` | platform |\n"
        "| 2 | `engine/audio/`, `engine/scene/` | services, one still to come |\n"
        "| 3 | `game/flow/` | game |\n"
        "\n"
        "| from | may also include | why |\n"
        "|---|---|---|\n"
        "| `engine/platform/SDL2*` | `engine/audio/` | owns the player |\n"
        "| `engine/audio/` | `game/flow/Rez.h` | clocks |\n");
    TempFolder tree;
    struct Case {
        const char* file;
        const char* text;
        const char* problem;  // "" when the include is allowed
    };
    // The last three texts would be wrong-way from engine/core/, yet go unreported: two lie
    // outside the source roots and the third has no source extension.
    const Case cases[] = {
        {"engine/core/Rect.h", "#include \"engine/core/Vector2.h\"\n#include <SDL.h>\n", ""},
        {"engine/core/Log.cpp", "  # include \"engine/platform/Environment.h\"\n",
         "engine/core/Log.cpp (layer 0) includes engine/platform/Environment.h (layer 1)"},
        {"engine/platform/SDL2Env.cpp", "#include \"engine/audio/Player.h\"\n", ""},
        {"engine/platform/Storage.cpp", "#include \"engine/audio/Player.h\"\n",
         "engine/platform/Storage.cpp (layer 1) includes engine/audio/Player.h (layer 2)"},
        {"engine/audio/Sound.cpp", "#include \"game/flow/Rez.h\"\n#include \"Sound.h\"\n", ""},
        {"engine/audio/Mixer.cpp", "#include \"game/flow/Model.h\"\n",
         "engine/audio/Mixer.cpp (layer 2) includes game/flow/Model.h (layer 3)"},
        {"game/flow/Rez.cpp", "#include \"engine/audio/Player.h\"\n#include \"tinyxml.h\"\n", ""},
        {"game/flow/Odd.cpp", "#include \"game/balls/Ball.h\"\n",
         "game/flow/Odd.cpp includes game/balls/Ball.h, whose folder is not in the layer table"},
        {"engine/extra/Thing.h", "", "engine/extra/Thing.h: its folder is not in the layer table"},
        {"tests/core/RectTest.cpp", "#include \"game/flow/Rez.h\"\n", ""},
        {"tools/probe/Probe.cpp", "#include \"game/flow/Rez.h\"\n", ""},
        {"engine/core/notes.txt", "#include \"game/flow/Rez.h\"\n", ""},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        tree.write(c.file, c.text);
        if (*c.problem) expected.push_back(c.problem);
    }
    std::vector<std::string> problems = check(tree.path(), table);
    // Directory iteration has no fixed order, so both lists are sorted before they are compared.
    std::sort(problems.begin(), problems.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(problems, expected);
}

}  // namespace
