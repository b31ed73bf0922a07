// The flow model's four modal dialogs: the player name, the profile
// selection, the message with up to three buttons and the undelete panel.
// They are built in code once, in screen pixels, and shown by adding their
// objects to a scene.
#include <cfloat>
#include <cstdio>

#include "engine/core/Messenger.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/InputFieldGizmo.h"
#include "engine/scene/LabelGizmo.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/flow/Model.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/DialogPanel.h"
#include "game/ui/ProfileGizmo.h"

namespace {

constexpr const char* kBackdropImage = "IMAGE_GLOBAL_BLACK_SQUARE_10";
// Text scale of the buttons drawn at about half their image size.
constexpr float kHalfSizeButtonTextScale = 2.0f;
// Text scale of the buttons that write in the console font.
constexpr float kConsoleButtonTextScale = 1.5f;

Dez::Environment* env() {
    return Dez::Environment::instance();
}

Dez::ResourceManager* resources() {
    return env()->getResourceManager();
}

// Null without a resource manager; makeButton then leaves the button without a caption.
Dez::Font* font(const char* id) {
    return resources() ? resources()->getFont(id) : nullptr;
}

// Falls back to the key itself, so it must not get a null key. makeButton calls it only once a
// font has been found, which lets the caption-free delete buttons pass null for both.
Dez::UString text(const char* key) {
    return resources() ? resources()->getString(key) : Dez::UString(key);
}

int screenW() {
    return Dez::Environment::screenWidth();
}

int screenH() {
    return Dez::Environment::screenHeight();
}

// Sets one layer flag and doesn't clear the other, so an object can end up with both, as the
// profile delete buttons do.
void asOverlay(Dez::SceneObject& object, bool secondLayer) {
    object.setContext(Dez::SceneObject::CONTEXT_SCREEN);
    if (secondLayer) {
        object.overlay2 = true;
    } else {
        object.overlay = true;
    }
}

// The black square stretched by the given factors; its hit area takes every
// click so the dialog is modal, and the buttons it covers rest.
std::unique_ptr<Dez::SceneObject> makeBackdrop(float depth, bool secondLayer, float scaleX, float scaleY,
                                               uint8_t alpha, uint32_t color, float hitSize) {
    // The drawn size comes from the scale factors and the hit area from hitSize; the two are
    // independent, so changing one does not change the other.
    auto backdrop = std::make_unique<DialogPanel>("", depth);
    Dez::Image* image = Dez::Environment::getImage(kBackdropImage);
    backdrop->setDrawable(std::make_unique<ImageDrawable>(image, 0.0f, scaleX, scaleY, alpha, color));
    backdrop->setBoundary(std::make_unique<RozAva::Rect>(0, 0, hitSize, hitSize, true));
    asOverlay(*backdrop, secondLayer);
    backdrop->setPosition(float(screenW() / 2), float(screenH() / 2));
    return backdrop;
}

// Never returns zero: a missing or empty image counts as 1, so the divisions that work out the
// backdrop's scale stay defined.
float imageWidth(const char* id) {
    Dez::Image* image = Dez::Environment::getImage(id);
    return image && image->getWidth() > 0 ? float(image->getWidth()) : 1.0f;
}

float imageHeight(const char* id) {
    Dez::Image* image = Dez::Environment::getImage(id);
    return image && image->getHeight() > 0 ? float(image->getHeight()) : 1.0f;
}

std::unique_ptr<Dez::LabelGizmo> makeLabel(const char* fontId, float depth, bool secondLayer) {
    auto label = std::make_unique<Dez::LabelGizmo>("", font(fontId), depth);
    asOverlay(*label, secondLayer);
    return label;
}

std::unique_ptr<Dez::ButtonGizmo> makeButton(const std::string& id, float depth, const char* up, const char* over,
                                             const char* textKey, const char* fontId, bool secondLayer) {
    // The up and over images are the only two states given; the remaining image slots stay null.
    auto button = std::make_unique<Dez::ButtonGizmo>(id, depth, Dez::Environment::getImage(up),
                                                     Dez::Environment::getImage(over), nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
    asOverlay(*button, secondLayer);
    if (Dez::Font* f = fontId ? font(fontId) : nullptr) {
        button->setFont(f);
        button->setText(text(textKey));
    }
    return button;
}

// Being in a scene is what counts as shown for these dialogs. There is no separate flag that could
// disagree with it.
bool inScene(const Dez::SceneObject* object) {
    return object && object->getScene();
}

void show(Dez::Scene* scene, Dez::SceneObject* object) {
    // An object that already sits in a scene is left there, even if that is a different scene. The
    // caller must take it out first to move it. The scene does not own the object, so the dialog
    // can be shown again later.
    if (scene && object && !object->getScene()) scene->addObjectUnowned(*object);
}

void hide(Dez::SceneObject* object) {
    // Removes the object from whichever scene holds it, so the caller doesn't need to know where
    // the dialog was shown.
    if (object && object->getScene()) (void)object->getScene()->removeObject(object);
}

}  // namespace

// --- player name --------------------------------------------------------------

void Model::buildPlayerNameDialog() {
    // Runs once, on first use, so the positions keep the screen size of that moment. The dialog
    // uses the second overlay layer and depth 20, apart from the profile selection at depth 10 in
    // the first layer, which can be up at the same time.
    const int W = screenW();
    const int H = screenH();
    constexpr float depth = 20.0f;
    playerNameBackdrop = makeBackdrop(depth, true, 1.2f * W / imageWidth(kBackdropImage),
                                      1.2f * W / imageHeight(kBackdropImage), 255, 0xFFFFFF, FLT_MAX);
    playerNamePrompt = makeLabel("FONT_BIGWHITE_52", depth, true);
    playerNamePrompt->setText(text("PLAYER_NAME_LABEL"));
    playerNamePrompt->setAlignment(Dez::LabelGizmo::ALIGN_CENTER, Dez::LabelGizmo::VALIGN_MIDDLE);
    playerNamePrompt->setPosition(float(W / 2), float(H / 2 - 100));
    playerNamePrompt->setRotation(0.1f);
    playerNameField = std::make_unique<Dez::InputFieldGizmo>(
        "", font("FONT_SIGNPOST"), Dez::Environment::getImage("IMAGE_GLOBAL_TEXT_FIELD_BG1"),
        Dez::Environment::getImage("IMAGE_GLOBAL_CURSOR1"), 600, depth);
    asOverlay(*playerNameField, true);
    playerNameField->setInset(30);
    // Limits the name to 16 characters while it is typed.
    playerNameField->setMaxStringLength(16);
    // The comma separates the fields of the saved profile record.
    playerNameField->disallow(Dez::UString(","));
    playerNameField->setPosition(float(W / 2), float(H / 2));
    playerNameField->setRotation(0.05f);
    playerNameOkButton = makeButton("", depth, "IMAGE_GLOBAL_PLAYERNAMEOK_UP", "IMAGE_GLOBAL_PLAYERNAMEOK_OVER",
                                    "OK_BUTTON_TEXT", "FONT_OUTLINE_18", true);
    playerNameOkButton->setScale(0.5f, 0.5f);
    // The buttons are drawn at half size; their words at twice that, as in the
    // message dialog, are the size of the dialogs' other button texts.
    playerNameOkButton->setTextScale(kHalfSizeButtonTextScale);
    playerNameOkButton->setPosition(float(W / 2 + 200), float(H / 2 + 85));
    // The buttons do no work themselves: a click sends the named message, and askPlayerName
    // attaches the slot number to this one.
    playerNameOkButton->fireMessage = "newplayerprofile";
    playerNameCancelButton = makeButton("", depth, "IMAGE_GLOBAL_CANCEL_UP", "IMAGE_GLOBAL_CANCEL_OVER",
                                        "CANCEL_BUTTON_TEXT", "FONT_OUTLINE_18", true);
    playerNameCancelButton->setScale(0.5f, 0.5f);
    playerNameCancelButton->setTextScale(kHalfSizeButtonTextScale);
    playerNameCancelButton->setPosition(float(W / 2 + 100), float(H / 2 + 85));
    playerNameCancelButton->fireMessage = "cancelplayerprofile";
}

// Opens the name dialog on the world map for a profile slot. Without a world map it logs and
// leaves the dialog and the buttons untouched.
void Model::askPlayerName(int slot) {
    Dez::Scene* world = worldScene();
    if (!world) {
        env()->debugLog("no world map to ask for a player name on\n");
        return;
    }
    if (!playerNameBackdrop) buildPlayerNameDialog();
    // The field is reused between showings, so the last name has to be cleared.
    playerNameField->setText(Dez::UString());
    for (Dez::SceneObject* object : {playerNameBackdrop.get(), static_cast<Dez::SceneObject*>(playerNamePrompt.get()),
                                     static_cast<Dez::SceneObject*>(playerNameField.get()),
                                     static_cast<Dez::SceneObject*>(playerNameOkButton.get()),
                                     static_cast<Dez::SceneObject*>(playerNameCancelButton.get())})
        show(world, object);
    // The OK message carries the slot as text, so slot 2 is sent as id "2". Cancel needs no slot
    // and gets none.
    std::map<std::string, std::string> params{{"id", std::to_string(slot)}};
    playerNameOkButton->setParams(&params);
    setButtonGroupsEnabled(false);
}

bool Model::isAskingPlayerName() const {
    // The backdrop stands for the whole dialog, since its parts are added and removed together.
    return inScene(playerNameBackdrop.get());
}

void Model::hideAskPlayerName() {
    // Without this test a call with no dialog up would enable the button groups, possibly under
    // another dialog that had switched them off. showStatusMessage relies on it, as it calls this
    // method each time.
    if (!isAskingPlayerName()) return;
    hide(playerNameBackdrop.get());
    hide(playerNamePrompt.get());
    hide(playerNameField.get());
    hide(playerNameOkButton.get());
    hide(playerNameCancelButton.get());
    setButtonGroupsEnabled(true);
    updateKezcButton();
    updateIslandLockState(true);
    // Closing the name dialog also closes the profile selection if it is open, so both OK and
    // cancel lead back to the plain world map when they end here.
    hideAskSelectProfile();
}

Dez::UString Model::getPlayerNameFieldValue() const {
    // The text stays readable after the dialog is hidden, until the next askPlayerName clears it.
    // Before the first showing it is empty.
    return playerNameField ? playerNameField->getText() : Dez::UString();
}

void Model::clickPlayerNameOkButton() {
    if (!playerNameOkButton) return;
    const RozAva::Vector2 origin(0.0f, 0.0f);
    // Presses and releases the button in code, with no mouse object, so that confirming the name
    // takes the same path as a click, with the same message and slot. The press has to come before
    // the release.
    playerNameOkButton->mouseDown(nullptr, origin, 0);
    playerNameOkButton->mouseUp(nullptr, origin, 0);
}

// --- profile selection --------------------------------------------------------

void Model::buildProfileSelection() {
    // Runs once and keeps the screen size, zoom and inset of that moment; a later change of these
    // does not move the dialog.
    const int W = screenW();
    const int H = screenH();
    const float s = env()->getUIScaleFactor();
    const float z = getBaseZoom();
    const float i = float(env()->getSafeZoneInset());
    profileBackdrop = makeBackdrop(10.0f, false, 1.2f * W / imageWidth(kBackdropImage),
                                   1.2f * H / imageHeight(kBackdropImage), 34, 0x000000, 100000.0f);
    profileTitle = makeLabel("FONT_BIGWHITE_52", 10.0f, false);
    profileTitle->setText(text("PROFILE_SELECTION_LABEL"));
    profileTitle->setAlignment(Dez::LabelGizmo::ALIGN_RIGHT, Dez::LabelGizmo::VALIGN_BOTTOM);
    profileTitle->setPosition(W - i, H - i);
    for (int t = 0; t < PlayerProfileFactory::SLOT_COUNT; ++t) {
        auto slot = std::make_unique<ProfileGizmo>(t, "");
        asOverlay(*slot, false);
        // Rows are 128 zoomed units apart, starting 125 from the middle. At zoom 1 and a height of
        // 768 they lie at 259, 387, 515 and so on. The delete button of a row sits 170 further
        // right and 30 further along y.
        slot->setPosition(W / 2 + 170 * z, H / 2 - 125 * z + t * 128 * z);
        slot->fireMessage = "selectprofile";
        profileSlotButtons[t] = std::move(slot);
        // The ids run from "profdel0", matching the slot index.
        auto remove = makeButton("profdel" + std::to_string(t), 10.0f, "IMAGE_GLOBAL_PROFILE_DELETE_BUTTON_UP",
                                 "IMAGE_GLOBAL_PROFILE_DELETE_BUTTON_OVER", nullptr, nullptr, false);
        remove->overlay2 = true;
        remove->setScale(s, s);
        remove->setPosition(W / 2 + 340 * z, H / 2 - 95 * z + t * 128 * z);
        remove->fireMessage = "deleteprofile";
        remove->enterMessage = "showtooltip";
        remove->leaveMessage = "hidetooltip";
        remove->tooltip = text("TOOLTIP_DELETE_PROFILE");
        profileDeleteButtons[t] = std::move(remove);
    }
}

// Opens the profile selection on the world map. The slots and delete buttons are kept between
// showings, so what may have changed since the last one is brought up to date here.
void Model::askSelectProfile() {
    Dez::Scene* world = worldScene();
    if (!world) {
        env()->debugLog("no world map to select a profile on\n");
        return;
    }
    if (!profileBackdrop) buildProfileSelection();
    if (PlayerProfileFactory* factory = PlayerProfileFactory::instance()) factory->addPlayTime(false);
    // The small sign that tells who plays shows no profile while the choice is open;
    // updateProfileGizmo gives it an index again.
    if (auto* gizmo = dynamic_cast<ProfileGizmo*>(world->getObjectById("profilegizmo"))) gizmo->setProfileIndex(-1);
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) {
        auto* changeName = dynamic_cast<Dez::ButtonGizmo*>(world->getObjectById("changename"));
        // A tooltip left open by the "changename" button would otherwise stay up beneath the
        // dialog.
        messenger->sendMessage("hidetooltip", changeName, nullptr);
    }
    show(world, profileBackdrop.get());
    show(world, profileTitle.get());
    for (int t = 0; t < PlayerProfileFactory::SLOT_COUNT; ++t) {
        // A slot may still be highlighted from the last showing, when the pointer was on it as the
        // dialog closed, so it is told that the pointer has left.
        profileSlotButtons[t]->mouseLeave(nullptr);
        show(world, profileSlotButtons[t].get());
        show(world, profileDeleteButtons[t].get());
    }
    updateProfileButtons();
    setButtonGroupsEnabled(false);
}

