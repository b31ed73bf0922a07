#pragma once

#include <png.h>

namespace Dez {

// Asks libpng for rows of 8-bit RGBA whatever the file holds: 16-bit channels
// cut to 8, grey and palette expanded, an opaque alpha added where there is
// none, interlaced images handed over whole. The game's loader and the build's
// image packer read with the same settings, so the packer keeps exactly the
// pixels the game would see. Call between png_read_info and
// png_read_update_info.
inline void requestRgba8(png_structp png) {
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
}

}  // namespace Dez
