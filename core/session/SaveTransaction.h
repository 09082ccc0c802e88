// One Save of the staged images into the open ZQM file, all or nothing.
// Its steps, in the order they reach the disk (Run):
//
//   1. Check, writing nothing. A save of another instance cut short since
//      the file was opened is put back first: its journal is the only
//      record of what the file held. Then the file must still hold the
//      directory that was opened, every staged row must lie wholly inside
//      it (a write past its end would make it longer), every staged image,
//      opened here and held until its row is written, must still fit its
//      texture, and the file must be as it was opened or last saved,
//      unless the user said to save anyway.
//   2. Keep the originals: each staged texture that the store of originals
//      (OriginalStore.h) does not hold yet goes into it as the file holds
//      it now, made durable with its folder. A failure here stops the Save
//      before anything is written into the file.
//   3. Begin: the bytes the rows will overwrite go into the journal beside
//      the file (SaveJournal.h), made durable with its folder. A folder
//      that takes no journal is a refusal, unless the user said to save
//      without one.
//   4. Write the rows, in row order (WriteBackReplacements).
//   5. Flush the ZQM file, once.
//   6. Commit: the journal is removed, and the save stands.
//
// A failure in steps 4 to 6 puts back from the journal what was written;
// a crash is put back at the next Open (RecoverInterruptedSave).
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "file/File.h"
#include "format/TextureDirectory.h"
#include "session/SaveJournal.h"
#include "texture/ReplacementCheck.h"
#include "texture/Replacement.h"
#include "texture/StagedPicture.h"
#include "texture/WriteBack.h"

namespace skinloft {

struct SaveOutcome {
  enum Kind {
    saved,
    fileChanged,           // the directory on disk is not the one opened: nothing written
    fileTouched,           // the same directory, but the file was changed since: nothing written yet
    bitmapRefused,         // a staged bitmap no longer fits its texture: nothing written
    noPlaceForJournal,     // the folder takes no journal: nothing written yet
    journalOfAnotherFile,  // a journal of another file appeared beside it: nothing written
    journalOfCutFile,      // its own journal lies beside it, but the file was cut since: nothing written
    nothingStaged,         // no row has a replacement staged: nothing written
    rowPastEnd,            // a staged row lies past the end of the file: nothing written
    readOnly,              // the file was opened for reading alone: nothing written
  };
  Kind kind = saved;
  int row = -1;  // bitmapRefused, rowPastEnd: the row refused
  ImageCheck check;
  std::vector<int> savedRows;  // saved: the rows written, whose staging has ended
};

// A Save refused with kind, for the row and with the check given.
SaveOutcome RefusedSave(SaveOutcome::Kind kind, int row = -1, ImageCheck check = {});

// What Save does with a file that was changed since it was opened (or last
// saved) while its directory stayed the same.
enum class ChangedFile { ask, saveAnyway };

// Whether Save protects the file with a journal, or saves without one
// where the folder takes none (the user was asked).
enum class Protection { journal, none };

// An image staged for a row, with the image's status when its staging
// checked it in full (none when it was written during that check): Save
// decodes again only an image that has changed since. An image that is
// decoded may come with the picture its check made of it (prepared): Save
// writes that picture's bytes as they are while the image and the texture
// hold the bytes it was made from (StagedPicture::MadeFrom), and converts
// the image again otherwise.
struct StagedImage {
  Replacement replacement;
  CFileStatus checked;
  std::unique_ptr<StagedPicture> prepared;
};
using StagedImages = std::map<int, StagedImage>;

// How a Save ended: saved, refused (nothing written), or failed.
struct SaveResult {
  // What a failure of the file object or of memory left in the file.
  struct Failure {
    enum Left {
      nothingWritten,  // it came before this Save's first write into the file
      putBack,         // what was written is put back: the file is as before
      notPutBack,      // putting it back failed too: the journal stays for the next Open
      partWritten,     // there was no journal: the file holds what was written
    };
    std::exception_ptr error;
    Left left = nothingWritten;
    int unreadableRow = -1;  // nothingWritten: the row whose image could not be opened or read
  };

  SaveOutcome outcome;  // saved (its rows), or the refusal with its row and check
  std::optional<Failure> failure;
  // The file's state as this Save's writing of the rows left it, whole or
  // cut short, read once the file was closed; none when the Save stopped
  // before the rows.
  std::optional<CFileStatus> fileAfter;
};

class SaveTransaction {
 public:
  // A Save of the staged rows of the file at zqm, whose directory was
  // opened as table, keeping the textures' originals in the folder
  // originals (none when it is empty). Nothing is opened yet.
  SaveTransaction(std::filesystem::path zqm, const TextureTable& opened, const StagedImages& staged,
                  std::filesystem::path originals);
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;

  // Runs the steps above once. seen is the file's state as it was opened
  // or last saved; onRowDone is told after each row of the table, staged
  // or not, as the rows are written.
  SaveResult Run(ChangedFile changed, Protection protection, const CFileStatus& seen,
                 const RowDoneCallback& onRowDone);

 private:
  class HeldImages;

  // Steps 1 and 3: the refusal, if there is one.
  std::optional<SaveOutcome> Check(ChangedFile changed, const CFileStatus& seen);
  std::optional<SaveOutcome> Begin(Protection protection);
  // Part of step 1: the record of the row's prepared picture, when it
  // writes the row.
  CFile* PreparedRecord(int row, const StagedImage& staged, HeldImage& held);
  bool OverlapsAnEarlierRow(int row) const;
  // Step 2.
  void KeepOriginals();
  // Steps 4 to 6; a failure is put back and kept in result.
  void Write(const RowDoneCallback& onRowDone, SaveResult& result);
  SaveResult::Failure::Left PutBack(std::uint64_t rowsWritten) noexcept;
  WrittenSoFar WrittenBeforeFailure(std::uint64_t rowsWritten) noexcept;
  CFileStatus CloseAndReadState() noexcept;

  std::filesystem::path m_path;
  const TextureTable& m_opened;
  const StagedImages& m_staged;
  // The staged rows in row order, and the bytes each will overwrite,
  // made before anything is written: nothing may fail once the save
  // stands.
  std::vector<int> m_rows;
  std::vector<JournalRegion> m_regions;
  std::vector<TextureEntry> m_entries;  // the staged rows' textures, as m_rows
  std::filesystem::path m_originals;
  CFile m_zqm;
  std::unique_ptr<HeldImages> m_images;
  std::vector<RowReplacement> m_writes;
  std::optional<SaveJournal> m_journal;
  int m_checkingRow = -1;  // the row whose image is being opened or checked
};

}  // namespace skinloft
