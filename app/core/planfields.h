#pragma once
// The fields of a colour record in the plan file: one table that the writer and the reader both
// walk, so a field is written and read under the same element name or not at all.
#include "app/core/colorrecords.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace planfile {

// A field of a colour record: a number, a text, the first substitutes text, or the counted card
// numbers (one element each). `projectOrder` and `projectTabs` say where a project's file writes it.
struct RecordField {
    enum Kind { Number, Text, FirstSubstitutes, Cards };
    Kind kind;
    std::string_view tag;
    int32_t CPlanColorItem::*number;
    QString CPlanColorItem::*text;
    int projectOrder;
    int projectTabs;
};

constexpr RecordField NumberField(std::string_view tag, int32_t CPlanColorItem::*m, int order, int tabs) {
    return {RecordField::Number, tag, m, nullptr, order, tabs};
}
constexpr RecordField TextField(std::string_view tag, QString CPlanColorItem::*m, int order, int tabs) {
    return {RecordField::Text, tag, nullptr, m, order, tabs};
}

// The fields of a colour record in the order of the program folder's file, which writes each after
// three tabs. A project's file writes them inside the record's iN element in `projectOrder`,
// `projectTabs` deep.
// clang-format off
inline constexpr RecordField kRecordFields[] = {
    //                                                            in a project's file:
    //          tag              value                              order  tabs
    NumberField("maskColor",     &CPlanColorItem::maskColor,         0,    4),
    NumberField("selColor",      &CPlanColorItem::selColor,          1,    4),
    NumberField("topColor",      &CPlanColorItem::topColor,          2,    3),
    NumberField("baseColor",     &CPlanColorItem::baseColor,         3,    3),
    TextField("baseColorName",   &CPlanColorItem::baseColorName,     4,    3),
    TextField("baseMapName",     &CPlanColorItem::baseMapName,       7,    3),
    TextField("topColorName",    &CPlanColorItem::topColorName,      5,    3),
    TextField("topMapName",      &CPlanColorItem::topMapName,        6,    3),
    NumberField("kuvioIndex",    &CPlanColorItem::kuvioIndex,        8,    3),
    NumberField("brighness",     &CPlanColorItem::brighness,         9,    4),
    TextField("partName",        &CPlanColorItem::partName,          10,   4),
    TextField("colorName",       &CPlanColorItem::colorName,         11,   4),
    TextField("mapName",         &CPlanColorItem::mapName,           12,   4),
    {RecordField::FirstSubstitutes, "substitutes", nullptr, nullptr, 13,   4},
    {RecordField::Cards,            "palIndex",    nullptr, nullptr, 14,   4},
    NumberField("index",         &CPlanColorItem::index,             15,   4),
};
// clang-format on
inline constexpr size_t kRecordFieldCount = std::size(kRecordFields);

} // namespace planfile
