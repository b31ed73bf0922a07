#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/audio/Sound.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceLoader.h"

// An image without pixels whose file exists unless its loader lists the path
// as missing; it counts its reads and drops.
class FakeImage : public Dez::Image {
public:
    using Image::Image;
    bool init(bool reading) override;
    void destroy(bool reading) override;
    int getWidth() const override { return 1; }
    int getHeight() const override { return 1; }

    int reads = 0;
    int drops = 0;
};

// A sound without a sample.
class FakeSound : public Dez::Sound {
public:
    using Sound::Sound;
    bool init(bool) override { return loader->load(this); }
    void destroy(bool) override {}
};

// A resource loader that makes FakeImages and FakeSounds whose files exist
// unless it lists their paths as missing.
class FakeResourceLoader : public Dez::ResourceLoader {
public:
    explicit FakeResourceLoader(const std::string& language = "", const std::string& fallback = "")
        : ResourceLoader(language, fallback) {}

    bool load(Dez::Image* image) override { return missing.count(image->getPath()) == 0; }
    bool load(Dez::Sound* sound) override { return missing.count(sound->getPath()) == 0; }
    std::unique_ptr<Dez::Image> createImage(const std::string& path, int atlasId) override;
    std::unique_ptr<Dez::Sound> createSound(const std::string& path) override {
        return std::make_unique<FakeSound>(this, path);
    }

    std::set<std::string> missing;
    int lastAtlasId = 0;
};
