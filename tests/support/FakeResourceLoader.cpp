#include "support/FakeResourceLoader.h"

bool FakeImage::init(bool) {
    ++reads;
    return loader->load(this);
}

void FakeImage::destroy(bool) {
    ++drops;
}

std::unique_ptr<Dez::Image> FakeResourceLoader::createImage(const std::string& path, int atlasId) {
    lastAtlasId = atlasId;
    return std::make_unique<FakeImage>(this, path);
}
