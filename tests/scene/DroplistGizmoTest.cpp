/*
 * Drives a drop-down list through opening, choosing and closing, and checks its layout, drawing,
 * hit area and the lifetime of its entries. A press on the list opens it, and a release on an
 * entry passes back to the list, which selects, sends its message and closes only if it has been
 * open long enough. Time comes from the headless environment, so the tests move the clock by hand,
 * and drawing goes to a recording that is cleared before a second look. The entries belong to the
 * list but join and leave a scene along with it, which is why several tests add, remove, clear or
 * copy while entries exist.
 */
#include "engine/scene/DroplistGizmo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Messenger.h"
#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/DroplistItem.h"
#include "engine/scene/Scene.h"
#include "scene/SceneTestSupport.h"
#include "support/HeadlessEnvironment.h"

namespace {

using Dez::DroplistGizmo;
using Dez::DroplistItem;
using RozAva::Vector2;
using scenetest::SizedImage;
using Lines = std::vector<std::string>;

const Vector2 kListAt(100.0f, 50.0f);
const float kInset = 4.0f;

// A 200-pixel list in surface pixels at (100, 50) on a 30 x 30 background,
// with entries one text line (20 pixels) high unless their text breaks.
class DroplistGizmoTest : public ::testing::Test {
protected:
    void SetUp() override { env.setTime(10.0f); }

    // Builds a list that is still closed, with nothing chosen. It receives plain pointers to the
    // fixture's images and font, so these must outlive it.
    std::unique_ptr<DroplistGizmo> makeList(const std::vector<const char*>& texts) {
        auto made = std::make_unique<DroplistGizmo>("list", &bg, &bgOver, &hint, kInset, 0.0f);
        made->setContext(Dez::SceneObject::CONTEXT_SCREEN);
        made->setPosition(kListAt);
        // Supplies only the width. The zero height is not used as it stands: a closed list takes
        // its height from the chosen entry, or from the background less its insets when nothing is
        // chosen.
        made->setBoundary(std::make_unique<RozAva::Rect>(0.0f, 0.0f, 200.0f, 0.0f, false));
        made->selectMessage = "askmom";
        for (size_t i = 0; i < texts.size(); ++i) {
            made->addItem("item" + std::to_string(i), Dez::UString(texts[i]), font.get(), 1.0f);
        }
        return made;
    }
    // Where an entry stands, relative to its list.
    static Vector2 placeOf(DroplistItem* item) {
        const Vector2& p = item->getPosition();
        return Vector2(p.x - kListAt.x, p.y - kListAt.y);
    }
    // Opens at the current time and selects the entry a second later.
    void select(DroplistGizmo& list, int index) {
        list.setExtended(true);
        env.advanceTime(1.0f);
        // A failing ASSERT returns from this helper only; the calling test runs on.
        ASSERT_TRUE(list.setSelectedItem(list.getItem(index)));
        list.setExtended(false);
    }

