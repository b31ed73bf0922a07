/*
 * Opens and closes the dialogs shown over a level by calling the flow model, and pauses or resumes
 * the game through the controller around them. The dialogs are given the names of messages for
 * their buttons, and the answers are handled elsewhere by those names. The goal dialog also fills
 * numbers into texts from the resources. For that, both public format functions go through
 * formatIntegers, which counts a text's conversions before handing it to snprintf.
 */
#include "game/flow/LevelDialogs.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/Controller.h"
#include "game/flow/IslandLevelMarker.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"

namespace {

Model* model() {
    return Rez::instance()->model;
}

void pauseGame() {
    if (Controller* controller = Rez::instance()->getController()) controller->pause();
}

void resumeGame() {
    if (Controller* controller = Rez::instance()->getController()) controller->resume();
}

Dez::UString text(const char* key) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    return resources ? resources->getString(key) : Dez::UString(key);
}

// Counts the conversions of a printf format: integer ones, and any others.
void countConversions(const char* format, int* integers, int* others) {
    // For "%02d of %5.1f%%" this counts one integer and one other: the doubled percent sign prints
    // a literal one and takes no argument.
    for (const char* p = std::strchr(format, '%'); p; p = std::strchr(p, '%')) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        p += std::strspn(p, "-+ 0#");
        p += std::strspn(p, "0123456789");
        if (*p == '.') p += 1 + std::strspn(p + 1, "0123456789");
        // A length modifier or a star, as in "%ld" or "%*d", stops here at 'l' or '*' and counts
        // as another conversion, because it would need arguments other than the plain ints passed
        // later.
        if (*p == 'd' || *p == 'i') {
            ++*integers;
        } else {
            ++*others;
        }
        // A lone percent sign at the end counts as another conversion, and the test keeps the
        // pointer from stepping past the terminator.
        if (*p) ++p;
    }
}

// The format filled in when it asks for exactly count integers and nothing
// else; otherwise the numbers stand alone, with a log line. Both numbers go to
// every format: one that asks for one leaves the second unread.
Dez::UString formatIntegers(const Dez::UString& format, int count, int first, int second) {
    int integers = 0;
    int others = 0;
    countConversions(format.toUtf8(), &integers, &others);
    char out[512];
    if (integers == count && others == 0) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        // The compiler cannot check a format that is not a literal; the count above takes the
        // place of that check. Output beyond 511 characters is cut off.
        std::snprintf(out, sizeof out, format.toUtf8(), first, second);
#pragma GCC diagnostic pop
        return Dez::UString(out);
    }
    if (count == 1) {
        RozAva::debugLog("the text '%s' is not a format for one number: the number stands alone\n", format.toUtf8());
        std::snprintf(out, sizeof out, "%d", first);
    } else {
        RozAva::debugLog("the text '%s' is not a format for two numbers: the numbers stand alone\n", format.toUtf8());
        std::snprintf(out, sizeof out, "%d %d", first, second);
    }
    return Dez::UString(out);
}

}  // namespace

void askRestartLevel() {
    Model* m = model();
    // The question is dropped, and the game not paused, while an undo effect, the game menu or the
    // undelete panel is up.
    if (m->isUndoEffectInProgress() || m->isGameMenuShowing() || m->isShowingConfirmUndelete()) return;
    pauseGame();
    m->showStatusMessage(Dez::UString(), text("CONFIRM_RETRY"), true, "restartlevelyes", true, "restartlevelno", true,
                         "skiplevel", nullptr);
}

void confirmUndelete() {
    Model* m = model();
    if (m->isGameMenuShowing()) m->hideGameMenu();
    pauseGame();
    m->showConfirmUndelete();
}

void showOcdCriteria(const std::string& levelId) {
    Model* m = model();
    IslandLevelMarker* marker = m->getIslandModel().getLevel(levelId);
    Dez::UString goal;
    // A negative figure means that the goal is not set, while zero counts as a goal. The first one
    // set wins: with balls -1, time 40 and moves 12 the text shows the time, 40. An unknown level
    // id gives the "none" text.
    if (marker && marker->getOcdBalls() >= 0) {
        goal = formatOneInteger(text("OCD_CRITERIA_BALLS"), marker->getOcdBalls());
    } else if (marker && marker->getOcdTime() >= 0) {
        goal = formatOneInteger(text("OCD_CRITERIA_TIME"), marker->getOcdTime());
    } else if (marker && marker->getOcdMoves() >= 0) {
        goal = formatOneInteger(text("OCD_CRITERIA_MOVES"), marker->getOcdMoves());
    } else {
        goal = text("OCD_CRITERIA_NONE");
    }
    m->showStatusMessage(text("OCD_CRITERIA_TITLE"), goal, true, "hideocdcriteria", false, "", false, "", nullptr);
    m->hideGameMenu();
    pauseGame();
}

void hideOcdCriteria() {
    model()->hideStatusMessage();
    resumeGame();
}

Dez::UString formatOneInteger(const Dez::UString& format, int value) {
    return formatIntegers(format, 1, value, 0);
}

Dez::UString formatTwoIntegers(const Dez::UString& format, int first, int second) {
    return formatIntegers(format, 2, first, second);
}
