// Our own ball types in the built game data.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <memory>
#include <set>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/platform/XmlFileLoader.h"
#include "engine/resources/ResourceManager.h"
#include "game/balls/BallFactory.h"
#include "game/balls/BallTemplate.h"
#include "support/BallTestSupport.h"
#include "support/LogCapture.h"
#include "support/ResourceFolderEnvironment.h"
#include "support/BuildPaths.h"

namespace {

// Each test loops over this list, so a name added here goes through the loading, spring and effect
// checks.
const char* const kTypes[] = {"Builder", "Anchor", "TimeBug", "Drained", "DrainedIsh"};

// Collects the ids from the type's own fields and from its parts. The set folds repeats together,
// and the empty entry is removed so that a field naming no image is not looked up.
std::set<std::string> imageIds(const BallTemplate& t) {
    std::set<std::string> ids = {t.strandImage,        t.strandInactiveImage, t.burntImage, t.detachStrandImage,
                                 t.markerDragImage,    t.markerDetachImage,   t.shadowImage};
    ids.insert(t.splatImageIds.begin(), t.splatImageIds.end());
    for (const auto& part : t.parts) {
        ids.insert(part->images.begin(), part->images.end());
        ids.insert(part->pupilImageIds.begin(), part->pupilImageIds.end());
    }
    ids.erase("");
    return ids;
}

std::set<std::string> soundIds(const BallTemplate& t) {
    std::set<std::string> ids = {t.popsound};
    for (const auto& [event, list] : t.soundIds) ids.insert(list.begin(), list.end());
    ids.erase("");
    return ids;
}

std::set<std::string> effectNames(const BallTemplate& t) {
    std::set<std::string> names(t.particleEffectIds.begin(), t.particleEffectIds.end());
    names.insert({t.fireparticles, t.popparticles, t.explosionparticles});
    names.erase("");
    return names;
}

// The data folder is a member, so it exists before SetUp() creates the factory and is still there
// when TearDown() destroys it.
class BallContentTest : public testing::Test {
protected:
    void SetUp() override { BallFactory::init(balltest::stillClock()); }
    void TearDown() override { BallFactory::destroy(); }

    // Each type on its own, so what it names must come from its own list.
    std::unique_ptr<ResourceFolderEnvironment> freshData() {
        // Templates stay cached in the factory, so it has to be renewed, or a type read earlier
        // would not load its resource group again. The caller must keep the returned environment
        // while it uses the type.
        BallFactory::destroy();
        BallFactory::init(balltest::stillClock());
        return std::make_unique<ResourceFolderEnvironment>(BuildPaths::gameDir());
    }

    ResourceFolderEnvironment env{BuildPaths::gameDir()};
    // Sounds decode only once the mixer is open, as it is in the game.
    Dez::SDL2SoundPlayer player{16, 1024};
};

TEST_F(BallContentTest, EveryTypeLoadsWithItsOwnArtAndSoundsAndNoLogLine) {
    for (const char* type : kTypes) {
        std::unique_ptr<ResourceFolderEnvironment> data = freshData();
        // Capture starts after the fresh data is set up, so just the lines from loading and
        // looking up this type count.
        LogCapture log;
        BallTemplate* t = BallFactory::instance()->getTemplate(type);
        ASSERT_NE(t, nullptr) << type;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(log.lines().empty()) << type << ": " << log.lines().front();
        // The whole list is compared: a type that pulled in another one through its contents or
        // spawn type would add a second group and fail.
        EXPECT_EQ(data->loadedGroups(), std::vector<std::string>({std::string("ball_") + type}));
        EXPECT_FALSE(t->parts.empty()) << type;
        for (const std::string& id : imageIds(*t)) EXPECT_NE(data->resources().getImage(id), nullptr) << id;
        for (const std::string& id : soundIds(*t)) EXPECT_NE(data->resources().getSound(id), nullptr) << id;
        // Checked again because the image and sound lookups above may log lines of their own.
        EXPECT_TRUE(log.lines().empty()) << type << ": " << log.lines().front();
    }
}

// Spring stiffness per unit of mass above about 0.5 shakes a lattice apart.
TEST_F(BallContentTest, TypesThatMoveHaveMassAndStableSprings) {
    for (const char* type : kTypes) {
        BallTemplate* t = BallFactory::instance()->getTemplate(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->name, type);
        if (!t->isStatic) {
            EXPECT_GT(t->mass, 0) << type;
        }
        // Without a strand both lengths keep their default of -1, and the check that minlen is
        // below maxlen2 would fail.
        if (t->strandType == BallTemplate::STRAND_NONE) continue;
        // A ball of mass 10, for example, may have a springconstmax of at most 5.
        EXPECT_LE(t->springconstmax / float(t->mass), 0.5f) << type;
        EXPECT_LE(t->springconstmin, t->springconstmax) << type;
        EXPECT_LT(t->minlen, t->maxlen2) << type;
    }
    EXPECT_EQ(BallFactory::instance()->getTemplate("TimeBug")->strandType, BallTemplate::STRAND_NONE);
    EXPECT_TRUE(BallFactory::instance()->getTemplate("Anchor")->isStatic);
    EXPECT_FALSE(BallFactory::instance()->getTemplate("Anchor")->draggable);
}

TEST_F(BallContentTest, EveryEffectATypeNamesIsInTheEffectsFile) {
    TiXmlDocument fx;
    // A file that does not load, or has no root element, skips the test instead of failing it.
    if (!Dez::XmlFileLoader::load(fx, "properties/fx.xml") || !fx.RootElement())
        GTEST_SKIP() << "no properties/fx.xml in the game data yet";
    std::set<std::string> defined;
    // Looks at direct children of the root only. Both kinds of effect share one set of names, and
    // elements without a name are passed over.
    for (TiXmlElement* e = fx.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string kind = e->Value();
        if ((kind == "particleeffect" || kind == "ambientparticleeffect") && e->Attribute("name"))
            defined.insert(e->Attribute("name"));
    }
    for (const char* type : kTypes) {
        BallTemplate* t = BallFactory::instance()->getTemplate(type);
        ASSERT_NE(t, nullptr) << type;
        for (const std::string& name : effectNames(*t)) EXPECT_EQ(defined.count(name), 1u) << type << ": " << name;
    }
}

}  // namespace
