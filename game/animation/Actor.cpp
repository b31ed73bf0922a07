/*
 * Builds, copies and draws one actor of a movie. Init turns the record's string offsets into a
 * label or an image, and must run before clone has anything to copy. A text or image id that
 * starts with "$" stays a placeholder until clone looks up its name. Template and clones read the
 * same record, which therefore has to outlive them all, while each has its own label and
 * ImageAnimation. At draw time that animation supplies alpha, colour and transform for the given
 * moment.
 */
#include "game/animation/Actor.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/animation/BinMovie.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/LabelGizmo.h"

namespace {

bool isParam(const char* text) {
    // Null and empty texts both give false; for an empty one the character tested is the
    // terminating NUL.
    return text && text[0] == '$';
}

}  // namespace

Actor::Actor(BinActor* record, BinImageAnimation* anim)
    : record(record), animation(std::make_unique<ImageAnimation>(reinterpret_cast<unsigned char*>(anim))) {}

Actor::Actor(BinActor* record, const ImageAnimation& anim)
    : record(record), animation(std::make_unique<ImageAnimation>(anim)) {}

// Defined here because the header only forward-declares LabelGizmo and ImageAnimation, and a
// unique_ptr needs the complete type to delete its object.
Actor::~Actor() = default;

void Actor::makeLabel(Dez::Font* font, const Dez::UString& text) {
    label = std::make_unique<LabelGizmo>("", font, 0.0f, 0.0f);
    label->setAlignment(AlignmentH(record->alignH), VALIGN_MIDDLE);
    label->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    // A width of zero or less sets no wrapping, and fractions are cut off: 120.7 wraps at 120.
    if (record->wrapWidth > 0.0f) label->setWrapWidth(int(record->wrapWidth));
    label->setText(text);
}

void Actor::Init(const char* strings) {
    // Every kind but IMAGE becomes a label. The record's fontId, text and imageId are byte offsets
    // into the string table.
    if (record->kind != BinActor::IMAGE) {
        Dez::Font* font = Dez::Environment::instance()->getResourceManager()->getFont(strings + record->fontId);
        makeLabel(font, Dez::UString(strings + record->text));
        return;
    }
    imageId = strings + record->imageId;
    // A "$" id names no image yet, so the pointer stays null until clone resolves it.
    if (!isParam(imageId.c_str())) image = Dez::Environment::getImage(imageId);
}

std::unique_ptr<Actor> Actor::clone(const Params* params) const {
    std::unique_ptr<Actor> copy(new Actor(record, *animation));
    copy->image = image;
    copy->imageId = imageId;
    if (record->kind == BinActor::TEXT && label) {
        Dez::UString text = label->getText();
        if (isParam(text.toUtf8())) {
            const std::string key = text.toUtf8() + 1;
            Dez::ResourceManager* strings = Dez::Environment::instance()->getResourceManager();
            // For "$score" the key is "score". A given parameter wins over the string table, and
            // if neither has the key the label keeps the text "$score".
            auto given = params ? params->find(key) : Params::const_iterator();
            if (params && given != params->end()) {
                text = given->second;
            } else if (strings->hasString(key)) {
                text = strings->getString(key);
            }
        }
        copy->makeLabel(label->getFont(), text);
    } else if (record->kind == BinActor::IMAGE && params && isParam(imageId.c_str())) {
        auto given = params->find(imageId.substr(1));
        copy->image = Dez::Environment::getImage(given == params->end() ? std::string() : given->second.toUtf8());
    }
    return copy;
}

void Actor::setAnim(std::unique_ptr<ImageAnimation> anim) {
    animation = std::move(anim);
}

bool Actor::requiresParams() const {
    return label && isParam(label->getText().toUtf8());
}

bool Actor::hasMaxWidth() const {
    return record->maxWidth > 0.0f;
}

float Actor::getMaxWidth() const {
    return record->maxWidth;
}

float Actor::getWidth() const {
    // This is the width before any shrinking to the maximum; an actor with neither image nor label
    // has width 0.
    if (image) return float(image->getWidth());
    return label ? float(label->getWidth()) : 0.0f;
}

void Actor::draw(Dez::Graphics* g, float time, float scale, float x, float y) {
    g->pushDebug("Actor");
    const BinImageAnimation* anim = animation->getRecord();
    bool tinted = false;
    unsigned int argb = 0;
    if (anim->hasAlpha) {
        const int alpha = animation->getAlpha(time, 0.0f);
        // Leaves before pushTransform and before colorization is switched on, so the debug marker
        // is all there is to undo.
        if (alpha < 1) {
            g->popDebug();
            return;
        }
        const unsigned int color = anim->hasColor ? animation->getColor(time, 0.0f) : 0xffffffu;
        // Alpha 128 with colour 0x3366CC packs to 0x803366CC. Without a colour track white is
        // used, so only the fading shows.
        argb = (unsigned(alpha) & 0xffu) << 24 | (color & 0xffffffu);
        tinted = true;
    } else if (anim->hasColor) {
        argb = 0xff000000u | (animation->getColor(time, 0.0f) & 0xffffffu);
        tinted = true;
    }
    if (tinted) {
        g->setColorizationEnabled(true);
        if (label) {
            label->setColor(argb);
        } else {
            g->setColor(argb);
        }
    }

    g->pushTransform();
    const float width = getWidth();
    // Both axes shrink by the same factor: width 200 with a maximum of 150 scales by 0.75. The
    // test also keeps the divisor above zero, as the maximum is positive here.
    if (hasMaxWidth() && width > getMaxWidth()) g->scale(getMaxWidth() / width, getMaxWidth() / width);
    // The order of these calls counts, since scaling and moving give a different place when
    // swapped.
    animation->applyTransform(time, 0.0f, g);
    g->scale(scale, scale);
    g->translate(x, y);
    if (image) {
        g->drawImage(image);
    } else if (label) {
        label->draw(g, nullptr);
    }
    g->popTransform();
    if (tinted) g->setColorizationEnabled(false);
    g->popDebug();
}
