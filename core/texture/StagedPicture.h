// What Save would write into a texture, for the preview to show before
// anything is saved.
#pragma once

#include <array>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "file/File.h"
#include "format/TextureDirectory.h"
#include "texture/PaletteUse.h"
#include "texture/PreviewRaster.h"
#include "texture/Replacement.h"

namespace skinloft {

// A texture's record (palette and pixels) as the write-back makes it from
// the staged image: it starts as a copy of the record in the ZQM file,
// which a conversion into the texture's palette reads, and the write-back
// writes the row over it with its own rules. It lives in a scratch file
// that goes with the object, so its memory does not grow with the texture.
class StagedPicture {
 public:
  // Whether the image was found to decode before (its check), or this is
  // its first decoding.
  enum class Decoding { checkedBefore, first };

  // Reads the entry's texture from the ZQM file at zqmPath and the
  // replacement's image; raises CFileException when either cannot be read,
  // or, checked before, the image no longer decodes. On its first decoding
  // an image that does not decode raises what the decoder found
  // (ImageDamaged, ImageCutShort), as a check reports it.
  StagedPicture(const std::filesystem::path& zqmPath, const TextureEntry& entry, const Replacement& replacement,
                Decoding decoding = Decoding::checkedBefore);

  // The image's status as it was opened to be read.
  const CFileStatus& ImageRead() const { return m_imageRead; }
  // True when the picture was made on its image's first decoding, and
  // image holds the bytes it was made from and zqm, at the texture's place,
  // the texture's bytes it was made over (each known by its checksum, not
  // its file's times, which may not change when a file is written again at
  // once): only then is the picture what converting the image would write
  // now.
  bool MadeFrom(CFile& image, CFile& zqm);
  // The file that holds the picture's palette and pixels from its start,
  // for Save to write them as they are (WritePreparedRow).
  CFile& Record() { return m_record; }

  // The colours of the visible part, as ReadPreviewRaster reads the ZQM file.
  PreviewRaster Read(RasterRect visible, std::int32_t step = 1);
  // Its colours and their pixels, as ReadPaletteUse reads the ZQM file.
  PaletteUse ReadPaletteUse();

  // Writes the picture's pixels with palette (red, green, blue, 256
  // entries) in place of its own as an 8-bit BMP, as Export writes one.
  void ExportBitmapWithPalette(const std::array<unsigned char, kPaletteBytes>& palette, CFile& target);

  // True when the picture is, byte for byte, the texture's palette and
  // pixels in the ZQM file at zqmPath: saving it would change nothing.
  bool EqualsTextureIn(const std::filesystem::path& zqmPath);

 private:
  CFile m_record;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::uint64_t m_dataOffset = 0;  // of the texture in the ZQM file
  std::uint64_t m_bytes = 0;       // the palette and pixels
  CFileStatus m_imageRead;
  struct Sums {
    std::uint32_t image;
    std::uint32_t texture;
  };
  std::optional<Sums> m_sums;  // a picture made on the image's first decoding
};

}  // namespace skinloft
