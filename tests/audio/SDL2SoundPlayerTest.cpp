/*
 * Plays short generated tones through a real SDL mixer and compares what the player says about
 * channels, volumes and chains with what the Mix_ functions report. The fixture opens a new player
 * for each test and makes three tones. Sounds end on the mixer's own time, so tests wait with
 * waitUntil or read the order of starts from a StartLog, and loop a sound when it has to be still
 * playing at the check. The tests after the fixture's own pick an audio driver first and only then
 * build their player.
 */
#include "engine/audio/SDL2SoundPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/AudioTestSupport.h"
#include "support/LogCapture.h"

namespace {

constexpr float kShort = 0.15f;  // seconds; longer than a mixed block, so a StartLog sees it

class SDL2SoundPlayerTest : public ::testing::Test {
protected:
    SDL2SoundPlayerTest() : player(std::make_unique<Dez::SDL2SoundPlayer>(16, 1024)) {
        a = tones.make("a", kShort);
        b = tones.make("b", kShort);
        c = tones.make("c", kShort);
    }

    // A volume of -1 asks without setting. The mixer's scale runs from 0 to 128, so half volume
    // reads as 64. The sound should hold a channel when this is called.
    int mixerVolume(Dez::Sound* sound) { return Mix_Volume(player->getChannel(sound), -1); }

    // Members are destroyed in reverse order, so the sounds go first and the player last; moving
    // the player down would end it while the sounds still exist.
    std::unique_ptr<Dez::SDL2SoundPlayer> player;
    ToneSounds tones;
    std::unique_ptr<Dez::SDL2Sound> a, b, c;
};

TEST_F(SDL2SoundPlayerTest, OpensSixteenChannels) {
    EXPECT_EQ(16, player->getChannelCount());
    EXPECT_EQ(player.get(), Dez::SDL2SoundPlayer::gInstance);
    EXPECT_EQ(1.0f, player->getMasterVolume());
    EXPECT_EQ(0, player->findFreeChannel());
}

TEST_F(SDL2SoundPlayerTest, RestartKeepsTheSoundOnItsChannel) {
    player->playSound(a.get(), 1.0f, true);
    player->playSound(b.get(), 1.0f, true);
    EXPECT_EQ(0, player->getChannel(a.get()));
    EXPECT_EQ(1, player->getChannel(b.get()));

    // The mixer reports the replaced start as finished from inside the restart.
    player->playSound(a.get(), 0.5f, false);
    EXPECT_EQ(0, player->getChannel(a.get()));
    EXPECT_TRUE(player->isPlaying(a.get()));
    // Channels 0 and 1 are taken, so 2 is the lowest free one; a restart that took a new channel
    // would show here and in the count of two below.
    EXPECT_EQ(2, player->findFreeChannel());
    EXPECT_EQ(2, Mix_Playing(-1));
    EXPECT_EQ(64, mixerVolume(a.get()));
    // The restart was without looping, so a runs out while b, still looping, plays on.
    EXPECT_TRUE(waitUntil([&] { return !player->isPlaying(a.get()); }));
    EXPECT_TRUE(player->isPlaying(b.get()));
}

TEST_F(SDL2SoundPlayerTest, SeventeenthSoundIsRefused) {
    std::vector<std::unique_ptr<Dez::SDL2Sound>> sounds;
    for (int i = 0; i < 17; ++i) sounds.push_back(tones.make("s" + std::to_string(i), kShort));
    LogCapture log;
    // Looped, so that no early sound ends and frees its channel before the seventeenth is tried.
    for (int i = 0; i < 16; ++i) player->playSound(sounds[size_t(i)].get(), 1.0f, true);
    EXPECT_FALSE(log.contains("no free sound channel"));
    player->playSound(sounds[16].get(), 1.0f, true);
    EXPECT_TRUE(log.contains("Warning: no free sound channel available!"));
    EXPECT_FALSE(player->isPlaying(sounds[16].get()));
    EXPECT_EQ(-1, player->findFreeChannel());
    // The refused sound displaced nobody: sound i is still on channel i.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(i, player->getChannel(sounds[size_t(i)].get()));
    EXPECT_EQ(16, Mix_Playing(-1));
    player->stopAllSounds();
    EXPECT_EQ(0, Mix_Playing(-1));
    EXPECT_EQ(0, player->findFreeChannel());
}

TEST_F(SDL2SoundPlayerTest, RefusesMissingAndUnloadedSounds) {
    Dez::SDL2Sound unloaded(nullptr, "sounds/never");
    LogCapture log;
    player->playSound(nullptr, 1.0f, false);
    player->fadeIn(nullptr, 1.0f, false);
    player->playSound(&unloaded, 1.0f, false);
    player->fadeOut(a.get(), 1.0f);
    // One line per call above, in order. fadeIn with a null sound gives the same text as
    // playSound, hence the pair.
    EXPECT_EQ((std::vector<std::string>{"Warning: NULL sound passed to SoundPlayer::playSound()",
                                        "Warning: NULL sound passed to SoundPlayer::playSound()",
                                        "Warning: tried to play sound \"sounds/never\" which is not loaded!",
                                        "Warning: attempt to fade-out a sound that is not playing!"}),
              log.lines());
    // Stopping or changing the volume of a sound that is not playing is silent, unlike fading it
    // out.
    log.clear();
    player->stopSound(a.get());
    player->stopSound(nullptr);
    player->setVolume(a.get(), 0.5f);
    EXPECT_FALSE(player->isPlaying(a.get()));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(0, Mix_Playing(-1));
}

// The mixer value is master times channel times 128, cut to a whole number and held within 0 to
// 128: 0.25 x 0.5 gives 16, and 0.999 gives 127, not 128. A master above 1 is stored as given, a
// negative one as 0.
TEST_F(SDL2SoundPlayerTest, MixerVolumeIsChannelTimesMaster) {
    struct Case {
        float master;
        float channel;
        float storedMaster;
        int mixer;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 128},     {0.5f, 1.0f, 0.5f, 64},     {1.0f, 0.5f, 1.0f, 64},
        {1.0f, 0.999f, 1.0f, 127},   {2.0f, 1.0f, 2.0f, 128},    {1.0f, 3.0f, 1.0f, 128},
        {-1.0f, 1.0f, 0.0f, 0},      {1.0f, -0.5f, 1.0f, 0},     {0.25f, 0.5f, 0.25f, 16},
    };
    for (const Case& k : cases) {
        // Undoes the master volume left by the previous case, so that each sound starts from the
        // same state.
        player->setMasterVolume(1.0f);
        player->playSound(a.get(), k.channel, true);
        player->setMasterVolume(k.master);
        EXPECT_EQ(k.storedMaster, player->getMasterVolume());
        EXPECT_EQ(k.mixer, mixerVolume(a.get())) << k.master << " x " << k.channel;
        // The same from setVolume under the new master volume.
        player->setVolume(a.get(), 0.0f);
        // The zero just before makes this call produce the value itself; otherwise the volume left
        // by setMasterVolume would pass for it.
        player->setVolume(a.get(), k.channel);
        EXPECT_EQ(k.mixer, mixerVolume(a.get())) << k.master << " x " << k.channel;
    }
}

