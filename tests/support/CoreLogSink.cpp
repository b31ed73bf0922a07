// Core and physics code log through RozAva::debugLog, which the program
// connects to the environment's debug log. The tests connect it the same way
// once for the whole run, so that LogCapture sees those lines too.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"

namespace {

void toEnvironmentLog(const char* line) {
    if (Dez::Environment* environment = Dez::Environment::instance()) environment->debugLog("%s", line);
}

class CoreLogSink : public ::testing::Environment {
public:
    void SetUp() override { RozAva::setLogSink(&toEnvironmentLog); }
};

const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment(new CoreLogSink);

}  // namespace
