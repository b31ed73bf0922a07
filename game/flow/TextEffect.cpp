/*
 * Runs a label through three stages: the constructor sets it up outside the scene, the first tick
 * adds it and hands it the animation, and a later tick or cancel() takes it away. The done flag
 * makes the end final.
 */
#include "game/flow/TextEffect.h"

#include "engine/scene/Scene.h"
#include "game/animation/ImageAnimation.h"
#include "game/animation/LabelGizmo.h"
#include "game/flow/Rez.h"

TextEffect::TextEffect(Dez::Scene* scene, Dez::Font* font, const Dez::UString& text, float x, float y,
                       std::unique_ptr<ImageAnimation> anim, bool loop, float scale, float maxWidth, float rotation)
    : scene(scene),
      label(std::make_unique<LabelGizmo>("", font, 0.0f, rotation)),
      ownedAnimation(std::move(anim)),
      animation(ownedAnimation.get()) {
    if (animation) animation->setIsLooping(loop);
    label->setText(text);
    label->setAlignment(ALIGN_CENTER, VALIGN_TOP);
    label->setPosition(x, y);
    label->overlay = true;
    label->setTransient(true);
    label->scale = scale;
    const int width = label->getWidth();
    // Shrinks to fit but never enlarges: a width of 400 at scale 1.5 covers 600, so a limit of 300
    // sets the scale to 0.75.
    if (maxWidth > 0.0f && width > 0 && float(width) * scale > maxWidth) label->scale = maxWidth / float(width);
}

TextEffect::~TextEffect() {
    dropLabel();
}

bool TextEffect::tick() {
    // Tested before animation is touched, as that pointer may dangle once the label is gone.
    if (done) return true;
    const float now = Rez::instance()->getAppTime();
    // A negative start time means not yet shown.
    if (startTime < 0.0f) {
        scene->addObjectUnowned(*label);
        shown = true;
        startTime = now;
        label->setAnimation(std::move(ownedAnimation));
    }
    // Without an animation the effect ends in its first tick.
    if (!animation || animation->isOver(now - startTime)) {
        cancel();
        return true;
    }
    return false;
}

void TextEffect::cancel() {
    dropLabel();
    done = true;
}

void TextEffect::dropLabel() {
    if (!label) return;
    // An effect cancelled before its first tick never touches the scene.
    if (shown && scene->containsObject(label.get())) (void)scene->removeObject(label.get());
    label.reset();
}

void TextEffect::setColor(unsigned argb) {
    if (label) label->setColor(argb);
}

void TextEffect::setPlate(Dez::Image* image, float paddingX, float paddingY) {
    if (label) label->setPlate(image, paddingX, paddingY);
}
