#pragma once

#include "app/KPDocumentWindowing.h"
#include "model/KPNodeObserving.h"
#include "model/KPSelection.h"
#include "window/KPCaptureClientInterface.h"
#include "window/KPToolbar.h"
#include "window/KPWindowContext.h"
#include "window/KPWindowControllerToolbar.h"

#include <QHash>
#include <QMenu>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
struct Error;
class AttributedString;
}
#include "window/KPWindowValidation.h"

class KPBranchNode;
class KPCommentNode;
class KPPopoverController;
class KPDocument;
class KPDocumentNode;
class KPFilterNode;
class KPLayoutContext;
class KPMindMapView;
class KPHtmlLayoutView;
class KPShareManager;
class KPTaskSyncViewController;
class KPOutlineMapView;
class KPNode;
class KPReferenceNode;
class KPTextNoteEditing;
class KPOverviewInspector;
class KPViewsLayoutManager;
class KPZoomViewController;
class KPLegendHosting;
class KPPrintLayoutHosting;
class QNToolbarItem;
class QAction;
class QFontDialog;
class QMainWindow;
class QMenu;
class QToolButton;
class QImage;
class QUrl;
class QWidget;

// The controller of one document window: it binds a QMainWindow to a
// document, makes the document views of a layout when that layout is first
// shown, keeps the window's selection and answers the window's editing
// commands (adding, removing, detaching, the clipboard). Commands are
// invokable methods named as the window's actions are, taking the sender,
// so the application's action router reaches them by name:
//
//     KPWindowController controller;
//     controller.setDocument(document);     // loads the window, shows the layout
//     controller.window()->show();
//     controller.addSubbranch(nullptr);
//
// A command that does not apply to the selection beeps and changes nothing.
// Every model change registers its own undo; the commands name no step.
// The controller owns its window unless it hands it over; destroying the
// controller tears everything down. Panes and exporters that need only the
// document, the selection and the window widget use KPWindowContext.
// Main thread only.
class KPStatisticPopoverController;
struct KPPresentationState;
class KPWindowController : public QObject,
                           public KPCaptureClientInterface,
                           public KPDocumentWindowing,
                           public KPWindowContext,
                           public KPNodeObserving::DocumentNodeChange,
                           public KPNodeObserving::BranchNodeChange,
                           public KPNodeObserving::PropertyNodeDidChange,
                           public KPToolbarDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPWindowController)

