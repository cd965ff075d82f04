#include "platform/syscolors.h"

ColorRef GetSysColor(int index) {
    static const ColorRef table[31] = {
        MakeRgb(192, 192, 192), // scroll bar
        MakeRgb(0, 128, 128),   // desktop
        MakeRgb(0, 0, 128),     // active caption
        MakeRgb(128, 128, 128), // inactive caption
        MakeRgb(192, 192, 192), // menu
        MakeRgb(255, 255, 255), // window
        MakeRgb(0, 0, 0),       // window frame
        MakeRgb(0, 0, 0),       // menu text
        MakeRgb(0, 0, 0),       // window text
        MakeRgb(255, 255, 255), // caption text
        MakeRgb(192, 192, 192), // active border
        MakeRgb(192, 192, 192), // inactive border
        MakeRgb(128, 128, 128), // application workspace
        MakeRgb(0, 0, 128),     // highlight
        MakeRgb(255, 255, 255), // highlight text
        MakeRgb(192, 192, 192), // button face
        MakeRgb(128, 128, 128), // button shadow
        MakeRgb(128, 128, 128), // grey text
        MakeRgb(0, 0, 0),       // button text
        MakeRgb(192, 192, 192), // inactive caption text
        MakeRgb(255, 255, 255), // button highlight
        MakeRgb(0, 0, 0),       // 3-D dark shadow
        MakeRgb(223, 223, 223), // 3-D light
        MakeRgb(0, 0, 0),       // tooltip text
        MakeRgb(255, 255, 225), // tooltip background
        MakeRgb(192, 192, 192), // (unused slot)
        MakeRgb(0, 0, 255),     // hot-tracked item
        MakeRgb(16, 132, 208),  // gradient of the active caption
        MakeRgb(181, 181, 181), // gradient of the inactive caption
        MakeRgb(0, 0, 128),     // menu highlight
        MakeRgb(192, 192, 192), // menu bar
    };
    if (index < 0 || index >= int(sizeof(table) / sizeof(table[0]))) return MakeRgb(0, 0, 0);
    return table[index];
}