    HeadlessEnvironment env{1280, 720};
    scenetest::MessageLog log;
    FakeResourceLoader loader;
    // Made from the loader, which therefore has to be declared above it.
    std::unique_ptr<Dez::Font> font = scenetest::makeTestFont(loader);
    SizedImage bg{"bg", 30, 30}, bgOver{"bgOver", 30, 30}, hint{"hint", 8, 8};
};

TEST_F(DroplistGizmoTest, AReleaseSelectsOnlyOnceTheListHasBeenOpenLongEnough) {
    struct Case {
        const char* what;
        bool open;
        float releaseAfter;
        int selected;
        Lines messages;
        bool extendedAfter;
    };
    // With a delay of 0.5, a release after 0.3 changes nothing and leaves the list open. After 0.6
    // it selects entry 1, sends the message once and closes. A list that was never opened ignores
    // the release however much time has passed. An index of -1 means nothing is chosen.
    const Case cases[] = {
        {"too soon", true, 0.3f, -1, {}, true},
        {"after the delay", true, 0.6f, 1, {"askmom"}, false},
        {"never opened", false, 5.0f, -1, {}, false},
    };
    for (const Case& c : cases) {
        auto list = makeList({"a", "b", "ab"});
        list->minSelectDelay = 0.5f;
        log.messages.clear();
        env.setTime(10.0f);
        if (c.open) list->mouseDown(nullptr, kListAt, 0);
        env.advanceTime(c.releaseAfter);
        // The release goes to the entry, not the list, so this also covers the way back from entry
        // to list.
        list->getItem(1)->mouseUp(nullptr, kListAt, 0);
        EXPECT_EQ(list->getSelectedIndex(), c.selected) << c.what;
        EXPECT_EQ(log.messages, c.messages) << c.what;
        EXPECT_EQ(list->isExtended(), c.extendedAfter) << c.what;
        // An entry's release never fires the button's own message.
        EXPECT_EQ(std::count(log.sources.begin(), log.sources.end(), nullptr), long(log.sources.size())) << c.what;
    }
}

TEST_F(DroplistGizmoTest, AClosedListShowsOnlyItsSelectionAndAnOpenOneStacksEveryEntry) {
    auto list = makeList({"a", "b", "ab"});
    select(*list, 2);
    ASSERT_FALSE(list->isExtended());
    // A row is the height of its text plus 15.
    const float h = float(list->getItem(0)->getTextHeight() + 15);
    // A text height of zero would make the row checks below prove little, so that is ruled out
    // first.
    ASSERT_GT(h, 15.0f);

    for (int i = 0; i < 2; ++i) EXPECT_FALSE(list->getItem(i)->isVisible()) << i;
    DroplistItem* chosen = list->getItem(2);
    EXPECT_TRUE(chosen->isVisible());
    // Disabled while closed, so that a press on its text opens the list instead of going to the
    // entry.
    EXPECT_FALSE(chosen->isEnabled());
    // Third in the list, yet it stands at the top while the list is closed, and its height becomes
    // the list's own.
    EXPECT_FLOAT_EQ(placeOf(chosen).y, 0.0f);
    EXPECT_FLOAT_EQ(list->getHeight(), float(chosen->getHeight()));

    list->mouseDown(nullptr, kListAt, 0);
    ASSERT_TRUE(list->isExtended());
    for (int i = 0; i < 3; ++i) {
        DroplistItem* item = list->getItem(i);
        EXPECT_TRUE(item->isVisible()) << i;
        EXPECT_TRUE(item->isEnabled()) << i;
        EXPECT_FLOAT_EQ(placeOf(item).x, 0.0f) << i;
        // Opening moves the chosen entry back from the top to its own row, at twice the row
        // height.
        EXPECT_FLOAT_EQ(placeOf(item).y, h * float(i)) << i;
        auto* r = dynamic_cast<RozAva::Rect*>(item->getBoundary());
        ASSERT_NE(r, nullptr);
        // The boundary is relative to the entry, so its top is 0 in every row and only the
        // position differs.
        EXPECT_EQ(std::make_tuple(r->left, r->top, r->right, r->bottom), std::make_tuple(0.0f, 0.0f, 200.0f, h)) << i;
    }
}

TEST_F(DroplistGizmoTest, AnOpenListGrowsDownUpOrAboutItsCentre) {
    // The last entry breaks into two lines, so it is higher than the others.
    auto probe = makeList({"a", "b", "a|b"});
    std::vector<float> heights;
    // Heights are measured on a separate list, so the expected rows do not come from the positions
    // under test.
    for (int i = 0; i < 3; ++i) heights.push_back(float(probe->getItem(i)->getTextHeight() + 15));
    ASSERT_GT(heights[2], heights[0]);
    const float total = heights[0] + heights[1] + heights[2];

    struct Case {
        DroplistGizmo::ExtendType type;
        float offset;
    };
    // With heights of 25, 25 and 45, say, the total is 95. Upwards the rows start at 45 - 95 = -50
    // and stand at -50, -25 and 0; centred they start at -47.5.
    const Case cases[] = {
        {DroplistGizmo::EXTEND_DOWN, 0.0f},
        {DroplistGizmo::EXTEND_UP, heights[2] - total},  // the last entry sits at the list's position
        {DroplistGizmo::EXTEND_CENTERED, -total / 2.0f},
    };
    for (const Case& c : cases) {
        auto list = makeList({"a", "b", "a|b"});
        list->setExtendType(c.type);
        list->setExtended(true);
        float y = c.offset;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(placeOf(list->getItem(i)).y, y) << c.type << " entry " << i;
            y += heights[size_t(i)];
        }
        // The background stands behind the entries, grown by the inset.
        env.recording().clear();
        list->draw(&env.recording(), nullptr);
        // The background is drawn in several pieces, so its extent is gathered over all of them;
        // the start values lie beyond any real edge and give way to the first piece.
        float top = 1e9f, bottom = -1e9f;
        for (const auto& call : env.recording().draws()) {
            if (call.image != &bg) continue;
            // Points are taken from the middle of the drawn image, so half its height up or down
            // gives an edge.
            top = std::min(top, call.toSurface(0.0f, -float(call.args[3]) / 2.0f).y);
            bottom = std::max(bottom, call.toSurface(0.0f, float(call.args[3]) / 2.0f).y);
        }
        EXPECT_NEAR(top, kListAt.y + c.offset - kInset, 0.01f) << c.type;
        EXPECT_NEAR(bottom, kListAt.y + c.offset + total + kInset, 0.01f) << c.type;
    }
}

