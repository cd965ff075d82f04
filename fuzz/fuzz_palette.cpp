// Colour card and combination card files (DataBase/<card>.xml): the colour
// rows of a card, the rows of a combination card and the colour a
// combination gives to each part.
#include "app/core/colordatabase.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWriteFile(QStringLiteral("DataBase/card.xml"), data, size);
    CColorDatabase db;
    db.SetPaletteMode(0);
    db.ShowPalette(QStringLiteral("card.xml"));
    db.SetPaletteMode(1);
    const std::vector<CColorListRow> rows = db.ShowPalette(QStringLiteral("card.xml"));
    int asked = 0;
    for (const CColorListRow& row : rows) {
        if (!row.heading || ++asked > 4) continue;
        QString colorName, cardName;
        for (int32_t key : {0x0000FF, 0x008080, 0x800080, 0x0080FF})
            db.GetComboColor(row.text, key, colorName, cardName);
    }
    return 0;
}
