#include "texture/ReplacementCheck.h"

#include <array>

#include "file/File.h"
#include "format/BitmapLayout.h"
#include "format/ImageFile.h"
#include "resource.h"

namespace skinloft {

BitmapFit CheckReplacementBitmap(CFile& bitmap, const TextureEntry& entry) {
  // Fields the file does not reach stay zero.
  std::array<unsigned char, kCheckedHeaderBytes> bytes{};
  bitmap.SeekToBegin();
  bitmap.Read(bytes.data(), bytes.size());
  const BitmapHeaderFields fields = ParseBitmapHeader(bytes);

  // A texture with a negative side matches no bitmap: no row of one could
  // address its pixels.
  const bool sameSize = entry.width >= 0 && entry.height >= 0 && fields.biWidth == entry.width &&
                        (fields.biHeight == entry.height || IsTopDown(fields.biHeight, entry.height));
  if (!sameSize || fields.biBitCount != 8) return BitmapFit::wrongSizeOrDepth;
  if (fields.biSize < static_cast<std::int32_t>(kInfoHeaderBytes)) return BitmapFit::unsupportedHeader;
  if (fields.biCompression != 0) return BitmapFit::compressed;
  if (std::int64_t{fields.bfOffBits} < std::int64_t{kFileHeaderBytes} + fields.biSize) {
    return BitmapFit::pixelsInHeader;
  }
  // Bytes the file does not hold would be written as the byte before them
  // repeated: a texture's rows of garbage, or black.
  if (static_cast<std::int64_t>(bitmap.GetLength()) < BitmapBytesRead(fields, entry.width, entry.height)) {
    return BitmapFit::endsEarly;
  }
  return BitmapFit::fits;
}

namespace {

// The string-table text of each refusal; 0 for none.
unsigned BitmapFitTextId(BitmapFit fit) {
  switch (fit) {
    case BitmapFit::fits:
      return 0;
    case BitmapFit::wrongSizeOrDepth:
      return IDS_BAD_BITMAP;
    case BitmapFit::wrongSize:
      return IDS_IMAGE_WRONG_SIZE;
    case BitmapFit::endsEarly:
      return IDS_IMAGE_ENDS_EARLY;  // %s the image's file name
    case BitmapFit::texturePastEnd:
      return IDS_TEXTURE_PAST_END;  // %s the texture's name
    case BitmapFit::unsupportedHeader:
      return IDS_BITMAP_HEADER_UNSUPPORTED;
    case BitmapFit::compressed:
      return IDS_BITMAP_COMPRESSED;
    case BitmapFit::pixelsInHeader:
      return IDS_BITMAP_PIXELS_IN_HEADER;
    case BitmapFit::needsConversion:
      return IDS_IMAGE_NEEDS_CONVERSION;
    case BitmapFit::damaged:
      return IDS_IMAGE_DAMAGED;
    case BitmapFit::tooLarge:
      return IDS_IMAGE_TOO_LARGE;
    case BitmapFit::zqmReadOnly:
      return IDS_ZQM_READ_ONLY;  // %s the ZQM file's path
  }
  return 0;
}

}  // namespace

std::string BitmapFitText(BitmapFit fit) { return LoadResourceString(BitmapFitTextId(fit)); }

namespace {

bool HasTextureSize(const ImageFacts& facts, const TextureEntry& entry) {
  return entry.width > 0 && entry.height > 0 && facts.width == entry.width && facts.height == entry.height;
}

// The 8-bit BMPs the refusal of a wrong size or depth was written for.
bool IsEightBitBmp(const ImageFacts& facts) { return facts.format == ImageFormat::bmp && facts.bitsPerPixel == 8; }

// The refusals that the header alone decides, in the order the 8-bit check
// makes them.
BitmapFit CheckHeader(const ImageFacts& facts, const TextureEntry& entry) {
  if (facts.format == ImageFormat::png && !facts.decodable) {
    return facts.cutShort ? BitmapFit::endsEarly : BitmapFit::damaged;
  }
  if (facts.format == ImageFormat::unknown) return BitmapFit::wrongSizeOrDepth;
  if (!HasTextureSize(facts, entry)) return IsEightBitBmp(facts) ? BitmapFit::wrongSizeOrDepth : BitmapFit::wrongSize;
  if (facts.format == ImageFormat::bmp) {
    if (facts.biSize < static_cast<std::int32_t>(kInfoHeaderBytes)) return BitmapFit::unsupportedHeader;
    if (facts.compressed) return BitmapFit::compressed;
    if (!facts.decodable) return BitmapFit::wrongSizeOrDepth;
    if (std::int64_t{facts.bfOffBits} < std::int64_t{kFileHeaderBytes} + facts.biSize) {
      return BitmapFit::pixelsInHeader;
    }
  }
  if (facts.width * facts.height > kMaxDecodedPixels) return BitmapFit::tooLarge;
  return BitmapFit::fits;
}

}  // namespace

ImageCheck CheckReplacementImage(CFile& image, const TextureEntry& entry, const Conversion& conversion,
                                 ImageBody body) {
  ImageCheck check;
  check.file = image.GetFilePath();
  check.facts = ReadImageFacts(image);
  // Cut inside the fields the check compares, a bitmap would be refused
  // for a size or depth that is only missing bytes.
  if (check.facts.format == ImageFormat::bmp && image.GetLength() < kCheckedFieldsEnd) {
    check.fit = BitmapFit::endsEarly;
    return check;
  }
  if (check.facts.plainBitmap) {
    check.fit = CheckReplacementBitmap(image, entry);
    return check;
  }
  check.fit = CheckHeader(check.facts, entry);
  if (check.fit != BitmapFit::fits) return check;
  // Asked before the decoding, which is checked again once a way is chosen.
  if (!check.facts.indexed && conversion.palette == PaletteChoice::none) {
    check.fit = BitmapFit::needsConversion;
    return check;
  }
  if (body == ImageBody::decodedBefore) return check;
  try {
    CheckImageDecodes(image, check.facts);
  } catch (const ImageCutShort&) {
    check.fit = BitmapFit::endsEarly;
  } catch (const ImageDamaged& damage) {
    check.fit = BitmapFit::damaged;
    check.damage = damage.what();
  }
  return check;
}

std::string ImageCheckText(const ImageCheck& check, const TextureEntry& entry) {
  // The one name a refusal's text may take: the image's, the ZQM file's or
  // the texture's.
  const std::string name = check.fit == BitmapFit::endsEarly     ? PathText(check.file.filename())
                           : check.fit == BitmapFit::zqmReadOnly ? PathText(check.file)
                                                                 : entry.name;
  std::string text = FormatResourceString(BitmapFitTextId(check.fit), {name});
  if (check.fit == BitmapFit::damaged && !check.damage.empty()) text += " (" + check.damage + ")";
  if (check.fit == BitmapFit::wrongSizeOrDepth || check.fit == BitmapFit::wrongSize) {
    const std::string found = check.facts.format == ImageFormat::unknown
                                  ? DescribeImage(check.facts)
                                  : FormatResourceString(IDS_IMAGE_FOUND, {DescribeImage(check.facts),
                                                                           std::to_string(check.facts.width),
                                                                           std::to_string(check.facts.height)});
    text += "\n" + FormatResourceString(IDS_IMAGE_FOUND_AND_NEEDED,
                                        {found, std::to_string(entry.width), std::to_string(entry.height)});
  }
  return text;
}

}  // namespace skinloft
