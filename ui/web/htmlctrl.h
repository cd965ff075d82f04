#pragma once
// The embedded web browser as an ordinary control of a dialog. It takes the
// place of a placeholder control, lives as a member of its dialog, and keeps
// links of the program's own "app:" scheme away from the browser: they go to
// HandleAppLink instead.
//
// The web engine is a heavy thing to start, so nothing of it exists until the
// first Navigate, which loads the engine module (webenginemodule.h).
#include "ui/web/webenginemodule.h"

#include <QString>
#include <QWidget>
#include <memory>

// True when `url` starts with "app:" in any case; `command` gets the rest.
bool SplitAppLink(const QString& url, QString* command);

// Everything the engine needs to know before it starts: software rendering, no
// background networking, and the Chromium sandbox switched off when (and only
// when) we run as root, where it cannot work. Runs once; Navigate calls it.
void PrepareWebEngine();
// The engine module's entry, loaded from beside the running program on the first
// call; null (and one warning on standard error) when the module cannot be loaded.
CreateWebEngineViewFn WebEngineModule();
// The Chromium command-line flags PrepareWebEngine adds for a process with that user id.
QByteArray WebEngineFlags(bool runningAsRoot);

class CHtmlCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CHtmlCtrl(QWidget* parent = nullptr);
    ~CHtmlCtrl() override;

    // Takes the place, size and id of the dialog's control `id`, which goes.
    // False when the dialog has no such control.
    bool ReplacePlaceholder(int id, QWidget* dialog);
    // An address, or a path of a local file. Empty shows a blank page.
    void Navigate(const QString& url);
    // The address of the page shown (after redirects); empty before the first navigation.
    QString GetLocationURL() const;
    // An "app:" link was followed; `command` is the text after "app:". Does nothing here.
    virtual void HandleAppLink(const QString& command);

    // The browser widget (a QWebEngineView), or null before the first navigation
    // and when the engine module is missing.
    QWidget* View() const;

signals:
    // A page has finished loading (ok) or failed (its error page is shown);
    // `url` is where the browser ended up, after any redirects.
    void DocumentComplete(const QString& url, bool ok);

private:
    bool EnsureView();

    WebEngineHooks m_hooks;
    std::unique_ptr<IWebEngineView> m_view; // its widget is our child; made by the first Navigate
};

// The browser of the help pages and the payment dialog: "app:ok" closes the
// dialog that holds it as if OK had been pressed.
class CMyHtmlCtrl : public CHtmlCtrl {
    Q_OBJECT
public:
    using CHtmlCtrl::CHtmlCtrl;
    void HandleAppLink(const QString& command) override;
};