TEST_F(SDL2SoundPlayerTest, FadeInStartsAtFullChannelVolume) {
    player->playSound(a.get(), 0.25f, true);
    // A fade of zero seconds is a plain start, and the quarter volume of the earlier play is not
    // kept.
    player->fadeIn(a.get(), 0.0f, true);
    EXPECT_EQ(128, mixerVolume(a.get()));
    EXPECT_EQ(MIX_NO_FADING, Mix_FadingChannel(player->getChannel(a.get())));

    player->fadeIn(b.get(), 2.0f, true);
    EXPECT_EQ(MIX_FADING_IN, Mix_FadingChannel(player->getChannel(b.get())));
}

// The mixer puts back its own volume when a fade-in ends; tick gives the
// player's volume back, so muting during a fade-in holds.
TEST_F(SDL2SoundPlayerTest, VolumeChangedDuringFadeInHoldsAfterTick) {
    player->fadeIn(a.get(), 0.1f, true);
    const int channel = player->getChannel(a.get());
    player->setMasterVolume(0.0f);
    // The mixer has to finish the fade and write its own volume first; a tick before that would
    // prove nothing.
    ASSERT_TRUE(waitUntil([&] { return Mix_FadingChannel(channel) == MIX_NO_FADING; }));
    player->tick();
    EXPECT_EQ(0, Mix_Volume(channel, -1));
    player->setMasterVolume(0.5f);
    // Still 64, half of full volume, so muting changed the master alone and left the channel's own
    // volume at 1.
    EXPECT_EQ(64, Mix_Volume(channel, -1));
}

TEST_F(SDL2SoundPlayerTest, ChainsPlayInOrder) {
    struct Case {
        bool loop;
        const char* seen;
        bool lastStillPlaying;
    };
    // The loop flag concerns the last sound only: a and b play once in both cases, and c then ends
    // or repeats.
    for (const Case& k : {Case{false, "abc", false}, Case{true, "abc", true}}) {
        StartLog log(*player, {a.get(), b.get(), c.get()}, "abc");
        player->playSoundChain({a.get(), b.get(), c.get()}, k.loop);
        EXPECT_EQ(k.seen, log.firstStarts(3)) << k.loop;
        if (!k.lastStillPlaying) {
            // The log is satisfied as soon as c starts, so its end has to be waited for
            // separately.
            EXPECT_TRUE(waitUntil([&] { return !player->isPlaying(c.get()); }));
        }
        EXPECT_EQ(k.lastStillPlaying, player->isPlaying(c.get()));
        EXPECT_FALSE(player->isPlaying(a.get()));
        EXPECT_FALSE(player->isPlaying(b.get()));
        // Silences the looping c, which would otherwise outlast its case.
        player->stopAllSounds();
    }
}

