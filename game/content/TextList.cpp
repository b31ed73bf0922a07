/*
 * Scans the text once from left to right, copying out each run of characters between separators.
 */
#include "game/content/TextList.h"

std::vector<std::string> TextList::split(const std::string& text, const char* separators) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        // In "a,,b" the second comma gives end == start, so nothing is added for it.
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}
