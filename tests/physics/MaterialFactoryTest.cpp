/*
 * Checks how material definitions are read from XML into the one shared MaterialFactory and looked
 * up by id. Each test calls init with a path, fetches the factory through instance and asks get
 * for ids; the fixture's destructor calls destroy, so no factory carries over into the next test.
 * The input is a fixture file, files written into a temporary folder, or the game's own materials
 * file.
 */
#include "physics/MaterialFactory.h"

#include <gtest/gtest.h>

#include <string>

#include "physics/Body.h"
#include "physics/Material.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/BuildPaths.h"

namespace {

using ZezuZod::Material;

std::string materialFactoryFixture(const char* name) {
    return std::string(BuildPaths::testDataDir()) + "/physics/" + name;
}

class MaterialFactoryTest : public ::testing::Test {
protected:
    ~MaterialFactoryTest() override { MaterialFactory::destroy(); }
};

TEST_F(MaterialFactoryTest, ReadsEveryElementWithAnIdAndLaterEntriesReplaceEarlierOnes) {
    LogCapture log;
    MaterialFactory::init(materialFactoryFixture("materials.xml").c_str());
    MaterialFactory* factory = MaterialFactory::instance();
    ASSERT_NE(factory, nullptr);

    Material* rock = factory->get("rock");
    ASSERT_NE(rock, nullptr);
    EXPECT_FLOAT_EQ(rock->friction, 0.6f);
    EXPECT_FLOAT_EQ(rock->bounciness, 0.1f);
    EXPECT_FLOAT_EQ(rock->bounceMinVel, 5);

    Material* glue = factory->get("glue");  // the later element, whatever its name
    ASSERT_NE(glue, nullptr);
    EXPECT_FLOAT_EQ(glue->friction, 0.9f);
    EXPECT_FLOAT_EQ(glue->stickiness, 50);
    EXPECT_EQ(glue->bounceMinVel, 0);

    ZezuZod::Body body("b", 0);
    body.setMaterial(factory->get("bare"));
    EXPECT_EQ(body.getStickiness(), 0);
    EXPECT_FALSE(body.isSticky());

    Material* odd = factory->get("odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->friction, 0);
    EXPECT_EQ(odd->bounciness, 0);
    // The count covers the whole file. The lookup above shows that an element is still kept after
    // a value is turned down, with 0 for friction and bounciness.
    EXPECT_EQ(log.count("is not a usable number"), 2);
    EXPECT_TRUE(log.contains("has no id"));
}

TEST_F(MaterialFactoryTest, AnUnknownIdStaysUnknown) {
    MaterialFactory::init(materialFactoryFixture("materials.xml").c_str());
    EXPECT_EQ(MaterialFactory::instance()->get("lava"), nullptr);
    // Asked twice: a failed lookup that left an entry behind, as operator[] on a map does, would
    // show on the second call.
    EXPECT_EQ(MaterialFactory::instance()->get("lava"), nullptr);
    EXPECT_NE(MaterialFactory::instance()->get("rock"), nullptr);
}

TEST_F(MaterialFactoryTest, AMissingOrBrokenFileLeavesTheFactoryEmpty) {
    TempFolder folder;
    const std::string cases[] = {
        folder.file("missing.xml"),
        folder.write("broken.xml", "<materials><material id=\"rock\" friction=\"1\"></materials>"),
        folder.write("noids.xml", "<materials><material friction=\"1\"/><material/></materials>"),
        folder.write("empty.xml", "<?xml version=\"1.0\"?>\n"),
    };
    // init runs four times here with no destroy in between, so a repeated init has to give a
    // working, empty factory too.
    for (const std::string& path : cases) {
        LogCapture log;
        MaterialFactory::init(path.c_str());
        ASSERT_NE(MaterialFactory::instance(), nullptr) << path;
        EXPECT_EQ(MaterialFactory::instance()->get("rock"), nullptr) << path;
        EXPECT_TRUE(log.contains("materials:")) << path;
    }
}

TEST_F(MaterialFactoryTest, TheGamesOwnMaterialsHaveRockAndStrand) {
    MaterialFactory::init((std::string(BuildPaths::gameDir()) + "/properties/materials.xml").c_str());
    for (const char* id : {"rock", "strand"}) {
        Material* m = MaterialFactory::instance()->get(id);
        ASSERT_NE(m, nullptr) << id;
        EXPECT_GT(m->friction, 0) << id;
        EXPECT_EQ(m->stickiness, 0) << id;
    }
}

}  // namespace
