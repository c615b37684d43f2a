/*
 * Builds a plain main window around a document's map and ties its life to the document's. The
 * factory makes the window, and a controller parented to it adds the map view and menus, registers
 * itself for the window and becomes its action delegate. Menu commands are matched to the
 * controller by name, while closing goes through an event filter that may first ask about unsaved
 * changes. A close that goes ahead outside quitting also gives up the document.
 */
#include "StandInWindow.h"

#include "app/KPActionRouter.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"
#include "foundation/QNAlertPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>

namespace standindetail {

// A main window with the document's map view and the few commands that
// make it usable: save, undo, redo, close and quit.
class StandInController : public QObject, public KPWindowControlling
{
    Q_OBJECT

public:
    // The QObject base makes the window the owner, so nobody else deletes the controller. It joins
    // the window's children before the scroll view does; the destructor relies on the map view
    // still being there.
    StandInController(KPDocument *document, QMainWindow *window)
        : QObject(window)
        , _document(document)
        , _window(window)
    {
        auto *scroll = new KPScalingScrollView(window);
        _mapView = new KPMindMapView;
        scroll->setDocumentView(_mapView);
        window->setCentralWidget(scroll);
        registerWindow(window, this);
        KPActionRouter::setWindowDelegate(window, this);
        // The check captures nothing, so the document may keep it after this controller is gone.
        document->setReadyForSavingCheck([] { return KPToolManager::sharedManager().isReadyForSaving(); });

        QMenu *file = window->menuBar()->addMenu(tr("&File"));
        // The third argument becomes the action's object name and equals the name of the invokable
        // method below, so both must be renamed together. "terminate", "zoomIn" and "zoomOut" have
        // no method in this class.
        addCommand(file, tr("&Save"), QStringLiteral("saveDocument"), QKeySequence::Save);
        addCommand(file, tr("&Close"), QStringLiteral("performClose"), QKeySequence::Close);
        addCommand(file, tr("&Quit"), QStringLiteral("terminate"), QKeySequence::Quit);
        QMenu *edit = window->menuBar()->addMenu(tr("&Edit"));
        addCommand(edit, tr("&Undo"), QStringLiteral("undo"), QKeySequence::Undo);
        addCommand(edit, tr("&Redo"), QStringLiteral("redo"), QKeySequence::Redo);
        QMenu *view = window->menuBar()->addMenu(tr("&View"));
        addCommand(view, tr("Zoom &In"), QStringLiteral("zoomIn"), QKeySequence::ZoomIn);
        addCommand(view, tr("Zoom &Out"), QStringLiteral("zoomOut"), QKeySequence::ZoomOut);
        for (QMenu *menu : { file, edit, view })
            KPActionRouter::shared().addMenu(menu);
        // As a filter on the window, the controller sees the close event before the window handles
        // it and can hold it back.
        window->installEventFilter(this);
    }
    ~StandInController() override
    {
        // The tool in use is ended while the map view is still attached; the registration goes
        // last, so that the window no longer leads to a deleted controller.
        KPToolManager::sharedManager().finalizeCurrentTool();
        _mapView->detachFromController();
        registerWindow(_window, nullptr);
    }

    KPDocument *document() const override { return _document; }
    KPDocumentNode *documentNode() const override { return _document ? _document->documentNode() : nullptr; }
    KPLayoutContext *layoutContext() const override { return _mapView->layoutContext(); }

    Q_INVOKABLE void saveDocument(QObject *)
    {
        // An empty file name means the document has never had a place on disk, and this window has
        // no panel to ask for one.
        if (_document->fileName().isEmpty()) {
            QNRunAlertPanel(tr("This window cannot choose a place for a new document."),
                tr("Quit to save it: the program asks where."), tr("OK"));
            return;
        }
        platform::Error error;
        if (!_document->save(&error))
            QNRunCriticalAlertPanel(tr("The document could not be saved."), error.localizedFailureReason, tr("OK"));
    }
    Q_INVOKABLE void performClose(QObject *) { _window->close(); }
    Q_INVOKABLE void undo(QObject *)
    {
        // Ends an edit in progress first, so that undo does not run underneath a tool still at
        // work.
        KPToolManager::sharedManager().finalizeCurrentTool();
        _document->undoManager()->undo();
    }
    Q_INVOKABLE void redo(QObject *)
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        _document->undoManager()->redo();
    }
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item)
    {
        // Undo and redo are available only while the undo manager has a step to take; other
        // commands always are.
        if (item->objectName() == QStringLiteral("undo"))
            return _document->undoManager()->canUndo();
        if (item->objectName() == QStringLiteral("redo"))
            return _document->undoManager()->canRedo();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _window || event->type() != QEvent::Close)
            return false;
        // Quitting asked already; otherwise an edited document is asked about here.
        auto &controller = KPAppController::sharedController();
        // The tests run from left to right, so the question comes only for an edited document
        // outside quitting. When reviewUnsavedDocument answers false, the event is ignored and
        // swallowed, and the window stays open.
        if (!controller.isTerminating() && _document && _document->isDocumentEdited()
            && !controller.reviewUnsavedDocument(_document)) {
            event->ignore();
            return true;
        }
        // While quitting, the document is left to the controller. Otherwise it leaves the document
        // list at once but is deleted later, because the window is still handling its close event.
        if (_document && !controller.isTerminating()) {
            controller.documentController().removeDocument(_document);
            _document->deleteLater();
        }
        return false;
    }

private:
    void addCommand(QMenu *menu, const QString &title, const QString &name, QKeySequence::StandardKey key)
    {
        QAction *action = menu->addAction(title);
        action->setObjectName(name);
        action->setShortcut(key);
    }

    // Turns null when the document is deleted, which can happen before this controller goes.
    QPointer<KPDocument> _document;
    QMainWindow *_window;
    KPMindMapView *_mapView;
};

} // namespace standindetail

QWidget *StandInWindowFactory::makeWindowForDocument(KPDocument *document)
{
    auto *window = new QMainWindow;
    // The window deletes itself once closed, and the controller goes with it as its child, so the
    // caller must not delete the returned window after a close.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(document->displayName());
    new standindetail::StandInController(document, window);
    window->resize(900, 640);
    window->show();
    return window;
}

#include "StandInWindow.moc"
