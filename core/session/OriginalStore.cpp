#include "session/OriginalStore.h"

#include <string>
#include <system_error>
#include <vector>

#include "texture/TextureExport.h"

namespace skinloft {
namespace {

constexpr char kPathNoteName[] = "zqm-file.txt";
constexpr char kTemporarySuffix[] = ".part";

bool Exists(const std::filesystem::path& path) {
  std::error_code unknown;
  return std::filesystem::exists(path, unknown);
}

// Writes bytes to path as the store writes every file: under a temporary
// name, flushed, then renamed into place. The folder is flushed by the
// caller, once for all its new names.
template <typename WriteBody>
void WriteInPlace(const std::filesystem::path& path, WriteBody writeBody) {
  std::filesystem::path part = path;
  part += kTemporarySuffix;
  {
    // A link planted under the temporary name is not followed out of the store.
    CFile file(part, CFile::modeCreate | CFile::modeWrite | CFile::modeNoFollow);
    writeBody(file);
    file.Flush();
    file.Close();
  }
  RenameFile(part, path);
}

// What the note beside the originals holds: the ZQM file's path as text.
std::string PathNote(const std::filesystem::path& zqm) { return PathText(zqm) + "\n"; }

bool NoteSays(const std::filesystem::path& note, const std::string& text) {
  try {
    CFile file(note, CFile::modeRead);
    std::string held(text.size() + 1, '\0');
    held.resize(file.Read(held.data(), held.size()));
    return held == text;
  } catch (const CFileException&) {
    return false;
  }
}

}  // namespace

std::filesystem::path OriginalStore::FolderOf(const CFileStatus& identity) const {
  if (m_base.empty()) return {};
  return m_base / IdentityName(identity);
}

std::filesystem::path OriginalStore::OriginalOf(const CFileStatus& identity, const TextureEntry& entry) const {
  if (m_base.empty()) return {};
  // A texture too large for a BMP's size fields is kept as a PNG.
  const char* extension = FitsExportFormat(entry, ExportFormat::bmp) ? ".bmp" : ".png";
  return FolderOf(identity) / (std::to_string(entry.dataOffset) + "-" + std::to_string(entry.width) + "x" +
                               std::to_string(entry.height) + extension);
}

bool OriginalStore::Holds(const CFileStatus& identity, const TextureEntry& entry) const {
  return !m_base.empty() && Exists(OriginalOf(identity, entry));
}

std::filesystem::path OriginalStore::NoteOf(const CFileStatus& identity) const {
  if (m_base.empty()) return {};
  return FolderOf(identity) / kPathNoteName;
}

void OriginalStore::Keep(CFile& zqm, std::span<const TextureEntry> entries) const {
  if (m_base.empty()) return;
  const CFileStatus identity = zqm.GetStatus();
  std::vector<const TextureEntry*> missing;
  for (const TextureEntry& entry : entries) {
    if (!Holds(identity, entry)) missing.push_back(&entry);
  }
  // A store that holds them all is not even looked at again: nothing is
  // written.
  if (missing.empty()) return;

  const std::filesystem::path folder = FolderOf(identity);
  // The folders made now, from the outermost: each one's name is made
  // durable in the folder above it.
  std::vector<std::filesystem::path> made;
  for (std::filesystem::path missingFolder = folder; !missingFolder.empty() && !Exists(missingFolder);
       missingFolder = missingFolder.parent_path()) {
    made.insert(made.begin(), missingFolder);
    if (missingFolder == missingFolder.parent_path()) break;
  }
  CreateFolders(folder);
  for (const std::filesystem::path& madeFolder : made) FlushFolderOf(madeFolder);
  const std::filesystem::path note = NoteOf(identity);
  const std::string noteText = PathNote(zqm.GetFilePath());
  if (!NoteSays(note, noteText)) {
    WriteInPlace(note, [&noteText](CFile& file) { file.Write(noteText.data(), noteText.size()); });
  }
  for (const TextureEntry* entry : missing) {
    const std::filesystem::path original = OriginalOf(identity, *entry);
    // Two rows of one texture (a directory whose rows share their data)
    // keep one original.
    if (Exists(original)) continue;
    WriteInPlace(original, [&](CFile& file) {
      if (ExportFormatFor(original) == ExportFormat::png) {
        ExportTexturePng(zqm, *entry, file);
      } else {
        ExportTextureBitmap(zqm, *entry, file);
      }
    });
  }
  FlushFolderOf(note);
}

}  // namespace skinloft