void Model::updateProfileButtons() {
    // The slot and delete buttons exist only once the dialog has been built, and the backdrop is
    // the sign of that.
    if (!profileBackdrop) return;
    PlayerProfileFactory* factory = PlayerProfileFactory::instance();
    for (int t = 0; t < PlayerProfileFactory::SLOT_COUNT; ++t) {
        profileSlotButtons[t]->update();
        // Only a slot that holds a profile can be deleted. This has to run again after a profile
        // is added or removed while the dialog is up.
        profileDeleteButtons[t]->setVisible(factory && factory->getPlayerProfile(t));
        std::map<std::string, std::string> params{{"id", std::to_string(t)}};
        profileDeleteButtons[t]->setParams(&params);
    }
}

bool Model::isSelectingProfile() const {
    return inScene(profileBackdrop.get());
}

void Model::hideAskSelectProfile() {
    // Lets hideAskPlayerName call this without knowing whether the selection is open.
    if (!isSelectingProfile()) return;
    hide(profileBackdrop.get());
    hide(profileTitle.get());
    for (int t = 0; t < PlayerProfileFactory::SLOT_COUNT; ++t) {
        hide(profileSlotButtons[t].get());
        hide(profileDeleteButtons[t].get());
    }
    setButtonGroupsEnabled(true);
    updateKezcButton();
    updateIslandLockState(true);
    // The chosen profile may differ from the one before, so the counter is refreshed along with
    // the buttons.
    updateNewBallsLabel();
}

