/*
 * Shows the question character over the level and runs a cycle of four states: splash, choosing,
 * thinking and answering. Joining the scene starts the splash and pauses the level. draw moves on
 * from splash and thinking once their time is up, ask enters thinking, and a message queued behind
 * the last piece of an answer brings choosing back. The brain decides which questions the list
 * offers, and the list's selection names the one to answer. Buttons and list stay in the scene
 * only while choosing, the fade object for the whole showing.
 */
#include "game/flow/MomGizmo.h"

#include <memory>

#include "engine/core/Messenger.h"
#include "engine/core/Random.h"
#include "engine/core/Rect.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/Camera.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/DroplistItem.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/effects/LensFlare.h"
#include "game/flow/ClickWaiter.h"
#include "game/flow/Controller.h"
#include "game/flow/MessageSender.h"
#include "game/flow/Model.h"
#include "game/flow/MusicFader.h"
#include "game/flow/Rez.h"

namespace {

const float kSplashSeconds = 2.8f;
const float kSplashFadeSeconds = 1.5f;
const float kMusicFadeSeconds = 0.5f;
const char* const kMachineMusic = "SOUND_SCENE_MOM_MOMMUSIC";

Dez::Environment* env() {
    return Dez::Environment::instance();
}

float now() {
    return Rez::instance()->getAppTime();
}

Model* model() {
    return Rez::instance()->model;
}

Dez::Font* font(const char* id) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    return resources ? resources->getFont(id) : nullptr;
}

Dez::UString text(const char* key) {
    Dez::ResourceManager* resources = env()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString();
}

// The game's input controller; null once the game has let it go.
Controller* controller() {
    Rez* game = Rez::instance();
    return game ? game->getController() : nullptr;
}

bool japanese() {
    Dez::ResourceManager* resources = env()->getResourceManager();
    return resources && resources->getLanguage() == "jp";
}

int halfWidth() {
    return Dez::Environment::screenWidth() / 2;
}

int halfHeight() {
    return Dez::Environment::screenHeight() / 2;
}

}  // namespace

