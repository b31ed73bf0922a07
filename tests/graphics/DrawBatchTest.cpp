#include "engine/graphics/DrawBatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/graphics/GLFunctions.h"

using Dez::BatchVertex;
using Dez::DrawBatch;
using Dez::GLFunctions;
using Dez::Vertex;

namespace {

// What one MultiDrawArrays call was given, read while the batch's memory is
// still the batch's.
struct Draw {
    std::vector<int> firsts;
    std::vector<int> counts;
    std::vector<BatchVertex> vertices;
    unsigned int texture = 0;
};

std::vector<Draw> gDraws;
std::vector<std::string> gOther;
const BatchVertex* gPointer = nullptr;
int gStride = 0;
unsigned int gBound = 0;

class DrawBatchTest : public testing::Test {
protected:
    void SetUp() override {
        saved = GLFunctions::table();
        gDraws.clear();
        gOther.clear();
        gPointer = nullptr;
        gBound = 0;
        GLFunctions& gl = GLFunctions::table();
        gl.BindTexture = [](GLenum, GLuint name) { gBound = name; };
        gl.VertexAttribPointer = [](GLuint index, GLint size, GLenum, GLboolean, GLsizei stride, const void* p) {
            gStride = stride;
            if (index == DrawBatch::ATTRIB_TEX) gPointer = static_cast<const BatchVertex*>(p);
            gOther.push_back("pointer " + std::to_string(index) + " size " + std::to_string(size));
        };
        gl.MultiDrawArrays = [](GLenum mode, const GLint* firsts, const GLsizei* counts, GLsizei n) {
            ASSERT_EQ(mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
            Draw draw;
            int total = 0;
            for (int i = 0; i < n; ++i) {
                draw.firsts.push_back(firsts[i]);
                draw.counts.push_back(counts[i]);
                total = std::max(total, firsts[i] + counts[i]);
            }
            draw.vertices.assign(gPointer, gPointer + total);
            draw.texture = gBound;
            gDraws.push_back(draw);
        };
    }
    void TearDown() override { GLFunctions::table() = saved; }

    static std::vector<Vertex> strip(int count, float x) {
        std::vector<Vertex> vertices(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) vertices[i] = Vertex{0.5f, 0.25f, 1, 1, 1, 1, x + float(i), 2.0f, 0.4f};
        return vertices;
    }

    GLFunctions saved;
    DrawBatch batch;
};

}  // namespace

TEST_F(DrawBatchTest, StripsUnderDifferentTransformsGoOutAsOneCallInOrder) {
    const glm::mat4 moved = glm::translate(glm::mat4(1.0f), glm::vec3(100.0f, 50.0f, 0.0f));
    const glm::mat4 scaled = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 1.0f));
    batch.add(strip(4, 0.0f).data(), 4, moved, 7);
    batch.add(strip(3, 10.0f).data(), 3, scaled, 7);
    batch.add(strip(4, 20.0f).data(), 4, glm::mat4(1.0f), 7);
    EXPECT_TRUE(gDraws.empty());  // nothing reaches OpenGL before the flush

    batch.flush(7);
    ASSERT_EQ(gDraws.size(), 1u);
    const Draw& draw = gDraws[0];
    EXPECT_EQ(draw.firsts, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(draw.counts, (std::vector<int>{4, 3, 4}));
    EXPECT_EQ(draw.texture, 7u);
    EXPECT_EQ(gStride, 100);
    EXPECT_EQ(gOther.size(), 7u);  // texture, colour, position and four matrix columns
    // Every vertex keeps its own place and carries the transform of its strip.
    EXPECT_EQ(draw.vertices[5].vertex.x, 11.0f);
    EXPECT_EQ(draw.vertices[0].modelview[12], 100.0f);
    EXPECT_EQ(draw.vertices[3].modelview[13], 50.0f);
    EXPECT_EQ(draw.vertices[4].modelview[0], 2.0f);
    EXPECT_EQ(draw.vertices[6].modelview[5], 3.0f);
    EXPECT_EQ(draw.vertices[7].modelview[12], 0.0f);
    EXPECT_EQ(draw.vertices[10].modelview[15], 1.0f);

    EXPECT_TRUE(batch.empty());
    batch.flush(7);  // an empty batch draws nothing
    EXPECT_EQ(gDraws.size(), 1u);
}

// An image that makes its texture binds it on the way; the strips collected
// before it still go out with their own texture.
TEST_F(DrawBatchTest, FlushBindsTheBatchTextureAgainAndLeavesUntexturedAlone) {
    batch.add(strip(4, 0.0f).data(), 4, glm::mat4(1.0f), 3);
    gBound = 9;
    batch.flush(3);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].texture, 3u);

    batch.add(strip(4, 0.0f).data(), 4, glm::mat4(1.0f), 0);
    gBound = 9;
    batch.flush(0);
    ASSERT_EQ(gDraws.size(), 2u);
    EXPECT_EQ(gDraws[1].texture, 9u);
}

TEST_F(DrawBatchTest, AFullBatchGoesOutBeforeTheStripThatWouldOverfillIt) {
    const int perStrip = 4;
    const int fits = DrawBatch::kMaxVertices / perStrip;
    for (int i = 0; i < fits; ++i) batch.add(strip(perStrip, float(i)).data(), perStrip, glm::mat4(1.0f), 2);
    EXPECT_TRUE(gDraws.empty());
    batch.add(strip(perStrip, -1.0f).data(), perStrip, glm::mat4(1.0f), 2);
    ASSERT_EQ(gDraws.size(), 1u);
    EXPECT_EQ(gDraws[0].counts.size(), size_t(fits));
    EXPECT_EQ(batch.stripCount(), 1);
    EXPECT_EQ(batch.vertexCount(), perStrip);

    batch.add(strip(0, 0.0f).data(), 0, glm::mat4(1.0f), 2);  // an empty strip is no strip
    EXPECT_EQ(batch.stripCount(), 1);
}
