// Every button the built game shows, pressed as a player presses it: the
// mouse moved over the button where it is drawn and clicked, in the state
// where the game shows it. The walk finds what may be pressed itself (every
// button and sign post of every scene drawn in that state, but what waits
// behind a dialog) and fails on one that has no row in the table below, on
// one a click does not reach (off the screen, under something, disabled, deaf
// to the mouse), on a press that does not keep what the button's words
// promise, on words that run off their button, pop-up or plate, and on a
// resting button drawn as a live one. Each walk also fails when a row it is
// meant to press never showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/ButtonGizmo.h"
#include "engine/scene/DroplistGizmo.h"
#include "engine/scene/Scene.h"
#include "game/flow/GameWalk.h"
#include "game/flow/Island.h"
#include "game/flow/IslandFactory.h"
#include "game/flow/MomGizmo.h"
#include "game/level/LevelModel.h"
#include "game/profile/PlayerProfile.h"
#include "game/profile/PlayerProfileFactory.h"
#include "game/ui/NukeGizmo.h"
#include "game/ui/ProfileGizmo.h"
#include "physics/LinearForceField.h"
#include "physics/World.h"

namespace {

using Dez::ButtonGizmo;

class ButtonWalk;

// One press of the walk: what was pressed, and the game as it stood before.
struct WalkPress {
    std::string id;
    std::map<std::string, std::string> params;
    // The slot of a profile slot button, else -1.
    int slot = -1;
    std::string levelId;
    bool towerReturnsToIsland = false;
    int ballsBefore = 0;
    int strandsBefore = 0;
    // The player's best ball count of the level.
    int recordedBalls = 0;
};

using WalkCheck = std::function<bool(ButtonWalk&, const WalkPress&)>;

// A row of the table: a button as the player finds it on a screen, and what a
// press on it does. Rows are found by screen, id and message; a button the
// game makes in code without an id has the empty id, and an id ending in "*"
// stands for every id that begins with what comes before it.
struct ButtonRow {
    // The walk that must press it; other walks may press it too.
    std::string walk;
    std::string screen;
    std::string id;
    std::string message;
    std::string promise;
    WalkCheck kept;
    // When it shows disabled (a locked island, a display); null for never.
    WalkCheck locked = nullptr;
};

const std::vector<ButtonRow>& buttonRows();

// The shape of the drawing surface a walk plays at.
using Shape = std::pair<int, int>;

// Every walk plays at each shape the game is played at, from the start.
class ButtonWalk : public GameWalk, public testing::WithParamInterface<Shape> {
protected:
    ButtonWalk() { env.recording().setSize(GetParam().first, GetParam().second); }

    static bool idMatches(const std::string& rowId, const Pressable& p) {
        if (!p.button) return rowId == p.kind;
        if (!rowId.empty() && rowId.back() == '*') return p.id.compare(0, rowId.size() - 1, rowId, 0, rowId.size() - 1) == 0;
        return rowId == p.id;
    }
    // A button with an id is found by it, one without by its message: a
    // button that sends something else than its row says is still pressed,
    // and fails on what its press does.
    const ButtonRow* rowFor(const std::string& screen, const Pressable& p) {
        for (const ButtonRow& row : buttonRows()) {
            if (row.screen != screen || !idMatches(row.id, p)) continue;
            if (!row.id.empty() || row.message == p.message) return &row;
        }
        return nullptr;
    }

    WalkPress before(const Pressable& p) {
        WalkPress press;
        press.id = p.id;
        if (p.button) press.params = p.button->params;
        if (auto* slot = dynamic_cast<ProfileGizmo*>(p.button)) press.slot = slot->getProfileIndex();
        press.levelId = levelId();
        press.towerReturnsToIsland = model->isKezcReturnsToIsland();
        press.ballsBefore = level() ? level()->getMubBallCount() : 0;
        press.strandsBefore = level() ? level()->getMubStrandCount() : 0;
        press.recordedBalls = current() ? current()->getLevelStatBalls(press.levelId) : 0;
        markLog();
        return press;
    }

