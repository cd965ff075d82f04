#pragma once
// The scanner of the project details page: a picture from the scanner source, saved where
// the user says; without a source manager, the scanning program of the settings.
#include "scan/twainsource.h"

class CProjScanner : public CTwainSource {
public:
    explicit CProjScanner(QWidget* page) : m_page(page) {}
    ~CProjScanner() override { UnloadSourceManager(); }
    // The scan command.
    void Scan();

protected:
    void ImageAcquired(const uint8_t* dib, size_t size, const TwImageInfo& info) override;

private:
    QWidget* m_page;
};
