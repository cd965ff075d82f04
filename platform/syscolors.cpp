#include "platform/syscolors.h"

ColorRef GetSysColor(int index) {
    // The "Windows Classic" scheme.
    static const ColorRef table[31] = {
        MakeRgb(212, 208, 200), // scroll bar
        MakeRgb(58, 110, 165),  // desktop
        MakeRgb(10, 36, 106),   // active caption
        MakeRgb(128, 128, 128), // inactive caption
        MakeRgb(212, 208, 200), // menu
        MakeRgb(255, 255, 255), // window
        MakeRgb(0, 0, 0),       // window frame
        MakeRgb(0, 0, 0),       // menu text
        MakeRgb(0, 0, 0),       // window text
        MakeRgb(255, 255, 255), // caption text
        MakeRgb(212, 208, 200), // active border
        MakeRgb(212, 208, 200), // inactive border
        MakeRgb(128, 128, 128), // application workspace
        MakeRgb(10, 36, 106),   // highlight
        MakeRgb(255, 255, 255), // highlight text
        MakeRgb(212, 208, 200), // button face
        MakeRgb(128, 128, 128), // button shadow
        MakeRgb(128, 128, 128), // grey text
        MakeRgb(0, 0, 0),       // button text
        MakeRgb(212, 208, 200), // inactive caption text
        MakeRgb(255, 255, 255), // button highlight
        MakeRgb(64, 64, 64),    // 3-D dark shadow
        MakeRgb(212, 208, 200), // 3-D light
        MakeRgb(0, 0, 0),       // tooltip text
        MakeRgb(255, 255, 225), // tooltip background
        MakeRgb(181, 181, 181), // (unused slot)
        MakeRgb(0, 0, 128),     // hot-tracked item
        MakeRgb(166, 202, 240), // gradient of the active caption
        MakeRgb(192, 192, 192), // gradient of the inactive caption
        MakeRgb(10, 36, 106),   // menu highlight
        MakeRgb(212, 208, 200), // menu bar
    };
    if (index < 0 || index >= int(sizeof(table) / sizeof(table[0]))) return MakeRgb(0, 0, 0);
    return table[index];
}
