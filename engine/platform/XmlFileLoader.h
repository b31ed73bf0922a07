#pragma once

#include <string>

class TiXmlDocument;

namespace Dez {

// Loads an XML document by file name: the file is read whole through the
// environment's storage (plain stdio when no environment storage exists yet),
// line ends become LF and the text goes to the parser. On failure the
// document's error text is "Failed to open file" or "Error document empty.".
class XmlFileLoader {
public:
    static bool load(TiXmlDocument& document, const std::string& path);
    // Parses a text that came from elsewhere (a network answer) under the
    // same guards; `what` names it in the log line of a refusal.
    static bool parse(TiXmlDocument& document, const std::string& raw, const char* what);
    // Why a document gave nothing to read: the parser's error with its line,
    // or "no root element".
    static std::string problemOf(const TiXmlDocument& document);
};

}  // namespace Dez
