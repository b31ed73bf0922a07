#include "engine/graphics/GLState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/GLFunctions.h"

using Dez::GLFunctions;
using Dez::GLState;

namespace {

std::vector<std::string> gCalls;

std::string hex(unsigned int v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", v);
    return text;
}

// Puts recording functions for everything the cache touches into the table.
class GLStateTest : public testing::Test {
protected:
    void SetUp() override {
        saved = GLFunctions::table();
        gCalls.clear();
        GLFunctions& gl = GLFunctions::table();
        gl.Enable = [](GLenum cap) { gCalls.push_back("Enable " + hex(cap)); };
        gl.Disable = [](GLenum cap) { gCalls.push_back("Disable " + hex(cap)); };
        gl.DepthMask = [](GLboolean on) { gCalls.push_back(std::string("DepthMask ") + (on ? "1" : "0")); };
        gl.DepthFunc = [](GLenum f) { gCalls.push_back("DepthFunc " + hex(f)); };
        gl.ClearDepth = [](GLclampd d) { gCalls.push_back("ClearDepth " + std::to_string(d)); };
        gl.ClearColor = [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
            char text[64];
            std::snprintf(text, sizeof text, "ClearColor %.3f %.3f %.3f %.3f", r, g, b, a);
            gCalls.push_back(text);
        };
        gl.BlendFunc = [](GLenum s, GLenum d) { gCalls.push_back("BlendFunc " + hex(s) + " " + hex(d)); };
        gl.BindTexture = [](GLenum target, GLuint name) {
            gCalls.push_back("BindTexture " + hex(target) + " " + std::to_string(name));
        };
        gl.Uniform1i = [](GLint location, GLint value) {
            gCalls.push_back("Uniform1i " + std::to_string(location) + " " + std::to_string(value));
        };
        state.setUniformLocations(kUseTexture, kAlpha);
    }
    void TearDown() override { GLFunctions::table() = saved; }

    std::vector<std::string> take() {
        std::vector<std::string> calls;
        calls.swap(gCalls);
        return calls;
    }

    static const int kUseTexture = 4;
    static const int kAlpha = 9;
    GLFunctions saved;
    GLState state;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(GLStateTest, InitialStateIsAppliedSoTheCacheMatchesTheContext) {
    state.applyInitialState();
    EXPECT_EQ(take(), (Calls{"Enable 0xb71", "DepthMask 0", "DepthFunc 0x207", "Enable 0xbe2", "BlendFunc 0x302 0x303",
                             "ClearColor 0.000 0.000 0.000 1.000", "ClearDepth 1.000000"}));

    // Asking for what the context already holds reaches nothing.
    state.setDepthFunction(GL_ALWAYS);
    state.setDepthTest(true);
    state.setDepthWrite(false);
    state.setDrawMode(0);
    state.setClearColor(0xFF000000u);
    state.setClearDepth(1.0f);
    state.setAlphaTest(false);
    state.bindTexture(0);
    EXPECT_TRUE(take().empty());
}

TEST_F(GLStateTest, EachSwitchReachesTheDriverOnlyWhenItChanges) {
    state.setDepthFunction(GL_GEQUAL);
    state.setDepthFunction(GL_GEQUAL);
    state.setDepthTest(false);
    state.setDepthTest(false);
    state.setDepthTest(true);
    state.setDepthWrite(true);
    state.setDepthWrite(true);
    state.setAlphaTest(true);
    state.setAlphaTest(true);
    state.setClearDepth(0.0f);
    state.setClearDepth(0.0f);
    state.setClearColor(0x80FF0000u);
    state.setClearColor(0x80FF0000u);
    EXPECT_EQ(take(), (Calls{"DepthFunc 0x206", "Disable 0xb71", "Enable 0xb71", "DepthMask 1", "Uniform1i 9 1",
                             "ClearDepth 0.000000", "ClearColor 1.000 0.000 0.000 0.502"}));
    EXPECT_TRUE(state.depthTest());
    EXPECT_TRUE(state.depthWrite());
    EXPECT_TRUE(state.alphaTest());
}

TEST_F(GLStateTest, UnknownDrawModeAppliesNothingAndNormalComesBack) {
    state.setDrawMode(1);
    state.setDrawMode(2);
    state.setDrawMode(0);
    state.setDrawMode(0);
    EXPECT_EQ(take(), (Calls{"BlendFunc 0x302 0x1", "BlendFunc 0x302 0x303"}));
}

TEST_F(GLStateTest, TextureCacheBindsOnChangeAndSwitchesTexturingWithIt) {
    state.bindTexture(5);
    state.bindTexture(5);
    state.bindTexture(6);
    EXPECT_EQ(take(), (Calls{"Uniform1i 4 1", "BindTexture 0xde1 5", "BindTexture 0xde1 6"}));

    // An image without a texture draws untextured; the binding is left alone.
    state.bindTexture(0);
    EXPECT_EQ(take(), (Calls{"Uniform1i 4 0"}));
    EXPECT_EQ(state.boundTexture(), 0u);

    state.bindTexture(6);
    state.dropTexture();
    state.dropTexture();
    EXPECT_EQ(take(), (Calls{"Uniform1i 4 1", "BindTexture 0xde1 6", "Uniform1i 4 0"}));

    // After a drop the same texture is bound again, not assumed.
    state.bindTexture(6);
    EXPECT_EQ(take(), (Calls{"Uniform1i 4 1", "BindTexture 0xde1 6"}));
}

// Draws still waiting in a batch must go out before the state they were made
// under changes, and only then: a setter that changes nothing leaves them be.
TEST_F(GLStateTest, BeforeChangeRunsAheadOfEveryDrawAffectingChangeOnly) {
    state.setBeforeChange([]() { gCalls.push_back("flush"); });
    state.setDepthFunction(GL_ALWAYS);
    state.setDepthTest(true);
    state.setDepthWrite(false);
    state.setAlphaTest(false);
    state.setDrawMode(0);
    state.bindTexture(0);
    state.dropTexture();
    state.setClearColor(0xFF102030u);  // clearing flushes by itself; the colour does not touch draws
    state.setClearDepth(0.0f);
    take();

    state.bindTexture(5);
    state.dropTexture();
    state.setDepthFunction(GL_GEQUAL);
    state.setDepthTest(false);
    state.setDepthWrite(true);
    state.setAlphaTest(true);
    state.setDrawMode(1);
    EXPECT_EQ(take(), (Calls{"flush", "Uniform1i 4 1", "BindTexture 0xde1 5", "flush", "Uniform1i 4 0", "flush",
                             "DepthFunc 0x206", "flush", "Disable 0xb71", "flush", "DepthMask 1", "flush",
                             "Uniform1i 9 1", "flush", "BlendFunc 0x302 0x1"}));
}
