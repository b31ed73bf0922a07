#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SDL2Sound.h"
#include "engine/audio/SDL2SoundPlayer.h"
#include "support/TempFolder.h"
#include "support/WavWriter.h"

// Runs the audio subsystem on another SDL audio driver while it lives; the
// test's own driver comes back afterwards.
class AudioDriverOverride {
public:
    AudioDriverOverride(const char* driver, const char* diskFile = nullptr) {
        if (const char* current = std::getenv("SDL_AUDIODRIVER")) previousDriver = current;
        restartAudio();
        setenv("SDL_AUDIODRIVER", driver, 1);
        if (diskFile) setenv("SDL_DISKAUDIOFILE", diskFile, 1);
    }
    ~AudioDriverOverride() {
        restartAudio();
        unsetenv("SDL_DISKAUDIOFILE");
        if (previousDriver.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
        }
    }

private:
    // The driver is chosen when the audio subsystem starts; the mixer starts
    // it again when it opens.
    static void restartAudio() {
        while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::string previousDriver;
};

// Short tones on disk, loaded into sounds once a player has opened the mixer.
class ToneSounds {
public:
    std::unique_ptr<Dez::SDL2Sound> make(const std::string& name, float seconds, float amplitude = 0.5f) {
        const std::string file = folder.write(name + ".wav", toneWav(seconds, amplitude));
        auto sound = std::make_unique<Dez::SDL2Sound>(nullptr, folder.file(name));
        Dez::SDL2Sound::tryLoad(sound.get(), file);
        return sound;
    }

private:
    TempFolder folder;
};

inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records which of the given sounds start to play, one letter per start, in
// the order they start; a sound already playing when recording begins counts
// as started. The mixer runs its post-mix hook on the audio thread after every
// block it mixes, the thread that also starts chained sounds, so every sound
// lasting longer than a block is recorded however late the test's own thread
// runs. The mixer has a single post-mix hook: one log at a time.
class StartLog {
public:
    StartLog(Dez::SDL2SoundPlayer& player, const std::vector<Dez::Sound*>& sounds, const std::string& names)
        : channelCount(player.getChannelCount()), names(names), wasPlaying(sounds.size(), false) {
        for (Dez::Sound* sound : sounds) chunks.push_back(static_cast<Dez::SDL2Sound*>(sound)->getChunk());
        Mix_SetPostMix(&StartLog::blockMixed, this);
    }
    ~StartLog() { Mix_SetPostMix(nullptr, nullptr); }
    StartLog(const StartLog&) = delete;
    StartLog& operator=(const StartLog&) = delete;

    // Waits until `count` starts are recorded; returns all recorded so far.
    std::string firstStarts(size_t count) {
        waitUntil([&] { return starts().size() >= count; });
        return starts();
    }

    // Waits until a block mixed after this call left every channel silent;
    // returns the starts recorded by then.
    std::string startsUntilSilent() {
        const long after = lockedBlocks();
        waitUntil([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return lastSilentBlock > after;
        });
        return starts();
    }

    std::string starts() {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded;
    }

private:
    // Runs on the audio thread with the mixer locked.
    static void blockMixed(void* self, Uint8*, int) { static_cast<StartLog*>(self)->recordBlock(); }

    void recordBlock() {
        std::lock_guard<std::mutex> lock(mutex);
        ++blocks;
        for (size_t i = 0; i < chunks.size(); ++i) {
            const bool playing = isPlaying(chunks[i]);
            if (playing && !wasPlaying[i]) recorded += names[i];
            wasPlaying[i] = playing;
        }
        if (Mix_Playing(-1) == 0) lastSilentBlock = blocks;
    }

    bool isPlaying(Mix_Chunk* chunk) const {
        for (int channel = 0; channel < channelCount; ++channel) {
            if (Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return true;
        }
        return false;
    }

    long lockedBlocks() {
        std::lock_guard<std::mutex> lock(mutex);
        return blocks;
    }

    const int channelCount;
    const std::string names;
    std::vector<Mix_Chunk*> chunks;
    std::mutex mutex;
    std::vector<bool> wasPlaying;
    std::string recorded;
    long blocks = 0;
    long lastSilentBlock = -1;
};
