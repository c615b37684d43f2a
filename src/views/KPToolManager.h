#pragma once

#include "views/KPTool.h"

#include <QHash>
#include <QObject>
#include <functional>

class QEvent;

// The one current editing tool of the application. Code that detects a
// gesture asks for a tool by its class name:
//
//     KPToolManager::sharedManager().activateToolNamed(
//         QStringLiteral("KPSelectionTool"), context, mouseEvent);
//
// The manager filters the application's events and offers every input event
// meant for a widget to the current tool before it is dispatched
// (KPTool::onSendEvent), except those of a menu or of a pop-up list a widget
// opened: a click in the menu a tool's text view opened is no click outside
// the tool. An application object that offers events itself
// (through sendEvent()) switches that off with setFiltersEvents(false), so no
// event is offered twice. The action router asks
// currentTool() first for a command. Window commands that change the
// document call finalizeCurrentTool() first; a document's save readiness
// asks isReadyForSaving(). Main thread only.
class KPToolManager : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<KPTool *(KPToolManager *manager)>;

    // Made on the first call, a child of the application object.
    static KPToolManager &sharedManager();
    ~KPToolManager() override;

    // Tools of other layers make themselves known by class name; a tool
    // class's Q_OBJECT class name is its name.
    template <class Tool> static void registerTool()
    {
        registerToolClass(Tool::staticMetaObject,
            [](KPToolManager *manager) -> KPTool * { return new Tool(manager); });
    }
    static void registerToolClass(const QMetaObject &meta, Factory factory);
    // Whether a tool class of that name is registered.
    static bool hasToolNamed(const QString &name);

    KPTool *currentTool() const { return _currentTool; }
    // The tool current afterwards for this request, or null. Without a
    // context, the active window's; an unknown name does nothing.
    KPTool *activateToolNamed(const QString &name, const KPTool::Object &object,
        KPLayoutContext *context, QEvent *event);
    KPTool *activateToolNamed(const QString &name, KPLayoutContext *context, QEvent *event)
    {
        return activateToolNamed(name, {}, context, event);
    }
    // Takes the tool; true when it became current.
    bool makeCurrentTool(KPTool *tool);
    bool commitCurrentTool();
    void discardCurrentTool();
    void finalizeCurrentTool();
    bool isReadyForSaving() const;

    // Offers an event to the current tool; true when it consumed it.
    bool sendEvent(QObject *receiver, QEvent *event);
    void setFiltersEvents(bool filters) { _filtersEvents = filters; }

Q_SIGNALS:
    // Another tool is current, or none: what the commands answer, which ask
    // the current tool first (the connection item shows the connection tool
    // running), changed with it.
    void currentToolChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KPToolManager(QObject *parent);
    void release(KPTool *tool);

    KPTool *_currentTool = nullptr;
    bool _filtersEvents = true;
};
