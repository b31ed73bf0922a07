/*
 * Gives dialog tests a small font for name fields and a journal of the messages sent while the
 * fixture lives. The font file and the list naming it are written first, since the list is then
 * parsed and its group loaded.
 */
#include "game/ui/DialogFixture.h"

#include "engine/core/Messenger.h"
#include "engine/platform/Keyboard.h"
#include "engine/scene/InputFieldGizmo.h"
#include "support/BuildPaths.h"

namespace {

const char* const kFonts =
    "<list><resources id='dialogfonts'><SetDefaults path='fonts/' idprefix='FONT_'/>"
    "<font id='SIGNPOST' path='sign'/></resources></list>";

// The lists run in parallel, one entry per character: 'n' is second, so it takes the rectangle
// starting at x 10.
const char* const kSignFont =
    "LayerSetScale Main 1.0;\n"
    "LayerSetSpacing Main 0;\n"
    "Define CharList ('A', 'n', 'x', ',')\n"
    "Define WidthList (10, 10, 10, 10)\n"
    "Define RectList ((0, 0, 10, 20), (10, 0, 10, 20), (20, 0, 10, 20), (30, 0, 10, 20))\n"
    "Define OffsetList ((0, 0), (0, 0), (0, 0), (0, 0))\n"
    "LayerSetCharWidths Main (' ') (5);\n";

}  // namespace

DialogFixture::DialogFixture() : MapFixture(BuildPaths::gameDir()) {
    env.write("fonts/sign.txt", kSignFont);
    env.write("dialogfonts.xml", kFonts);
    resources->parseResourceFile("dialogfonts.xml", nullptr);
    resources->loadResourceGroup("dialogfonts");
    RozAva::Messenger::instance()->addListener(&journal);
}

DialogFixture::~DialogFixture() {
    // The journal dies with the fixture, so a surviving messenger must drop it first.
    if (RozAva::Messenger::instance()) RozAva::Messenger::instance()->removeListener(&journal);
}

void DialogFixture::type(Dez::InputFieldGizmo* field, const std::wstring& text) {
    for (wchar_t ch : text) field->keyDown(ch, Dez::Keyboard::KEY_CHARACTER, 0);
}
