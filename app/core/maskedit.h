#pragma once
// The pixel side of the mask editor: new parts are cut out of a part of the mask
// by rectangles, and each new part gets a mask colour of its own.
#include "app/core/colorrecords.h"
#include "app/core/fileservices.h"
#include "platform/dib.h"

#include <QString>
#include <cstdint>
#include <vector>

// Mask key of the n-th part the editor makes (n from 0): red 1, green 1, blue n.
inline int32_t EditorPartKey(int n) {
    return (int32_t(n & 0xFF) << 16) | 0x0101;
}

// Gives every pixel of `mask` that lies inside the outline (PointInPolygon, image
// coordinates from the top) and whose key is `partKey` the colour EditorPartKey(n);
// pixels of other parts stay as they are. Only the outline's bounding box, clipped
// to the mask, is visited. Returns the number of pixels changed.
int64_t FillOutline(Dib& mask, const PolyPoint* points, int count, int32_t partKey, int n);

// The elements file beside an edited mask: "x.ms2" -> "x.xml" (the last ".ms2", any case).
QString ElementsPathFor(const QString& maskPath);
// The text of the elements file: every record with newElement 1, in list order, as
// <pK> with its name, mask colour and the colour of the database part it was cut
// from (its own parentMaskColor; `parentColor` only for a record that has none).
QString ElementsFileText(const std::vector<CPlanColorItem>& records, int32_t parentColor);
// Writes the byte-order mark and ElementsFileText as UTF-8 to `path`, replacing the
// file only when all of it was written. True when written; otherwise the user is told
// which file could not be written and why.
bool WriteElementsFile(const QString& path, const std::vector<CPlanColorItem>& records, int32_t parentColor);