// --- message dialog -----------------------------------------------------------

void Model::buildStatusMessage() {
    // Sets up just what stays the same between messages. Texts, scales, positions and fire
    // messages are set at each showing, and the backdrop's scale of 1 is a placeholder until then.
    // The contents lie at depth 11, one above the backdrop.
    messageBackdrop = makeBackdrop(10.0f, false, 1.0f, 1.0f, 255, 0xFFFFFF, 10000.0f);
    messageTitle = makeLabel("FONT_BIGWHITE_52", 11.0f, false);
    messageTitle->setRotation(0.1f);
    messageTitle->setAlignment(Dez::LabelGizmo::ALIGN_CENTER, Dez::LabelGizmo::VALIGN_MIDDLE);
    messageBody = makeLabel("FONT_BIGWHITE_52", 11.0f, false);
    messageBody->setRotation(0.1f);
    messageBody->setAlignment(Dez::LabelGizmo::ALIGN_CENTER, Dez::LabelGizmo::VALIGN_MIDDLE);
    messageOkButton = makeButton("", 11.0f, "IMAGE_GLOBAL_PLAYERNAMEOK_UP", "IMAGE_GLOBAL_PLAYERNAMEOK_OVER",
                                 "OK_BUTTON_TEXT", "FONT_OUTLINE_18", false);
    messageOkButton->setTextScale(kHalfSizeButtonTextScale);
    messageCancelButton = makeButton("", 11.0f, "IMAGE_GLOBAL_CANCEL_UP", "IMAGE_GLOBAL_CANCEL_OVER",
                                     "CANCEL_BUTTON_TEXT", "FONT_OUTLINE_18", false);
    messageCancelButton->setTextScale(kHalfSizeButtonTextScale);
    messageSkipButton = makeButton("", 11.0f, "IMAGE_GLOBAL_SKIP_UP", "IMAGE_GLOBAL_SKIP_OVER",
                                   "SKIP_LEVEL_BUTTON_TEXT", "FONT_OUTLINE_18", false);
}

