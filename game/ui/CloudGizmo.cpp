/*
 * Floats a player's cloud in a scene at a height taken from that player's height text, with name,
 * flag and ball counts. handleAdd puts it to one side of the camera; after that each tick lets
 * tickFree or tickDragged change the velocity and then moves the cloud by it. The mouse handlers
 * set mouseOver and dragMouse, which steer the label fade and the choice between drifting and
 * dragging, and draw sizes everything from that fade. hide makes the cloud flee sideways, and tick
 * returns true once it is out of view.
 */
#include "game/ui/CloudGizmo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/Random.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Mouse.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"
#include "game/level/MouseAccess.h"

namespace {

constexpr float kRisingDepth = -49.0f;  // scene depth, world units
constexpr float kBoundaryWidth = 200.0f;  // world units
constexpr float kBoundaryHeight = 50.0f;  // world units
constexpr float kFadeIn = 0.18f;  // share of the full label, each update
constexpr float kFadeOut = 0.06f;  // share of the full label, each update
constexpr float kFleeSpeed = 0.2f;  // world units per update, gained each update
constexpr float kSpring = 0.02f;  // speed gained per world unit off the pointer, each update
constexpr float kSpringDamping = 0.9f;

Dez::ResourceManager* resources() {
    Dez::Environment* env = Dez::Environment::instance();
    return env ? env->getResourceManager() : nullptr;
}

Dez::UString stringOf(const char* key) {
    Dez::ResourceManager* manager = resources();
    return manager ? manager->getString(key) : Dez::UString();
}

// Without a resource manager the label is still made, with a null font, because updateText uses
// all three labels untested.
std::unique_ptr<Dez::LabelGizmo> makeLabel(Dez::LabelGizmo::AlignmentH alignH) {
    Dez::ResourceManager* manager = resources();
    auto label = std::make_unique<Dez::LabelGizmo>("", manager ? manager->getFont("FONT_SIGNPOST") : nullptr, 0.0f);
    label->setAlignment(alignH, Dez::LabelGizmo::VALIGN_MIDDLE);
    return label;
}

std::unique_ptr<Dez::LabelGizmo> copyOf(const std::unique_ptr<Dez::LabelGizmo>& label) {
    return label ? RozAva::Cloneable::typedClone(*label, nullptr) : nullptr;
}

LevelModel* currentLevel() {
    Model* model = Rez::instance()->model;
    return model ? model->getLevelModel() : nullptr;
}

// Guards the image name that findFlag builds from the code. The empty case needs its own test
// because all_of is true for an empty range, and the cast is needed because isalpha is undefined
// for negative char values.
bool isLetters(const std::string& code) {
    if (code.empty()) return false;
    return std::all_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

}  // namespace

CloudGizmo::CloudGizmo(const std::string& sceneId, const std::string& player, const Dez::UString& name,
                       const Dez::UString& height, const Dez::UString& heightMaxText, const Dez::UString& ballCount,
                       const Dez::UString& attachedCount, const Dez::UString& modifiedText,
                       const std::string& countryCode)
    : Dez::SceneObject(sceneId, kDepth),
      playerId(player),
      playerName(name),
      heightText(height),
      heightMax(heightMaxText),
      ballCountText(ballCount),
      attachedCountText(attachedCount),
      modified(modifiedText),
      cloudImage(chooseCloudImage()),
      flagImage(findFlag(countryCode)),
      nameLabel(makeLabel(Dez::LabelGizmo::ALIGN_CENTER)),
      heightLabel(makeLabel(Dez::LabelGizmo::ALIGN_LEFT)),
      ballsLabel(makeLabel(Dez::LabelGizmo::ALIGN_LEFT)) {
    // Under a steady push the speed settles at push divided by damping, so these two random values
    // give each cloud its own pace: drift 0.15 with damping 0.05 levels out at 3 units per update.
    damping = RozAva::randomUnit() * 0.095f + 0.005f;
    drift = RozAva::randomUnit() * 0.1f + 0.1f;
    setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, kBoundaryWidth, kBoundaryHeight, true));
    // Fills the labels, so it has to run after the initializers have created them.
    updateText();
}

