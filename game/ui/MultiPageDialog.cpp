/*
 * Splits a text into pages and shows one at a time in a label that the dialog owns but lends to
 * its scene. Each accepted click advances the page index; going past the last page sends the done
 * messages, and the next tick() reports the end. The label is a scene object of its own, so
 * joining, leaving, visibility and transience are all passed on to it.
 */
#include "game/ui/MultiPageDialog.h"

#include "engine/core/Messenger.h"
#include "engine/scene/Scene.h"
#include "game/animation/ImageDrawable.h"
#include "game/animation/LabelGizmo.h"
#include "game/flow/Rez.h"

namespace {

// Empty pieces are dropped: "a||b" gives two pages, and an empty text gives none, which makes the
// first tick() report the dialog finished without any message sent.
std::vector<Dez::UString> splitPages(const Dez::UString& text) {
    std::vector<Dez::UString> pages;
    int start = 0;
    while (start <= text.length()) {
        int bar = text.findChar(L'|', start, false);
        // The last piece has no bar after it, so it runs to the end; start then becomes length + 1
        // and ends the loop.
        if (bar < 0) bar = text.length();
        if (bar > start) pages.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return pages;
}

}  // namespace

MultiPageDialog::MultiPageDialog(Dez::Image* image, float depth, Dez::Font* font, const Dez::UString& text,
                                 float minShowTime, const char* doneMessage, const char* doneMessage2)
    : SceneObject("", depth),
      pages(splitPages(text)),
      label(std::make_unique<LabelGizmo>("", font, depth + 1.0f, 0.0f)),
      doneMessage(doneMessage ? doneMessage : ""),
      doneMessage2(doneMessage2 ? doneMessage2 : ""),
      minShowTime(minShowTime) {
    overlay = true;
    setContext(CONTEXT_SCREEN);
    setDrawable(std::make_unique<ImageDrawable>(image, 0.0f, 1.0f, 1.0f, 255, 0xFFFFFF));
    label->setContext(CONTEXT_SCREEN);
    label->overlay = true;
    label->setColor(0xFF000000u);
    label->setWrapWidth(420);
    label->setAlignment(ALIGN_CENTER, VALIGN_MIDDLE);
    label->setAnchor(this, false);
    label->setPosition(0.0f, -30.0f);
    if (!pages.empty()) label->setText(pages[0]);
}

MultiPageDialog::~MultiPageDialog() {
    // The label is ours: it leaves its scene with the dialog.
    if (scene) (void)scene->removeObject(this);
    if (label->getScene()) (void)label->getScene()->removeObject(label.get());
}

bool MultiPageDialog::tick() {
    SceneObject::tick();
    return pageIndex >= int(pages.size());
}

bool MultiPageDialog::contains(const RozAva::Vector2&) {
    return true;
}

// Forwards to the one-argument form, so a subclass that overrides that one changes both.
bool MultiPageDialog::contains(const RozAva::Vector2& point, float) {
    return contains(point);
}

void MultiPageDialog::handleAdd(Dez::Scene* added) {
    SceneObject::handleAdd(added);
    shownAt = Rez::instance()->getAppTime();
    if (!label->getScene()) added->addObjectUnowned(*label);
}

void MultiPageDialog::handleRemove(Dez::Scene* removed) {
    if (label->getScene() == removed) (void)removed->removeObject(label.get());
    SceneObject::handleRemove(removed);
}

void MultiPageDialog::setVisible(bool value) {
    SceneObject::setVisible(value);
    label->setVisible(value);
}

void MultiPageDialog::setTransient(bool value) {
    SceneObject::setTransient(value);
    label->setTransient(value);
}

void MultiPageDialog::mouseDown(Dez::Mouse*, const RozAva::Vector2&, int) {
    // The wait runs from joining the scene, not from the last page turn: once it is over, every
    // click turns a page. A negative shownAt means the dialog has not joined a scene yet.
    if (shownAt < 0.0f || Rez::instance()->getAppTime() - shownAt < minShowTime) return;
    ++pageIndex;
    if (pageIndex < int(pages.size())) {
        label->setText(pages[pageIndex]);
        return;
    }
    sendAndClear(doneMessage);
    sendAndClear(doneMessage2);
}

void MultiPageDialog::sendAndClear(std::string& message) {
    if (message.empty()) return;
    const std::string name = message;
    // Cleared before sending, so another click that lands before the dialog is removed cannot send
    // the message twice.
    message.clear();
    if (RozAva::Messenger* messenger = RozAva::Messenger::instance()) messenger->sendMessage(name, nullptr, nullptr);
}
