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
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "file/File.h"
#include "format/TextureDirectory.h"
#include "session/SaveJournal.h"
#include "texture/PreviewRaster.h"
#include "texture/ReplacementCheck.h"
#include "texture/StagedPicture.h"
#include "texture/TextureExport.h"
#include "texture/WriteBack.h"

namespace skinloft {

struct OpenOutcome {
  enum Kind {
    opened,
    openedAfterUndoingSave,  // a save cut short was undone first
    journalOfAnotherFile,    // not opened: a journal of another file lies beside it
    tooShort,                // not opened: shorter than a ZQM file's header (empty, say)
  };
  Kind kind = opened;
  // Opened for reading alone: the user may read the file but not write it.
  bool readOnly = false;
  // What the file holds beside its directory, for the texts that warn of a
  // damaged file: its length, its count of textures and how many of them
  // run past its end.
  std::uint64_t fileBytes = 0;
  int count = 0;
  int rowsPastEnd = 0;

  bool IsOpened() const { return kind == opened || kind == openedAfterUndoingSave; }
  // Opened, but not a file whose directory and length agree.
  bool LooksDamaged() const;
};

struct SaveOutcome {
  enum Kind {
    saved,
    fileChanged,           // the directory on disk is not the one opened: nothing written
    fileTouched,           // the same directory, but the file was changed since: nothing written yet
    bitmapRefused,         // a staged bitmap no longer fits its texture: nothing written
    noPlaceForJournal,     // the folder takes no journal: nothing written yet
    journalOfAnotherFile,  // a journal of another file appeared beside it: nothing written
    nothingStaged,         // no row has a replacement staged: nothing written
    rowPastEnd,            // a staged row lies past the end of the file: nothing written
    readOnly,              // the file was opened for reading alone: nothing written
  };
  Kind kind = saved;
  int row = -1;  // bitmapRefused, rowPastEnd: the row refused
  ImageCheck check;
  std::vector<int> savedRows;  // saved: the rows written, whose staging has ended
};

// The text that tells the user what opening the file at path found (a save
// put back, a file that looks damaged, the reason it was not opened), empty
// for a plain open of a whole file.
std::string OpenOutcomeText(const std::filesystem::path& path, const OpenOutcome& outcome);

// How Export all ended: refused before the first file for a texture that
// cannot be exported (row names it), or at a row whose target is refused
// (the files before it are written); and the rows it left out because
// they lie past the end of a damaged file.
struct ExportAllOutcome {
  ExportRefusal refusal = ExportRefusal::none;
  int row = -1;
  std::vector<int> skipped;
};

// An image in a folder named after a row (see RowNamedBy).
struct FolderImage {
  int row = -1;
  std::filesystem::path path;
};

// The images of a folder named after rows, one per row in row order; each
// image passed over for one of its row that was changed later; and the
// names of the images (.bmp and .png files) named after no row, in order.
struct RowImages {
  struct PassedOver {
    std::filesystem::path image;
    std::filesystem::path laterOne;
  };
  std::vector<FolderImage> images;
  std::vector<PassedOver> passedOver;
  std::vector<std::filesystem::path> ignored;
};

// What staging a folder's images did: the rows staged, the images not
// staged because they would change nothing (they give the texture's own
// colours and pixels), and each image that was refused, with the check
// that refused it (needsConversion when an image of colours came without a
// way to convert it; none when the image could not be read) and the text
// that says why.
struct BatchStaging {
  struct Refused {
    FolderImage image;
    std::optional<ImageCheck> check;
    std::string text;
  };
  std::vector<int> staged;
  std::vector<FolderImage> unchanged;
  std::vector<Refused> refused;
};

// What Save does with a file that was changed since it was opened (or last
// saved) while its directory stayed the same.
enum class ChangedFile { ask, saveAnyway };

// Whether Save protects the file with a journal, or saves without one
// where the folder takes none (the user was asked).
enum class Protection { journal, none };

class TextureSession {
 public:
  // Deals first with a journal left beside the file by a save cut short:
  // one of this file is played back (or removed, when its save wrote
  // nothing yet); one of another file is left alone, and the file is not
  // opened. Then reads the directory of the ZQM file at path into a scratch
  // table. A file shorter than the header is not opened. Otherwise it
  // becomes the open file, also when its directory runs past its end (the
  // outcome counts the rows that do): its rows replace rows 0 to count - 1
  // of the table with their staging cleared, row 0 becomes the current row
  // and nothing counts as unsaved. A file the user may read but not write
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
  // True when the row's colours and pixels lay wholly inside the file as it
  // was opened: no image can replace the others (CheckBitmap), and Export
  // all leaves them out. Export and Save also refuse a row that lies past
  // the file's end as it is when they run.
  bool RowLiesInFile(int row) const;

