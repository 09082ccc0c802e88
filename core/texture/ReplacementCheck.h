// Whether an image can replace a texture.
#pragma once

#include <filesystem>
#include <string>

#include "format/ImageTypes.h"
#include "format/TextureDirectory.h"
#include "texture/Replacement.h"

namespace skinloft {

class CFile;

enum class BitmapFit {
  fits,
  wrongSizeOrDepth,   // not 8 bits per pixel, or an 8-bit BMP not of the texture's width and height
  wrongSize,          // an image of another kind (a PNG, a true-colour BMP) not of the texture's size
  endsEarly,          // the file ends before the bytes the texture would take from it
  texturePastEnd,     // the texture lies past the end of its ZQM file: no image can replace it
  unsupportedHeader,  // an information header shorter than 40 bytes
  compressed,         // RLE or any other compression
  pixelsInHeader,     // bfOffBits points inside the headers
  needsConversion,    // colours, not palette indices, and no way chosen to bring them into 256
  damaged,            // its pixels cannot be decoded
  tooLarge,           // more pixels than an image may have to be decoded
  zqmReadOnly,        // the ZQM file was opened for reading alone: nothing can replace its textures
};

// Reads the bitmap's header fields (the file is open for reading; its
// position does not matter and it is not closed) and compares them with the
// texture's width and height; a bitmap that fits them must also hold every
// byte the write-back takes from it (BitmapBytesRead).
BitmapFit CheckReplacementBitmap(CFile& bitmap, const TextureEntry& entry);

// The string-table text that tells the user why a bitmap was refused, as
// the table holds it (ImageCheckText fills in the name some texts take).
std::string BitmapFitText(BitmapFit fit);

// Whether an image, in any form the program reads, can replace a texture:
// an uncompressed 8-bit BMP exactly as CheckReplacementBitmap says; any
// other image when it has the texture's width and height, when its pixels
// are colours a way to bring them into 256 is chosen, and it can be
// decoded (it is decoded here and the pixels dropped, unless body says
// that an earlier check of the same, unchanged file did so). A BMP too
// short to hold the fields the check reads, and an image whose decoding
// runs into the end of the file, end early.
struct ImageCheck {
  BitmapFit fit = BitmapFit::fits;
  ImageFacts facts;
  std::string damage;  // damaged: what the decoder found
  // The file the texts name: the image's full path; for zqmReadOnly, the
  // ZQM file's.
  std::filesystem::path file;
};
enum class ImageBody { decode, decodedBefore };
ImageCheck CheckReplacementImage(CFile& image, const TextureEntry& entry, const Conversion& conversion,
                                 ImageBody body = ImageBody::decode);

// What tells the user why an image was refused: BitmapFitText (naming the
// file where the text does), with what was found and what is needed when it
// is the size or the depth.
std::string ImageCheckText(const ImageCheck& check, const TextureEntry& entry);

}  // namespace skinloft