void Model::showStatusMessage(const Dez::UString& title, const Dez::UString& body, bool showOk,
                              const std::string& okMessage, bool showCancel, const std::string& cancelMessage,
                              bool showSkip, const std::string& skipMessage,
                              std::map<std::string, std::string>* params) {
    // Fills the shared dialog with one message and shows it over the current level, replacing a
    // message that is already up. Without a level scene it logs and returns before anything is
    // changed.
    LevelModel* level = getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) {
        env()->debugLog("no level to show the message dialog over\n");
        return;
    }
    if (!messageBackdrop) buildStatusMessage();
    hideAskPlayerName();
    // The old message must leave its scene first: show() skips objects that are already in a
    // scene, so a message left in another level would not move to this one.
    hideStatusMessage();

    const int W = screenW();
    const int H = screenH();
    const float s = env()->getUIScaleFactor();
    const float z = getBaseZoom();
    const int inset = env()->getSafeZoneInset();
    messageTitle->setText(title);
    messageTitle->setScale(1.2f * z);
    // A label breaks its lines at the scale it has when it lays them out and
    // keeps them through a later change of scale: the body gets its scale
    // first, and the wrap width, which always lays it out again, comes last,
    // so that every showing breaks the text alike, the first one too.
    messageBody->setScale(0.8f * z);
    messageBody->setText(body);
    messageBody->setWrapWidth(int(0.8f * W));
    messageCancelButton->setScale(0.375f * s, 0.375f * s);
    messageOkButton->setScale(0.5f * s, 0.5f * s);
    messageSkipButton->setScale(0.75f * s, 0.75f * s);

    // Whole-number quotients, as the square is scaled by whole steps.
    const int across = W / int(imageWidth(kBackdropImage));
    const int down = H / int(imageHeight(kBackdropImage));
    // The cast is unchecked and relies on makeBackdrop having given the panel an ImageDrawable;
    // another drawable there needs a change here.
    static_cast<ImageDrawable*>(messageBackdrop->getDrawable())->setScale(1.2f * across, 1.2f * down);
    messageBackdrop->setPosition(float(W / 2), float(H / 2));
    // Measured after text and scale are set. The title moves up by half its height and the body
    // down by the same amount, which puts their centres one title height apart.
    const int t = messageTitle->getHeight() / 2;
    messageTitle->setPosition(float(W / 2), float(H / 2 - t));
    messageBody->setPosition(float(W / 2), float(H / 2 + t));
    // The buttons follow the length of the text: with a screen height of 768, a body 200 high and
    // t at 30, they are at 384 + 100 + 30 + 50 = 564.
    const float y = float(H / 2 + messageBody->getHeight() / 2 + t + 50);
    messageOkButton->setPosition(float(W / 2 + 80), y);
    messageCancelButton->setPosition(float(W / 2 - 90), y);
    // Bottom right, inside the safe zone as the level's own buttons are: the
    // button's scaled height, not a fixed lift, keeps it off the edge at any
    // UI scale.
    messageSkipButton->setPosition(float(W - messageSkipButton->getWidth() / 2 - inset),
                                   float(H - messageSkipButton->getHeight() / 2 - inset));

    messageOkButton->fireMessage = okMessage;
    messageCancelButton->fireMessage = cancelMessage;
    messageSkipButton->fireMessage = skipMessage;
    // All three buttons get the same parameters, so whichever is clicked, the receiver can tell
    // what the message was about.
    messageOkButton->setParams(params);
    messageCancelButton->setParams(params);
    messageSkipButton->setParams(params);

    // All six objects join the scene, even buttons that are not wanted; the visibility calls below
    // hide those. hideStatusMessage can then remove the same set each time.
    for (Dez::SceneObject* object : {messageBackdrop.get(), static_cast<Dez::SceneObject*>(messageBody.get()),
                                     static_cast<Dez::SceneObject*>(messageTitle.get()),
                                     static_cast<Dez::SceneObject*>(messageOkButton.get()),
                                     static_cast<Dez::SceneObject*>(messageCancelButton.get()),
                                     static_cast<Dez::SceneObject*>(messageSkipButton.get())})
        show(scene, object);
    messageOkButton->setVisible(showOk);
    messageCancelButton->setVisible(showCancel);
    // Asking for a skip button is not enough: the level has to allow skipping as well.
    messageSkipButton->setVisible(showSkip && level->allowSkip);
    // Has to come after the two hide calls above, because each of them enables the groups again
    // when it closes a dialog.
    setButtonGroupsEnabled(false);
}

