#include "format/ImageFile.h"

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

}  // namespace skinloft
