#include "engine/resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Sound.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
#include "support/LogCapture.h"

namespace {

using Dez::Image;
using Dez::ResourceManager;

FakeImage* fake(Image* image) {
    return static_cast<FakeImage*>(image);
}

class ResourceManagerTest : public testing::Test {
protected:
    // The manager reads its string tables when made, so tests write them first.
    ResourceManager& manager(const std::string& language = "", const std::string& fallback = "") {
        loader = std::make_unique<FakeResourceLoader>(language, fallback);
        made = std::make_unique<ResourceManager>(loader.get(), nullptr, language, fallback);
        return *made;
    }
    bool parse(const std::string& xml) {
        env.write("list.xml", xml);
        return made->parseResourceFile("list.xml", nullptr);
    }

    DataFolderEnvironment env;
    std::unique_ptr<FakeResourceLoader> loader;
    std::unique_ptr<ResourceManager> made;
};

TEST_F(ResourceManagerTest, EntriesGetPrefixedIdsAndPaths) {
    struct Case {
        const char* prefix;
        const char* expectedPath;
    };
    const Case cases[] = {
        {"./res/images", "res/images/logo"},
        {"res/images/", "res/images/logo"},
        {".\\res\\images\\", "res\\images\\logo"},
        {"", "/logo"},
    };
    for (const Case& c : cases) {
        ResourceManager& m = manager();
        ASSERT_TRUE(parse(std::string("<list><resources id='g'><SetDefaults path='") + c.prefix +
                          "' idprefix='IMAGE_'/><Image id='LOGO' path='logo' atlasid='3'/></resources></list>"));
        Image* image = m.getImage("IMAGE_LOGO");
        ASSERT_NE(image, nullptr) << c.prefix;
        EXPECT_EQ(image->getPath(), c.expectedPath);
        EXPECT_EQ(loader->lastAtlasId, 3);
    }
}

TEST_F(ResourceManagerTest, LanguageAttributeReplacesThePath) {
    struct Case {
        const char* language;
        const char* fallback;
        const char* expectedPath;
    };
    const Case cases[] = {
        {"de", "en", "logo_de"},
        {"fr", "en", "logo_en"},
        {"fr", "", "logo"},
        {"", "", "logo"},
    };
    for (const Case& c : cases) {
        ResourceManager& m = manager(c.language, c.fallback);
        ASSERT_TRUE(parse("<l><resources id='g'><image id='A' en='logo_en' path='logo' de='logo_de'/></resources></l>"));
        EXPECT_EQ(m.getImage("A")->getPath(), c.expectedPath) << c.language << "/" << c.fallback;
    }
}

TEST_F(ResourceManagerTest, SharedPathsStayLoadedUntilEveryGroupIsUnloaded) {
    ResourceManager& m = manager();
    ASSERT_TRUE(parse(
        "<l><resources id='one'><image id='A' path='shared'/><image id='B' path='shared'/></resources>"
        "<resources id='two'><image id='C' path='shared'/><image id='D' path='own'/></resources></l>"));
    FakeImage* shared = fake(m.getImage("A"));
    EXPECT_EQ(m.getImage("B"), shared);
    EXPECT_EQ(m.getImage("C"), shared);

    EXPECT_TRUE(m.loadResourceGroup("one"));
    EXPECT_EQ(shared->getLoadCount(), 1);  // two ids, one path: counted once
    EXPECT_TRUE(m.loadResourceGroup("two"));
    m.unloadResourceGroup("one");
    EXPECT_TRUE(shared->isLoaded());
    m.unloadResourceGroup("two");
    EXPECT_FALSE(shared->isLoaded());
    EXPECT_FALSE(m.getImage("D")->isLoaded());
    EXPECT_EQ(shared->reads, 1);
    EXPECT_EQ(shared->drops, 1);
}

TEST_F(ResourceManagerTest, ParsingAgainKeepsCountsAndRebuildsGroups) {
    ResourceManager& m = manager();
    const std::string list = "<l><resources id='g'><image id='A' path='a'/></resources></l>";
    ASSERT_TRUE(parse(list));
    Image* a = m.getImage("A");
    m.loadResourceGroup("g");
    ASSERT_TRUE(parse(list));
    EXPECT_EQ(m.getImage("A"), a);
    EXPECT_EQ(a->getLoadCount(), 1);
    m.unloadResourceGroup("g");
    EXPECT_FALSE(a->isLoaded());
}

TEST_F(ResourceManagerTest, GroupLoadReportsMissingFilesAndUnknownGroups) {
    ResourceManager& m = manager();
    loader->missing.insert("gone");
    ASSERT_TRUE(parse("<l><resources id='g'><image id='A' path='gone'/><image id='B' path='here'/></resources></l>"));
    LogCapture log;
    EXPECT_FALSE(m.loadResourceGroup("g"));
    EXPECT_TRUE(m.getImage("B")->isLoaded());
    EXPECT_TRUE(m.loadResourceGroup("g"));  // already loaded: nothing is read again

    EXPECT_FALSE(m.loadResourceGroup("nope"));
    m.unloadResourceGroup("nope");
    EXPECT_EQ(log.count("resource group not found: nope"), 2);
}

TEST_F(ResourceManagerTest, ShutdownStopsAGroupLoad) {
    ResourceManager& m = manager();
    ASSERT_TRUE(parse("<l><resources id='g'><image id='A' path='a'/><image id='B' path='b'/></resources></l>"));
    env.requestShutdown();
    LogCapture log;
    EXPECT_FALSE(m.loadResourceGroup("g"));
    EXPECT_TRUE(log.contains("aborting load of resource group 'g' due to shutdown"));
    EXPECT_TRUE(m.getImage("A")->isLoaded());
    EXPECT_FALSE(m.getImage("B")->isLoaded());
}

TEST_F(ResourceManagerTest, IncompleteEntriesAreSkippedWithALogLine) {
    ResourceManager& m = manager();
    LogCapture log;
    ASSERT_TRUE(parse(
        "<l><resources><image id='NOGROUP' path='x'/></resources>"
        "<resources id='g'>"
        "<image path='no-id'/><image id='NOPATH'/>"
        "<SetDefaults path='ignored/'/>"
        "<image id='KEPT' path='kept'/><other id='O' path='o'/></resources></l>"));
    EXPECT_EQ(m.getImage("KEPT")->getPath(), "kept");
    EXPECT_EQ(log.count("skipped"), 4);
    log.clear();
    EXPECT_EQ(m.getImage("NOPATH"), nullptr);
    EXPECT_EQ(m.getImage("O"), nullptr);
    EXPECT_FALSE(m.loadResourceGroup("NOGROUP"));
}

TEST_F(ResourceManagerTest, UnreadableListChangesNothing) {
    ResourceManager& m = manager();
    EXPECT_FALSE(parse("<l><resources id='g'><image id='A' path='a'/>"));
    EXPECT_FALSE(m.parseResourceFile("absent.xml", nullptr));
    LogCapture log;
    EXPECT_EQ(m.getImage("A"), nullptr);
    EXPECT_TRUE(log.contains("[WARNING: ResourceManager::getImage] image with id A not found"));
}

TEST_F(ResourceManagerTest, LookupsByKind) {
    ResourceManager& m = manager();
    ASSERT_TRUE(parse("<l><resources id='g'><font id='F' path='f'/><image id='I' path='i'/></resources></l>"));
    LogCapture log;
    EXPECT_NE(m.getFont("F"), nullptr);
    EXPECT_EQ(m.getImage("F"), nullptr);  // known id of another kind: no line
    EXPECT_EQ(m.getFont("I"), nullptr);
    EXPECT_EQ(m.getSound("I"), nullptr);
    EXPECT_EQ(m.getSound("NONE"), nullptr);
    EXPECT_EQ(m.getFont("NONE"), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

// Only the id decides what getAllSounds looks at; the kind decides what it
// gives. A list can enter an image under a sound id, directly or by naming a
// known path again.
TEST_F(ResourceManagerTest, AllSoundsAreTheSoundsWhoseIdsBeginWithSound) {
    ResourceManager& m = manager();
    ASSERT_TRUE(parse("<l><resources id='g'><sound id='SOUND_POP' path='pop'/><image id='SOUND_LOGO' path='logo'/>"
                      "<sound id='SOUND_ALIAS' path='logo'/><font id='SOUNDFONT' path='f'/>"
                      "<sound id='POP_TOO' path='pop2'/></resources></l>"));
    std::vector<Dez::Sound*> sounds;
    m.getAllSounds(sounds);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], m.getSound("SOUND_POP"));
    EXPECT_EQ(sounds[0]->getPath(), "pop");
}

TEST_F(ResourceManagerTest, ImageFromPathIsCountedAtEveryCall) {
    ResourceManager& m = manager();
    loader->missing.insert("gone");
    Image* first = m.getImageFromPath("pic");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m.getImageFromPath("pic"), first);
    EXPECT_EQ(first->getLoadCount(), 2);
    EXPECT_EQ(m.getImageFromPath("gone"), nullptr);
}

