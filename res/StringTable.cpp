/*
 * Looks up the program's user-facing texts by number and fills values into them. The texts sit in
 * one constant table that is ordered by number and checked while compiling. LoadResourceString
 * finds an entry by binary search and hands back a copy, or an empty string when the number has no
 * entry. FormatResourceString gets its pattern through that same lookup, then walks it once and
 * puts the caller's arguments in place of %s and %d, from left to right. Both functions read only
 * the constant table and their parameters, so calls do not depend on one another or on any order.
 */
#include "resource.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace skinloft {
namespace {

// One row of the table: a number and the text it stands for. Both members are plain values that a
// constant expression can hold, which is what lets the whole table be constexpr and its order be
// tested by the static_assert below. A member that needs run-time construction would take that
// check away.
struct StringResource {
  // The search key, and the only thing the table is ordered by. It is unsigned like the parameter
  // of the lookup, so both sides compare without a sign conversion. Some rows work their number
  // out as a base plus an offset, from IDS_FILE_CAUSE_FIRST + 0 to IDS_FILE_CAUSE_FIRST + 14.
  // There the offset selects the message, so a row put in between would shift the meaning of those
  // after it.
  unsigned id;
  // A view of a string literal, which lives as long as the program, so the row owns nothing and
  // nothing has to be freed. A view of a temporary string would not do here, as it would dangle.
  // The text may hold placeholders, line breaks, tabs and "&" marks. The lookup passes all of them
  // on untouched, and FormatResourceString gives a meaning only to %s and %d.
  std::string_view text;
};

// Sorted by number.
constexpr StringResource kStringTable[] = {
    {IDS_ABOUTBOX, "About Skinloft (&A)..."},
    {IDS_FILENAME_FMT, "Filename: %s"},
    {IDS_DIMENSIONS_FMT, "Dimensions: %d x %d pixels"},
    {IDS_TITLE_FMT, "Skinloft - %s [%d]"},
    {IDS_BAD_BITMAP,
     "The imported image must be a 256-color bitmap and must match the "
     "dimensions of the original bitmap!"},
    {IDS_PROGRESS_FMT, "Skinloft %s %d%"},
    {IDS_SAVED, "The changes have been saved!"},
    {IDS_BITMAP_HEADER_UNSUPPORTED,
     "The imported image has a bitmap header Skinloft cannot read. Save it as an "
     "uncompressed 8-bit (256-color) BMP and import it again."},
    {IDS_BITMAP_COMPRESSED,
     "The imported image is compressed. Save it as an uncompressed 8-bit "
     "(256-color) BMP and import it again."},
    {IDS_BITMAP_PIXELS_IN_HEADER,
     "The imported image says its pixels start inside its headers. Save it as an "
     "uncompressed 8-bit (256-color) BMP and import it again."},
    {IDS_EXPORT_SIZE_REFUSED,
     "The texture %s is %d x %d pixels, a size a BMP file cannot describe. It "
     "cannot be exported."},
    {IDS_EXPORT_OVER_SOURCE,
     "The bitmap cannot be saved over the open ZQM file. Choose another file name."},
    {IDS_NO_TEXTURES, "The open ZQM file holds no textures."},
    {IDS_ERROR_CAPTION, "Error"},
    {IDS_SAVE_BITMAP_CHANGED,
     "Nothing was saved: %s, staged for the texture %s, has changed since it was "
     "imported.\n\n%s"},
    {IDS_SAVE_BITMAP_UNREADABLE,
     "Nothing was saved: the bitmap staged for the texture %s cannot be read."},
    {IDS_ZQM_CHANGED,
     "%s has changed since it was opened: its textures are not the ones it held "
     "then. Nothing was saved. Open the file again to see what it holds now."},
    {IDS_ZQM_TOUCHED,
     "%s has been changed by another program since it was opened, but its "
     "textures are still where they were. Save the staged replacements into it "
     "anyway?"},
    {IDS_DISCARD_ONE, "1 staged replacement has not been saved. Discard it?"},
    {IDS_DISCARD_MANY, "%d staged replacements have not been saved. Discard them?"},
    {IDS_NOTHING_SAVED, "Nothing was saved."},
    {IDS_ZQM_CHANGED_WHILE_SAVING,
     "%s was changed by another program while it was being saved. Nothing was saved."},
    {IDS_IMAGE_NEEDS_CONVERSION,
     "The imported image's pixels are colours, not palette indices: its colours must "
     "be matched to the texture's palette or given a new palette, which is chosen when "
     "it is imported."},
    {IDS_IMAGE_DAMAGED,
     "The imported image is damaged or cut short. Save it again from the image "
     "editor and import it again."},
    {IDS_IMAGE_TOO_LARGE,
     "The imported image has more pixels than Skinloft converts (8192 x 8192). "
     "Save it as an uncompressed 8-bit (256-color) BMP and import it again."},
    {IDS_IMAGE_FOUND, "%s, %d x %d pixels"},
    {IDS_IMAGE_FOUND_AND_NEEDED,
     "This file: %s. Needed: %d x %d pixels, as a BMP or a PNG."},
    {IDS_CONVERT_CAPTION, "Bring the Colours into 256"},
    {IDS_CONVERT_QUESTION,
     "%s is a %s image: its pixels are colours, not palette indices. How should "
     "they become the texture's 256 colours?"},
    {IDS_CONVERT_KEEP, "&Keep the texture's palette: each pixel takes the nearest of its colours"},
    {IDS_CONVERT_NEW, "Make a &new palette for this image (the texture's palette is replaced)"},
    {IDS_CONVERT_DITHER, "&Dither: spread each pixel's difference over its neighbours"},
    {IDS_CONVERT_TRANSPARENT, "Pixels under 50% &opacity take the palette index"},
    {IDS_IMPORT_FILTER,
     "All supported images (*.BMP;*.PNG)|*.bmp;*.png|Windows Bitmap (*.BMP)|*.bmp|"
     "PNG image (*.PNG)|*.png"},
    {IDS_EXPORT_FILTER, "Bitmap (*.BMP)|*.bmp|PNG image (*.PNG)|*.png"},
    {IDS_SAVE_UNDONE,
     "A save of %s was interrupted. The file was put back as it was before that save."},
    {IDS_JOURNAL_OF_ANOTHER_FILE,
     "%s was not opened: beside it lies %s, the journal of an interrupted save, but "
     "of another file. It cannot put this file back, and this file is not written while "
     "it lies there. If the journal came with a copy of its own file, move the two "
     "together and open that file: it is put back. If it is not needed, delete %s "
     "and open this file again."},
    {IDS_NO_PLACE_FOR_JOURNAL,
     "%s cannot be saved with protection: its folder %s does not take the journal "
     "that puts the file back if the save is cut short by a crash or a power cut."},
    {IDS_SAVE_UNPROTECTED, "Save without this protection?"},
    {IDS_SAVE_NOT_PUT_BACK,
     "Nothing was saved, but %s could not be put back yet: it is put back when it is "
     "next opened."},
    {IDS_SAVE_UNPROTECTED_STOPPED,
     "The save had no journal: %s may hold the textures it reached in part."},
    {IDS_JOURNAL_OF_ANOTHER_FILE_AT_SAVE,
     "Nothing was saved in %s: beside it lies %s, the journal of an interrupted save, but "
     "of another file. It cannot put this file back, and this file is not written while "
     "it lies there. If the journal came with a copy of its own file, move the two "
     "together and open that file: it is put back. If it is not needed, delete %s "
     "and save again."},
    {IDS_JOURNAL_OF_CUT_FILE,
     "%s was not opened: beside it lies %s, the journal of an interrupted save of this "
     "file, but another program has cut the file short since. The journal cannot put it "
     "back, and the file is not written while the journal lies there. Copy the file back "
     "over itself from a backup and open it to have it put back, or delete %s and open "
     "the file again: the textures that save reached may then be written in part."},
    {IDS_JOURNAL_OF_CUT_FILE_AT_SAVE,
     "Nothing was saved in %s: beside it lies %s, the journal of an interrupted save of "
     "this file, but another program has cut the file short since. The journal cannot put "
     "it back, and the file is not written while the journal lies there. Copy the file "
     "back over itself from a backup and open it to have it put back, or delete %s and "
     "save again: the textures that save reached may then be written in part."},
    {IDS_ZOOM_ACTUAL, "1:1"},
    {IDS_ZOOM_2X, "2\xC3\x97"},  // 2×
    {IDS_ZOOM_4X, "4\xC3\x97"},
    {IDS_ZOOM_8X, "8\xC3\x97"},
    {IDS_ZOOM_FIT, "Fit"},
    {IDS_OPEN_FILE_TITLE, "Open File"},
    {IDS_SAVE_FILE_TITLE, "Save File"},
    {IDS_CLEAR_TIP, "Clear the staged replacement of this texture"},
    {IDS_EXPORT_ALL, "Export all\u2026"},
    {IDS_IMPORT_ALL, "Import all from folder\u2026"},
    {IDS_EXPORTED_ALL, "%d textures were exported to %s."},
    {IDS_IMPORTED_ALL, "%d textures were staged from %s: %s."},
    {IDS_IMPORT_REFUSED, "%s was not staged: %s"},
    {IDS_IMPORT_NONE_FOUND,
     "No file in %s is named after a texture of this file (NNN_NAME.bmp or .png, as Export all "
     "names them)."},
    {IDS_STAGED_MARK, "%s  \u25CF"},
    {IDS_SHOW_STAGED, "Show the staged replacement"},
    {IDS_EXPORT_ALL_REPLACES,
     "%s already holds %d of the files Export all writes; they would be replaced. Replace them?"},
    {IDS_CONVERT_QUESTION_MANY,
     "%s is a %s image, one of %d images here whose pixels are colours, not palette indices. "
     "How should they become their textures' 256 colours? The answer is taken for them all."},
    {IDS_EXPORT_OVER_STAGED,
     "The texture cannot be exported over an image that is staged to replace a texture: that "
     "edit would be lost. Save the changes or clear the staging first, or choose another name."},
    {IDS_PASSED_OVER, "%s was passed over: %s, for the same texture, was changed later."},
    {IDS_IMAGE_WRONG_SIZE, "The imported image does not have the texture's width and height."},
    {IDS_IMAGE_ENDS_EARLY,
     "%s ends before its pixels do: it is damaged or was not saved whole. Save it again from "
     "the image editor and import it again."},
    {IDS_NOTHING_STAGED, "No replacement is staged: there is nothing to save."},
    {IDS_ZQM_TOO_SHORT,
     "%s cannot be opened: it holds %d bytes, fewer than the 24 bytes of a ZQM file's header. "
     "It is empty or not a ZQM file."},
    {IDS_ZQM_SHORTER_THAN_DIRECTORY,
     "%s is shorter than its directory says (textures past its end: %d of %d). The file may be "
     "damaged or cut short. The textures past its end are listed as the file gives them, but they "
     "cannot be exported or replaced."},
    {IDS_ZQM_NO_TEXTURES_BUT_DATA,
     "%s holds no textures by its header, yet it is %d bytes long: it may not be a ZQM file."},
    {IDS_EXPORT_PAST_END,
     "The texture %s lies past the end of the ZQM file, which is shorter than its directory "
     "says: its colours and pixels are not in the file. It cannot be exported."},
    {IDS_SAVE_PAST_END,
     "Nothing was saved: the texture %s lies past the end of %s, which is shorter than its "
     "directory says, and writing it would make the file longer."},
    {IDS_IMPORT_UNCHANGED, "Not staged, as they equal their textures already: %s."},
    {IDS_IMPORT_IGNORED, "Ignored, as their names name no texture of this file: %s."},
    {IDS_AND_MORE, "%s and %d more"},
    {IDS_TEXTURE_PAST_END,
     "The texture %s lies past the end of the ZQM file, which is shorter than its directory says: it "
     "cannot be replaced."},
    {IDS_PAST_END_MARK, "%s  (cut off)"},
    {IDS_IMPORTED_NONE, "No texture was staged from %s."},
    {IDS_IMPORTED_ONE, "1 texture was staged from %s: %s."},
    {IDS_EXPORT_SKIPPED, "Not exported, as they lie past the end of the ZQM file: %s."},
    {IDS_ZQM_READ_ONLY, "%s is read-only: it can be viewed and exported, not changed."},
    {IDS_READ_ONLY_TITLE_FMT, "%s (read-only)"},
    {IDS_EXPORT_SIZE_REFUSED_PNG,
     "The texture %s is %d x %d pixels, a size Skinloft cannot write as a PNG file. "
     "It cannot be exported."},
    {IDS_NOT_A_ROW, "'%s' is not a texture of %s: %s holds %d textures, numbered 0 to %d."},
    {IDS_NOT_A_ROW_OF_EMPTY, "'%s' is not a texture of %s: %s holds no textures."},
    {IDS_SHOW_PALETTE, "Show palette\tCtrl+P"},
    {IDS_ZOOM_IN_USE, "%d%"},
    {IDS_ZOOM_FIT_FMT, "Fit: %s"},
    {IDS_PALETTE_TITLE, "Palette"},
    {IDS_PALETTE_TITLE_FMT, "Palette: %s"},
    {IDS_PALETTE_STAGED_TITLE_FMT, "Palette: %s (staged replacement)"},
    {IDS_SWATCH_TIP_FMT, "Index %d: %s\nPixels: %s"},
    {IDS_POINTED_PIXEL_FMT, "x %d, y %d: index %d\n%s"},
    {IDS_COLOUR_FMT, "%s (%d, %d, %d)"},
    {IDS_PALETTE_USED_FMT, "%d of 256 colours used"},
    {IDS_REVERT_TO_ORIGINAL, "Revert to original"},
    {IDS_CLEAR_ALL_STAGING, "Clear all staging"},
    {IDS_CLEAR_ALL_ONE, "Clear the staged replacement of 1 texture?"},
    {IDS_CLEAR_ALL_MANY, "Clear the staged replacements of %d textures?"},
    {IDS_NO_ORIGINAL,
     "No original of the texture %s is kept: Skinloft keeps a texture's original when it first saves over "
     "it, and it has not saved over this one."},
    {IDS_ORIGINAL_ALREADY, "The texture %s is its original already: nothing is staged for it."},
    {IDS_EXPORT_PALETTE, "Export palette\u2026"},
    {IDS_IMPORT_PALETTE, "Import palette\u2026"},
    {IDS_IMPORT_PALETTE_ALL, "Import palette for all textures\u2026"},
    {IDS_PALETTE_EXPORT_FILTER,
     "GIMP palette (*.GPL)|*.gpl|JASC palette (*.PAL)|*.pal|Adobe colour table (*.ACT)|*.act"},
    {IDS_PALETTE_IMPORT_FILTER,
     "Palettes and indexed images (*.GPL;*.PAL;*.ACT;*.BMP;*.PNG)|*.gpl;*.pal;*.act;*.bmp;*.png|"
     "Palettes (*.GPL;*.PAL;*.ACT)|*.gpl;*.pal;*.act|Indexed images (*.BMP;*.PNG)|*.bmp;*.png"},
    {IDS_PALETTE_NOT_RECOGNISED,
     "%s is not a palette Skinloft reads: a GIMP palette (.gpl) starts with \"GIMP Palette\", a JASC "
     "palette (.pal) with \"JASC-PAL\", an Adobe colour table (.act) is 768 or 772 bytes long, and an "
     "image must be a BMP or a PNG with a palette."},
    {IDS_PALETTE_NO_COLOURS, "%s holds no colours: there is no palette to take from it."},
    {IDS_PALETTE_TOO_MANY_COLOURS,
     "%s holds more than 256 colours, and a texture's palette has 256. Reduce the palette to 256 "
     "colours in the image editor and import it again."},
    {IDS_PALETTE_BAD_COLOUR,
     "Line %d of %s is not a colour: a palette's colours are three numbers from 0 to 255, for red, "
     "green and blue."},
    {IDS_PALETTE_BAD_JASC_HEADER,
     "Line %d of %s is not what a JASC palette holds there: its version, 0100, on line 2, and its "
     "count of colours on line 3."},
    {IDS_PALETTE_CUT_SHORT,
     "%s ends after %d of the %d colours it says it holds: it is damaged or was not saved whole."},
    {IDS_PALETTE_LINE_TOO_LONG, "Line %d of %s is longer than any line of a palette: it is not a palette."},
    {IDS_PALETTE_IMAGE_OF_COLOURS, "%s has no palette: its pixels are colours, not palette indices."},
    {IDS_PALETTE_IMAGE_UNREADABLE,
     "The palette of %s cannot be read: the image is damaged or cut short, stored in a way Skinloft "
     "does not read, or larger than 8192 x 8192 pixels."},
    {IDS_PALETTE_FORMAT_UNKNOWN,
     "%s names no palette format: its name must end in .gpl (GIMP palette), .pal (JASC palette) or "
     ".act (Adobe colour table)."},
    {IDS_PALETTE_EXPORT_OVER, "The palette cannot be saved over the open ZQM file. Choose another file name."},
    {IDS_PALETTE_PAST_END,
     "The texture %s lies past the end of the ZQM file, which is shorter than its directory says: its "
     "palette is not in the file."},
    {IDS_PALETTE_UNCHANGED, "The palette of %s is the palette of %s already: nothing was staged."},
    {IDS_PALETTE_STAGED_ALL, "Staged with the palette of %s: %s."},
    {IDS_PALETTE_UNCHANGED_ALL, "Not staged, as that is their palette already: %s."},
    {IDS_EDIT_IN_EDITOR, "Edit in image editor"},
    {IDS_CHOOSE_EDITOR, "Choose image editor\u2026"},
    {IDS_CHOOSE_EDITOR_PROMPT,
     "The command that opens an image for editing, such as gimp, krita or aseprite; the image's "
     "path is added at its end.\nLeave it empty for the system's program for PNG images."},
    {IDS_CHOOSE_EDITOR_CAPTION, "Image editor"},
    {IDS_EDITOR_NOT_STARTED,
     "The image editor could not be started for %s.\n\nChoose another with \"Choose image editor\u2026\" "
     "in the preview's menu."},
    {IDS_EDIT_REFUSED_MARK, "%s  (edit refused)"},
    {IDS_EDIT_REFUSED_MENU, "Last edit refused: %s"},
    {IDS_COMPARE, "Compare with the file"},
    {IDS_SHOWING_FILE, "In the file"},
    {IDS_SHOWING_STAGED, "What Save will write"},
    {IDS_CLI_PROGRAM_HELP,
     "usage: %s COMMAND ARGUMENTS...\n"
     "       %s COMMAND --help\n"
     "       %s --version\n\n"
     "Lists, exports and replaces the 8-bit textures of ZQM files.\n\ncommands:\n"},
    {IDS_CLI_EXIT_CODES,
     "exit codes: 0 success; 1 wrong arguments, or a refused texture, bitmap\n"
     "or target; 2 a file could not be read or written.\n"},
    {IDS_CLI_COMMAND_USAGE, "usage: %s %s %s"},
    {IDS_CLI_VERSION,
     "%s %s\n"
     "License GPL-3.0-or-later: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
     "This is free software: you are free to change and redistribute it.\n"
     "There is NO WARRANTY, to the extent permitted by law.\n"},
    {IDS_CLI_TRY_HELP, "%s. Try '%s --help'."},
    {IDS_CLI_LIST_ARGUMENTS, "FILE"},
    {IDS_CLI_LIST_SUMMARY, "list the textures of a ZQM file"},
    {IDS_CLI_LIST_DETAILS,
     "Prints one line per texture, fields separated by tabs:\n"
     "  INDEX  WIDTH  HEIGHT  DATAOFFSET  NAME\n"
     "INDEX counts from 0 and is what the other commands take. The name's\n"
     "bytes are printed exactly as the file stores them. A texture whose\n"
     "colours and pixels run past the end of a damaged file has a sixth\n"
     "field, past-end; it cannot be exported or replaced.\n"},
    {IDS_CLI_EXPORT_ARGUMENTS, "FILE INDEX OUT.bmp|OUT.png"},
    {IDS_CLI_EXPORT_SUMMARY, "write one texture to an 8-bit BMP or PNG"},
    {IDS_CLI_EXPORT_DETAILS,
     "Writes texture INDEX of the ZQM file FILE to OUT: an 8-bit PNG when its\n"
     "name ends in .png, an uncompressed 8-bit BMP otherwise, with all 256\n"
     "entries of the texture's palette in order, which any image editor opens.\n"
     "OUT is replaced if it exists; it cannot be FILE itself.\n"},
    {IDS_CLI_EXPORT_ALL_ARGUMENTS, "FILE DIR [--format png|bmp]"},
    {IDS_CLI_EXPORT_ALL_SUMMARY, "write every texture to DIR/NNN_NAME.bmp or .png"},
    {IDS_CLI_EXPORT_ALL_DETAILS,
     "Writes each texture of FILE to DIR/NNN_NAME.bmp (or .png with --format\n"
     "png), where NNN is its index in three digits and NAME its name with\n"
     "every character outside A-Z a-z 0-9 . _ - replaced by _ (\"texture\"\n"
     "when it has none). DIR is created when missing; no file is written\n"
     "outside it, and symbolic links already in it are not followed. On a\n"
     "failure it stops and says which file was written last.\n"},
    {IDS_CLI_CHECK_ARGUMENTS, "FILE INDEX IMAGE [CONVERSION]"},
    {IDS_CLI_CHECK_SUMMARY, "tell whether an image can replace a texture"},
    {IDS_CLI_CHECK_DETAILS,
     "Exits 0 when IMAGE can replace texture INDEX of FILE, and says whether it\n"
     "is taken as it is or converted. IMAGE must have the texture's width and\n"
     "height; it may be a BMP (1, 4, 8, 16, 24 or 32 bits, RLE8 and RLE4 too)\n"
     "or a PNG of any kind. Palette images are taken as they are: indices and\n"
     "palette. Images of colours need a CONVERSION (see replace). Otherwise\n"
     "exits 1 and says why and what to do.\n"},
    {IDS_CLI_REPLACE_ARGUMENTS,
     "FILE {INDEX=IMAGE|INDEX=palette:PALETTE ...|--from DIR} [CONVERSION] [--no-journal]"},
    {IDS_CLI_REPLACE_SUMMARY, "write edited images back into their textures"},
    {IDS_CLI_REPLACE_DETAILS,
     "Checks every IMAGE against its texture first; if any is refused or cannot\n"
     "be read, nothing is written. Nothing is written either when FILE changes\n"
     "while it is being read. Then writes each image's colours and pixels into\n"
     "FILE, in place, and nothing else.\n\n"
     "  INDEX=palette:PALETTE  gives texture INDEX the colours of PALETTE, a GIMP\n"
     "                         (.gpl) or JASC (.pal) palette, an Adobe colour\n"
     "                         table (.act) or a BMP or PNG with a palette; its\n"
     "                         pixels stay as they are\n"
     "  --from DIR             takes the images in DIR named after textures,\n"
     "                         NNN_NAME.bmp or .png as export-all names them, of\n"
     "                         two for one texture the one changed last; images\n"
     "                         that equal their textures are left out\n\n"
     "A save is all or nothing: the bytes it overwrites are first kept in\n"
     "FILE-journal beside FILE, and removed once the save is whole. A failure\n"
     "puts them back at once; a save cut short by a crash, a kill or a power\n"
     "cut is put back by the next command that opens FILE. Where FILE's folder\n"
     "takes no new file, replace refuses unless given\n"
     "  --no-journal           save without this protection\n\n"
     "An image of colours (true-colour or grey PNG, 16-, 24- or 32-bit BMP)\n"
     "is brought into 256 colours only as CONVERSION says:\n"
     "  --palette keep         each pixel takes the nearest colour of the\n"
     "                         texture's palette, which stays as it is\n"
     "  --palette new          a new palette of at most 256 colours is made;\n"
     "                         an image of 256 colours or fewer keeps them\n"
     "  --dither               spread each pixel's difference to its neighbours\n"
     "  --transparent-index N  pixels under 50% opacity take index N, which no\n"
     "                         other pixel takes (opacity is ignored otherwise)\n"},
    {IDS_CLI_SAMPLE_ARGUMENTS, "OUT.zqm [--force]"},
    {IDS_CLI_SAMPLE_SUMMARY, "write a demo ZQM file of four small textures"},
    {IDS_CLI_SAMPLE_DETAILS,
     "Writes a ZQM file of four textures made by Skinloft itself: a gradient,\n"
     "a checkerboard of odd width, the program's name and a plasma, each with\n"
     "its own palette. An existing OUT.zqm is refused unless --force is given,\n"
     "which replaces it.\n"},
    {IDS_CLI_REVERT_ARGUMENTS, "FILE INDEX|--all [--no-journal]"},
    {IDS_CLI_REVERT_SUMMARY, "write textures back as they were before Skinloft first saved them"},
    {IDS_CLI_REVERT_DETAILS,
     "Writes the original of texture INDEX of FILE back into it, or with --all\n"
     "the original of every texture that has one. Before a save first writes\n"
     "a texture, Skinloft keeps the texture as FILE held it, once, in its data\n"
     "folder:\n"
     "  $XDG_DATA_HOME/skinloft/originals (or ~/.local/share/skinloft/originals)\n"
     "  %APPDATA%\\Skinloft\\Originals on Windows\n"
     "The original is checked and saved as replace saves an image: all or\n"
     "nothing, protected by the journal (--no-journal as for replace). A\n"
     "texture that is its original already is left as it is; one without an\n"
     "original kept is refused.\n"},
    {IDS_CLI_PALETTE_ARGUMENTS, "FILE INDEX OUT.gpl|OUT.pal|OUT.act"},
    {IDS_CLI_PALETTE_SUMMARY, "write one texture's palette to a palette file"},
    {IDS_CLI_PALETTE_DETAILS,
     "Writes the 256 colours of texture INDEX's palette, in index order, to OUT,\n"
     "in the format its name ends in:\n"
     "  .gpl  GIMP palette, which GIMP reads\n"
     "  .pal  JASC palette, which Paint Shop Pro and Aseprite read\n"
     "  .act  Adobe colour table (768 bytes), which Photoshop reads\n"
     "An existing OUT is replaced; FILE itself is refused as the target. Give\n"
     "such a file back with replace FILE INDEX=palette:OUT.\n"},
    {IDS_CLI_NO_COMMAND, "no command given"},
    {IDS_CLI_UNKNOWN_COMMAND, "unknown command '%s'"},
    {IDS_CLI_WRONG_ARGUMENT_COUNT, "wrong number of arguments"},
    {IDS_CLI_UNKNOWN_OPTION, "unknown option '%s'"},
    {IDS_CLI_OPTION_TAKES_EITHER, "%s takes %s or %s"},
    {IDS_CLI_OPTION_TAKES_INDEX, "%s takes a palette index from 0 to 255"},
    {IDS_CLI_NOT_INDEX_IMAGE, "'%s' is not INDEX=IMAGE"},
    {IDS_CLI_GIVEN_TWICE, "texture %d is given twice"},
    {IDS_CLI_NO_INDEX_IMAGE, "give the ZQM file and at least one INDEX=IMAGE"},
    {IDS_CLI_TEXTURE, "texture %d (%s, %d x %d)"},
    {IDS_CLI_EXPORTED_ONE, "Exported %d texture to %s."},
    {IDS_CLI_EXPORTED_MANY, "Exported %d textures to %s."},
    {IDS_CLI_NOT_EXPORTED_PAST_END, "%s lies past the end of the file and was not exported."},
    {IDS_CLI_NO_FILE_WRITTEN, "No file was written."},
    {IDS_CLI_LAST_FILE_WRITTEN, "The last file written was %s."},
    {IDS_CLI_NOTHING_WRITTEN, "Nothing was written."},
    {IDS_CLI_CANNOT_REPLACE, "%s cannot replace %s: %s"},
    {IDS_CLI_GIVE_CONVERSION,
     "Give %s to match its colours to the texture's palette, or %s for a new palette; add %s to "
     "spread the difference."},
    {IDS_CLI_FITS_AS_IT_IS, "%s fits %s as it is."},
    {IDS_CLI_FITS_PALETTE_KEPT, "%s fits %s once its colours are matched to the texture's palette."},
    {IDS_CLI_FITS_NEW_PALETTE, "%s fits %s once its colours are given a new palette."},
    {IDS_CLI_GIVE_NO_JOURNAL, "Give %s to save without this protection."},
    {IDS_CLI_REPLACED_ONE, "Replaced %d texture in %s."},
    {IDS_CLI_REPLACED_MANY, "Replaced %d textures in %s."},
    {IDS_CLI_ALREADY_EXISTS, "%s already exists. Give %s to replace it."},
    {IDS_CLI_PROGRESS, "%s [%s] %d/%d textures, %s MiB"},
    {IDS_CLI_REVERTED_ONE, "Reverted %d texture of %s to its original."},
    {IDS_CLI_REVERTED_MANY, "Reverted %d textures of %s to their originals."},
    {IDS_CLI_NO_ORIGINAL,
     "No original of %s is kept: Skinloft keeps a texture's original when it first saves over it, and it "
     "has not saved over this one."},
    {IDS_CLI_ORIGINAL_ALREADY, "Nothing was written: %s is its original already."},
    {IDS_CLI_NONE_TO_REVERT, "No texture of %s differs from an original kept. Nothing was written."},
    {IDS_CLI_REPLACED_NONE, "Replaced no texture in %s."},
    {IDS_CLI_FROM_NONE_FOUND,
     "No file in %s is named after a texture of %s (NNN_NAME.bmp or .png, as export-all names them). "
     "Nothing was written."},
    {IDS_CLI_FROM_UNCHANGED, "Left as they are, as they equal their textures already: %s."},
    {IDS_CLI_PALETTE_UNCHANGED, "%s is the palette of %s already: it is left as it is."},
    {IDS_CLI_FROM_WITH_PAIRS, "give either INDEX=IMAGE pairs or %s, not both"},
    {IDS_CLI_OPTION_TAKES_FOLDER, "%s takes a folder"},
    {IDS_EDIT_NOT_CONVERTED,
     "The question how to bring its colours into 256 was cancelled. Save it again in the image "
     "editor to be asked again."},
    {IDS_EDITOR_COMMAND_NOT_STARTED,
     "The image editor \"%s\" could not be started for %s.\n\nChoose another with \"Choose image "
     "editor\u2026\" in the preview's menu."},
    {IDS_PALETTE_EXPORT_OVER_STAGED,
     "The palette cannot be saved over an image that is staged to replace a texture: that edit "
     "would be lost. Choose another file name."},
    {IDS_UNNAMED_FILE, "an unnamed file"},
    {IDS_OUT_OF_MEMORY, "Out of memory."},
    {IDS_HELP_FAILED, "Failed to launch help."},
    {IDS_FILE_CAUSE_FIRST + 0, "No error occurred."},
    {IDS_FILE_CAUSE_FIRST + 1, "An unknown error occurred while accessing %1."},
    {IDS_FILE_CAUSE_FIRST + 2, "%1 was not found."},
    {IDS_FILE_CAUSE_FIRST + 3, "%1 contains an invalid path."},
    {IDS_FILE_CAUSE_FIRST + 4,
     "%1 could not be opened because there are too many open files."},
    {IDS_FILE_CAUSE_FIRST + 5, "Access to %1 was denied."},
    {IDS_FILE_CAUSE_FIRST + 6, "An invalid file handle was associated with %1."},
    {IDS_FILE_CAUSE_FIRST + 7,
     "%1 could not be removed because it is the current directory."},
    {IDS_FILE_CAUSE_FIRST + 8,
     "%1 could not be created because the directory is full."},
    {IDS_FILE_CAUSE_FIRST + 9, "Seek failed on %1"},
    {IDS_FILE_CAUSE_FIRST + 10,
     "A hardware I/O error was reported while accessing %1."},
    {IDS_FILE_CAUSE_FIRST + 11,
     "A sharing violation occurred while accessing %1."},
    {IDS_FILE_CAUSE_FIRST + 12,
     "A locking violation occurred while accessing %1."},
    {IDS_FILE_CAUSE_FIRST + 13, "Disk full while accessing %1."},
    {IDS_FILE_CAUSE_FIRST + 14,
     "An attempt was made to access %1 past its end."},
};

// A new text goes where its number belongs, not beside texts on the same subject. The test
// compares neighbours: rows numbered 5, 9, 7 fail it because 7 is less than 9, and the build stops
// with the message below. Without it, a misplaced row would still compile, but the binary search
// could step past it and report its number as having no text.
static_assert(std::is_sorted(std::begin(kStringTable), std::end(kStringTable),
                             [](const StringResource& a, const StringResource& b) {
                               // Only the numbers are compared; the wording plays no part, so a
                               // text can be edited freely without moving its row. The comparison
                               // is strict, as the standard algorithms require. Two neighbours
                               // with the same number therefore count as sorted, and the lookup
                               // would return the earlier of them. This must stay the same
                               // ordering that LoadResourceString searches by.
                               return a.id < b.id;
                             }),
              "the string table is looked up by binary search");

}  // namespace

