// The paged text panel: pages at "|", the least showing time before a click
// turns a page, and the two done messages at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Scene.h"
#include "game/animation/LabelGizmo.h"
#include "game/ui/MultiPageDialog.h"
#include "support/GameFlowFixture.h"

namespace {

// Drives the dialog by setting the clock and sending mouse presses, then reads the current page
// from its label. The dialog and its label enter and leave the scene together. The showing time
// starts when the dialog joins the scene, so the clock has to be set before that.
class MultiPageDialogTest : public GameFlowFixture {
protected:
    std::unique_ptr<MultiPageDialog> make(const char* text) {
        return std::make_unique<MultiPageDialog>(nullptr, 5.0f, nullptr, Dez::UString(text), 2.0f, "donea",
                                                 "doneb");
    }
    std::string page(MultiPageDialog& dialog) { return dialog.getLabel()->getText().toUtf8(); }
    // A press alone turns the page; no release is needed, and the position does not matter.
    void click(MultiPageDialog& dialog) { dialog.mouseDown(nullptr, RozAva::Vector2(0, 0), 0); }
};

TEST_F(MultiPageDialogTest, TextsSplitIntoPagesAtBars) {
    struct Case {
        const char* text;
        int pages;
    };
    // Empty parts are dropped, so "one||two" has two pages, "|x|" has one and an empty text has
    // none.
    for (const Case& c : {Case{"one|two", 2}, Case{"one||two", 2}, Case{"one", 1}, Case{"", 0}, Case{"|x|", 1}})
        EXPECT_EQ(make(c.text)->getPageCount(), c.pages) << c.text;
}

TEST_F(MultiPageDialogTest, ClicksTurnPagesAfterTheShowingTimeThenSendBothMessagesAndFinish) {
    Dez::Scene scene("test", false);
    auto owned = make("first|second");
    MultiPageDialog* dialog = owned.get();
    EXPECT_EQ(page(*dialog), "first");
    click(*dialog);  // not shown yet
    EXPECT_EQ(page(*dialog), "first");

    env.setTime(10.0f);
    scene.addObject(std::move(owned));
    EXPECT_TRUE(scene.containsObject(dialog->getLabel()));
    EXPECT_TRUE(dialog->contains(RozAva::Vector2(-5000, 7000), 0.0f));
    // Shown at 10 with a least time of 2: 11.5 is too early, while exactly 12 is enough.
    env.setTime(11.5f);
    click(*dialog);
    EXPECT_EQ(page(*dialog), "first");
    env.setTime(12.0f);
    click(*dialog);
    EXPECT_EQ(page(*dialog), "second");
    EXPECT_TRUE(messages.names.empty());

    // The clock has not moved since the page turned, yet this click counts: the wait applies to
    // the dialog as a whole and does not start again on each page.
    click(*dialog);
    EXPECT_EQ(messages.names, (std::vector<std::string>{"donea", "doneb"}));
    // A finished dialog stays in the scene until the next tick, so a further click must not send
    // the messages twice.
    click(*dialog);
    EXPECT_EQ(messages.names.size(), 2u);
    scene.tick(0.0f, 1.0f, false);
    EXPECT_TRUE(scene.getObjects().empty());
}

TEST_F(MultiPageDialogTest, TheLabelLeavesTheSceneWithTheDialog) {
    Dez::Scene scene("test", false);
    auto dialog = make("only");
    scene.addObjectUnowned(*dialog);
    dialog->setVisible(false);
    EXPECT_FALSE(dialog->getLabel()->isVisible());
    // The scene does not own the dialog, so its destructor has to take both itself and its label
    // out.
    dialog.reset();
    EXPECT_TRUE(scene.getObjects().empty());
}

}  // namespace