    // --- the walk -------------------------------------------------------------------------------
    // Reaches the screen, finds what it shows and presses each in turn, each
    // from the screen as reach() brings it back. after() runs after each
    // press, for the walk to go on from where the press led.
    void walk(const std::string& screen, const std::function<bool()>& reach,
              const std::function<void(const WalkPress&)>& after = {}) {
        SCOPED_TRACE("screen: " + screen + (levelId().empty() ? "" : ", in " + levelId()));
        ASSERT_TRUE(reach()) << "the walk does not reach the " << screen << "; the game: " << situation();
        const std::string where = levelId();
        checkFaces(screen);
        checkRestingBehindDialogs(screen);
        std::vector<std::string> todo;
        for (const Pressable& p : shownPressables()) {
            if (rowFor(screen, p)) {
                todo.push_back(p.identity);
            } else {
                ADD_FAILURE() << "the " << screen << " in " << where << " shows " << describe(p.object)
                              << ", which has no row in the table";
            }
        }
        for (size_t i = 0; i < todo.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(reach()) << "the walk does not come back to the " << screen << " in " << where
                                     << "; the game: " << situation();
            }
            const std::vector<Pressable> now = shownPressables();
            auto found = std::find_if(now.begin(), now.end(), [&](const Pressable& p) { return p.identity == todo[i]; });
            if (found == now.end()) {
                ADD_FAILURE() << todo[i] << " no longer shows on the " << screen << " in " << where;
                continue;
            }
            const ButtonRow* row = rowFor(screen, *found);
            SCOPED_TRACE("pressing " + describe(found->object) + " in " + where + ": " + row->promise);
            EXPECT_EQ(found->message, row->message) << describe(found->object) << " sends another message than its row";
            const WalkPress pressed = before(*found);
            ++pressCounts[row];
            const bool locked = row->locked && row->locked(*this, pressed);
            // Only a button has a look of its own for resting.
            const bool enabled = found->button ? found->button->isEnabled() : !locked;
            if (enabled == locked) {
                ADD_FAILURE() << describe(found->object) << (locked ? " is enabled" : " is disabled") << " on the "
                              << screen << " in " << where;
                continue;
            }
            if (locked) checkLooksResting(*found, screen);
            const std::string outlookBefore = outlook();
            const std::string note = press(*found);
            if (locked) {
                for (int s = 0; s < 20; ++s) step();
                EXPECT_EQ(outlook(), outlookBefore) << "a click on the locked " << describe(found->object) << " acted";
            } else {
                EXPECT_TRUE(stepUntil([&] { return row->kept(*this, pressed); }, 6000))
                    << "pressed " << describe(found->object) << " on the " << screen << " in " << where
                    << ", and it did not keep its promise: " << row->promise << (note.empty() ? "" : "; ") << note
                    << "; the game: " << situation();
            }
            // A quit is taken back, for the walk to go on.
            env.takeBackQuit();
            if (after) after(pressed);
            if (HasFatalFailure()) return;
        }
    }

    // Every row of this walk was pressed at least once.
    void expectEveryRowPressed(const std::string& walkName) {
        for (const ButtonRow& row : buttonRows()) {
            if (row.walk == walkName && pressCounts[&row] == 0)
                ADD_FAILURE() << "the " << row.screen << " never showed '" << row.id << "' sending '" << row.message
                              << "' (" << row.promise << ")";
        }
    }

    void walkIslandMap(int island) {
        walk("island map", [&] { return toIslandMap(island); }, [&](const WalkPress&) {
            if (popupShows("deliverancepopup")) walk("blocked level pop-up", [&] { return toBlockedPopup(); });
        });
    }
    // The buttons under the nuke's cover, once the cover has been lifted,
    // walked once in each level.
    void walkUnderTheCover(const std::string& id, const std::function<bool()>& toThere) {
        if (!nuke() || nuke()->getCoverProgress() != 1.0f || !uncovered.insert(id).second) return;
        walk("level", [&] { return toUncoveredNuke(toThere); });
    }

    std::map<const ButtonRow*, int> pressCounts;
    std::set<std::string> uncovered;
};

// --- what the rows check --------------------------------------------------------------------

bool islandOpenFor(ButtonWalk& w, int island) {
    PlayerProfile* p = w.current();
    Island* entry = IslandFactory::instance()->getIsland(island - 1);
    if (!p) return island == 1;
    return entry && entry->getLevelMarkerCount() > 0 && p->isLevelPlayable(entry->getLevelMarker(0));
}

// The tower level the world map's buttons play for this player.
std::string towerFor(ButtonWalk& w) {
    if (w.current()->isRezCorpDestroyed()) return "kezcd";
    return w.game()->getMostAdvancedChapter() == 4 ? "kezc3d" : "kezc";
}

