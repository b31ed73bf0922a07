// One libFuzzer target: the reader named by KEZMIRE_FUZZ_TARGET, fed inside
// a world made from the built game data (KEZMIRE_FUZZ_GAME_DATA names
// another copy).
#include <ode/ode.h>

#include <cstdlib>
#include <memory>

#include "fuzz/FuzzTargets.h"
#include "fuzz/FuzzWorld.h"

namespace {

fuzzing::Entry entry = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the program sets physics up at start-up; inputs run on this thread.
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    const char* data = std::getenv("KEZMIRE_FUZZ_GAME_DATA");
    // The world lives as long as the process.
    static std::unique_ptr<FuzzWorld> world = std::make_unique<FuzzWorld>(data ? data : KEZMIRE_GAME_DIR);
    const fuzzing::Target* target = fuzzing::targetNamed(KEZMIRE_FUZZ_TARGET);
    fuzzing::require(target != nullptr, "the target is one of the readers");
    entry = target->entry;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    entry(data, size);
    return 0;
}
