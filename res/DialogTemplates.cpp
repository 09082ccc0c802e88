/*
 * Holds the control tables of the two dialogs and the templates that refer to them. A template
 * keeps only a span over its table, so the tables must have static storage. The header has to be
 * included here: its extern declarations give the const templates external linkage.
 */
#include "DialogTemplates.h"

namespace skinloft {
namespace {

// Rectangles count from the dialog's corner, not from a group box: the Open button ends at 249 +
// 50 = 299, inside the frame ending at 5 + 300 = 305. IDC_STATIC repeats, so it does not single
// out a control.
constexpr ControlTemplate kMainControls[] = {
    {IDC_OPEN, ControlKind::pushButton, "Open .ZQM", 249, 16, 50, 15},
    {IDC_TEXTURE_LIST, ControlKind::listBox, "", 5, 44, 100, 220},
    {IDC_PREVIEW, ControlKind::previewArea, "", 116, 79, 183, 150},
    {IDC_EXPORT, ControlKind::pushButton, "Export .BMP", 249, 51, 50, 15},
    {IDC_IMPORT, ControlKind::pushButton, "Import .BMP", 249, 243, 50, 15},
    {IDC_ABOUT, ControlKind::pushButton, "About", 31, 270, 40, 15},
    {IDC_SAVE, ControlKind::pushButton, "Save changes", 110, 270, 196, 15},
    {IDC_STATIC, ControlKind::groupBox, "Current .ZQM file:", 5, 5, 300, 30},
    {IDC_STATIC, ControlKind::staticText, "Replace with:", 116, 233, 57, 8},
    {IDC_FILENAME_LABEL, ControlKind::ellipsisText, "Filename:", 116, 54, 128, 8},
    {IDC_DIMENSIONS_LABEL, ControlKind::ellipsisText, "Dimensions:", 116, 66, 133, 8},
    {IDC_REPLACEMENT_PATH, ControlKind::readOnlyEdit, "", 116, 243, 112, 15},
    {IDC_MODEL_PATH, ControlKind::readOnlyEdit, "", 11, 16, 235, 15},
    {IDC_CLEAR, ControlKind::flatPushButton, "\xC3\x97", 231, 243, 15, 15},  // ×
    {IDC_SELECTED_GROUP, ControlKind::groupBox, "Selected Bitmap", 110, 40, 196, 224},
};

constexpr ControlTemplate kAboutControls[] = {
    {IDC_STATIC, ControlKind::iconImage, "", 9, 12, 18, 18},
    {IDC_STATIC, ControlKind::staticText, "Skinloft v1.0", 36, 12, 119, 8},
    {IDOK, ControlKind::defaultPushButton, "Close", 148, 9, 50, 16},
};

}  // namespace

// No maximize box, not resizable, centred when first shown.
const DialogTemplate kMainDialogTemplate = {IDD_MAIN, "Skinloft", 314, 290, 9, kMainControls};
const DialogTemplate kAboutDialogTemplate = {IDD_ABOUTBOX, "Skinloft", 214, 70, 9, kAboutControls};

}  // namespace skinloft