MomGizmo::MomGizmo(const std::string& id)
    : SceneObject(id, 10.0f),
      windowImage(Dez::Environment::getImage("IMAGE_SCENE_MOM_WINDOW")),
      splashImage(Dez::Environment::getImage("IMAGE_SCENE_MOM_SPLASH")),
      eyelidImage(Dez::Environment::getImage("IMAGE_SCENE_MOM_EYELID")),
      brandImage(Dez::Environment::getImage("IMAGE_SCENE_MOM_BRAND")),
      loadingImage(Dez::Environment::getImage("IMAGE_SCENE_MOM_LOADING")) {
    // The scales set here use the zoom at construction. Later only the positions of the list and
    // the ask button are worked out again, in updateVisibility and updateDroplist.
    const float z = baseZoom();
    const float w = float(Dez::Environment::screenWidth());
    const float h = float(Dez::Environment::screenHeight());
    // Catches every press, so nothing behind the machine is touched.
    setBoundary(std::make_unique<RozAva::Rect>(w / 2, h / 2, 99999.0f, 99999.0f, true));
    overlay = true;

    closeButton = std::make_unique<Dez::ButtonGizmo>(
        "xbutton", 11.0f, Dez::Environment::getImage("IMAGE_SCENE_MOM_X_BUTTON_UP"),
        Dez::Environment::getImage("IMAGE_SCENE_MOM_X_BUTTON_OVER"), nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr);
    closeButton->overlay = true;
    closeButton->fireMessage = "hidemom";
    closeButton->setScale(z, z);
    closeButton->setContext(CONTEXT_SCREEN);
    // On a 1024 by 768 screen with zoom 1 this is 840, 144: right of and above the centre.
    closeButton->setPosition(w / 2 + 328 * z, h / 2 - 240 * z);

    askButton = std::make_unique<Dez::ButtonGizmo>("askbutton", 11.0f,
                                                   Dez::Environment::getImage("IMAGE_SCENE_MOM_ASK_BUTTON"), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    askButton->overlay = true;
    askButton->setContext(CONTEXT_SCREEN);
    // Asking needs a question: the button offers the list to pick one from.
    askButton->fireMessage = "askmom";
    askButton->setFont(font("FONT_OUTLINE_18"));
    askButton->setText(text("MOM_ASK"));
    if (japanese()) {
        askButton->setScale(0.75f * z, 0.75f * z);
        askButton->setTextScale(1.1f * z);
    } else {
        askButton->setScale(0.7f * z, 0.7f * z);
    }

    questionList = std::make_unique<Dez::DroplistGizmo>(
        "", Dez::Environment::getImage("IMAGE_SCENE_MOM_DROPLIST_NORMAL"),
        Dez::Environment::getImage("IMAGE_SCENE_MOM_DROPLIST_OVER"),
        Dez::Environment::getImage("IMAGE_SCENE_MOM_DROPLIST_CARET"), 14.0f, 11.0f);
    questionList->overlay = true;
    questionList->setContext(CONTEXT_SCREEN);
    questionList->setAnchor(this, true);
    questionList->setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, 450 * z, 23 * z, false));
    questionList->setExtendType(Dez::DroplistGizmo::EXTEND_DOWN);
    // Picking an entry sends the same message as the ask button, so both ways lead to the same
    // handling.
    questionList->selectMessage = "askmom";
    questionList->minSelectDelay = 0.5f;

    fadeObject = std::make_unique<Dez::SceneObject>("mom_fade", questionList->getDepth() + 1.0f);
    Dez::Image* fade = Dez::Environment::getImage("IMAGE_GLOBAL_MOM_FADE_IMG");
    // Stretches the image to twice the screen in each direction, so that it covers everything when
    // centred. A 64 pixel wide image on a 1024 wide screen gets the factor 32. A missing or
    // zero-sized image gets 1, which avoids a division by zero.
    const float fadeScaleX = fade && fade->getWidth() > 0 ? 2.0f * w / float(fade->getWidth()) : 1.0f;
    const float fadeScaleY = fade && fade->getHeight() > 0 ? 2.0f * h / float(fade->getHeight()) : 1.0f;
    auto fadeDrawable = std::make_unique<ImageDrawable>(fade, 0.0f, fadeScaleX, fadeScaleY, 255, 0xFFFFFFFFu);
    // Added light is what lets tick fade with grey values: black adds nothing, white adds the full
    // image.
    fadeDrawable->drawMode = Dez::Graphics::DRAWMODE_ADDITIVE;
    fadeObject->setDrawable(std::move(fadeDrawable));
    fadeObject->overlay2 = true;
    fadeObject->setContext(CONTEXT_SCREEN);
    fadeObject->setPosition(w / 2, h / 2);

    // The parts come and go with the gizmo, which level copies leave out.
    for (Dez::SceneObject* part : parts()) part->setTransient(true);
    if (RozAva::Messenger::instance()) RozAva::Messenger::instance()->addListener(this);
}

// The pointers are borrowed from the unique_ptr members, so the constructor may call this only
// after all four parts are made.
std::vector<Dez::SceneObject*> MomGizmo::parts() const {
    return {closeButton.get(), askButton.get(), questionList.get(), fadeObject.get()};
}

MomGizmo::~MomGizmo() {
    // The parts are ours: no scene may keep them beyond us.
    for (Dez::SceneObject* part : parts()) removePart(part);
    // Undoes the constructor's registration, so that no message reaches a destroyed gizmo.
    if (RozAva::Messenger::instance()) RozAva::Messenger::instance()->removeListener(this);
}

std::unique_ptr<RozAva::Cloneable> MomGizmo::clone(CopyMap*) {
    return nullptr;
}

void MomGizmo::remap(CopyMap&) {}

// Without a model or a camera the layout falls back to unscaled sizes.
float MomGizmo::baseZoom() const {
    Model* flow = model();
    Dez::Camera* camera = flow ? flow->getCamera() : nullptr;
    return camera ? camera->getBaseZoom() : 1.0f;
}

// Does nothing when the gizmo is in no scene or the part already is in one, so repeated calls are
// harmless. The scene gets the part unowned, because the unique_ptr members go on owning it.
void MomGizmo::addPart(Dez::SceneObject* part) {
    if (scene && !part->getScene()) scene->addObjectUnowned(*part);
}

// Asks the part for its scene instead of using the gizmo's own, so it also works for a part whose
// scene differs from the gizmo's or after the gizmo has left.
void MomGizmo::removePart(Dez::SceneObject* part) {
    if (part->getScene()) (void)part->getScene()->removeObject(part);
}

