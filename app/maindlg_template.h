#pragma once
// Template 102 of the main window, as a table.
#include "platform/widgets/dlgtemplate.h"

#include <span>

std::span<const DlgItemTemplate> MainTemplateItems();

// Where the colour and the card column of a part row start in the part list (and its
// captions). The colour column holds a colour's code and "…" ("KSR 1234…") in the list
// font; the part's name has the most of the rest, the card the remainder.
inline constexpr int kPartColumn2 = 80;
inline constexpr int kPartColumn3 = 158;

// The palette list, its title and the colour list stand in the painting column from the
// part list's left edge, as wide as it: x = client width - kColorListsFromRight, so that
// the card groups' headings and the combinations' names fit whole in every language.
inline constexpr int kColorListsFromRight = 254;
inline constexpr int kColorListsWidth = 238;
