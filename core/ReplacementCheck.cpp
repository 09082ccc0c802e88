/*
 * Judges from a bitmap's header bytes alone whether it can replace a texture and words the
 * refusal, the first failed check giving the verdict: a compressed 24-bit bitmap is reported for
 * its depth.
 */
#include "ReplacementCheck.h"

#include <array>

#include "BitmapLayout.h"
#include "File.h"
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
  // A file that ends before the depth field leaves biBitCount at 0 and is refused here.
  if (!sameSize || fields.biBitCount != 8) return BitmapFit::wrongSizeOrDepth;
  if (fields.biSize < static_cast<std::int32_t>(kInfoHeaderBytes)) return BitmapFit::unsupportedHeader;
  if (fields.biCompression != 0) return BitmapFit::compressed;
  // With the usual 14-byte file header and a 40-byte information header, a bfOffBits of 54 passes
  // and 53 is refused. The sum is 64-bit, so a huge biSize cannot overflow it.
  if (std::int64_t{fields.bfOffBits} < std::int64_t{kFileHeaderBytes} + fields.biSize) {
    return BitmapFit::pixelsInHeader;
  }
  return BitmapFit::fits;
}

std::string BitmapFitText(BitmapFit fit) {
  switch (fit) {
    case BitmapFit::fits:
      return {};
    case BitmapFit::wrongSizeOrDepth:
      return LoadResourceString(IDS_BAD_BITMAP);
    case BitmapFit::unsupportedHeader:
      return LoadResourceString(IDS_BITMAP_HEADER_UNSUPPORTED);
    case BitmapFit::compressed:
      return LoadResourceString(IDS_BITMAP_COMPRESSED);
    case BitmapFit::pixelsInHeader:
      return LoadResourceString(IDS_BITMAP_PIXELS_IN_HEADER);
  }
  return {};
}

}  // namespace skinloft
