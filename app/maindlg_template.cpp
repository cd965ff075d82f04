// Template 102: the main window's controls by id, class and place in a client
// area of kMainTemplateWidth x kMainTemplateHeight (below the menu bar). The
// window grows from there by the resize anchors.
#include "app/maindlg_template.h"
#include "app/maindlg.h"

namespace {
constexpr int W = kMainTemplateWidth;
constexpr int H = kMainTemplateHeight;
// The right-hand column of painting: the mode buttons.
constexpr int RX = W - 206;
// The wider controls of the column: the colour-wash controls, the palette and colour
// lists (the palette-mode buttons lay them out there again) and the foot (part list,
// slider, tools).
constexpr int FX = W - kColorListsFromRight;
constexpr int FW = kColorListsWidth;
// The foot's top: the colour list ends 226 above the bottom.
constexpr int FOOT = H - 220;

const DlgItemTemplate kItems[] = {
    // Backgrounds first, so that everything else lies on top of them.
    {IDC_LEFT_PANEL, CtlClass::Custom, QRect(10, 78, 252, H - 90), nullptr},
    {IDC_RIGHT_PANEL, CtlClass::Custom, QRect(W - 262, 78, 252, H - 90), nullptr},
    {IDC_PRINT_FRAME, CtlClass::GroupBox, QRect(W - 262, 72, 252, H - 84), nullptr},

    // Top row: firm logo, the three view buttons, the second logo and help.
    {IDC_LOGO1, CtlClass::Custom, QRect(10, 6, 200, 66), nullptr},
    {IDC_IMAGES, CtlClass::Custom, QRect(272, 9, 60, 60), nullptr},
    {IDC_PAINT, CtlClass::Custom, QRect(336, 9, 60, 60), nullptr},
    {IDC_PRINT, CtlClass::Custom, QRect(400, 9, 60, 60), nullptr},
    {IDC_LOGO2, CtlClass::Custom, QRect(W - 290, 6, 200, 66), nullptr},
    {IDC_HELP, CtlClass::Custom, QRect(W - 74, 9, 60, 60), nullptr},

    // Start page.
    {IDC_SOFTWARE_NAME, CtlClass::Custom, QRect(W / 2 - 300, 150, 600, 56), nullptr},
    {IDC_START_PICTURE, CtlClass::Custom, QRect(W / 2 - 190, 220, 380, 260), nullptr},
    {IDC_DISCLAIMER, CtlClass::Custom, QRect(10, H - 70, W - 20, 58), nullptr},

    // Browsing: the choice between samples and own images, the category list, the strips.
    {IDC_BROWSE_SAMPLES, CtlClass::Custom, QRect(18, 86, 114, 74), "IDS_SAMPLES"},
    {IDC_BROWSE_OWN, CtlClass::Custom, QRect(140, 86, 114, 74), "IDS_MY_PICTURES"},
    {IDC_CATEGORY_LIST, CtlClass::Custom, QRect(18, 168, 236, H - 188), nullptr},
    {IDC_OWN_PICTURE, CtlClass::Custom, QRect(18, H - 150, 236, 84), nullptr},
    {IDC_CAPTION_CONTACT, CtlClass::Custom, QRect(18, H - 36, 236, 20), nullptr},
    {IDC_CAPTION_PROVIDER, CtlClass::Custom, QRect(W / 2 - 150, H - 36, 300, 20), nullptr},
    {IDC_SAMPLE_STRIP, CtlClass::Static, QRect(272, 78, W - 282, H - 120), nullptr},
    {IDC_OWN_STRIP, CtlClass::Static, QRect(272, 78, W - 282, H - 120), nullptr},
    {IDC_PROJECT_VIEW, CtlClass::Static, QRect(272, 78, W - 282, H - 90), nullptr},

    // Help and print page views.
    {IDC_HELP_VIEW, CtlClass::Static, QRect(10, 78, W - 20, H - 90), nullptr},
    {IDC_PRINT_VIEW, CtlClass::Static, QRect(10, 78, W - 282, H - 90), nullptr},
    {IDC_LAYOUT_BEFORE, CtlClass::Custom, QRect(W - 250, 96, 228, 46), "IDS_BEFORE_AFTER"},
    {IDC_LAYOUT_AFTER, CtlClass::Custom, QRect(W - 250, 146, 228, 46), "IDS_AFTER"},
    {IDC_LAYOUT_IMAGE, CtlClass::Custom, QRect(W - 250, 196, 228, 46), "IDS_IMAGE"},
    {IDC_PRINT_PRINT, CtlClass::Custom, QRect(W - 250, 262, 228, 46), "IDS_PRINT"},
    {IDC_PRINT_SAVE, CtlClass::Custom, QRect(W - 250, 312, 228, 46), "IDS_SAVE"},

    // Painting: mode buttons and search, the card list with its title, the colour-wash
    // controls, the colour list; at the foot the parts with their column captions,
    // the brightness slider between its two pictures, and the tools.
    {IDC_COLOR_MAPS, CtlClass::Custom, QRect(RX, 86, 46, 46), nullptr},
    {IDC_COMBINATIONS, CtlClass::Custom, QRect(RX + 50, 86, 46, 46), nullptr},
    {IDC_COLOR_WASH, CtlClass::Custom, QRect(RX + 100, 86, 46, 46), nullptr},
    {IDC_SEARCH, CtlClass::Custom, QRect(W - 60, 90, 40, 40), nullptr},
    {IDC_PALETTE_LABEL, CtlClass::Custom, QRect(FX, 135, FW, 18), nullptr},
    {IDC_PALETTE_LIST, CtlClass::DropList, QRect(FX, 155, FW, 20), nullptr},
    {IDC_BASE_RADIO, CtlClass::Custom, QRect(FX, 160, FW - 76, 18), "IDS_BASE_COLOR"},
    {IDC_BASE_SWATCH, CtlClass::Custom, QRect(FX + FW - 70, 158, 70, 20), nullptr},
    {IDC_TOP_RADIO, CtlClass::Custom, QRect(FX, 184, FW - 76, 18), "IDS_TEXTURE_COLOR"},
    {IDC_TOP_SWATCH, CtlClass::Custom, QRect(FX + FW - 70, 182, 70, 20), nullptr},
    {IDC_PATTERN_LIST, CtlClass::DropList, QRect(FX, 207, FW - 46, 22), nullptr},
    {IDC_PATTERN_PICTURE, CtlClass::Custom, QRect(FX + FW - 40, 205, 40, 26), nullptr},
    {IDC_COLOR_LIST, CtlClass::Custom, QRect(FX, 188, FW, H - 226 - 188), nullptr},
    {IDC_CAPTION_PART, CtlClass::Custom, QRect(FX + 2, FOOT, kPartColumn2 - 2, 16), nullptr},
    {IDC_CAPTION_COLOR, CtlClass::Custom,
     QRect(FX + kPartColumn2 + 2, FOOT, kPartColumn3 - kPartColumn2 - 2, 16), nullptr},
    {IDC_CAPTION_CARD, CtlClass::Custom, QRect(FX + kPartColumn3 + 2, FOOT, FW - kPartColumn3 - 2, 16),
     nullptr},
    {IDC_PART_LIST, CtlClass::Custom, QRect(FX, FOOT + 18, FW, 104), nullptr},
    {IDC_BRIGHTNESS, CtlClass::Slider, QRect(FX, FOOT + 128, FW, 24), nullptr},
    {IDC_DARK_PICTURE, CtlClass::Custom, QRect(FX, FOOT + 166, 50, 24), nullptr},
    {IDC_RESTORE_PHOTO, CtlClass::Custom, QRect(FX + 55, FOOT + 158, 40, 40), nullptr},
    {IDC_UNDO, CtlClass::Custom, QRect(FX + 99, FOOT + 158, 40, 40), nullptr},
    {IDC_SAVE_PLAN, CtlClass::Custom, QRect(FX + 143, FOOT + 158, 40, 40), nullptr},
    {IDC_LIGHT_PICTURE, CtlClass::Custom, QRect(FX + FW - 50, FOOT + 166, 50, 24), nullptr},
    {IDC_ELEMENTS, CtlClass::Custom, QRect(FX + 190, FOOT + 160, 40, 40), nullptr},
    {IDC_TO_MEM, CtlClass::Custom, QRect(FX + 190, FOOT + 160, 40, 40), nullptr},
};
} // namespace

std::span<const DlgItemTemplate> MainTemplateItems() {
    return kItems;
}
