#include "projects/projectscanner.h"

#include "projects/projectscan.h"

void CProjScanner::Scan() {
    if (LoadSourceManager(m_page)) {
        // A cancelled choice is the source's business; the acquisition then finds none.
        SelectSource();
        Acquire(1);
        return;
    }
    RunScanSoftware(m_page);
}

void CProjScanner::ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo&) {
    // The picture is saved only; it does not become a project image.
    SaveScannedPicture(dib, size, m_page);
}
