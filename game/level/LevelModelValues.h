#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "game/level/MouseAccess.h"

// The plain values of a level that an undo point takes over as they are.
// The copy assigns this struct whole, so a value added here reaches the undo
// copy without a line of its own. A field that must not be copied (an
// object of the scene, a pointer's hold, a running effect) belongs in
// LevelModel itself, where the copy constructor decides what it gets.
struct LevelModelValues {
    struct WhistleSound {
        std::string id;
        bool playing = false;
    };

    // The screen area left between the letterbox bands.
    RozAva::Rect clipRect{0.0f, 0.0f, 0.0f, 0.0f, false};
    bool clipRectKnown = false;
    float letterboxAmount = 0.0f;
    bool letterboxed = false;
    bool alwaysLetterboxed = false;
    bool textEffectsEnabled = true;
    float exitDistance = 0.0f;
    bool exitReachable = false;
    bool exitLatched = false;
    int pipeHitCount = 0;
    int ballsRequired = 1;
    int ballsCollected = 0;
    // Application time of the first tick, seconds; -1 before it.
    float startTime = -1.0f;
    // Seconds after the start when the retry button lights; -1 for never.
    float retryDelay = -1.0f;
    std::string musicId;
    bool ballSelectionEnabled = true;
    bool panningEnabled = true;
    unsigned int cursorColor[kPointerCount] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    RozAva::Vector2 initialCameraPosition;
    float initialCameraZoom = 1.0f;
    float levelZoom = 1.0f;
    float endViewZoom = 1.0f;
    float flingZoomFactor = 1.0f;
    bool zoomEnabled = false;
    // The last three sums of the structure's kinetic energy, oldest first.
    float energy[3] = {0.0f, 0.0f, 0.0f};
    uint32_t textColor = 0xFFFFFFFF;
    float timeBugProbability = 0.3f;
    // World units.
    float snapDistance = 0.0f;
    bool halted = false;
    bool allowSkip = true;
    WhistleSound whistleSound[kPointerCount];
    bool exitGoalReached = false;
    bool continueButtonClicked = false;
    bool strandGeom = false;
};