ButtonRow islandRow(int n) {
    const std::string id = "island" + std::to_string(n);
    return {n == 1 ? "maps" : "towers", "world map", id, id,
            "opens the map of island " + std::to_string(n) + ", a new player named first",
            [n](ButtonWalk& w, const WalkPress&) { return w.current() ? w.onIslandMap(n) : w.flow()->isAskingPlayerName(); },
            [n](ButtonWalk& w, const WalkPress&) { return !islandOpenFor(w, n); }};
}

ButtonRow levelButtonRow(const std::string& id) {
    return {"islands", "island map", "lb_" + id, "pl_" + id,
            "plays the level, or tells a player who may not play it yet why not",
            [id](ButtonWalk& w, const WalkPress&) {
                PlayerProfile* p = w.current();
                if (id == "Deliverance" && !p->areTermsAndConditionsAccepted())
                    return w.popupShows("deliverancepopup");
                return w.playing(id == "cotm" && p->isCotmDestroyed() ? "cotmd" : id);
            }};
}

bool quitting(ButtonWalk& w, const WalkPress&) { return w.environment().isShuttingDown(); }
// The level ends without being played through: the player is back on the
// map, the level kept as skipped (or as complete, when it was).
// Its best results stay as they were.
bool skippedToTheMap(ButtonWalk& w, const WalkPress& p) {
    PlayerProfile* player = w.current();
    return w.loggedSince("finished level '" + p.levelId + "'") && (w.onAnIslandMap() || w.onWorldMap()) &&
           (player->isLevelSkipped(p.levelId) || player->isLevelComplete(p.levelId)) &&
           player->getLevelStatBalls(p.levelId) == p.recordedBalls;
}

