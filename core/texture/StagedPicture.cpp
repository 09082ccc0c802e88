#include "texture/StagedPicture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "file/BlockIo.h"
#include "format/ImageFile.h"
#include "texture/Checksum.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {

StagedPicture::StagedPicture(const std::filesystem::path& zqmPath, const TextureEntry& entry,
                             const Replacement& replacement, Decoding decoding)
    : m_width(entry.width), m_height(entry.height), m_dataOffset(entry.dataOffset),
      m_bytes(ReplacementBytes(entry)) {
  m_record.OpenScratch();
  {
    CFile zqm(zqmPath, CFile::modeRead);
    CopyFileBytes(zqm, m_dataOffset, m_record, 0, m_bytes);
    zqm.Close();
  }
  TextureEntry inRecord = entry;
  inRecord.dataOffset = 0;
  HeldImage image(replacement.image);
  m_imageRead = image.opened;
  image.facts = ReadImageFacts(image.file);
  if (decoding == Decoding::first && !image.facts.plainBitmap) {
    // Only such a picture may stand in for its image at Save, which asks
    // whether it still does (MadeFrom). The texture's bytes as copied are
    // those a conversion reads; the image is summed before it is decoded:
    // bytes written meanwhile by a program that does not lock make the sum
    // another file's, never this picture's.
    m_sums = Sums{ChecksumOfFile(image.file, 0, image.file.GetLength()), ChecksumOfFile(m_record, 0, m_bytes)};
    WriteBackFirstDecoding(m_record, inRecord, image, replacement.conversion);
  } else {
    WriteBackReplacement(m_record, inRecord, image, replacement.conversion, nullptr);
  }
}

bool StagedPicture::MadeFrom(CFile& image, CFile& zqm) {
  return m_sums && ChecksumOfFile(image, 0, image.GetLength()) == m_sums->image &&
         ChecksumOfFile(zqm, m_dataOffset, m_bytes) == m_sums->texture;
}

PreviewRaster StagedPicture::Read(RasterRect visible, std::int32_t step) {
  return ReadPreviewRaster(m_record, m_width, m_height, 0, visible, step);
}

PaletteUse StagedPicture::ReadPaletteUse() { return skinloft::ReadPaletteUse(m_record, m_width, m_height, 0); }

bool StagedPicture::EqualsTextureIn(const std::filesystem::path& zqmPath) {
  CFile zqm(zqmPath, CFile::modeRead);
  FileReader texture(zqm);
  FileReader picture(m_record);
  std::vector<unsigned char> fromTexture(kBlockBytes);
  std::vector<unsigned char> fromPicture(kBlockBytes);
  for (std::uint64_t done = 0; done < m_bytes;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(fromTexture.size(), m_bytes - done));
    const auto at = static_cast<std::int64_t>(done);
    if (texture.ReadAt(static_cast<std::int64_t>(m_dataOffset) + at, fromTexture.data(), take) != take ||
        picture.ReadAt(at, fromPicture.data(), take) != take ||
        !std::equal(fromTexture.begin(), fromTexture.begin() + static_cast<std::ptrdiff_t>(take), fromPicture.begin())) {
      return false;
    }
    done += take;
  }
  zqm.Close();
  return true;
}

void StagedPicture::ExportBitmapWithPalette(const std::array<unsigned char, kPaletteBytes>& palette,
                                            CFile& target) {
  // The record lies at the start of the scratch file.
  const TextureEntry record{std::string(), m_width, m_height, 0};
  ExportTextureBitmapWithPalette(m_record, record, palette, target);
}

}  // namespace skinloft
