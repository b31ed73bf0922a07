#include "engine/core/UString.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "engine/core/Log.h"

namespace Dez {

namespace {

const wchar_t kBackslash = 92;

// Number of bytes that follow a lead byte; 0 for a byte that stands alone.
int trailingBytes(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 1;
    if ((lead & 0xF0) == 0xE0) return 2;
    if ((lead & 0xF8) == 0xF0) return 3;
    if ((lead & 0xFC) == 0xF8) return 4;
    if ((lead & 0xFE) == 0xFC) return 5;
    return 0;
}

// Bytes needed to encode a code point. Negative values are treated as the
// large unsigned numbers they are bit for bit.
int encodedLength(uint32_t c) {
    if (c < 0x80) return 1;
    if (c <= 0x7FF) return 2;
    if (c <= 0xFFFF) return 3;
    if (c < (1u << 21)) return 4;
    if (c < (1u << 26)) return 5;
    return 6;
}

const int kLeadMarker[] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

bool startsWithWideByteOrderMark(const unsigned char* b) {
    // The text ends at its first zero, so "FF FE 00 00" shows here as FF FE
    // followed by the end, and "00 00 FE FF" as an empty text.
    if (b[0] == 0xFF && b[1] == 0xFE) return true;
    return b[0] == 0xFE && b[1] == 0xFF && b[2] != 0;
}

}  // namespace

UString::UString(const char* text) {
    fromUtf8(text);
}

UString::UString(const wchar_t* text) {
    if (text) codePoints = text;
    updateUtf8();
}

UString UString::format(const char* fmt, ...) {
    std::vector<char> buffer(std::strlen(fmt) + 2);
    for (;;) {
        va_list args;
        va_start(args, fmt);
        const int n = std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        va_end(args);
        if (n < 0) return UString();
        if (static_cast<size_t>(n) < buffer.size()) return UString(buffer.data());
        buffer.resize(buffer.size() * 2);
    }
}

float UString::toFloat() const {
    return static_cast<float>(std::strtod(utf8.c_str(), nullptr));
}

bool UString::operator==(const UString& other) const {
    return codePoints == other.codePoints;
}

bool UString::operator<(const UString& other) const {
    return std::lexicographical_compare(
        codePoints.begin(), codePoints.end(), other.codePoints.begin(), other.codePoints.end(),
        [](wchar_t a, wchar_t b) { return static_cast<int32_t>(a) < static_cast<int32_t>(b); });
}

template <typename Match>
int UString::findFirst(int start, bool escapes, Match match) const {
    for (int i = std::max(start, 0); i < length(); ++i) {
        if (escapes && codePoints[i] == kBackslash) {
            ++i;
            continue;
        }
        if (match(codePoints[i])) return i;
    }
    return -1;
}

int UString::findChar(wchar_t c, int start, bool escapes) const {
    return findFirst(start, escapes, [c](wchar_t x) { return x == c; });
}

int UString::findChar(const UString& set, int start, bool escapes) const {
    return findFirst(start, escapes,
                     [&set](wchar_t x) { return set.codePoints.find(x) != std::wstring::npos; });
}

int UString::find(const UString& needle, int start) const {
    if (start < 0) start = 0;
    const size_t at = codePoints.find(needle.codePoints, start);
    return at == std::wstring::npos ? -1 : static_cast<int>(at);
}

int UString::clampIndex(int pos) const {
    return std::clamp(pos, 0, length());
}

void UString::clear() {
    codePoints.clear();
    updateUtf8();
}

void UString::append(const UString& tail) {
    if (tail.codePoints.empty()) return;
    codePoints += tail.codePoints;
    updateUtf8();
}

void UString::insert(int pos, const UString& text) {
    codePoints.insert(clampIndex(pos), text.codePoints);
    updateUtf8();
}

void UString::insert(int pos, wchar_t c) {
    codePoints.insert(codePoints.begin() + clampIndex(pos), c);
    updateUtf8();
}

void UString::erase(int pos, int count) {
    if (count > 0) codePoints.erase(clampIndex(pos), count);
    updateUtf8();
}

void UString::collapseEscapes() {
    std::wstring collapsed;
    collapsed.reserve(codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i) {
        if (codePoints[i] == kBackslash) {
            if (++i == codePoints.size()) break;
        }
        collapsed += codePoints[i];
    }
    codePoints.swap(collapsed);
    updateUtf8();
}

void UString::fromUtf8(const char* text) {
    if (!text) text = "";
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        text += 3;
    } else if (startsWithWideByteOrderMark(bytes)) {
        RozAva::debugLog("utf-16/32 not supported");
    }
    codePoints.assign(decode(text, nullptr), 0);
    decode(text, codePoints.data());
    updateUtf8();
}

UString UString::substr(int pos, int len) const {
    UString result;
    const int from = clampIndex(pos);
    result.codePoints = codePoints.substr(from, len < 0 ? std::wstring::npos : static_cast<size_t>(len));
    result.updateUtf8();
    return result;
}

UString UString::trim() const {
    int first = 0;
    int last = length();
    while (first < last && std::iswspace(static_cast<wint_t>(codePoints[first]))) ++first;
    while (last > first && std::iswspace(static_cast<wint_t>(codePoints[last - 1]))) --last;
    return substr(first, last - first);
}

int UString::decode(const char* text, wchar_t* out) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    int count = 0;
    size_t i = 0;
    while (bytes[i] != 0) {
        int trailing = trailingBytes(bytes[i]);
        // A sequence cut short by the end of the text: its lead byte stands
        // alone like any byte that cannot start a sequence.
        for (int k = 1; k <= trailing; ++k) {
            if (bytes[i + k] == 0) trailing = 0;
        }
        const unsigned char leadMask = trailing == 0 ? 0xFF : 0x7F >> (trailing + 1);
        if (out) out[count] = getCodePoint(text + i, 0, trailing + 1, leadMask);
        ++count;
        i += trailing + 1;
    }
    return count;
}

int UString::encode(const wchar_t* text, int count, char* out, bool* allAscii) {
    int size = 0;
    bool ascii = true;
    for (int i = 0; i < count; ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        const int bytes = encodedLength(c);
        if (bytes > 1) ascii = false;
        if (out) {
            if (bytes == 1) {
                out[size] = static_cast<char>(c);
            } else {
                getUtf8(text[i], out + size, bytes, kLeadMarker[bytes]);
            }
        }
        size += bytes;
    }
    if (allAscii) *allAscii = ascii;
    return size;
}

void UString::updateUtf8() {
    const int count = length();
    utf8.assign(encode(codePoints.data(), count, nullptr, nullptr), '\0');
    encode(codePoints.data(), count, utf8.data(), &asciiOnly);
}

wchar_t UString::getCodePoint(const char* data, int pos, int count, unsigned char leadMask) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data) + pos;
    uint32_t value = bytes[0] & leadMask;
    for (int k = 1; k < count; ++k) value = (value << 6) | (bytes[k] & 0x3F);
    return static_cast<wchar_t>(value);
}

void UString::getUtf8(wchar_t c, char* out, int count, int leadBits) {
    uint32_t value = static_cast<uint32_t>(c);
    for (int k = count - 1; k > 0; --k) {
        out[k] = static_cast<char>(0x80 | (value & 0x3F));
        value >>= 6;
    }
    out[0] = static_cast<char>(leadBits | value);
}

}  // namespace Dez
