// The synthesised game sounds: every one listed loads and plays, by id too.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/SDL2Sound.h"
#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/SDL2ResourceLoader.h"
#include "support/AudioTestSupport.h"
#include "support/DataFolderEnvironment.h"
#include "support/LogCapture.h"
#include "support/BuildPaths.h"

namespace {

// The built game data with a real mixer and resource manager, both the
// test's, behind the environment's sound shortcuts.
class SoundingEnvironment : public DataFolderEnvironment {
public:
    SoundingEnvironment(Dez::ResourceManager* manager, Dez::SoundPlayer* player)
        : DataFolderEnvironment(BuildPaths::gameDir()), manager(manager), player(player) {}
    Dez::ResourceManager* getResourceManager() override { return manager; }
    Dez::SoundPlayer* getSoundPlayer() override { return player; }

private:
    Dez::ResourceManager* manager;
    Dez::SoundPlayer* player;
};

class GameSoundsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(manager.parseResourceFile("properties/resources.xml", nullptr));
        ASSERT_TRUE(manager.loadResourceGroup("common"));
    }
    Dez::SDL2SoundPlayer player{16, 1024};
    Dez::SDL2ResourceLoader loader{"en", "", true};
    Dez::ResourceManager manager{&loader, nullptr, "en", ""};
    SoundingEnvironment env{&manager, &player};
};

TEST_F(GameSoundsTest, EverySoundDecodes) {
    for (const char* id : {"SOUND_GLOBAL_SUCK_BEGIN", "SOUND_GLOBAL_SUCK_LOOP", "SOUND_GLOBAL_SUCK_END",
                           "SOUND_GLOBAL_SHATTER", "SOUND_GLOBAL_STRAND_BREAK", "SOUND_GLOBAL_UNDO",
                           "SOUND_GLOBAL_DIALOG", "SOUND_GLOBAL_PIPE_ACTIVATED", "SOUND_GLOBAL_OCD_ACHEIVED"}) {
        auto* sound = dynamic_cast<Dez::SDL2Sound*>(manager.getSound(id));
        ASSERT_NE(nullptr, sound) << id;
        ASSERT_NE(nullptr, sound->getChunk()) << id;
        // At least a fifth of a second of 16-bit stereo at 22050 Hz.
        EXPECT_GE(sound->getChunk()->alen, 22050u * 4 / 5) << id;
    }
}

TEST_F(GameSoundsTest, ShortcutsPlayAndStopById) {
    Dez::Sound* undo = manager.getSound("SOUND_GLOBAL_UNDO");
    Dez::Environment::playSound("SOUND_GLOBAL_UNDO", true, 0.5f);
    EXPECT_TRUE(player.isPlaying(undo));
    EXPECT_EQ(64, Mix_Volume(player.getChannel(undo), -1));
    Dez::Environment::stopSound("SOUND_GLOBAL_UNDO");
    EXPECT_FALSE(player.isPlaying(undo));

    LogCapture log;
    Dez::Environment::playSound("SOUND_GLOBAL_NO_SUCH_SOUND", false, 1.0f);
    EXPECT_TRUE(log.contains("Warning: NULL sound passed to SoundPlayer::playSound()"));
}

// The exit's suction: the begin sound once, then the loop sound for as long
// as it sucks.
TEST_F(GameSoundsTest, SuctionBeginsThenLoops) {
    Dez::Sound* begin = manager.getSound("SOUND_GLOBAL_SUCK_BEGIN");
    Dez::Sound* loop = manager.getSound("SOUND_GLOBAL_SUCK_LOOP");
    StartLog log(player, {begin, loop}, "bl");
    player.playSoundChain({begin, loop}, true);
    EXPECT_EQ("bl", log.firstStarts(2));
    EXPECT_TRUE(player.isPlaying(loop));
}

}  // namespace
