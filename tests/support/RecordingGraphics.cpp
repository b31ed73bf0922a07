#include "support/RecordingGraphics.h"

#include <glm/vec4.hpp>
#include <utility>

#include "engine/graphics/Image.h"
#include "engine/graphics/RenderMath.h"

RozAva::Vector2 RecordingGraphics::Call::toSurface(float x, float y) const {
    glm::vec4 p = transform * glm::vec4(x, y, 0.0f, 1.0f);
    return RozAva::Vector2(p.x, p.y);
}

RecordingGraphics::RecordingGraphics(int w, int h, float scale) : width(w), height(h), uiScale(scale) {}

void RecordingGraphics::recordImage(Call& call, Dez::Image* image) {
    call.image = image;
    if (image) call.text = image->getPath();
}

std::vector<RecordingGraphics::Call> RecordingGraphics::draws() const {
    std::vector<Call> result;
    for (const Call& call : calls) {
        if (call.name == "drawImage" || call.name == "fillRect" || call.name == "drawTriStrip") result.push_back(call);
    }
    return result;
}

std::vector<std::string> RecordingGraphics::names() const {
    std::vector<std::string> result;
    for (const Call& call : calls) result.push_back(call.name);
    return result;
}

// Built in place: the walks draw a frame after every update, and copying
// each call (its strings, its arguments) was a large share of their time.
RecordingGraphics::Call& RecordingGraphics::record(const std::string& name, std::vector<double> args) {
    Call& call = calls.emplace_back();
    call.name = name;
    call.args = std::move(args);
    call.transform = transforms.top();
    call.color = color;
    call.colorization = colorization;
    call.z = z;
    call.drawMode = drawMode;
    call.zTest = zTest;
    call.zWrite = zWrite;
    call.zFunction = zFunction;
    call.alphaTest = alphaTest;
    return call;
}

void RecordingGraphics::drawImage(Dez::Image* image) {
    recordImage(record("drawImage"), image);
    z = Dez::RenderMath::stepDepth(z);
}

void RecordingGraphics::drawImage(Dez::Image* image, int x, int y, int w, int h) {
    recordImage(record("drawImage", {double(x), double(y), double(w), double(h)}), image);
    z = Dez::RenderMath::stepDepth(z);
}

void RecordingGraphics::drawLine(int x1, int y1, int x2, int y2) {
    record("drawLine", {double(x1), double(y1), double(x2), double(y2)});
}

void RecordingGraphics::fillRect(int x, int y, int w, int h) {
    record("fillRect", {double(x), double(y), double(w), double(h)});
}

void RecordingGraphics::drawTriStrip(Dez::TriStrip* strip) {
    record("drawTriStrip").strip = strip;
}

void RecordingGraphics::scale(float sx, float sy) {
    record("scale", {sx, sy});
    transforms.scale(sx, sy);
}

void RecordingGraphics::rotateDeg(float degrees) {
    record("rotateDeg", {degrees});
    transforms.rotateDeg(degrees);
}

void RecordingGraphics::rotateRad(float radians) {
    record("rotateRad", {radians});
    transforms.rotateRad(radians);
}

void RecordingGraphics::translate(float x, float y) {
    record("translate", {x, y});
    transforms.translate(x, y);
}

void RecordingGraphics::preScale(float sx, float sy) {
    record("preScale", {sx, sy});
    transforms.preScale(sx, sy);
}

void RecordingGraphics::preRotateDeg(float degrees) {
    record("preRotateDeg", {degrees});
    transforms.preRotateDeg(degrees);
}

void RecordingGraphics::preRotateRad(float radians) {
    record("preRotateRad", {radians});
    transforms.preRotateRad(radians);
}

void RecordingGraphics::preTranslate(float x, float y) {
    record("preTranslate", {x, y});
    transforms.preTranslate(x, y);
}

void RecordingGraphics::pushTransform() {
    record("pushTransform");
    transforms.push();
}

void RecordingGraphics::popTransform() {
    record("popTransform");
    transforms.pop();
}

int RecordingGraphics::getTransformStackSize() {
    return transforms.size();
}

void RecordingGraphics::pushDebug(const char* name) {
    record("pushDebug").text = name ? name : "";
}

void RecordingGraphics::popDebug() {
    record("popDebug");
}

void RecordingGraphics::setColor(unsigned int argb) {
    record("setColor", {double(argb)});
    color = argb;
}

void RecordingGraphics::setAlpha(float alpha) {
    record("setAlpha", {alpha});
    color = Dez::RenderMath::withAlpha(color, alpha);
}

void RecordingGraphics::setColorizationEnabled(bool enabled) {
    record("setColorizationEnabled", {double(enabled)});
    colorization = enabled;
}

void RecordingGraphics::setZTestEnabled(bool enabled) {
    record("setZTestEnabled", {double(enabled)});
    zTest = enabled;
}

void RecordingGraphics::setZWriteEnabled(bool enabled) {
    record("setZWriteEnabled", {double(enabled)});
    zWrite = enabled;
}

void RecordingGraphics::setZFunction(CompareFunc func) {
    record("setZFunction", {double(func)});
    zFunction = func;
}

void RecordingGraphics::setZ(float value) {
    record("setZ", {value});
    z = value;
}

void RecordingGraphics::setClearZ(float value) {
    record("setClearZ", {value});
}

void RecordingGraphics::setClearColor(unsigned int argb) {
    record("setClearColor", {double(argb)});
}

void RecordingGraphics::setAlphaTestEnabled(bool enabled) {
    record("setAlphaTestEnabled", {double(enabled)});
    alphaTest = enabled;
}

void RecordingGraphics::setAlphaReferenceValue(int value) {
    record("setAlphaReferenceValue", {double(value)});
}

void RecordingGraphics::setAlphaFunction(CompareFunc func) {
    record("setAlphaFunction", {double(func)});
}

void RecordingGraphics::setDrawMode(DrawMode mode) {
    record("setDrawMode", {double(mode)});
    drawMode = mode;
}

void RecordingGraphics::setClipRect(int x, int y, int w, int h) {
    record("setClipRect", {double(x), double(y), double(w), double(h)});
}
