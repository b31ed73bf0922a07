#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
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

// Watches the named sounds for durationMs (or until the starts seen spell
// `until`) and returns their names in the order they started to play, one
// letter per start.
inline std::string startsSeen(Dez::SDL2SoundPlayer& player, const std::vector<Dez::Sound*>& sounds,
                              const std::string& names, int durationMs, const std::string& until = "") {
    std::string seen;
    std::vector<bool> wasPlaying(sounds.size(), false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    while (std::chrono::steady_clock::now() < end && (until.empty() || seen != until)) {
        for (size_t i = 0; i < sounds.size(); ++i) {
            const bool playing = player.isPlaying(sounds[i]);
            if (playing && !wasPlaying[i]) seen += names[i];
            wasPlaying[i] = playing;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return seen;
}
