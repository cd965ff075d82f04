#pragma once
// Fonts are given as a face name and a Windows-style cell height in pixels
// (negative: the character height), the measure every layout table uses. MakeFont turns that into a Qt font
// of the same visual size. "Arial" resolves to Liberation Sans, "Verdana" to DejaVu Sans.
#include <QFont>
#include <QString>

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

QFont MakeFont(const QString& face, int height, int weight = FW_NORMAL, bool italic = false,
               bool underline = false, bool strikeOut = false);
// Pixel size (em height) for a Windows height value and a face.
int FontPixelSize(const QString& face, int height);
