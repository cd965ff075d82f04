// The web engine module: Qt WebEngine behind the plain interface of
// webenginemodule.h. The program loads it at the first navigation of a browser
// control, so the engine and everything it pulls in stay out of the start.
#include "ui/web/webenginemodule.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

// The engine's own start-up step that makes the OpenGL context its pages share with
// the application. Linked into a program, the engine asks for that context when the
// application object is made; loaded later, as here, it has to be asked for before the
// engine's first object (the engine reads the context's format as it starts).
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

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

QWebEngineProfile* BrowserProfile() {
    static QWebEngineProfile* profile = [] {
        QtWebEngineCore::initialize();
        // The scheme has to be known before the engine's first object exists.
        QWebEngineUrlScheme app("app");
        app.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(app);
        // The default profile keeps nothing on disk: payment pages leave no cookies behind.
        QWebEngineProfile* p = QWebEngineProfile::defaultProfile();
        p->installUrlSchemeHandler("app", new AppSchemeHandler(p));
        return p;
    }();
    return profile;
}

// Stands in for a window a page asks for: it loads nothing itself and hands the first
// address it is sent to over to the page that asked, then goes.
class RelayPage : public QWebEnginePage {
public:
    explicit RelayPage(QWebEnginePage* target)
        : QWebEnginePage(target->profile(), target), m_target(target) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (!m_done) {
            m_done = true;
            QPointer<QWebEnginePage> target = m_target;
            QMetaObject::invokeMethod(
                m_target,
                [target, url] {
                    if (target) target->setUrl(url);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWebEnginePage* m_target;
    bool m_done = false;
};

// The page asks its control before it follows a link.
class HookedPage : public QWebEnginePage {
public:
    HookedPage(const WebEngineHooks* hooks, QObject* parent)
        : QWebEnginePage(BrowserProfile(), parent), m_hooks(hooks) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        return !m_hooks->acceptNavigation || m_hooks->acceptNavigation(url.toString());
    }
    // A link or script that asks for a new window opens in this same view, through this page
    // and its checks: a payment page never escapes into a window of its own. Certificate
    // errors are left to the engine's default, which refuses the page.
    QWebEnginePage* createWindow(WebWindowType) override { return new RelayPage(this); }

private:
    const WebEngineHooks* m_hooks;
};

class WebEngineView : public IWebEngineView {
public:
    WebEngineView(QWidget* parent, const WebEngineHooks* hooks) : m_view(new QWebEngineView(parent)) {
        auto* page = new HookedPage(hooks, m_view);
        m_view->setPage(page);
        QObject::connect(page, &QWebEnginePage::loadFinished, m_view, [hooks, page](bool ok) {
            if (hooks->loadFinished) hooks->loadFinished(page->url().toString(), ok);
        });
    }
    // The view (and its page) go with the control that asked for them.
    ~WebEngineView() override { delete m_view; }
    QWidget* Widget() override { return m_view; }
    void SetUrl(const QUrl& url) override { m_view->setUrl(url); }
    QUrl Url() const override { return m_view->page()->url(); }

private:
    QWebEngineView* m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT IWebEngineView* PintavoCreateWebEngineView(QWidget* parent,
                                                                    const WebEngineHooks* hooks) {
    return new WebEngineView(parent, hooks);
}