// Returns the text for a number exactly as the table holds it, with its placeholders still in it.
// An unknown number is not an error here: the result is an empty string, and a caller that must
// tell a missing text from a present one has to test for that. Texts that need values go through
// FormatResourceString instead, which calls this function first.
std::string LoadResourceString(unsigned id) {
  // Finds the first row whose number is not less than the one wanted, halving the range at each
  // step. That is correct only because the rows are in rising order. The comparison takes a row on
  // its left and a bare number on its right, since lower_bound passes an element first and the
  // searched value second, so no dummy row has to be built for the search.
  const auto found = std::lower_bound(
      std::begin(kStringTable), std::end(kStringTable), id,
      [](const StringResource& entry, unsigned wanted) { return entry.id < wanted; });
  // lower_bound gives the place where the number would belong, not proof that it is there. With
  // rows 10, 20 and 30, asking for 20 lands on its row, asking for 25 stops at 30, whose number
  // differs, and asking for 40 runs to the end. The end has to be tested first, because there is
  // no row behind it to read. IDS_FILE_CAUSE_FIRST + 14 is the last row and so the highest number;
  // IDS_FILE_CAUSE_FIRST + 15 takes the end case and yields an empty string.
  if (found == std::end(kStringTable) || found->id != id) return {};
  // Copies the characters into a string the caller owns and may change without touching the table.
  // The explicit construction is needed because a string_view does not convert to std::string by
  // itself.
  return std::string(found->text);
}