bool Model::isShowingStatusMessage() const {
    return inScene(messageBackdrop.get());
}

void Model::hideStatusMessage() {
    // With no message up the button groups are left alone, so another dialog that disabled them is
    // not disturbed.
    if (!isShowingStatusMessage()) return;
    hide(messageBackdrop.get());
    hide(messageTitle.get());
    hide(messageBody.get());
    hide(messageOkButton.get());
    hide(messageCancelButton.get());
    hide(messageSkipButton.get());
    setButtonGroupsEnabled(true);
}

// --- undelete panel -----------------------------------------------------------

void Model::buildConfirmUndelete() {
    const int W = screenW();
    const int H = screenH();
    // Built once, like the other dialogs, but with no separate backdrop: the panel carries the
    // picture itself.
    undeletePanel = std::make_unique<DialogPanel>("", 10.0f);
    undeletePanel->setDrawable(std::make_unique<ImageDrawable>(
        Dez::Environment::getImage("IMAGE_GLOBAL_UNDELETE_DIALOG"), 0.0f, 1.0f, 1.0f, 255, 0xFFFFFF));
    // The hit area is far larger than the picture, so clicks beside the panel land on it and not
    // on the level below.
    undeletePanel->setBoundary(std::make_unique<RozAva::Rect>(0, 0, 10000, 10000, true));
    asOverlay(*undeletePanel, false);
    undeletePanel->setPosition(float(W / 2), float(H / 2));
    undeleteBody = makeLabel("FONT_CONSOLE", 11.0f, false);
    undeleteBody->setWrapWidth(400);
    undeleteBody->setScale(1.5f);
    undeleteBody->setAlignment(Dez::LabelGizmo::ALIGN_LEFT, Dez::LabelGizmo::VALIGN_MIDDLE);
    undeleteBody->setText(text("UNDELETE_CONFIRM"));
    // Body and title share the same left edge, 220 left of the middle, and the same wrap width;
    // the title lies 120 from the body along y.
    undeleteBody->setPosition(float(W / 2 - 220), float(H / 2));
    undeleteTitle = makeLabel("FONT_CONSOLE", 11.0f, false);
    undeleteTitle->setWrapWidth(400);
    undeleteTitle->setScale(2.0f);
    undeleteTitle->setAlignment(Dez::LabelGizmo::ALIGN_LEFT, Dez::LabelGizmo::VALIGN_MIDDLE);
    undeleteTitle->setText(text("UNDELETE_CONFIRM_TITLE"));
    undeleteTitle->setPosition(float(W / 2 - 220), float(H / 2 - 120));
    undeleteOkButton = makeButton("", 11.0f, "IMAGE_GLOBAL_WIDEBUTTON_UP", "IMAGE_GLOBAL_WIDEBUTTON_OVER",
                                  "OK_BUTTON_TEXT", "FONT_CONSOLE", false);
    // The console font is small: its words on the buttons at the size the
    // pop-ups give them.
    undeleteOkButton->setTextScale(kConsoleButtonTextScale);
    undeleteOkButton->setPosition(float(W / 2 - 40), float(H / 2 + 130));
    undeleteOkButton->fireMessage = "undeletenow";
    undeleteYesButton = makeButton("", 11.0f, "IMAGE_GLOBAL_WIDEBUTTON_UP", "IMAGE_GLOBAL_WIDEBUTTON_OVER",
                                   "YES_BUTTON_TEXT", "FONT_CONSOLE", false);
    undeleteYesButton->setTextScale(kConsoleButtonTextScale);
    undeleteYesButton->setPosition(float(W / 2 + 140), float(H / 2 + 130));
    undeleteYesButton->fireMessage = "undeletenow";
}

