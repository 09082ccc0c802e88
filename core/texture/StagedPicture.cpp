#include "texture/StagedPicture.h"

#include <algorithm>
#include <array>
#include <vector>

#include "file/BlockIo.h"
#include "format/ImageFile.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {
namespace {

// The bytes of the file from offset on, count of them or what the file
// holds, to the start of the scratch file.
void CopyRecord(CFile& from, std::uint64_t offset, std::uint64_t count, CFile& to) {
  FileReader in(from);
  BufferedWriter out(to);
  std::array<unsigned char, kBlockBytes> piece{};
  for (std::uint64_t done = 0; done < count;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), count - done));
    const std::size_t got = in.ReadAt(static_cast<std::int64_t>(offset + done), piece.data(), take);
    out.Put(piece.data(), got);
    if (got < take) break;  // the end of the file
    done += got;
  }
  out.Flush();
}

}  // namespace

StagedPicture::StagedPicture(const std::filesystem::path& zqmPath, const TextureEntry& entry,
                             const Replacement& replacement, Decoding decoding)
    : m_width(entry.width), m_height(entry.height), m_dataOffset(entry.dataOffset),
      m_bytes(ReplacementBytes(entry)) {
  m_record.OpenScratch();
  {
    CFile zqm(zqmPath, CFile::modeRead);
    const CFileStatus before = zqm.GetStatus();
    CopyRecord(zqm, m_dataOffset, m_bytes, m_record);
    if (zqm.GetStatus() == before) m_textureRead = before;
    zqm.Close();
  }
  TextureEntry inRecord = entry;
  inRecord.dataOffset = 0;
  HeldImage image(replacement.image);
  m_imageRead = image.opened;
  image.facts = ReadImageFacts(image.file);
  if (decoding == Decoding::first && !image.facts.plainBitmap) {
    WriteBackFirstDecoding(m_record, inRecord, image, replacement.conversion);
  } else {
    WriteBackReplacement(m_record, inRecord, image, replacement.conversion, nullptr);
  }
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
