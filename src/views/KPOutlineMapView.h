#pragma once

#include "layout/KPLayoutContext.h"
#include "views/KPOutlineColumns.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QTreeView>
#include <memory>
#include <optional>

class KPBranchNode;
class KPOutlineItemDelegate;
class KPOutlineModel;
class KPWindowControlling;
class QAction;
class QMenu;
class QMimeData;
class QNInfoTag;
class QTimer;

// A document's branches as the rows of an outline, with columns for marks,
// icons and task data. It serves the outline layout (tag 100), the in-place
// outline of a topic on the map (tag 0) and, later, the task tables beside
// the Gantt chart (200) and under the timeline (4).
//
//     auto *outline = new KPOutlineMapView(parent);
//     outline->setLayoutTag(KPLayoutContext::Outline);
//     outline->attachToController(controller);  // or: shown in a registered window
//     ...
//     outline->detachFromController();
//
// Rows come from a KPOutlineModel bound to the document; every edit goes
// through the model's setters, so each is one undo step and shows in every
// view of the document. The selection, the collapsed state and the focus are
// the view's layout context's. Main thread only.
class KPOutlineMapView : public QTreeView,
                         public KPDocumentViewing,
                         public KPLayoutContextObserving::DidChangeSelection,
                         public KPLayoutContextObserving::DidChangeFilter,
                         public KPLayoutContextObserving::WillInvalidate
{
    Q_OBJECT

public:
    explicit KPOutlineMapView(QWidget *parent = nullptr);
    ~KPOutlineMapView() override;
    using QTreeView::edit;

    // Attachment.
    void attachToController(KPWindowControlling *controller);
    void detachFromController();
    KPWindowControlling *controller() const { return _controller; }
    KPLayoutContext *layoutContext() const { return _context.get(); }
    KPOutlineModel *outlineModel() const { return _model; }
    KPOutlineItemDelegate *outlineDelegate() const { return _delegate; }
    void setLayoutTag(qint32 tag) { _layoutTag = tag; }
    qint32 layoutTag() const { return _layoutTag; }
    bool isGanttMode() const;
    bool isTimelineMode() const;
    std::optional<QTransform> documentViewTransform() const override { return QTransform(); }
    bool isScalingSupport() const { return false; }
    void reloadAll() { viewport()->update(); }
    // Printing keeps the view attached outside any window.
    void setNeededForPrinting(bool needed);
    bool neededForPrinting() const { return _neededForPrinting; }

    // Reload: collapse state and selection brought in line with the model;
    // while locked or while a cell is edited it waits, unless the view is in
    // no window (then nothing can be edited and it runs at once).
    void reloadData();
    void lockReload() { ++_lockReload; }
    void unlockReload();
    bool isReloadLocked() const { return _lockReload != 0; }
    int reloadCount() const { return _reloads; }
    void updateCollapse();
    void updateSelection();

    // Rows, counted from 0 over the visible rows; -1: none.
    qint64 selectedRow() const;
    qint64 rowForBranch(KPBranchNode *branch) const;
    KPBranchNode *branchAtRow(qint64 row) const;
    KPBranchNode *branchAtViewportPoint(QPoint point) const;

    // Structure commands of the window (indent, outdent, move up and down).
    bool shouldIncIdentationForRow(qint64 row) const;
    bool shouldDecIdentationForRow(qint64 row) const;
    bool shouldMoveUpRow(qint64 row) const;
    bool shouldMoveDownRow(qint64 row) const;
    void incIdentationForRow(qint64 row);
    void decIdentationForRow(qint64 row);
    void moveUpRow(qint64 row);
    void moveDownRow(qint64 row);
    // Moves a topic between parents (null parent: the document's top level,
    // or the topic's own document for the source); the one move primitive.
    void moveItem(qint64 fromIndex, KPNode *fromParent, qint64 toIndex, KPNode *toParent);
    Q_INVOKABLE void removeSelectedBranches(QObject *sender = nullptr);

    // Text notes under the titles.
    bool isTextNotesShown() const;
    void setShowTextNotes(bool show);
    Q_INVOKABLE void toggleTextNoteInOutline(QObject *sender = nullptr);
    bool isExpandedTextNote(const QString &uid) const { return _expandedTextNote.contains(uid); }
    void expandTextNote(bool expand, const QString &uid);
    void collapsAllTextNotes();

    // Columns.
    KPOutlineColumns columns() const;
    QStringList disabledColumns() const;
    void setDisabledColumns(const QStringList &identifiers);
    bool autoHideEmptyColumns() const;
    void setAutoHideEmptyColumns(bool hide);
    // Shows the columns the document, the mode and the settings allow.
    void loadColumns();
    void postLoadColumns();
    bool isColumnShown(const QString &identifier) const;
    QStringList shownColumns() const;
    // The column menu's action: a tag names a column, -2 hides empty ones.
    void manageColumn(int tag);
    QMenu *columnMenu();
    void saveWidthForOfAllColumns();
    void restoreWidthForOfAllColumns();
    // The width the header and the first rows need (the "#" column's also
    // its last row's), within the column's limits (the title column keeps
    // its initial width: titles wrap).
    int fittingWidthOfColumn(int column) const;
    void sizeToFitWidthOfColumn(int column);
    void sizeToFitWidthOfAllColumns();
    // The icons and indicators columns follow their content after every
    // reload and every expand or collapse.
    void resizeIconsColumn();
    void resizeIndicatorsColumn();
    // The "#" column grows, never shrinks, to its widest number, the last
    // row's, whenever rows come and whatever width was kept for it.
    void widenEntryColumn();
    double headerHeight() const { return _headerHeight; }
    // The header's and the grid's colours from the outline style.
    void applyStyleColors();
    void setHeaderHeight(double height);
    double baseFontSize() const { return _baseFontSize; }

    // The hover text of a task's indicators.
    static QString indicatorsText(KPBranchNode *branch);
    // Where a tool opened from a row points: the branch's row as wide as the
    // visible list, cut to the column when it is shown, in the view's own
    // coordinates (over the header and the viewport); none when the branch
    // has no visible row.
    std::optional<QRect> rowRectForBranch(KPBranchNode *branch, int column) const;

    // Editing.
    // Ends the edit in progress and writes every value entered, now.
    bool commitEditing();
    void discardEditing();
    bool isEditing() const;
    void performStartEditSelectedTitle();
    Q_INVOKABLE void editStartDate(QObject *sender = nullptr);
    Q_INVOKABLE void editEndDate(QObject *sender = nullptr);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;

    // Drops: topics (moved, or copied out of another document), catalog items,
    // files, text and addresses. A parent of null is the top level; index -1
    // drops onto it.
    bool canDrop(const QMimeData *data, KPBranchNode *parent) const;
    bool acceptDrop(const QMimeData *data, KPBranchNode *parent, qint64 childIndex);
    // Media-catalog items and files dropped on a topic become its
    // attachments (pictures embedded as images).
    bool dropMediaItem(const QMimeData *data, KPBranchNode *parent);
    bool dropFiles(const QMimeData *data, KPBranchNode *parent);
    // A research note becomes what it holds (an image attachment, files, a
    // text note) on the topic, citing its source.
    bool dropResearchNote(const QMimeData *data, KPBranchNode *parent);

    // Observers.
    void notifiedOfLayoutContextDidChangeSelection(
        KPLayoutContext *context, const KPSelection::Ptr &selection) override;
    void notifiedOfLayoutContextDidChangeFilter(
        KPLayoutContext *context, KPFilterNode *filter) override;
    void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context) override;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The id of the note card of the selected row's title under a viewport
    // point (empty: none) and whether the point is on its strip.
    QString noteCardAt(QPointF point, bool *onStrip = nullptr) const;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    bool viewportEvent(QEvent *event) override;
    QModelIndexList selectedIndexes() const override;
    void selectionChanged(
        const QItemSelection &selected, const QItemSelection &deselected) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    // The window's keys the list answers itself (Return adds its own way and
    // opens the new title, Delete removes the rows, F2 and Space edit);
    // the others, Tab among them, stay the window's commands.
    bool isOwnShortcutKey(const QKeyEvent *event) const;
    // The columns whose double click opens a sheet, picker or quick view
    // instead of editing the cell.
    static bool opensPanelOnDoubleClick(int column);
    void viewDidEnterWindow();
    void viewWillLeaveWindow();
    void writeEnteredValues();
    // The cell a click on the selected row is to edit, unless a double
    // click follows.
    void editClickedCell();
    KPDocumentNode *documentNode() const;
    bool isDocumentPacked() const;
    QObject *controllerObject() const;
    bool performCommand(const char *name);
    // The quick view of the branch's picture beside the cell; nothing
    // without a picture to show.
    void showPictureOfBranch(KPBranchNode *branch, const QRect &cell);
    void selectBranch(KPBranchNode *branch);
    void selectBranchSoon(const std::shared_ptr<KPBranchNode> &branch);
    // Whether bringing the collapsed states in line opens every row that has
    // rows under it.
    bool opensEveryBranch() const;
    void branchesChanged();
    void columnResized(int column, int oldSize, int newSize);
    void userExpanded(const QModelIndex &index, bool expanded);
    bool dropTargetAt(QPoint position, KPBranchNode **parent, qint64 *childIndex) const;
    // The topics where they landed: a topic from another document arrives
    // as a copy, which stands for it.
    QList<KPBranchNode *> moveTopicsInto(
        const QList<KPBranchNode *> &topics, KPBranchNode *parent, qint64 childIndex);
    std::shared_ptr<KPBranchNode> copyFromOtherDocument(KPBranchNode *topic);
    void adjustHeightForStyle();
    // The hover over the picture, comment, attachment and indicator cells.
    bool hoverCell(const QModelIndex &index, QEvent *event);
    // The rectangle of such a cell the pointer hovers in (its middle 20
    // points in a taller row); empty for the other cells.
    QRect hoverRect(const QModelIndex &index) const;
    // The hover cell under a viewport point; invalid when there is none.
    QModelIndex hoverIndexAt(QPoint point) const;
    // Enters and leaves hover cells as the pointer moves over the rows.
    void followPointer(QMouseEvent *event);
    // The tag shown over a cell: made on first use, hidden, tinted for the appearance.
    QNInfoTag &hiddenInfoTag();

    qint32 _layoutTag = 0;
    std::unique_ptr<KPLayoutContext> _context;
    KPWindowControlling *_controller = nullptr;
    QPointer<KPDocumentNode> _documentNode;
    KPOutlineModel *_model;
    KPOutlineItemDelegate *_delegate;
    qint64 _lockReload = 0;
    int _reloads = 0;
    bool _reloadPosted = false;
    bool _postedLoadColumns = false;
    bool _columnsLoaded = false;
    bool _postUpdateCollapse = false;
    bool _syncing = false;
    // A press on a note card was taken: its release is not the list's.
    bool _noteClickTaken = false;
    // A key is with the list's standard handling, which must not edit.
    bool _standardKeyHandling = false;
    bool _neededForPrinting = false;
    bool _widthRestoring = false;
    bool _showTextNotes = false;
    double _headerHeight = 0;
    double _baseFontSize = 12;
    int _rowHeight = 20;
    QSet<QString> _expandedTextNote;
    std::optional<QHash<QString, double>> _widthStorage;
    QPointer<QMenu> _columnMenu;
    std::unique_ptr<QNInfoTag> _infoTag;
    // The hover cell the pointer is in, entered once as it comes in.
    QPersistentModelIndex _hoverIndex;
    QMetaObject::Connection _willSave;
    QTimer *_clickEdit;
    QPersistentModelIndex _clickedCell;
};
