#pragma once
// The window background painter: a window asks once for the picture of bitmap 204
// behind its contents, tiled from its top-left corner. The order wizard, its payment
// rows, the own-images panel and the project details page use it.
#include <QWidget>

inline constexpr int kBackgroundBitmapId = 204;

// Attaches the tiled picture of `bitmapId` to `window` unless it is attached already.
// True when the window has the picture afterwards; false (the window keeps its plain
// background, nothing changed) when the picture cannot be loaded.
bool AttachBackgroundPicture(QWidget* window, int bitmapId = kBackgroundBitmapId);
// Whether the painter has attached a picture to the window.
bool HasBackgroundPicture(const QWidget* window);
