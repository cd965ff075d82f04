#include "ui/backgroundpicture.h"

#include "ui/resourcebitmap.h"

#include <QPalette>
#include <QPixmap>

namespace {
// Set on a window once the picture is attached, so a second request changes nothing.
constexpr const char* kAttachedProperty = "pintavoBackgroundPicture";
} // namespace

bool HasBackgroundPicture(const QWidget* window) {
    return window && window->property(kAttachedProperty).toBool();
}

bool AttachBackgroundPicture(QWidget* window, int bitmapId) {
    if (!window) return false;
    if (HasBackgroundPicture(window)) return true;
    const QImage picture = LoadResourceBitmap(bitmapId);
    if (picture.isNull()) return false;
    // A texture brush in the window role tiles the picture over the whole client area;
    // children that do not fill their own background show it through.
    QPalette pal = window->palette();
    pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(picture)));
    window->setPalette(pal);
    window->setAutoFillBackground(true);
    window->setProperty(kAttachedProperty, true);
    return true;
}
