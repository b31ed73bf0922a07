/*
 * Runs movies through a player and checks when it starts, ends, loops, sounds and lets go of what
 * it holds. The first tick loads the movie if needed and puts the player on the model's list. The
 * first draw starts the movie's time, later draws notice the end, and the next tick reports it and
 * takes the player off the list. Clock times are handed to draw as arguments, so the tests choose
 * them freely.
 */
#include "game/animation/MoviePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Mouse.h"
#include "game/animation/Movie.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MovieTestSupport.h"
#include "game/flow/Model.h"
#include "game/flow/Rez.h"

namespace {

// The destructor body runs while env still exists, so the factory and Rez go before it; players
// are locals of the tests and are gone by then. Mouse 1 is connected so that a press from a mouse
// other than the primary one can be tried.
class MoviePlayerTest : public ::testing::Test {
protected:
    MoviePlayerTest() {
        MovieFactory::init();
        model = Rez::instance()->model;
        model->setPrimaryMouseId(0);
        env.mouse(1).setConnected(true);
        env.installMovie("duo", movietest::movieFixture("duo"));
        env.installMovie("still", movietest::movieFixture("still"));
        env.installMovie("empty", movietest::movieFixture("empty"));
    }
    ~MoviePlayerTest() override {
        MovieFactory::destroy();
        Rez::destroy();
    }

    // A player of a movie taken from the factory now, not deleted by its owner.
    std::unique_ptr<MoviePlayer> play(const char* name, bool skippable = false) {
        std::unique_ptr<Movie> movie = MovieFactory::instance()->getMovie(name, nullptr);
        return std::make_unique<MoviePlayer>(*model, name, std::move(movie), false, skippable, false);
    }
    bool listed(MoviePlayer* player) const {
        for (int i = 0; i < model->getMoviePlayerCount(); ++i) {
            if (model->getMoviePlayer(i) == player) return true;
        }
        return false;
    }
    // Draws the player at each clock time; true when it finished at the tick after.
    bool drawThenTick(MoviePlayer& player, const std::vector<float>& times) {
        // These are clock times, and the first draw a player gets starts its movie. The scale is 1
        // and the offset 0.
        for (float t : times) player.draw(&env.recording(), t, 1.0f, 0.0f, 0.0f);
        return player.tick();
    }
    // Counts over the whole test, since the sound calls are not cleared between players.
    int dings() {
        const auto& calls = env.sounds().calls;
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const std::string& c) { return c.find("ding") != std::string::npos; }));
    }

    movietest::MovieEnvironment env;
    Model* model = nullptr;
};

TEST_F(MoviePlayerTest, AMovieEndsAtTheTickAfterTheDrawThatPassesItsLength) {
    struct Case {
        const char* what;
        const char* movie;
        bool looping;
        std::vector<float> draws;
        bool finished;
    };
    // The first draw at 10 starts the 2 s movie, so it ends at 12: 11.9 is inside and 12.5 past
    // it. Without a draw the movie has not begun and cannot end.
    const Case cases[] = {
        {"still inside", "duo", false, {10.0f, 11.9f}, false},
        {"past the end", "duo", false, {10.0f, 12.5f}, true},
        {"looping", "duo", true, {10.0f, 12.5f, 31.0f}, false},
        {"length 0 never ends", "still", false, {10.0f, 1000.0f}, false},
        {"no actors ends at once", "empty", false, {10.0f}, true},
        {"never drawn", "duo", false, {}, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MoviePlayer> player = play(c.movie);
        player->setIsLooping(c.looping);
        ASSERT_FALSE(player->tick()) << c.what;  // registers
        EXPECT_TRUE(listed(player.get())) << c.what;
        EXPECT_EQ(drawThenTick(*player, c.draws), c.finished) << c.what;
        EXPECT_EQ(listed(player.get()), !c.finished) << c.what;
    }
    // A stopped player finishes at its next tick, drawn or not.
    std::unique_ptr<MoviePlayer> player = play("still");
    player->tick();
    // Ends even a movie of length 0, which would not finish by itself.
    player->stop();
    EXPECT_TRUE(player->tick());
    EXPECT_FALSE(listed(player.get()));
}

TEST_F(MoviePlayerTest, TheLastFrameIsShownAtTheDrawThatPassesTheEnd) {
    std::unique_ptr<MoviePlayer> player = play("duo");
    player->tick();
    player->draw(&env.recording(), 10.0f, 1.0f, 0.0f, 0.0f);
    env.recording().clear();
    player->draw(&env.recording(), 15.0f, 1.0f, 0.0f, 0.0f);
    // The draw itself marks the end; the tick that would take the player off the list has not come
    // yet.
    EXPECT_TRUE(player->isOver());
    // The card at its last frame: alpha 254.
    const auto draws = env.recording().draws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].color >> 24, 254u);
}

// The ding lies between 0.9 and 1.2 s. The looping player starts at 20, passes it on the way to
// 21.5, wraps at 22 and passes it again before 23.5: two dings on top of the earlier one.
TEST_F(MoviePlayerTest, SoundsPlayOnceAsTheMoviePassesThemAndAgainEachLoop) {
    std::unique_ptr<MoviePlayer> player = play("duo");
    player->tick();
    drawThenTick(*player, {10.0f, 10.5f, 10.9f});
    EXPECT_EQ(dings(), 0);
    drawThenTick(*player, {11.2f, 11.5f});
    EXPECT_EQ(dings(), 1);

    std::unique_ptr<MoviePlayer> looping = play("duo");
    looping->setIsLooping(true);
    looping->tick();
    drawThenTick(*looping, {20.0f, 21.5f, 22.5f, 23.5f});
    EXPECT_EQ(dings(), 3);
}

