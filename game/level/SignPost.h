#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/UString.h"
#include "engine/scene/SceneObject.h"

class LevelHost;
class LevelModel;
class SimpleParticleEffect;

namespace Dez {
class Image;
}

// A sign of a level: an image with a text of one or more pages (separated by
// '|'). An unread sign pulses and sends up an alert effect; clicking it pauses
// the level and plays its pages as dialogue movies, one page per click.
class SignPost : public Dez::SceneObject {
public:
    // One movie of the dialogue: the page it shows and whether it loops until
    // the next click.
    struct DialogueStep {
        std::string movie;
        size_t page;
        bool untilClick;
        bool operator==(const DialogueStep& o) const {
            return movie == o.movie && page == o.page && untilClick == o.untilClick;
        }
    };

    // Rotation in radians; alpha 0..255; colour is the image's colourisation.
    // The level is the one the sign stands in.
    SignPost(LevelModel& level, const std::string& id, float depth, Dez::Image* image, float rotation, float scaleX, float scaleY,
             uint8_t alpha, int colour, const Dez::UString& text, const std::string& particlesName, bool pulse);
    ~SignPost() override;
    SignPost& operator=(const SignPost&) = delete;

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override;
    // The copy stands in the copy of its level.
    void remap(CopyMap& map) override;
    bool tick() override;
    void draw(Dez::Graphics* g, Dez::Camera* camera) override;
    // The alert is made here, also for a copy of a sign already read.
    void handleAdd(Dez::Scene* added) override;
    void handleRemove(Dez::Scene* removed) override;
    void mouseEnter(Dez::Mouse* mouse) override;
    void mouseLeave(Dez::Mouse* mouse) override;
    void mouseDown(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;
    // Opens the dialogue.
    void mouseUp(Dez::Mouse* mouse, const RozAva::Vector2& p, int button) override;

    // The level is over: no more pulsing, and the alert dies out.
    void stopBeingAnnoying();

    // The movies of a dialogue of pageCount pages, in the order they play.
    static std::vector<DialogueStep> dialogueSeries(const std::string& prefix, size_t pageCount);
    // The movies' prefix in the level of that id.
    static std::string dialoguePrefix(const std::string& levelId, const LevelHost& host);

    const std::vector<Dez::UString>& getPages() const { return pages; }
    const std::string& getParticlesName() const { return particlesName; }
    bool isPulsing() const { return pulse; }
    bool isHovered() const { return hovered; }
    bool isPressed() const { return pressed; }
    SimpleParticleEffect* getAlert() const { return alertEffect.get(); }
    bool wasRead = false;

private:
    SignPost(const SignPost& other);
    void openDialogue(int mouse, const RozAva::Vector2& position);

    LevelHost& host;
    LevelModel* level;
    float startTime = -1.0f;
    std::vector<Dez::UString> pages;
    std::unique_ptr<SimpleParticleEffect> alertEffect;
    std::string particlesName;
    float baseScaleX;
    float baseScaleY;
    bool hovered = false;
    bool pulse;
    bool pressed = false;
};
