// What the session's workflows give back for the front ends to show: what
// an Open found, how Export all, a folder's images and rows given by number
// went, and the one question a batch asks about images of colours. (A
// Save's outcome is SaveTransaction.h's.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "format/ImageTypes.h"
#include "texture/Replacement.h"
#include "texture/ReplacementCheck.h"
#include "texture/TextureExport.h"

namespace skinloft {

// Memory ran out during a Save: what the file now holds goes with it, as
// it goes with a failure of the file object (CFileException's note).
class SaveOutOfMemory : public std::bad_alloc {
 public:
  explicit SaveOutOfMemory(std::string note) : m_note(std::move(note)) {}
  const std::string& Note() const { return m_note; }

 private:
  std::string m_note;
};

// "Out of memory.", and what a Save that met it left.
std::string OutOfMemoryText(const std::bad_alloc& error);

struct OpenOutcome {
  enum Kind {
    opened,
    openedAfterUndoingSave,  // a save cut short was undone first
    journalOfAnotherFile,    // not opened: a journal of another file lies beside it
    journalOfCutFile,        // not opened: its journal lies beside it, but it was cut since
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

// A file Export all has written: the row's texture, where, and how long.
struct ExportedFile {
  int row = -1;
  std::filesystem::path path;
  std::uint64_t bytes = 0;
};
using ExportedFileCallback = std::function<void(const ExportedFile& file)>;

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

// The one question a batch asks about its images of colours: the first of
// them, the facts to ask with (that one's, with opacity when any of them
// has it) and how many more there are. The answer is the conversion for
// them all, or none when the user cancels.
struct ConversionAsked {
  std::filesystem::path image;
  ImageFacts facts;
  int moreImages = 0;
};
using ConversionQuestion = std::function<std::optional<Conversion>(const ConversionAsked& asked)>;

// Images asked for by row number, as the command line gives them.
struct NumberedImage {
  std::string number;
  std::filesystem::path image;
  // The image, or palette file, gives the texture only its palette
  // (StagePalette).
  bool paletteOnly = false;
};

// What staging numbered images one after another has done so far: stopped
// at a number that is not a row of the file, or at a row given twice,
// before any image after it was looked at; otherwise each image checked
// and, when it fits, staged, with the rows given and the checks that
// refused the others, in the order given.
struct NumberedStaging {
  enum Kind { checked, notARow, givenTwice };
  struct Refused {
    int row = -1;
    std::filesystem::path image;
    ImageCheck check;
    std::string paletteRefusal;  // a palette refused: why, in place of check
  };
  // A palette the texture has already: nothing is staged for it.
  struct Unchanged {
    int row = -1;
    std::filesystem::path palette;
  };
  Kind kind = checked;
  std::string number;  // notARow, givenTwice: the number refused
  int row = -1;        // givenTwice: its row
  std::set<int> given;
  std::vector<Refused> refused;
  std::vector<Unchanged> unchanged;
};

// A row's texture sent out for editing: the file it was written to, or
// why it was not (a file opened read-only takes no edits; a texture
// Export refuses).
struct EditOut {
  enum Kind { out, readOnly, refused };
  Kind kind = out;
  ExportRefusal refusal = ExportRefusal::none;  // refused
  std::filesystem::path file;                    // out
};

// What became of a file out for editing once the editor had saved it:
// staged for its row; left out as it gives the texture's own colours and
// pixels (the row's staging ends); or refused, with the check that refused
// it (none when it could not be read) and the text that says why.
struct EditedFileChange {
  enum Kind { staged, unchanged, refused };
  Kind kind = staged;
  int row = -1;
  std::filesystem::path file;
  std::optional<ImageCheck> check;
  std::string text;
};

// What reverting a row to its original did (TextureSession::RevertToOriginal).
struct RevertOutcome {
  enum Kind {
    staged,      // the original is staged for the row, and Save writes it
    noOriginal,  // none is kept: the program never saved over the texture
    unchanged,   // the texture is its original already: a staging it had has ended
    refused,     // the original cannot be staged: check says why
  };
  Kind kind = staged;
  ImageCheck check;  // refused: what refused it
};

}  // namespace skinloft