// "duo" is 2 s long; its time counts from the first draw at 10 s.
TEST_F(MoviePlayerTest, TheMovieTimeWrapsIntoTheLengthOnlyWhileLooping) {
    struct Case {
        const char* movie;
        bool looping;
        float at;
        float movieTime;
    };
    // 13.5 is 3.5 s after the first draw. Looping takes off one length of 2 and leaves 1.5;
    // otherwise the time runs on past the length.
    const Case cases[] = {
        {"duo", false, 10.5f, 0.5f}, {"duo", false, 13.5f, 3.5f},
        {"duo", true, 10.5f, 0.5f},  {"duo", true, 13.5f, 1.5f},
        {"still", false, 17.0f, 0.0f},  // a movie of length 0 stands at 0
    };
    for (const Case& c : cases) {
        std::unique_ptr<MoviePlayer> player = play(c.movie);
        player->setIsLooping(c.looping);
        player->tick();
        player->draw(&env.recording(), 10.0f, 1.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(player->getRelTime(c.at), c.movieTime) << c.movie << " at " << c.at;
    }
    std::unique_ptr<MoviePlayer> looping = play("duo");
    looping->setIsLooping(true);
    looping->tick();
    looping->draw(&env.recording(), 10.0f, 1.0f, 0.0f, 0.0f);
    // Both arguments are clock times. 11.8 to 12.3 is 1.8 to 2.3 s into the run and crosses 2,
    // where the movie starts over; 2.3 to 3.8 crosses no multiple of 2.
    EXPECT_TRUE(looping->loopsBetween(11.8f, 12.3f));
    EXPECT_FALSE(looping->loopsBetween(12.3f, 13.8f));
}

TEST_F(MoviePlayerTest, APressOfThePrimaryMouseSkipsASkippablePlayer) {
    std::unique_ptr<MoviePlayer> quiet = play("duo", false);
    std::unique_ptr<MoviePlayer> skippable = play("duo", true);
    quiet->tick();
    skippable->tick();
    // Presses are heard even while the mouse's buttons are off for everyone else.
    env.mouse(0).setButtonsEnabled(false);
    env.mouse(1).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    EXPECT_FALSE(skippable->isCancelled());
    // The right button skips too. The press takes the player off the list at once, and the next
    // tick just reports it as finished.
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_RIGHT, 1);
    EXPECT_TRUE(skippable->isCancelled());
    EXPECT_FALSE(listed(skippable.get()));
    EXPECT_TRUE(skippable->tick());
    EXPECT_FALSE(quiet->isCancelled());
    EXPECT_FALSE(quiet->tick());
    skippable.reset();
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);  // no listener is left behind
}

TEST_F(MoviePlayerTest, APlayerWithoutAMovieLoadsItByNameAtItsFirstTick) {
    MoviePlayer lazy(*model, "duo", nullptr, false, false, false);
    EXPECT_FALSE(lazy.tick());
    ASSERT_NE(lazy.getMovie(), nullptr);
    EXPECT_TRUE(listed(&lazy));
    EXPECT_EQ(MovieFactory::instance()->getRefCount("duo"), 1);

    MoviePlayer missing(*model, "absent", nullptr, false, false, false);
    EXPECT_TRUE(missing.tick());
    EXPECT_FALSE(listed(&missing));

    MoviePlayer nameless(*model, "", nullptr, false, false, false);
    EXPECT_TRUE(nameless.tick());
    // With neither a movie nor a name, tick returns true before the first tick counts as done.
    EXPECT_TRUE(nameless.firstTick);
}

TEST_F(MoviePlayerTest, TheLastChapterStaysLoadedUntilTheCreditsAreOver) {
    env.installMovie("Chapter5End", movietest::movieFixture("duo"));
    env.installMovie("credits", movietest::movieFixture("duo"));
    auto player = std::make_unique<MoviePlayer>(*model, "Chapter5End", nullptr, false, false, false);
    player->tick();
    // One count belongs to the player's clone, the other is an extra one the player takes for this
    // movie. The extra count outlasts the player and has to be given back separately, as the test
    // does below.
    EXPECT_EQ(MovieFactory::instance()->getRefCount("Chapter5End"), 2);
    EXPECT_TRUE(MovieFactory::instance()->isLoaded("credits"));
    player.reset();
    EXPECT_TRUE(MovieFactory::instance()->isLoaded("Chapter5End"));
    MovieFactory::instance()->decrementRefCounter("Chapter5End");
    EXPECT_FALSE(MovieFactory::instance()->isLoaded("Chapter5End"));
    EXPECT_TRUE(MovieFactory::instance()->isLoaded("credits"));
}

TEST_F(MoviePlayerTest, APlayerDeletedBeforeItFinishedLeavesTheModelAndTheMouse) {
    std::unique_ptr<MoviePlayer> player = play("duo", true);
    player->tick();
    ASSERT_TRUE(listed(player.get()));
    player.reset();
    EXPECT_EQ(model->getMoviePlayerCount(), 0);
    // A listener left behind by the deleted player would be called here through a dangling
    // pointer.
    env.mouse(0).fireDownEvent(Dez::Mouse::BUTTON_LEFT, 1);
    EXPECT_EQ(MovieFactory::instance()->getRefCount("duo"), 0);
}

}  // namespace