// Shows the panel over the current level, building it on first use. If there is no level scene, no
// sound plays and the buttons stay as they were.
void Model::showConfirmUndelete() {
    LevelModel* level = getLevelModel();
    Dez::Scene* scene = level ? level->getScene() : nullptr;
    if (!scene) {
        env()->debugLog("no level to show the undelete panel over\n");
        return;
    }
    if (!undeletePanel) buildConfirmUndelete();
    for (Dez::SceneObject* object : {undeletePanel.get(), static_cast<Dez::SceneObject*>(undeleteBody.get()),
                                     static_cast<Dez::SceneObject*>(undeleteTitle.get()),
                                     static_cast<Dez::SceneObject*>(undeleteOkButton.get()),
                                     static_cast<Dez::SceneObject*>(undeleteYesButton.get())})
        show(scene, object);
    Dez::Environment::playSound("SOUND_GLOBAL_DIALOG", false, 1.0f);
    setButtonGroupsEnabled(false);
}

bool Model::isShowingConfirmUndelete() const {
    return inScene(undeletePanel.get());
}

void Model::hideConfirmUndelete() {
    // Makes a second call do nothing, so the button groups are enabled only when a panel was
    // really closed.
    if (!isShowingConfirmUndelete()) return;
    hide(undeletePanel.get());
    hide(undeleteBody.get());
    hide(undeleteTitle.get());
    hide(undeleteOkButton.get());
    hide(undeleteYesButton.get());
    setButtonGroupsEnabled(true);
}

