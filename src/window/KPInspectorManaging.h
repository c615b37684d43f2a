#pragma once

#include <QString>
#include <QtGlobal>

class KPReferenceNode;
class KPWindowController;
class QWidget;

// What a document window asks of its inspector manager, the keeper of the
// sidebar's panes. The window makes its manager on first use through the
// factory of the current KPWindowServices (`makeInspectorManager`, whose
// manager is a QObject child of the controller and goes with it):
//
//     KPInspectorManaging::inspectorManager(controller)->setActiveInspectorType(0);
//
// Without a factory a window has no manager and no sidebar. Inspector types:
// 0 "Mind Map", 1 "Pictures", 2 "Format", 3 "Document", 4 "Research",
// 5 "Filter", 100 "Debug"; -1 hides the sidebar. Main thread only.
class KPInspectorManaging
{
public:
    static constexpr qint32 hiddenInspectorType = -1;
    // Valid only while the online account has research.
    static constexpr qint32 researchInspectorType = 4;

    virtual ~KPInspectorManaging();

    // Binds the manager to its window; the window does it once the manager
    // is known as the window's, so that panes made meanwhile find it.
    virtual void setController(KPWindowController *controller) = 0;
    // The sidebar's root view, which the window places beside its views.
    virtual QWidget *targetView() = 0;
    virtual qint32 activeInspectorType() const = 0;
    // The tab last chosen among the type's panes; empty before any (and
    // for a manager without tabs).
    virtual QString selectedTab(qint32 type) const
    {
        Q_UNUSED(type)
        return {};
    }
    // The tab the sidebar shows for the active type: the one last chosen
    // while its pane applies, else the first tab offered; empty while the
    // sidebar is hidden (and for a manager without tabs).
    virtual QString shownTab() const { return {}; }
    // Shows the type's panes (its tab `tabSelection` when given), or hides
    // the sidebar for -1, and lays the window out again.
    virtual void setActiveInspectorType(qint32 type, const QString &tabSelection = QString()) = 0;
    virtual bool isValidInspector(qint32 type) const = 0;
    // Hands the window's selection to every pane again and rebuilds the sidebar.
    virtual void reloadSelection() = 0;
    // Brings the objects pane forward on the object; a manager without one
    // does nothing.
    virtual void revealReference(KPReferenceNode *reference) { Q_UNUSED(reference) }

    // The controller's manager, made on first use; null without a factory.
    static KPInspectorManaging *inspectorManager(KPWindowController *controller);
    // The manager made so far; null before the first use.
    static KPInspectorManaging *existingInspectorManager(const KPWindowController *controller);

    // What the window's layout pass asks: whether the sidebar is wanted (the
    // manager's type is not -1; without a manager, `fallback`), and, once the
    // sidebar is shown or hidden, to put the manager's view in its place
    // (docked at the left or right edge) and rebuild the sidebar on the next
    // turn of the run loop.
    static bool wantsSidebar(KPWindowController *controller, bool fallback);
    static void fillSidebar(KPWindowController *controller, QWidget *placeholder, bool leftSide);
};
