#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class ImageAnimation;

// The process-wide cache of keyframe animations by name. Every user gets its
// own ImageAnimation copy that shares the cached record; copies must be
// deleted before the factory goes (or the name is unloaded).
class AnimationFactory {
public:
    static std::unique_ptr<AnimationFactory> gInstance;
    static AnimationFactory* instance() { return gInstance.get(); }
    static void init();
    static void destroy();

    // Loads "<dir>/<name>.anim.binuni", else (when allowed)
    // "res/anim/<name>.anim.binuni", and caches it under the name. False when
    // neither opens (silently) or the file is damaged (logged).
    bool loadAnim(const std::string& name, const char* dir, bool tryDefaultFolder);
    // A new copy of the cached animation; null when the name is not cached.
    std::unique_ptr<ImageAnimation> getAnim(const std::string& name);
    void unloadAnim(const std::string& name);

    virtual ~AnimationFactory();

private:
    AnimationFactory() = default;
    AnimationFactory(const AnimationFactory&) = delete;
    AnimationFactory& operator=(const AnimationFactory&) = delete;

    // A file's bytes and the animation bound to them.
    struct Entry {
        std::unique_ptr<unsigned char[]> record;
        std::unique_ptr<ImageAnimation> animation;
    };

    enum class ReadResult { loaded, missing, refused };
    ReadResult read(const std::string& name, const std::string& path);
    void store(const std::string& name, Entry entry);

    std::map<std::string, Entry> cache;
    // Entries a later load of the same name replaced: copies made from them
    // keep working until the factory goes.
    std::vector<Entry> replaced;
};
