// The main window's print page commands: the preview, printing, and saving the page as a
// PDF file or an HTML page, or the painted photograph as a JPEG or BMP file.
#include "app/maindlg.h"
#include "app/paintview.h"
#include "output/htmlprint.h"
#include "output/pdfexport.h"
#include "output/previewview.h"
#include "platform/report.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "platform/widgets/waitcursor.h"
#include "platform/writefailure.h"
#include "ui/imagebutton.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QScopeGuard>

namespace {
// The page's data from the main window: the painted photograph, the part records, the
// firm, the software name, the logos and the language.
PrintPageData MakePrintData(CMainDlg& dlg) {
    PrintPageData d;
    CColorDatabase& db = dlg.Database();
    d.painted = &dlg.PaintView()->Image();
    d.parts = &dlg.PartRecords();
    d.firmName = db.FirmName();
    d.title = db.SoftwareName();
    d.logo1 = db.Logo1();
    d.logo3 = db.Logo3();
    d.languageCode = db.LanguageCode();
    d.cardNumber = [&db](const QString& card) { return db.FindPaletteIndex(card); };
    return d;
}

const int kLayoutButtons[3][2] = {{0, IDC_LAYOUT_AFTER}, {1, IDC_LAYOUT_BEFORE}, {2, IDC_LAYOUT_IMAGE}};
} // namespace

void CMainDlg::SetPrintLayout(int layout) {
    m_printLayout = layout;
    for (const auto& [value, id] : kLayoutButtons)
        SetButtonChecked(id, value == layout);
    if (m_printView) m_printView->SetLayout(layout);
}

void CMainDlg::OnPrintPreview() {
    if (!m_paintView->HasImage() || m_selectedImageIndex == -1) {
        SetButtonChecked(IDC_PRINT, false);
        SetButtonChecked(IDC_IMAGES, true);
        return;
    }
    m_printView->SetData(MakePrintData(*this));
    SetPrintLayout(1);
    SetViewMode(3);
    m_printView->SetBeforeImage(m_paintView->Unpainted());
    // The view keeps its scroll position while hidden: the page opens at its top, not
    // at the empty foot where it may have been left.
    m_printView->ScrollToTop();
}

void CMainDlg::OnPrint() {
    ComposePrintPage();
}

void CMainDlg::ComposePrintPage() {
    const QString cwd = QDir::currentPath();
    const auto restore = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Pintavo"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    if (!AskPrint(&printer, this)) return;
    QPainter p;
    if (!p.begin(&printer)) {
        printer.abort();
        const QString caption = QStringLiteral(" ");
        ProgramMessageBox(LookupString("IDS_PRINT_FAILED"), &caption, MB_ICONSTOP);
        return;
    }
    // The painter's origin is the printable area's top-left corner.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    PrintPageData d = MakePrintData(*this);
    d.layout = m_printLayout;
    // The before picture is the photograph as it was opened, the pixels its file holds; it
    // is stretched to the painted photograph's shape like the painted one.
    d.before = &m_paintView->Unpainted();
    DrawPrintPage(p, area.width(), area.height(), d, PrintUnits::Printer(printer.logicalDpiY()), nullptr);
    p.end();
}

void CMainDlg::OnSave() {
    SaveOutput(0);
}

void CMainDlg::OnMenuSavePdf() {
    OnPrintPreview();
    SaveOutput(1);
}

void CMainDlg::OnMenuSaveJpg() {
    OnPrintPreview();
    SaveOutput(2);
}