// Fills a text's placeholders with the arguments in the order both are written. %s and %d are
// treated alike: arguments are already text, so the caller turns numbers into digits, with
// whatever width or sign it wants. There are no numbered placeholders, so the wording fixes the
// argument order. IDS_PALETTE_BAD_COLOUR needs the line number before the file name, and
// IDS_JOURNAL_OF_ANOTHER_FILE, which names the journal twice, needs it passed twice. Changing the
// order or number of placeholders in a text means changing each call that uses it.
std::string FormatResourceString(unsigned id, std::initializer_list<std::string_view> args) {
  // An unknown number gives an empty pattern. The loop then does not run, and the result is empty
  // whatever arguments were passed.
  const std::string format = LoadResourceString(id);
  // The result is built apart from the pattern, and only the pattern is scanned. An argument that
  // itself contains a placeholder is therefore not expanded: a file called a%s.zqm put into
  // IDS_FILENAME_FMT gives "Filename: a%s.zqm" and takes no further argument.
  std::string text;
  // Points to the next unused argument and only moves forward, so each argument is used once at
  // most. The views are read only during this call and their characters are copied into the
  // result, so temporaries passed by the caller need to live no longer than the call.
  auto next = args.begin();
  // Walks the pattern byte by byte, not character by character. In UTF-8 that is enough: the bytes
  // of a multi-byte character, such as the two of the multiplication sign in the zoom texts, are
  // all above the ASCII range and cannot be taken for a percent sign.
  for (std::size_t at = 0; at < format.size(); ++at) {
    // A placeholder is exactly a percent sign with s or d right behind it. Any other percent sign
    // is ordinary text: the one before a space in "50% &opacity", the one in the %1 of the file
    // error texts, which this function leaves for its caller, and a last one with nothing after
    // it. Widths such as %02d are not understood. Nor is %% an escape: both signs would be shown,
    // and in %%d the second would still start a placeholder. A literal percent sign must therefore
    // not stand directly before an s or d.
    const bool placeholder = format[at] == '%' && at + 1 < format.size() &&
                             (format[at + 1] == 's' || format[at + 1] == 'd');
    // Once the arguments are used up, the remaining placeholders are copied as they stand instead
    // of reading past the list. IDS_DIMENSIONS_FMT with the single argument 64 gives "Dimensions:
    // 64 x %d pixels", so a missing argument shows up in the text the user sees.
    if (placeholder && next != args.end()) {
      // Appends the current argument and then moves on to the next. An empty argument counts like
      // any other: it uses up its placeholder and leaves nothing in its place.
      text += *next++;
      // Skips the letter of the placeholder; the loop's own increment then goes past it. In
      // "Filename: %s" the percent sign is at index 10 and the s at 11: this step moves to 11, the
      // loop moves to 12, which is the length, and the walk ends. Without it the letter would be
      // printed after the argument. In IDS_ZOOM_IN_USE, "%d%", the step moves from 0 to 1 and the
      // loop to 2, where the last percent sign is copied, so the argument 150 gives "150%".
      ++at;
    } else {
      // Copies one byte unchanged. For a placeholder left without an argument this copies the
      // percent sign only, and its letter follows on the next round as an ordinary character.
      // Tabs, line breaks and "&" marks pass through here too, so their meaning is left to
      // whatever displays the text.
      text += format[at];
    }
  }
  // Arguments left over at this point are dropped without notice, and a text with no placeholders
  // comes back as it is in the table. Neither too many nor too few arguments are reported, so a
  // change to a text's placeholders has to be checked against its callers by hand.
  return text;
}

}  // namespace skinloft
