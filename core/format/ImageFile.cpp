/*
 * Sorts an open file into BMP, PNG or neither by its first bytes and passes the decoding to the
 * reader of that format. The facts read first steer what follows: the decoding calls and
 * ColourRows branch on them and expect facts taken from the same file. ColourRows hides whether a
 * row is decoded on request or copied out of a whole image.
 */
#include "format/ImageFile.h"

#include <cstring>
#include <stdexcept>

#include "file/File.h"
#include "format/BmpDecoder.h"
#include "format/PngCodec.h"

namespace skinloft {

ImageFacts ReadImageFacts(CFile& image) {
  BmpHead bytes{};  // what the file does not hold is zero
  image.SeekToBegin();
  const std::size_t got = image.Read(bytes.data(), bytes.size());
  ImageFacts facts;
  if (HasPngSignature(bytes.data(), got)) {
    ReadPngFacts(image, facts);
    return facts;
  }
  // The 8-bit check reads its fields whatever the file's first bytes are.
  ReadBmpFacts(bytes, facts);
  // Without the letters BM only plainBitmap survives, so such a file has format unknown and can
  // still count as a plain 8-bit bitmap.
  if (got < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    const bool plainBitmap = facts.plainBitmap;
    facts = ImageFacts{};
    facts.plainBitmap = plainBitmap;
  }
  return facts;
}

std::string DescribeImage(const ImageFacts& facts) {
  switch (facts.format) {
    case ImageFormat::unknown:
      return "neither BMP nor PNG";
    case ImageFormat::png:
      return std::to_string(facts.bitsPerPixel) + "-bit PNG";
    case ImageFormat::bmp:
      break;
  }
  return std::to_string(facts.bitsPerPixel) + "-bit BMP";
}

DecodedImage DecodeImage(CFile& image, const ImageFacts& facts) {
  return facts.format == ImageFormat::png ? DecodePng(image, facts) : DecodeBmp(image, facts);
}

void CheckImageDecodes(CFile& image, const ImageFacts& facts) {
  if (facts.format == ImageFormat::png) {
    CheckPngDecodes(image, facts);
  } else {
    DecodeBmp(image, facts);
  }
}

ColourRows::ColourRows(CFile& image, const ImageFacts& facts) {
  if (facts.indexed) throw std::logic_error("the rows of an indexed image are indices, not colours");
  if (facts.format == ImageFormat::png) {
    m_png = std::make_unique<PngColourRows>(image, facts);
    m_width = m_png->Width();
    m_height = m_png->Height();
  } else {
    m_whole = DecodeBmp(image, facts);
    m_width = m_whole.width;
    m_height = m_whole.height;
  }
}

// Defined here because the header only declares PngColourRows, and unique_ptr needs the complete
// type to delete it.
ColourRows::~ColourRows() = default;

void ColourRows::Next(unsigned char* rgba) {
  if (m_row == m_height) throw std::logic_error("every row of the image is read");
  const auto row = static_cast<std::size_t>(m_row++);
  if (m_png) {
    m_png->DecodeRow(rgba);
    return;
  }
  // Four bytes per pixel: at width 10, row 2 starts at byte 80.
  const std::size_t rowBytes = 4 * static_cast<std::size_t>(m_width);
  std::memcpy(rgba, m_whole.pixels.get() + row * rowBytes, rowBytes);
}

}  // namespace skinloft