// The copy starts at rest: not puffed up, not dragged, not under a pointer.
CloudGizmo::CloudGizmo(const CloudGizmo& other)
    : Dez::SceneObject(other),
      playerId(other.playerId),
      playerName(other.playerName),
      heightText(other.heightText),
      heightMax(other.heightMax),
      ballCountText(other.ballCountText),
      attachedCountText(other.attachedCountText),
      modified(other.modified),
      cloudImage(other.cloudImage),
      flagImage(other.flagImage),
      nameLabel(copyOf(other.nameLabel)),
      heightLabel(copyOf(other.heightLabel)),
      ballsLabel(copyOf(other.ballsLabel)),
      hiding(other.hiding),
      damping(other.damping),
      drift(other.drift),
      targetY(other.targetY),
      velocity(other.velocity) {
    // The source may be raised to kRisingDepth by a pointer at this moment, and the base copy
    // would carry that over.
    depth = kDepth;
    updateText();
}

CloudGizmo::~CloudGizmo() = default;

std::unique_ptr<RozAva::Cloneable> CloudGizmo::clone(CopyMap* map) {
    return recorded(std::unique_ptr<CloudGizmo>(new CloudGizmo(*this)), map);
}

void CloudGizmo::remap(CopyMap& map) {
    Dez::SceneObject::remap(map);
}

// Chapter 4 has one fixed image; otherwise, or without a model, the lowest bit of a random number
// picks one of two.
Dez::Image* CloudGizmo::chooseCloudImage() {
    if (Rez::instance()->model && Rez::instance()->getMostAdvancedChapter() == 4)
        return Dez::Environment::getImage("IMAGE_GLOBAL_CLOUD_ISH");
    return Dez::Environment::getImage((std::rand() & 1) ? "IMAGE_GLOBAL_CLOUD2" : "IMAGE_GLOBAL_CLOUD1");
}

// The flag may sit in any of the three corporation levels' own lists.
Dez::Image* CloudGizmo::findFlag(const std::string& countryCode) {
    Dez::ResourceManager* manager = resources();
    if (!manager) return nullptr;
    if (isLetters(countryCode)) {
        // The first list that has the flag wins. The null default lets a miss move on to the next
        // prefix, and a code such as "U1" skips the search and gets the unknown flag. The result
        // can still be null, which draw allows for.
        for (const char* prefix : {"IMAGE_SCENE_KEZC_FLAG_", "IMAGE_SCENE_KEZCD_FLAG_", "IMAGE_SCENE_KEZC3D_FLAG_"}) {
            if (Dez::Image* flag = Dez::Environment::getImage(prefix + countryCode, nullptr)) return flag;
        }
    }
    return Dez::Environment::getImage("IMAGE_GLOBAL_FLAG_UNKNOWN", nullptr);
}

void CloudGizmo::updateStats(const Dez::UString& height, const Dez::UString& ballCount,
                             const Dez::UString& attachedCount, const Dez::UString& modifiedText) {
    // A new height only moves the target, and tickFree then drifts the cloud there instead of
    // jumping. The text "12.5" becomes 1250 world units.
    if (height != heightText) {
        heightText = height;
        targetY = heightText.toFloat() * 100.0f;
        heightMax = heightText;
    }
    ballCountText = ballCount;
    attachedCountText = attachedCount;
    modified = modifiedText;
    updateText();
}

void CloudGizmo::updateText() {
    nameLabel->setText(playerName);
    heightLabel->setText(stringOf("CLOUD_HEIGHT"));
    heightLabel->setParam(0, heightText);
    ballsLabel->setText(stringOf("CLOUD_BALLS_USED"));
    // Parameter 0 is the attached count and parameter 1 the ball count, so the placeholders in the
    // string resource must keep that order.
    ballsLabel->setParam(0, attachedCountText);
    ballsLabel->setParam(1, ballCountText);
}

void CloudGizmo::hide() {
    // A request made during a drag is dropped, not remembered, so the caller has to ask again
    // later.
    if (dragMouse != -1 || hiding) return;
    hiding = true;
}

void CloudGizmo::releaseDrag(int mouseIndex) {
    // Only the pointer that holds the cloud can release it; other indices change nothing.
    if (dragMouse == mouseIndex) dragMouse = -1;
}

Dez::Camera* CloudGizmo::sceneCamera() const {
    return scene ? scene->getCamera() : nullptr;
}

