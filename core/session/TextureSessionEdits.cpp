// The image-editor loop: textures out for editing in the work folder, and
// the editor's saves of them staged for their rows.
#include <algorithm>
#include <array>
#include <optional>
#include <system_error>
#include <utility>

#include "file/BlockIo.h"
#include "resource.h"
#include "session/TextureSession.h"
#include "texture/ExportNames.h"

namespace skinloft {
namespace {

// The file's state now; none while it is missing (an editor that saves
// under another name and renames it over the old one leaves a moment
// without it).
std::optional<CFileStatus> StateOf(const std::filesystem::path& path) {
  try {
    return CFile(path, CFile::modeRead).GetStatus();
  } catch (const CFileException&) {
    return std::nullopt;
  }
}

}  // namespace

EditOut TextureSession::SendOutForEditing(int row) {
  const TextureEntry& entry = Row(row);
  if (m_readOnly) return {EditOut::readOnly, ExportRefusal::none, {}};
  const auto out = m_edits.find(row);
  if (out != m_edits.end()) {
    const std::optional<CFileStatus> now = StateOf(out->second.file);
    // Edited since it was written: the user's work, not to be overwritten.
    if (now && (out->second.edited || *now != out->second.handled)) {
      return {EditOut::out, ExportRefusal::none, out->second.file};
    }
  }
  // Refused before a name is claimed, so that no empty file is left.
  if (const ExportRefusal early = CheckExportable(row, ExportFormat::png); early != ExportRefusal::none) {
    return {EditOut::refused, early, {}};
  }
  // A row out and not edited since gets a fresh copy in its own file.
  const bool wasOut = out != m_edits.end();
  const std::string stem = ExportFileName(row, entry.name, "");
  const std::filesystem::path file = wasOut ? out->second.file : m_work.File(stem, ".png");
  const ExportRefusal refusal = Export(row, file, ExportFormat::png, CFile::modeNoFollow);
  if (refusal != ExportRefusal::none) return {EditOut::refused, refusal, {}};
  const std::optional<CFileStatus> written = StateOf(file);
  const std::array<std::filesystem::path, 2> snapshots =
      wasOut ? out->second.snapshots
             : std::array<std::filesystem::path, 2>{m_work.File(stem + ".staged", ".png"),
                                                    m_work.File(stem + ".staged", ".png")};
  m_edits[row] = EditedFile{file, written.value_or(CFileStatus{}), std::nullopt, std::nullopt, {}, snapshots, {}, false,
                            std::nullopt};
  return {EditOut::out, ExportRefusal::none, file};
}

bool TextureSession::IsUnsavedEdit(const std::filesystem::path& path) const {
  for (const auto& [row, edit] : m_edits) {
    if (edit.file != path) continue;
    const std::optional<CFileStatus> now = StateOf(edit.file);
    // Staged and unstaged again (Import all, Clear all staging), refused,
    // or not yet settled: the editor's work is nowhere else.
    return now && (*now != edit.handled || edit.edited) && now != edit.saved;
  }
  return false;
}

void TextureSession::ForgetEditRefusal(int row) {
  const auto out = m_edits.find(row);
  if (out != m_edits.end()) out->second.refusal.clear();
}

void TextureSession::NoteEditSaved(int row, const std::filesystem::path& image) {
  const auto out = m_edits.find(row);
  if (out == m_edits.end()) return;
  EditedFile& edit = out->second;
  // The file's later saves, refused ones among them, are not in the ZQM file.
  for (std::size_t k = 0; k < edit.snapshots.size(); ++k) {
    if (image == edit.snapshots[k]) edit.saved = edit.copiedFrom[k];
  }
}

std::filesystem::path TextureSession::FileOutForEditing(int row) const {
  const auto out = m_edits.find(row);
  return out == m_edits.end() ? std::filesystem::path() : out->second.file;
}

std::string TextureSession::EditRefusal(int row) const {
  const auto out = m_edits.find(row);
  return out == m_edits.end() ? std::string() : out->second.refusal;
}

std::vector<EditedFileChange> TextureSession::LookAtEditedFiles(const ConversionQuestion& ask) {
  std::vector<EditedFileChange> changes;
  for (auto& [row, edit] : m_edits) {
    const std::optional<CFileStatus> now = StateOf(edit.file);
    if (!now || *now == edit.handled) {
      edit.lastLook.reset();
      continue;
    }
    // Still being written when it changed between two looks.
    const bool settled = edit.lastLook == now;
    edit.lastLook = now;
    if (!settled) continue;
    edit.handled = *now;
    edit.lastLook.reset();
    edit.edited = true;
    changes.push_back(HandleEditedFile(row, edit, ask));
  }
  return changes;
}

bool TextureSession::EditsSettling() const {
  return std::ranges::any_of(m_edits, [](const auto& out) { return out.second.lastLook.has_value(); });
}

EditedFileChange TextureSession::HandleEditedFile(int row, EditedFile& edit, const ConversionQuestion& ask) {
  EditedFileChange change;
  change.row = row;
  change.file = edit.file;
  // What is staged is a copy of the save, under the one of two names that
  // is not staged now: the editor's next save, refused or not, leaves the
  // staged copy as it was checked.
  const Replacement* staged = Staged(row);
  const std::size_t copyIndex = staged != nullptr && staged->image == edit.snapshots[0] ? 1 : 0;
  const std::filesystem::path copy = edit.snapshots[copyIndex];
  edit.copiedFrom[copyIndex] = edit.handled;
  BatchStaging staging;
  try {
    CopyFileContents(edit.file, copy);
    const std::vector<FolderImage> image{{row, copy}};
    if (edit.conversion) {
      staging = StageImages(image, *edit.conversion);
    } else {
      // Asked once per file, about the editor's file: the answer stands for
      // its later saves.
      staging = StageImages(image, [&](const ConversionAsked& asked) {
        ConversionAsked aboutTheEdit = asked;
        aboutTheEdit.image = edit.file;
        edit.conversion = ask(aboutTheEdit);
        return edit.conversion;
      });
    }
  } catch (const CFileException& failure) {
    staging.refused.push_back({{row, edit.file}, std::nullopt, failure.Text()});
  }
  if (!staging.refused.empty()) {
    BatchStaging::Refused& refused = staging.refused.front();
    change.kind = EditedFileChange::refused;
    change.check = std::move(refused.check);
    if (change.check) change.check->file = edit.file;
    if (change.check && change.check->fit == BitmapFit::needsConversion) {
      // Only a question not answered leaves colours unconverted; the next
      // save asks it again.
      change.text = LoadResourceString(IDS_EDIT_NOT_CONVERTED);
    } else {
      change.text = change.check ? ImageCheckText(*change.check, Row(row)) : std::move(refused.text);
    }
  } else {
    change.kind = staging.unchanged.empty() ? EditedFileChange::staged : EditedFileChange::unchanged;
  }
  if (!IsStagedImage(copy)) {
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
  }
  edit.refusal = change.text;
  return change;
}

}  // namespace skinloft
