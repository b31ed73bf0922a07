// Every key the game names (Escape, Return, Ctrl+M, Alt+M, Alt+V,
// Alt+Return, "1" and "2") pressed as SDL delivers it on a keyboard with the
// common layout: the key events with their modifiers and the text SDL sends
// for them, through the environment's own event translation, on every screen
// the button walk plays. Each row of the table says what the key does on a
// screen, or that it rests there; a walk fails on a key that does something
// else, and on a row it is meant to press that it never reached.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/ButtonGizmo.h"
#include "game/flow/GameWalk.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "support/SdlEvents.h"

namespace {

// --- the keys, as SDL delivers them -----------------------------------------------------------

// The events of pressing the keys down, then those of letting them go.
struct KeyStroke {
    std::string name;
    std::vector<SDL_Event> press;
    std::vector<SDL_Event> release;
};

struct Key {
    SDL_Scancode code;
    SDL_Keycode sym;
};

// A key alone, followed by the text it types (none for a key that types none).
KeyStroke alone(const std::string& name, Key key, const char* text) {
    KeyStroke stroke{name, {SdlEvents::key(SDL_KEYDOWN, key.sym, KMOD_NONE, key.code)}, {}};
    if (text) stroke.press.push_back(SdlEvents::text(text));
    stroke.release.push_back(SdlEvents::key(SDL_KEYUP, key.sym, KMOD_NONE, key.code));
    return stroke;
}

// A key with a modifier held, which SDL reports on the modifier's own press
// too. With Control held SDL sends no text; with Alt it sends the key's text
// as if Alt were not held.
KeyStroke chord(const std::string& name, Key modifier, Uint16 mod, Key key, const char* text) {
    KeyStroke stroke{name,
                     {SdlEvents::key(SDL_KEYDOWN, modifier.sym, mod, modifier.code),
                      SdlEvents::key(SDL_KEYDOWN, key.sym, mod, key.code)},
                     {SdlEvents::key(SDL_KEYUP, key.sym, mod, key.code),
                      SdlEvents::key(SDL_KEYUP, modifier.sym, KMOD_NONE, modifier.code)}};
    if (text) stroke.press.push_back(SdlEvents::text(text));
    return stroke;
}

const std::vector<KeyStroke>& keyStrokes() {
    static const std::vector<KeyStroke> strokes = [] {
        const Key control{SDL_SCANCODE_LCTRL, SDLK_LCTRL};
        const Key alt{SDL_SCANCODE_LALT, SDLK_LALT};
        const Key m{SDL_SCANCODE_M, SDLK_m};
        const Key v{SDL_SCANCODE_V, SDLK_v};
        const Key enter{SDL_SCANCODE_RETURN, SDLK_RETURN};
        return std::vector<KeyStroke>{alone("Escape", {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}, nullptr),
                                      alone("Return", enter, nullptr),
                                      chord("Ctrl+M", control, KMOD_LCTRL, m, nullptr),
                                      chord("Alt+M", alt, KMOD_LALT, m, "m"),
                                      chord("Alt+V", alt, KMOD_LALT, v, "v"),
                                      chord("Alt+Return", alt, KMOD_LALT, enter, nullptr),
                                      alone("1", {SDL_SCANCODE_1, SDLK_1}, "1"),
                                      alone("2", {SDL_SCANCODE_2, SDLK_2}, "2")};
    }();
    return strokes;
}

// --- the table -------------------------------------------------------------------------------------

class KeyWalk;

// The game as it stood before a key.
struct KeyBefore {
    std::string levelId;
    std::string outlook;
    std::string name;
    bool muted = false;
    int fullScreenToggles = 0;
    int vSyncToggles = 0;
    // Escape would open the game menu: the level's menu button is live.
    bool menuLive = false;
};

using KeyCheck = std::function<bool(KeyWalk&, const KeyBefore&)>;

// A key on a screen ("*": every screen without a row of its own for the
// key), and what it does there.
struct KeyRow {
    // The walk that must press it; "*" rows every walk must press.
    std::string walk;
    std::string screen;
    std::string key;
    std::string effect;
    KeyCheck kept;
};

const std::vector<KeyRow>& keyRows();

class KeyWalk : public GameWalk {
public:
    std::string nameField() { return model->isAskingPlayerName() ? model->getPlayerNameFieldValue().toUtf8() : ""; }
    KeyBefore before() {
        KeyBefore b;
        b.levelId = levelId();
        b.outlook = outlook();
        b.name = nameField();
        b.muted = env.isMute();
        b.fullScreenToggles = env.fullScreenToggles;
        b.vSyncToggles = env.vSyncToggles;
        LevelModel* l = level();
        Dez::ButtonGizmo* menu = l ? l->menuButton : nullptr;
        b.menuLive = model->getState() == Model::STATE_LEVEL && menu && menu->isEnabled() &&
                     !model->isShowingStatusMessage() && !model->isShowingConfirmUndelete();
        return b;
    }
    // The screen as it was, and the sound and the window as they were but
    // for what the key is to change.
    bool screenAsBefore(const KeyBefore& b) { return outlook() == b.outlook && nameField() == b.name; }
    bool soundAsBefore(const KeyBefore& b) { return env.isMute() == b.muted; }
    bool windowAsBefore(const KeyBefore& b) {
        return env.fullScreenToggles == b.fullScreenToggles && env.vSyncToggles == b.vSyncToggles;
    }
    bool rests(const KeyBefore& b) { return screenAsBefore(b) && soundAsBefore(b) && windowAsBefore(b); }
    // The strand mode of the level the screen shows, switched on with its line.
    bool strandModeOn(int key) {
        LevelModel* l = level();
        if (!l) return false;
        return key == 1 ? l->doubleStrandsEnabled && loggedSince("double strands enabled")
                        : l->singleStrandsEnabled && loggedSince("single strands enabled");
    }

protected:
    const KeyRow* rowFor(const std::string& screen, const std::string& key) {
        const KeyRow* any = nullptr;
        for (const KeyRow& row : keyRows()) {
            if (row.key != key) continue;
            if (row.screen == screen) return &row;
            if (row.screen == "*") any = &row;
        }
        return any;
    }
    void strike(const KeyStroke& stroke) {
        untouchedStart = false;
        for (const SDL_Event& event : stroke.press) env.deliver(event);
        step();
        for (const SDL_Event& event : stroke.release) env.deliver(event);
    }

