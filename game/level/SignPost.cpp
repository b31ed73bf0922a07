#include "game/level/SignPost.h"

#include "engine/core/Circle.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/SimpleParticleEffect.h"

namespace {

// Every non-empty run of characters between separators is a page.
std::vector<Dez::UString> splitPages(const Dez::UString& text) {
    std::vector<Dez::UString> pages;
    int start = 0;
    while (start <= text.length()) {
        int end = text.findChar(L'|', start, false);
        if (end < 0) end = text.length();
        if (end > start) pages.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pages;
}

}  // namespace

SignPost::SignPost(const std::string& id, float depth, Dez::Image* image, float rotation, float scaleX, float scaleY,
                   uint8_t alpha, int colour, const Dez::UString& text, const std::string& particles, bool pulsing)
    : SceneObject(id, depth),
      pages(splitPages(text)),
      particlesName(particles),
      baseScaleX(scaleX),
      baseScaleY(scaleY),
      pulse(pulsing) {
    setDrawable(new ImageDrawable(image, rotation, scaleX, scaleY, alpha, uint32_t(colour)), true);
    setBoundary(new RozAva::Circle(0, 0, 50));
}

SignPost::SignPost(const SignPost& other)
    : SceneObject(other),
      wasRead(other.wasRead),
      startTime(other.startTime),
      pages(other.pages),
      particlesName(other.particlesName),
      baseScaleX(other.baseScaleX),
      baseScaleY(other.baseScaleY),
      pulse(other.pulse) {}

SignPost::~SignPost() {
    delete alertEffect;
}

SignPost* SignPost::clone(CopyMap* map) {
    auto* copy = new SignPost(*this);
    if (map) (*map)[this] = copy;
    return copy;
}
