#include "engine/graphics/Font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/UStringStream.h"
#include "support/DataFolderEnvironment.h"
#include "support/FakeResourceLoader.h"
#include "support/LogCapture.h"
#include "support/RecordingGraphics.h"
#include "support/BuildPaths.h"

namespace {

using Dez::Font;
using Dez::UString;

// A font with glyphs A (width 10) and V (width 12), spacing 1 and the kerning
// A->V of -2, as a description text.
const char* const kAV =
    "LayerSetScale Main 1.0;\n"
    "LayerSetSpacing Main 1;\n"
    "Define CharList ('A', 'V')\n"
    "Define WidthList (10, 12)\n"
    "Define RectList ((0, 0, 10, 20), (12, 0, 12, 24))\n"
    "Define OffsetList ((0, 0), (1, 2))\n"
    "Define KerningPairs (\"AV\")\n"
    "Define KerningValues (-2)\n";

class FontTest : public testing::Test {
protected:
    Font& font(const std::string& description) {
        made = std::make_unique<Font>(&loader, "f");
        made->parseDescription(description.c_str());
        return *made;
    }

    DataFolderEnvironment env;
    FakeResourceLoader loader;
    std::unique_ptr<Font> made;
};

TEST_F(FontTest, DescriptionDefinesGlyphsAndKerning) {
    Font& f = font(std::string(kAV) + "LayerSetCharWidths Main (' ') (7);\n");
    const Dez::FontChar* a = f.getChar(L'A');
    const Dez::FontChar* v = f.getChar(L'V');
    ASSERT_TRUE(a && v);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(v->subrect.left, 12.0f);
    EXPECT_EQ(v->subrect.right, 24.0f);
    EXPECT_EQ(v->subrect.bottom, 24.0f);
    EXPECT_EQ(v->offset.y, 2.0f);
    EXPECT_EQ(a->kerning.at(L'V'), -2);
    EXPECT_EQ(f.getHeight(), 24);  // the tallest cell
    EXPECT_EQ(f.getLineSpacing(), 24);

    const Dez::FontChar* blank = f.getChar(L' ');
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->width, 7);
    EXPECT_EQ(blank->subrect.right - blank->subrect.left, 0.0f);
}

TEST_F(FontTest, MeasuresWithSpacingKerningAndScale) {
    struct Case {
        const char* scale;
        const wchar_t* text;
        int width;
    };
    const Case cases[] = {
        {"1.0", L"AV", 22},  // (0 + 10 + 1), then 11 - 2 + 12 + 1
        {"2.0", L"AV", 44},
        {"1.0", L"VA", 24},  // no kerning V->A
        {"1.0", L"A\u00e9V", 22},  // a code point without glyph is skipped and keeps the kerning partner
        {"1.0", L"", 0},
    };
    for (const Case& c : cases) {
        std::string description = kAV;
        description.replace(description.find("1.0"), 3, c.scale);
        Font& f = font(description);
        EXPECT_EQ(f.getStringWidth(UString(c.text)), c.width) << c.scale;
    }
}

TEST_F(FontTest, MeasuringDoesNotInventGlyphs) {
    Font& f = font(kAV);
    f.getStringWidth(UString(L"AxV"));
    EXPECT_FALSE(f.hasChar(L'x'));
    EXPECT_TRUE(f.hasChar(L'A'));
}

TEST_F(FontTest, QuotedCharactersAndEscapedKerningPairs) {
    Font& f = font(
        "Define CharList ('A', ''', '\"', ',', ')')\n"
        "Define WidthList (1, 2, 3, 4, 5)\n"
        "Define RectList ((0, 0, 1, 1), (0, 0, 1, 1), (0, 0, 1, 1), (0, 0, 1, 1), (0, 0, 1, 1))\n"
        "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0), (0, 0))\n"
        "Define KerningPairs (\"\\\"A\", \"A,\")\n"
        "Define KerningValues (4, 6)\n");
    const wchar_t expected[] = {L'A', L'\'', L'"', L',', L')'};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(f.hasChar(expected[i])) << i;
        EXPECT_EQ(f.getChar(expected[i])->width, i + 1);
    }
    EXPECT_EQ(f.getChar(L'"')->kerning.at(L'A'), 4);
    EXPECT_EQ(f.getChar(L'A')->kerning.at(L','), 6);
}

TEST_F(FontTest, CharacterDefinedTwiceIsLoggedAndTheLaterWins) {
    LogCapture log;
    Font& f = font(
        "Define CharList ('A', 'A')\nDefine WidthList (1, 9)\n"
        "Define RectList ((0, 0, 1, 1), (0, 0, 1, 1))\nDefine OffsetList ((0, 0), (0, 0))\n");
    EXPECT_TRUE(log.contains("Character 65 added twice!"));
    EXPECT_EQ(f.getChar(L'A')->width, 9);
}

