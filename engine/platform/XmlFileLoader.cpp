#include "engine/platform/XmlFileLoader.h"

#include <tinyxml.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"

namespace Dez {

namespace {

// CR LF and lone CR both become LF.
std::string normaliseLineEnds(const char* text, int length) {
    std::string result;
    result.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        if (text[i] != '\r') {
            result += text[i];
            continue;
        }
        result += '\n';
        if (i + 1 < length && text[i + 1] == '\n') ++i;
    }
    return result;
}

// Where the first malformed UTF-8 sequence starts (a stray or missing
// continuation byte, an overlong form, a surrogate, a code point past
// U+10FFFF), or npos when there is none.
size_t firstMalformedUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t smallest = 0;
        uint32_t codePoint = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, smallest = 0x80, codePoint = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, smallest = 0x800, codePoint = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, smallest = 0x10000, codePoint = lead & 0x07u;
        } else {
            return i;
        }
        if (size - i < length) return i;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return i;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3Fu);
        }
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return i;
        i += length;
    }
    return std::string::npos;
}

}  // namespace

bool XmlFileLoader::load(TiXmlDocument& document, const std::string& path) {
    Storage& storage = Storage::current();
    document.Clear();
    document.ClearError();
    document.SetValue(path);

    std::string raw;
    Storage::ReadResult result = storage.readWholeFile(path, raw);
    if (result != Storage::ReadResult::read) {
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    if (raw.empty()) {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    return parse(document, raw, path.c_str());
}

bool XmlFileLoader::parse(TiXmlDocument& document, const std::string& raw, const char* what) {
    // The parser takes a multi-byte sequence's length from its first byte and
    // steps over that many bytes, past the end of a text that stops inside
    // one: it only ever sees well-formed UTF-8, followed by more zero bytes
    // than the longest sequence has.
    const size_t malformed = firstMalformedUtf8(raw);
    if (malformed != std::string::npos) {
        RozAva::debugLog("XML file %s: malformed UTF-8 at byte %d; not read\n", what,
                         static_cast<int>(malformed));
        document.SetError(TiXmlBase::TIXML_ERROR, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return false;
    }
    std::string text = normaliseLineEnds(raw.data(), int(raw.size()));
    text.append(4, '\0');
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return !document.Error();
}

std::string XmlFileLoader::problemOf(const TiXmlDocument& document) {
    if (!document.Error()) return "no root element";
    // The parser's own errors are specific; only this loader gives the bare
    // one, for text it does not hand on.
    if (document.ErrorId() == TiXmlBase::TIXML_ERROR) return "the text is not UTF-8";
    std::string problem = document.ErrorDesc();
    if (document.ErrorRow() > 0) problem += " (line " + std::to_string(document.ErrorRow()) + ")";
    return problem;
}

}  // namespace Dez