const std::vector<ButtonRow>& buttonRows() {
    static const std::vector<ButtonRow> rows = [] {
        std::vector<ButtonRow> r;
        // The world map.
        for (int n = 1; n <= 5; ++n) r.push_back(islandRow(n));
        r.push_back({"maps", "world map", "changename", "showselectprofile", "opens the player selection",
                     [](ButtonWalk& w, const WalkPress&) { return w.flow()->isSelectingProfile(); }});
        r.push_back({"maps", "world map", "credits", "credits", "rolls the credits",
                     [](ButtonWalk& w, const WalkPress&) { return w.playingMovie("credits"); }});
        r.push_back({"maps", "world map", "quit", "quit", "ends the game", quitting});
        r.push_back({"maps", "world map", "profilegizmo", "", "shows who plays, and only shows it",
                     [](ButtonWalk&, const WalkPress&) { return false; },
                     [](ButtonWalk&, const WalkPress&) { return true; }});
        r.push_back({"towers", "world map", "kezcorp_intact", "kezcorp", "plays the corporation tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing("kezc"); },
                     [](ButtonWalk& w, const WalkPress&) { return !w.current() || !w.current()->isRezCorpUnlocked(); }});
        r.push_back({"towers", "world map", "kezcorp_3d", "kezcorp", "plays the corporation tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing(towerFor(w)); }});
        r.push_back({"towers", "world map", "kezcorp_destroyed", "kezcorp", "plays the ruin of the tower",
                     [](ButtonWalk& w, const WalkPress&) { return w.playing("kezcd"); }});

        // The world map's dialogs.
        r.push_back({"maps", "name dialog", "", "newplayerprofile", "makes a player of the typed name",
                     [](ButtonWalk& w, const WalkPress& p) {
                         PlayerProfile* made = w.profile(std::stoi(p.params.at("id")));
                         // A player asked for when choosing island 1 goes there.
                         return !w.flow()->isAskingPlayerName() && made &&
                                std::string(made->getName().toUtf8()) == w.typedName &&
                                (w.onWorldMap() || w.onIslandMap(1));
                     }});
        r.push_back({"maps", "name dialog", "", "cancelplayerprofile", "closes the dialog",
                     [](ButtonWalk& w, const WalkPress&) { return !w.flow()->isAskingPlayerName() && w.settled(); }});
        r.push_back({"maps", "player selection", "", "selectprofile",
                     "plays as the slot's player, or names a new player for an empty slot",
                     [](ButtonWalk& w, const WalkPress& p) {
                         if (!w.profile(p.slot)) return w.flow()->isAskingPlayerName();
                         return w.currentSlot() == p.slot && w.onWorldMap();
                     }});
        r.push_back({"maps", "player selection", "profdel*", "deleteprofile", "asks whether to delete the slot's player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         ButtonGizmo* yes = w.flow()->getMessageOkButton();
                         return w.flow()->isShowingStatusMessage() && yes->fireMessage == "deleteprofileyes" &&
                                yes->params == p.params && w.profile(std::stoi(p.params.at("id")));
                     }});
        r.push_back({"maps", "delete question", "", "deleteprofileyes", "deletes the player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.profile(std::stoi(p.params.at("id"))) && w.flow()->isSelectingProfile() &&
                                !w.flow()->isShowingStatusMessage();
                     }});
        r.push_back({"maps", "delete question", "", "deleteprofileno", "keeps the player",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.profile(std::stoi(p.params.at("id"))) && w.flow()->isSelectingProfile() &&
                                !w.flow()->isShowingStatusMessage();
                     }});

        // The island maps and their menu.
        for (const std::string& id : levelsOfIslands(1, 5)) r.push_back(levelButtonRow(id));
        r.push_back({"islands", "island map", "zoomout", "zoomout", "goes back to the world map",
                     [](ButtonWalk& w, const WalkPress&) { return w.onWorldMap(); }});
        r.push_back({"islands", "island map", "gotoKezmireCorp", "kezcorp_from_island",
                     "plays the corporation tower, which leads back to this island",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.playing(towerFor(w)) && w.flow()->isKezcReturnsToIsland();
                     }});
        r.push_back({"towers", "blocked level pop-up", "popupbutton1", "hidedeliverancepopup",
                     "closes the pop-up, back to the island map",
                     [](ButtonWalk& w, const WalkPress&) {
                         return !w.inLevel("deliverancepopup") && w.onAnIslandMap();
                     }});

        // The corporation tower.
        r.push_back({"towers", "level", "zoomout", "zoomout",
                     "leaves the level for the world map (a tower entered from an island, for that island)",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return p.towerReturnsToIsland ? w.onAnIslandMap() : w.onWorldMap();
                     }});
        r.push_back({"towers", "level", "", "open_nuke_cover",
                     "lifts the cover off the nuke, when there is a tower of more than two balls to blow away",
                     [](ButtonWalk& w, const WalkPress& p) {
                         if (p.ballsBefore <= 2) return w.nuke() && w.nuke()->getCoverProgress() == 0.0f;
                         return w.nuke() && w.nuke()->getCoverProgress() == 1.0f &&
                                w.nuke()->getNukeButton()->isVisible() && w.nuke()->getCoverDownButton()->isVisible();
                     }});
        r.push_back({"towers", "level", "", "close_nuke_cover", "puts the cover back over the nuke",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.nuke() && w.nuke()->getCoverProgress() == 0.0f &&
                                !w.nuke()->getNukeButton()->isVisible() && w.nuke()->getCoverUpButton()->isVisible();
                     }});
        r.push_back({"towers", "level", "", "nuke_kezc_tower", "blows the tower away, down to its three-ball seed",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return p.strandsBefore > 3 && w.level()->getMubStrandCount() == 3 && w.level()->isQuaking() &&
                                w.nuke()->getCoverProgress() == 0.0f;
                     }});
        r.push_back({"towers", "level", "newmail", "showtermsandconditions", "shows the mail: the machine's terms",
                     [](ButtonWalk& w, const WalkPress&) { return w.popupShows("termsandconditionspopup"); }});
        r.push_back({"towers", "terms pop-up", "popupbutton1", "accepttermsandconditions", "accepts the terms",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.current()->areTermsAndConditionsAccepted() &&
                                !w.inLevel("termsandconditionspopup") && !w.paused();
                     }});
        r.push_back({"towers", "terms pop-up", "popupbutton2", "hidekezcpopup", "closes the pop-up",
                     [](ButtonWalk& w, const WalkPress&) {
                         return !w.inLevel("termsandconditionspopup") && !w.paused() &&
                                !w.current()->areTermsAndConditionsAccepted();
                     }});

        // A level and what it opens.
        r.push_back({"levels", "level", "retryButton", "restartlevel", "asks whether to try the level again",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.flow()->isShowingStatusMessage() &&
                                w.flow()->getMessageOkButton()->fireMessage == "restartlevelyes" && w.paused();
                     }});
        r.push_back({"levels", "level", "menuButton", "toggle_game_menu", "opens the game menu",
                     [](ButtonWalk& w, const WalkPress&) { return w.flow()->isGameMenuShowing() && w.paused(); }});
        r.push_back({"levels", "level", "sign post", "", "reads the sign's words out, page by page",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.paused() && (w.playingMovie("signpostDlg_in") || w.playingMovie("signpostDlgIsh_in") ||
                                               w.playingMovie("signpostDlg_loop") || w.playingMovie("signpostDlgIsh_loop"));
                     }});
        r.push_back({"route99", "level", "exit", "exit", "leaves the level for the world map",
                     [](ButtonWalk& w, const WalkPress&) { return w.onWorldMap(); }});
        r.push_back({"deliverance", "level", "antigravlever", "deliverance_antigrav",
                     "turns the field round, so that it lifts the balls",
                     [](ButtonWalk& w, const WalkPress&) {
                         auto* field = dynamic_cast<ZezuZod::LinearForceField*>(
                             w.levelScene()->getSimulation()->getForceFieldById("reversalfield"));
                         return field && field->getForce().x == 0.0f && field->getForce().y == 4.0f;
                     }});
        r.push_back({"machine", "level", "pterminalbutton", "showmom",
                     "calls the machine, or tells the player why it does not come",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() || w.popupShows("comecloserpopup") ||
                                w.popupShows("momkezcdestroyedpopup");
                     }});
        // The level waits behind the game menu: its bars cover the retry and
        // menu buttons, which rest, and a sign does not open.
        const std::vector<std::pair<std::string, std::string>> resting = {
            {"retryButton", "restartlevel"}, {"menuButton", "toggle_game_menu"}, {"sign post", ""},
            {"pterminalbutton", "showmom"}, {"antigravlever", "deliverance_antigrav"}};
        for (const auto& [id, message] : resting) {
            const std::string walkName = id == "pterminalbutton" ? "machine" : id == "antigravlever" ? "deliverance" : "levels";
            r.push_back({walkName, "game menu", id, message,
                         "rests while the menu is up", [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
        }
        r.push_back({"levels", "game menu", "resumegame", "resumegame", "closes the menu, back to the level",
                     [](ButtonWalk& w, const WalkPress& p) { return !w.flow()->isGameMenuShowing() && w.playing(p.levelId); }});
        r.push_back({"levels", "game menu", "backtoisland", "backtoisland",
                     "leaves the level for its island's map (the world map for a level no island lists)",
                     [](ButtonWalk& w, const WalkPress& p) {
                         const int island = islandOfLevel(p.levelId == "cotmd" ? "cotm" : p.levelId);
                         return w.loggedSince("aborting level '" + p.levelId + "'") &&
                                (island ? w.onIslandMap(island) : w.onWorldMap());
                     }});
        r.push_back({"levels", "game menu", "restartlevel", "restartlevelrightnow", "plays the level again from its start",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("restarting level '" + p.levelId + "'") && w.playedAgain(p.levelId);
                     }});
        r.push_back({"levels", "game menu", "skip", "skiplevel", "skips the level, back to the map", skippedToTheMap});
        r.push_back({"levels", "game menu", "quit", "quit", "ends the game", quitting});
        r.push_back({"levels", "retry question", "", "restartlevelyes", "plays the level again from its start",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("restarting level '" + p.levelId + "'") && w.playedAgain(p.levelId);
                     }});
        r.push_back({"levels", "retry question", "", "restartlevelno", "closes the question, back to the level",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.flow()->isShowingStatusMessage() && w.playing(p.levelId);
                     }});
        r.push_back({"levels", "retry question", "", "skiplevel", "skips the level, back to the map", skippedToTheMap});
        r.push_back({"machine", "question machine", "xbutton", "hidemom", "sends the machine away",
                     [](ButtonWalk& w, const WalkPress& p) { return !w.machine() && w.playing(p.levelId); }});
        r.push_back({"machine", "question machine", "askbutton", "askmom", "asks: opens the questions to choose one from",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getQuestionList()->isExtended();
                     }});
        r.push_back({"machine", "question machine", "drop-down list", "", "opens the questions to choose one from",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getQuestionList()->isExtended();
                     }});
        r.push_back({"machine", "question machine", "MOM_*", "", "asks the question: the machine thinks, then answers",
                     [](ButtonWalk& w, const WalkPress&) {
                         return w.machine() && w.machine()->getMomState() >= MomGizmo::STATE_THINKING;
                     }});
        // A pop-up holds the level: its retry and menu buttons rest meanwhile.
        for (const char* screen : {"come-closer pop-up", "tower-lost pop-up"}) {
            r.push_back({"machine", screen, "retryButton", "restartlevel", "rests while the pop-up is up",
                         [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
            r.push_back({"machine", screen, "menuButton", "toggle_game_menu", "rests while the pop-up is up",
                         [](ButtonWalk&, const WalkPress&) { return false; },
                         [](ButtonWalk&, const WalkPress&) { return true; }});
        }
        r.push_back({"machine", "come-closer pop-up", "popupbutton1", "hidecomecloserpopup", "closes the pop-up",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.inLevel("comecloserpopup") && w.playing(p.levelId);
                     }});
        r.push_back({"machine", "tower-lost pop-up", "popupbutton1", "hidemomkezcdestroyedpopup",
                     "closes the pop-up, and with it the level, which ends in its tank",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("finished level '" + p.levelId + "'") &&
                                w.playingMovie("eol_4_waitclick");
                     }});
        r.push_back({"deliverance", "undelete question", "", "undeletenow",
                     "brings the deleted back: the level's ending plays, and the tower is lost",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return !w.flow()->isShowingConfirmUndelete() && w.current()->isRezCorpDestroyed() &&
                                w.loggedSince("finished level '" + p.levelId + "'") &&
                                (w.onAnIslandMap() || w.onWorldMap());
                     }});
        // The end of a level.
        r.push_back({"tank", "level", "continue_button", "continue", "ends the level: its results are counted",
                     [](ButtonWalk& w, const WalkPress& p) {
                         return w.loggedSince("---> continue button clicked") &&
                                w.loggedSince("finished level '" + p.levelId + "'");
                     }});
        r.push_back({"tank", "end of level", "button_flush", "submit_and_flush",
                     "pulls the handle: the results go off, the tank is flushed and the game goes on to the map",
                     [](ButtonWalk& w, const WalkPress&) { return w.onAnIslandMap() || w.onWorldMap(); }});
        // A sign does not open while the level ends.
        r.push_back({"tank", "end of level", "sign post", "", "rests while the level ends",
                     [](ButtonWalk&, const WalkPress&) { return false; },
                     [](ButtonWalk&, const WalkPress&) { return true; }});
        return r;
    }();
    return rows;
}