bool MomGizmo::tick() {
    if (splashStart < 0.0f) return false;
    const float elapsed = now() - splashStart;
    float a = 0.0f;
    if (elapsed < kSplashSeconds) {
        a = elapsed / kSplashSeconds;
    } else if (elapsed < kSplashSeconds + kSplashFadeSeconds) {
        a = 1.0f - (elapsed - kSplashSeconds) / kSplashFadeSeconds;
    }
    fadeObject->setVisible(a > 0.0f);
    if (a > 0.0f) {
        // The same value goes into red, green and blue: a brightness of 0.5 gives 127, hence the
        // colour 0xFF7F7F7F.
        const unsigned int grey = unsigned(int(a * 255));
        // The cast holds because the constructor gave the fade object an ImageDrawable; a drawable
        // of another type there would break it.
        static_cast<ImageDrawable*>(fadeObject->getDrawable())
            ->setColor(0xFF000000u | grey | grey << 8 | grey << 16);
    }
    return false;
}

// Plans one blink at a time. With a random value of 0.5 the lids close 10 seconds from now, for
// 0.1 seconds. Once that has passed, both times go back to -1 and the next call plans the next
// blink. As draw is the caller, nothing is planned while the gizmo isn't drawn.
void MomGizmo::updateBlink() {
    const float t = now();
    if (blinkStart < 0.0f) {
        blinkStart = t + 5.0f + 10.0f * RozAva::randomUnit();
        blinkEnd = blinkStart + 0.1f;
    } else if (t > blinkEnd) {
        blinkStart = -1.0f;
        blinkEnd = -1.0f;
    }
}

// Besides painting, this drives the timed state changes: the end of the splash before the picture
// is drawn, the end of thinking after it. A gizmo that isn't drawn therefore stays in its state.
void MomGizmo::draw(Dez::Graphics* g, Dez::Camera* camera) {
    const float t = now();
    const float z = camera ? camera->getBaseZoom() : 1.0f;
    const float cx = float(halfWidth());
    const float cy = float(halfHeight());
    g->pushDebug("MomGizmo");
    updateBlink();
    // -1 marks "not shown"; a showing that starts at clock 0 still ends its splash.
    const bool splashOver = splashStart >= 0.0f && t > splashStart + kSplashSeconds;
    // splashOver stays true for the rest of the showing, so the state test is what makes the
    // change and the two flares happen once.
    if (momState == STATE_SPLASH && splashOver) {
        momState = STATE_CHOOSING;
        updateVisibility();
        addLensFlare(-100.0f, -110.0f);
        addLensFlare(100.0f, -110.0f);
    }
    // Painted before the window, so the flare turns behind it, at 14 degrees a second or about 26
    // seconds a turn. Draw mode and colouring are set back afterwards, or the images that follow
    // would be drawn additively too.
    if (splashOver) {
        g->setDrawMode(Dez::Graphics::DRAWMODE_ADDITIVE);
        g->setColorizationEnabled(true);
        g->setColor(0xFFFFFFFFu);
        g->pushTransform();
        g->preScale(20.0f, 20.0f);
        g->preRotateDeg(t * 14.0f);
        g->translate(cx, cy);
        if (Dez::Image* flare = Dez::Environment::getImage("IMAGE_GLOBAL_FLARE")) g->drawImage(flare);
        g->popTransform();
        g->setColorizationEnabled(false);
        g->setDrawMode(Dez::Graphics::DRAWMODE_NORMAL);
    }
    g->pushTransform();
    g->scale(z, z);
    g->translate(cx, cy);
    if (momState == STATE_SPLASH) {
        if (splashImage) g->drawImage(splashImage);
    } else {
        if (windowImage) g->drawImage(windowImage);
        // Both lids are drawn within the same pushed transform, so the second offset builds on the
        // first: -89 plus 187 puts the second lid 98 zoomed units right of the centre, slightly
        // smaller than the first.
        if (eyelidImage && blinkStart < t && t < blinkEnd) {
            g->pushTransform();
            g->translate(-89 * z, -118 * z);
            g->drawImage(eyelidImage);
            g->preScale(0.96f, 0.96f);
            g->translate(187 * z, 3 * z);
            g->drawImage(eyelidImage);
            g->popTransform();
        }
    }
    if (momState == STATE_CHOOSING && brandImage) {
        g->pushTransform();
        g->translate(0.0f, -30 * z);
        g->drawImage(brandImage);
        g->popTransform();
    } else if (momState == STATE_THINKING && loadingImage) {
        g->pushTransform();
        // Seven radians a second is a little more than one turn.
        g->preRotateRad(t * 7.0f);
        g->translate(0.0f, 50 * z);
        g->drawImage(loadingImage);
        g->popTransform();
    }
    g->popTransform();
    if (momState == STATE_THINKING && t > answerTime) {
        // The state changes before the answer is queued, so the next draw doesn't queue it again.
        momState = STATE_ANSWERING;
        queueTextAnims();
    }
    g->popDebug();
}