    // Reaches the screen and presses each key there, each from the screen
    // as reach() brings it back.
    void walk(const std::string& screen, const std::function<bool()>& reach) {
        SCOPED_TRACE("screen: " + screen);
        for (const KeyStroke& stroke : keyStrokes()) {
            ASSERT_TRUE(reach()) << "the walk does not reach the " << screen << " for " << stroke.name
                                 << "; the game: " << situation();
            const std::string where = levelId();
            const KeyRow* row = rowFor(screen, stroke.name);
            ASSERT_NE(row, nullptr) << stroke.name << " has no row for the " << screen;
            ++pressCounts[row];
            markLog();
            const KeyBefore was = before();
            strike(stroke);
            // Whatever a key does starts within these updates; a key that
            // rests has had its time to do something.
            for (int s = 0; s < 20; ++s) step();
            EXPECT_TRUE(stepUntil([&] { return row->kept(*this, was); }, 6000))
                << stroke.name << " on the " << screen << (where.empty() ? "" : " in " + where)
                << " does not keep to its row: " << row->effect << "; the game: " << situation();
            env.takeBackQuit();
            if (HasFatalFailure()) return;
        }
    }

    void expectEveryRowPressed(const std::string& walkName) {
        for (const KeyRow& row : keyRows()) {
            if ((row.walk == walkName || row.walk == "*") && pressCounts[&row] == 0)
                ADD_FAILURE() << row.key << " was never pressed on the " << row.screen << " (" << row.effect << ")";
        }
    }

