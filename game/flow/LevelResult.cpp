/*
 * Takes a snapshot of a level's score and turns it into texts for the end movies and decimal
 * strings for a button's message. The factory method reads the balls from the level, the moves
 * from the flow model and the time from the app clock. The constructor then puts the seconds in
 * order once, and the other methods rely on that.
 */
#include "game/flow/LevelResult.h"

#include <cmath>

#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "game/flow/LevelDialogs.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"
#include "game/level/LevelModel.h"

namespace {

Dez::UString text(const char* key) {
    Dez::Environment* env = Dez::Environment::instance();
    Dez::ResourceManager* resources = env ? env->getResourceManager() : nullptr;
    return resources ? resources->getString(key) : Dez::UString(key);
}

}  // namespace

// A NaN, infinite or negative time becomes 0, so the conversions to int below do not meet one.
LevelResult::LevelResult(int balls, int moves, float seconds)
    : balls(balls), moves(moves), seconds(std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f) {}

LevelResult LevelResult::of(LevelModel* level, Model* model) {
    if (!level) return LevelResult(0, model ? model->moveCount : 0, 0.0f);
    return LevelResult(level->ballsCollected, model ? model->moveCount : 0,
                       Rez::instance()->getAppTime() - level->getStartTime());
}

int LevelResult::getTime() const {
    // Far beyond any play session; keeps the conversion defined.
    return seconds < 2.0e9f ? int(seconds) : 2000000000;
}

std::map<std::string, Dez::UString> LevelResult::movieParams(int ballsRequired, int extraCredit, bool ocdMet) const {
    std::map<std::string, Dez::UString> params;
    const int minutes = int(std::floor(seconds / 60.0f));
    // Example: 125.7 seconds give floor(2.095) = 2 minutes and 125 % 60 = 5 seconds.
    params["STAT_TIME"] = formatTwoIntegers(text("EOL_TIME_FORMAT"), minutes, getTime() % 60);
    params["STAT_MOVES"] = formatOneInteger(text("EOL_MOVES_FORMAT"), moves);
    params["STAT_COLLECTED"] = formatOneInteger(text("EOL_COLLECTED_FORMAT"), balls);
    params["STAT_GOAL"] = formatOneInteger(text("EOL_GOAL_FORMAT"), ballsRequired);
    params["STAT_EXTRACREDIT"] = formatOneInteger(text("EOL_EXTRACREDIT_FORMAT"), extraCredit);
    if (!ocdMet) params["OCD_CRITERIA_EOL_TEXT"] = Dez::UString();
    return params;
}

std::map<std::string, std::string> LevelResult::buttonParams() const {
    return {{"balls", std::to_string(balls)}, {"moves", std::to_string(moves)}, {"time", std::to_string(getTime())}};
}
