#pragma once
// The small records that carry colour data between the database reader, the
// paint view, the painting controls, the plans, the print page and the project
// store. Plain values: every field starts with a defined value, so nothing
// unset can ever be written to a file. Lists of them are kept by value.
#include "platform/colors.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// Most colour cards a part can offer.
inline constexpr int kMaxPartPalettes = 50;

// One paintable part of the open photograph (or of a saved plan) with
// everything chosen for it.
struct CPlanColorItem {
    int32_t maskColor = -1;  // the part's colour in the mask, its key
    int32_t selColor = -1;   // applied colour (pattern: its representative colour); -1 = not painted
    int32_t baseColor = -1;  // base colour of a two-colour pattern; -1 = no pattern
    int32_t topColor = -1;   // top colour of a two-colour pattern; -1 = no pattern
    QString baseColorName;   // code/name of the base colour
    QString baseMapName;     // card the base colour came from
    QString topColorName;    // code/name of the top colour
    QString topMapName;      // card the top colour came from
    int32_t kuvioIndex = -1; // pattern 0..5 (Help/kuvio1.bmp ..), -1 = none
    int32_t brighness = 0;   // brightness offset of the part
    QString partName;        // the part's name from the colour database
    QString colorName;       // code/name of the applied colour
    QString mapName;         // card the applied colour came from
    std::array<int32_t, kMaxPartPalettes> palIndex{};  // card numbers offered for the part, database order
    std::array<QString, kMaxPartPalettes> substitutes; // product substitutes text per palIndex position
    int32_t count = 0;                                 // meaningful positions of palIndex/substitutes, 0..50
    int32_t index = 0;                                 // row of the part in the part list
    int32_t itemId = 0;                                // N of the element iN in a project's plan file
    int32_t newElement = 0;                            // 1 = cut out of another part by the mask editor
    int32_t parentMaskColor = -1; // mask colour of the part a new element was cut from; -1 = none

    // First position i < count whose palIndex[i] is the card number; 0 when the card is not
    // offered for this part (a card name of another language, a combination card), so such a
    // colour shows the part's first substitutes rather than none.
    int FindPaletteSlot(int32_t paletteNumber) const;
    // True when the card is among the part's counted positions.
    bool OffersPalette(int32_t paletteNumber) const;
    // The substitutes text at the card's slot (FindPaletteSlot).
    QString SubstitutesFor(int32_t paletteNumber) const;
    // True when the part carries a two-colour pattern (base, top and pattern all set).
    bool HasPattern() const { return baseColor != -1 && topColor != -1 && kuvioIndex != -1; }
    // Appends a card; false (and nothing stored) when 50 are already there.
    bool AddPalette(int32_t paletteNumber, const QString& substitutesText);
};

// One saved colour plan with its part records.
struct CPlanData {
    QString name;              // the plan's name
    QString info;              // information text (plans of a project)
    QString path;              // photograph the plan belongs to (plans of the program folder)
    int32_t id = 0;            // N of the plan's element pN
    int32_t listPosition = -1; // -1 for the program folder's plans; else position in the project's plan file
    std::vector<CPlanColorItem> colors; // the plan's part records
};

// One colour found in the open mask.
struct CMaskPart {
    CMaskPart() = default;
    CMaskPart(int32_t color, int32_t added) : maskColor(color), addedByEditor(added) {}
    int32_t maskColor = -1;    // a colour of the mask (never white)
    int32_t listIndex = -1;    // row of the matching part in the part list; -1 while no part names it
    int32_t addedByEditor = 0; // 1 = added by the mask editor
};

// One row of the palette (colour card) list.
struct CPaletteEntry {
    QString fileName;        // the card's palette file, relative to the DataBase folder
    int32_t comboIndex = -1; // row of the card in the palette list
};

// One image of the sample list or of the own-image list.
struct CImageEntry {
    int32_t id = 0; // 1-based position in its list (tile index + 1)
    QString path;   // full path of the photograph
};
