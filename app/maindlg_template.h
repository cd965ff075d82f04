#pragma once
// Template 102 of the main window, as a table.
#include "platform/dlgtemplate.h"

#include <span>

std::span<const DlgItemTemplate> MainTemplateItems();

// Where the colour and the card column of a part row start in the part list (and its captions).
inline constexpr int kPartColumn2 = 92;
inline constexpr int kPartColumn3 = 170;
