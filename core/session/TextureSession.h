// One user's work on one ZQM file, for the dialog program and the command
// line alike: the open file and its directory, the current row, the staged
// replacements, whether they are saved, and the state of the file as it was
// opened. The rules both front ends need live here: a failed Open changes
// nothing, and Save checks the file and every staged bitmap again before it
// writes a byte, so that what the user was shown is what is written.
//
// Refusals come back as typed outcomes for the front end to show; failures
// of the file object raise CFileException.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/File.h"
#include "format/TextureDirectory.h"
#include "session/ProgramFolders.h"
#include "session/SaveJournal.h"
#include "session/SaveTransaction.h"
#include "session/SessionOutcomes.h"
#include "session/WorkFolder.h"
#include "texture/PaletteUse.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/Replacement.h"
#include "texture/StagedPicture.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {

class TextureSession {
 public:
  // A session that keeps its own files in folders (the platform's, unless
  // a test gives others).
  explicit TextureSession(ProgramFolders folders = DefaultProgramFolders());
  // Removes the session's files of the open ZQM file (EndWorkFiles).
  ~TextureSession();
  TextureSession(const TextureSession&) = delete;
  TextureSession& operator=(const TextureSession&) = delete;
  const ProgramFolders& Folders() const { return m_folders; }

  // Deals first with a journal left beside the file by a save cut short:
  // one of this file is played back (or removed, when its save wrote
  // nothing yet); one of another file is left alone, and the file is not
  // opened. Then reads the directory of the ZQM file at path into a scratch
  // table. A file shorter than the header is not opened. Otherwise it
  // becomes the open file, also when its directory runs past its end (the
  // outcome counts the rows that do): its rows replace rows 0 to count - 1
  // of the table, nothing is staged, row 0 becomes the current row and
  // nothing counts as unsaved. A file the user may read but not write
  // opens read-only (see IsReadOnly); a journal beside one cannot be played
  // back, and the file is not opened (access denied). A failure
  // (CFileException) names the file itself, not its journal, when the file
  // cannot be opened at all, and changes nothing in the session.
  OpenOutcome Open(const std::filesystem::path& path);
  bool IsOpen() const { return !m_path.empty(); }
  const std::filesystem::path& Path() const { return m_path; }
  // Whether the open file was opened for reading alone, as the user may not
  // write it: its textures can be viewed and exported, and nothing can be
  // staged or saved. A file made writable since needs opening again.
  bool IsReadOnly() const { return m_readOnly; }
  // The text that refuses a change to a file opened read-only.
  std::string ReadOnlyText() const;
  const TextureTable& Textures() const { return m_textures; }
  // True for the rows of the open file, 0 to count - 1.
  bool HoldsRow(int row) const { return row >= 0 && row < m_textures.count; }
  // The row a decimal number names, as the command line takes rows: none
  // when the text is not a whole number or names no row of the file.
  std::optional<int> RowNumbered(std::string_view number) const;
  // The text that refuses a number that names no row, and says which
  // numbers do.
  std::string NotARowText(std::string_view number) const;

  // The row Export, Import and x act on in the dialog: row 0 after an Open,
  // then the row the user selects. With no textures in the file it is a row
  // the file does not hold.
  int Current() const { return m_current; }
  void Select(int row);

  // The rows below refer to rows the file holds (HoldsRow); others throw
  // std::out_of_range, a fault of the caller.

  // The row's texture as the directory describes it.
  const TextureEntry& Row(int row) const;
  // True when the row's colours and pixels lay wholly inside the file as it
  // was opened: no image can replace the others (CheckBitmap), and Export
  // all leaves them out. Export and Save also refuse a row that lies past
  // the file's end as it is when they run.
  bool RowLiesInFile(int row) const;

  // The colours of the visible part of a texture, read from the open file:
  // every step-th pixel of it across and down (ReadPreviewRaster).
  PreviewRaster ReadPreview(int row, RasterRect visible, std::int32_t step = 1) const;
  // The row's colours and how many of its pixels use each, read from the
  // open file (ReadPaletteUse); a staged picture gives its own
  // (StagedPicture::ReadPaletteUse).
  PaletteUse ReadPaletteUse(int row) const;

  // What Save would write into the row's texture, read with the
  // write-back's own rules, for the preview; none when nothing is staged
  // for the row, or when its image no longer fits the texture (check says
  // why, as Save would).
  std::unique_ptr<StagedPicture> StagedPictureOf(int row, ImageCheck& check) const;

  // What refuses exporting the row in the format before a target is even
  // chosen: a size the format cannot describe, or colours and pixels that
  // lay past the end of the file when it was opened; none otherwise.
  ExportRefusal CheckExportable(int row, ExportFormat format) const;
  // Refuses, before any file is opened, a texture the target's format cannot
  // describe, a target that is the open ZQM file and one that is an image
  // staged for a row (its edit would be lost); otherwise opens the ZQM
  // file first, so that one that is gone or held elsewhere leaves an
  // existing target as it was, refuses a texture that now lies past the
  // file's end, and writes the texture as a PNG when the target's name ends
  // in .png, as a BMP otherwise. targetFlags are added to the target's open
  // mode (modeNoFollow).
  ExportRefusal Export(int row, const std::filesystem::path& target, unsigned targetFlags = 0) const;
  // The same in the format given, whatever the target's name.
  ExportRefusal Export(int row, const std::filesystem::path& target, ExportFormat format,
                       unsigned targetFlags = 0) const;