// Places a flare at an offset from the screen centre, given in unscaled units. Without a scene
// there is nobody to own it, so none is made.
void MomGizmo::addLensFlare(float dx, float dy) {
    if (!scene) return;
    const float z = baseZoom();
    auto made = std::make_unique<LensFlare>(*Rez::instance(), "", 3.0f, 0.15f, 400.0f, 10.0f, 0.0f);
    // Kept because the unique_ptr is empty once the scene has taken the flare over, and the flare
    // is still ticked once below.
    LensFlare* flare = made.get();
    flare->overlay2 = true;
    flare->setTransient(true);
    flare->setContext(CONTEXT_SCREEN);
    flare->setPosition(halfWidth() + z * dx, halfHeight() + z * dy);
    scene->addObject(std::move(made));
    flare->tick();
}

// Starts each showing from the splash. State and start time must be set before updateVisibility,
// which reads the state and takes the buttons and the list out again, so that during the splash
// only the fade object remains. The pause taken here is given back in handleRemove.
void MomGizmo::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    momState = STATE_SPLASH;
    splashStart = now();
    // The level stands still while the machine shows.
    if (Controller* input = controller()) input->pause();
    Dez::Environment::playSound("SOUND_SCENE_MOM_MOMSTARTUP", false, 1.0f);
    // Ticked on the spot and then dropped, whereas its counterpart in handleRemove is handed to
    // the flow's queue.
    MusicFader(false, kMusicFadeSeconds, false).tick();
    Dez::SoundPlayer* player = env()->getSoundPlayer();
    Dez::ResourceManager* resources = env()->getResourceManager();
    Dez::Sound* music = resources ? resources->getSound(kMachineMusic) : nullptr;
    if (player && music) player->fadeIn(music, kMusicFadeSeconds, true);
    addPart(closeButton.get());
    addPart(askButton.get());
    addPart(questionList.get());
    addPart(fadeObject.get());
    updateVisibility();
}

// Reverses handleAdd: the level resumes, the parts leave, the machine's music fades out and a
// fader for the game's music is queued. The parts are unowned by the scene, so they must be taken
// out here one by one.
void MomGizmo::handleRemove(Dez::Scene* removed) {
    SceneObject::handleRemove(removed);
    // Stops the fade in tick and the splash test in draw until the next showing.
    splashStart = -1.0f;
    // The list is closed while it is still in its scene, thus before removePart below.
    if (questionList->getScene()) questionList->setExtended(false);
    if (!env()->isShuttingDown()) {
        if (Controller* input = controller()) input->resume();
    }
    removePart(closeButton.get());
    removePart(askButton.get());
    removePart(questionList.get());
    removePart(fadeObject.get());
    Dez::SoundPlayer* player = env()->getSoundPlayer();
    Dez::ResourceManager* resources = env()->getResourceManager();
    Dez::Sound* music = resources ? resources->getSound(kMachineMusic) : nullptr;
    if (player && music) player->fadeOut(music, kMusicFadeSeconds);
    if (Model* flow = model()) flow->queueTickable(std::make_unique<MusicFader>(true, kMusicFadeSeconds, false));
}

void MomGizmo::mouseDown(Dez::Mouse*, const RozAva::Vector2&, int) {
    questionList->setExtended(false);
}

