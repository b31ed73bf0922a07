/*
 * Loads binary movie files through the factory and checks their counting, parameters, validation
 * and drawing. The factory keeps a loaded movie per name and hands out clones; a clone adds a
 * count, and when the count falls to zero the movie and its resource group are unloaded.
 * Parameters passed with a request fill in the "$" markers of that clone alone. The tests on
 * damaged files change a copy of the "duo" bytes at known offsets and expect a null movie and one
 * logged reason.
 */
#include "game/animation/Movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/animation/Actor.h"
#include "game/animation/AnimationTestFiles.h"
#include "game/animation/LabelGizmo.h"
#include "game/animation/MovieFactory.h"
#include "game/animation/MovieTestSupport.h"
#include "support/LogCapture.h"

namespace {

using movietest::MovieEnvironment;
using Params = std::map<std::string, Dez::UString>;

// The duo fixture: the header, then its four actors from byte 40, then the
// animation table.
const size_t kActors = 40;
// An actor record takes 32 bytes, so the table starts at 40 + 4 x 32 = 168. It holds one 8-byte
// file offset per actor, which makes kTable + 8 the entry of the second actor.
const size_t kTable = kActors + 4 * 32;

class MovieTest : public ::testing::Test {
protected:
    MovieTest() { MovieFactory::init(); }
    ~MovieTest() override { MovieFactory::destroy(); }

    MovieFactory& factory() { return *MovieFactory::instance(); }
    std::unique_ptr<Movie> get(const char* name, Params* params = nullptr) {
        return std::unique_ptr<Movie>(factory().getMovie(name, params));
    }
    // The substitute text tells an actor without a label from one whose text is empty.
    static std::string textOf(const Movie& movie, int actor) {
        LabelGizmo* label = movie.getActor(actor)->getLabel();
        return label ? label->getText().toUtf8() : "<no label>";
    }

