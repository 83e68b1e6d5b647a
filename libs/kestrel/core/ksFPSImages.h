#pragma once

namespace kestrel {

// The statistics digits picture, a PNG of 256 x 32 RGBA pixels whose cells
// of 12 x 32 start at '.'. Made by tools/fpsimages.
extern const unsigned char ks_fps_images_png[];
extern const unsigned int ks_fps_images_len;

} // namespace kestrel
