/*
 * Builds a wizard page on its first showing, through EnsureCreated, which the sheet calls before
 * OnSetActive so that the controls exist by then, and fits picture buttons to their captions.
 */
#include "service/wizardsheet.h"

#include "platform/report.h"
#include "platform/stringtable.h"
#include "ui/imagebutton.h"

#include <QFontMetrics>

void FitCaptionBesideIcon(CImageButton* button, bool iconOnLeft) {
    // The icon with its margin; the caption keeps 6 pixels from each edge of the button.
    constexpr int kIconRoom = 38;
    button->SetImageAlign((iconOnLeft ? 0 : CImageButton::ALIGN_RIGHT) | CImageButton::ALIGN_VCENTER);
    // Measured in the button's current font, so that is set first; a 100-pixel caption needs 100 +
    // 12 + 38 = 150.
    const int need = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 12 + kIconRoom;
    if (need > button->width()) button->resize(need, button->height());
}

void CWizardSheet::SetUpImageButton(CImageButton* button, int bitmapId, const QString& caption,
                                    const QString& tip, int alignment) {
    ::SetUpImageButton(button, bitmapId, 0, 0, tip, caption, alignment, 0xD);
}

// --- CSendPage ------------------------------------------------------------------------------------

CSendPage::CSendPage(CWizardSheet* sheet, int place) : m_sheet(sheet), m_place(place) {
    // The pages let the sheet's background picture show through.
    setAutoFillBackground(false);
}

void CSendPage::EnsureCreated() {
    if (m_created) return;
    // Set before OnInitDialog, so a nested call returns instead of building the page twice.
    m_created = true;
    m_sheet->SheetWindow()->setWindowTitle(
        QStringLiteral("%1 %2/7").arg(LookupString("IDS_OWN_IMAGES")).arg(m_place));
    OnInitDialog();
    setFont(m_sheet->SheetFont());
    // Comes after OnInitDialog, as findChildren returns just the controls that exist now, nested
    // ones included.
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(m_sheet->SheetFont());
}

bool CSendPage::OnQueryCancel() {
    return m_sheet->QueryCancel() == IDYES;
}
