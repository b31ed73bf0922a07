/*
 * Builds a row of four labels on entering a scene and deletes them on leaving it; a null
 * collectedLabel stands for the whole row being absent. Captures reach it through update(), which
 * rewrites the count and then changes the colour or starts a pulse. tick() lets the pulse fade and
 * draw() applies it to the count alone. Texts must be set before updatePositions(), since the
 * layout is computed from label widths.
 */
#include "game/level/CollectedGizmo.h"

#include "engine/graphics/Graphics.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/LabelGizmo.h"
#include "game/level/LevelModel.h"

namespace {

Dez::ResourceManager* resources() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getResourceManager() : nullptr;
}

// The count in room for three characters: 1000 and more show their first three digits.
Dez::UString countText(int count) {
    char buffer[4] = {};
    if (Dez::Environment* env = Dez::Environment::instance()) env->sprintf(buffer, int(sizeof buffer), "%d", count);
    return Dez::UString(buffer);
}

// The push and pop keep whatever one label does to the transform away from the next.
void drawLabel(Dez::Graphics* g, Dez::Camera* camera, Dez::LabelGizmo* label) {
    g->pushTransform();
    label->draw(g, camera);
    g->popTransform();
}

}  // namespace

CollectedGizmo::CollectedGizmo(LevelModel& owner, int required)
    : SceneObject("", 0.0f), level(&owner), requiredCount(required) {
    setTransient(true);
    overlay = true;
}

CollectedGizmo::~CollectedGizmo() = default;

std::unique_ptr<RozAva::Cloneable> CollectedGizmo::clone(CopyMap* map) {
    // The labels are not copied: the copy makes its own when it is added to a scene. Until remap()
    // runs it points to the original's level.
    return recorded(std::make_unique<CollectedGizmo>(*level, requiredCount), map);
}

void CollectedGizmo::remap(CopyMap& map) {
    SceneObject::remap(map);
    level = findCopy(level, map);
}

float CollectedGizmo::GetScale() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getUIScaleFactor() : 1.0f;
}

std::unique_ptr<Dez::LabelGizmo> CollectedGizmo::makeLabel(const char* fontId, unsigned int color) {
    Dez::ResourceManager* manager = resources();
    auto label = std::make_unique<Dez::LabelGizmo>("", manager ? manager->getFont(fontId) : nullptr, 0.0f);
    label->setTransient(true);
    label->setContext(CONTEXT_SCREEN);
    label->setAnchor(this, true);
    label->overlay = true;
    label->setAlignment(Dez::LabelGizmo::ALIGN_RIGHT, Dez::LabelGizmo::VALIGN_BOTTOM);
    label->setColor(color);
    return label;
}

void CollectedGizmo::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    deleteLabels();
    // With 20 required, 19 gives the dim colour and 20 the bright one, so a counter added late
    // starts out right. No level counts as not met.
    const unsigned int color = !level || level->ballsCollected < level->ballsRequired ? kDimColor : kMetColor;
    Dez::ResourceManager* manager = resources();
    collectedLabel = makeLabel("FONT_OUTLINE_26", color);
    ofLabel = makeLabel("FONT_OUTLINE_18", color);
    if (manager) ofLabel->setText(manager->getString("LABEL_OF"));
    requiredLabel = makeLabel("FONT_OUTLINE_26", color);
    requiredLabel->setText(countText(requiredCount));
    captionLabel = makeLabel("FONT_OUTLINE_18", color);
    if (manager) captionLabel->setText(manager->getString("LABEL_COLLECTED"));
    updateText();
    updatePositions();
}

void CollectedGizmo::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    deleteLabels();
}

void CollectedGizmo::deleteLabels() {
    for (std::unique_ptr<Dez::LabelGizmo>* label : {&collectedLabel, &ofLabel, &requiredLabel, &captionLabel})
        label->reset();
}

void CollectedGizmo::updatePositions() {
    if (!collectedLabel) return;
    Dez::Environment* env = Dez::Environment::instance();
    const float u = GetScale();
    const float inset = env ? float(env->getSafeZoneInset()) : 0.0f;
    // Each x is a right edge, and the row is laid from right to left. At width 1024, scale 1 and
    // no inset the caption ends at 924; if it is 80 wide, the required count ends at 924 - 80 - 6
    // = 838.
    float x = float(Dez::Environment::screenWidth()) - 100.0f * u - inset;
    const float y = float(Dez::Environment::screenHeight()) - inset;
    captionLabel->setPosition(x, y);
    // Widths are multiplied by u because draw() scales the labels by it.
    x -= float(captionLabel->getWidth()) * u + 6.0f * u;
    requiredLabel->setPosition(x, y + 4.0f);
    x -= float(requiredLabel->getWidth()) * u + 6.0f * u;
    ofLabel->setPosition(x, y);
    x -= float(ofLabel->getWidth()) * u + 6.0f * u;
    // The count is the leftmost label and right-aligned, so going from 9 to 10 grows it into free
    // space and the others can stay.
    collectedLabel->setPosition(x, y + 4.0f);
}

bool CollectedGizmo::tick() {
    // The excess over 1 loses 5% a tick: 1.5, 1.475, 1.45125 and so on.
    if (countPulse > 1.0f) countPulse = (countPulse - 1.0f) * 0.95f + 1.0f;
    return false;
}

void CollectedGizmo::updateText() {
    if (collectedLabel) collectedLabel->setText(countText(level ? level->ballsCollected : 0));
}

void CollectedGizmo::update() {
    updateText();
    if (!level) return;
    // With 20 required, the 20th capture brightens the row and the 21st starts the pulse. Below 20
    // only the text changes.
    if (level->ballsRequired == level->ballsCollected) {
        for (Dez::LabelGizmo* label : {collectedLabel.get(), ofLabel.get(), requiredLabel.get(), captionLabel.get()}) {
            if (label) label->setColor(kMetColor);
        }
    } else if (level->ballsRequired < level->ballsCollected) {
        // Set, not added, so quick captures restart the pulse without piling up.
        countPulse = 1.5f;
    }
}

void CollectedGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!isVisible() || !collectedLabel) return;
    const float u = GetScale();
    g->pushDebug("CollectedGizmo");
    g->pushTransform();
    g->scale(u, u);
    // This inner transform confines the pulse to the count; the other labels get the screen scale
    // only.
    g->pushTransform();
    g->scale(countPulse, countPulse);
    collectedLabel->draw(g, camera);
    g->popTransform();
    for (Dez::LabelGizmo* label : {ofLabel.get(), requiredLabel.get(), captionLabel.get()}) drawLabel(g, camera, label);
    g->popTransform();
    g->popDebug();
}
