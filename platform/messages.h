#pragma once
// Private messages between the program's windows.
//
// A window that receives them derives from AppMessageTarget and handles them in
// OnAppMessage. SendAppMessage calls the handler at once; PostAppMessage queues
// the call on the event loop and drops it if the target is gone by then.
#include <QObject>
#include <cstdint>

enum AppMessage : int {
    WM_PART_PICKED = 0x3FF,
    WM_TILE_CLICKED = 0x417,
    WM_DELETE_PLAN = 0x423,
    WM_FETCH_OWN_IMAGE = 0x42A,
    WM_QUERY_SERVER = 0x43A,
    WM_STATIC_DBLCLK = 0x44A,
    WM_OPEN_IMAGE = 0x457,
    WM_PROJ_CLEARDETAILS = 0x482,
    WM_PROJ_DETAILSCHANGED = 0x483,
    WM_PROJ_SHOWDETAILS = 0x484,
    WM_PROJ_NEWPLAN = 0x486,
    WM_PROJ_SETTABTEXT = 0x487,
    WM_PROJ_DELETEPLAN = 0x488,
    WM_PROJ_SHOWPLAN = 0x489,
    WM_PROJ_PLANCHANGED = 0x48A,
    WM_PROJ_SHOWIMAGES = 0x48B,
    WM_PROJ_PAINTIMAGE = 0x48D,
    WM_PROJ_SELECTIMAGE = 0x48E,
    WM_PROJ_IMAGESELECTED = 0x48F,
    WM_PROJ_COPYPLAN = 0x490,
    WM_PROJ_PRINTINFO = 0x491,
    WM_PROJ_PRINTIMAGE = 0x492,
    WM_PROJ_SETTABINDEX = 0x497,
    WM_PROJ_CHOOSEPRODUCTS = 0x498,
    WM_SEND_OWN_IMAGE = 0x4B7,
    WM_ORDER_TYPE_CHANGED = 0x4E4,
    WM_OWN_IMAGES_CHANGED = 0x4EE,
    WM_RENAME_PLAN = 0x4F0,
    WM_SEND_WIZARD_OPENED = 0x4FE,
    WM_FETCH_IMAGE = 0x501,
    WM_DATABASE_UPDATED = 0x50E,
    WM_HTMLBOX_LINK = 0x8064,     // link message of the HTML message box
    WM_REFRESH_PROGRESS = 0xC000, // "KelbRefreshProgress": redraw request to the progress dialog
};

class AppMessageTarget {
public:
    virtual ~AppMessageTarget() = default;
    virtual intptr_t OnAppMessage(int msg, intptr_t wParam, intptr_t lParam) = 0;
};

// Calls the target's handler directly; 0 when the target handles no messages.
intptr_t SendAppMessage(QObject* target, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
// Queues the call; it runs on the target's thread's event loop if the target still exists.
void PostAppMessage(QObject* target, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
// The nearest object, starting at `from` and walking up the parents, that handles messages.
QObject* FindMessageTarget(QObject* from);
// Sends to the nearest handling ancestor of `self` (not `self` itself).
intptr_t SendToOwner(QObject* self, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
void PostToOwner(QObject* self, int msg, intptr_t wParam = 0, intptr_t lParam = 0);
