// The report seam of the platform base: who answers a message box when no window stands
// behind it, and the order in which the installed handlers are asked.
#include "platform/report.h"
#include "tests/common/testutil.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace {
// Takes every handler away while it lives and puts the previous ones back.
class NoHandlers {
public:
    // Each setter returns the handler it replaces, so one call per slot both empties it and gives
    // the value to put back.
    NoHandlers()
        : m_box(SetMessageBoxHandler(nullptr)), m_system(SetSystemMessageBoxHandler(nullptr)),
          m_platform(SetPlatformMessageBoxHandler(nullptr)), m_notice(SetNoticeHandler(nullptr)) {}
    ~NoHandlers() {
        SetMessageBoxHandler(m_box);
        SetSystemMessageBoxHandler(m_system);
        SetPlatformMessageBoxHandler(m_platform);
        SetNoticeHandler(m_notice);
    }

private:
    MessageBoxHandler m_box, m_system, m_platform;
    NoticeHandler m_notice;
};

// The returned handler copies the answer but refers to the caller's list, so that list must live
// as long as the handler can be called. Caption and flags are ignored: the fixed answer comes back
// even for a box without that button.
MessageBoxHandler Answering(int answer, QStringList& heard) {
    return [answer, &heard](const QString& text, const QString*, unsigned) {
        heard << text;
        return answer;
    };
}
} // namespace

TEST(ReportSeam, WithoutAnyBoxTheTextGoesToStandardErrorAndTheBoxDeclines) {
    const NoHandlers none;
    struct Case {
        unsigned flags;
        int answer;
    };
    // The expected answer is the one that declines: Cancel where the box has it, No for yes/no,
    // Abort for abort/retry/ignore, and OK where it is the sole button. Icon and default-button
    // bits must not change it, so MB_YESNO gives IDNO with or without MB_DEFBUTTON2.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONERROR, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, IDABORT},
        {MB_CANCELTRYCONTINUE, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(UnattendedAnswer(c.flags), c.answer);
        const QString caption = QStringLiteral("Caption");
        // -1 is none of the expected answers, so a first box that never assigned would show.
        int answer = -1;
        EXPECT_EQ(CaptureStderr(
                      [&] { answer = ProgramMessageBox(QStringLiteral("Replace Plan 1.xml?"), c.flags); }),
                  "Replace Plan 1.xml?\n");
        EXPECT_EQ(answer, c.answer);
        // The caption is passed here, yet only the text and a line end may reach the error output.
        EXPECT_EQ(CaptureStderr(
                      [&] { answer = SystemMessageBox(QStringLiteral("Out of memory"), &caption, c.flags); }),
                  "Out of memory\n");
        EXPECT_EQ(answer, c.answer);
    }
    EXPECT_EQ(CaptureStderr([] { ShowNotice(QStringLiteral("Saved")); }), "Saved\n");
}

TEST(ReportSeam, ThePlatformBoxStandsBehindBothUntilTheirOwnAreInstalled) {
    const NoHandlers none;
    QStringList platform, program, system;
    // IDYES is no answer a lone OK box could give by itself, so getting it back for MB_OK proves
    // that this handler was asked.
    SetPlatformMessageBoxHandler(Answering(IDYES, platform));
    std::string said;
    said += CaptureStderr([] {
        EXPECT_EQ(ProgramMessageBox(QStringLiteral("early"), MB_YESNO), IDYES);
        EXPECT_EQ(SystemMessageBox(QStringLiteral("memory"), nullptr, MB_OK), IDYES);
    });
    EXPECT_EQ(platform, QStringList({QStringLiteral("early"), QStringLiteral("memory")}));

    // The program's handler takes over ProgramMessageBox alone; SystemMessageBox still falls
    // through to the platform's.
    SetMessageBoxHandler(Answering(IDNO, program));
    EXPECT_EQ(ProgramMessageBox(QStringLiteral("later"), MB_YESNO), IDNO);
    EXPECT_EQ(SystemMessageBox(QStringLiteral("memory again"), nullptr, MB_OK), IDYES);
    EXPECT_EQ(program, QStringList({QStringLiteral("later")}));

    // A test's own system box replaces the platform's; null puts the platform's back.
    SetSystemMessageBoxHandler(Answering(IDCANCEL, system));
    EXPECT_EQ(SystemMessageBox(QStringLiteral("test"), nullptr, MB_OK), IDCANCEL);
    SetSystemMessageBoxHandler(nullptr);
    EXPECT_EQ(SystemMessageBox(QStringLiteral("back"), nullptr, MB_OK), IDYES);
    EXPECT_EQ(system, QStringList({QStringLiteral("test")}));
    // The four are "early", "memory", "memory again" and "back"; "later" and "test" went to the
    // other lists.
    EXPECT_EQ(platform.size(), 4);
    EXPECT_EQ(platform.back(), QStringLiteral("back"));

    // Taking the platform's box away leaves the error output.
    SetPlatformMessageBoxHandler(nullptr);
    said += CaptureStderr(
        [] { EXPECT_EQ(SystemMessageBox(QStringLiteral("alone"), nullptr, MB_OKCANCEL), IDCANCEL); });
    // Both captures were added to this string, so finding just the last text also shows that the
    // first two boxes wrote nothing while a handler answered them.
    EXPECT_EQ(said, "alone\n");
}
