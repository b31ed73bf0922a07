#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/UString.h"
#include "engine/core/Vector2.h"
#include "engine/graphics/FontChar.h"
#include "engine/resources/Resource.h"

namespace Dez {

class Graphics;
class Image;
class UStringStream;

// A bitmap font: one image holding every glyph, and a description file beside
// it ("<path>.txt") listing the characters with their advances, cells in the
// image, offsets and kerning. The description is read at the first load.
class Font : public Resource {
public:
    Font(ResourceLoader* loader, const std::string& path);
    ~Font() override;

    // Loads the image and, the first time, the description. Returns whether
    // the image was found.
    bool init(bool reading) override;
    // Releases the image; the glyphs stay.
    void destroy(bool reading) override;

    bool hasChar(wchar_t c) const;
    int getHeight() const;
    int getLineSpacing() const;
    // The advance of the text in pixels.
    int getStringWidth(const UString& text) const;
    // Draws the text starting at the current origin, each glyph centred half
    // its advance past the pen; returns the whole advance in drawing units.
    float drawString(Graphics* g, const UString& text, float scale) const;

    void addChar(wchar_t c);
    void setWidth(wchar_t c, int width);
    void setSubrect(wchar_t c, const RozAva::Rect& subrect);
    void setOffset(wchar_t c, const RozAva::Vector2& offset);
    // Ignored when `first` has no glyph.
    void setKerning(wchar_t first, wchar_t second, int value);

    // The glyph of a character, null when the font has none.
    const FontChar* getChar(wchar_t c) const;
    Image* getImage() const { return image.get(); }
    float getScale() const { return scale; }
    float getSpacing() const { return spacing; }

    // The readers of the description's lists; each stops at the end of the text.
    static void loadCharList(UStringStream& in, std::vector<wchar_t>& out);
    static void loadWidthList(UStringStream& in, std::vector<int>& out);
    static void loadRectList(UStringStream& in, std::vector<RozAva::Rect>& out);
    static void loadOffsetList(UStringStream& in, std::vector<RozAva::Vector2>& out);
    static void loadKerningPairs(UStringStream& in, std::vector<UString>& out);
    static void loadKerningValues(UStringStream& in, std::vector<int>& out);

    // Reads a whole description text (already decoded from UTF-8).
    void parseDescription(const char* text);

private:
    // What a description says, kept apart until it is known to be sound.
    struct Description {
        float scale = 1.0f;
        float spacing = 0.0f;
        std::vector<wchar_t> chars;
        std::vector<int> widths;
        std::vector<RozAva::Rect> rects;
        std::vector<RozAva::Vector2> offsets;
        std::vector<UString> kerningPairs;
        std::vector<int> kerningValues;
    };

    bool readDescriptionFile();
    void readLayerSetting(UStringStream& in, bool isScale, Description& description);
    void readDefine(UStringStream& in, Description& description);
    void readLayerSetCharWidths(UStringStream& in, Description& description);
    static bool metricsInRange(const Description& description);
    void buildGlyphs(const Description& description);
    FontChar* findGlyph(wchar_t c);

    std::unique_ptr<Image> image;
    float lineHeight = -1.0f;
    float spacing = 0.0f;
    float lineSpacing = -1.0f;
    float scale = 1.0f;
    std::map<wchar_t, FontChar> glyphs;
};

}  // namespace Dez
