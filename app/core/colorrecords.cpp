#include "app/core/colorrecords.h"

int CPlanColorItem::FindPaletteSlot(int32_t paletteNumber) const {
    const int n = count < 0 ? 0 : (count > kMaxPartPalettes ? kMaxPartPalettes : count);
    for (int i = 0; i < n; ++i)
        if (palIndex[size_t(i)] == paletteNumber) return i;
    return -1;
}

QString CPlanColorItem::SubstitutesFor(int32_t paletteNumber) const {
    const int slot = FindPaletteSlot(paletteNumber);
    return slot < 0 ? QString() : substitutes[size_t(slot)];
}

bool CPlanColorItem::AddPalette(int32_t paletteNumber, const QString& substitutesText) {
    if (count < 0) count = 0;
    if (count >= kMaxPartPalettes) return false;
    palIndex[size_t(count)] = paletteNumber;
    substitutes[size_t(count)] = substitutesText;
    ++count;
    return true;
}
