/*
 * Builds the islands from their XML files and checks what it reads on the way. init loads each
 * file through loadIsland, which turns every child element into a level entry with readLevelEntry;
 * the cutscene and the harder goal are parsed last, onto the finished marker. Bad input costs only
 * the part it belongs to: a broken file gives an empty island, a bad id drops one entry, and a
 * malformed optional value is logged and ignored.
 */
#include "game/flow/IslandFactory.h"

#include <tinyxml.h>

#include <vector>

#include "engine/platform/Environment.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "game/content/AttributeParsers.h"
#include "game/content/DecimalText.h"
#include "game/content/SafeName.h"

namespace {

// Lists in island files are separated by commas and blanks.
const char* const kListSeparators = ", ";

Dez::Environment* env() {
    return Dez::Environment::instance();
}

// Splits a list attribute such as "A, B" into "A" and "B".
std::vector<std::string> listOf(const std::string& text) {
    std::vector<std::string> pieces;
    tokenize(text, kListSeparators, pieces);
    return pieces;
}

// A missing attribute reads as an empty string, so callers need no null test.
std::string attribute(const TiXmlElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// The text under a string-table key; an entry without the attribute gets an
// empty text and a log line.
Dez::UString lookUpText(const TiXmlElement& entry, const char* attributeName, const std::string& id,
                        const std::string& file) {
    const char* key = entry.Attribute(attributeName);
    if (!key) {
        env()->debugLog("%s: level '%s' has no \"%s\"\n", file.c_str(), id.c_str(), attributeName);
        return Dez::UString();
    }
    Dez::ResourceManager* resources = env()->getResourceManager();
    // Without a resource manager the text is empty, not the key.
    return resources ? resources->getString(key) : Dez::UString();
}

}  // namespace

std::unique_ptr<IslandFactory> IslandFactory::gInstance;

void IslandFactory::init() {
    // The old islands go first, and the new factory becomes the instance only once all its slots
    // are filled; instance() is null while the files load.
    destroy();
    auto factory = std::make_unique<IslandFactory>();
    for (int i = 0; i < ISLAND_COUNT; ++i) factory->islands[i] = factory->loadIsland(i);
    gInstance = std::move(factory);
}

void IslandFactory::destroy() {
    // Destroys the islands too, so pointers obtained from getIsland must not be used after this.
    gInstance.reset();
}

std::unique_ptr<Island> IslandFactory::loadIsland(int index) {
    if (index < 0 || index >= ISLAND_COUNT) return nullptr;
    // The index is added to the character '1': 0 gives island1.xml and 4 gives island5.xml. This
    // works for single digits only, so more than nine islands would need another way to form the
    // name.
    const std::string file = std::string("res/islands/island") + char('1' + index) + ".xml";
    TiXmlDocument document;
    // A file that fails to load and one without a root element both end up as null here.
    TiXmlElement* root = Dez::XmlFileLoader::load(document, file) ? document.RootElement() : nullptr;
    if (!root) {
        env()->debugLog("%s: cannot be read (%s); the island stays empty\n", file.c_str(), document.ErrorDesc());
        return std::make_unique<Island>("", "", "");
    }
    auto island = std::make_unique<Island>(attribute(*root, "name"), attribute(*root, "map"), attribute(*root, "icon"));
    // The tag name of a child is not looked at; each child element is taken as a level entry. A
    // null result is dropped by Island::add.
    for (TiXmlElement* entry = root->FirstChildElement(); entry; entry = entry->NextSiblingElement())
        island->add(readLevelEntry(*entry, file));
    return island;
}

std::unique_ptr<IslandLevelMarker> IslandFactory::readLevelEntry(const TiXmlElement& entry, const std::string& file) {
    const char* idValue = entry.Attribute("id");
    // An entry without a usable id is skipped whole, while the entries around it are still read.
    if (!idValue || !isSafeLevelId(idValue)) {
        env()->debugLog("%s: level entry skipped: %s\n", file.c_str(), idValue ? "its id is not a valid level id" : "no id");
        return nullptr;
    }
    const std::string id = idValue;
    std::vector<std::string> prerequisites = listOf(attribute(entry, "depends"));
    Dez::UString name = lookUpText(entry, "name", id, file);
    Dez::UString text = lookUpText(entry, "text", id, file);
    // The marker copies the prerequisites, so passing the address of a local list is fine. An
    // empty list is passed as null.
    auto marker = std::make_unique<IslandLevelMarker>(id, name, text, prerequisites.empty() ? nullptr : &prerequisites,
                                                      attribute(entry, "oncomplete"));
    // This level never plays a cutscene, whatever its entry says.
    if (id != "EconomicDivide") readCutscene(*marker, entry.Attribute("cutscene"), file);
    const char* skip = entry.Attribute("skipeolsequence");
    // Only the exact text "true" sets the flag; "True", "1" or no attribute leave it off.
    marker->setSkipEolSequence(skip && std::string(skip) == "true");
    readOcd(*marker, entry.Attribute("ocd"), file);
    return marker;
}

void IslandFactory::readCutscene(IslandLevelMarker& marker, const char* value, const std::string& file) {
    if (!value) return;
    std::vector<std::string> movies = listOf(value);
    // Fewer than three names leave the marker without a cutscene; names after the third are
    // ignored.
    if (movies.size() < 3) {
        env()->debugLog("%s: level '%s': a cutscene needs three movies; ignored\n", file.c_str(), marker.getId().c_str());
        return;
    }
    marker.setCutscene(movies[0], movies[1], movies[2]);
}

void IslandFactory::readOcd(IslandLevelMarker& marker, const char* value, const std::string& file) {
    if (!value) return;
    std::vector<std::string> pieces = listOf(value);
    if (pieces.size() < 2) {
        env()->debugLog("%s: level '%s': an ocd goal needs a kind and a number; ignored\n", file.c_str(),
                        marker.getId().c_str());
        return;
    }
    // The value is a kind followed by a number: "balls, 20" sets the ball goal to 20. One value
    // sets one goal, and the other two stay at -1.
    const int number = DecimalText::toInt(pieces[1]);
    if (pieces[0] == "balls") {
        marker.setOcdBalls(number);
    } else if (pieces[0] == "time") {
        marker.setOcdTime(number);
    } else if (pieces[0] == "moves") {
        marker.setOcdMoves(number);
    } else {
        env()->debugLog("%s: level '%s': unknown ocd kind '%s'; ignored\n", file.c_str(), marker.getId().c_str(),
                        pieces[0].c_str());
    }
}

Island* IslandFactory::getIsland(int index) const {
    if (index < 0 || index >= ISLAND_COUNT) return nullptr;
    return islands[index].get();
}

std::string IslandFactory::getFirstLevelId(int index) const {
    Island* island = getIsland(index);
    IslandLevelMarker* first = island ? island->getLevelMarker(0) : nullptr;
    // An index out of range and an island without entries both give the empty string.
    return first ? first->getId() : std::string();
}