  // The row Export, Import and x act on in the dialog: row 0 after an Open,
  // then the row the user selects. With no textures in the file it is a row
  // the file does not hold.
  int Current() const { return m_current; }
  void Select(int row);

  // The rows below refer to rows the file holds (HoldsRow); others throw
  // std::out_of_range, a fault of the caller.

  // The colours of the visible part of a texture, read from the open file:
  // every step-th pixel of it across and down (ReadPreviewRaster).
  PreviewRaster ReadPreview(int row, RasterRect visible, std::int32_t step = 1) const;

  // What Save would write into the row's texture, read with the
  // write-back's own rules, for the preview; none when nothing is staged
  // for the row, or when its image no longer fits the texture (check says
  // why, as Save would).
  std::unique_ptr<StagedPicture> StagedPictureOf(int row, ImageCheck& check) const;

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
  // out of it. onRowDone is told after each file. A failure
  // (CFileException) leaves the files written before it.
  ExportAllOutcome ExportAll(const std::filesystem::path& folder, ExportFormat format,
                             const RowDoneCallback& onRowDone = {}) const;
  // The file Export all writes the row's texture to: NNN_NAME.bmp or .png
  // (ExportFileName) in folder.
  std::filesystem::path ExportAllTarget(const std::filesystem::path& folder, int row, ExportFormat format) const;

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
  // Rows of the open file with a replacement staged.
  int StagedCount() const;
  // What closing the program or opening another file would lose: the
  // staged rows, as a Save ends the staging of what it wrote.
  int UnsavedCount() const;

  // Saves the staged replacements into the open file, all or nothing, and
  // ends their staging: a later Save writes only what is staged after this
  // one. A file opened read-only is refused, and with nothing staged it
  // opens no file and says so. Before the first byte is written it checks
  // that the file still holds the directory that was opened, that every
  // staged row lies wholly inside the file (a write past its end would make
  // it longer), that every staged bitmap still fits its texture, and that
  // the file has not changed since it was opened or last saved (unless
  // told to save anyway); any of these refusals writes
  // nothing and keeps the staging. Then it writes the journal of the bytes
  // the rows overwrite beside the file (a folder that takes none is a
  // refusal, unless told to save without protection), writes every row,
  // flushes the file once and removes the journal. A failure while writing
  // puts back what was written, and a save cut short by a crash is put
  // back at the next Open.
  // Images that are not 8-bit BMPs are decoded and converted as their rows
  // are written. Each bitmap is held open from its check through its
  // write, and one that another program writes meanwhile is not copied.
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
  const TextureEntry& HeldRow(int row) const;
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
  // The first staged row that does not lie wholly inside a file of
  // fileBytes bytes, or -1.
  int StagedRowPastEnd(std::uint64_t fileBytes) const;
  void EndStaging(SaveOutcome& outcome);
  void WriteRows(CFile& zqm, std::optional<SaveJournal>& journal, const BitmapForRow& bitmapFor,
                 const RowDoneCallback& onRowDone);
  void TakeWrittenStateAsSeen(CFile& zqm) noexcept;

  std::filesystem::path m_path;
  bool m_readOnly = false;
  TextureTable m_textures;
  int m_current = 0;
  CFileStatus m_seen;  // the file as opened or last saved
  std::uint64_t m_openedBytes = 0;  // the file's length when it was opened
  // Each staged image as it was when checked in full: Save decodes again
  // only an image that has changed since.
  std::array<CFileStatus, kMaxTextures> m_checked{};
};

}  // namespace skinloft
