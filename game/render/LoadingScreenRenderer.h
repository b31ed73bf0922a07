#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/UString.h"

namespace Dez {
class Font;
class Graphics;
class Image;
}  // namespace Dez

class LabelGizmo;

// The loading screen: the title on black, with the loading phrases rising
// from the lower left and fading while the loading thread works. The loading
// thread stops new phrases and then waits until the last one has faded.
class LoadingScreenRenderer {
public:
    // Labels move up by this much for every newer one.
    static constexpr float kLineSpacing = 40.0f;  // pixels of the drawing surface

    LoadingScreenRenderer();
    virtual ~LoadingScreenRenderer();
    LoadingScreenRenderer(const LoadingScreenRenderer&) = delete;
    LoadingScreenRenderer& operator=(const LoadingScreenRenderer&) = delete;

    virtual void draw(Dez::Graphics* g);
    // One step: the labels fade, and a new phrase comes when it is due.
    virtual void update();
    void addLabel();
    void removeLabel(int index);
    void setProgress(float) {}

    // Written by the loading thread, read by the main thread, and back.
    void stopAddingLabels() { addingLabels.store(false); }
    bool isDone() const { return done.load(); }

    int getLabelCount() const { return int(labels.size()); }
    LabelGizmo* getLabel(int i) const { return labels[i].get(); }
    float getAlpha(int i) const { return alphas[i]; }
    const std::vector<Dez::UString>& getPhrases() const { return phrases; }

private:
    void readPhrases(const Dez::UString& text);
    void shufflePhrases();

    Dez::Image* backdrop;
    unsigned tickCount = 0;
    int nextLabelTick = 0;
    std::vector<std::unique_ptr<LabelGizmo>> labels;
    std::vector<float> alphas;
    Dez::Font* font;
    std::vector<Dez::UString> phrases;
    int nextPhrase = 0;
    std::atomic<bool> done{false};
    std::atomic<bool> addingLabels{true};
    Dez::UString title;
};