    std::map<const KeyRow*, int> pressCounts;
};

// A level of the shown screen's strand keys: "1" or "2".
KeyRow strandRow(const std::string& screen, int key, const std::string& walk = "*") {
    const std::string mode = key == 1 ? "double" : "single";
    return {walk, screen, std::to_string(key),
            "switches on the " + mode + "-strand mode of the level the screen shows (the maps hear the level's "
            "keys too), and logs it",
            [key](KeyWalk& w, const KeyBefore& b) { return w.strandModeOn(key) && w.rests(b); }};
}

const std::vector<KeyRow>& keyRows() {
    static const std::vector<KeyRow> rows = [] {
        std::vector<KeyRow> r;
        r.push_back({"*", "*", "Escape", "rests", [](KeyWalk& w, const KeyBefore& b) { return w.rests(b); }});
        r.push_back({"levels", "level", "Escape",
                     "opens the game menu, as the menu button does (a level whose menu button is not live, as a "
                     "tower's, rests)",
                     [](KeyWalk& w, const KeyBefore& b) {
                         if (!b.menuLive) return w.rests(b);
                         return w.flow()->isGameMenuShowing() && w.paused() && w.soundAsBefore(b) &&
                                w.windowAsBefore(b);
                     }});
        r.push_back({"levels", "game menu", "Escape", "closes the menu, back to the level, as Resume does",
                     [](KeyWalk& w, const KeyBefore& b) {
                         return !w.flow()->isGameMenuShowing() && w.playing(b.levelId) && w.soundAsBefore(b);
                     }});
        r.push_back({"maps", "island map", "Escape", "goes back to the world map, as the zoom-out button does",
                     [](KeyWalk& w, const KeyBefore& b) { return w.onWorldMap() && w.soundAsBefore(b); }});

        r.push_back({"*", "*", "Return", "rests", [](KeyWalk& w, const KeyBefore& b) { return w.rests(b); }});
        r.push_back({"maps", "name dialog", "Return", "makes the player of the typed name, as OK does",
                     [](KeyWalk& w, const KeyBefore& b) {
                         PlayerProfileFactory* profiles = PlayerProfileFactory::instance();
                         for (int slot = 0; slot < PlayerProfileFactory::SLOT_COUNT; ++slot) {
                             PlayerProfile* made = profiles->getPlayerProfile(slot);
                             if (made && made->getName().toUtf8() == b.name)
                                 return !w.flow()->isAskingPlayerName() && w.soundAsBefore(b);
                         }
                         return false;
                     }});

        for (const char* key : {"Ctrl+M", "Alt+M"}) {
            r.push_back({"*", "*", key, "mutes the game, or sounds it again; types nothing",
                         [](KeyWalk& w, const KeyBefore& b) {
                             return w.screenAsBefore(b) && w.windowAsBefore(b) && !w.soundAsBefore(b);
                         }});
        }
        r.push_back({"*", "*", "Alt+V", "switches vertical sync; types nothing", [](KeyWalk& w, const KeyBefore& b) {
                         return w.screenAsBefore(b) && w.soundAsBefore(b) &&
                                w.environment().vSyncToggles == b.vSyncToggles + 1 &&
                                w.environment().fullScreenToggles == b.fullScreenToggles;
                     }});
        r.push_back({"*", "*", "Alt+Return", "switches between the window and full screen; presses nothing",
                     [](KeyWalk& w, const KeyBefore& b) {
                         return w.screenAsBefore(b) && w.soundAsBefore(b) &&
                                w.environment().fullScreenToggles == b.fullScreenToggles + 1 &&
                                w.environment().vSyncToggles == b.vSyncToggles;
                     }});

        for (int key : {1, 2}) {
            r.push_back(strandRow("*", key));
            r.push_back({"maps", "name dialog", std::to_string(key),
                         "types the digit into the name (and the world map, which hears the level's keys, logs its "
                         "strand mode)",
                         [key](KeyWalk& w, const KeyBefore& b) {
                             return w.nameField() == b.name + std::to_string(key) && w.strandModeOn(key) &&
                                    w.soundAsBefore(b) && w.windowAsBefore(b);
                         }});
        }
        return r;
    }();
    return rows;
}

// --- the maps and their dialogs ---------------------------------------------------------------

// Two players, the last slot free for a new one: one with the tower and the
// third island open, one who owes the machine's terms.
class KeyWalkMapsTest : public KeyWalk {
protected:
    KeyWalkMapsTest() {
        std::vector<std::string> toFourth = levelsOfIslands(1, 3);
        toFourth.insert(toFourth.end(), {"HelloWorld", "BulletinBoardSystem"});
        players({record("Ada", 2 | 8, levelsOfIslands(1, 2)), record("Bea", 2 | 8, toFourth)});
    }
};

TEST_F(KeyWalkMapsTest, TheMapsTheirDialogsAndTheTowers) {
    start();
    walk("world map", [&] { return toWorldMap(); });
    walk("name dialog", [&] { return toNameDialog(); });
    walk("player selection", [&] { return toPlayerSelection(); });
    walk("delete question", [&] { return toDeleteQuestion(); });
    walk("island map", [&] { return toIslandMap(1); });
    ASSERT_TRUE(choosePlayer(1));
    giveTower();
    walk("island map", [&] { return toIslandMap(4); });
    walk("blocked level pop-up", [&] { return toBlockedPopup(); });
    walk("level", [&] { return toTower("kezc3d"); });
    walk("level", [&] { return toUncoveredNuke([&] { return toTower("kezc3d"); }); });
    walk("terms pop-up", [&] { return toTermsPopup(); });
    expectEveryRowPressed("maps");
}

// --- the levels ------------------------------------------------------------------------------

class KeyWalkLevelsTest : public KeyWalk {
protected:
    KeyWalkLevelsTest() { players({record("Dee", 2 | 8, levelsOfIslands(1, 5))}); }
};

TEST_F(KeyWalkLevelsTest, EveryLevelWithItsMenusPopUpsAndEnd) {
    start();
    std::vector<std::string> ids = levelsOfIslands(1, 5);
    ids.push_back("cotmd");
    for (const std::string& id : ids) {
        walk("level", [&] { return toLevelAsBefore(id); });
        if (HasFatalFailure()) return;
    }
    walk("game menu", [&] { return toGameMenu("Foothold"); });
    walk("retry question", [&] { return toRetryQuestion("Foothold"); });
    walk("question machine", [&] { return toMachine(); });
    walk("question machine", [&] { return toQuestionList(); });
    walk("come-closer pop-up", [&] { return toComeCloser(); });
    walk("tower-lost pop-up", [&] { return toTowerLost(); });
    restorePlayer(0);
    walk("undelete question", [&] { return toUndeleteQuestion(); });
    walk("level", [&] { return toContinueButton("Foothold"); });
    walk("end of level", [&] { return toHandle("Foothold"); });
    expectEveryRowPressed("levels");
}

// --- a level started on its own -------------------------------------------------------------

class KeyWalkCommandLineTest : public KeyWalkLevelsTest {};

// An island's level, and the tower, which no island lists.
TEST_F(KeyWalkCommandLineTest, ALevelStartedOnItsOwnItsMenuAndItsQuestion) {
    walk("level", [&] { return toStartedLevel("Foothold"); });
    walk("game menu", [&] { return toStartedLevel("Foothold") && toGameMenu("Foothold"); });
    walk("retry question", [&] { return toStartedLevel("Foothold") && toRetryQuestion("Foothold"); });
    walk("level", [&] { return toStartedLevel("kezc"); });
    expectEveryRowPressed("levels");
}

}  // namespace
