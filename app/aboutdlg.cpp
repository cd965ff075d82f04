/*
 * Fills a fixed-size dialog from a table of control rows, then sets texts, picture and fonts by
 * control id. The constructor ends by writing zero versions, so the version label has text before
 * a caller passes the real numbers to SetVersions.
 */
#include "app/aboutdlg.h"

#include "app/maindlg_controls.h"
#include "platform/fonts.h"
#include "platform/resources.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"

#include <QLabel>
#include <QPushButton>

namespace {
const DlgItemTemplate kAbout[] = {
    {1228, CtlClass::Static, QRect(20, 16, 380, 110), nullptr},
    {1086, CtlClass::Static, QRect(24, 136, 376, 54), nullptr},
    {1085, CtlClass::Static, QRect(24, 196, 260, 54), nullptr},
    {1, CtlClass::DefPushButton, QRect(320, 222, 80, 28), "OK"},
};
} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setFixedSize(420, 266);
    BuildDialogItems(this, kAbout);
    setWindowTitle(LookupString("IDS_ABOUTBOX"));
    const QString pic = ResourcePath("bmp", 257);
    // The picture is optional: without the label or a resource path the dialog opens with that
    // area blank.
    if (auto* l = DlgItemAs<QLabel>(this, 1228); l && !pic.isEmpty()) l->setPixmap(QPixmap(pic));
    SetDlgItemText(this, 1086,
                   QStringLiteral("%1\n%2\n%3")
                       .arg(LookupString("IDS_CHROMAVO"), QStringLiteral("Norvane Imaging Ltd"),
                            QString::fromLatin1(kMakerWebAddress)));
    for (int id : {1085, 1086})
        if (auto* l = DlgItemAs<QLabel>(this, id)) l->setFont(MakeFont(QStringLiteral("Arial"), 14));
    if (auto* ok = DlgItemAs<QPushButton>(this, 1))
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    SetVersions(0, 0, 0);
}

// Dividing by 1000.0 keeps the fraction, and three decimals show it whole: 1250 gives 1.250, 7
// gives 0.007.
QString CAboutDlg::VersionText(int software, int database, int help) {
    return QStringLiteral("Software %1\nDatabase %2\nHelp %3")
        .arg(software / 1000.0, 0, 'f', 3)
        .arg(database / 1000.0, 0, 'f', 3)
        .arg(help / 1000.0, 0, 'f', 3);
}

void CAboutDlg::SetVersions(int software, int database, int help) {
    SetDlgItemText(this, 1085, VersionText(software, database, help));
}
