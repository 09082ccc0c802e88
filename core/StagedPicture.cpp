#include "StagedPicture.h"

#include <algorithm>
#include <array>
#include <memory>

#include "BlockIo.h"
#include "WriteBack.h"

namespace skinloft {
namespace {

// The bytes of the file from offset on, count of them or what the file
// holds, to the start of the scratch file.
void CopyRecord(CFile& from, std::uint64_t offset, std::uint64_t count, CFile& to) {
  FileReader in(from);
  BufferedWriter out(to);
  std::array<unsigned char, 64 * 1024> piece{};
  for (std::uint64_t done = 0; done < count;) {
    const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), count - done));
    const std::size_t got = in.ReadAt(static_cast<std::int64_t>(offset + done), piece.data(), take);
    out.Put(piece.data(), got);
    // What was read before the end is already in out, so a short source gives a shorter copy, not
    // a failure.
    if (got < take) break;  // the end of the file
    done += got;
  }
  out.Flush();
}

}  // namespace

StagedPicture::StagedPicture(const std::filesystem::path& zqmPath, const TextureEntry& entry)
    : m_width(entry.width), m_height(entry.height) {
  m_record.OpenScratch();
  {
    CFile zqm(zqmPath, CFile::modeRead);
    CopyRecord(zqm, entry.dataOffset, ReplacementBytes(entry), m_record);
    zqm.Close();
  }
  auto table = std::make_unique<TextureTable>();
  table->count = 1;
  table->entries[0] = entry;
  table->entries[0].dataOffset = 0;
  HeldBitmap image(entry.replacementPath);
  WriteBackReplacements(m_record, *table, [&image](const TextureEntry&) -> HeldBitmap& { return image; });
}

PreviewRaster StagedPicture::Read(RasterRect visible, std::int32_t step) {
  return ReadPreviewRaster(m_record, m_width, m_height, 0, visible, step);
}

}  // namespace skinloft
