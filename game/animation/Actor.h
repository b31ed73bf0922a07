#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/UString.h"

namespace Dez {
class Font;
class Graphics;
class Image;
}
struct BinActor;
struct BinImageAnimation;
class ImageAnimation;
class LabelGizmo;

// One actor of a movie: an image or a line of text, moved, faded and tinted
// by its own keyframe animation. Templates read their record once; clones
// share the record and the animation data and fill in "$name" parameters.
class Actor {
public:
    using Params = std::map<std::string, Dez::UString>;

    // Binds the animation record in place.
    Actor(BinActor* record, BinImageAnimation* animation);
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;
    virtual ~Actor();

    // Builds the label or finds the image, given the movie's string table.
    void Init(const char* strings);
    // A copy with the parameters filled in; params may be null.
    std::unique_ptr<Actor> clone(const Params* params) const;
    void draw(Dez::Graphics* g, float time, float scale, float x, float y);

    ImageAnimation* getAnim() const { return animation.get(); }
    // The previous animation is deleted.
    void setAnim(std::unique_ptr<ImageAnimation> anim);
    bool requiresParams() const;
    bool hasMaxWidth() const;
    float getMaxWidth() const;
    float getWidth() const;
    Dez::Image* getImage() const { return image; }
    const std::string& getImageId() const { return imageId; }
    LabelGizmo* getLabel() const { return label.get(); }

private:
    Actor(BinActor* record, const ImageAnimation& animation);
    void makeLabel(Dez::Font* font, const Dez::UString& text);

    BinActor* record;
    Dez::Image* image = nullptr;
    std::string imageId;
    std::unique_ptr<LabelGizmo> label;
    std::unique_ptr<ImageAnimation> animation;
};