TEST_F(DroplistGizmoTest, TheBackgroundStretchesInNineCellsAndLightsUpUnderThePointer) {
    auto list = makeList({"a"});
    list->draw(&env.recording(), nullptr);
    // Closed with nothing chosen: 200 x (30 - 2 x 4), grown by 4 on every side.
    std::set<std::tuple<int, int, int, int>> cells;
    for (const auto& call : env.recording().draws()) {
        if (call.image != &bg) continue;
        const float w = float(call.args[2]), h = float(call.args[3]);
        const Vector2 a = call.toSurface(-w / 2.0f, -h / 2.0f);
        const Vector2 b = call.toSurface(w / 2.0f, h / 2.0f);
        // Rounded to whole pixels, because the tuples are compared exactly.
        cells.insert({int(std::lround(a.x)), int(std::lround(a.y)), int(std::lround(b.x)), int(std::lround(b.y))});
    }
    // The list covers 100 to 300 by 50 to 72, and with the inset 96 to 304 by 46 to 76. Corners
    // keep 10 pixels, a third of the 30-pixel image, and the middle takes the rest: 208 - 20 = 188
    // across and 30 - 20 = 10 down.
    const std::set<std::tuple<int, int, int, int>> expected = {
        {96, 46, 106, 56},  {106, 46, 294, 56},  {294, 46, 304, 56},   //
        {96, 56, 106, 66},  {106, 56, 294, 66},  {294, 56, 304, 66},   //
        {96, 66, 106, 76},  {106, 66, 294, 76},  {294, 66, 304, 76},
    };
    EXPECT_EQ(cells, expected);

    list->mouseEnter(&env.mouse(0));
    env.recording().clear();
    list->draw(&env.recording(), nullptr);
    const auto draws = env.recording().draws();
    // All nine cells must change to the other image, not just some of them.
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), [&](const auto& c) { return c.image == &bgOver; }), 9);
    list->mouseLeave(&env.mouse(0));
    EXPECT_FALSE(list->isMouseOver());
}