// Damaged descriptions: each must parse without reading past its end, and
// keep only glyphs whose lists are complete.
TEST_F(FontTest, DamagedDescriptionsStopAtTheEndOfTheText) {
    struct Case {
        const char* name;
        const char* text;
        const wchar_t* present;
        const wchar_t* absent;
    };
    const Case cases[] = {
        {"char list cut after a quote", "Define CharList ('A', '", L"", L"A"},
        {"width list never closed", "Define CharList ('A')\nDefine WidthList (5, 6", L"", L"A"},
        {"rect list cut inside an element",
         "Define CharList ('A', 'B')\nDefine WidthList (1, 2)\nDefine RectList ((0, 0, 1, 1), (0, 0",
         L"A", L"B"},
        {"kerning pair cut at an escape", "Define KerningPairs (\"A\\", L"", L"A"},
        {"kerning for a character without a glyph",
         "Define CharList ('A')\nDefine WidthList (1)\nDefine RectList ((0, 0, 1, 1))\n"
         "Define KerningPairs (\"QA\", \"A\")\nDefine KerningValues (3, 4)\n",
         L"A", L"Q"},
        {"char widths without the parenthesis", "LayerSetCharWidths Main ' ' (7);", L"", L" "},
        {"char widths cut", "LayerSetCharWidths Main (' ') (7", L"", L" "},
        {"scale cut", "Define CharList ('A')\nDefine WidthList (4)\nDefine RectList ((0, 0, 1, 1))\nLayerSetScale Main",
         L"A", L""},
        {"unknown list and statement", "Define Nothing (1)\nBogus line\n", L"", L"A"},
        {"only blanks", "   \n\n  ", L"", L"A"},
    };
    for (const Case& c : cases) {
        Font& f = font(c.text);
        for (const wchar_t* p = c.present; *p; ++p) EXPECT_TRUE(f.hasChar(*p)) << c.name;
        for (const wchar_t* p = c.absent; *p; ++p) EXPECT_FALSE(f.hasChar(*p)) << c.name;
        EXPECT_GE(f.getStringWidth(UString(L"AB ")), 0) << c.name;
        EXPECT_EQ(f.getScale(), 1.0f) << c.name;
    }
}

TEST_F(FontTest, DamagedDescriptionFileKeepsItsCompleteGlyphs) {
    LogCapture log;
    Font f(&loader, std::string(BuildPaths::testDataDir()) + "/damaged_font");
    EXPECT_TRUE(f.load());
    for (wchar_t c : {L' ', L'A', L'B', L'C'}) EXPECT_TRUE(f.hasChar(c)) << char(c);
    EXPECT_FALSE(f.hasChar(L'D'));  // no width for it
    EXPECT_EQ(f.getStringWidth(UString(L"AB")), 22);  // 12, then -3 + 13
    EXPECT_EQ(f.getStringWidth(UString(L"BC")), 27);  // no value for the pair BC
    EXPECT_EQ(f.getHeight(), 22);
    EXPECT_TRUE(log.contains("unequal length"));
}

// Each file has one metric far beyond any glyph image: a cell height, an
// advance, the spacing, the scale or a kerning value.
TEST_F(FontTest, DescriptionsWithMetricsOutOfRangeAreRefused) {
    for (const char* name : {"huge_cell", "huge_advance", "huge_spacing", "huge_scale", "huge_kerning"}) {
        LogCapture log;
        Font f(&loader, std::string(BuildPaths::testDataDir()) + "/fonts/" + name);
        EXPECT_TRUE(f.load()) << name;
        EXPECT_FALSE(f.hasChar(L'A')) << name;
        EXPECT_EQ(f.getStringWidth(UString(L"AAA")), 0) << name;
        EXPECT_EQ(f.getScale(), 1.0f) << name;
        EXPECT_EQ(f.getSpacing(), 0.0f) << name;
        EXPECT_TRUE(log.contains("metrics out of range; font refused")) << name;
    }
}

// Sound metrics can still add up beyond an int: measuring stops at its limit.
TEST_F(FontTest, MeasuresBeyondTheIntRangeStopAtItsLimit) {
    Font& f = font("LayerSetScale Main 64;\nDefine CharList ('A')\nDefine WidthList (60000)\n"
                   "Define RectList ((0, 0, 1, 60000))\n");
    EXPECT_EQ(f.getHeight(), 3840000);
    EXPECT_EQ(f.getStringWidth(UString(std::wstring(40000, L'A').c_str())), INT_MAX);
    f.setWidth(L'A', INT_MAX);
    f.setKerning(L'A', L'A', INT_MAX);
    EXPECT_EQ(f.getStringWidth(UString(L"AA")), INT_MAX);
}

