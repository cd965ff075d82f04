// Start-up: reports show in the program's own box from the first moment, Enter
// in the name dialog, and exceptions from event handlers that do not end the program.
#include "app/mainapp.h"
#include "app/namedlg.h"
#include "platform/settings.h"
#include "platform/stringtable.h"
#include "platform/widgets/dlgtemplate.h"
#include "tests/common/testutil.h"
#include "ui/htmlmessagebox.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// What the first modal box shown while it lives looked like; it is closed at once.
struct SeenBox {
    QString className;
    QString text;
    QString okCaption;
};

class BoxWatcher {
public:
    BoxWatcher() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || m_seen) return;
            m_seen = true;
            box.className = QString::fromLatin1(w->metaObject()->className());
            if (auto* own = qobject_cast<CHtmlMessageBoxDialog*>(w)) {
                box.text = own->MessageMarkup();
                if (QPushButton* ok = own->Button(IDOK)) box.okCaption = ok->text();
            } else if (auto* plain = qobject_cast<QMessageBox*>(w)) {
                box.text = plain->text();
            }
            if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
        });
        m_poll.start(5);
    }
    bool Seen() const { return m_seen; }
    SeenBox box;

private:
    QTimer m_poll;
    bool m_seen = false;
};

QByteArray LangFile(const QByteArray& translations) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<language>" + translations + "</language>";
}
} // namespace

TEST(StartUp, LanguageFileErrorShowsInTheProgramsOwnBox) {
    ScopedProgramFolder folder;
    folder.Write("DataBase/lang_eng.xml", LangFile("<translations><IDS_OK>OK</IDS_OK></translations>"));
    ASSERT_TRUE(WriteSettingInt("SelectedLanguage", 11)); // Finnish, whose file is missing
    const ReportRecorder restoreHandlers;                 // puts the test handlers back afterwards
    BoxWatcher watcher;
    CMainApp::StartReportsAndTexts();
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(watcher.box.className, QStringLiteral("CHtmlMessageBoxDialog"));
    EXPECT_TRUE(watcher.box.text.contains(QStringLiteral("Error opening the language database ") +
                                          folder.File(QStringLiteral("DataBase/lang_fin.xml"))))
        << watcher.box.text.toStdString();
    // English is in place before the box shows, so its button is no bare key.
    EXPECT_EQ(watcher.box.okCaption, QStringLiteral("OK"));
    EXPECT_EQ(LookupString("IDS_OK"), QStringLiteral("OK"));
    WriteSettingInt("SelectedLanguage", 9);
    ClearStringTable();
}

TEST(NameDialog, EnterPressesTheFocusedButtonElseTheDefault) {
    ClearStringTable();
    struct Case {
        int tabs;      // Tab presses from the name entry
        int focusedId; // control that has the focus then
        int result;
    };
    const Case cases[] = {
        {0, 1200, QDialog::Accepted},
        {1, 1, QDialog::Accepted},
        {2, 2, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        CNameDlg dlg;
        dlg.setResult(-1);
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, kEventWaitMs));
        for (int i = 0; i < c.tabs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, DlgItem(&dlg, c.focusedId)) << c.tabs << " tabs";
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), c.result) << c.tabs << " tabs";
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(StartUp, ExceptionFromAnEventHandlerIsReportedAndTheProgramGoesOn) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(EVENTGUARD_CHILD), {});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(out, QStringLiteral("sent: false\nkey: false\nloop went on\nended 0\n"));
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    QStringList failures;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("Pintavo: "))) failures << l;
    // One line per failed handler: the sent event, the key press, the posted event.
    ASSERT_EQ(failures.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(failures[0].endsWith(QStringLiteral("plan file unreadable")));
    EXPECT_TRUE(failures[1].contains(QStringLiteral("unknown exception")));
    EXPECT_TRUE(failures[2].endsWith(QStringLiteral("plan file unreadable")));
}
