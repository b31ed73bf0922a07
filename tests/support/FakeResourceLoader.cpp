#include "support/FakeResourceLoader.h"

bool FakeImage::init(bool) {
    ++reads;
    return loader->load(this);
}

void FakeImage::destroy(bool) {
    ++drops;
}

Dez::Image* FakeResourceLoader::createImage(const std::string& path, int atlasId) {
    lastAtlasId = atlasId;
    auto* image = new FakeImage(this, path);
    auto size = sizes.find(path);
    if (size != sizes.end()) {
        image->width = size->second.first;
        image->height = size->second.second;
    }
    return image;
}
