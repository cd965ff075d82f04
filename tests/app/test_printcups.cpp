// Printing the print page through a real CUPS queue: the test starts a private cupsd (its own
// configuration, socket, spool and logs in a temporary folder), adds a queue with the cups-pdf
// backend, answers the print dialog's seam by choosing that queue by name, and reads the PDF
// the backend writes. The test needs root (cups-pdf runs as root from cupsd) and a private
// mount namespace, in which cups-pdf's fixed configuration file is replaced by ours so its
// output goes to the temporary folder; without them it is skipped.
#include "app/paintview.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/dlgtemplate.h"
#include "test_maindlg_fixture.h"
#include "ui/thumbnailtile.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;

namespace {

const char kCupsd[] = "/usr/sbin/cupsd";
const char kBackend[] = "/usr/lib/cups/backend/cups-pdf";
const char kBackendConf[] = "/etc/cups/cups-pdf.conf";
const char kQueue[] = "pintavo_test";

struct ToolResult {
    bool ran = false;
    int code = -1;
    QString out;
};

ToolResult RunTool(const QString& program, const QStringList& args, int timeoutMs = 10000) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ToolResult r;
    if (!p.waitForStarted(timeoutMs)) return r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    r.ran = p.exitStatus() == QProcess::NormalExit;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

bool WriteText(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.write(text.toUtf8()) == text.toUtf8().size();
}

// Waits at most `ms` milliseconds for `ready` to hold, checking every 50 ms.
template <class F> bool WaitFor(int ms, F ready) {
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms) return false;
        QThread::msleep(50);
    }
    return true;
}

