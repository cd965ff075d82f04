#include "ui/web/htmlctrl.h"

#include "platform/dlgtemplate.h"

#include <QDialog>
#include <QDir>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <unistd.h>

namespace {

// "app:" addresses never load anything. Navigations to them are stopped in
// the page before they get here; this only answers stray requests such as an
// image whose source is an "app:" address.
class AppSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

void AppendEnv(const char* name, const QByteArray& value) {
    QByteArray current = qgetenv(name);
    if (!current.isEmpty()) current += ' ';
    qputenv(name, current + value);
}

QWebEngineProfile* BrowserProfile() {
    // The default profile keeps nothing on disk: payment pages leave no cookies behind.
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    static bool handlerInstalled = false;
    if (!handlerInstalled) {
        profile->installUrlSchemeHandler("app", new AppSchemeHandler(profile));
        handlerInstalled = true;
    }
    return profile;
}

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

    QWebEngineUrlScheme app("app");
    app.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(app);
}

// The page tells its control about "app:" links instead of following them.
class CHtmlPage : public QWebEnginePage {
public:
    CHtmlPage(CHtmlCtrl* owner, QObject* parent) : QWebEnginePage(BrowserProfile(), parent), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        QString command;
        if (!SplitAppLink(url.toString(), &command)) return true;
        if (m_owner) m_owner->HandleAppLink(command);
        return false;
    }

private:
    QPointer<CHtmlCtrl> m_owner;
};

CHtmlCtrl::CHtmlCtrl(QWidget* parent) : QWidget(parent) {
    // Until the first page the control is a blank white area, as a browser would be.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

CHtmlCtrl::~CHtmlCtrl() {
    // The browser (and its page) go before the control.
    delete m_view;
    m_view = nullptr;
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

void CHtmlCtrl::EnsureView() {
    if (m_view) return;
    PrepareWebEngine();
    m_view = new QWebEngineView(this);
    auto* page = new CHtmlPage(this, m_view);
    m_view->setPage(page);
    layout()->addWidget(m_view);
    connect(page, &QWebEnginePage::loadFinished, this,
            [this, page](bool ok) { emit DocumentComplete(page->url().toString(), ok); });
}

void CHtmlCtrl::Navigate(const QString& url) {
    // Handled here rather than by the page: the page would first take the
    // "app:" address as its own and GetLocationURL would answer it.
    QString command;
    if (SplitAppLink(url, &command)) {
        HandleAppLink(command);
        return;
    }
    EnsureView();
    QUrl target = url.trimmed().isEmpty()
                      ? QUrl(QStringLiteral("about:blank"))
                      : QUrl::fromUserInput(url, QDir::currentPath(), QUrl::AssumeLocalFile);
    m_view->setUrl(target);
}

QString CHtmlCtrl::GetLocationURL() const {
    if (!m_view) return QString();
    return m_view->page()->url().toString();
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
