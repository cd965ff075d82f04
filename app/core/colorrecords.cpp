/*
 * Looks up and appends a part's colour cards, held as two parallel arrays where only the first
 * count positions matter.
 */
#include "app/core/colorrecords.h"

#include <algorithm>

namespace {
int FindCountedSlot(const CPlanColorItem& item, int32_t paletteNumber) {
    // Clamped to the array: a count of 70 scans 50 positions, -3 scans none.
    const int n = item.count < 0 ? 0 : (item.count > kMaxPartPalettes ? kMaxPartPalettes : item.count);
    for (int i = 0; i < n; ++i)
        if (item.palIndex[size_t(i)] == paletteNumber) return i;
    return -1;
}
} // namespace

int CPlanColorItem::FindPaletteSlot(int32_t paletteNumber) const {
    // Slot 0 may be a match or a miss; OffersPalette tells them apart.
    return std::max(0, FindCountedSlot(*this, paletteNumber));
}

bool CPlanColorItem::OffersPalette(int32_t paletteNumber) const {
    return FindCountedSlot(*this, paletteNumber) >= 0;
}

QString CPlanColorItem::SubstitutesFor(int32_t paletteNumber) const {
    return substitutes[size_t(FindPaletteSlot(paletteNumber))];
}

bool CPlanColorItem::AddPalette(int32_t paletteNumber, const QString& substitutesText) {
    // Otherwise size_t would turn a negative count into a huge index.
    if (count < 0) count = 0;
    if (count >= kMaxPartPalettes) return false;
    palIndex[size_t(count)] = paletteNumber;
    substitutes[size_t(count)] = substitutesText;
    ++count;
    return true;
}
