#pragma once

#include <memory>

#include "engine/core/Tickable.h"
#include "engine/core/UString.h"

class ImageAnimation;
class LabelGizmo;

namespace Dez {
class Font;
class Image;
class Scene;
}  // namespace Dez

// A floating text: a label shown in a scene's overlay pass and moved by a
// keyframe animation from its first tick until the animation is over. The
// label leaves the scene when the effect ends, so an owner destroys the effect
// before the scene.
class TextEffect : public RozAva::Tickable {
public:
    // A max width of 0 or less sets no limit.
    TextEffect(Dez::Scene* scene, Dez::Font* font, const Dez::UString& text, float x, float y,
               std::unique_ptr<ImageAnimation> animation, bool loop, float scale, float maxWidth, float rotation);
    ~TextEffect() override;
    TextEffect(const TextEffect&) = delete;
    TextEffect& operator=(const TextEffect&) = delete;

    bool tick() override;
    // Takes the label out of the scene and deletes it.
    void cancel() override;
    void setColor(unsigned argb);
    // An image under the words (LabelGizmo::setPlate).
    void setPlate(Dez::Image* image, float paddingX, float paddingY);

    LabelGizmo* getLabel() const { return label.get(); }

private:
    void dropLabel();

    Dez::Scene* scene;
    std::unique_ptr<LabelGizmo> label;
    // Owned until the label takes it at the first tick; animation stays the
    // view of it from then on.
    std::unique_ptr<ImageAnimation> ownedAnimation;
    ImageAnimation* animation;
    bool shown = false;
    float startTime = -1.0f;
    bool done = false;
};
