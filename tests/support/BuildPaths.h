#pragma once

// Where this build's sources, game data, test fixtures and helper programs lie.
// Their absolute paths live in one generated file (BuildPaths.cpp in the build
// folder) rather than in the compile commands, so that every other object is
// the same in any two clones and a compiler cache can share it between them.
namespace BuildPaths {
const char* sourceDir();
const char* buildDir();
const char* gameDir();             // the game data this build makes
const char* testDataDir();         // tests/data
const char* testAnimDir();         // animation fixtures written by this build
const char* testMovieDir();        // movie fixtures written by this build
const char* solutionsDir();        // tests/solutions
const char* fuzzRegressionsDir();  // inputs that once broke a reader
const char* pngPack();             // the kezmire_pngpack tool
}  // namespace BuildPaths