  // Every texture into folder (made when missing) as ExportAllTarget names
  // it, but for those that lie past the end of a damaged file, which are
  // left out and named. A texture that no file of the format can describe,
  // and a target that is an image staged for a row, are refused before the
  // first file is written; a link already in the folder is not followed
  // out of it. onFileDone is told of each file once it is written. A
  // failure (CFileException) leaves the files written before it.
  ExportAllOutcome ExportAll(const std::filesystem::path& folder, ExportFormat format,
                             const ExportedFileCallback& onFileDone = {}) const;
  // The file Export all writes the row's texture to: NNN_NAME.bmp or .png
  // (ExportFileName) in folder.
  std::filesystem::path ExportAllTarget(const std::filesystem::path& folder, int row, ExportFormat format) const;
  // How many files Export all into folder would write over.
  int ExportAllReplaces(const std::filesystem::path& folder, ExportFormat format) const;

  // The images in folder that are named after a row of the open file; of a
  // .bmp and a .png for one row, the one changed last (the latest edit).
  // Raises CFileException when the folder cannot be read.
  RowImages FindRowImages(const std::filesystem::path& folder) const;
  // Stages each image for its row as Stage does, with the conversion for
  // images of colours (none: they are refused as needing one), except an
  // image that would write the texture's own colours and pixels again: it
  // is left out, and a staging the row had ends. An image that
  // cannot be read is refused with the file object's text, and the others
  // are staged all the same.
  BatchStaging StageImages(const std::vector<FolderImage>& images, const Conversion& conversion = {});
  // The same, asking once how to bring the colours of the images that need
  // it into 256 (ask is not called when none does) and staging those with
  // the answer; when the user cancels, they stay refused as needing one.
  BatchStaging StageImages(const std::vector<FolderImage>& images, const ConversionQuestion& ask);
  // Stages one more image for a row given by number, as Stage does, unless
  // soFar has stopped: a number that names no row of the file, or a row
  // given before, stops it before the image is looked at.
  void StageNumbered(const NumberedImage& image, const Conversion& conversion, NumberedStaging& soFar);

  // Whether the image at path can replace the row's texture, brought into
  // 256 colours as conversion says when it has more; nothing changes. No
  // image can replace a texture that did not lie wholly inside the file
  // when it was opened (texturePastEnd, before the image is opened).
  ImageCheck CheckBitmap(int row, const std::filesystem::path& image, const Conversion& conversion = {}) const;
  // Checks the image and, when it fits, stages it for the row with the
  // conversion, which Save applies. Nothing is staged for a file opened
  // read-only (zqmReadOnly, before the image is opened).
  ImageCheck Stage(int row, const std::filesystem::path& image, const Conversion& conversion = {});
  void ClearStaging(int row);
  // The replacement staged for the row; none when nothing is.
  const Replacement* Staged(int row) const;
  bool IsStaged(int row) const { return Staged(row) != nullptr; }
  // Rows of the open file with a replacement staged.
  int StagedCount() const { return static_cast<int>(m_staging.size()); }
  // What closing the program or opening another file would lose: the
  // staged rows, as a Save ends the staging of what it wrote.
  int UnsavedCount() const { return StagedCount(); }

  // Saves the staged replacements into the open file, all or nothing
  // (SaveTransaction.h gives its steps), and ends their staging: a later
  // Save writes only what is staged after this one. A file opened
  // read-only is refused, and with nothing staged it opens no file and says
  // so. A refusal writes nothing and keeps the staging. Images that are
  // not 8-bit BMPs are decoded and converted as their rows are written.
  // onRowDone is told after each row, staged or not, as the rows are
  // written. A failure (CFileException) says in its note what it meant for
  // the file, and keeps the staging.
  SaveOutcome Save(ChangedFile changed, Protection protection, const RowDoneCallback& onRowDone = {});
  SaveOutcome Save(ChangedFile changed, const RowDoneCallback& onRowDone = {}) {
    return Save(changed, Protection::journal, onRowDone);
  }
  // The text that tells the user about a refusal of Save.
  std::string SaveOutcomeText(const SaveOutcome& outcome) const;

 private:
  // Export, telling how many bytes it wrote.
  ExportRefusal Export(int row, const std::filesystem::path& target, ExportFormat format, unsigned targetFlags,
                       std::uint64_t& written) const;
  // Whether path is the image staged for one of the rows.
  bool IsStagedImage(const std::filesystem::path& path) const;
  ImageCheck CheckImageFile(int row, const std::filesystem::path& image, const Conversion& conversion,
                            CFileStatus& unchangedStatus) const;
  // What refuses any change to a file opened read-only.
  ImageCheck ReadOnlyRefusal() const;
  // CheckImageFile for an image to be staged.
  ImageCheck CheckForStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                             CFileStatus& unchangedStatus) const;
  void CommitStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                     const CFileStatus& checked);
  // Whether the image, which fits the row, would write the texture's own
  // colours and pixels again.
  bool WouldChangeNothing(int row, const std::filesystem::path& image, const Conversion& conversion) const;
  // The text of the note a failed Save's report ends with: what the file
  // holds now.
  std::string SaveFailureNote(const SaveResult::Failure& failure) const;
  [[noreturn]] void RaiseSaveFailure(const SaveResult::Failure& failure) const;

  // Removes the files the session made for the open ZQM file, but those
  // staged for a row: an edit not saved is the user's work.
  void EndWorkFiles() noexcept;

  ProgramFolders m_folders;
  WorkFolder m_work;
  std::filesystem::path m_path;
  bool m_readOnly = false;
  TextureTable m_textures;
  int m_current = 0;
  CFileStatus m_seen;  // the file as opened or last saved
  std::uint64_t m_openedBytes = 0;  // the file's length when it was opened
  StagedImages m_staging;
};

}  // namespace skinloft
