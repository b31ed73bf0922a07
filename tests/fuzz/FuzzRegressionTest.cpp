// Every input that once broke a reader, kept under
// tests/data/fuzz-regressions/<reader>/, goes through the reader's fuzz entry
// again: it must be read without a sanitizer finding and without breaking
// what the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWorld.h"
#include "support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRegressions = BuildPaths::fuzzRegressionsDir();

std::vector<fs::path> inputsOf(const std::string& reader) {
    std::vector<fs::path> inputs;
    if (!fs::is_directory(kRegressions / reader)) return inputs;
    for (const auto& entry : fs::directory_iterator(kRegressions / reader)) {
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FuzzRegressionTest : public testing::TestWithParam<std::string> {};

TEST_P(FuzzRegressionTest, InputsThatOnceBrokeTheReaderAreReadWithoutHarm) {
    const fuzzing::Target* target = fuzzing::targetNamed(GetParam());
    ASSERT_NE(target, nullptr);
    FuzzWorld world(BuildPaths::gameDir());
    for (const fs::path& input : inputsOf(GetParam())) {
        SCOPED_TRACE(input.filename().string());
        const std::string bytes = bytesOf(input);
        target->entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

std::vector<std::string> readerNames() {
    std::vector<std::string> names;
    for (const fuzzing::Target& target : fuzzing::targets()) names.push_back(target.name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressionTest, testing::ValuesIn(readerNames()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(FuzzRegressionFolders, EachFolderNamesAReader) {
    for (const auto& entry : fs::directory_iterator(kRegressions)) {
        EXPECT_NE(fuzzing::targetNamed(entry.path().filename().string()), nullptr) << entry.path();
    }
}

}  // namespace
