#pragma once

#include <QString>
#include <QVariant>
#include <functional>

class QMimeData;
class QNLogger;
class QWidget;

// What a handler needs of the page it talks to: somewhere to evaluate script
// and a way to reload. The web view host implements it over a web engine page;
// tests implement it with a fake that records the scripts, so everything the
// bridge decides is checked without a browser.
class ZTHostPage
{
public:
    // `failure` is empty when the script ran.
    using ScriptDone = std::function<void(const QVariant &result, const QString &failure)>;

    virtual ~ZTHostPage() = default;

    // Evaluates `script` in the page's main frame; `done` (may be empty) runs
    // on the main thread when the evaluation ends.
    virtual void evaluateScript(const QString &script, ScriptDone done) = 0;
    // Reloads the page from its address (the page has not loaded yet, or its
    // script cannot be trusted to reload itself).
    virtual void reloadPage() = 0;
    // The host's logger, taken by a handler that has none of its own.
    virtual QNLogger *hostLog() const = 0;
    // The widget showing the page (its window carries the page's sheets); null without one.
    virtual QWidget *pageWidget() const { return nullptr; }
    // What the last drop on the page carried; null before any.
    virtual const QMimeData *draggedPasteboard() const { return nullptr; }
    // What the page told its handler that the page's owner follows: "viewReady"
    // (a map with "width" and "height"), "zoomFactor" (a number), "buttonState"
    // (a map of the page's command states). The web view host re-emits them.
    virtual void pageEvent(const QString &name, const QVariant &value)
    {
        Q_UNUSED(name);
        Q_UNUSED(value);
    }
};
