#include "engine/graphics/DrawBatch.h"

#include <glm/gtc/type_ptr.hpp>

#include <cstring>

#include "engine/graphics/GLFunctions.h"

namespace Dez {

static_assert(sizeof(GLint) == sizeof(int) && sizeof(GLsizei) == sizeof(int), "firsts and counts go to GL as they are");

void DrawBatch::enableAttributes() {
    GLFunctions& gl = GLFunctions::table();
    gl.EnableVertexAttribArray(ATTRIB_TEX);
    gl.EnableVertexAttribArray(ATTRIB_COLOR);
    gl.EnableVertexAttribArray(ATTRIB_POSITION);
    for (int column = 0; column < kModelviewColumns; ++column) gl.EnableVertexAttribArray(ATTRIB_MODELVIEW + column);
}

void DrawBatch::add(const Vertex* strip, int count, const glm::mat4& modelview, unsigned int texture) {
    if (count <= 0) return;
    if (!vertices.empty() && vertexCount() + count > kMaxVertices) flush(texture);
    firsts.push_back(vertexCount());
    counts.push_back(count);
    const float* matrix = glm::value_ptr(modelview);
    for (int i = 0; i < count; ++i) {
        BatchVertex v;
        v.vertex = strip[i];
        std::memcpy(v.modelview, matrix, sizeof v.modelview);
        vertices.push_back(v);
    }
}

void DrawBatch::flush(unsigned int texture) {
    if (counts.empty()) return;
    GLFunctions& gl = GLFunctions::table();
    if (texture != 0) gl.BindTexture(GL_TEXTURE_2D, texture);
    const GLsizei stride = sizeof(BatchVertex);
    const BatchVertex* first = vertices.data();
    gl.VertexAttribPointer(ATTRIB_TEX, 2, GL_FLOAT, GL_FALSE, stride, &first->vertex.u);
    gl.VertexAttribPointer(ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride, &first->vertex.r);
    gl.VertexAttribPointer(ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, &first->vertex.x);
    for (int column = 0; column < kModelviewColumns; ++column) {
        gl.VertexAttribPointer(ATTRIB_MODELVIEW + column, 4, GL_FLOAT, GL_FALSE, stride, &first->modelview[4 * column]);
    }
    gl.MultiDrawArrays(GL_TRIANGLE_STRIP, firsts.data(), counts.data(), stripCount());
    vertices.clear();
    firsts.clear();
    counts.clear();
}

}  // namespace Dez
