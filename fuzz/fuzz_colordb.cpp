// The colour database (DataBase/Kantavo_<code>.xml): opening, versions,
// settings, categories and samples, parts and the card lists in every mode.
#include "app/core/colordatabase.h"
#include "fuzz/fuzzsupport.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWriteFile(QStringLiteral("DataBase/Kantavo_eng.xml"), data, size);
    CColorDatabase db;
    if (!db.OpenDatabase()) return 0;
    db.GetVersions();
    db.GetSettings();

    const std::vector<CColorListRow> categories = db.LoadCategories();
    for (int row = 0; row < std::min<int>(int(categories.size()), 8); ++row) {
        db.SelectCategoryRow(row);
        db.LoadSampleThumbs(400);
        db.LoadSampleImages();
    }

    // The keys of a typical mask: the primaries, their mixes and their halves.
    std::vector<CMaskPart> parts;
    for (int32_t key : {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0x000080, 0x008000,
                        0x800000, 0x008080, 0x800080, 0x808000, 0x0080FF, 0x00FF80})
        parts.emplace_back(key, 0);
    const std::vector<CColorListRow> partRows = db.LoadParts(parts);
    for (int mode = 0; mode < 3; ++mode) {
        db.SetPaletteMode(mode);
        for (int row = -1; row < std::min<int>(int(partRows.size()), 4); ++row) {
            const CPaletteListFill fill = db.LoadPalette(row, 0);
            for (size_t i = 0; i < std::min<size_t>(fill.rows.size(), 4); ++i) {
                db.PaletteEntryForRow(int(i));
                db.FindPaletteIndex(fill.rows[i].text);
            }
        }
    }
    db.ImageEntryById(1);
    return 0;
}
