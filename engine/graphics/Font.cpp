#include "engine/graphics/Font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/UStringStream.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/platform/Environment.h"
#include "engine/platform/Storage.h"
#include "engine/resources/ResourceLoader.h"

namespace Dez {

namespace {

const UString kLineEnd(L"\r\n");
const UString kListNameEnd(L" \r\n\t");
const UString kComma(L",");
const UString kCloseParen(L")");
const UString kCommaOrClose(L",)");
const UString kQuotes(L"'\"");
const UString kDoubleQuote(L"\"");
const UString kQuoteOrClose(L"\")");

// No glyph image is larger than the largest image we load (4096 pixels a
// side), so a description with cells, advances, offsets, spacing or kerning
// far beyond that, or an absurd scale, is damaged.
constexpr float kMaxMetric = 65536.0f;  // pixels
constexpr float kMaxScale = 64.0f;

long toLong(const UString& field) {
    return std::strtol(field.toUtf8(), nullptr, 10);
}

// A whole number of a list, held to the int range so that a huge one stays
// huge (and is refused) rather than wrapping into a plausible one.
int toInt(const UString& field) {
    return int(std::clamp(toLong(field), long(INT_MIN), long(INT_MAX)));
}

// The whole part, truncated toward zero, of a value held to the int range: a
// value that does not fit an int is never converted.
int toIntClamped(double value) {
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}

bool metricInRange(float value) {
    return std::fabs(value) <= kMaxMetric;
}

// Reads the next field up to one of the delimiters; false when the text ended
// before a delimiter.
bool readField(UStringStream& in, const UString& delimiters, UString& field, wchar_t* found = nullptr) {
    wchar_t delimiter = 0;
    field = in.readUntil(delimiters, &delimiter, false);
    if (found) *found = delimiter;
    return delimiter != 0;
}

// "(n, n, ...)" as whole numbers.
void loadNumberList(UStringStream& in, std::vector<int>& out) {
    if (in.skipUntil(L'(') != L'(') return;
    UString field;
    wchar_t found = 0;
    while (readField(in, kCommaOrClose, field, &found)) {
        out.push_back(toInt(field));
        if (found == L')') break;
    }
    in.skipUntil(kLineEnd);
}

// Reads `count` whole numbers of one parenthesised element: the first ones
// ended by ",", the last by ")".
bool readElementNumbers(UStringStream& in, int count, long* values) {
    if (in.skipUntil(L'(') != L'(') return false;
    UString field;
    for (int i = 0; i < count; ++i) {
        if (!readField(in, i + 1 < count ? kComma : kCloseParen, field)) return false;
        values[i] = toLong(field);
    }
    return true;
}

template <typename Element, typename Make>
void loadElementList(UStringStream& in, int numbers, std::vector<Element>& out, Make make) {
    if (in.skipUntil(L'(') == L'(') {
        long values[4];
        while (readElementNumbers(in, numbers, values)) {
            out.push_back(make(values));
            if (in.skipUntil(kCommaOrClose) != L',') break;
        }
    }
    in.skipUntil(kLineEnd);
}

}  // namespace

Font::Font(ResourceLoader* resourceLoader, const std::string& resourcePath)
    : Resource(resourceLoader, resourcePath), image(resourceLoader->createImage(resourcePath, -1)) {}

Font::~Font() = default;

bool Font::init(bool) {
    bool found = image->load();
    if (found && glyphs.empty()) readDescriptionFile();
    return found;
}

void Font::destroy(bool) {
    image->release();
}

bool Font::readDescriptionFile() {
    std::string file = path + ".txt";
    Storage* storage = Environment::instance()->getStorage();
    std::string text;
    if (!storage || storage->readWholeFile(file, text) != Storage::ReadResult::read) {
        Environment::instance()->debugLog("could not read font description \"%s\"\n", file.c_str());
        return false;
    }
    parseDescription(text.c_str());
    return true;
}

// A description with a metric out of range is refused whole: the font keeps
// no glyphs, as when its description is missing.
void Font::parseDescription(const char* text) {
    UStringStream in(text);
    Description description;
    description.scale = scale;
    description.spacing = spacing;
    while (!in.eof()) {
        UString word = in.readUntil(L' ', false).trim();
        std::string keyword = word.toUtf8();
        if (keyword == "Define") {
            readDefine(in, description);
        } else if (keyword == "LayerSetScale" || keyword == "LayerSetSpacing") {
            readLayerSetting(in, keyword == "LayerSetScale", description);
        } else if (keyword == "LayerSetCharWidths") {
            readLayerSetCharWidths(in, description);
        } else {
            in.skipUntil(kLineEnd);
        }
    }
    if (!metricsInRange(description)) {
        Environment::instance()->debugLog("font %s: metrics out of range; font refused\n", path.c_str());
        return;
    }
    scale = description.scale;
    spacing = description.spacing;
    buildGlyphs(description);
}

bool Font::metricsInRange(const Description& d) {
    if (!std::isfinite(d.scale) || std::fabs(d.scale) > kMaxScale || !metricInRange(d.spacing)) return false;
    auto wholeInRange = [](int value) { return metricInRange(float(value)); };
    auto rectInRange = [](const RozAva::Rect& r) {
        return metricInRange(r.left) && metricInRange(r.top) && metricInRange(r.right) && metricInRange(r.bottom);
    };
    auto pointInRange = [](const RozAva::Vector2& p) { return metricInRange(p.x) && metricInRange(p.y); };
    return std::all_of(d.widths.begin(), d.widths.end(), wholeInRange) &&
           std::all_of(d.kerningValues.begin(), d.kerningValues.end(), wholeInRange) &&
           std::all_of(d.rects.begin(), d.rects.end(), rectInRange) &&
           std::all_of(d.offsets.begin(), d.offsets.end(), pointInRange);
}

// "Layer number;" for the scale (a real number) or the spacing (whole).
void Font::readLayerSetting(UStringStream& in, bool isScale, Description& description) {
    in.skip(L' ');
    in.readUntil(L' ', false);  // the layer name
    wchar_t found = 0;
    UString number = in.readUntil(UString(L";"), &found, false);
    char* end = nullptr;
    double value = isScale ? std::strtod(number.toUtf8(), &end) : double(std::strtol(number.toUtf8(), &end, 10));
    if (!found || end == number.toUtf8() || !std::isfinite(float(value))) {
        Environment::instance()->debugLog("font %s: ignoring %s \"%s\"\n", path.c_str(),
                                          isScale ? "scale" : "spacing", number.toUtf8());
        return;
    }
    if (isScale)
        description.scale = float(value);
    else
        description.spacing = float(value);
}

void Font::readDefine(UStringStream& in, Description& d) {
    std::string list = in.readUntil(kListNameEnd, nullptr, false).toUtf8();
    if (list == "CharList") loadCharList(in, d.chars);
    else if (list == "WidthList") loadWidthList(in, d.widths);
    else if (list == "RectList") loadRectList(in, d.rects);
    else if (list == "OffsetList") loadOffsetList(in, d.offsets);
    else if (list == "KerningPairs") loadKerningPairs(in, d.kerningPairs);
    else if (list == "KerningValues") loadKerningValues(in, d.kerningValues);
}

// The blank's advance: "Layer (' ') (n);" with the six characters after "("
// standing for the quoted blank and the opening of the second parenthesis.
void Font::readLayerSetCharWidths(UStringStream& in, Description& d) {
    in.skip(L' ');
    in.readUntil(L' ', false);  // the layer name
    if (in.get() == L'(') {
        for (int i = 0; i < 6; ++i) in.get();
        wchar_t found = 0;
        UString number = in.readUntil(kCloseParen, &found, false);
        if (found) {
            d.chars.push_back(L' ');
            d.widths.push_back(toInt(number));
            d.rects.push_back(RozAva::Rect(0.0f, 0.0f, 0.0f, 0.0f, false));
            d.offsets.push_back(RozAva::Vector2());
        }
    }
    in.skipUntil(L';');
}

void Font::buildGlyphs(const Description& d) {
    size_t count = std::min({d.chars.size(), d.widths.size(), d.rects.size()});
    size_t pairCount = std::min(d.kerningPairs.size(), d.kerningValues.size());
    if (count != d.chars.size() || pairCount != d.kerningPairs.size() ||
        d.offsets.size() < d.chars.size())
        Environment::instance()->debugLog("font %s: description lists of unequal length; extra entries ignored\n",
                                          path.c_str());
    for (size_t i = 0; i < count; ++i) {
        wchar_t c = d.chars[i];
        addChar(c);
        FontChar* glyph = &glyphs[c];
        glyph->width = d.widths[i];
        glyph->subrect = d.rects[i];
        lineHeight = std::max(lineHeight, glyph->subrect.bottom - glyph->subrect.top);
        if (i < d.offsets.size()) glyph->offset = d.offsets[i];
    }
    for (size_t j = 0; j < pairCount; ++j) {
        const UString& pair = d.kerningPairs[j];
        if (pair.length() >= 2) setKerning(pair[0], pair[1], d.kerningValues[j]);
    }
}

void Font::loadCharList(UStringStream& in, std::vector<wchar_t>& out) {
    while (true) {
        wchar_t quote = in.skipUntil(kQuotes);
        if (quote != L'\'' && quote != L'"') break;
        if (in.eof()) break;
        out.push_back(in.get());
        if (in.skipUntil(kCommaOrClose) != L',') break;
    }
    in.skipUntil(kLineEnd);
}

void Font::loadWidthList(UStringStream& in, std::vector<int>& out) {
    loadNumberList(in, out);
}

void Font::loadKerningValues(UStringStream& in, std::vector<int>& out) {
    loadNumberList(in, out);
}

void Font::loadRectList(UStringStream& in, std::vector<RozAva::Rect>& out) {
    loadElementList(in, 4, out, [](const long* v) {
        return RozAva::Rect(float(v[0]), float(v[1]), float(v[2]), float(v[3]), false);
    });
}

void Font::loadOffsetList(UStringStream& in, std::vector<RozAva::Vector2>& out) {
    loadElementList(in, 2, out, [](const long* v) { return RozAva::Vector2(float(v[0]), float(v[1])); });
}

void Font::loadKerningPairs(UStringStream& in, std::vector<UString>& out) {
    if (in.skipUntil(L'"') == L'"') {
        while (true) {
            wchar_t found = 0;
            UString pair = in.readUntil(kDoubleQuote, &found, true);
            if (!found) break;
            pair.collapseEscapes();
            out.push_back(pair);
            if (in.skipUntil(kQuoteOrClose) != L'"') break;
        }
    }
    in.skipUntil(kLineEnd);
}

void Font::addChar(wchar_t c) {
    if (glyphs.count(c)) Environment::instance()->debugLog("Character %d added twice!", int(c));
    glyphs[c] = FontChar();
}

FontChar* Font::findGlyph(wchar_t c) {
    auto found = glyphs.find(c);
    return found != glyphs.end() ? &found->second : nullptr;
}

const FontChar* Font::getChar(wchar_t c) const {
    auto found = glyphs.find(c);
    return found != glyphs.end() ? &found->second : nullptr;
}

void Font::setWidth(wchar_t c, int width) {
    if (FontChar* glyph = findGlyph(c)) glyph->width = width;
}

void Font::setSubrect(wchar_t c, const RozAva::Rect& subrect) {
    if (FontChar* glyph = findGlyph(c)) glyph->subrect = subrect;
}

void Font::setOffset(wchar_t c, const RozAva::Vector2& offset) {
    if (FontChar* glyph = findGlyph(c)) glyph->offset = offset;
}

void Font::setKerning(wchar_t first, wchar_t second, int value) {
    if (FontChar* glyph = findGlyph(first)) glyph->kerning[second] = value;
}

bool Font::hasChar(wchar_t c) const {
    return getChar(c) != nullptr;
}

int Font::getHeight() const {
    return toIntClamped(lineHeight * scale);
}

int Font::getLineSpacing() const {
    return toIntClamped((lineSpacing >= 0.0f ? lineSpacing : lineHeight) * scale);
}

int Font::getStringWidth(const UString& text) const {
    int total = 0;
    const FontChar* previous = nullptr;
    for (int i = 0; i < text.length(); ++i) {
        const FontChar* glyph = getChar(text[i]);
        if (!glyph) continue;
        if (previous) {
            auto kern = previous->kerning.find(text[i]);
            if (kern != previous->kerning.end()) total = toIntClamped(double(total) + kern->second);
        }
        total = toIntClamped(float(total) + (float(glyph->width) + spacing));
        previous = glyph;
    }
    return toIntClamped(float(total) * scale);
}

float Font::drawString(Graphics* g, const UString& text, float drawScale) const {
    g->pushDebug("Font");
    const float s = drawScale * scale;
    g->pushTransform();
    float carry = 0.0f;
    float advance = 0.0f;
    const FontChar* previous = nullptr;
    for (int i = 0; i < text.length(); ++i) {
        const FontChar* glyph = getChar(text[i]);
        if (!glyph) continue;
        float kern = 0.0f;
        if (previous) {
            auto found = previous->kerning.find(text[i]);
            if (found != previous->kerning.end()) kern = float(found->second);
        }
        const float width = float(glyph->width);
        const float step = width * 0.5f * s + kern + carry;
        g->preTranslate(step, 0.0f);
        advance += step;
        g->pushTransform();
        g->preScale(s, s);
        g->drawImage(image.get(), glyph->subrect);
        g->popTransform();
        carry = (width - width * 0.5f + spacing) * s;
        previous = glyph;
    }
    g->popTransform();
    g->popDebug();
    return advance + carry;
}

}  // namespace Dez