// --- the world map and its dialogs -------------------------------------------------------------

class ButtonWalkMapsTest : public ButtonWalk {};

TEST_P(ButtonWalkMapsTest, TheWorldMapAndItsDialogsFromTheFirstStartOn) {
    start();
    walk("world map", [&] { return toWorldMap(); });
    walk("name dialog", [&] { return toNameDialog(); });
    // A second player puts the profile button on the map.
    PlayerProfileFactory::instance()->createPlayerProfile(1, "Second");
    model->updateProfileGizmo();
    walk("world map", [&] { return toWorldMap(); });
    walk("player selection", [&] { return toPlayerSelection(); });
    walk("delete question", [&] { return toDeleteQuestion(); });
    expectEveryRowPressed("maps");
}

// --- the islands, their maps and the corporation tower ------------------------------------------

// Three players further and further along.
class ButtonWalkPlayers : public ButtonWalk {
protected:
    ButtonWalkPlayers() {
        const std::vector<std::string> toThird = levelsOfIslands(1, 2);
        std::vector<std::string> toFourth = levelsOfIslands(1, 3);
        toFourth.insert(toFourth.end(), {"HelloWorld", "BulletinBoardSystem"});
        players({// The tower open, the third island the last one open.
                 record("Ada", 2 | 8, toThird),
                 // The fourth island open, the machine met, its terms not accepted.
                 record("Bea", 2 | 8, toFourth),
                 // Everything played, the terms accepted, the tower lost.
                 record("Cy", 2 | 4 | 8 | 16, levelsOfIslands(1, 5))});
    }

