#pragma once
// Scanning from the project details page: the scanner source when there is one, otherwise
// the scanning program named in the settings, and the saving of a scanned picture as JPEG.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

class QWidget;

// What scanning needs from outside; tests put their own in place.
struct ScanHooks {
    // Starts a program without arguments, never through a shell; false when it did not start.
    std::function<bool(const QString& program)> launch;
    // True while Shift is held.
    std::function<bool()> shiftHeld;
};
ScanHooks& ScanHooksInUse();
void ResetScanHooks();

// Without a scanner source: the program of the setting "ScanSoftware" is started, unless Shift
// is held or none is set; then "IDS_NO_SCANNER" asks whether to choose one, the file dialog lists
// every file, and only an executable file is stored and started.
void RunScanSoftware(QWidget* parent);

// A scanned picture (a packed DIB) saved where the user says, as a 24-bit JPEG; "IDS_SAVE_ERROR"
// when it cannot be read or written. False when nothing was saved.
bool SaveScannedPicture(const uint8_t* dib, size_t size, QWidget* parent);
