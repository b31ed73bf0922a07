/*
 * Routes input, updates and pauses to the mode controllers according to the model's flow state. An
 * event passes the mode controller first and the generic handling second, while key presses are
 * looked at afterwards in either case. The level controller is ticked on the maps as well as in a
 * level. A state change drops what the pointers hold, so nothing is carried into the next state.
 */
#include "game/flow/Controller.h"

#include "engine/core/Messenger.h"
#include "game/flow/InputEvent.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

Controller::Controller(Model* model) : MubController(model) {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->addListener(this);
}

Controller::~Controller() {
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->removeListener(this);
}

LevelModel* Controller::stateLevel() const {
    return model ? model->getLevelModel() : nullptr;
}

// A missing model counts as the startup state and so has no mode controller.
ControllerBuddy* Controller::getController() {
    switch (model ? model->getState() : Model::STATE_STARTUP) {
        case Model::STATE_LEVEL:
            return &levelController;
        case Model::STATE_ISLAND:
            return &islandController;
        case Model::STATE_WORLD:
            return &worldController;
        default:
            return nullptr;
    }
}

void Controller::handleInputEvent(InputEvent* event) {
    bool untaken = true;
    if (ControllerBuddy* mode = getController()) {
        // On the maps the level controller sees the event too, but the map's
        // own controller decides.
        if (mode != &levelController) levelController.handleInputEvent(event);
        untaken = mode->handleInputEvent(event);
    }
    // Reached when the mode controller answered true or when the state has none.
    if (untaken) MubController::handleInputEvent(event);
    // Runs even if the mode controller took the event, so the mute and escape keys can't be
    // swallowed by a mode.
    if (event->type == InputEvent::EVENT_KEY_DOWN) handleKeyDown(event->character, event->key, event->modifiers);
}

void Controller::handleKeyDown(wchar_t character, Dez::Keyboard::Key key, Dez::Keyboard::Modifiers modifiers) {
    // Control+M whatever the lock keys say, as the window shortcuts take Alt.
    if (character != 0 && Dez::Keyboard::heldModifiers(modifiers) == Dez::Keyboard::MOD_CONTROL) {
        if (character == L'm' || character == L'M') Rez::instance()->toggleMute();
        // Any other character with Control held ends here too.
        return;
    }
    // Return and Escape count only without held modifiers.
    if (Dez::Keyboard::heldModifiers(modifiers) != 0) return;
    if (key == Dez::Keyboard::KEY_RETURN && model && model->isAskingPlayerName()) model->clickPlayerNameOkButton();
    if (key == Dez::Keyboard::KEY_ESCAPE) Rez::instance()->handleEscapeKey();
}

void Controller::handleDownEvent(InputEvent* event) {
    MubController::handleDownEvent(event);
    // Any press during startup cancels the movies, after the scene objects had their turn.
    if (model && model->getState() == Model::STATE_STARTUP) model->cancelMovies();
}

void Controller::update() {
    MubController::update();
    if (!model) return;
    switch (model->getState()) {
        case Model::STATE_LEVEL:
        case Model::STATE_ISLAND_INACTIVE:
            levelController.tick();
            break;
        case Model::STATE_WORLD:
            levelController.tick();
            worldController.tick();
            break;
        case Model::STATE_ISLAND:
            levelController.tick();
            islandController.tick();
            // Repeated on every island update, so letterboxing or buttons turned on elsewhere last
            // only until the next one.
            if (LevelModel* level = stateLevel()) {
                level->setLetterboxed(false, true);
                level->setRetryAndMenuButtonsVisible(false);
            }
            break;
        default:
            break;
    }
}

void Controller::pause() {
    MubController::pause();
    if (LevelModel* level = stateLevel()) level->pause();
}

void Controller::resume() {
    // Read before the base class resumes, because pauses can nest. Only the call that really ends
    // the pause goes on to the drag balls; with two pauses open, the first resume returns early.
    const bool wasPaused = isPaused();
    MubController::resume();
    if (LevelModel* level = stateLevel()) level->resume();
    if (!wasPaused || isPaused()) return;
    // A button let go during the pause: its ball drops where it is.
    for (int m = 0; m < kPointerCount; ++m) {
        Dez::Mouse* mouse = mouseOrNull(m);
        if (mouse && !mouse->isButtonDown(Dez::Mouse::BUTTON_LEFT))
            levelController.releaseDragBall(m, mouse->getPosition(), false);
    }
}

// Balls are released before the strands go, for every pointer, and the level controller is reset
// last. The level may be null here, which skips only the strands.
void Controller::handleModelStateChange() {
    LevelModel* level = stateLevel();
    for (int j = 0; j < kPointerCount; ++j) {
        levelController.releaseDragBall(j, RozAva::Vector2(0.0f, 0.0f), false);
        if (level && level->getDetachmentStrand(j)) level->destroyDetachmentStrand(j);
    }
    resetObjectsUnderMouse(true);
    levelController.reset();
}
