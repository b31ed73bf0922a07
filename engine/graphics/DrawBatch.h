#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/graphics/Vertex.h"

namespace Dez {

// A vertex as the shader program reads it from a batch: the vertex and the
// transform that places it. The transform travels with every vertex so that
// strips drawn under different transforms can share one OpenGL call and are
// still transformed on the GPU by the same arithmetic as one call each.
struct BatchVertex {
    Vertex vertex;
    float modelview[16];  // column-major
};

static_assert(sizeof(BatchVertex) == 100, "the shader attributes assume a 100-byte stride");

// Triangle strips drawn one after another with the same OpenGL state,
// collected and handed to OpenGL in one call. Each strip stays a primitive of
// its own, in the order given, so the picture is exactly the one that a call
// per strip makes. The owner flushes before anything that changes how the
// strips already collected would be drawn: state, framebuffer, viewport,
// projection, a clear, a swap or a read-back.
class DrawBatch {
public:
    // The shader's attribute locations; the matrix fills four, one a column.
    enum Attribute : unsigned int { ATTRIB_TEX = 0, ATTRIB_COLOR = 1, ATTRIB_POSITION = 2, ATTRIB_MODELVIEW = 3 };
    static constexpr int kModelviewColumns = 4;
    // A flush before the vertices of one batch outgrow this many.
    static constexpr int kMaxVertices = 16384;

    // Turns on every attribute array the batch feeds (once, with the program).
    static void enableAttributes();

    // A strip of count vertices placed by modelview; flushes first when it
    // would not fit (with texture bound, as flush does).
    void add(const Vertex* vertices, int count, const glm::mat4& modelview, unsigned int texture);
    // Draws what was collected, with texture bound when it is not 0, and
    // starts over. The texture is bound even when the renderer believes it
    // still is: an image that makes its texture binds that one on the way.
    void flush(unsigned int texture);

    bool empty() const { return counts.empty(); }
    int stripCount() const { return static_cast<int>(counts.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }

private:
    std::vector<BatchVertex> vertices;
    std::vector<int> firsts;
    std::vector<int> counts;
};

}  // namespace Dez