int CloudGizmo::cloudWidth() const {
    return cloudImage ? cloudImage->getWidth() : 0;
}

void CloudGizmo::handleAdd(Dez::Scene* added) {
    Dez::SceneObject::handleAdd(added);
    Dez::Camera* camera = sceneCamera();
    const float camX = camera ? camera->getPosition().x : 0.0f;
    // A zoom of zero or less is replaced by 1 because the offset is divided by it.
    const float zoom = camera && camera->getZoom() > 0.0f ? camera->getZoom() : 1.0f;
    // Half the screen plus half the cloud, turned from pixels into world units: an 800-pixel
    // screen and a 200-pixel cloud at zoom 0.5 give 500 / 0.5 = 1000 units from the camera's
    // centre.
    const float offset = float(Dez::Environment::screenWidth() / 2 + cloudWidth() / 2) / zoom;
    targetY = heightText.toFloat() * 100.0f;
    setPosition((std::rand() & 1) ? camX + offset : camX - offset, targetY);
}

bool CloudGizmo::tick() {
    Dez::Camera* camera = sceneCamera();
    if (dragMouse == -1) {
        tickFree(camera);
    } else {
        tickDragged(camera);
    }
    addPosition(velocity);
    // The fade stays between 0 and 1 and grows faster than it shrinks: from empty it is full in 6
    // updates, from full it is empty in 17.
    labelFade = mouseOver ? std::min(1.0f, labelFade + kFadeIn) : std::max(0.0f, labelFade - kFadeOut);
    if (!hiding || !camera) return false;
    // Only a hiding cloud can report true, and without a camera it never does, since its
    // visibility cannot be judged.
    return !camera->canSee(getPosition(), depth, float(cloudWidth() / 2));
}

void CloudGizmo::tickFree(Dez::Camera* camera) {
    velocity.x -= damping * velocity.x;
    velocity.y -= damping * velocity.y;
    const RozAva::Vector2 p = getPosition();
    const float camX = camera ? camera->getPosition().x : p.x;
    // The negative allowance keeps the sideways push going until the cloud is well inside the
    // view, by 60 for a width of 200. A hiding cloud is left out so that this pull does not work
    // against its flight.
    if (!hiding && camera && !camera->canSee(p, depth, -0.3f * float(cloudWidth()), 100000.0f)) {
        velocity.x += camX > p.x ? drift : -drift;
    }
    // Within 20 units of the target there is no push, which lets the cloud come to rest: with a
    // target of 1250 it is left alone at 1235 but pushed at 1220.
    if (std::fabs(targetY - p.y) > 20.0f) velocity.y += targetY > p.y ? drift : -drift;
    // Flees to the side of the camera's centre it is already on; exactly at the centre it goes
    // right.
    if (hiding) velocity.x += camX > p.x ? -kFleeSpeed : kFleeSpeed;
}

void CloudGizmo::tickDragged(Dez::Camera* camera) {
    Dez::Mouse* mouse = mouseOrNull(dragMouse);
    if (!mouse || !mouse->isButtonDown(Dez::Mouse::BUTTON_LEFT)) {
        // Must be cleared before mouseLeave, which returns at once while a drag is on and would
        // leave the cloud raised and its labels open. Polling the button here ends the drag even
        // if no mouseUp arrives.
        dragMouse = -1;
        mouseLeave(mouse);
        return;
    }
    LevelModel* level = currentLevel();
    // A ball taken by the same pointer has priority over the cloud.
    if (level && level->getDragBall(dragMouse)) {
        dragMouse = -1;
        return;
    }
    if (!camera) return;
    // Converted at the cloud's own depth, so that the target lies in the same plane as the cloud's
    // position.
    const RozAva::Vector2 m = camera->screenToWorld(mouse->getPosition(), depth);
    const RozAva::Vector2 p = getPosition();
    // A damped spring, so the cloud trails the pointer instead of sticking to it: from rest and
    // 100 units away, the first update gives (100 * 0.02) * 0.9 = 1.8.
    velocity.y = ((m.y - p.y) * kSpring + velocity.y) * kSpringDamping;
    velocity.x = ((m.x - p.x) * kSpring + velocity.x) * kSpringDamping;
}

void CloudGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    if (!camera) return;
    g->pushDebug("CloudGizmo");
    const float f = labelFade;
    const RozAva::Vector2 s = camera->worldToScreen(getPosition(), depth);
    // At fade 0 only the name shows, at 0.35 of its size, while the other two labels have scale 0
    // and are skipped below. At fade 1 the scales are 1, 0.7 and 0.4.
    const float nameScale = 0.65f * f + 0.35f;
    const float heightScale = 0.7f * f;
    const float ballsScale = 0.4f * f;
    nameLabel->setScale(nameScale);
    heightLabel->setScale(heightScale);
    ballsLabel->setScale(ballsScale);
    const int nameWidth = nameLabel->getWidth();
    if (cloudImage) {
        g->pushTransform();
        g->scale(0.7f * f + 0.7f, 1.5f * f + 0.5f);
        g->translate(s.x, s.y);
        g->drawImage(cloudImage);
        g->popTransform();
    }
    if (flagImage) {
        const float r = float(-(nameWidth / 2) - 20);
        const float flagScale = 0.358f + (1.0f - 0.358f) * f;
        g->pushTransform();
        g->scale(flagScale, flagScale);
        // Slides the flag from just left of the name to a fixed place 80 pixels left of the
        // centre. A name 100 wide gives r = -70, so the flag sits at -70 when closed, -75 at half
        // fade and -80 when open.
        g->translate(s.x + r + (-80.0f - r) * f, s.y + 2.0f + 18.0f * f);
        g->drawImage(flagImage);
        g->popTransform();
    }
    if (nameScale > 0.0f) nameLabel->draw(g, s.x + 5.0f * f - 5.0f, s.y - 30.0f * f);
    if (heightScale > 0.0f) heightLabel->draw(g, s.x - 40.0f * f, s.y + 15.0f * f);
    if (ballsScale > 0.0f) ballsLabel->draw(g, s.x - 40.0f * f, s.y + 40.0f * f);
    g->popDebug();
}

bool CloudGizmo::contains(const RozAva::Vector2& point, float margin) {
    // While dragged, the cloud lags behind its pointer, so the boundary test gives way to
    // closeness to that pointer, and margin is ignored.
    if (dragMouse == -1) return Dez::SceneObject::contains(point, margin);
    Dez::Mouse* mouse = mouseOrNull(dragMouse);
    Dez::Camera* camera = sceneCamera();
    if (!mouse || !camera) return false;
    const RozAva::Vector2 m = camera->screenToWorld(mouse->getPosition(), 0.0f);
    const float dx = m.x - point.x, dy = m.y - point.y;
    // Compares squares, so the limit is 10 units and exclusive: an offset of (6, 7) gives 85 and
    // counts, (6, 8) gives 100 and does not.
    return dx * dx + dy * dy < 100.0f;
}

bool CloudGizmo::pointerIsFree(Dez::Mouse* mouse) {
    if (!mouse) return false;
    LevelModel* level = currentLevel();
    const int j = mouse->getId();
    // Without a level there are no balls to compete with; the range test also keeps a foreign id
    // from being used as a pointer index below.
    if (!level || j < 0 || j >= kPointerCount) return true;
    return !level->getDragBall(j) && !level->getSelectionCandidate(j);
}

void CloudGizmo::mouseEnter(Dez::Mouse* mouse) {
    if (!pointerIsFree(mouse)) return;
    mouseOver = true;
    setDepth(kRisingDepth);
    updateText();
}

void CloudGizmo::mouseLeave(Dez::Mouse*) {
    // A lagging cloud can lose its pointer mid-drag; it stays open and raised until the drag ends.
    if (dragMouse != -1) return;
    mouseOver = false;
    setDepth(kDepth);
    updateText();
}

void CloudGizmo::mouseDown(Dez::Mouse* mouse, const RozAva::Vector2&, int) {
    if (!pointerIsFree(mouse) || hiding) return;
    dragMouse = mouse->getId();
}

void CloudGizmo::mouseUp(Dez::Mouse* mouse, const RozAva::Vector2&, int) {
    // Ends only the drag. The raised depth and open labels stay until mouseLeave.
    if (mouse && mouse->getId() == dragMouse) dragMouse = -1;
}

bool cloudCompareFunc(CloudGizmo* a, CloudGizmo* b) {
    // Equal values give false both ways, as a sort predicate must; neither pointer may be null.
    return a->getModified() < b->getModified();
}
