// PNG files through libspng: the header and pixels of an image to import,
// and the 8-bit paletted PNG a texture is exported to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "format/ImageTypes.h"

namespace skinloft {

class CFile;

// True when the file starts with the PNG signature.
bool HasPngSignature(const unsigned char* firstBytes, std::size_t count);

// Fills the facts of a PNG file from its header chunk; a header libspng
// refuses leaves the image not decodable.
void ReadPngFacts(CFile& png, ImageFacts& facts);

// Decodes a PNG of the given facts: indices and palette when it is
// paletted, red, green, blue and alpha otherwise (16-bit channels scaled to
// 8, grey spread to all three, a tRNS colour made transparent). Gamma and
// colour profiles are not applied: editors show the stored values.
DecodedImage DecodePng(CFile& png, const ImageFacts& facts);

// Decodes a PNG of the given facts as DecodePng does and drops the pixels,
// with the refusals DecodePng makes, in the memory of one row.
void CheckPngDecodes(CFile& png, const ImageFacts& facts);

// The rows of a PNG of colours (not paletted), top first, decoded one at a
// time as DecodePng decodes them, in the memory of one row; an interlaced
// image, whose rows come in passes, is decoded whole when it is opened.
// Throws as DecodePng; the file must not be used otherwise until the
// object goes.
class PngColourRows {
 public:
  PngColourRows(CFile& png, const ImageFacts& facts);
  ~PngColourRows();
  PngColourRows(const PngColourRows&) = delete;
  PngColourRows& operator=(const PngColourRows&) = delete;

  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  // Decodes the next row into rgba: Width() pixels of red, green, blue and
  // alpha. Asked for more than Height() rows, throws std::logic_error.
  void DecodeRow(unsigned char* rgba);

 private:
  struct Decoder;
  std::unique_ptr<Decoder> m_decoder;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_decoded = 0;
};

// The largest side a PNG may have.
inline constexpr std::int64_t kMaxPngSide = INT32_MAX;

// Writes an 8-bit paletted PNG of width x height (both at least 1) to target
// (open for writing and empty), with all 256 palette entries in index order.
// fillRow is asked for each row, top first, and writes its width indices.
void WritePalettedPng(CFile& target, std::int32_t width, std::int32_t height,
                      const std::array<unsigned char, kPaletteBytes>& palette,
                      const std::function<void(unsigned char* row)>& fillRow);

}  // namespace skinloft
