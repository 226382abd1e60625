// Pixelation of part of a 32-bit bottom-up picture (blue, green, red, alpha per pixel; the first
// row in memory is the bottom row). Used for the mosaic strokes of the screenshot canvas.
#ifndef UIKIT_MOSAIC_FILTER_H_
#define UIKIT_MOSAIC_FILTER_H_

#include <windows.h>

#include <cstdint>

struct BgrColor {
  int blue = 0;
  int green = 0;
  int red = 0;
};

// The mean colour of the |u| x |t| block that starts at |start| (its bottom-left pixel in memory),
// visiting every |step|-th pixel of every |step|-th row; rows are |w| pixels apart.
BgrColor AverageBlockColor(const uint8_t* start, int w, int u, int t, int step);

// Paints the |u| x |t| block at |start| with |color| and alpha 0.
void FillBlock(const BgrColor& color, int w, int u, int t, uint8_t* start);

// Pixelates |rect| (inclusive, y growing downwards, clamped to the picture) of the w x h picture
// with blocks on a grid aligned to the picture's origin. Without |scatter| each block takes its
// mean colour; with it each block gets three quarters of the whole rectangle's mean plus a
// random brightness seeded by the block's position, so the pattern repeats exactly.
void MosaicRect(RECT rect, uint8_t* pixels, int block_width, int block_height, bool scatter,
                int w, int h);

#endif  // UIKIT_MOSAIC_FILTER_H_