public:
    static const QString DocumentWillChangeNotification; // "KPDocumentWillChange"
    static const QString DocumentDidChangeNotification; // "KPDocumentDidChange"
    static const QString SelectionChangedNotification; // "KPSelectionChanged"

    explicit KPWindowController(QObject *parent = nullptr);
    ~KPWindowController() override;

    // Binding. The same document again does nothing; none unbinds.
    void setDocument(KPDocument *document);
    KPDocument *document() const override;
    KPDocumentNode *documentNode() const override;
    // Nil once the window's destruction has begun.
    QMainWindow *window() const override;
    // Makes the window the owner of its controller (the application keeps
    // document windows and deletes them): closing the window's life ends
    // the controller's. Answers the window.
    QMainWindow *handOverWindow();
    // Drops every view and companion; runs again from the destructor.
    void cleanup();
    // Commits the editing in progress before the document is written and
    // stores the preview picture of the shown layout.
    void documentWillSave();
    // Pictures of the document as it is now, by key; emptied by every change
    // (a closed undo group, an undo, a redo), so saving again without one
    // reuses them.
    QHash<QString, QVariant> &cachedPreview() { return _cachedPreview; }
    void savePreviewImages();

    // The text-note editor (KPTextNoteEditing.cpp), made on first use; none
    // when no inspector layer is installed.
    KPTextNoteEditing *textNoteEditor();
    bool isTextNoteVisible() const;
    // Edits the note (when it is one of the editor's) and shows the editor.
    Q_INVOKABLE void openTextNoteEditorWithReference(KPReferenceNode *reference);
    // The editor under the map shown or hidden; switching shows it, or moves
    // the keyboard between it and the map while it is shown.
    void setTextNoteVisible(bool visible);
    Q_INVOKABLE void toggleTextEditor(QObject *sender);
    // The selected topic's first note, or with tag 1 a new last one, in the
    // editor; a topic without notes gets one.
    Q_INVOKABLE void editTextNote(QObject *sender);
    Q_INVOKABLE void showTextEditor(QObject *sender);
    Q_INVOKABLE void hideTextEditor(QObject *sender);
    Q_INVOKABLE void switchTextEditor(QObject *sender);
    void addTextEditorItems(QMenu *viewMenu);

    // Views and layouts.
    qint32 documentLayout() const override { return _documentLayout; }
    // Shows the layout of the tag and stores it in the document; a tag
    // without a view here keeps the current view.
    void setDocumentLayout(qint32 tag);
    void switchToViewWithTag(qint32 tag);
    // Converts the document to the time-scale type (3 historic, 5 task
    // management, 6 project management; others are refused) once the user
    // confirms; the conversion is not undoable. False when nothing changed.
    bool setDocumentMode(qint32 type);
    // The View menu's command: the layout tag is the sending action's data.
    // Choosing a layout type the window does not show returns to the
    // layout last left in that type; an item that names one layout (its
    // "namesLayout" property set) goes to that layout.
    Q_INVOKABLE void switchToView(QObject *sender);
    // Marks a menu item as naming the one layout of its tag, not its type.
    static void setNamesLayout(QAction *item);
    // The layout that shows a tag: the tag itself when this program has a
    // view for it, else a layout of the same type that has one; -1 for the
    // layouts without a view yet (outline, Gantt, kanban, year wheel,
    // fishbone).
    static qint32 viewedLayoutForTag(qint32 tag);
    // The document views of a tag, made on first use; empty for a tag this
    // program has no view for.
    QList<QWidget *> documentViewsForLayout(qint32 tag);
    QWidget *documentView() const;
    // The zoom control the footer shows for the layout: the map's, or a
    // hosted web timeline's or year wheel's; none for the other layouts.
    KPZoomViewController *zoomController() const;
    // The part of the shown layout's view on screen, in the window's
    // coordinates: glued panels (KPSlavePanel) keep inside it.
    Q_INVOKABLE QRect workAreaRect() const;
    KPMindMapView *mapView() const;
    // The outline layout's view; null until the outline was first shown.
    KPOutlineMapView *outlineView() const;
    // The table under the classic timeline; null until the timeline was first shown.
    KPOutlineMapView *timeOutlineView() const;
    KPLayoutContext *layoutContext() const override;
    void viewDidAttachLayoutContext(KPLayoutContext *context) override;
    KPViewsLayoutManager *viewsManager();
    void layoutDocumentViews(bool force = false);
    void performLayoutDocumentViews();
    const QHash<qint32, qint32> &lastSubLayout() const { return _lastSubLayout; }
    static QString layoutNameForTag(qint32 tag);
    // The layout's name as menus show it.
    static QString viewNameForTag(qint32 tag);
    // The document's numbering schemes as menus and panes name them, by
    // scheme number (0 none to 7).
    static QStringList numberingSchemeTitles();

    // Selection.
    KPSelection::Ptr selection() const override;
    KPBranchNode *selectedBranch() const override;
    // A request from elsewhere (another window, a hosted page, a panel):
    // ignored while a title or note of this window is being typed, so the
    // typed note keeps its topic.
    void setSelection(KPSelection::Ptr selection) override;
    // The selection a window command the user chose makes (a layout switch,
    // an added or removed topic, an undo): it follows the user whatever
    // pane has the keyboard.
    void selectForUser(KPSelection::Ptr selection);
    void selectNode(KPNode *node);
    // Shows a text the find or spelling panel found, of a kind of
    // KPDocumentSearchEnumerator, with the range selected where the text
    // is edited (KPWindowControllerFoundText.cpp); a misspelt label in the
    // objects pane, a label found in the map's list of the topic's objects.
    enum class FoundBy { Find, Spelling };
    void showFoundText(KPNode *node, qint64 type, qsizetype location, qsizetype length,
        FoundBy by = FoundBy::Find);
    void notifiedOfLayoutContextDidChangeSelection(KPLayoutContext *context);
    bool isSelectionNoticePending() const { return _pendingSelectionChange; }

    // Context menus the tools ask for.
    QMenu *rootMenu() const override { return _rootMenu; }
    QMenu *branchMenu() const override { return _branchMenu; }
    QMenu *documentMenu() const override { return _documentMenu; }
    QMenu *attachmentMenu() const override { return _attachmentMenu; }
    QMenu *outlineContextMenu() const override { return _outlineContextMenu; }
    void adoptContextMenu(QMenu *menu) override;
    QList<QAction *> windowActions() const { return _actions; }
    QAction *actionNamed(const QString &name) const;

    void addRootBranchAtPoint(QPointF viewPoint) override;
    void currentToolDiscardedWithKeyCode(int key) override;
    // Performs the command on the window or the first responder after it
    // that answers it (KPWindowResponders), without vetting it.
    bool performWindowCommand(const QString &name) override;
    // The window itself (unless only those after it are asked), else the
    // first of its responders, that answers the command; null when none does.
    QObject *responderForCommand(const QByteArray &command, bool afterWindow = false) const;
    // The miniature of the map that steers it: attached to this window, or
    // the one floating overview of the application (KPWindowControllerOverview.cpp).
    Q_INVOKABLE void toggleOverview(QObject *sender);
    KPOverviewInspector *overviewInspector();
    // The View menu's item, checked and titled by whether the overview shows
    // each time the menu opens.
    void addOverviewItem(QMenu *viewMenu);
    // The item's state and title, and whether it applies; none for other items.
    std::optional<bool> validateOverviewItem(QAction *item) const;
    // What the map's tools need of the window layer, installed once at start-up.
    static void installMapToolServices();

    // Adding.
    Q_INVOKABLE void addRootBranch(QObject *sender);
    // Writes the document into the user's templates under a name the user
    // confirms.
    Q_INVOKABLE void saveAsTemplate(QObject *sender);
    Q_INVOKABLE void addBranch(QObject *sender);
    Q_INVOKABLE void addPrebranch(QObject *sender);
    Q_INVOKABLE void addSubbranch(QObject *sender);
    Q_INVOKABLE void addPicture(QObject *sender);
    Q_INVOKABLE void pictureRotateRight(QObject *sender);
    Q_INVOKABLE void pictureRotateLeft(QObject *sender);
    Q_INVOKABLE void pictureFlip(QObject *sender);
    Q_INVOKABLE void toggleCollapser(QObject *sender);
    Q_INVOKABLE void editTitle(QObject *sender);
    void _addBranchPictureWithPath(const QString &path);
    void _addFloatingPictureWithPath(const QString &path);
    // Where a new object goes, in view coordinates: under the context menu,
    // else the centre of the visible area.
    QPointF clickPoint() const;

    // Clipboard.
    Q_INVOKABLE void copy(QObject *sender);
    Q_INVOKABLE void copyStyles(QObject *sender);
    Q_INVOKABLE void paste(QObject *sender);
    Q_INVOKABLE void pasteWithoutStyles(QObject *sender);
    Q_INVOKABLE void pasteStyles(QObject *sender);
    static QString tabularTextFromBranches(const QList<KPBranchNode *> &branches);
    static QString tabularTextFromBranch(KPBranchNode *branch, qint32 level);
    static QList<std::shared_ptr<KPBranchNode>> textbranchesFromTabularText(const QString &text);
    static qint32 _levelForString(const QString &line);

    // Removing and detaching.
    Q_INVOKABLE void removeComment(QObject *sender);
    Q_INVOKABLE void removeBranch(QObject *sender);
    Q_INVOKABLE void removeBranchSection(QObject *sender);
    Q_INVOKABLE void removePicture(QObject *sender);
    Q_INVOKABLE void removeIcon(QObject *sender);

    // The icons popover (KPWindowControllerIcons.cpp; see KPIconsPicking).
    Q_INVOKABLE void showIcons(QObject *sender);
    Q_INVOKABLE void showIconsForView(QWidget *view, const QRect &rect);
    void showIconsForView(
        QWidget *view, const QRect &rect, KPSelection::Ptr selection, bool skipExclusive);
    Q_INVOKABLE void removeBranchPictures(QObject *sender);
    Q_INVOKABLE void removeFloating(QObject *sender);
    Q_INVOKABLE void removeSelectedNodes(QObject *sender);
    Q_INVOKABLE void deleteSelection(QObject *sender);
    // Every topic of the shown layout (on a map also its floating objects).
    Q_INVOKABLE void selectAll(QObject *sender);
    Q_INVOKABLE void autolayoutBranches(QObject *sender);
    Q_INVOKABLE void cut(QObject *sender);
    Q_INVOKABLE void detachPicture(QObject *sender);
    Q_INVOKABLE void detachBranch(QObject *sender);
    // Each topmost selected topic moves into a new document of its own.
    Q_INVOKABLE void detachBranchAsDocument(QObject *sender);
    Q_INVOKABLE void detachFloatingNode(QObject *sender);

    // Branch data (KPWindowControllerStyles.cpp); the looks (shapes, styles
    // and their galleries) are answered by the inspector layer's responder
    // (KPWindowResponders).
    Q_INVOKABLE void showAllBranchData(QObject *sender);
    Q_INVOKABLE void hideAllBranchData(QObject *sender);
    Q_INVOKABLE void resetBranchData(QObject *sender);
    // The property is the sender's "representedObject" (a QAction's data).
    Q_INVOKABLE void toggleBranchDataProperty(QObject *sender);
    bool branchDataProperty(const QString &property) const;
    void setBranchData(bool show, const QString &property);

    // Annotations (KPWindowControllerNotes.cpp): comments, floating comments,
    // text notes, hyperlinks and file attachments of the selected topic.
    Q_INVOKABLE void addFloatingComment(QObject *sender);
    // Edits the topic's comment in place; only while the comment tool exists.
    Q_INVOKABLE void addComment(QObject *sender);
    // The note added to the selected topic, whose editor opens once the
    // current event is done; null without a selected topic.
    KPCommentNode *addTextNoteWithString(const QString &text) override;
    KPCommentNode *addTextNoteWithText(const platform::AttributedString &text);
    // Asks for a link, the URL filled in, and adds it to the selected topic.
    void addHyperlinkAttachmentWithURL(const QUrl &url) override;
    // A hyperlink for 3 (the clipboard's URL with Alt held), else a file of
    // the attachment subtype chosen in an open panel.
    void addAttachmentOfType(qint32 subtype);
    Q_INVOKABLE void attachHyperlink(QObject *sender);
    Q_INVOKABLE void attachFile(QObject *sender);
    Q_INVOKABLE void attachTextFile(QObject *sender);
    Q_INVOKABLE void attachPictureFile(QObject *sender);
    Q_INVOKABLE void attachSoundFile(QObject *sender);
    Q_INVOKABLE void attachVideoFile(QObject *sender);
    Q_INVOKABLE void attachFlashFile(QObject *sender);
    Q_INVOKABLE void showAttachTools(QObject *sender);
    // The capture palette under the toolbar's Capture item.
    Q_INVOKABLE void showCaptureTools(QObject *sender);
    // The sound-note recorder for this window, and reading the selection
    // aloud: a second press stops it (KPWindowControllerSpeech.cpp).
    Q_INVOKABLE void addSoundNote(QObject *sender);
    Q_INVOKABLE void startSpeaking(QObject *sender);
    Q_INVOKABLE void stopSpeaking(QObject *sender);
    // The counts of the document and the selection, in a popover over the
    // document view; the footer bar shown or hidden (KPWindowControllerPanels.cpp).
    Q_INVOKABLE void showStatistic(QObject *sender);
    Q_INVOKABLE void toggleFooter(QObject *sender);
    // The selected row of the layout's outline indented, outdented or moved
    // among its siblings; nothing in a layout without rows
    // (KPWindowControllerOutlineRows.cpp).
    KPOutlineMapView *activeOutlineView() const;
    Q_INVOKABLE void indentItem(QObject *sender);
    Q_INVOKABLE void outdentItem(QObject *sender);
    Q_INVOKABLE void moveItemUp(QObject *sender);
    Q_INVOKABLE void moveItemDown(QObject *sender);
    // The outline's text notes shown under its titles or not.
    Q_INVOKABLE void toggleTextNoteInOutline(QObject *sender);
    // Whether the active outline allows the row command on its selected row.
    bool outlineRowAllows(const QString &action) const;
    // Edit ▸ Find: the application's find panel, the sender's tag choosing
    // show (1), next (2) or previous (3).
    Q_INVOKABLE void performFindPanelAction(QObject *sender);
    // Edit ▸ Spelling: the application's spelling panel on this window, and
    // the document's language (KPWindowControllerSpelling.cpp). Change and
    // Ignore take the sender's text (its "text" property).
    Q_INVOKABLE void checkSpelling(QObject *sender);
    Q_INVOKABLE void nextCheckSpelling(QObject *sender);
    // The panel in front, checking only when it shows no misspelling yet.
    Q_INVOKABLE void showGuessPanel(QObject *sender);
    Q_INVOKABLE void changeSpelling(QObject *sender);
    Q_INVOKABLE void ignoreSpelling(QObject *sender);
    Q_INVOKABLE void toggleContinuousSpellChecking(QObject *sender);
    Q_INVOKABLE void changeLanguage(QObject *sender);

    // Captured pictures and texts become nodes of the document, cited when
    // the capture tells where it came from (KPWindowControllerCapture.cpp).
    std::optional<QList<int>> allowTargetsForType(int resourceType) const override;
    int targetType() const override;
    QString targetName() const override;
    bool addCapturedResource(const KPCapturedResource &item, int targetType) override;
    // A captured picture's size on the map: large ones fitted into 100 points,
    // ones small both ways into 16, the rest as they are.
    static QSizeF capturedPictureSize(QSizeF image);
    // Where a captured floating object stands from a topic whose cell has that
    // size, in a subtree growing that way.
    static QPointF capturedOffsetBesideCell(QSizeF cellSize, int subtreeLayoutType);
    // Online tasks flip each selected task; synchronising and the assistant
    // need an online account and beep without one.
    Q_INVOKABLE void toggleOnlineTasks(QObject *sender);
    Q_INVOKABLE void updateOnlineTasks(QObject *sender);
    // The document has task-system changes not yet synchronised; setting
    // the flag updates the task-sync footer item.
    bool hasTaskSyncPendingChanges() const { return _hasTaskSyncPendingChanges; }
    void setHasTaskSyncPendingChanges(bool pending);
    // The footer item of task synchronisation, made on first use.
    KPTaskSyncViewController *taskSyncController();
    // The "Task System" window of the account's task service, shown through
    // the window services; beeps when it could not be shown.
    Q_INVOKABLE void showOnlineTasks(QObject *sender);
    Q_INVOKABLE void performAISuggestion(QObject *sender);
    KPStatisticPopoverController *statisticController() const;
    Q_INVOKABLE void changeDocumentMode(QObject *sender);
    // The image written as a TIFF file into the external images folder and
    // attached to the topic. The name (outside input: a clipboard item, an
    // image's or a capture's title) only suggests the file's name: it is
    // made one safe file name, and a file already there is never replaced.
    // Null when nothing could be written.
    std::shared_ptr<KPReferenceNode> addAttachmentImage(
        const QImage &image, KPBranchNode *branch, const QString &name = QString());
    // "Zentaly/ExternalImages" in the user's documents folder; another
    // folder when set (empty goes back to the documents folder).
    static QString externalImagesFolder();
    static void setExternalImagesFolder(const QString &folder);
    // A name that stays one file name inside a folder: no separators, no
    // control characters, no leading dots, at most 200 bytes; empty when
    // nothing of the name is left.
    static QString safeFileNameStem(const QString &name);
    // A new floating comment's offset from its topic, whose cell has the
    // size (an invalid size: no cell).
    static QPointF floatingCommentOffset(QSizeF targetCellSize);
    QPointF capturedOffset(KPBranchNode *target) const;
    void citeCapture(KPNode *made, const QVariantMap &metadata);

    // The view's scale and the connection tool
    // (KPWindowControllerTasks.cpp). The Gantt chart scales itself: in its
    // layout the scale commands go on to the responders after the window.
    Q_INVOKABLE void zoomIn(QObject *sender);
    Q_INVOKABLE void zoomOut(QObject *sender);
    Q_INVOKABLE void actualSize(QObject *sender);
    Q_INVOKABLE void fitToScreen(QObject *sender);
    Q_INVOKABLE void centerDocument(QObject *sender);
    // The print layout (KPWindowControllerPrinting.cpp): the page preview of
    // the layout shown before it, made on first use; null while no print
    // layout is installed. Toggling enters it and returns to that layout;
    // File > Print is the export layer's responder's (KPWindowResponders).
    KPPrintLayoutHosting *printLayoutView();
    Q_INVOKABLE void togglePrintView(QObject *sender);
    Q_INVOKABLE void makeBranchConnection(QObject *sender);

    // The inspector sidebar: the type in the sending action's data (0 for
    // another sender); the type shown already, or another sender, hides it.
    Q_INVOKABLE void toggleInspector(QObject *sender);
    // Shows the type's panes in the sidebar; -1 hides it.
    void activateInspector(qint32 type);
    // The research pane, while the account has research.
    Q_INVOKABLE void manageResearch(QObject *sender);

    // The project information sheet at its settings, resources or calendars
    // section (KPProjectSheetOpening).
    Q_INVOKABLE void showProjectSettings(QObject *sender);
    Q_INVOKABLE void showProjectResources(QObject *sender);
    Q_INVOKABLE void showProjectCalendars(QObject *sender);

    // Undo and redo through the document's undo manager.
    Q_INVOKABLE void undo(QObject *sender);
    Q_INVOKABLE void redo(QObject *sender);
    // Saving an untitled document asks where, as Save As does; a failed
    // save is reported and the file on disk stays as it was.
    Q_INVOKABLE void saveDocument(QObject *sender);
    Q_INVOKABLE void saveDocumentAs(QObject *sender);
    // Validation (KPWindowControllerValidation.cpp). The menus and the
    // toolbar are vetted by rule tables over these facts, which the window
    // keeps: its own are asked each time, the selection's gathered again
    // when the selection or the document changed, the document's after a
    // change notice. Nothing here walks the document on a selection change.
    const KPWindowValidation::State &validationState() const;
    // The verdict for a menu item, not applied.
    KPWindowValidation::Verdict validateItem(QAction *item) const;
    // The application's font panel, made by the first showFontPanel; it
    // follows the last selected topic or floating comment while the map has
    // the keyboard.
    Q_INVOKABLE void showFontPanel(QObject *sender);
    Q_INVOKABLE void updateFontPanel(QObject *sender);
    static QFontDialog *sharedFontPanel();
    // Enabled state of a window command (as an item of tag 0), vetted by the
    // responder that answers it.
    bool validateAction(const QString &action) const;
    // Vets the item and applies the verdict: shown or hidden, check mark,
    // title, image.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;

    // Model notices.
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    // The central topic's title names an untitled window.
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

    // What the application asks of its document windows.
    void synchronizeWindowTitleWithDocumentName() override;
    // Window state (KPWindowControllerState.cpp). The title: the display
    // name, then " [Style Designer]" for a style template or " [Packed]" for
    // a packed document; the name alone while the application duplicates.
    static QString windowTitleForDocumentDisplayName(
        const QString &displayName, bool styleTemplate, bool packed, bool duplicating);
    // Closing leaves full screen and commits a title being typed.
    bool windowShouldClose() override;
    bool windowIsBusy() const override { return _busy > 0; }
    // Held by code of the window that runs event loops of its own: the
    // window, closed meanwhile, stays until the last scope ends.
    class BusyScope
    {
    public:
        explicit BusyScope(KPWindowController *window)
            : _window(window)
        {
            if (_window)
                ++_window->_busy;
        }
        ~BusyScope()
        {
            if (_window)
                --_window->_busy;
        }
        Q_DISABLE_COPY_MOVE(BusyScope)

    private:
        QPointer<KPWindowController> _window;
    };
    void windowWillClose();
    // The window fills the screen's work area (maximised), keeping its
    // former frame for when the user leaves that; refused while the
    // application shows a window in full screen.
    void zoom();
    bool windowShouldZoom() const;
    // The window fills the screen, or leaves it for its former frame.
    Q_INVOKABLE void toggleFullScreenMode(QObject *sender) override;
    bool isFullScreenMode() const override;
    // The sidebar's pane, the toolbar and the scale, kept in the user
    // defaults under the document's path; an untitled document keeps none.
    static const QString windowStatesDefaultsKey; // "KPWindowStates"
    void saveWindowState();
    void restoreWindowState();
    void updateUIForCurrentProfile() override;
    // The sidebar on its "Objects" tab, or hidden (KPWindowControllerInspectors.cpp).
    bool isObjectListShown() const override;
    void showObjectList(bool shown) override;
    // Show All, Hide All, Reset and a switch for each information property
    // the document offers; none in the Gantt layout. One menu per window,
    // filled again when the offered properties change.
    QMenu *branchInfoMenu() const override;

    // Toolbar (KPWindowControllerToolbarItems.cpp): made for the document's
    // kind, again when the skill level or the simplified interface changes;
    // its items are vetted with the window's commands.
    QString toolbarIdentifierForCurrentState() const;
    void setupToolbar();
    // The window's toolbar; a window without one sets it up and answers null.
    KPToolbar *toolbar();
    void toolbarAdapt();
    void resetToolbarCache();
    QStringList toolbarDefaultItemIdentifiers(KPToolbar *toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(KPToolbar *toolbar) override;
    QNToolbarItem *toolbarItemForIdentifier(
        KPToolbar *toolbar, const QString &identifier, bool willBeInserted) override;
    Q_INVOKABLE bool validateToolbarItem(QNToolbarItem *item);
    // Opens the dialog that chooses the toolbar's items.
    Q_INVOKABLE void runToolbarCustomizationPalette(QObject *sender);
    // The application keeps whether suggestions complete words as they are
    // typed; the toolbar's item asks it here.
    Q_INVOKABLE void toggleSuggestions(QObject *sender);
    KPWindowController_Toolbar::Conditions toolbarConditions() const;

    // Pull-downs of the toolbar and the filters menu (KPWindowControllerPopUps.cpp).
    void _setupToolbarMapViewPopUp(QNToolbarItem *item);
    void _setupToolbarLevelsPopUp(QNToolbarItem *item);
    void _setupToolbarNumberingPopUp(QNToolbarItem *item);
    void _setupToolbarFocusModePopUp(QNToolbarItem *item);
    void _setupToolbarSharePopUp(QNToolbarItem *item);
    void _setupToolbarAIPopUp(QNToolbarItem *item);
    void _notifyFocusModeChange();
    // A new menu of the document's built-in and custom filters, made from
    // the document as it is now; the caller owns it.
    QMenu *filtersMenu();
    Q_INVOKABLE void switchDocumentNumbering(QObject *sender);
    // The level of detail and focus mode, by the sender's tag: a level; a
    // focus scale in percent, negative to leave focus mode, 0 (or no
    // sender) to toggle it. Every focus-mode command posts "KPFocusModeChanged".
    Q_INVOKABLE void changeLevel(QObject *sender);
    Q_INVOKABLE void toggleFocusMode(QObject *sender);
    // Packs the map's topics closer, or lets them spread again.
    Q_INVOKABLE void toggleCompactMap(QObject *sender);

    // Filters and topic focus (KPWindowControllerFilters.cpp). A menu item
    // names its filter, legend entry or icon in its data.
    Q_INVOKABLE void togglePowerFilter(QObject *sender);
    void setFilter(KPFilterNode *filter);
    Q_INVOKABLE void clearFilter(QObject *sender);
    Q_INVOKABLE void deletePowerFilter(QObject *sender);
    Q_INVOKABLE void toggleIconsFilter(QObject *sender);
    Q_INVOKABLE void toggleLegendFilter(QObject *sender);

    // The floating legend and the page-tile picker, both of the inspector
    // layer (KPWindowControllerLegend.cpp). The legend pane is made on first
    // use; null while no legend is installed.
    KPLegendHosting *legendInspector();
    Q_INVOKABLE void toggleLegend(QObject *sender);
    Q_INVOKABLE void fillBackgroundPattern(QObject *sender);
    // Shows the legend in a map layout when the document asks for it, hides
    // it elsewhere.
    void legendFollowLayout();
    Q_INVOKABLE void toggleFilter(QObject *sender);
    // Shows the filter pane; offered once the inspector layer installs it.
    Q_INVOKABLE void managePowerFilters(QObject *sender);
    // The bibliography windows (both names open the sources window); the
    // citations are the document's, or those of the node an item carries as
    // its "representedObject".
    Q_INVOKABLE void showBibliography(QObject *sender);
    Q_INVOKABLE void showBibliographyManager(QObject *sender);
    Q_INVOKABLE void showCitations(QObject *sender);
    // The open note's citations, wherever the keyboard is; nothing while
    // the note editor is hidden.
    Q_INVOKABLE void showCitationsTextNote(QObject *sender);
    // The citations as the menu bar's command opens them.
    Q_INVOKABLE void editCitation(QObject *sender);
    // The document's additional folders, as a sheet of the window.
    Q_INVOKABLE void showAdditionalFoldersPanel(QObject *sender);
    // The document's properties sheet and the warnings panel; offered once
    // the inspector layer installs them (the selector keeps its doubled m).
    Q_INVOKABLE void showDocummentSettings(QObject *sender);
    Q_INVOKABLE void showDocumentWarningsPanel(QObject *sender);

    // Packing (KPWindowControllerExport.cpp); the export commands are
    // answered by the export layer's responder (KPWindowResponders).
    Q_INVOKABLE void togglePack(QObject *sender);

    // Sharing (KPWindowControllerShare.cpp): the Share menu's entries send
    // "shareDocument" with their service's index as tag.
    KPShareManager *shareManager();
    Q_INVOKABLE void shareDocument(QObject *sender);

    // Brainstorm (KPWindowControllerBrainStorm.cpp): topic after topic under
    // one parent, each typed in its title editor; Return keeps it and starts
    // the next, Escape ends. A topic with a title is never dropped, also
    // when the brainstorm ends or moves elsewhere; an empty one is.
    Q_INVOKABLE void toggleBrainStorm(QObject *sender);
    bool isBrainStormMode() const { return _brainStorm; }
    KPBranchNode *brainStormActiveBranch() const { return _brainStormActiveBranch.get(); }
    void beginBrainStorm();
    void nextBrainStorm() { nextBrainStormAndApplyLastChange(false); }
    void nextBrainStormAndApplyLastChange(bool apply = true);
    void endBrainStorm() { endBrainStormAndApplyLastChange(false); }
    void endBrainStormAndApplyLastChange(bool apply = true);
    void activateBranchTitleEditing(KPBranchNode *branch);

    // Presentation (KPWindowControllerPresentation.cpp): the map shown topic
    // by topic, panes, toolbar and footer hidden. Its collapses and
    // expansions go to an undo manager of its own and are undone when it
    // starts again or ends, so the document is left as it was; editing is
    // refused meanwhile. The options come from KPPresentationController.
    bool isPresentationMode() const override { return _presentationState != nullptr; }
    void enterPresentationMode() override;
    void leavePresentationMode() override;
    void restartPresentationMode() override;
    void presentationSelectBranch(KPBranchNode *branch) override;
    void presentationGoPrev() override;
    void presentationGoNext() override;
    // The application's commands, for this window.
    Q_INVOKABLE void togglePresentationMode(QObject *sender);
    Q_INVOKABLE void presentationGoPrev(QObject *sender);
    Q_INVOKABLE void presentationGoNext(QObject *sender);
    // Collapses, `level` generations below the branch, every branch with
    // all its descendants; a level below 1 collapses nothing.
    static void presentationAutocollapse(KPBranchNode *branch, qint64 level);
    // The branches the presentation expanded and will collapse again.
    QList<KPBranchNode *> presentationAutoexpanded() const;
    void addPresentationItems(QMenu *viewMenu);
    // Leaves a presentation of this window, through the application when
    // it runs it.
    void endPresentation();

    // The beep of a command that does not apply; tests count it.
    static void beep();
    static int beepCount();

Q_SIGNALS:
    // The views and their companions were dropped (a new document or node,
    // or the controller's end): responders let go of what they made for them.
    void viewsDropped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isBareKeyForControl(QObject *watched, QEvent *event) const;

private:
    // The toolbar follows the document's kind (a style template has its own).
    void updateToolbarForDocument();
    void observeToolbarSettings();
    void validateInspectorSegments(QNToolbarItem *item);
    void invalidateValidationFacts(bool documentChanged);
    void refreshWindowFacts() const;
    void refreshDocumentFacts() const;
    void refreshSelectionFacts(const KPSelection::Ptr &selected) const;
    void refreshPasteboardFacts() const;
    void observePasteboard();
    bool documentViewHasKeyboard() const;
    void addFilterItems(QMenu *viewMenu);
    void addFullScreenItem(QMenu *viewMenu);
    // Drops the topic in progress unless told to keep it or it has a title.
    void dropBrainStormTopic(bool apply);
    void brainStormFollowSelection();
    // Return in the title editor keeps the topic and starts the next;
    // Escape ends the brainstorm.
    void brainStormAfterKey(int key);
    void reportSaveFailure(const platform::Error &error);
    // Below this a fitted map's titles cannot be read.
    static constexpr double smallestFittingScale = 0.5;
    void fitDocumentView();
    void showCentralTopicAtActualSize();
    void loadWindow();
    // Drops the Gantt chart alone, when the document is no project any more.
    void cleanupGanttView();
    void buildActions();
    QMenu *buildViewMenu();
    void addInspectorItems(QMenu *menu);
    void showDocumentLayout(qint32 tag, bool store);
    // The window's responders, then the shown layout's own (a hosted page).
    void linkResponders(QObject *layoutResponder);
    // In the Gantt layout the command goes to the first responder after the
    // window that answers it; false elsewhere or when none does.
    bool passToGanttResponder(const char *command, QObject *sender);
    // The print layout learns the layout it prints on entering, and drops
    // its print objects on leaving.
    void printLayoutFollow(qint32 previous, qint32 tag);
    void followDocumentLayout();
    void validateActions();
    void observeDocument();
    void forgetDocument();
    // The window follows its document onto a node read anew (a revert): the
    // views and their layout contexts let go of the old node before it is
    // destroyed and are made again for the new one.
    void bindDocumentNode();
    void unbindDocumentNode();
    void documentNodeWillChange();
    void documentNodeDidChange();
    void undoDidOpenGroup();
    void _notifySelectionChange();
    void _documentOpenDelayed();
    void restoreUIState();
    KPMindMapView *makeMapView(qint32 tag);
    KPBranchNode *referenceBranch() const;
    QPointF toLayout(QPointF viewPoint) const;
    QPointF floatingOffsetBeside(KPBranchNode *branch, double rightToLeftGap) const;
    // Where a floating object goes without a topic: beside the last root
    // topic (the gap before it in a left-right group, the shift left of its
    // centre below it otherwise); none without root topics.
    std::optional<QPointF> floatingOffsetByLastRoot(double leftGap, double belowShift) const;
    // The menu items of the annotation, task, scale and gallery commands,
    // in the menu bar's menus (by title) and the context menus.
    // The View menu's commands of the hosted page shown, if any.
    void fillPageCommands(QMenu *page);
    // The assistant's submenu (tag 3010) before `before` (null: at the end).
    void addAssistantItem(QMenu *menu, QAction *before);
    void addCommandItems(QHash<QString, QMenu *> &menus);
    void addExportItems(QMenu *fileMenu);
    void addShareItems(QMenu *fileMenu);
    void pasteNodes(bool withStyles, bool asAttachments);
    void pasteTabularText(const QString &text);
    // A picture taken out of rich text keeps its bytes and its stored name
    // as its title; it is never made an attachment.
    enum class PastedPicture { Image, FromRichText };
    void pasteImage(
        const QByteArray &data, const QString &name, PastedPicture kind = PastedPicture::Image);
    void applyCopiedStyles();
    void restoreEmbeddedResource(KPReferenceNode *reference);
    void removeBranchesOf(const KPSelection &selection);
    void removeBranchPicturesOf(const KPSelection &selection);
    void removeFloatingOf(const KPSelection &selection);
    void commitTextNote();
    void releaseTextNoteEditor();
    void focusTextNoteSoon();

    // Whether the overview is on screen showing this window's map.
    bool isOverviewShownHere() const;
    void setPresentationFocusMode(bool on, qint32 scale);
    // Previous (false) or next (true) within the presentation's level limit.
    void presentationStep(bool forward);
    void undoPresentation();

    std::unique_ptr<KPPresentationState> _presentationState;
    QPointer<KPDocument> _document;
    std::unique_ptr<QMainWindow> _ownedWindow;
    // Held as a plain widget: a handed-over window destroys this controller
    // from its QWidget destructor, when it is no longer a QMainWindow, and the
    // destructor still unregisters it under this key.
    QPointer<QWidget> _window;
    QPointer<KPViewsLayoutManager> _viewsManager;
    // The responders of higher layers by family (KPWindowResponders).
    QList<std::pair<QString, QPointer<QObject>>> _responders;
    QHash<qint32, QPointer<KPMindMapView>> _views;
    QHash<qint32, QPointer<KPHtmlLayoutView>> _webViews;
    QPointer<KPOutlineMapView> _outlineView;
    // The Gantt layout's split of task table and chart, once installed and shown.
    QPointer<QWidget> _ganttView;
    // The print layout's view, once installed and asked for.
    QPointer<QWidget> _printLayoutView;
    // What was selected when the print view came, given back when it goes.
    KPSelection::Ptr _selectionBeforePrintView;
    QHash<qint32, qint32> _lastSubLayout;
    // Whether the overview was open when the window left the map layouts.
    bool _overviewWasVisible = false;
    QHash<QString, QVariant> _cachedPreview;
    qint32 _documentLayout = -1;
    bool _pendingSelectionChange = false;
    bool _shownOnce = false;
    // The pane the View menu's Inspector item brings back.
    qint32 _lastInspectorType = 0;
    QList<QMetaObject::Connection> _documentConnections;
    // What keeps the classic timeline and its table on one selection.
    QList<QMetaObject::Connection> _timelineSelectionShare;
    QList<QAction *> _actions;
    QPointer<QMenu> _rootMenu;
    QPointer<QMenu> _branchMenu;
    QPointer<QMenu> _documentMenu;
    QPointer<QMenu> _attachmentMenu;
    QPointer<QMenu> _outlineContextMenu;
    mutable QPointer<QMenu> _branchInfoMenu;
    mutable QStringList _branchInfoProperties;
    QPointer<KPToolbar> _toolbar;
    KPWindowController_Toolbar::ItemListCache _toolbarItemLists;
    bool _observesToolbarSettings = false;
    // Whether the toolbar was made with the assistant's item offered.
    bool _toolbarOffersAssistant = false;
    QPointer<QToolButton> _toolbarFocusModePopUpButton;
    KPShareManager *_shareManager = nullptr; // a child of this controller
    QPointer<KPTaskSyncViewController> _taskSyncController; // a child of the window
    bool _hasTaskSyncPendingChanges = false;
    // Set once the window agreed to close, so the close is asked once.
    bool _closeAgreed = false;
    int _busy = 0;
    bool _brainStorm = false;
    std::shared_ptr<KPBranchNode> _brainStormActiveBranch;
    std::unique_ptr<KPTextNoteEditing> _textNoteEditor;
    std::unique_ptr<KPLegendHosting> _legendInspector;
    mutable KPWindowValidation::State _validation;
    mutable KPSelection::Ptr _validationSelection;
    // The validation pass the facts were gathered for (0: none).
    mutable quint64 _validationPass = 0;
    mutable bool _selectionFactsStale = true;
    mutable bool _documentFactsStale = true;
    mutable bool _pasteboardFactsStale = true;
    QPointer<KPPopoverController> _attachPopoverController;
    QPointer<KPPopoverController> _capturePopoverController;
    QPointer<KPStatisticPopoverController> _statisticController;
};
