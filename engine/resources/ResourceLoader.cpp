#include "engine/resources/ResourceLoader.h"

namespace Dez {

ResourceLoader::ResourceLoader(const std::string& firstLanguage, const std::string& secondLanguage)
    : language(firstLanguage), fallbackLanguage(secondLanguage) {}

void ResourceLoader::readAhead(const std::vector<Image*>&) {}

void ResourceLoader::dropReadAhead() {}

}  // namespace Dez