TEST_F(SDL2SoundPlayerTest, ShortChains) {
    // An empty chain starts nothing, even with looping asked for.
    player->playSoundChain({}, true);
    EXPECT_EQ(0, Mix_Playing(-1));
    {
        StartLog log(*player, {a.get()}, "a");
        player->playSoundChain({a.get()}, true);
        EXPECT_EQ("a", log.firstStarts(1));
    }
    EXPECT_TRUE(player->isPlaying(a.get()));
    player->stopAllSounds();
    player->playSoundChain({a.get()}, false);
    EXPECT_TRUE(waitUntil([&] { return !player->isPlaying(a.get()); }));
}

TEST_F(SDL2SoundPlayerTest, StoppingCancelsTheChainFromThatSound) {
    player->playSoundChain({a.get(), b.get(), c.get()}, false);
    player->stopSound(a.get());
    EXPECT_FALSE(player->isPlaying(a.get()));
    {
        StartLog log(*player, {a.get(), b.get(), c.get()}, "abc");
        // The sound that was playing is gone, so neither b nor c may follow it.
        EXPECT_EQ("", log.startsUntilSilent());
    }

    StartLog log(*player, {a.get(), b.get(), c.get()}, "abc");
    player->playSoundChain({a.get(), b.get(), c.get()}, true);
    // b is only waiting here. It still follows a, but the chain is cut after it: c never starts,
    // and b does not loop. Were c reached, it would loop and the log would never see silence.
    player->stopSound(b.get());
    EXPECT_EQ("ab", log.startsUntilSilent());
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(SDL2SoundPlayerTest, RestartedChainMemberStillLeadsOn) {
    StartLog log(*player, {a.get(), b.get()}, "ab");
    player->playSoundChain({a.get(), b.get()}, false);
    player->playSound(a.get(), 1.0f, false);
    EXPECT_EQ(0, player->getChannel(a.get()));
    // The restart ends the earlier play of a, and that ending must not be taken as the cue for b.
    EXPECT_FALSE(player->isPlaying(b.get()));
    EXPECT_EQ("ab", log.startsUntilSilent());
}

TEST_F(SDL2SoundPlayerTest, ChainCarriesTheVolumeOn) {
    player->playSoundChain({a.get(), b.get()}, true);
    player->setVolume(a.get(), 0.5f);
    ASSERT_TRUE(waitUntil([&] { return player->isPlaying(b.get()); }));
    // The volume was set on a while b was still waiting, and b starts with it: 0.5 of 128. b
    // loops, so it cannot end before it is read.
    EXPECT_EQ(64, mixerVolume(b.get()));
}

// The mixer does not end the fade of a paused channel, so the sound is seen
// still playing however late the test thread looks.
TEST_F(SDL2SoundPlayerTest, FadeOutEndsTheSoundAndStartsItsSuccessor) {
    player->playSoundChain({a.get(), b.get()}, true);
    player->pause();
    player->fadeOut(a.get(), 0.05f);
    EXPECT_TRUE(player->isPlaying(a.get()));
    player->resume();
    // b starts only after the resume, once the fade has run out and ended a.
    EXPECT_TRUE(waitUntil([&] { return player->isPlaying(b.get()); }));
    EXPECT_FALSE(player->isPlaying(a.get()));
}

// While muted the mixer ignores a fade-out; the channel is halted instead, at
// once, and the chain goes on.
TEST_F(SDL2SoundPlayerTest, FadeOutWhileMutedHaltsAndStartsTheSuccessor) {
    player->playSoundChain({a.get(), b.get(), c.get()}, true);
    player->setMasterVolume(0.0f);
    player->fadeOut(a.get(), 5.0f);
    // Checked without waiting: with a five-second fade, only an immediate halt gives this result.
    EXPECT_FALSE(player->isPlaying(a.get()));
    EXPECT_TRUE(player->isPlaying(b.get()));
    EXPECT_EQ(0, mixerVolume(b.get()));

    // The same halt for a sound with no successor, after which nothing at all may be playing.
    player->stopAllSounds();
    player->playSound(c.get(), 1.0f, true);
    player->fadeOut(c.get(), 5.0f);
    EXPECT_FALSE(player->isPlaying(c.get()));
    EXPECT_EQ(0, Mix_Playing(-1));
}

// The successor is started once the halt has returned, so it can take the
// channel just freed even when every other channel is busy.
TEST_F(SDL2SoundPlayerTest, HaltedSoundHandsItsChannelToTheSuccessor) {
    std::vector<std::unique_ptr<Dez::SDL2Sound>> others;
    player->playSoundChain({a.get(), b.get()}, true);
    // a holds channel 0 and these loops fill 1 to 15, so b has nowhere to go but the channel a
    // gives up.
    for (int i = 1; i < 16; ++i) {
        others.push_back(tones.make("s" + std::to_string(i), kShort));
        player->playSound(others.back().get(), 1.0f, true);
    }
    player->setMasterVolume(0.0f);
    player->fadeOut(a.get(), 1.0f);
    EXPECT_EQ(0, player->getChannel(b.get()));
}

TEST_F(SDL2SoundPlayerTest, PauseNests) {
    player->playSound(a.get(), 1.0f, true);
    player->pause();
    player->pause();
    // Called with -1, Mix_Paused counts the paused channels, here the single one in use.
    EXPECT_EQ(1, Mix_Paused(-1));
    player->resume();
    EXPECT_EQ(1, Mix_Paused(-1));
    player->resume();
    // One resume more than there were pauses; the sound simply stays unpaused.
    player->resume();
    EXPECT_EQ(0, Mix_Paused(-1));
}

TEST(SDL2SoundPlayerWithoutDeviceTest, RefusesEveryPlay) {
    // Must come before the player, whose constructor opens the device.
    AudioDriverOverride noDevice("no-such-driver");
    LogCapture log;
    Dez::SDL2SoundPlayer player(16, 1024);
    EXPECT_EQ(0, player.getChannelCount());
    ASSERT_FALSE(log.lines().empty());
    // Only the start of the line is fixed; the mixer's own reason follows it.
    EXPECT_EQ(0u, log.lines()[0].find("SDL2SoundPlayer couldn't open audio mixer: "));
    // Given a chunk below, the sound counts as loaded, so the refusals are about channels and not
    // about a missing sample.
    Dez::SDL2Sound sound(nullptr, "sound");
    // Any sample will do: it never reaches the mixer, which cannot decode without a device.
    sound.setChunk(static_cast<Mix_Chunk*>(SDL_calloc(1, sizeof(Mix_Chunk))));
    log.clear();
    player.playSound(&sound, 1.0f, false);
    player.fadeIn(&sound, 1.0f, false);
    player.playSoundChain({&sound}, false);
    EXPECT_EQ(std::vector<std::string>(3, "Warning: no free sound channel available!"), log.lines());
    // None of these calls may depend on an open device; the master volume is still remembered.
    player.pause();
    player.resume();
    player.setMasterVolume(0.5f);
    player.stopAllSounds();
    EXPECT_EQ(0.5f, player.getMasterVolume());
    EXPECT_FALSE(player.isPlaying(&sound));
}

// The disk driver writes the mix to a file; sox measures its loudest sample.
float maximumAmplitude(const std::string& rawFile) {
    // The raw file has no header, so rate, sample format and channel count are spelled out to
    // match the mix. stat reports on standard error, hence the redirection.
    const std::string command = "sox -t raw -r 22050 -e signed -b 16 -c 2 '" + rawFile + "' -n stat 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1.0f;
    char line[256];
    float amplitude = -1.0f;
    while (fgets(line, sizeof line, pipe)) {
        // Lines that do not match leave the value alone, so -1 comes back when sox is missing or
        // prints no such line, and the comparison with 0.5 then fails.
        std::sscanf(line, "Maximum amplitude: %f", &amplitude);
    }
    pclose(pipe);
    return amplitude;
}

float playToneToDisk(const std::string& rawFile, float masterVolume) {
    AudioDriverOverride disk("disk", rawFile.c_str());
    {
        // The inner block ends the player before the file is measured, while the driver override
        // outlives it.
        Dez::SDL2SoundPlayer player(16, 1024);
        ToneSounds tones;
        auto tone = tones.make("tone", 0.2f, 0.5f);
        player.setMasterVolume(masterVolume);
        player.playSound(tone.get(), 1.0f, false);
        waitUntil([&] { return !player.isPlaying(tone.get()); });
    }
    return maximumAmplitude(rawFile);
}

TEST(SDL2SoundPlayerDiskTest, MixIsScaledByMasterVolume) {
    TempFolder folder;
    const float full = playToneToDisk(folder.file("full.raw"), 1.0f);
    const float half = playToneToDisk(folder.file("half.raw"), 0.5f);
    // The tone is made with a peak of 0.5, so full volume should measure about 0.5 and half volume
    // about 0.25.
    EXPECT_NEAR(0.5f, full, 0.02f);
    EXPECT_NEAR(full / 2, half, 0.01f);
}

}  // namespace