TEST_F(FontTest, DescriptionIsReadAtTheFirstLoadOnly) {
    env.write("f.txt", kAV);
    Font f(&loader, "f");
    EXPECT_FALSE(f.hasChar(L'A'));
    EXPECT_TRUE(f.load());
    EXPECT_TRUE(f.hasChar(L'A'));
    auto* image = static_cast<FakeImage*>(f.getImage());
    EXPECT_EQ(image->getPath(), "f");
    EXPECT_EQ(image->getLoadCount(), 1);

    env.write("f.txt", "Define CharList ('Z')\nDefine WidthList (1)\nDefine RectList ((0, 0, 1, 1))\n");
    f.release();
    EXPECT_FALSE(image->isLoaded());
    EXPECT_TRUE(f.hasChar(L'A'));  // glyphs stay
    f.load();
    f.reload();
    EXPECT_FALSE(f.hasChar(L'Z'));
    EXPECT_EQ(image->reads, 3);
}

TEST_F(FontTest, MissingImageOrDescriptionLeavesNoGlyphs) {
    env.write("noimage.txt", kAV);
    loader.missing.insert("noimage");
    Font withoutImage(&loader, "noimage");
    EXPECT_FALSE(withoutImage.load());
    EXPECT_FALSE(withoutImage.hasChar(L'A'));

    LogCapture log;
    Font withoutDescription(&loader, "nodescription");
    EXPECT_TRUE(withoutDescription.load());
    EXPECT_EQ(withoutDescription.getStringWidth(UString(L"AV")), 0);
    EXPECT_TRUE(log.contains("could not read font description \"nodescription.txt\""));
}

std::vector<std::string> fontDescribe(const RecordingGraphics& g) {
    std::vector<std::string> out;
    for (const RecordingGraphics::Call& call : g.calls) {
        std::string line = call.name;
        for (double a : call.args) {
            char number[32];
            std::snprintf(number, sizeof number, " %g", a);
            line += number;
        }
        if (!call.text.empty() && call.name == "pushDebug") line += " " + call.text;
        out.push_back(line);
    }
    return out;
}

TEST_F(FontTest, DrawsGlyphsCentredOnTheirPenPositions) {
    Font& f = font(kAV);
    RecordingGraphics g;
    EXPECT_FLOAT_EQ(f.drawString(&g, UString(L"AV"), 1.0f), 22.0f);
    EXPECT_EQ(fontDescribe(g), (std::vector<std::string>{
                               "pushDebug Font", "pushTransform",
                               "preTranslate 5 0", "pushTransform", "preScale 1 1", "drawImage 0 0 10 20", "popTransform",
                               "preTranslate 10 0",  // kern -2, half of V 6, carry of A 5 + 1
                               "pushTransform", "preScale 1 1", "drawImage 12 0 12 24", "popTransform",
                               "popTransform", "popDebug"}));
    EXPECT_EQ(g.draws()[0].image, f.getImage());
    EXPECT_FLOAT_EQ(g.draws()[1].toSurface().x, 15.0f);
}

TEST_F(FontTest, DrawScaleMultipliesAdvancesButNotKerning) {
    struct Case {
        const char* fontScale;
        float drawScale;
        float secondStep;
        float advance;
    };
    const Case cases[] = {
        {"1.0", 2.0f, 22.0f, 46.0f},  // 10, then -2 + 12 + 12; carry 14
        {"2.0", 1.0f, 22.0f, 46.0f},
        {"1.0", 0.5f, 4.0f, 10.0f},   // 2.5, then -2 + 3 + 3; carry 3.5
    };
    for (const Case& c : cases) {
        std::string description = kAV;
        description.replace(description.find("1.0"), 3, c.fontScale);
        Font& f = font(description);
        RecordingGraphics g;
        EXPECT_FLOAT_EQ(f.drawString(&g, UString(L"AxV"), c.drawScale), c.advance) << c.fontScale;
        std::vector<double> steps;
        for (const auto& call : g.calls)
            if (call.name == "preTranslate") steps.push_back(call.args[0]);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_FLOAT_EQ(float(steps[1]), c.secondStep) << c.fontScale;
        EXPECT_FALSE(f.hasChar(L'x'));
    }
}

TEST_F(FontTest, EmptyTextDrawsNothingButStaysBalanced) {
    Font& f = font(kAV);
    RecordingGraphics g;
    EXPECT_EQ(f.drawString(&g, UString(""), 1.0f), 0.0f);
    EXPECT_EQ(fontDescribe(g), (std::vector<std::string>{"pushDebug Font", "pushTransform", "popTransform", "popDebug"}));
}

}  // namespace
