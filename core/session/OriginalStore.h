// The textures' originals: before a Save first writes a texture, the
// texture as the file held it goes into a store of its own, so that the
// user can always go back to it (TextureSession::RevertToOriginal). The
// store lies in the user's data folder (ProgramFolders::originals), which
// survives the program being reinstalled, and not beside the ZQM file: a
// game may scan its own folder and take what it finds there.
//
// Layout:
//
//   ORIGINALS/VOLUME-INDEX/      one folder per ZQM file, named after its
//                                identity (CFileStatus m_volume and m_index,
//                                in hex), which stays when the file is
//                                renamed or moved within its volume
//     zqm-file.txt               the ZQM file's path, for people who look
//     OFFSET-WxH.bmp             one texture's original, named after its
//                                data offset (decimal) and size: its palette
//                                and pixels as an 8-bit BMP exactly as Export
//                                writes it, which stages as any image does
//                                and any image viewer opens (.png, as Export
//                                writes a PNG, for a texture too large for a
//                                BMP's size fields)
//
// Each file is written under a temporary name (NAME.part), flushed and
// renamed into place, and the folder is flushed once the new names are in
// it. A texture already held is never written again: the store keeps the
// first original of each texture, one copy, never more.
#pragma once

#include <filesystem>
#include <span>

#include "file/File.h"
#include "format/TextureDirectory.h"

namespace skinloft {

class OriginalStore {
 public:
  // The store in the folder base. With no folder (an empty path) it keeps
  // nothing and holds nothing.
  explicit OriginalStore(std::filesystem::path base) : m_base(std::move(base)) {}

  // The folder of the ZQM file whose identity (volume and index) is given.
  std::filesystem::path FolderOf(const CFileStatus& identity) const;
  // The file of the original of the entry's texture in that ZQM file, kept
  // or not; empty when the store keeps nothing.
  std::filesystem::path OriginalOf(const CFileStatus& identity, const TextureEntry& entry) const;
  // Whether the store holds the original of the entry's texture.
  bool Holds(const CFileStatus& identity, const TextureEntry& entry) const;
  // The note in that folder that names the ZQM file.
  std::filesystem::path NoteOf(const CFileStatus& identity) const;

  // Keeps the original of each entry's texture that is not held yet, read
  // from zqm (open for reading; its identity and path are the file
  // object's) as Export reads it, and makes it durable with its folder
  // before it returns. The entries must lie wholly inside the file and
  // have a size a PNG describes. Raises CFileException when the store
  // cannot be written; an original already in place stays as it is.
  void Keep(CFile& zqm, std::span<const TextureEntry> entries) const;

 private:
  std::filesystem::path m_base;
};

}  // namespace skinloft
