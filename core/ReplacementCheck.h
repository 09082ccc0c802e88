// Whether a bitmap can replace a texture.
#pragma once

#include <string>

#include "TextureDirectory.h"

namespace skinloft {

class CFile;

enum class BitmapFit {
  fits,
  wrongSizeOrDepth,   // not 8 bits per pixel, or not the texture's width and height
  unsupportedHeader,  // an information header shorter than 40 bytes
  compressed,         // RLE or any other compression
  pixelsInHeader,     // bfOffBits points inside the headers
};

// Reads the bitmap's header fields (the file is open for reading; its
// position does not matter and it is not closed) and compares them with the
// texture's width and height.
BitmapFit CheckReplacementBitmap(CFile& bitmap, const TextureEntry& entry);

// The string-table text that tells the user why a bitmap was refused.
std::string BitmapFitText(BitmapFit fit);

}  // namespace skinloft
