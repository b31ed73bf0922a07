#pragma once

namespace Dez {

// The largest side, in pixels, of an image the game loads; larger ones are
// refused. The square power-of-two texture of this side already takes 64 MB.
// The content build refuses such art before it ships.
constexpr int kMaxImageSide = 4096;

}  // namespace Dez
