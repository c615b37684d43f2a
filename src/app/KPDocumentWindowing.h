#pragma once

#include <QtGlobal>

class QMenu;
class QWidget;

// What the application asks of the controller of a document window. The
// window layer sits above the shell, so its controllers implement this and
// become their windows' delegates (KPActionRouter::setWindowDelegate) when the
// installed KPDocumentWindowFactory makes a window:
//
//     if (KPDocumentWindowing *controller = KPDocumentWindowing::ofWindow(window))
//         controller->synchronizeWindowTitleWithDocumentName();
//
// Main thread only.
class KPDocumentWindowing
{
public:
    virtual ~KPDocumentWindowing() = default;

    // The controller that is the window's delegate; null when the window has
    // none or its delegate is no document window controller.
    static KPDocumentWindowing *ofWindow(const QWidget *window);

    // The layout tag the window shows; -1 before it shows one.
    virtual qint32 documentLayout() const = 0;
    // The menu of branch information the main menu offers; null when the
    // window has none.
    virtual QMenu *branchInfoMenu() const = 0;
    // Sets the window title from the document's display name.
    virtual void synchronizeWindowTitleWithDocumentName() = 0;
    // After a change of the skill-level profile.
    virtual void updateUIForCurrentProfile() = 0;
    // The window's objects pane (the sidebar's "Objects" tab): whether it
    // shows, and showing or hiding it. Base: a window without one.
    virtual bool isObjectListShown() const { return false; }
    virtual void showObjectList(bool shown) { Q_UNUSED(shown) }
    // Asked when the user closes the window, before any question about
    // unsaved changes; false keeps the window open. Base: true.
    virtual bool windowShouldClose() { return true; }
    // True while code of the window runs event loops of its own beneath the
    // application's (an export, its progress and its questions): a closed
    // window is freed only once it is not. Base: false.
    virtual bool windowIsBusy() const { return false; }

protected:
    KPDocumentWindowing() = default;
    Q_DISABLE_COPY_MOVE(KPDocumentWindowing)
};