// The awaited message is the one queueTextAnims puts behind the last piece. Going back to choosing
// refills the list, which then shows what the trees offer after the answer.
void MomGizmo::handleMessage(const std::string& name, RozAva::MessageSource*, std::map<std::string, std::string>*) {
    if (name != "mom_next_question") return;
    momState = STATE_CHOOSING;
    updateVisibility();
}

void MomGizmo::ask() {
    if (!questionList->getSelectedItem()) {
        questionList->setExtended(true);
        return;
    }
    momState = STATE_THINKING;
    // A random value of 0.5 gives 0.3 seconds of thinking; draw compares this time with the clock.
    answerTime = now() + 0.1f + 0.4f * RozAva::randomUnit();
    // In the thinking state this takes the list out but doesn't refill it, so the selected item is
    // still there when queueTextAnims reads it.
    updateVisibility();
}

// updateVisibility refills the list only while choosing, so the separate updateDroplist call makes
// sure the old questions go in the other states too.
void MomGizmo::reset(bool refresh) {
    brain.reset();
    if (refresh) updateVisibility();
    updateDroplist();
}

// Takes the buttons and the list out first and puts them back only while choosing, so the result
// doesn't depend on what was shown before. The list is placed before updateDroplist runs, because
// the ask button's position is derived from it.
void MomGizmo::updateVisibility() {
    removePart(askButton.get());
    removePart(questionList.get());
    removePart(closeButton.get());
    const float z = baseZoom();
    questionList->setPosition(halfWidth() - questionList->getWidth() * 0.5f, halfHeight() + 10 * z);
    if (momState != STATE_CHOOSING) return;
    updateDroplist();
    addPart(askButton.get());
    addPart(questionList.get());
    addPart(closeButton.get());
}

// Rebuilds the entries from the brain, using the question id as item id so that a selection leads
// straight to its answer. Clearing the items means this must not run between picking a question
// and queueTextAnims.
void MomGizmo::updateDroplist() {
    questionList->clearItems();
    const float z = baseZoom();
    Dez::Font* entryFont = font("FONT_OUTLINE_26");
    for (int j = 0; j < brain.getQuestionCount(); ++j) {
        const Dez::UString id = brain.getQuestionId(j);
        questionList->addItem(id.toUtf8(), brain.getQuestion(id), entryFont, 0.6f * z);
    }
    const RozAva::Vector2 listAt = questionList->getPosition();
    // With the list at 287, 450 wide, a button 100 wide and zoom 1, the button's x is 287 + 450 +
    // 50 + 15 = 802.
    askButton->setPosition(listAt.x + questionList->getWidth() + float(askButton->getWidth() / 2) + 15 * z,
                           listAt.y + questionList->getHeight() * 0.5f);
}

// Queues the whole answer at once. For the pieces A and B, a first swap has A as text 1 and text 2
// empty; then a loop shows A as text 2 with B waiting as text 1 until a click, followed by a swap;
// the last loop and swap have B as text 2 and text 1 empty.
void MomGizmo::queueTextAnims() {
    Dez::DroplistItem* selected = questionList->getSelectedItem();
    Model* flow = model();
    if (!selected || !flow) return;
    const std::string questionId = selected->getId();
    // getAnswer also moves the dialogue tree, so it must be called just once for each question
    // asked.
    const std::vector<Dez::UString> pieces = MomBrain::split(brain.getAnswer(questionId.c_str()), L'|');
    for (size_t j = 0; j < pieces.size(); ++j) {
        Model::MovieParams params;
        if (j == 0) {
            params["SIGN_TEXT1"] = pieces[0];
            params["SIGN_TEXT2"] = Dez::UString();
            flow->queueMovie("MomTextSwap_swap", &params, true, false, false);
        }
        params["SIGN_TEXT2"] = pieces[j];
        params["SIGN_TEXT1"] = j + 1 < pieces.size() ? pieces[j + 1] : Dez::UString();
        flow->queueMovieParallel("MomTextSwap_displayloop", &params, true, std::make_unique<ClickWaiter>(), true);
        flow->queueMovie("MomTextSwap_swap", &params, true, false, false);
    }
    // These messages go behind the movies, so the list comes back after the last piece. The
    // question's own id follows as a message name, for listeners interested in that question.
    if (!pieces.empty()) flow->queueTickable(std::make_unique<MessageSender>("mom_next_question"));
    flow->queueTickable(std::make_unique<MessageSender>(questionId));
}
