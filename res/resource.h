// Resource numbers of Skinloft: dialog templates, controls, commands and
// the string table. The numbers are fixed; files and tools refer to them.
// (The icon, IDR_MAINFRAME 128, is only the Windows resource script's.)
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace skinloft {

// Dialog templates, controls and commands.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_MAIN = 102;
#ifndef IDOK  // <windows.h> has it, with the same number
inline constexpr int IDOK = 1;
#endif
inline constexpr int IDC_SAVE = 1001;
inline constexpr int IDC_CLEAR = 1002;
inline constexpr int IDC_OPEN = 1003;
inline constexpr int IDC_IMPORT = 1004;
inline constexpr int IDC_REPLACEMENT_PATH = 1006;
inline constexpr int IDC_MODEL_PATH = 1007;
inline constexpr int IDC_SELECTED_GROUP = 1008;
inline constexpr int IDC_FILENAME_LABEL = 1009;
inline constexpr int IDC_DIMENSIONS_LABEL = 1010;
inline constexpr int IDC_TEXTURE_LIST = 1011;
inline constexpr int IDC_EXPORT = 1013;
inline constexpr int IDC_ABOUT = 1014;
inline constexpr int IDC_PREVIEW = 1029;
inline constexpr int IDC_STATIC = -1;  // a control without a number

// The commands of the program's menus, in one list, each numbered as its
// label (IDS_...) but for the About item. Windows carries a menu command's
// number in 16 bits and wxMSW reads it as signed, so a number from 32768
// up reaches no handler there: the list's type holds no such number.
enum MenuCommand : std::int16_t {
  IDM_ABOUTBOX = 16,  // the window menu's About item; its low four bits are 0
  // The preview's context menu. The preview takes the zoom commands before
  // its owner.
  IDM_ZOOM_ACTUAL = 150,
  IDM_ZOOM_2X = 151,
  IDM_ZOOM_4X = 152,
  IDM_ZOOM_8X = 153,
  IDM_ZOOM_FIT = 154,
  IDM_SHOW_STAGED = 170,
  // The palette window, and the zoom in use when no other zoom item is it.
  IDM_SHOW_PALETTE = 200,
  IDM_ZOOM_IN_USE = 201,
  // The texture list's context menu.
  IDM_EXPORT_ALL = 163,
  IDM_IMPORT_ALL = 164,
  IDM_REVERT_TO_ORIGINAL = 220,
  IDM_CLEAR_ALL_STAGING = 221,
  // Palettes: the preview's menu exports and imports the row's, the
  // texture list's imports one for every row.
  IDM_EXPORT_PALETTE = 240,
  IDM_IMPORT_PALETTE = 241,
  IDM_IMPORT_PALETTE_ALL = 242,
  // The image editor's, in both menus.
  IDM_EDIT_IN_EDITOR = 260,
  IDM_CHOOSE_EDITOR = 261,
  IDM_EDIT_REFUSED = 266,  // not a command: the reason, shown disabled
  IDM_COMPARE = 267,
};
// The help command, which F1 sends. It never travels as a Windows menu
// command: the program hands it to the application object itself.
inline constexpr int ID_HELP = 57670;

// Strings of the program's own.
inline constexpr unsigned IDS_ABOUTBOX = 101;
inline constexpr unsigned IDS_FILENAME_FMT = 102;
inline constexpr unsigned IDS_DIMENSIONS_FMT = 103;
inline constexpr unsigned IDS_TITLE_FMT = 104;
inline constexpr unsigned IDS_BAD_BITMAP = 105;
inline constexpr unsigned IDS_PROGRESS_FMT = 106;
inline constexpr unsigned IDS_SAVED = 107;
// Refusals of bitmaps the write-back could not read as the user meant.
inline constexpr unsigned IDS_BITMAP_HEADER_UNSUPPORTED = 108;
inline constexpr unsigned IDS_BITMAP_COMPRESSED = 109;
inline constexpr unsigned IDS_BITMAP_PIXELS_IN_HEADER = 110;
// Refusals of the export.
inline constexpr unsigned IDS_EXPORT_SIZE_REFUSED = 111;  // %s name, %d width, %d height
inline constexpr unsigned IDS_EXPORT_OVER_SOURCE = 112;
// Export, Import or x with a file open that holds no textures.
inline constexpr unsigned IDS_NO_TEXTURES = 113;
// The caption of the program's own refusals.
inline constexpr unsigned IDS_ERROR_CAPTION = 114;
// Save changes finds that what was staged or opened has changed since.
inline constexpr unsigned IDS_SAVE_BITMAP_CHANGED = 115;     // %s bitmap, %s texture, %s why
inline constexpr unsigned IDS_SAVE_BITMAP_UNREADABLE = 116;  // %s texture
inline constexpr unsigned IDS_ZQM_CHANGED = 117;             // %s ZQM file
inline constexpr unsigned IDS_ZQM_TOUCHED = 118;             // %s ZQM file
// Staged replacements that closing or opening would drop.
inline constexpr unsigned IDS_DISCARD_ONE = 119;
inline constexpr unsigned IDS_DISCARD_MANY = 120;  // %d how many
// What a failure during Save left written, added to its report.
inline constexpr unsigned IDS_NOTHING_SAVED = 121;
// skinloft-cli replace, which cannot ask, about a file changed meanwhile.
inline constexpr unsigned IDS_ZQM_CHANGED_WHILE_SAVING = 124;  // %s ZQM file
// Images other than the uncompressed 8-bit BMP.
inline constexpr unsigned IDS_IMAGE_NEEDS_CONVERSION = 125;
inline constexpr unsigned IDS_IMAGE_DAMAGED = 126;
inline constexpr unsigned IDS_IMAGE_TOO_LARGE = 127;
inline constexpr unsigned IDS_IMAGE_FOUND = 128;             // %s kind, %d width, %d height
inline constexpr unsigned IDS_IMAGE_FOUND_AND_NEEDED = 129;  // %s found, %d width, %d height
// The question an import of an image of colours asks.
inline constexpr unsigned IDS_CONVERT_CAPTION = 130;
inline constexpr unsigned IDS_CONVERT_QUESTION = 131;  // %s file name, %s kind of image
inline constexpr unsigned IDS_CONVERT_KEEP = 132;
inline constexpr unsigned IDS_CONVERT_NEW = 133;
inline constexpr unsigned IDS_CONVERT_DITHER = 134;
inline constexpr unsigned IDS_CONVERT_TRANSPARENT = 135;
// Filters of the file dialogs for images.
inline constexpr unsigned IDS_IMPORT_FILTER = 136;
inline constexpr unsigned IDS_EXPORT_FILTER = 137;

inline constexpr unsigned IDS_SAVE_UNDONE = 138;              // %s ZQM file name
inline constexpr unsigned IDS_JOURNAL_OF_ANOTHER_FILE = 139;  // %s ZQM file, %s journal, %s journal
inline constexpr unsigned IDS_NO_PLACE_FOR_JOURNAL = 140;     // %s ZQM file, %s folder
inline constexpr unsigned IDS_SAVE_UNPROTECTED = 141;
inline constexpr unsigned IDS_SAVE_NOT_PUT_BACK = 142;        // %s ZQM file
inline constexpr unsigned IDS_SAVE_UNPROTECTED_STOPPED = 143; // %s ZQM file
inline constexpr unsigned IDS_JOURNAL_OF_ANOTHER_FILE_AT_SAVE = 144;  // %s ZQM file, %s journal, %s journal
inline constexpr unsigned IDS_JOURNAL_OF_CUT_FILE = 145;              // %s ZQM file, %s journal, %s journal
inline constexpr unsigned IDS_JOURNAL_OF_CUT_FILE_AT_SAVE = 146;      // %s ZQM file, %s journal, %s journal

// The zoom items of the preview's context menu.
inline constexpr unsigned IDS_ZOOM_ACTUAL = 150;
inline constexpr unsigned IDS_ZOOM_2X = 151;
inline constexpr unsigned IDS_ZOOM_4X = 152;
inline constexpr unsigned IDS_ZOOM_8X = 153;
inline constexpr unsigned IDS_ZOOM_FIT = 154;

// The dialog's other menus, tips and batch commands.
inline constexpr unsigned IDS_OPEN_FILE_TITLE = 160;
inline constexpr unsigned IDS_SAVE_FILE_TITLE = 161;
inline constexpr unsigned IDS_CLEAR_TIP = 162;
inline constexpr unsigned IDS_EXPORT_ALL = 163;
inline constexpr unsigned IDS_IMPORT_ALL = 164;
inline constexpr unsigned IDS_EXPORTED_ALL = 165;      // %d textures, %s folder
inline constexpr unsigned IDS_IMPORTED_ALL = 166;      // %d staged, %s folder, %s file names
inline constexpr unsigned IDS_IMPORT_REFUSED = 167;    // %s file name, %s why
inline constexpr unsigned IDS_IMPORT_NONE_FOUND = 168; // %s folder
inline constexpr unsigned IDS_STAGED_MARK = 169;       // %s texture name
inline constexpr unsigned IDS_SHOW_STAGED = 170;
inline constexpr unsigned IDS_EXPORT_ALL_REPLACES = 171;  // %s folder, %d files
inline constexpr unsigned IDS_CONVERT_QUESTION_MANY = 172;  // %s file name, %s kind of image, %d images in all
inline constexpr unsigned IDS_EXPORT_OVER_STAGED = 173;
inline constexpr unsigned IDS_PASSED_OVER = 174;  // %s file name, %s file name
// Images, ZQM files and staging that cannot be written as they are.
inline constexpr unsigned IDS_IMAGE_WRONG_SIZE = 175;
inline constexpr unsigned IDS_IMAGE_ENDS_EARLY = 176;         // %s file name
inline constexpr unsigned IDS_NOTHING_STAGED = 177;
inline constexpr unsigned IDS_ZQM_TOO_SHORT = 178;            // %s ZQM file, %d its length
inline constexpr unsigned IDS_ZQM_SHORTER_THAN_DIRECTORY = 179;  // %s ZQM file, %d textures past its end, %d in all
inline constexpr unsigned IDS_ZQM_NO_TEXTURES_BUT_DATA = 180;    // %s ZQM file, %d its length
inline constexpr unsigned IDS_EXPORT_PAST_END = 181;          // %s texture
inline constexpr unsigned IDS_SAVE_PAST_END = 182;            // %s texture, %s ZQM file
inline constexpr unsigned IDS_IMPORT_UNCHANGED = 183;         // %s file names
inline constexpr unsigned IDS_IMPORT_IGNORED = 184;           // %s file names
inline constexpr unsigned IDS_AND_MORE = 185;                 // %s names, %d how many more
inline constexpr unsigned IDS_TEXTURE_PAST_END = 186;         // %s texture
inline constexpr unsigned IDS_PAST_END_MARK = 187;            // %s texture name
inline constexpr unsigned IDS_IMPORTED_NONE = 188;            // %s folder
inline constexpr unsigned IDS_IMPORTED_ONE = 189;             // %s folder, %s file name
inline constexpr unsigned IDS_EXPORT_SKIPPED = 190;           // %s texture names
// A ZQM file the user may read but not write.
inline constexpr unsigned IDS_ZQM_READ_ONLY = 191;            // %s ZQM file
inline constexpr unsigned IDS_READ_ONLY_TITLE_FMT = 192;      // %s the title
inline constexpr unsigned IDS_EXPORT_SIZE_REFUSED_PNG = 193;  // %s name, %d width, %d height
// A row number, as the command line takes rows, that names no row.
inline constexpr unsigned IDS_NOT_A_ROW = 194;           // %s number, %s file, %s file, %d count, %d last
inline constexpr unsigned IDS_NOT_A_ROW_OF_EMPTY = 195;  // %s number, %s file, %s file
// The way back: a texture's original staged again, every staging ended.
inline constexpr unsigned IDS_REVERT_TO_ORIGINAL = 220;
inline constexpr unsigned IDS_CLEAR_ALL_STAGING = 221;
inline constexpr unsigned IDS_CLEAR_ALL_ONE = 222;
inline constexpr unsigned IDS_CLEAR_ALL_MANY = 223;        // %d textures
inline constexpr unsigned IDS_NO_ORIGINAL = 224;           // %s texture
inline constexpr unsigned IDS_ORIGINAL_ALREADY = 225;      // %s texture

// The image-editor loop.
inline constexpr unsigned IDS_EDIT_IN_EDITOR = 260;
inline constexpr unsigned IDS_CHOOSE_EDITOR = 261;
inline constexpr unsigned IDS_CHOOSE_EDITOR_PROMPT = 262;
inline constexpr unsigned IDS_CHOOSE_EDITOR_CAPTION = 263;
inline constexpr unsigned IDS_EDITOR_NOT_STARTED = 264;  // %s file
inline constexpr unsigned IDS_EDIT_REFUSED_MARK = 265;   // %s the row's line
inline constexpr unsigned IDS_EDIT_REFUSED_MENU = 266;   // %s why
inline constexpr unsigned IDS_EDIT_NOT_CONVERTED = 401;
inline constexpr unsigned IDS_EDITOR_COMMAND_NOT_STARTED = 402;  // %s command, %s file
inline constexpr unsigned IDS_PALETTE_EXPORT_OVER_STAGED = 403;
// Before and after: the file's texture against what Save will write.
inline constexpr unsigned IDS_COMPARE = 267;
inline constexpr unsigned IDS_SHOWING_FILE = 268;
inline constexpr unsigned IDS_SHOWING_STAGED = 269;

// Palettes: the menu items, the file dialogs' filters, what refuses a
// palette file or a palette's export, and what importing one did.
inline constexpr unsigned IDS_EXPORT_PALETTE = 240;
inline constexpr unsigned IDS_IMPORT_PALETTE = 241;
inline constexpr unsigned IDS_IMPORT_PALETTE_ALL = 242;
inline constexpr unsigned IDS_PALETTE_EXPORT_FILTER = 243;
inline constexpr unsigned IDS_PALETTE_IMPORT_FILTER = 244;
inline constexpr unsigned IDS_PALETTE_NOT_RECOGNISED = 245;    // %s file
inline constexpr unsigned IDS_PALETTE_NO_COLOURS = 246;        // %s file
inline constexpr unsigned IDS_PALETTE_TOO_MANY_COLOURS = 247;  // %s file
inline constexpr unsigned IDS_PALETTE_BAD_COLOUR = 248;        // %d line, %s file
inline constexpr unsigned IDS_PALETTE_BAD_JASC_HEADER = 249;   // %d line, %s file
inline constexpr unsigned IDS_PALETTE_CUT_SHORT = 250;         // %s file, %d colours held, %d said
inline constexpr unsigned IDS_PALETTE_LINE_TOO_LONG = 251;     // %d line, %s file
inline constexpr unsigned IDS_PALETTE_IMAGE_OF_COLOURS = 252;  // %s file
inline constexpr unsigned IDS_PALETTE_IMAGE_UNREADABLE = 253;  // %s file
inline constexpr unsigned IDS_PALETTE_FORMAT_UNKNOWN = 254;    // %s file
inline constexpr unsigned IDS_PALETTE_EXPORT_OVER = 255;
inline constexpr unsigned IDS_PALETTE_PAST_END = 256;          // %s texture
inline constexpr unsigned IDS_PALETTE_UNCHANGED = 257;         // %s file, %s texture
inline constexpr unsigned IDS_PALETTE_STAGED_ALL = 258;        // %s file, %s texture names
inline constexpr unsigned IDS_PALETTE_UNCHANGED_ALL = 259;     // %s texture names

// The palette window and the preview's zoom in use.
inline constexpr unsigned IDS_SHOW_PALETTE = 200;
inline constexpr unsigned IDS_ZOOM_IN_USE = 201;             // %d percent
inline constexpr unsigned IDS_ZOOM_FIT_FMT = 202;            // %s the zoom in use
inline constexpr unsigned IDS_PALETTE_TITLE = 203;
inline constexpr unsigned IDS_PALETTE_TITLE_FMT = 204;       // %s texture name
inline constexpr unsigned IDS_PALETTE_STAGED_TITLE_FMT = 205;  // %s texture name
inline constexpr unsigned IDS_SWATCH_TIP_FMT = 206;          // %d index, %s colour, %s pixels
inline constexpr unsigned IDS_POINTED_PIXEL_FMT = 207;       // %d x, %d y, %d index, %s colour
inline constexpr unsigned IDS_COLOUR_FMT = 208;              // %s hex, %d red, %d green, %d blue
inline constexpr unsigned IDS_PALETTE_USED_FMT = 209;        // %d entries

// skinloft-cli's help and version, and the line of a usage error. Option
// and command names are the program's interface and stay in its code, which
// hands them to the messages that name them; the help texts spell them out,
// as the manual page does.
inline constexpr unsigned IDS_CLI_PROGRAM_HELP = 300;   // %s program, %s program, %s program
inline constexpr unsigned IDS_CLI_EXIT_CODES = 301;
inline constexpr unsigned IDS_CLI_COMMAND_USAGE = 302;  // %s program, %s command, %s its arguments
inline constexpr unsigned IDS_CLI_VERSION = 303;        // %s program, %s version
inline constexpr unsigned IDS_CLI_TRY_HELP = 304;       // %s problem, %s command line of the help
// Each command of skinloft-cli: the arguments of its usage line, its line
// in the program's help and the rest of its own help.
inline constexpr unsigned IDS_CLI_LIST_ARGUMENTS = 310;
inline constexpr unsigned IDS_CLI_LIST_SUMMARY = 311;
inline constexpr unsigned IDS_CLI_LIST_DETAILS = 312;
inline constexpr unsigned IDS_CLI_EXPORT_ARGUMENTS = 313;
inline constexpr unsigned IDS_CLI_EXPORT_SUMMARY = 314;
inline constexpr unsigned IDS_CLI_EXPORT_DETAILS = 315;
inline constexpr unsigned IDS_CLI_EXPORT_ALL_ARGUMENTS = 316;
inline constexpr unsigned IDS_CLI_EXPORT_ALL_SUMMARY = 317;
inline constexpr unsigned IDS_CLI_EXPORT_ALL_DETAILS = 318;
inline constexpr unsigned IDS_CLI_CHECK_ARGUMENTS = 319;
inline constexpr unsigned IDS_CLI_CHECK_SUMMARY = 320;
inline constexpr unsigned IDS_CLI_CHECK_DETAILS = 321;
inline constexpr unsigned IDS_CLI_REPLACE_ARGUMENTS = 322;
inline constexpr unsigned IDS_CLI_REPLACE_SUMMARY = 323;
inline constexpr unsigned IDS_CLI_REPLACE_DETAILS = 324;
inline constexpr unsigned IDS_CLI_SAMPLE_ARGUMENTS = 325;
inline constexpr unsigned IDS_CLI_SAMPLE_SUMMARY = 326;
inline constexpr unsigned IDS_CLI_SAMPLE_DETAILS = 327;
inline constexpr unsigned IDS_CLI_REVERT_ARGUMENTS = 328;
inline constexpr unsigned IDS_CLI_REVERT_SUMMARY = 329;
inline constexpr unsigned IDS_CLI_REVERT_DETAILS = 330;
inline constexpr unsigned IDS_CLI_PALETTE_ARGUMENTS = 331;
inline constexpr unsigned IDS_CLI_PALETTE_SUMMARY = 332;
inline constexpr unsigned IDS_CLI_PALETTE_DETAILS = 333;
// Wrong arguments to skinloft-cli.
inline constexpr unsigned IDS_CLI_NO_COMMAND = 340;
inline constexpr unsigned IDS_CLI_UNKNOWN_COMMAND = 341;        // %s command
inline constexpr unsigned IDS_CLI_WRONG_ARGUMENT_COUNT = 342;
inline constexpr unsigned IDS_CLI_UNKNOWN_OPTION = 343;         // %s option
inline constexpr unsigned IDS_CLI_OPTION_TAKES_EITHER = 344;    // %s option, %s value, %s value
inline constexpr unsigned IDS_CLI_OPTION_TAKES_INDEX = 345;     // %s option
inline constexpr unsigned IDS_CLI_NOT_INDEX_IMAGE = 346;        // %s argument
inline constexpr unsigned IDS_CLI_GIVEN_TWICE = 347;            // %d row
inline constexpr unsigned IDS_CLI_NO_INDEX_IMAGE = 348;
// What skinloft-cli reports and refuses.
inline constexpr unsigned IDS_CLI_TEXTURE = 360;                // %d row, %s name, %d width, %d height
inline constexpr unsigned IDS_CLI_EXPORTED_ONE = 361;           // %d textures, %s folder
inline constexpr unsigned IDS_CLI_EXPORTED_MANY = 362;          // %d textures, %s folder
inline constexpr unsigned IDS_CLI_NOT_EXPORTED_PAST_END = 363;  // %s texture
inline constexpr unsigned IDS_CLI_NO_FILE_WRITTEN = 364;
inline constexpr unsigned IDS_CLI_LAST_FILE_WRITTEN = 365;      // %s file
inline constexpr unsigned IDS_CLI_NOTHING_WRITTEN = 366;
inline constexpr unsigned IDS_CLI_CANNOT_REPLACE = 367;         // %s image, %s texture, %s why
inline constexpr unsigned IDS_CLI_GIVE_CONVERSION = 368;        // %s palette kept, %s new palette, %s dither
inline constexpr unsigned IDS_CLI_FITS_AS_IT_IS = 369;          // %s image, %s texture
inline constexpr unsigned IDS_CLI_FITS_PALETTE_KEPT = 370;      // %s image, %s texture
inline constexpr unsigned IDS_CLI_FITS_NEW_PALETTE = 371;       // %s image, %s texture
inline constexpr unsigned IDS_CLI_GIVE_NO_JOURNAL = 372;        // %s option
inline constexpr unsigned IDS_CLI_REPLACED_ONE = 373;           // %d textures, %s ZQM file
inline constexpr unsigned IDS_CLI_REPLACED_MANY = 374;          // %d textures, %s ZQM file
inline constexpr unsigned IDS_CLI_ALREADY_EXISTS = 375;         // %s file, %s option
// skinloft-cli's progress bar.
inline constexpr unsigned IDS_CLI_PROGRESS = 380;  // %s command, %s bar, %d done, %d in all, %s MiB
// What skinloft-cli revert reports and refuses.
inline constexpr unsigned IDS_CLI_REVERTED_ONE = 390;      // %d textures, %s ZQM file
inline constexpr unsigned IDS_CLI_REVERTED_MANY = 391;     // %d textures, %s ZQM file
inline constexpr unsigned IDS_CLI_NO_ORIGINAL = 392;       // %s texture
inline constexpr unsigned IDS_CLI_ORIGINAL_ALREADY = 393;  // %s texture
inline constexpr unsigned IDS_CLI_NONE_TO_REVERT = 394;    // %s ZQM file
// What replace with palettes and with a folder's images reports and refuses.
inline constexpr unsigned IDS_CLI_REPLACED_NONE = 395;       // %s ZQM file
inline constexpr unsigned IDS_CLI_FROM_NONE_FOUND = 396;     // %s folder, %s ZQM file
inline constexpr unsigned IDS_CLI_FROM_UNCHANGED = 397;      // %s file names
inline constexpr unsigned IDS_CLI_PALETTE_UNCHANGED = 398;   // %s palette file, %s texture
inline constexpr unsigned IDS_CLI_FROM_WITH_PAIRS = 399;     // %s option
inline constexpr unsigned IDS_CLI_OPTION_TAKES_FOLDER = 400; // %s option

// Framework texts the user can see. The file failure texts are numbered
// IDS_FILE_CAUSE_FIRST + cause (0 to 14).
inline constexpr unsigned IDS_UNNAMED_FILE = 61446;
inline constexpr unsigned IDS_OUT_OF_MEMORY = 61475;
inline constexpr unsigned IDS_HELP_FAILED = 61703;
inline constexpr unsigned IDS_FILE_CAUSE_FIRST = 61856;

// The text with the given number, or an empty string when the table has
// none. Callers load a text at each use rather than keeping copies.
std::string LoadResourceString(unsigned id);

// The text with the given number, each "%s" or "%d" in it replaced by the
// next of args in turn; any other "%" stays as it is. The arguments are
// taken as they are, so names and paths that hold "%" are safe.
std::string FormatResourceString(unsigned id, std::initializer_list<std::string_view> args);

}  // namespace skinloft
