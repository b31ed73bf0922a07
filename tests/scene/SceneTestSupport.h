#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MessageListener.h"
#include "engine/core/Messenger.h"
#include "engine/core/Log.h"
#include "engine/core/Rect.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/scene/SceneObject.h"
#include "support/FakeResourceLoader.h"

namespace scenetest {

using Journal = std::vector<std::string>;

// While it lives, the core debug log goes to the environment's log, where
// LogCapture sees it; then the log goes where it went before, for the tests
// after this one.
class CoreLogThroughEnvironment {
public:
    CoreLogThroughEnvironment() : previous(RozAva::setLogSink(&Dez::Environment::writeCoreLogLine)) {}
    ~CoreLogThroughEnvironment() { RozAva::setLogSink(previous); }
    CoreLogThroughEnvironment(const CoreLogThroughEnvironment&) = delete;
    CoreLogThroughEnvironment& operator=(const CoreLogThroughEnvironment&) = delete;

private:
    RozAva::LogSink previous;
};

// An image of a given size that loads without a file.
class SizedImage : public Dez::Image {
public:
    SizedImage(const std::string& path, int width, int height) : Image(nullptr, path), width(width), height(height) {}
    bool init(bool) override { return true; }
    void destroy(bool) override {}
    int getWidth() const override { return width; }
    int getHeight() const override { return height; }

private:
    int width;
    int height;
};

// A scene object that writes "tick X", "draw X", "add X", "remove X" and
// "delete X" to a journal and finishes at its n-th tick (never when n is 0).
class JournalObject : public Dez::SceneObject {
public:
    JournalObject(Journal& journal, const std::string& id, float depth, int ticksToFinish = 0)
        : SceneObject(id, depth), journal(&journal), ticksLeft(ticksToFinish) {}
    ~JournalObject() override { journal->push_back("delete " + id); }

    std::unique_ptr<RozAva::Cloneable> clone(CopyMap* map) override {
        if (!copyable) return nullptr;
        return recorded(std::make_unique<JournalObject>(*this), map);
    }
    bool tick() override {
        journal->push_back("tick " + id);
        if (onTick) onTick();
        SceneObject::tick();
        return ticksLeft > 0 && --ticksLeft == 0;
    }
    void draw(Dez::Graphics*, Dez::Camera*) override { journal->push_back("draw " + id); }
    void handleAdd(Dez::Scene* added) override {
        SceneObject::handleAdd(added);
        journal->push_back("add " + id);
    }
    void handleRemove(Dez::Scene* removed) override {
        SceneObject::handleRemove(removed);
        journal->push_back("remove " + id);
        if (onRemove) onRemove();
    }
    // A centred square hit area.
    JournalObject* hitArea(float size) {
        setBoundary(std::make_unique<RozAva::Rect>(0, 0, size, size, true));
        return this;
    }

    Journal* journal;
    int ticksLeft;
    bool copyable = true;
    std::function<void()> onTick;
    std::function<void()> onRemove;
};

// Records every message as "name" or "name key=value ...", with its source.
class MessageLog : public RozAva::MessageListener {
public:
    MessageLog() {
        RozAva::Messenger::init();
        RozAva::Messenger::instance()->addListener(this);
    }
    ~MessageLog() override { RozAva::Messenger::destroy(); }

    void handleMessage(const std::string& name, RozAva::MessageSource* source,
                       std::map<std::string, std::string>* params) override {
        std::string line = name;
        if (params) {
            for (const auto& entry : *params) line += " " + entry.first + "=" + entry.second;
        }
        messages.push_back(line);
        sources.push_back(source);
    }

    std::vector<std::string> messages;
    std::vector<RozAva::MessageSource*> sources;
};

// A font whose letters are 10 pixels wide and 20 high, with a blank of 5.
inline std::unique_ptr<Dez::Font> makeTestFont(FakeResourceLoader& loader) {
    auto font = std::make_unique<Dez::Font>(&loader, "testfont");
    font->parseDescription(
        "LayerSetScale Main 1.0;\n"
        "LayerSetSpacing Main 0;\n"
        "Define CharList ('a', 'b', 'X', 'W')\n"
        "Define WidthList (10, 10, 10, 150)\n"
        "Define RectList ((0, 0, 10, 20), (10, 0, 10, 20), (20, 0, 10, 20), (30, 0, 10, 20))\n"
        "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0))\n"
        "LayerSetCharWidths Main (' ') (5);\n");
    return font;
}

}  // namespace scenetest
