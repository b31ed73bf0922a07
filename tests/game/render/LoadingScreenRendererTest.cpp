/*
 * Drives the loading screen by hand, one update at a time, and checks how phrases are read, added,
 * faded and removed, and then what a frame draws. The helper writes the text and resource files
 * first, because the phrases are there as soon as the screen is constructed. Alpha tells a label's
 * age: it is exactly 1 in the update that adds it and falls in the ones after. The random seed is
 * fixed where the order or spacing of phrases is drawn by chance.
 */
#include "game/render/LoadingScreenRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/resources/ResourceManager.h"
#include "game/animation/LabelGizmo.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
#include "support/BuildPaths.h"

namespace {

// A file that cannot be opened gives an empty string and no error.
std::string loadingScreenRendererReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The loading screen's resources with phrases of the test's choosing; the
// font is the game's own loading font (its glyph image needs no pixels here).
class LoadingScreenTest : public testing::Test {
protected:
    // The phrases go into a single-quoted XML attribute as they are, so they must not hold a
    // quote, an ampersand or a less-than sign. A second call replaces the resource manager; the
    // backdrop test does this after the first screen is gone.
    std::unique_ptr<LoadingScreenRenderer> screen(const std::string& phrases) {
        env.write("properties/text.xml", "<strings><string id='LABEL_LABEL' text='Title'/><string id='LOADING_TEXT' text='" +
                                             phrases + "'/></strings>");
        env.write("res/fonts/loading.txt", loadingScreenRendererReadFile(std::string(BuildPaths::gameDir()) + "/res/fonts/loading.txt"));
        env.write("resources.xml",
                  "<l><resources id='init'><SetDefaults path='res/fonts/' idprefix='FONT_'/><font id='LOADING' "
                  "path='loading'/><SetDefaults path='res/images/' idprefix='IMAGE_GLOBAL_'/><image "
                  "id='BLACK_SQUARE_10' path='black_square_10'/></resources></l>");
        resources = std::make_unique<Dez::ResourceManager>(&loader, nullptr, "", "");
        resources->parseResourceFile("resources.xml", nullptr);
        resources->loadResourceGroup("init");
        env.setResourceManager(resources.get());
        return std::make_unique<LoadingScreenRenderer>();
    }

    // The manager is declared last and so destroyed first, before the loader it was given a
    // pointer to.
    DataFolderEnvironment env;
    FakeResourceLoader loader;
    std::unique_ptr<Dez::ResourceManager> resources;
};

TEST_F(LoadingScreenTest, PhrasesAreSplitTrimmedAndShuffledOnce) {
    std::srand(7);
    // The commas give five pieces. The empty one between the double commas is dropped, outer
    // spaces are trimmed, and the space inside "three four" stays.
    auto loading = screen(" one ,two,, three four ,five");
    std::vector<std::string> phrases;
    for (const Dez::UString& phrase : loading->getPhrases()) phrases.push_back(phrase.toUtf8());
    // Sorted, so the check holds for whatever order the shuffle produced.
    std::vector<std::string> sorted = phrases;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"five", "one", "three four", "two"}));
}

TEST_F(LoadingScreenTest, APhraseFadesForTwoHundredEightyEightStepsAndThenTheScreenIsDone) {
    std::srand(1);
    auto loading = screen("only");
    loading->update();  // the first phrase comes at once
    ASSERT_EQ(loading->getLabelCount(), 1);
    EXPECT_FLOAT_EQ(loading->getAlpha(0), 1.0f);
    // Without this call further phrases would join after 20 to 45 steps and the count would not
    // stay at 1.
    loading->stopAddingLabels();
    for (int step = 1; step < 288; ++step) {
        loading->update();
        ASSERT_EQ(loading->getLabelCount(), 1) << step;
        EXPECT_FALSE(loading->isDone()) << step;
    }
    // One more step would take it to about 0.0036, below one level of 255.
    EXPECT_GT(loading->getAlpha(0) * 255.0f, 1.0f);
    // The next step ends near 0.0036 and takes off at most about 0.0025, which bounds the alpha
    // before it from above.
    EXPECT_LT(loading->getAlpha(0), 0.0036f + 0.0025f + 1e-4f);
    loading->update();
    EXPECT_EQ(loading->getLabelCount(), 0);
    EXPECT_TRUE(loading->isDone());
    // A hundred steps are more than twice the longest gap between phrases, so one added by mistake
    // would show.
    for (int step = 0; step < 100; ++step) loading->update();
    EXPECT_EQ(loading->getLabelCount(), 0);
}

