/*
 * Runs the loading screen in fixed steps. The constructor fetches the resources and shuffles the
 * phrases; each update fades the labels, drops the faint ones and adds the next phrase when due,
 * while draw paints the current state without advancing it. labels and alphas are parallel lists
 * and must change together. The two atomic flags are what the loading thread and the updating
 * thread share.
 */
#include "game/render/LoadingScreenRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/graphics/Font.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/LabelGizmo.h"

LoadingScreenRenderer::LoadingScreenRenderer() : backdrop(nullptr), font(nullptr) {
    Dez::ResourceManager* resources = Dez::Environment::instance()->getResourceManager();
    // Without a resource manager the title and phrases stay empty, and the null image and font are
    // skipped when drawing.
    if (resources) {
        backdrop = resources->getImage("IMAGE_GLOBAL_BLACK_SQUARE_10");
        title = resources->getString("LABEL_LABEL");
        readPhrases(resources->getString("LOADING_TEXT"));
        font = resources->getFont("FONT_LOADING");
    }
    shufflePhrases();
}

LoadingScreenRenderer::~LoadingScreenRenderer() = default;

// Splits at commas and drops empty pieces: "A, B,,C" gives A, B and C. Since start moves past the
// comma each time, the loop ends even when the text ends with one.
void LoadingScreenRenderer::readPhrases(const Dez::UString& text) {
    int start = 0;
    while (start <= text.length()) {
        int comma = text.findChar(L',', start, false);
        if (comma < 0) comma = text.length();
        if (comma > start) phrases.push_back(text.substr(start, comma - start).trim());
        start = comma + 1;
    }
}

void LoadingScreenRenderer::shufflePhrases() {
    for (int j = int(phrases.size()) - 1; j >= 1; --j) {
        // k may equal j, letting a phrase stay in place; leaving that choice out would make the
        // shuffle uneven.
        const int k = std::rand() % (j + 1);
        if (k != j) std::swap(phrases[j], phrases[k]);
    }
}

void LoadingScreenRenderer::update() {
    for (int i = 0; i < int(labels.size());) {
        // The fade takes 0.7 percent of the alpha, or 0.0025 once that is larger, below about
        // 0.36. The fixed step keeps the tail of the fade short.
        alphas[i] -= std::max(0.0025f, alphas[i] * 0.007f);
        if (alphas[i] * 255.0f <= 1.0f) {
            removeLabel(i);
            // The next label has moved into slot i, so i must not advance.
            continue;
        }
        ++i;
    }
    const bool noneLeft = labels.empty();
    ++tickCount;
    if (int(tickCount) >= nextLabelTick && addingLabels.load()) {
        addLabel();
        // The next phrase is due 20 to 45 steps from now.
        nextLabelTick = int(tickCount) + 20 + std::rand() % 26;
    }
    done.store(noneLeft);
}

void LoadingScreenRenderer::addLabel() {
    // Without a phrase there is nothing to show.
    if (phrases.empty()) return;
    // Older labels move up before the new one takes the bottom line, so three labels sit 20, 60
    // and 100 pixels above the screen's lower edge.
    for (auto& label : labels) {
        const RozAva::Vector2& p = label->getPosition();
        label->setPosition(p.x, p.y - kLineSpacing);
    }
    auto label = std::make_unique<Dez::LabelGizmo>("", font, 0.0f);
    label->setAlignment(Dez::LabelGizmo::ALIGN_LEFT, Dez::LabelGizmo::VALIGN_BOTTOM);
    label->setPosition(30.0f, float(Dez::Environment::screenHeight()) - 20.0f);
    label->setColor(0xFFFFFFFFu);
    label->setText(phrases[nextPhrase]);
    label->setContext(Dez::SceneObject::CONTEXT_SCREEN);
    labels.push_back(std::move(label));
    alphas.push_back(1.0f);
    nextPhrase = (nextPhrase + 1) % int(phrases.size());
}

void LoadingScreenRenderer::removeLabel(int index) {
    labels.erase(labels.begin() + index);
    alphas.erase(alphas.begin() + index);
}

void LoadingScreenRenderer::draw(Dez::Graphics* g) {
    g->pushDebug("LoadingScreenRenderer");
    const float width = float(g->getWidth());
    const float height = float(g->getHeight());
    if (backdrop && backdrop->getWidth() > 0 && backdrop->getHeight() > 0) {
        g->pushTransform();
        g->scale(2.0f * width / float(backdrop->getWidth()), 2.0f * height / float(backdrop->getHeight()));
        g->translate(width, height);
        g->drawImage(backdrop);
        g->popTransform();
    }
    g->setColorizationEnabled(true);
    for (size_t i = 0; i < labels.size(); ++i) {
        // The alpha becomes the top byte over white: 0.5 gives 127, or 0x7F.
        labels[i]->setColor((unsigned(int(alphas[i] * 255.0f)) << 24) | 0xFFFFFFu);
        labels[i]->draw(g, nullptr);
    }
    g->setColorizationEnabled(false);
    if (font) {
        g->pushTransform();
        g->translate(width * 0.5f - float(font->getStringWidth(title)) * 0.5f, 50.0f);
        font->drawString(g, title, 1.0f);
        g->popTransform();
    }
    g->popDebug();
}