    MovieEnvironment env;
    const std::string duo = movietest::movieFixture("duo");
};

// Both clones share one loaded movie, so the card is read once however many titles are shown, and
// its group must stay until the second clone is gone.
TEST_F(MovieTest, ClonesShowTheirOwnParametersAndTheLastOneUnloadsTheMovie) {
    env.installMovie("duo", duo);
    Params first{{"TITLE", Dez::UString("ab")}};
    Params second{{"TITLE", Dez::UString("ba")}};
    std::unique_ptr<Movie> a = get("duo", &first);
    std::unique_ptr<Movie> b = get("duo", &second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(textOf(*a, 1), "ab");
    EXPECT_EQ(textOf(*b, 1), "ba");
    EXPECT_FLOAT_EQ(a->getLength(), 2.0f);
    EXPECT_EQ(factory().getRefCount("duo"), 2);
    EXPECT_EQ(env.card()->reads, 1);

    a.reset();
    EXPECT_TRUE(factory().isLoaded("duo"));
    EXPECT_EQ(env.card()->drops, 0);
    EXPECT_EQ(textOf(*b, 1), "ba");
    b.reset();
    EXPECT_FALSE(factory().isLoaded("duo"));
    EXPECT_EQ(factory().getRefCount("duo"), 0);
    EXPECT_EQ(env.card()->drops, 1);  // the group "movie_duo" went with it

    // The next request reads the file and the group again.
    env.installMovie("duo", movietest::movieFixture("still"));
    // The file under this name now holds "still". Its single actor, against the four of "duo",
    // shows that nothing of the old movie was kept.
    std::unique_ptr<Movie> again = get("duo");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getActorCount(), 1);
    EXPECT_EQ(env.card()->reads, 2);
}

// A marker is looked up in the caller's parameters first, then in the string tables, which know
// GREETING but not TITLE. An empty text counts as found. A marker found in neither place stays
// visible as "$TITLE", and the actor goes on reporting that it requires parameters.
TEST_F(MovieTest, TextParametersComeFromTheCallerThenTheStringTables) {
    env.installMovie("duo", duo);
    struct Case {
        const char* what;
        std::unique_ptr<Params> params;
        const char* title;
        const char* greeting;
    };
    Case cases[] = {
        {"no parameters", nullptr, "$TITLE", "ab ab"},
        {"the caller's text", std::make_unique<Params>(Params{{"TITLE", Dez::UString("b")}}), "b", "ab ab"},
        {"the caller wins", std::make_unique<Params>(Params{{"GREETING", Dez::UString("X")}}), "$TITLE", "X"},
        {"an empty text", std::make_unique<Params>(Params{{"TITLE", Dez::UString("")}}), "", "ab ab"},
    };
    for (Case& c : cases) {
        std::unique_ptr<Movie> movie = get("duo", c.params.get());
        ASSERT_TRUE(movie) << c.what;
        EXPECT_EQ(textOf(*movie, 1), c.title) << c.what;
        EXPECT_EQ(textOf(*movie, 3), c.greeting) << c.what;
        EXPECT_EQ(movie->getActor(1)->requiresParams(), std::string(c.title) == "$TITLE") << c.what;
    }
}

TEST_F(MovieTest, ImageParametersNameAnImageOrLeaveTheActorWithout) {
    env.installMovie("duo", duo);
    Params icon{{"ICON", Dez::UString("IMAGE_MOVIE_CARD")}};
    Params other{{"TITLE", Dez::UString("b")}};
    std::unique_ptr<Movie> named = get("duo", &icon);
    std::unique_ptr<Movie> unnamed = get("duo", &other);
    std::unique_ptr<Movie> bare = get("duo");
    EXPECT_EQ(named->getActor(2)->getImage(), env.card());
    EXPECT_EQ(unnamed->getActor(2)->getImage(), nullptr);
    EXPECT_EQ(bare->getActor(2)->getImage(), nullptr);
    // The marker is kept as the image id when no parameter fills it, so the image stays null
    // without a fallback.
    EXPECT_EQ(bare->getActor(2)->getImageId(), "$ICON");
    EXPECT_EQ(bare->getActor(0)->getImage(), env.card());
}

TEST_F(MovieTest, DamagedMovieFilesAreRefusedWithTheirReason) {
    const size_t record0 = size_t(int64In(duo, kTable));
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        const char* reason;
    };
    // The header offsets patched here are 0x0C for the actor count, 0x10 for the actors, 0x18 for
    // the animation table and 0x20 for the string table. kActors + 32 is the second actor, whose
    // text offset is at 8 and alignment at 24 within the record.
    const Case cases[] = {
        {"a zero animation entry", [&](std::string& f) { patch<int64_t>(f, kTable + 8, 0); }, "has no animation"},
        {"a shared animation", [&](std::string& f) { patch<int64_t>(f, kTable + 8, int64In(f, kTable)); },
         "share one animation"},
        {"an animation over the table", [&](std::string& f) { patch<int64_t>(f, kTable, int64_t(kTable)); },
         "overlaps"},
        {"too many actors", [](std::string& f) { patch<int32_t>(f, 0x0C, 100000); }, "actor count"},
        {"a negative count", [](std::string& f) { patch<int32_t>(f, 0x0C, -1); }, "negative"},
        {"truncated", [](std::string& f) { f.resize(f.size() / 2); }, "refused"},
        {"shorter than the header", [](std::string& f) { f.resize(20); }, "header"},
        {"a text past the strings", [](std::string& f) { patch<int32_t>(f, kActors + 32 + 8, 1 << 30); },
         "string table"},
        {"a string table in the header", [](std::string& f) { patch<int64_t>(f, 0x20, 8); }, "string table"},
        {"a width that is no number",
         [](std::string& f) { patch<float>(f, kActors + 16, std::numeric_limits<float>::quiet_NaN()); }, "width"},
        {"an unknown alignment", [](std::string& f) { patch<int32_t>(f, kActors + 32 + 24, 7); }, "alignment"},
        {"a damaged animation", [&](std::string& f) { patch<int64_t>(f, record0 + 0x28, 1 << 20); },
         "animation is damaged"},
        {"no actors and actors far away",
         [](std::string& f) {
             // With a count of 0 no actor would be read from this offset, yet a position of 2^62
             // is still refused.
             patch<int32_t>(f, 0x0C, 0);
             patch<int64_t>(f, 0x10, int64_t(1) << 62);
         },
         "without actors"},
        {"no actors and an animation table before the file",
         [](std::string& f) {
             patch<int32_t>(f, 0x0C, 0);
             patch<int64_t>(f, 0x18, -(int64_t(1) << 40));
         },
         "without actors"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damages from adding up. The name "bad" can be used
        // again because a refused movie does not stay loaded.
        std::string bytes = duo;
        c.damage(bytes);
        env.installMovie("bad", bytes);
        LogCapture log;
        EXPECT_EQ(get("bad"), nullptr) << c.what;
        EXPECT_EQ(log.count("movie res/movie/bad/bad.movie.binuni refused"), 1) << c.what;
        EXPECT_EQ(log.count(c.reason), 1) << c.what;
        EXPECT_FALSE(factory().isLoaded("bad")) << c.what;
    }
    // Having no actors is allowed in itself, with a length of -1; the two cases above are refused
    // for their offsets.
    env.installMovie("empty", movietest::movieFixture("empty"));
    std::unique_ptr<Movie> empty = get("empty");
    ASSERT_TRUE(empty);
    EXPECT_FLOAT_EQ(empty->getLength(), -1.0f);
}

TEST_F(MovieTest, NamesThatCouldLeaveTheFolderAreRefused) {
    env.installMovie("eol_2.5_statsin", duo);
    EXPECT_TRUE(get("eol_2.5_statsin"));
    LogCapture log;
    for (const char* name : {"../duo", "a/b", "", "..", "a..b", "duo\\x"}) EXPECT_EQ(get(name), nullptr) << name;
    EXPECT_EQ(factory().getMovie(nullptr, nullptr), nullptr);
    // Six names from the loop and the null one. Single dots are accepted, as the first name shows,
    // but two in a row are not.
    EXPECT_EQ(log.count("movie name"), 7);
}

TEST_F(MovieTest, TheLastChapterBringsTheCreditsWhichStayForTheRun) {
    env.installMovie("Chapter5End", duo);
    env.installMovie("credits", duo);
    std::unique_ptr<Movie> ending = get("Chapter5End");
    ASSERT_TRUE(ending);
    EXPECT_TRUE(factory().isLoaded("credits"));
    std::unique_ptr<Movie> credits = get("credits");
    credits.reset();
    ending.reset();
    EXPECT_FALSE(factory().isLoaded("Chapter5End"));
    EXPECT_TRUE(factory().isLoaded("credits"));
    // The remaining count came with the last chapter and belongs to no clone, so the credits stay
    // loaded after both clones are gone. The chapter itself gets no extra count here, unlike when
    // a player loads it.
    EXPECT_EQ(factory().getRefCount("credits"), 1);
}

TEST_F(MovieTest, AnExtraCountKeepsAMovieUntilItIsGivenBack) {
    env.installMovie("duo", duo);
    std::unique_ptr<Movie> movie = get("duo");
    factory().incrementRefCounter("duo");
    movie.reset();
    EXPECT_TRUE(factory().isLoaded("duo"));
    factory().decrementRefCounter("duo");
    EXPECT_FALSE(factory().isLoaded("duo"));
    factory().decrementRefCounter("duo");  // no count: nothing happens

    // Only a count taken without a clone can be given back.
    movie = get("duo");
    LogCapture log;
    // The one count left belongs to the clone. Giving it back here would unload the movie while
    // the clone still uses it, so the call is refused and logged.
    factory().decrementRefCounter("duo");
    EXPECT_TRUE(factory().isLoaded("duo"));
    EXPECT_EQ(factory().getRefCount("duo"), 1);
    EXPECT_EQ(log.count("no extra count"), 1);
}

TEST_F(MovieTest, TheFactoryReleasesItsClonesAsItGoesAndAStrayCloneOutlivesIt) {
    env.installMovie("duo", duo);
    factory().preloadMovie("duo");
    factory().preloadMovie("duo");
    // This stencil is loaded apart from the two preloads, and its clone is not counted: the
    // factory still logs 2 and then 1 as it releases its own.
    std::unique_ptr<Movie> stencil(factory().loadMovie("duo"));
    std::unique_ptr<Movie> stray(stencil->clone(nullptr));
    LogCapture log;
    // The fixture's destructor calls destroy once more, so it must also cope with a factory that
    // is already gone.
    MovieFactory::destroy();
    EXPECT_EQ(log.count("releasing movie 'duo' refcount=2"), 1);
    EXPECT_EQ(log.count("releasing movie 'duo' refcount=1"), 1);
    EXPECT_EQ(env.card()->drops, 1);
    stray.reset();  // its factory is gone: nothing to tell
    stencil->releaseResources();
}

TEST_F(MovieTest, ActorsFadeTintFitAndFollowTheMovieTransform) {
    env.installMovie("duo", duo);
    Params params{{"TITLE", Dez::UString("WW")}, {"ICON", Dez::UString("IMAGE_MOVIE_CARD")}};
    std::unique_ptr<Movie> movie = get("duo", &params);
    RecordingGraphics& g = env.recording();
    const int stackSize = g.getTransformStackSize();
    const float scale = 2.0f, x = 5.0f, y = 7.0f;

    // The card fades in from nothing: invisible at 0, half there at 1 s.
    movie->getActor(0)->draw(&g, 0.0f, scale, x, y);
    EXPECT_TRUE(g.draws().empty());
    movie->getActor(0)->draw(&g, 1.0f, scale, x, y);
    ASSERT_EQ(g.draws().size(), 1u);
    const auto card = g.draws()[0];
    EXPECT_EQ(card.image, env.card());
    EXPECT_TRUE(card.colorization);
    EXPECT_EQ(card.color, 0x7FFFFFFFu);
    // The movie scale acts before the offset: 100 x 2 + 5 = 205, and 50 x 2 + 7 = 107 below.
    EXPECT_NEAR(card.toSurface().x, 100 * scale + x, 1e-3);
    EXPECT_NEAR(card.toSurface().y, 50 * scale + y, 1e-3);

    // The red title is 300 pixels wide, fitted into 50 before the animation
    // and the movie scale act: its two letters stand 150 x 50/300 x 2 apart.
    g.clear();
    movie->getActor(1)->draw(&g, 0.5f, scale, x, y);
    const auto glyphs = g.draws();
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].color, 0xFFFF0000u);
    EXPECT_NEAR(glyphs[1].toSurface().x - glyphs[0].toSurface().x, 50.0f, 1e-3);
    EXPECT_FALSE(g.calls.back().colorization);

    // The icon from the parameters, at twice its size, then the movie's.
    g.clear();
    movie->getActor(2)->draw(&g, 0.0f, scale, x, y);
    ASSERT_EQ(g.draws().size(), 1u);
    // Two points one image pixel apart are compared, so the offset cancels out: 1 x 2 for the icon
    // x 2 for the movie gives 4.
    EXPECT_NEAR(g.draws()[0].toSurface(1, 0).x - g.draws()[0].toSurface().x, 4.0f, 1e-3);
    EXPECT_EQ(g.getTransformStackSize(), stackSize);
}

}  // namespace