// A cupsd of the test's own, listening on a socket in its temporary folder only.
class PrivateCups {
public:
    // Empty when the server runs; otherwise why it could not be started.
    QString Start() {
        if (!QFile::exists(QString::fromLatin1(kCupsd)))
            return QStringLiteral("no cupsd (install cups-daemon)");
        if (!QFile::exists(QString::fromLatin1(kBackend)))
            return QStringLiteral("no cups-pdf backend (install printer-driver-cups-pdf)");
        if (!QFile::exists(QString::fromLatin1(kBackendConf)))
            return QStringLiteral("no %1 to replace").arg(QString::fromLatin1(kBackendConf));
        if (geteuid() != 0) return QStringLiteral("cups-pdf runs only under a cupsd started as root");
        if (RunTool(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")}).code != 0)
            return QStringLiteral("no private mount namespace (unshare -m is not permitted)");
        if (!dir.isValid()) return QStringLiteral("no temporary folder");
        root = dir.path();
        // The filters run as lp: the folder must be reachable for them.
        chmod(root.toLocal8Bit().constData(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "tmp", "out", "pdfspool"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        chmod((root + QStringLiteral("/tmp")).toLocal8Bit().constData(), 01777);
        socket = root + QStringLiteral("/cups.sock");
        bool ok = WriteText(root + QStringLiteral("/cups-files.conf"),
                            QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                           "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                                           "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                           "User lp\nGroup lp\nSystemGroup root\n")
                                .arg(root));
        ok = ok && WriteText(root + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("LogLevel info\nListen %1\nBrowsing No\nWebInterface No\n"
                                            "DefaultAuthType None\n"
                                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                            "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                                            "  </Limit>\n</Policy>\n")
                                 .arg(socket));
        // cups-pdf reads its settings from one fixed path only: inside cupsd's own mount
        // namespace that path shows this file, which sends the PDFs to our folder.
        ok = ok && WriteText(root + QStringLiteral("/cups-pdf.conf"),
                             QStringLiteral("Out %1/out\nAnonDirName %1/out\nSpool %1/pdfspool\n"
                                            "Log %1/log\nLogType 1\nGrp root\n")
                                 .arg(root));
        if (!ok) return QStringLiteral("could not write the configuration");
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(QStringLiteral("unshare"),
                     {QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"),
                      QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount --bind \"$1\" %1 && exec %2 -f -c \"$2\" -s \"$3\"")
                          .arg(QString::fromLatin1(kBackendConf), QString::fromLatin1(kCupsd)),
                      QStringLiteral("sh"), root + QStringLiteral("/cups-pdf.conf"),
                      root + QStringLiteral("/cupsd.conf"), root + QStringLiteral("/cups-files.conf")});
        if (!server.waitForStarted(kEventWaitMs)) return QStringLiteral("cupsd did not start");
        if (!WaitFor(kEventWaitMs,
                     [this] { return QFile::exists(socket) || server.state() == QProcess::NotRunning; }) ||
            server.state() == QProcess::NotRunning)
            return QStringLiteral("cupsd did not listen: ") + QString::fromUtf8(server.readAll());
        return QString();
    }
    ~PrivateCups() { Stop(); }
    void Stop() {
        if (server.state() == QProcess::NotRunning) return;
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(2000);
        }
    }
    // lpadmin, lpstat and the like against this server.
    ToolResult Client(const QString& tool, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(tool, args);
        ToolResult r;
        if (!p.waitForFinished(10000)) return r;
        r.ran = p.exitStatus() == QProcess::NormalExit;
        r.code = p.exitCode();
        r.out = QString::fromUtf8(p.readAll());
        return r;
    }
    QString Log() const {
        QFile f(root + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString Out() const { return root + QStringLiteral("/out"); }
    QString socket;

private:
    QTemporaryDir dir;
    QString root;
    QProcess server;
};

class PrintCupsTest : public MainWindowTest {
protected:
    // The first page of a PDF file as pdftoppm renders it at 30 dpi.
    QImage Rendered(const QString& pdf) {
        const QString png = pdf + QStringLiteral("-shot");
        RunTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                 QStringLiteral("-singlefile"), pdf, png});
        return QImage(png + QStringLiteral(".png"));
    }
    void SetUp() override {
        const QString why = cups.Start();
        if (!why.isEmpty()) GTEST_SKIP() << "No private CUPS server: " << why.toStdString();
        // Qt's CUPS support reads the server from the environment; it is set before the
        // first printer is made in this process.
        qputenv("CUPS_SERVER", cups.socket.toLocal8Bit());
        const ToolResult added =
            cups.Client(QStringLiteral("lpadmin"),
                        {QStringLiteral("-p"), QString::fromLatin1(kQueue), QStringLiteral("-E"),
                         QStringLiteral("-v"), QStringLiteral("cups-pdf:/"), QStringLiteral("-P"),
                         QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd")});
        ASSERT_EQ(added.code, 0) << added.out.toStdString();
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenFirstHouse());
        ASSERT_NO_FATAL_FAILURE(PaintWallBrick());
    }
    void TearDown() override {
        ResetDialogs();
        if (dlg) MainWindowTest::TearDown();
        cups.Stop();
        qunsetenv("CUPS_SERVER");
    }
    PrivateCups cups;
};

TEST_F(PrintCupsTest, ThePrintPageComesOutOfACupsPdfQueue) {
    dlg->OnCommand(IDC_PRINT);
    QString chosen;
    Dialogs().print = [&chosen](QPrinter* printer, QWidget*) {
        printer->setOutputFormat(QPrinter::NativeFormat);
        printer->setPrinterName(QString::fromLatin1(kQueue));
        chosen = printer->printerName();
        return true;
    };
    dlg->OnCommand(IDC_PRINT_PRINT);
    ASSERT_EQ(chosen, QString::fromLatin1(kQueue)) << "Qt does not see the queue of the private server";
    EXPECT_TRUE(rec.boxes.empty());

    QString pdf;
    // The queue's filters and the backend run one after another, each a process of its own.
    const bool written = WaitFor(2 * kEventWaitMs, [&] {
        const QStringList files = QDir(cups.Out()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (files.isEmpty()) return false;
        const QString path = cups.Out() + QLatin1Char('/') + files.constFirst();
        // The backend writes the file in place; it is done when a reader takes it whole.
        if (RunTool(QStringLiteral("pdfinfo"), {path}).code != 0) return false;
        pdf = path;
        return true;
    });
    ASSERT_TRUE(written) << "no PDF from the queue; jobs:\n"
                         << cups.Client(QStringLiteral("lpstat"),
                                        {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")})
                                .out.toStdString()
                         << "cupsd log:\n"
                         << cups.Log().toStdString();
    const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf}).out;
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12]"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pintavo"))) << info.toStdString();
    // The text comes back as glyphs without their letters (the queue turns the page into
    // PostScript and back), so the page is compared as a picture with the same page printed
    // straight to a PDF file.
    const QString direct = cups.Out() + QStringLiteral("/../direct.pdf");
    Dialogs().print = [direct](QPrinter* printer, QWidget*) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(direct);
        return true;
    };
    dlg->OnCommand(IDC_PRINT_PRINT);
    const QImage queued = Rendered(pdf), straight = Rendered(direct);
    ASSERT_FALSE(queued.isNull());
    ASSERT_EQ(queued.size(), straight.size());
    double diff = 0;
    for (int y = 0; y < queued.height(); ++y)
        for (int x = 0; x < queued.width(); ++x) {
            const QRgb a = queued.pixel(x, y), b = straight.pixel(x, y);
            diff +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(diff / (queued.width() * queued.height() * 3.0), 2.0);
    // Layout 1: the photograph before painting (grey 150) at the left below the margins.
    EXPECT_NEAR(qGray(queued.pixel(int(queued.width() * 0.28), int(queued.width() * 0.27))), 150, 20);
}

} // namespace