TEST_F(ResourceManagerTest, StringTablesChooseTheLanguageText) {
    env.write("properties/text.xml",
              "<strings>"
              "<s id='BOTH' de='Sprache' text='default' en='fallback'/>"
              "<s id='FALLBACK' text='default' en='fallback'/>"
              "<s id='DEFAULT' text='default'/>"
              "<s id='OVERRIDDEN' text='base'/>"
              "<s text='no id'/><s id='NO_TEXT'/>"
              "<s id='UTF8' text='Gr\xC3\xBC\xC3\x9F\x65'/>"
              "</strings>");
    env.write("properties/text.de.xml", "<strings><s id='OVERRIDDEN' text='language table'/></strings>");
    LogCapture log;
    ResourceManager& m = manager("de", "en");
    EXPECT_STREQ(m.getString("BOTH").toUtf8(), "Sprache");
    EXPECT_STREQ(m.getString("FALLBACK").toUtf8(), "fallback");
    EXPECT_STREQ(m.getString("DEFAULT").toUtf8(), "default");
    EXPECT_STREQ(m.getString("OVERRIDDEN").toUtf8(), "language table");
    EXPECT_EQ(m.getString("UTF8").length(), 5);
    EXPECT_FALSE(m.hasString("NO_TEXT"));
    EXPECT_EQ(log.count("skipped"), 2);

    EXPECT_FALSE(m.hasString("MISSING"));
    EXPECT_EQ(m.getString("MISSING").length(), 0);
    EXPECT_TRUE(m.hasString("MISSING"));
}

TEST_F(ResourceManagerTest, MissingStringTableIsLogged) {
    LogCapture log;
    ResourceManager& m = manager("fr", "");
    EXPECT_TRUE(log.contains("Could not load strings: properties/text.xml"));
    EXPECT_TRUE(log.contains("Could not load strings: properties/text.fr.xml"));
    EXPECT_FALSE(m.hasString("ANY"));
}

}  // namespace
