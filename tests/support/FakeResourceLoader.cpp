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
    return new FakeImage(this, path);
}