    // Each tower level's own screens, once.
    void afterWorldMapPress(const WalkPress&) {
        if (model->getState() != Model::STATE_LEVEL || !rez->inRezCorp()) return;
        const std::string id = levelId();
        if (!towersWalked.insert(id).second) return;
        walk("level", [&] { return toTower(id); }, [&](const WalkPress&) {
            if (popupShows("termsandconditionspopup")) walk("terms pop-up", [&] { return toTermsPopup(); });
            walkUnderTheCover(id, [&] { return toTower(id); });
        });
    }

    std::set<std::string> towersWalked;
};

class ButtonWalkTowersTest : public ButtonWalkPlayers {};

// The world map's island and tower buttons of each player, the tower levels
// they lead to, and the fourth island's level that the player who owes the
// terms may not play yet.
TEST_P(ButtonWalkTowersTest, TheWorldMapAndTheTowersForPlayersFarAlong) {
    start();
    for (int slot = 0; slot < PlayerProfileFactory::SLOT_COUNT; ++slot) {
        SCOPED_TRACE("player in slot " + std::to_string(slot));
        ASSERT_TRUE(choosePlayer(slot));
        giveTower();
        walk("world map", [&] { return toWorldMap(); }, [&](const WalkPress& p) { afterWorldMapPress(p); });
    }
    ASSERT_TRUE(choosePlayer(1));
    walkIslandMap(4);
    expectEveryRowPressed("towers");
}

