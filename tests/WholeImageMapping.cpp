/*
 * Decodes an image file whole, then maps all its pixels to a palette in one call, as a reference
 * result for tests.
 */
#include "WholeImageMapping.h"

#include <algorithm>

#include "file/File.h"
#include "format/ImageFile.h"
#include "texture/PaletteMapping.h"

namespace skinloft::test {

Bytes MapWholeImage(const std::filesystem::path& path, const Bytes& palette, Bytes indices,
                    const Conversion& conversion) {
  CFile image(path, CFile::modeRead);
  const DecodedImage decoded = DecodeImage(image, ReadImageFacts(image));
  Palette entries;
  std::copy_n(palette.begin(), entries.size(), entries.begin());
  // Sized before data() is taken, since resizing may move the buffer; a 4 x 2 image needs 8
  // indices.
  indices.resize(decoded.PixelCount());
  auto* bytes = reinterpret_cast<unsigned char*>(indices.data());
  // The one buffer is passed twice, so the old indices are replaced in place.
  MapToPalette(decoded.pixels.get(), decoded.width, decoded.height, entries, conversion, bytes, bytes);
  return indices;
}

}  // namespace skinloft::test