TEST_F(DroplistGizmoTest, TheHintBlinksWhileNothingIsChosenAndTheListIsClosed) {
    struct Case {
        const char* what;
        float time;
        int selected;
        bool open;
        bool shown;
    };
    // The hint shows in the first half of each second of the clock: 20.2 and 21.1 show it, 20.7
    // does not. The last two cases use a time when it would show, so only the choice or the open
    // list can hide it.
    const Case cases[] = {
        {"first half second", 20.2f, -1, false, true},   {"second half second", 20.7f, -1, false, false},
        {"next second", 21.1f, -1, false, true},          {"something chosen", 20.2f, 0, false, false},
        {"open", 20.2f, -1, true, false},
    };
    for (const Case& c : cases) {
        auto list = makeList({"a", "b"});
        // Has to come before the time is set, because select moves the clock on by a second.
        if (c.selected >= 0) select(*list, c.selected);
        if (c.open) list->setExtended(true);
        env.setTime(c.time);
        env.recording().clear();
        list->draw(&env.recording(), nullptr);
        const auto draws = env.recording().draws();
        auto found = std::find_if(draws.begin(), draws.end(), [&](const auto& d) { return d.image == &hint; });
        // Stops here if the hint is missing, so found is not read through when it points at the
        // end.
        ASSERT_EQ(found != draws.end(), c.shown) << c.what;
        if (!c.shown) continue;
        // Beside the left edge, half the collapsed height (30 - 8) down, less 2.
        const Vector2 at = found->toSurface();
        EXPECT_NEAR(at.x, 105.0f, 0.01f) << c.what;
        // 50 + 22 / 2 - 2 = 59.
        EXPECT_NEAR(at.y, 59.0f, 0.01f) << c.what;
    }
}

TEST_F(DroplistGizmoTest, HitsReachTheInsetAroundTheListAndTheMarginAboveAndBelow) {
    auto list = makeList({"a"});
    // The list covers x 100..300 and y 50..72; the inset adds 4 on every side.
    struct Case {
        Vector2 p;
        float margin;
        bool hit;
    };
    // Edges count as hits: 96 and 304 are in, 95 and 305 are out. The margin acts only up and
    // down, from 50 - 4 - 40 = 6 to 72 + 4 + 40 = 116, so x = 90 and x = 310 miss even with a
    // margin of 40.
    const Case cases[] = {
        {{96, 46}, 0, true},    {{95, 60}, 0, false},   {{304, 76}, 0, true},    {{305, 60}, 0, false},
        {{150, 45}, 0, false},  {{150, 6}, 40, true},   {{150, 116}, 40, true},  {{150, 117}, 40, false},
        {{90, 60}, 40, false},  {{310, 60}, 40, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list->contains(c.p, c.margin), c.hit) << c.p.x << "," << c.p.y << " margin " << c.margin;
    }
    EXPECT_TRUE(list->contains(Vector2(150, 6)));  // the one-argument form reaches 40 further

    DroplistGizmo bare("bare", &bg, &bgOver, &hint, kInset, 0.0f);
    // Without a boundary nothing is hit, not even the list's own spot with a wide margin.
    EXPECT_FALSE(bare.contains(Vector2(0, 0), 100.0f));
}