class ButtonWalkIslandMapsTest : public ButtonWalkPlayers {};

// Every island's map for a player who has played everything.
TEST_P(ButtonWalkIslandMapsTest, EveryIslandMapForAPlayerWhoPlayedEverything) {
    start();
    ASSERT_TRUE(choosePlayer(2));
    for (int island = 1; island <= 5; ++island) walkIslandMap(island);
    expectEveryRowPressed("islands");
}

// --- the levels -----------------------------------------------------------------------------------

// Each level's own screen, its game menu and its retry question, for a
// player who has played everything.
class ButtonWalkLevels : public ButtonWalk {
protected:
    ButtonWalkLevels() { players({record("Dee", 2 | 8, levelsOfIslands(1, 5))}); }

    // The screens a press on the level's own screen opens, each walked once.
    void afterLevelPress(const std::string& id) {
        if (model->isGameMenuShowing() && opened.insert(id + " game menu").second)
            walk("game menu", [&] {
                restorePlayer(0);
                return toGameMenu(id);
            });
        if (retryAsked() && opened.insert(id + " retry question").second)
            walk("retry question", [&] {
                restorePlayer(0);
                return toRetryQuestion(id);
            });
        walkUnderTheCover(id, [&] { return toLevel(id); });
        if (machine() && opened.insert("question machine").second) {
            walk("question machine", [&] { return toMachine(); }, [&](const WalkPress&) {
                if (machine() && machine()->getQuestionList()->isExtended() && opened.insert("question list").second)
                    walk("question machine", [&] { return toQuestionList(); });
            });
        }
    }
    void walkLevel(const std::string& id) {
        walk("level", [&] { return toLevelAsBefore(id); }, [&](const WalkPress&) { afterLevelPress(id); });
    }
    void walkLevels(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            walkLevel(id);
            if (HasFatalFailure()) return;
        }
    }

    std::set<std::string> opened;
};

class ButtonWalkIsland1LevelsTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkIsland1LevelsTest, TheLevelsOfTheFirstIsland) {
    start();
    walkLevels(levelsOfIslands(1, 1));
    expectEveryRowPressed("levels");
}

class ButtonWalkIsland2LevelsTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkIsland2LevelsTest, TheLevelsOfTheSecondIslandAndTheQuestionMachine) {
    start();
    walkLevels(levelsOfIslands(2, 2));
    walk("come-closer pop-up", [&] { return toComeCloser(); });
    walk("tower-lost pop-up", [&] { return toTowerLost(); });
    expectEveryRowPressed("levels");
    expectEveryRowPressed("machine");
}

class ButtonWalkIsland3LevelsTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkIsland3LevelsTest, TheLevelsOfTheThirdIsland) {
    start();
    walkLevels(levelsOfIslands(3, 3));
    expectEveryRowPressed("levels");
}

class ButtonWalkIsland4LevelsTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkIsland4LevelsTest, TheLevelsOfTheFourthIslandAndTheUndeleteQuestion) {
    start();
    walkLevels(levelsOfIslands(4, 4));
    walk("undelete question", [&] { return toUndeleteQuestion(); });
    expectEveryRowPressed("levels");
    expectEveryRowPressed("deliverance");
}