TEST_F(LoadingScreenTest, NewPhrasesCome20To45StepsApartAndPushTheOlderOnesUp) {
    std::srand(3);
    auto loading = screen("a,b,c,d");
    int lastAdded = 0;
    // Gaps can take 26 values, from 20 to 45. In 2000 steps there are at least 44 of them, and
    // more than 15 different ones show that the spacing really varies.
    std::set<int> gaps;
    for (int step = 1; step <= 2000; ++step) {
        loading->update();
        const int count = loading->getLabelCount();
        // Only a phrase added in this step has not faded yet.
        if (count == 0 || loading->getAlpha(count - 1) != 1.0f) continue;
        if (lastAdded > 0) {
            EXPECT_GE(step - lastAdded, 20);
            EXPECT_LE(step - lastAdded, 45);
            gaps.insert(step - lastAdded);
        }
        lastAdded = step;
        EXPECT_FLOAT_EQ(loading->getLabel(count - 1)->getPosition().x, 30.0f);
        EXPECT_FLOAT_EQ(loading->getLabel(count - 1)->getPosition().y, 700.0f);
        // Labels run from oldest to newest. The newest is at y = 700 and each older one 40 higher:
        // 660, 620 and so on.
        for (int i = 0; i + 1 < count; ++i) {
            EXPECT_FLOAT_EQ(loading->getLabel(i)->getPosition().y, loading->getLabel(i + 1)->getPosition().y - 40.0f);
        }
    }
    EXPECT_GT(gaps.size(), 15u);
}

TEST_F(LoadingScreenTest, TheBackdropCoversTheSurfaceAndTheTitleIsCentredAt50) {
    // With an empty phrase list the backdrop and title must still be drawn, just without a phrase
    // label.
    for (const char* phrases : {"first,second", ""}) {
        SCOPED_TRACE(phrases);
        auto loading = screen(phrases);
        loading->update();
        loading->update();
        env.recording().clear();
        loading->draw(&env.recording());

        int backdrops = 0;
        int labels = 0;
        for (const auto& call : env.recording().calls) {
            if (call.name == "pushDebug" && call.text == "LabelGizmo") ++labels;
            if (call.name != "drawImage" || call.text.find("black_square_10") == std::string::npos) continue;
            ++backdrops;
            // The image is centred on (1280, 720) and its upper left corner is at (0, 0), so it is
            // drawn 2560 by 1440 and reaches past the surface.
            EXPECT_FLOAT_EQ(call.toSurface().x, 1280.0f);
            EXPECT_FLOAT_EQ(call.toSurface().y, 720.0f);
            EXPECT_FLOAT_EQ(call.toSurface(-0.5f, -0.5f).x, 0.0f);  // a 1 x 1 image here
            EXPECT_FLOAT_EQ(call.toSurface(-0.5f, -0.5f).y, 0.0f);
        }
        EXPECT_EQ(backdrops, 1);
        EXPECT_EQ(labels, std::string(phrases).empty() ? 0 : 1);

        // The title's glyphs lie on the line y = 50, spread evenly about the middle.
        float left = 1e9f;
        float right = -1e9f;
        for (const auto& call : env.recording().calls) {
            if (call.name != "drawImage" || call.text.find("loading") == std::string::npos) continue;
            // Phrases use the same font image but start at y = 700, so the height tells them from
            // the title.
            if (call.toSurface().y > 200.0f) continue;  // a phrase
            EXPECT_NEAR(call.toSurface().y, 50.0f, 25.0f);
            left = std::min(left, call.toSurface().x);
            right = std::max(right, call.toSurface().x);
        }
        // This fails unless glyphs were found at two or more different places, so the middle below
        // is a real one.
        ASSERT_LT(left, right);
        EXPECT_NEAR((left + right) * 0.5f, 640.0f, 20.0f);
    }
}

}  // namespace
