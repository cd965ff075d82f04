/*
 * Offers two picture buttons, one for a file and one for the scanner, and leads on from either.
 * OnInitDialog builds the controls from kPage2 and wires each button to its handler; the handlers
 * press the sheet's Next button in code and then hand the sheet the file or ask it to scan. The
 * page keeps no values of its own: the photograph goes straight to the sheet.
 */
#include "service/sendpage2.h"

#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "ui/imagebutton.h"

#include <QDir>
#include <QLabel>

namespace {
using P = CGetImagePropertyPage2;
const DlgItemTemplate kPage2[] = {
    {P::IDC_FILE_TEXT, CtlClass::Static, QRect(40, 40, 700, 44), "IDS_SOURCE_INFO1"},
    {P::IDC_GET_FILE, CtlClass::Custom, QRect(40, 92, 300, 60), "IDS_GET_FILE"},
    {P::IDC_SCANNER_TEXT, CtlClass::Static, QRect(40, 220, 700, 44), "IDS_SOURCE_INFO2"},
    {P::IDC_GET_SCANNER, CtlClass::Custom, QRect(40, 272, 300, 60), "IDS_GET_TWAIN"},
};
} // namespace

CGetImagePropertyPage2::CGetImagePropertyPage2(CWizardSheet* sheet) : CSendPage(sheet, 2) {}

QString CGetImagePropertyPage2::FileFilter() {
    // Photographs from cameras often end in ".JPG": the file dialog matches its filters
    // without regard to case, so the pattern the user reads can stay plain.
    return QStringLiteral("JPG %1 (*.jpg)").arg(LookupString("IDS_FILE"));
}

void CGetImagePropertyPage2::OnInitDialog() {
    // Only the two buttons are picture buttons; the texts stay labels.
    BuildDialogItems(this, kPage2, [](const DlgItemTemplate& row, QWidget* parent) -> QWidget* {
        // Null leaves the row to BuildDialogItems, which makes the label itself.
        return row.cls == CtlClass::Custom ? MakeImageButton(row, parent) : nullptr;
    });
    for (int id : {IDC_FILE_TEXT, IDC_SCANNER_TEXT})
        if (auto* l = DlgItemAs<QLabel>(this, id)) {
            l->setWordWrap(true);
            // Bottom alignment keeps a short text close to its button: the first label ends at 40
            // + 44 = 84, 8 pixels above the button at 92.
            l->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            l->setText(LookupString(GetDlgItemTextKey(l)));
        }
    struct {
        int id, bitmap;
        const char* key;
        void (CGetImagePropertyPage2::*handler)();
    } const buttons[] = {{IDC_GET_FILE, 277, "IDS_GET_FILE", &CGetImagePropertyPage2::OnGetFile},
                         {IDC_GET_SCANNER, 276, "IDS_GET_TWAIN", &CGetImagePropertyPage2::OnGetScanner}};
    for (const auto& b : buttons) {
        auto* button = DlgItemAs<CImageButton>(this, b.id);
        if (!button) continue;
        button->setFont(Sheet()->SheetFont());
        CWizardSheet::SetUpImageButton(button, b.bitmap, LookupString(b.key), QString(), 0);
        FitCaptionBesideIcon(button, false);
        connect(button, &QAbstractButton::clicked, this, b.handler);
    }
}

void CGetImagePropertyPage2::OnSetActive() {
    // Page 1 hides Back when it becomes active, so this page has to show it again.
    Sheet()->ShowButton(CWizardSheet::kBack, true);
}

void CGetImagePropertyPage2::OnGetFile() {
    // The current directory belongs to the whole process and a file dialog may change it, so it is
    // saved here and put back afterwards, also when the dialog is cancelled and the page simply
    // stays.
    const QString cwd = QDir::currentPath();
    const QString path = AskOpenFileName(this, QString(), GetProgramFolder(), FileFilter());
    if (!path.isEmpty()) {
        Sheet()->PressButton(CWizardSheet::kNext);
        Sheet()->SetImageFile(path);
    }
    QDir::setCurrent(cwd);
}

void CGetImagePropertyPage2::OnGetScanner() {
    Sheet()->PressButton(CWizardSheet::kNext);
    Sheet()->AcquireFromScanner();
}
