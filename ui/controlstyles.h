#pragma once
// Style numbers that the window tables are written in: button types, static
// alignment and text-drawing flags, with the one function that draws text by them.
#include <QRect>
#include <QString>

class QPainter;

// Button types as the templates give them.
constexpr int BS_PUSHBUTTON = 0x0;
constexpr int BS_DEFPUSHBUTTON = 0x1;
constexpr int BS_CHECKBOX = 0x2;
constexpr int BS_AUTOCHECKBOX = 0x3;
constexpr int BS_RADIOBUTTON = 0x4;
constexpr int BS_AUTORADIOBUTTON = 0x9;
constexpr int BS_OWNERDRAW = 0xB;
constexpr int BS_TYPEMASK = 0x1F;

// Static text alignment.
constexpr int SS_LEFT = 0x0;
constexpr int SS_CENTER = 0x1;
constexpr int SS_RIGHT = 0x2;

// Text-drawing flags.
constexpr int DT_LEFT = 0x0;
constexpr int DT_TOP = 0x0;
constexpr int DT_CENTER = 0x1;
constexpr int DT_RIGHT = 0x2;
constexpr int DT_VCENTER = 0x4;
constexpr int DT_BOTTOM = 0x8;
constexpr int DT_WORDBREAK = 0x10;
constexpr int DT_SINGLELINE = 0x20;
constexpr int DT_NOPREFIX = 0x800;

// Qt alignment and wrapping for text-drawing flags. Vertical placement applies
// only to single-line text: wrapped text always starts at the top.
int QtTextFlags(int dtFlags);
// Draws `text` in the painter's font and pen by the flags; answers the height used.
int DrawTextFlags(QPainter& painter, const QRect& rect, const QString& text, int dtFlags);
