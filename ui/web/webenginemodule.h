#pragma once
// The boundary between the browser control and the web engine. The engine lives
// in a module of its own (libPintavoWeb.so) that the control loads at its first
// navigation: linking the engine into the program would load it, and an OpenGL
// context it asks for, at every start. Only plain types cross the boundary, so
// the module shares no code with the program.
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// What the engine tells its control.
struct WebEngineHooks {
    // The page is about to follow `url`; false keeps it from loading (an "app:" link).
    std::function<bool(const QString& url)> acceptNavigation;
    // A page has finished loading (ok) or failed; `url` is where the browser ended up.
    std::function<void(const QString& url, bool ok)> loadFinished;
};

// One browser view, owned by the control (its widget is a child of the control).
class IWebEngineView {
public:
    virtual ~IWebEngineView() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetUrl(const QUrl& url) = 0;
    virtual QUrl Url() const = 0;
};

// The module's one export: makes a view as a child of `parent`. The hooks must
// outlive the view.
using CreateWebEngineViewFn = IWebEngineView* (*)(QWidget* parent, const WebEngineHooks* hooks);
#define PINTAVO_WEB_CREATE_SYMBOL "PintavoCreateWebEngineView"
// The module's file name; it is looked for beside the running program.
#define PINTAVO_WEB_MODULE_FILE "libPintavoWeb.so"
