/*
 * Tallies the index bytes the file holds block by block, then gives all remaining pixels to one
 * index in a single addition, so the counts add up to width x height.
 */
#include "texture/PaletteUse.h"

#include <algorithm>
#include <vector>

#include "file/BlockIo.h"
#include "file/File.h"
#include "format/TextureDirectory.h"

namespace skinloft {

PaletteUse ReadPaletteUse(CFile& file, std::int32_t width, std::int32_t height, std::uint64_t dataOffset) {
  FileReader reader(file);
  PaletteUse use;
  use.colours = ReadPalette(reader, dataOffset);
  if (width <= 0 || height <= 0) return use;

  // Widened before multiplying: 65536 x 65536 would overflow 32 bits.
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const std::uint64_t firstPixel = dataOffset + kPaletteBytes;
  // The comparison keeps the unsigned subtraction from wrapping when the file ends inside the
  // palette.
  const std::uint64_t held = reader.Length() > firstPixel ? std::min(count, reader.Length() - firstPixel) : 0;
  std::vector<unsigned char> block(static_cast<std::size_t>(std::min<std::uint64_t>(held, kBlockBytes)));
  for (std::uint64_t done = 0; done < held;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), held - done));
    const std::size_t got = reader.ReadAt(static_cast<std::int64_t>(firstPixel + done), block.data(), take);
    for (std::size_t k = 0; k < got; ++k) ++use.pixels[block[k]];
    if (got < take) break;  // the file has shrunk since the reader was made
    done += got;
  }
  // Whatever the file no longer holds takes the index past the end.
  std::uint64_t counted = 0;
  for (const std::uint64_t pixels : use.pixels) counted += pixels;
  // Subtracts what was really counted, not held, so a read cut short loses no pixel: 4 x 4 with 10
  // bytes read adds 6.
  use.pixels[IndexPastTheEnd(reader, firstPixel)] += count - counted;
  return use;
}

}  // namespace skinloft