void CMainDlg::SaveOutput(int kind) {
    // The dialog may change the current directory: it is put back whatever happens.
    const QString cwd = QDir::currentPath();
    const auto restore = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    const QString file = LookupString("IDS_FILE");
    QStringList filters;
    if (kind == 0 || kind == 1) filters << QStringLiteral("PDF %1, (*.pdf)").arg(file);
    if (kind == 0) filters << QStringLiteral("HTML %1, (*.htm)").arg(file);
    if (kind == 0 || kind == 2) filters << QStringLiteral("JPG %1, (*.jpg)").arg(file);
    if (kind == 0) filters << QStringLiteral("BMP %1 (*.bmp)").arg(file);
    QString selected;
    QString path =
        AskSaveFileName(this, LookupString("IDS_SAVE"), cwd, filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) return;
    // Before any check: a NUL ends the name where the system reads it, so the file the checks
    // look at and the file written would differ.
    if (!ExportNameReadsWhole(path)) {
        ProgramMessageBox(LookupString("IDS_EXPORT_BAD_NAME"), nullptr, MB_ICONEXCLAMATION);
        return;
    }
    path = WithTypeExtension(path, FilterExtension(selected.isEmpty() ? filters.constFirst() : selected));
    const SaveKind saveKind = SaveKindOf(path);
    // The page and its pictures are written with the file name in lower case; the folders
    // are found by their own case.
    if (saveKind != SaveKind::Image) path = LowerCaseFileName(path);
    if (!MayWriteExport(ExportTargetFiles(saveKind, path, m_db.LanguageCode()))) return;
    WaitCursor wait;
    switch (saveKind) {
    case SaveKind::Pdf:
    case SaveKind::Html: {
        const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (saveKind == SaveKind::Pdf)
            SavePdf(fileName, path);
        else
            WriteHtmlPrint(fileName, path);
        break;
    }
    case SaveKind::Image: {
        // A failed write names the file and the cause, as every other writer does.
        QString error;
        if (m_paintView->SaveImage(path, &error) == 1)
            ShowNotice(LookupString("IDS_FILE_SAVED"), 0xD1D1D1);
        else
            ReportFileNotWritten(path, error);
        break;
    }
    }
}

bool CMainDlg::MayWriteExport(const QStringList& targets) {
    // The open photograph and its masks, whatever folder they are in.
    const QString photo = m_paintView->FilePath();
    QStringList keep;
    if (!photo.isEmpty()) {
        const int dot = photo.lastIndexOf(QLatin1Char('.'));
        const QString stem = dot > photo.lastIndexOf(QLatin1Char('/')) ? photo.left(dot) : photo;
        keep << photo << stem + QStringLiteral(".ms2") << stem + QStringLiteral(".msk");
    }
    const ExportConflicts conflicts = CheckExportTargets(targets, keep);
    auto list = [](const QStringList& files) {
        QString text;
        for (const QString& f : files)
            text += QStringLiteral("\n") + QDir::toNativeSeparators(f);
        return text;
    };
    if (!conflicts.refused.isEmpty()) {
        ProgramMessageBox(LookupString("IDS_EXPORT_REFUSED") + list(conflicts.refused), nullptr,
                          MB_ICONEXCLAMATION);
        return false;
    }
    if (conflicts.existing.isEmpty()) return true;
    return ProgramMessageBox(LookupString("IDS_EXPORT_REPLACE") + list(conflicts.existing), nullptr,
                             MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CMainDlg::SavePdf(const QString&, const QString& path) {
    // The page keeps the layout and before picture of the last preview.
    m_printView->SetData(MakePrintData(*this));
    // The page image behind the PDF goes through a temporary file first: its failure is the PDF's,
    // and so is a file the library could not write, told like every other export's.
    QString error;
    if (!ExportPagePdf(*m_printView, path, SelectedLanguageSetting(), &error))
        ReportFileNotWritten(path, error);
}

void CMainDlg::WriteHtmlPrint(const QString&, const QString& path) {
    WaitCursor wait;
    if (!m_paintView->HasImage()) {
        ShowNotice(LookupString("IDS_SAVE_ERROR"), 0xD1D1D1);
        return;
    }
    CColorDatabase& db = m_db;
    QString error;
    if (!WriteHtmlPrintFiles(
            path, m_paintView->Image(), db.SoftwareName(), db.PartRecords(),
            [&db](const QString& card) { return db.FindPaletteIndex(card); }, db.LanguageCode(), &error))
        ProgramMessageBox(QStringLiteral("%1\n%2").arg(LookupString("IDS_SAVE_ERROR"), error), nullptr,
                          MB_ICONEXCLAMATION);
}

void CMainDlg::RefreshPrintPage() {
    if (m_printView) m_printView->SetData(MakePrintData(*this));
}
