#pragma once

#include <string>
#include <vector>

// List-valued text of data files and records: the pieces between separator
// characters, in order, with empty pieces dropped.
class TextList {
public:
    static std::vector<std::string> split(const std::string& text, const char* separators);
    // Commas and blanks, the separators of list attributes in data files.
    static std::vector<std::string> splitList(const std::string& text) { return split(text, ", \t\r\n"); }
};