TEST_F(DroplistGizmoTest, EntriesFollowTheListInAndOutOfItsScene) {
    Dez::Scene scene("s", false);
    std::unique_ptr<DroplistGizmo> owned = makeList({"a", "b"});
    DroplistGizmo* list = owned.get();
    scene.addObject(std::move(owned));
    // Added once the list is already in the scene, so it has to join the scene by itself rather
    // than along with the list.
    DroplistItem* late = list->addItem("late", Dez::UString("ab"), font.get(), 1.0f);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->getItem(i)->getScene(), &scene) << i;
    EXPECT_EQ(late->getScene(), &scene);

    // Closed with an entry chosen: a press on the chosen text reaches the list,
    // not the disabled entry; open, the press on the second row finds its entry.
    select(*list, 0);
    // The point is 5 below the list's top, on the text of the chosen entry.
    EXPECT_EQ(scene.getObjectAt(Vector2(150, 55)), list);
    list->setExtended(true);
    const float h = float(list->getItem(0)->getTextHeight() + 15);
    // 5 pixels into the second row, which begins one row height below the list.
    EXPECT_EQ(scene.getObjectAt(Vector2(150, kListAt.y + h + 5.0f)), list->getItem(1));

    // The scene gives ownership back, so the list and its entries live on outside it and can be
    // added again.
    std::unique_ptr<Dez::SceneObject> removed = scene.removeObject(list);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list->getItem(i)->getScene(), nullptr) << i;
    scene.addObject(std::move(removed));
    // Clearing inside a scene must also take the entries out of it; otherwise the lookup by id
    // below would still find a deleted one.
    list->clearItems();
    EXPECT_EQ(list->getItemCount(), 0);
    EXPECT_EQ(list->getSelectedItem(), nullptr);
    EXPECT_EQ(scene.getObjectById("late"), nullptr);
    list->addItem("again", Dez::UString("a"), font.get(), 1.0f);
    // The scene deletes the list, which takes its entries with it.
}

// A copy of the scene, as an undo point takes one, holds neither the list
// nor loose buttons made from its entries.
TEST_F(DroplistGizmoTest, ASceneCopyHoldsNoneOfTheListsEntries) {
    Dez::Scene scene("s", false);
    scene.addObject(makeList({"a", "b"}));
    // Shows that copying works at all: without an object that does get copied, an empty scene
    // would pass as well.
    scene.addObject(std::make_unique<Dez::ButtonGizmo>("kept", 0.0f, &bg, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       nullptr, nullptr));
    std::unique_ptr<Dez::Scene> copy = RozAva::Cloneable::typedClone(scene, nullptr);
    ASSERT_EQ(copy->getObjects().size(), 1u);
    EXPECT_EQ(copy->getObjects()[0]->getId(), "kept");
}

// The select message may clear the list, deleting the entry that was let go;
// the entry reads nothing of itself afterwards (the sanitizer pass catches a
// read) and the list ends up closed with the new entries.
TEST_F(DroplistGizmoTest, TheSelectMessageMayDeleteTheEntryThatSentIt) {
    auto list = makeList({"a", "b"});
    // Empties and refills the list from inside the message, while the mouseUp of a deleted entry
    // is still running.
    struct Refill : RozAva::MessageListener {
        void handleMessage(const std::string&, RozAva::MessageSource*, std::map<std::string, std::string>*) override {
            list->clearItems();
            list->addItem("next", Dez::UString("ab"), font, 1.0f);
        }
        DroplistGizmo* list;
        Dez::Font* font;
    } refill;
    // Both pointers are set before the listener is registered, since a message would read them at
    // once.
    refill.list = list.get();
    refill.font = font.get();
    RozAva::Messenger::instance()->addListener(&refill);
    list->setExtended(true);
    // Lets the select delay pass, so that the release really sends the message.
    env.advanceTime(1.0f);
    list->getItem(1)->mouseUp(nullptr, kListAt, 0);
    // The listener is a local object, so it must be taken off before it goes out of scope.
    RozAva::Messenger::instance()->removeListener(&refill);
    // The list finishes closing after the message, although the entry that started it is gone.
    EXPECT_FALSE(list->isExtended());
    ASSERT_EQ(list->getItemCount(), 1);
    EXPECT_EQ(list->getItem(0)->id, "next");
}

TEST_F(DroplistGizmoTest, AnEntrysTextWidthIsTheFontsWidthAtItsScale) {
    // makeList gives its entries a scale of 1, so this one is added by hand.
    auto list = makeList({});
    // Letters of 10 pixels: "ab" is 20 wide, at scale 1.5 thirty.
    DroplistItem* item = list->addItem("wide", Dez::UString("ab"), font.get(), 1.5f);
    EXPECT_FLOAT_EQ(item->getTextWidth(), 30.0f);
}

}  // namespace