// --- lifetime -----------------------------------------------------------------

void Model::releaseDialogsFrom(Dez::Scene* scene) {
    // Takes the dialogs out of one scene and keeps the objects for a later showing. Since a scene
    // holds them without owning them, this belongs before the scene is destroyed. Unlike the hide
    // methods it doesn't enable the button groups.
    if (!scene) return;
    Dez::SceneObject* objects[] = {
        playerNameBackdrop.get(), playerNamePrompt.get(),  playerNameField.get(),   playerNameOkButton.get(),
        playerNameCancelButton.get(), profileBackdrop.get(), profileTitle.get(),    messageBackdrop.get(),
        messageTitle.get(),       messageBody.get(),       messageOkButton.get(),   messageCancelButton.get(),
        messageSkipButton.get(),  undeletePanel.get(),     undeleteTitle.get(),     undeleteBody.get(),
        undeleteOkButton.get(),   undeleteYesButton.get(),
    };
    for (Dez::SceneObject* object : objects) {
        // Dialogs that were never built give null entries, and those shown in another scene stay
        // where they are.
        if (object && object->getScene() == scene) (void)scene->removeObject(object);
    }
    // The slot and delete buttons are in arrays, so they need a loop of their own. A dialog object
    // added to this file has to be listed in this method too, or it would stay behind in the
    // scene.
    for (int t = 0; t < PlayerProfileFactory::SLOT_COUNT; ++t) {
        for (Dez::SceneObject* object :
             {static_cast<Dez::SceneObject*>(profileSlotButtons[t].get()),
              static_cast<Dez::SceneObject*>(profileDeleteButtons[t].get())}) {
            if (object && object->getScene() == scene) (void)scene->removeObject(object);
        }
    }
}

// Goes through the four places where a level can be held. Empty ones are skipped, and a level held
// in two of them does no harm, as the second pass finds nothing left to remove.
void Model::detachDialogs() {
    for (LevelModel* level : {worldLevelModel.load(), islandLevelModel.get(), currentLevelModel.get(),
                              pendingLevelModel.get()}) {
        if (level) releaseDialogsFrom(level->getScene());
    }
}