class ButtonWalkIsland5LevelsTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkIsland5LevelsTest, TheLevelsOfTheFifthIslandAndTheHollowMoon) {
    start();
    std::vector<std::string> ids = levelsOfIslands(5, 5);
    ids.push_back("cotmd");
    walkLevels(ids);
    expectEveryRowPressed("levels");
    expectEveryRowPressed("route99");
}

// --- the end of a level -----------------------------------------------------------------------------

class ButtonWalkTankTest : public ButtonWalkLevels {};

TEST_P(ButtonWalkTankTest, TheContinueButtonAndTheHandle) {
    start();
    // A level with the whole end sequence, and one that goes straight to the map.
    for (const char* id : {"Foothold", "EconomicDivide"}) {
        walk("level", [&] { return toContinueButton(id); }, [&](const WalkPress& p) {
            if (p.id != "continue_button") return;
            // The sequence shows the handle, or goes straight to the map.
            ASSERT_TRUE(stepUntil([&] { return playingMovie("eol_4_waitclick") || onAnIslandMap(); }, 6000));
            if (playingMovie("eol_4_waitclick")) walk("end of level", [&] { return toHandle(id); });
        });
    }
    expectEveryRowPressed("tank");
}

// --- a level started on its own ----------------------------------------------------------------

// `kezmire <level>`: the level's buttons, its game menu, its retry question,
// its end and the pop-ups that end it keep the promises they keep in a level
// chosen on the map, each pressed in a game started afresh that way; the
// tower, which no island lists, goes back to the world map.
class ButtonWalkCommandLineTest : public ButtonWalkLevels {
protected:
    void walkStartedLevel(const std::string& id) {
        walk("level", [&] { return toStartedLevel(id); }, [&](const WalkPress&) {
            if (model->isGameMenuShowing() && opened.insert(id + " game menu").second)
                walk("game menu", [&] { return toStartedLevel(id) && toGameMenu(id); });
            if (retryAsked() && opened.insert(id + " retry question").second)
                walk("retry question", [&] { return toStartedLevel(id) && toRetryQuestion(id); });
        });
    }
    void walkStartedEnd(const std::string& id) {
        walk("level", [&] { return toStartedLevel(id) && toContinueButton(id); }, [&](const WalkPress& p) {
            if (p.id != "continue_button") return;
            ASSERT_TRUE(stepUntil([&] { return playingMovie("eol_4_waitclick") || onAnIslandMap(); }, 6000));
            if (playingMovie("eol_4_waitclick"))
                walk("end of level", [&] { return toStartedLevel(id) && toHandle(id); });
        });
    }
};

TEST_P(ButtonWalkCommandLineTest, EveryButtonOfALevelStartedOnItsOwnGoesOnAsFromTheMap) {
    for (const char* id : {"Foothold", "kezc"}) {
        SCOPED_TRACE(std::string("kezmire ") + id);
        walkStartedLevel(id);
    }
    expectEveryRowPressed("levels");
    for (const char* id : {"Foothold", "EconomicDivide"}) {
        SCOPED_TRACE(std::string("kezmire ") + id);
        walkStartedEnd(id);
    }
    expectEveryRowPressed("tank");
    walk("tower-lost pop-up", [&] { return toStartedLevel("MOM") && toTowerLost(); });
    walk("undelete question", [&] { return toStartedLevel("Deliverance") && toUndeleteQuestion(); });
}

// Full HD, the common laptop shape and the old 4:3 screen.
#define WALK_AT_EVERY_SHAPE(Walk)                                                    \
    INSTANTIATE_TEST_SUITE_P(At1280x720, Walk, testing::Values(Shape{1280, 720}));   \
    INSTANTIATE_TEST_SUITE_P(At1024x768, Walk, testing::Values(Shape{1024, 768}));   \
    INSTANTIATE_TEST_SUITE_P(At1920x1080, Walk, testing::Values(Shape{1920, 1080}))

WALK_AT_EVERY_SHAPE(ButtonWalkMapsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkTowersTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIslandMapsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIsland1LevelsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIsland2LevelsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIsland3LevelsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIsland4LevelsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkIsland5LevelsTest);
WALK_AT_EVERY_SHAPE(ButtonWalkTankTest);
WALK_AT_EVERY_SHAPE(ButtonWalkCommandLineTest);

}  // namespace
