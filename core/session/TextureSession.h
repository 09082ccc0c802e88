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

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/File.h"
#include "format/TextureDirectory.h"
#include "format/PaletteFile.h"
#include "session/PaletteOutcomes.h"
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
  // Stages one more image for a row given by number, as Stage does (or its
  // palette alone, as StagePalette does), unless soFar has stopped: a
  // number that names no row of the file, or a row given before, stops it
  // before the image is looked at.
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

  // The image-editor loop (TextureSessionEdits.cpp). A texture goes out
  // for editing as an indexed PNG with its whole palette, as Export writes
  // it, into the session's work folder; each time the editor has saved it,
  // LookAtEditedFiles stages it for its row. Several rows may be out at
  // once; their files go when the ZQM file is closed, but those staged.

  // Writes the row's texture for editing and returns its file; a row
  // already out whose file was edited since keeps that file, which is the
  // user's work. Nothing goes out of a file opened read-only.
  EditOut SendOutForEditing(int row);
  // The folder the files out for editing lie in, for a watcher to watch.
  const std::filesystem::path& EditFolder() const { return m_work.Folder(); }
  bool IsOutForEditing(int row) const { return m_edits.count(row) != 0; }
  // The file the row's texture is out for editing in; empty when it is not.
  std::filesystem::path FileOutForEditing(int row) const;
  // Why the editor's last save of the row's file was refused; empty when
  // it was not, or when a later save was staged.
  std::string EditRefusal(int row) const;
  // Looks at each file out for editing. One whose state (size and time)
  // has changed since it was written or last handled, and is the same at
  // two looks in a row, has been saved by the editor: it is staged for its
  // row as Import all stages an image, with the conversion answered for
  // that file before; the first time one of colours is handled, ask is
  // asked, and its answer kept for the file's later saves. What became of
  // each file handled is returned, in row order.
  std::vector<EditedFileChange> LookAtEditedFiles(const ConversionQuestion& ask);
  // Whether a file out for editing had changed at the last look and was
  // not yet settled: the next look may handle it.
  bool EditsSettling() const;

  // A way back (TextureSessionRevert.cpp): the original Save kept of a
  // texture before it first wrote it (OriginalStore.h), staged again, and
  // every staging ended at once.
  //
  // Whether an original of the row's texture is kept for this file.
  bool HasOriginal(int row) const;
  // The file the row's original is kept in, or would be.
  std::filesystem::path OriginalPath(int row) const;
  // Stages the row's original for it as Stage does an image, so that the
  // staged view shows it and Save writes it; nothing changes when none is
  // kept (the program never saved over the texture), and a texture that
  // is its original already ends its staging instead, as StageImages does.
  // A file opened read-only is refused (zqmReadOnly) before anything else.
  RevertOutcome RevertToOriginal(int row);
  // Ends the staging of every row; returns how many rows had one.
  int ClearAllStaging();

  // Saves the staged replacements into the open file, all or nothing
  // (SaveTransaction.h gives its steps), and ends their staging: a later
  // Save writes only what is staged after this one. A file opened
  // read-only is refused, and with nothing staged it opens no file and says
  // so. A refusal writes nothing and keeps the staging. Images that are
  // not 8-bit BMPs are written from the pictures their staging made, or,
  // where those no longer stand, decoded and converted as their rows are
  // written.
  // onRowDone is told after each row, staged or not, as the rows are
  // written. A failure (CFileException) says in its note what it meant for
  // the file, and keeps the staging.
  SaveOutcome Save(ChangedFile changed, Protection protection, const RowDoneCallback& onRowDone = {});
  SaveOutcome Save(ChangedFile changed, const RowDoneCallback& onRowDone = {}) {
    return Save(changed, Protection::journal, onRowDone);
  }
  // The text that tells the user about a refusal of Save.
  std::string SaveOutcomeText(const SaveOutcome& outcome) const;

  // Palettes (TextureSessionPalette.cpp): a row's palette written to a
  // palette file, and a palette taken from a palette file, an indexed image
  // or another row for a row's texture: its own pixels with that palette,
  // made into an 8-bit BMP in the work folder (NNN_NAME.palette.bmp) and
  // staged as Stage stages an image, so that the staged view shows it and
  // Save checks and writes it.

  // The row's palette, read from the open file as Export reads it.
  PaletteColours PaletteOf(int row) const;
  // Writes the row's palette to target in the format its name ends in
  // (PaletteFormatNamedBy), or in the format given. Refuses, before any file
  // is opened, a name of no palette format, a target that is the open ZQM
  // file and one that is an image staged for a row; then, as Export does,
  // a texture that lies past the end of the file as it is now.
  // What refuses exporting the row's palette before a target is even
  // chosen: colours that lay past the end of the file when it was opened.
  PaletteExportRefusal CheckPaletteExportable(int row) const;
  PaletteExportRefusal ExportPalette(int row, const std::filesystem::path& target) const;
  PaletteExportRefusal ExportPalette(int row, const std::filesystem::path& target, PaletteFormat format) const;
  std::string PaletteExportRefusalText(PaletteExportRefusal refusal, int row,
                                       const std::filesystem::path& target) const;
  // Stages for the row the texture's own pixels with the palette read from
  // source (ReadPaletteFile: a palette file, or a BMP or PNG with a
  // palette). A palette the texture has already stages nothing and ends a
  // staging the row had. Refused as Stage refuses: for a file opened
  // read-only and a texture past the end of the file, before source is
  // opened. A failure (CFileException) leaves a staging the row had.
  PaletteStaging StagePalette(int row, const std::filesystem::path& source);
  // The same with the palette of the texture of sourceRow.
  PaletteStaging StagePaletteOfRow(int row, int sourceRow);
  // The palette read from source, staged so for every row; a texture that
  // cannot take it, or whose image cannot be made, does not keep the others
  // from it.
  BatchPaletteStaging StagePaletteForAll(const std::filesystem::path& source);

 private:
  // What refuses any palette for the row before its source is read.
  std::optional<PaletteStaging> RefusePaletteFor(int row) const;
  // Reads the palette file at source, or says why it is refused.
  std::optional<PaletteStaging> ReadPaletteSource(const std::filesystem::path& source, PaletteColours& palette) const;
  // Stages the row's pixels with palette; from names where it came from.
  PaletteStaging StageWithPalette(int row, const PaletteColours& palette, const std::string& from);
  // A file of the work folder for the row's image with a new palette: one
  // no row has staged, and no other copy of the program has made.
  std::filesystem::path PaletteImagePath(int row);
  // Export, telling how many bytes it wrote.
  ExportRefusal Export(int row, const std::filesystem::path& target, ExportFormat format, unsigned targetFlags,
                       std::uint64_t& written) const;
  // The writing half of Export, from the ZQM file open for reading, once the
  // target is known to be neither that file nor a staged image.
  ExportRefusal ExportFrom(CFile& zqm, int row, const std::filesystem::path& target, ExportFormat format,
                           unsigned targetFlags, std::uint64_t& written) const;
  // Whether path is the image staged for one of the rows.
  bool IsStagedImage(const std::filesystem::path& path) const;
  ImageCheck CheckImageFile(int row, const std::filesystem::path& image, const Conversion& conversion,
                            CFileStatus& unchangedStatus) const;
  // What refuses any change to a file opened read-only.
  ImageCheck ReadOnlyRefusal() const;
  // CheckImageFile for an image to be staged; an image that is decoded
  // comes with the picture its check made (prepared), while the pictures of
  // the staged rows take at most kPreparedBytes of scratch files.
  ImageCheck CheckForStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                             CFileStatus& unchangedStatus, std::unique_ptr<StagedPicture>& prepared) const;
  ImageCheck CheckAndPrepare(int row, const std::filesystem::path& image, const Conversion& conversion,
                             CFileStatus& unchangedStatus, std::unique_ptr<StagedPicture>& prepared) const;
  // The bytes of the prepared pictures of the staged rows but besides,
  // whose picture a new staging replaces.
  std::uint64_t PreparedBytes(int besides) const;
  static constexpr std::uint64_t kPreparedBytes = 256 * 1024 * 1024;
  void CommitStaging(int row, const std::filesystem::path& image, const Conversion& conversion,
                     const CFileStatus& checked, std::unique_ptr<StagedPicture> prepared);
  // Whether the image, which fits the row, would write the texture's own
  // colours and pixels again; prepared, when given, is its picture.
  bool WouldChangeNothing(int row, const std::filesystem::path& image, const Conversion& conversion,
                          StagedPicture* prepared) const;
  // Checks the image and stages it for the row, as Stage does, unless it
  // would write the texture's own colours and pixels again: then it is not
  // staged, and a staging the row had ends (the user's word for the row is
  // "as it is"). Returns the check; unchanged says which of the two it was.
  ImageCheck StageUnlessUnchanged(int row, const std::filesystem::path& image, const Conversion& conversion,
                                  bool& unchanged);
  // The text of the note a failed Save's report ends with: what the file
  // holds now.
  std::string SaveFailureNote(const SaveResult::Failure& failure) const;
  [[noreturn]] void RaiseSaveFailure(const SaveResult::Failure& failure) const;

  // Removes the files the session made for the open ZQM file, but those
  // staged for a row and the editor's saves that were not staged (not yet
  // settled, or refused): an edit not saved is the user's work.
  void EndWorkFiles() noexcept;
  // Whether path is a file out for editing that the editor has saved since
  // it was written, and whose latest save is not in the ZQM file.
  bool IsUnsavedEdit(const std::filesystem::path& path) const;
  // The row's staging has changed by other means than its editor's save:
  // a refusal of an earlier save no longer stands for the row.
  void ForgetEditRefusal(int row);
  // Save has written the row from image: when that is a copy of the row's
  // edited file, the file as it was copied is in the ZQM file now.
  void NoteEditSaved(int row, const std::filesystem::path& image);

  // A file out for editing: its state when it was written or last
  // handled, its state at the last look, the conversion answered for it,
  // why its last save was refused, the two names its staged copies take
  // in turn and the file's state each was copied from, and whether the
  // editor has saved it.
  struct EditedFile {
    std::filesystem::path file;
    CFileStatus handled;
    std::optional<CFileStatus> lastLook;
    std::optional<Conversion> conversion;
    std::string refusal;
    std::array<std::filesystem::path, 2> snapshots;
    std::array<std::optional<CFileStatus>, 2> copiedFrom;
    bool edited = false;  // saved by the editor at least once
    std::optional<CFileStatus> saved;  // its state when what Save wrote was copied from it
  };
  EditedFileChange HandleEditedFile(int row, EditedFile& edit, const ConversionQuestion& ask);

  ProgramFolders m_folders;
  WorkFolder m_work;
  std::filesystem::path m_path;
  bool m_readOnly = false;
  TextureTable m_textures;
  int m_current = 0;
  CFileStatus m_seen;  // the file as opened or last saved
  std::uint64_t m_openedBytes = 0;  // the file's length when it was opened
  StagedImages m_staging;
  std::map<int, EditedFile> m_edits;  // by row
};

}  // namespace skinloft
