#include "ui/web/htmlctrl.h"

#include "platform/widgets/dlgtemplate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLibrary>
#include <QVBoxLayout>
#include <cstdio>
#include <unistd.h>

namespace {

void AppendEnv(const char* name, const QByteArray& value) {
    QByteArray current = qgetenv(name);
    if (!current.isEmpty()) current += ' ';
    qputenv(name, current + value);
}

// The engine complains when it starts after the application object was made; that is
// on purpose here (the module asks for the shared context itself), so while it loads and
// starts those two warnings are dropped. Everything else goes through.
QtMessageHandler g_previousHandler = nullptr;

void DropLateStartWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        (text.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
         text.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set before"))))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

struct LateStartWarningsDropped {
    LateStartWarningsDropped() { g_previousHandler = qInstallMessageHandler(DropLateStartWarnings); }
    ~LateStartWarningsDropped() { qInstallMessageHandler(g_previousHandler); }
};

} // namespace

bool SplitAppLink(const QString& url, QString* command) {
    if (!url.startsWith(QLatin1String("app:"), Qt::CaseInsensitive)) return false;
    if (command) *command = url.mid(4);
    return true;
}

QByteArray WebEngineFlags(bool runningAsRoot) {
    // Pages are drawn by the processor: the program must show its help and
    // payment pages on machines whose graphics stack Chromium does not like,
    // and under X servers without any GPU.
    QByteArray flags = "--disable-gpu --disable-gpu-compositing";
    // Nothing goes on the network unless a page asks for it.
    flags += " --disable-background-networking --disable-component-update --disable-domain-reliability"
             " --no-pings --disable-breakpad";
    // Chromium's sandbox refuses to start as root; only then is it switched off.
    if (runningAsRoot) flags += " --no-sandbox";
    return flags;
}

void PrepareWebEngine() {
    static bool done = false;
    if (done) return;
    done = true;

    const bool root = ::geteuid() == 0;
    AppendEnv("QTWEBENGINE_CHROMIUM_FLAGS", WebEngineFlags(root));
    if (root && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt Quick draws the browser's output; its software renderer needs no OpenGL.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
}

CreateWebEngineViewFn WebEngineModule() {
    static const CreateWebEngineViewFn create = [] {
        PrepareWebEngine();
        // Loaded for good: the engine's threads run until the program ends.
        QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/" PINTAVO_WEB_MODULE_FILE));
        LateStartWarningsDropped quiet;
        module.load();
        auto fn = reinterpret_cast<CreateWebEngineViewFn>(module.resolve(PINTAVO_WEB_CREATE_SYMBOL));
        if (!fn) std::fprintf(stderr, "Pintavo: no web browser: %s\n", qPrintable(module.errorString()));
        return fn;
    }();
    return create;
}

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWidget(parent) {
    // Until the first page the control is a blank white area, as a browser would be.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The page tells us about "app:" links instead of following them.
    m_hooks.acceptNavigation = [this](const QString& url) {
        QString command;
        if (!SplitAppLink(url, &command)) return true;
        HandleAppLink(command);
        return false;
    };
    m_hooks.loadFinished = [this](const QString& url, bool ok) { emit DocumentComplete(url, ok); };
}

CHtmlCtrl::~CHtmlCtrl() {
    // The browser (and its page) go before the control and its hooks.
    m_view.reset();
}

QWidget* CHtmlCtrl::View() const {
    return m_view ? m_view->Widget() : nullptr;
}

bool CHtmlCtrl::ReplacePlaceholder(int id, QWidget* dialog) {
    QWidget* placeholder = dialog ? DlgItem(dialog, id) : nullptr;
    if (!placeholder) return false;
    const QRect rect(placeholder->mapTo(dialog, QPoint(0, 0)), placeholder->size());
    delete placeholder;
    setParent(dialog);
    setGeometry(rect);
    SetDlgItemId(this, id);
    setVisible(true);
    return true;
}

bool CHtmlCtrl::EnsureView() {
    if (m_view) return true;
    const CreateWebEngineViewFn create = WebEngineModule();
    if (!create) return false;
    {
        LateStartWarningsDropped quiet; // the first view starts the engine
        m_view.reset(create(this, &m_hooks));
    }
    layout()->addWidget(m_view->Widget());
    return true;
}

void CHtmlCtrl::Navigate(const QString& url) {
    // Handled here rather than by the page: the page would first take the
    // "app:" address as its own and GetLocationURL would answer it.
    QString command;
    if (SplitAppLink(url, &command)) {
        HandleAppLink(command);
        return;
    }
    // Without the engine the control stays a blank page.
    if (!EnsureView()) return;
    QUrl target = url.trimmed().isEmpty()
                      ? QUrl(QStringLiteral("about:blank"))
                      : QUrl::fromUserInput(url, QDir::currentPath(), QUrl::AssumeLocalFile);
    m_view->SetUrl(target);
}

QString CHtmlCtrl::GetLocationURL() const {
    if (!m_view) return QString();
    return m_view->Url().toString();
}

void CHtmlCtrl::HandleAppLink(const QString&) {}

void CMyHtmlCtrl::HandleAppLink(const QString& command) {
    if (command.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0) return;
    // The dialog that holds us gets OK. It is queued so that the dialog never
    // closes (and perhaps goes) while the engine is still inside this callback.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(w)) {
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            return;
        }
    }
}
