#pragma once

#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

class SimpleParticleEffect;

namespace Dez {
class Image;
}

// A sign of a level: an image with a text of one or more pages (separated by
// '|'). An unread sign pulses and sends up an alert effect.
class SignPost : public Dez::SceneObject {
public:
    // Rotation in radians; alpha 0..255; colour is the image's colourisation.
    SignPost(const std::string& id, float depth, Dez::Image* image, float rotation, float scaleX, float scaleY,
             uint8_t alpha, int colour, const Dez::UString& text, const std::string& particlesName, bool pulse);
    ~SignPost() override;
    SignPost& operator=(const SignPost&) = delete;

    SignPost* clone(CopyMap* map) override;

    const std::vector<Dez::UString>& getPages() const { return pages; }
    const std::string& getParticlesName() const { return particlesName; }
    bool isPulsing() const { return pulse; }
    bool wasRead = false;

private:
    SignPost(const SignPost& other);

    float startTime = -1.0f;
    std::vector<Dez::UString> pages;
    SimpleParticleEffect* alertEffect = nullptr;
    std::string particlesName;
    float baseScaleX;
    float baseScaleY;
    bool hovered = false;
    bool pulse;
    bool pressed = false;
};
