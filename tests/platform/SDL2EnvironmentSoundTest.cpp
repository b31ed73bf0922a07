/*
 * Runs an SDL2Environment with services of its own but no renderer, and checks how mute and sound
 * calls act on the player it creates. ServicedEnvironment makes itself gInstance, which static
 * calls such as playSound rely on, then creates the services, and undoes both when it is deleted.
 */
#include <gtest/gtest.h>

#include "engine/audio/SDL2SoundPlayer.h"
#include "engine/graphics/SDL2Graphics.h"
#include "engine/net/NullNetworkInterface.h"
#include "engine/platform/SDL2Environment.h"
#include "support/AudioTestSupport.h"
#include "support/TempFolder.h"

namespace {

// The environment's own services, created and deleted as start-up and
// shutdown do, without a window.
class ServicedEnvironment : public Dez::SDL2Environment {
public:
    ServicedEnvironment() : previous(gInstance) {
        gInstance = this;
        // Set before createServices, so that the temporary folder is already the home folder when
        // the services are made.
        homeFolder = home.path().string() + "/";
        createServices();
    }
    ~ServicedEnvironment() override {
        // The services go while gInstance still points here and the temporary folder, a member,
        // still exists.
        shutDownServices();
        gInstance = previous;
    }
    void shutDownServices() {
        // The flag lets a test shut down early without the destructor deleting the services a
        // second time.
        if (servicesUp) destroyServices();
        servicesUp = false;
    }

    std::unique_ptr<Dez::SDL2Graphics> createRenderer(const ScreenSetup&) override { return nullptr; }

private:
    TempFolder home;
    Dez::Environment* previous;
    bool servicesUp = true;
};

TEST(SDL2EnvironmentSoundTest, CreatesThePlayerAndTheNullNetworkAndDeletesThem) {
    ServicedEnvironment env;
    auto* player = dynamic_cast<Dez::SDL2SoundPlayer*>(env.getSoundPlayer());
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(16, player->getChannelCount());
    EXPECT_EQ(player, Dez::SDL2SoundPlayer::gInstance);
    EXPECT_NE(nullptr, dynamic_cast<Dez::NullNetworkInterface*>(env.getNetworkInterface()));

    env.shutDownServices();
    EXPECT_EQ(nullptr, env.getSoundPlayer());
    EXPECT_EQ(nullptr, env.getNetworkInterface());
    EXPECT_EQ(nullptr, Dez::SDL2SoundPlayer::gInstance);
    // With the player gone there is no volume to change, so muting does nothing and isMute stays
    // false.
    env.setMute(true);
    EXPECT_FALSE(env.isMute());
}

TEST(SDL2EnvironmentSoundTest, MuteSavesTheMasterVolumeAndGivesItBack) {
    ServicedEnvironment env;
    Dez::SoundPlayer* player = env.getSoundPlayer();

    env.setMute(false);  // never muted: full volume
    EXPECT_EQ(1.0f, player->getMasterVolume());
    EXPECT_FALSE(env.isMute());

    player->setMasterVolume(0.4f);
    env.setMute(true);
    EXPECT_TRUE(env.isMute());
    EXPECT_EQ(0.0f, player->getMasterVolume());
    env.setMute(false);
    EXPECT_EQ(0.4f, player->getMasterVolume());

    // The second call replaces the saved 0.4 with 0, and a saved 0 comes back as full volume
    // rather than as silence.
    env.setMute(true);
    env.setMute(true);  // saves the muted 0
    env.setMute(false);
    EXPECT_EQ(1.0f, player->getMasterVolume());

    // isMute follows the master volume itself: a volume of 0 counts as muted without any call to
    // setMute.
    player->setMasterVolume(0.0f);
    EXPECT_TRUE(env.isMute());
}

TEST(SDL2EnvironmentSoundTest, ShortcutsReachThePlayer) {
    ServicedEnvironment env;
    ToneSounds tones;
    auto sound = tones.make("tone", 1.0f);
    Dez::Environment::playSound(sound.get(), true, 0.5f);
    Dez::SoundPlayer* player = env.getSoundPlayer();
    EXPECT_TRUE(player->isPlaying(sound.get()));
    // A volume of -1 asks without setting. Half of SDL_mixer's full volume of 128 is 64.
    EXPECT_EQ(64, Mix_Volume(0, -1));
    Dez::Environment::stopSound(sound.get());
    EXPECT_FALSE(player->isPlaying(sound.get()));
}

}  // namespace
