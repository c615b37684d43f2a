#pragma once

#include <QPointF>
#include <QString>
#include <QtGlobal>

class KPBranchNode;
class KPCommentNode;
class KPDocument;
class KPDocumentNode;
class KPLayoutContext;
class QMenu;
class QObject;
class QUrl;
class QWidget;

// What the map view and the editing tools ask of the window that shows them.
// The document window's controller implements it and registers its window,
// so a view that enters the window finds it; tests give a small fake.
//
//     controller.setWindow(mainWindow);   // KPWindowControlling::registerWindow
//     scrollView->setDocumentView(mapView); mainWindow->setCentralWidget(scrollView);
//
// Main thread only.
class KPWindowControlling
{
public:
    virtual ~KPWindowControlling();

    // The document shown; null only for a controller without a document.
    virtual KPDocument *document() const = 0;
    virtual KPDocumentNode *documentNode() const = 0;
    // The context of the current layout's document view; null while none.
    virtual KPLayoutContext *layoutContext() const = 0;
    // A view made a new context for the document: a view gives its context
    // up while hidden and makes another when shown again, so whatever the
    // window watches in a context it watches again here.
    virtual void viewDidAttachLayoutContext(KPLayoutContext *context) { Q_UNUSED(context) }

    // The window's menus the context menu tool adapts; null: none.
    virtual QMenu *documentMenu() const { return nullptr; }
    virtual QMenu *attachmentMenu() const { return nullptr; }
    virtual QMenu *branchMenu() const { return nullptr; }
    virtual QMenu *rootMenu() const { return nullptr; }
    virtual QMenu *outlineContextMenu() const { return nullptr; }
    // A menu the context menu tool made from one of those, with entries of
    // its own (one per icon of a topic), about to show: the window sends and
    // vets its entries as it does those of its own menus.
    virtual void adoptContextMenu(QMenu *menu) { Q_UNUSED(menu) }

    // A double click on empty canvas with no topic selected, at a point of
    // the map view (its layout context's view coordinates).
    virtual void addRootBranchAtPoint(QPointF viewPoint) { Q_UNUSED(viewPoint) }
    // An editor closed with Escape (Qt::Key_Escape) or Return (Qt::Key_Return).
    virtual void currentToolDiscardedWithKeyCode(int key) { Q_UNUSED(key) }
    virtual bool isPresentationMode() const { return false; }
    // Performs a command of the window by its name ("addBranch",
    // "removeSelectedNodes", "presentationGoNext", ...) as if chosen
    // without a sender; false when the window has no such command.
    virtual bool performWindowCommand(const QString &name)
    {
        Q_UNUSED(name)
        return false;
    }
    virtual void presentationSelectBranch(KPBranchNode *branch) { Q_UNUSED(branch) }
    // A link offered to the selected topic: the user confirms it in the
    // window's modal hyperlink panel, so callers inside an event (a drop)
    // ask once that event has ended.
    virtual void addHyperlinkAttachmentWithURL(const QUrl &url) { Q_UNUSED(url) }
    // A text note added to the selected topic and opened for editing; null
    // when no topic is selected.
    virtual KPCommentNode *addTextNoteWithString(const QString &text)
    {
        Q_UNUSED(text)
        return nullptr;
    }
    // What the application's presentation asks of the presenting window:
    // to enter and leave the mode, to start it again and to step through it.
    virtual void enterPresentationMode() { }
    virtual void leavePresentationMode() { }
    virtual void restartPresentationMode() { }
    virtual void presentationGoPrev() { }
    virtual void presentationGoNext() { }
    // The window fills the screen; toggling fills it or gives the former frame back.
    virtual bool isFullScreenMode() const { return false; }
    virtual void toggleFullScreenMode(QObject *sender) { Q_UNUSED(sender) }

    // The controller whose window holds the widget; null when none.
    static KPWindowControlling *controllerForWidget(const QWidget *widget);
    // The controller of the application's active window; null when none.
    static KPWindowControlling *activeController();
    // A controller makes its window known; null forgets the window.
    static void registerWindow(const QWidget *window, KPWindowControlling *controller);
};
