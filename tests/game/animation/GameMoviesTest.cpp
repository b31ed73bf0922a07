// The movies the game preloads, as built into the game data folder: each one
// loads with its resource group, every image and font it names is found, and
// with the parameters the game passes every text is filled in.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ResourceManager.h"
#include "game/animation/Actor.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

const char* const kPreloaded[] = {
    "blank", "levelinfotransition_in", "levelinfotransition_main", "levelinfotransition_out", "mubTransition_in",
    "mubTransition_loop", "mubTransition_out", "levelFadeOut", "signpostDlg_in", "signpostDlg_loop",
    "signpostDlg_flipin", "signpostDlg_flipout", "signpostDlg_out", "signpostDlgIsh_in", "signpostDlgIsh_loop",
    "signpostDlgIsh_flipin", "signpostDlgIsh_flipout", "signpostDlgIsh_out", "eol_1_in", "eol_2_fillwait",
    "eol_2.5_statsin", "eol_3_handleup", "eol_4_waitclick", "eol_5_handlepull", "eol_6_travel", "eol_7_islandin",
    "viredozeLogo", "MomTextSwap_displayloop", "MomTextSwap_swap"};

TEST(GameMoviesTest, EveryPreloadedMovieFindsItsArtFontsAndTexts) {
    ResourceFolderEnvironment env(BuildPaths::gameDir());
    ASSERT_TRUE(env.resources().parseResourceFile("properties/resources.xml", nullptr));
    ASSERT_TRUE(env.resources().loadResourceGroup("init"));
    env.resources().loadResourceGroup("common");  // its sounds need an audio device; the fonts load
    MovieFactory::init();
    // What the game hands the movies (the island icon is any image id).
    std::map<std::string, Dez::UString> params;
    for (const char* key : {"LEVEL_NAME", "LEVEL_TEXT", "SIGN_TEXT", "SIGN_TEXT1", "SIGN_TEXT2", "STAT_TIME",
                            "STAT_MOVES", "STAT_COLLECTED", "STAT_GOAL", "STAT_EXTRACREDIT", "SEASON_TEXT"}) {
        params[key] = Dez::UString(key);
    }
    params["ISLAND_ICON"] = Dez::UString("IMAGE_GLOBAL_BLACK_SQUARE_10");

    std::vector<const char*> movies(std::begin(kPreloaded), std::end(kPreloaded));
    // Loaded when they are first played.
    for (const char* later : {"seasonDisplay", "credits"}) movies.push_back(later);
    for (const char* name : movies) {
        LogCapture log;
        std::unique_ptr<Movie> movie(MovieFactory::instance()->getMovie(name, &params));
        ASSERT_NE(movie, nullptr) << name;
        EXPECT_GT(movie->getLength(), 0.0f) << name;
        EXPECT_GT(movie->getActorCount(), 0) << name;
        for (int i = 0; i < movie->getActorCount(); ++i) {
            Actor* actor = movie->getActor(i);
            if (LabelGizmo* label = actor->getLabel()) {
                EXPECT_NE(label->getFont(), nullptr) << name << " actor " << i;
                EXPECT_NE(label->getText().toUtf8()[0], '$') << name << " actor " << i << " " << label->getText().toUtf8();
            } else {
                EXPECT_NE(actor->getImage(), nullptr) << name << " actor " << i << " " << actor->getImageId();
            }
        }
        EXPECT_TRUE(log.lines().empty()) << name << ": " << (log.lines().empty() ? "" : log.lines()[0]);
    }
    MovieFactory::destroy();
}

}  // namespace
