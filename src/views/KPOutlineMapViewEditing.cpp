/*
 * Handles the user's changes in the outline table: restructuring branches, opening and closing
 * cell editors, and drag and drop. Structural commands work on the document's nodes, mostly
 * between lockReload() and unlockReload(), and steps that need the new rows, such as expanding or
 * starting an edit, are queued on the run loop. A drop passes dropTargetAt() for its place,
 * canDrop() for permission and acceptDrop(), which picks a handler by data format. Key and mouse
 * handlers share _noteClickTaken, _standardKeyHandling and the _clickEdit timer, which together
 * decide whether an event may open an editor.
 */
#include "views/KPOutlineMapView.h"

#include "foundation/system/NSEventEx.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNode.h"
#include "model/KPSelection.h"
#include "platform/RunLoop.h"
#include "views/KPAutocompleteTextView.h"
#include "views/KPDropTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPOutlineItemDelegate.h"
#include "views/KPOutlineModel.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"
#include "widgets/KPQuickViewController.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QUrl>

namespace outlineeditingdetail {

// Gives the caller a share in the branch, so it outlives its removal from the parent's list. The
// branch must already be held by a shared pointer, or shared_from_this() throws.
std::shared_ptr<KPBranchNode> sharedOf(KPBranchNode *branch)
{
    return std::static_pointer_cast<KPBranchNode>(branch->shared_from_this());
}

// The list a branch sits in: its parent's sub-branches, or the root branches.
const QList<std::shared_ptr<KPBranchNode>> *siblingsOf(KPBranchNode *branch)
{
    // The result points at the parent's live list, so positions read from it are outdated after
    // any insertion or removal. It is null for a null branch, for one without a parent, and for a
    // parent that is neither branch nor document.
    KPNode *parent = branch ? branch->parentNode() : nullptr;
    if (!parent)
        return nullptr;
    if (parent->isBranch())
        return &static_cast<KPBranchNode *>(parent)->branches();
    if (parent->isDocument())
        return &static_cast<KPDocumentNode *>(parent)->rootBranches();
    return nullptr;
}

// Compares by identity, not by content, and answers -1 when the branch is not in the list. Callers
// use that value as a refusal.
qint64 indexIn(const QList<std::shared_ptr<KPBranchNode>> &list, const KPBranchNode *branch)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).get() == branch)
            return i;
    }
    return -1;
}

// A parent that is neither a branch nor a document is passed over silently, here as in
// removeFrom().
void insertInto(KPNode *parent, const std::shared_ptr<KPBranchNode> &branch, qint64 index)
{
    if (parent->isBranch())
        static_cast<KPBranchNode *>(parent)->insertBranch(branch, index);
    else if (parent->isDocument())
        static_cast<KPDocumentNode *>(parent)->insertRootBranch(branch, index);
}

// Callers pass a shared pointer of their own rather than the element in the parent's list, because
// that element disappears during the removal.
void removeFrom(KPNode *parent, const std::shared_ptr<KPBranchNode> &branch)
{
    if (parent->isBranch())
        static_cast<KPBranchNode *>(parent)->removeBranch(branch);
    else if (parent->isDocument())
        static_cast<KPDocumentNode *>(parent)->removeRootBranch(branch);
}

// Masks out modifiers such as the keypad flag, which arrow keys carry on some platforms. Alt with
// the keypad flag still counts as Alt alone, while Alt with Shift does not.
bool onlyAlt(Qt::KeyboardModifiers modifiers)
{
    return (modifiers
               & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        == Qt::AltModifier;
}

} // namespace outlineeditingdetail

using namespace outlineeditingdetail;

// Structure commands -------------------------------------------------------------------------

bool KPOutlineMapView::shouldIncIdentationForRow(qint64 row) const
{
    KPBranchNode *branch = branchAtRow(row);
    const auto *siblings = siblingsOf(branch);
    // The branch needs an earlier sibling to become its new parent, so index 0 is refused. An
    // invalid row gives a null branch and thus null siblings, which ends the test before the
    // document is used.
    return siblings && indexIn(*siblings, branch) > 0 && !_documentNode->isReadonly();
}

bool KPOutlineMapView::shouldDecIdentationForRow(qint64 row) const
{
    KPBranchNode *branch = branchAtRow(row);
    KPBranchNode *parent = branch ? branch->parentBranch() : nullptr;
    // The parent must itself sit in a list, since the branch will be placed beside it. Top-level
    // branches have no parent branch and are refused.
    return parent && siblingsOf(parent) && indexIn(*siblingsOf(parent), parent) >= 0
        && !_documentNode->isReadonly();
}

bool KPOutlineMapView::shouldMoveUpRow(qint64 row) const
{
    KPBranchNode *branch = branchAtRow(row);
    const auto *siblings = siblingsOf(branch);
    return siblings && indexIn(*siblings, branch) > 0;
}

bool KPOutlineMapView::shouldMoveDownRow(qint64 row) const
{
    KPBranchNode *branch = branchAtRow(row);
    const auto *siblings = siblingsOf(branch);
    const qint64 index = siblings ? indexIn(*siblings, branch) : -1;
    // A missing branch has index -1 and is refused; so is the last one, which has no place below
    // it.
    return index >= 0 && index < siblings->size() - 1;
}

void KPOutlineMapView::incIdentationForRow(qint64 row)
{
    if (!shouldIncIdentationForRow(row))
        return;
    KPBranchNode *branch = branchAtRow(row);
    const auto *siblings = siblingsOf(branch);
    // Taken before the removal, when the parent's list could be holding the last reference to the
    // branch.
    const std::shared_ptr<KPBranchNode> keep = sharedOf(branch);
    // The new parent is looked up while the old order still stands. From A, B, C, indenting C
    // takes B at index 1 and makes C its last child.
    KPBranchNode *previous = siblings->at(indexIn(*siblings, branch) - 1).get();
    lockReload();
    removeFrom(branch->parentNode(), keep);
    previous->insertBranch(keep, -1);
    unlockReload();
    selectBranchSoon(keep);
}

void KPOutlineMapView::decIdentationForRow(qint64 row)
{
    KPBranchNode *branch = branchAtRow(row);
    // A top-level branch cannot go further out and answers with a beep; the other refusals below
    // are silent.
    if (branch && !branch->parentBranch()) {
        QApplication::beep();
        return;
    }
    if (!shouldDecIdentationForRow(row))
        return;
    KPBranchNode *parent = branch->parentBranch();
    const std::shared_ptr<KPBranchNode> keep = sharedOf(branch);
    KPNode *grandparent = parent->parentNode();
    const qint64 parentIndex = indexIn(*siblingsOf(parent), parent);
    const qint64 index = indexIn(parent->branches(), branch);
    // A copy of the list's tail, made before anything moves. Outdenting A from a parent P with
    // children A, B, C puts A right after P and hands B and C to A, so the topics keep their order
    // from top to bottom.
    QList<std::shared_ptr<KPBranchNode>> later = parent->branches().mid(index + 1);
    lockReload();
    parent->removeBranch(keep);
    // The removal changed only the parent's own children, so parentIndex is still right and the
    // next place lies directly behind the former parent.
    insertInto(grandparent, keep, parentIndex + 1);
    // The former later siblings become the outdented branch's last children.
    for (const auto &sibling : std::as_const(later)) {
        parent->removeBranch(sibling);
        keep->insertBranch(sibling, -1);
    }
    unlockReload();
    selectBranchSoon(keep);
}

void KPOutlineMapView::selectBranchSoon(const std::shared_ptr<KPBranchNode> &branch)
{
    // After the rows of the change are in place.
    QPointer<KPOutlineMapView> self(this);
    // The queued call shares ownership of the branch but watches the view only through a QPointer.
    // If the view has gone, or the branch has left this document by then, nothing is selected.
    platform::RunLoop::main().perform(
        this, QStringLiteral("outlineSelectAfterIndent"),
        [self, branch] {
            if (self && branch->documentNode() == self->_documentNode)
                self->selectBranch(branch.get());
        },
        0);
}

void KPOutlineMapView::moveUpRow(qint64 row)
{
    if (!shouldMoveUpRow(row))
        return;
    KPBranchNode *branch = branchAtRow(row);
    const qint64 index = indexIn(*siblingsOf(branch), branch);
    KPNode *parent = branch->parentNode();
    lockReload();
    moveItem(index, parent, index - 1, parent);
    unlockReload();
    selectBranch(branch);
}

void KPOutlineMapView::moveDownRow(qint64 row)
{
    if (!shouldMoveDownRow(row))
        return;
    KPBranchNode *branch = branchAtRow(row);
    // From A, B, C, moving A down asks for place 2. Taking A out first turns that into index 1,
    // which gives B, A, C.
    const qint64 index = indexIn(*siblingsOf(branch), branch);
    KPNode *parent = branch->parentNode();
    lockReload();
    // The destination counts places before the removal.
    moveItem(index, parent, index + 2, parent);
    unlockReload();
    selectBranch(branch);
}

// Moves one branch between or within lists, with toIndex counted before the branch is taken out. A
// null parent stands for the document, and an index outside the source list is ignored.
void KPOutlineMapView::moveItem(
    qint64 fromIndex, KPNode *fromParent, qint64 toIndex, KPNode *toParent)
{
    if (!fromParent)
        fromParent = _documentNode;
    if (!toParent)
        toParent = _documentNode;
    if (!fromParent || !toParent)
        return;
    const auto *source = fromParent->isBranch()
        ? &static_cast<KPBranchNode *>(fromParent)->branches()
        : fromParent->isDocument() ? &static_cast<KPDocumentNode *>(fromParent)->rootBranches()
                                   : nullptr;
    if (!source || fromIndex < 0 || fromIndex >= source->size())
        return;
    // Held by value, not as a reference into the list: the removal below would otherwise
    // invalidate it and could destroy the branch before it is inserted again.
    const std::shared_ptr<KPBranchNode> moving = source->at(fromIndex);
    if (fromParent == toParent) {
        // A branch parent receives both indexes as they were counted. For the document the shift
        // is worked out here: moving from 0 to 2 removes first and then inserts at 1, while moving
        // from 2 to 0 needs no correction.
        if (fromParent->isBranch()) {
            static_cast<KPBranchNode *>(fromParent)->moveBranchAtIndex(fromIndex, toIndex);
        } else {
            auto *document = static_cast<KPDocumentNode *>(fromParent);
            document->removeRootBranch(moving);
            document->insertRootBranch(moving, fromIndex < toIndex ? toIndex - 1 : toIndex);
        }
        return;
    }
    // With two different parents the removal does not shift places in the target list, so toIndex
    // is used unchanged.
    removeFrom(fromParent, moving);
    insertInto(toParent, moving, toIndex);
}

void KPOutlineMapView::removeSelectedBranches(QObject *)
{
    if (!_context || !_documentNode)
        return;
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    const QList<KPBranchNode *> branches = selection->allBranches();
    if (branches.isEmpty())
        return;
    KPBranchNode *primary = selection->topmostBranchNode();
    // Noted before the removal, because a removed branch can no longer tell where it was. This
    // parent is selected afterwards, or the document if there is none.
    KPNode *parentAfter = primary ? primary->parentNode() : nullptr;
    lockReload();
    KPToolManager::sharedManager().finalizeCurrentTool();
    // All selected branches are secured before the first one is removed. The raw pointers could
    // otherwise dangle once an ancestor takes its sub-branches along.
    QList<std::shared_ptr<KPBranchNode>> kept;
    for (KPBranchNode *branch : branches)
        kept << sharedOf(branch);
    for (const auto &branch : std::as_const(kept)) {
        // A branch whose ancestor went earlier in this pass left with it.
        if (branch->documentNode() != _documentNode || !branch->parentNode())
            continue;
        removeFrom(branch->parentNode(), branch);
    }
    unlockReload();
    KPViewSelection::setSelection(_context.get(),
        KPSelection::selectionWithNode(parentAfter ? parentAfter : _documentNode.data()));
}

// Keys and mouse -----------------------------------------------------------------------------

bool KPOutlineMapView::isOwnShortcutKey(const QKeyEvent *event) const
{
    // With Control the window's command of the key wins, as on the map.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    // These keys have their own handling in keyPressEvent(). Typed characters and the Alt arrows
    // are handled there too but are not claimed here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_F2:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

// The order of the tests matters: Escape, Return, deleting and title keys each end the handling,
// and only what is left reaches the Alt arrows and the list's standard keys.
void KPOutlineMapView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            clearSelection();
        const KPSelection::Ptr selection
            = _context ? KPViewSelection::selection(_context.get()) : nullptr;
        // Skipped when the document alone is selected already, so repeated Escape presses do not
        // set the same selection again.
        if (selection && (selection->count() > 1 || !selection->isDocument()))
            KPViewSelection::setSelection(
                _context.get(), KPSelection::selectionWithNode(_documentNode.data()));
        QTreeView::keyPressEvent(event);
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && _documentNode
        && !_documentNode->isStyleTemplate()) {
        // A cell's line edit or spin box lets the Return that commits it pass
        // on to the table: it ended the edit and adds no topic.
        if (state() == QAbstractItemView::EditingState) {
            event->accept();
            return;
        }
        // Alt is tested before Control and Shift, so Return with Alt and Control adds a plain
        // branch.
        if (modifiers & Qt::AltModifier) {
            performCommand("addBranch");
        } else if (modifiers & Qt::ControlModifier) {
            performCommand("addSubbranch");
        } else if (modifiers & Qt::ShiftModifier) {
            performCommand("addPrebranch");
            updateCollapse();
            updateSelection();
        } else {
            performCommand("addBranch");
        }
        QPointer<KPOutlineMapView> self(this);
        // The new topic has to be selected and have a row before its title can be edited, because
        // performStartEditSelectedTitle() starts from the selected row.
        platform::RunLoop::main().perform(
            this, QStringLiteral("outlineStartEditTitle"),
            [self] {
                if (self)
                    self->performStartEditSelectedTitle();
            },
            0);
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        removeSelectedBranches(nullptr);
        return;
    }
    const QString text = event->text();
    // Space and F2 count with any modifier. A letter or digit counts only without Control, Alt and
    // Meta; Shift is allowed, so a capital letter starts an edit as well. Punctuation goes on to
    // the list.
    const bool titleKey = key == Qt::Key_Space || key == Qt::Key_F2
        || (!text.isEmpty() && text.at(0).isLetterOrNumber()
            && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)));
    if (titleKey) {
        const QModelIndex title
            = _model->indexForBranch(branchAtRow(selectedRow()), KPOutlineColumns::Title);
        // On a title that cannot be edited the key is still used up by the return below and does
        // not reach the list's type-select.
        if (title.isValid() && (_model->flags(title) & Qt::ItemIsEditable)) {
            setCurrentIndex(title);
            // Space and F2 open the title selected; a typed character replaces it.
            const bool typed = key != Qt::Key_Space && key != Qt::Key_F2;
            // The qualified call goes past this class's own edit(), whose click delay and key rule
            // are meant for requests coming from the list itself.
            QTreeView::edit(title, typed ? AnyKeyPressed : EditKeyPressed, typed ? event : nullptr);
        }
        return;
    }
    if (onlyAlt(modifiers)) {
        const qint64 row = selectedRow();
        switch (key) {
        case Qt::Key_Right:
            incIdentationForRow(row);
            break;
        case Qt::Key_Left:
            decIdentationForRow(row);
            break;
        case Qt::Key_Up:
            moveUpRow(row);
            return;
        case Qt::Key_Down:
            moveDownRow(row);
            return;
        default:
            break;
        }
    }
    // The list's own handling (type-select, +, -, the arrows) never opens
    // an editor: only the keys above edit a title.
    const QScopedValueRollback standardKeys(_standardKeyHandling, true);
    QTreeView::keyPressEvent(event);
}

void KPOutlineMapView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && NSEventEx::isControlClick(event->modifiers()))) {
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPContextMenuTool"), _context.get(), event);
        return;
    }
    // A click on a note card of the selected row belongs to the card: only
    // its strip acts, and nothing reaches the title beneath (no editor).
    bool onStrip = false;
    // Asked before the base class sees the press, so the selection is still the old one: a press
    // that first selects the row goes to the list, and only the next one can hit a card.
    if (const QString note = noteCardAt(event->position(), &onStrip); !note.isEmpty()) {
        _noteClickTaken = true;
        if (onStrip)
            expandTextNote(!isExpandedTextNote(note), note);
        return;
    }
    QTreeView::mousePressEvent(event);
}

void KPOutlineMapView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press was the card's: the list must not take its release as a
    // click on an already selected title, which opens the editor.
    if (std::exchange(_noteClickTaken, false))
        return;
    QTreeView::mouseReleaseEvent(event);
}

QString KPOutlineMapView::noteCardAt(QPointF point, bool *onStrip) const
{
    const QModelIndex index = indexAt(point.toPoint());
    // Cards take clicks only in the title column, while notes are shown, and on a selected row.
    // Elsewhere the empty result lets the event go its normal way.
    if (!index.isValid() || index.column() != KPOutlineColumns::Title || !isTextNotesShown()
        || !selectionModel()->isRowSelected(index.row(), index.parent()))
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The view's general option carries no cell position, so the cell's rectangle has to be set
    // before the delegate can match the point against its cards.
    option.rect = visualRect(index);
    const auto note = _delegate->noteAt(option, index, point);
    if (note && onStrip)
        *onStrip = note->onStrip;
    return note ? note->uid : QString();
}

void KPOutlineMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Ends the wait that the first click may have started in edit(), so no cell editor opens once
    // the double click has been handled.
    _clickEdit->stop();
    if (!noteCardAt(event->position()).isEmpty()) {
        // The release that follows a double click must be swallowed too, just as after a single
        // press on a card.
        _noteClickTaken = true;
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    KPBranchNode *branch = _model->branchForIndex(index);
    // There is no topic under the pointer, for instance below the last row, so the list's own
    // handling applies.
    if (!branch) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // A panel takes the edit: a cell editor left open beneath it would write
    // its old text back over the panel's change on the next focus change.
    if (opensPanelOnDoubleClick(index.column()))
        discardEditing();
    switch (index.column()) {
    case KPOutlineColumns::Picture:
        showPictureOfBranch(branch, visualRect(index));
        return;
    case KPOutlineColumns::Icons:
        // The window's icon picker, beside the clicked cell.
        if (QObject *target = controllerObject())
            QMetaObject::invokeMethod(target, "showIconsForView", Qt::DirectConnection,
                Q_ARG(QWidget *, viewport()), Q_ARG(QRect, visualRect(index)));
        return;
    case KPOutlineColumns::Indicators:
        performCommand("showTaskInfo");
        return;
    case KPOutlineColumns::Predecessors:
        performCommand("showPredecessorsInfo");
        return;
    case KPOutlineColumns::Resources:
        performCommand("showTaskResourcesList");
        return;
    case KPOutlineColumns::Title:
    case KPOutlineColumns::Start:
    case KPOutlineColumns::End:
    case KPOutlineColumns::Duration:
    case KPOutlineColumns::Work:
    case KPOutlineColumns::Priority:
    case KPOutlineColumns::Completion:
        if (_model->flags(index) & Qt::ItemIsEditable)
            QTreeView::edit(index, DoubleClicked, event);
        return;
    // Columns not named above take the double click without doing anything; it is not passed on to
    // the base class.
    default:
        return;
    }
}

// Has to agree with the panel cases in mouseDoubleClickEvent(). A panel column missing here would
// keep its open editor on a double click, and edit() would not delay its single click.
bool KPOutlineMapView::opensPanelOnDoubleClick(int column)
{
    switch (column) {
    case KPOutlineColumns::Picture:
    case KPOutlineColumns::Icons:
    case KPOutlineColumns::Indicators:
    case KPOutlineColumns::Predecessors:
    case KPOutlineColumns::Resources:
        return true;
    default:
        return false;
    }
}

bool KPOutlineMapView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A click on the selected row waits to see whether a double click
    // follows. Where that double click opens a panel, the wait is the view's
    // own, which the double click ends: the list's wait cannot be ended and
    // would open the editor under the panel.
    if (trigger == SelectedClicked && opensPanelOnDoubleClick(index.column())) {
        // Remembers the cell and starts the view's own timer for one double-click interval.
        // Returning false tells the list that no editor was opened.
        if (_model->flags(index) & Qt::ItemIsEditable) {
            _clickedCell = index;
            _clickEdit->start(QApplication::doubleClickInterval());
        }
        return false;
    }
    // Set by keyPressEvent() around the base class call, so typing that reaches the list's own
    // handling cannot open an editor through this method.
    if (trigger == AnyKeyPressed && _standardKeyHandling)
        return false;
    return QTreeView::edit(index, trigger, event);
}

void KPOutlineMapView::editClickedCell()
{
    // Things may have changed during the wait: the cell may be gone, another cell may be current,
    // or an editor may be open already. In each of these cases the late click is dropped.
    if (_clickedCell.isValid() && _clickedCell == currentIndex() && !isEditing())
        QTreeView::edit(_clickedCell, EditKeyPressed, nullptr);
}

void KPOutlineMapView::showPictureOfBranch(KPBranchNode *branch, const QRect &cell)
{
    KPPictureNode *picture = branch->picture().get();
    const QImage image = picture ? picture->image() : QImage();
    // No picture, or one whose image is unavailable, means there is nothing to show.
    if (image.isNull())
        return;
    // Only a picture referring to a file supplies a path; for other locations the path stays empty
    // and the viewer gets just the image.
    const QString path = picture->targetLocation() == KPReferenceNode::LocationFile
        ? picture->targetValue().toString()
        : QString();
    KPQuickViewController::sharedController()->showWithPathOrImage(path, image, viewport(), cell);
}

// Editing ------------------------------------------------------------------------------------

bool KPOutlineMapView::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}

// Returns true when no editor is left open. Entered values still waiting are written in either
// case, so a caller can rely on the model afterwards even if no editor was open.
bool KPOutlineMapView::commitEditing()
{
    if (!isEditing()) {
        writeEnteredValues();
        return true;
    }
    // If the current cell has no widget to offer, the focused widget is taken as the editor. The
    // view itself is excluded, since it can hold the focus without being an editor.
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        editor = QApplication::focusWidget();
    if (editor && editor != this) {
        // Committing must come before closing: closeEditor() marks the editor as closing, and
        // after that it commits nothing more.
        Q_EMIT _delegate->commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    writeEnteredValues();
    return !isEditing();
}

void KPOutlineMapView::writeEnteredValues()
{
    // The values are written right now, so a write still queued under this key is no longer
    // needed.
    platform::RunLoop::main().cancelPreviousPerformRequests(
        this, QStringLiteral("outlineWriteEnteredValues"));
    // Taken first: a question a write asks runs its own loop, in which
    // another value may be entered and written.
    for (const KPOutlineItemDelegate::EnteredValue &entered : _delegate->takeEnteredValues()) {
        // A value whose cell no longer exists, or belongs to a different model, is dropped.
        if (entered.index.isValid() && entered.index.model() == _model)
            _model->setData(entered.index, entered.value);
    }
}

void KPOutlineMapView::discardEditing()
{
    if (!isEditing())
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        editor = QApplication::focusWidget();
    // Closes without commitData(), so the text in the editor never reaches the model.
    if (editor && editor != this)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void KPOutlineMapView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The focus the closing moves makes a title editor report its end: an
    // edit closed, kept or discarded, commits nothing more.
    editor->setProperty("ztClosing", true);
    // Ending an edit never moves editing on to the next cell.
    if (hint == QAbstractItemDelegate::EditNextItem
        || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    QTreeView::closeEditor(editor, hint);
}

void KPOutlineMapView::performStartEditSelectedTitle()
{
    const QModelIndex title
        = _model->indexForBranch(branchAtRow(selectedRow()), KPOutlineColumns::Title);
    // With no usable row selected the index is invalid, and a title the model declares read-only
    // is left alone.
    if (!title.isValid() || !(_model->flags(title) & Qt::ItemIsEditable))
        return;
    setCurrentIndex(title);
    QTreeView::edit(title, EditKeyPressed, nullptr);
}

// Opens the cell editor for the start date of the selected row; without a valid cell nothing
// happens.
void KPOutlineMapView::editStartDate(QObject *)
{
    const QModelIndex cell
        = _model->indexForBranch(branchAtRow(selectedRow()), KPOutlineColumns::Start);
    if (cell.isValid())
        QTreeView::edit(cell, EditKeyPressed, nullptr);
}

void KPOutlineMapView::editEndDate(QObject *)
{
    const QModelIndex cell
        = _model->indexForBranch(branchAtRow(selectedRow()), KPOutlineColumns::End);
    if (cell.isValid())
        QTreeView::edit(cell, EditKeyPressed, nullptr);
}

// Drag and drop ------------------------------------------------------------------------------

QModelIndexList KPOutlineMapView::selectedIndexes() const
{
    // The tree's own answer takes a cell as hidden when its parent's first
    // column is, and that column (the entry number) mostly is: no row below
    // the top level would count as selected, nor start a drag.
    QModelIndexList shown;
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        bool visible = !isColumnHidden(index.column());
        // Climbs from the cell's row to the top level and drops the cell as soon as one row on the
        // way is hidden. Parents that are merely collapsed do not count as hidden.
        for (QModelIndex row = index; visible && row.isValid(); row = row.parent())
            visible = !isRowHidden(row.row(), row.parent());
        if (visible)
            shown.append(index);
    }
    return shown;
}

void KPOutlineMapView::startDrag(Qt::DropActions supportedActions)
{
    if (!_documentNode || _documentNode->isStyleTemplate())
        return;
    QModelIndexList rows = selectionModel()->selectedRows();
    QMimeData *data = _model->mimeData(rows);
    // Without data there is nothing to drag, so no drag object is created. Once set, the data
    // belongs to the drag.
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // What happens to the topics is the drop's: the source removes nothing.
    drag->exec(supportedActions & (Qt::MoveAction | Qt::CopyAction), Qt::MoveAction);
}

// Translates a point into a place for the drop. A null parent means the top level; a childIndex of
// -1 means onto the topic in parent, any other value a place between rows.
bool KPOutlineMapView::dropTargetAt(
    QPoint position, KPBranchNode **parent, qint64 *childIndex) const
{
    const QModelIndex index = indexAt(position);
    *parent = nullptr;
    *childIndex = -1;
    // Below the last row the drop goes to the end of the top level.
    if (!index.isValid()) {
        *childIndex = _model->rowCount();
        return true;
    }
    KPBranchNode *branch = _model->branchForIndex(index);
    const QRect rect = visualRect(index);
    // The upper and lower quarter of a row mean before and after, the middle means onto it. In a
    // row 24 pixels high the margin is 6: offsets 0 to 5 go before, 6 to 17 onto and 18 to 23
    // after. Very low rows still keep 2 pixels at each edge.
    const int margin = std::max(2, rect.height() / 4);
    if (position.y() - rect.top() < margin) {
        *parent = _model->branchForIndex(index.parent());
        *childIndex = index.row();
    } else if (rect.bottom() - position.y() < margin) {
        *parent = _model->branchForIndex(index.parent());
        *childIndex = index.row() + 1;
    } else {
        *parent = branch;
    }
    // Rows of a focused or filtered outline count in the model's own lists.
    if (*childIndex >= 0 && !index.parent().isValid() && _documentNode) {
        // Replaces the view's row number with the topic's place among the root branches and keeps
        // the before or after offset. If view row 2 is root branch 5, a drop below it turns 3 into
        // 5 + (3 - 2) = 6.
        const auto &roots = _documentNode->rootBranches();
        KPBranchNode *at = _model->branchForIndex(index);
        const qint64 modelIndex = indexIn(roots, at);
        if (modelIndex >= 0)
            *childIndex = modelIndex + (*childIndex - index.row());
    }
    return true;
}

bool KPOutlineMapView::canDrop(const QMimeData *data, KPBranchNode *parent) const
{
    if (!data || !_documentNode || _documentNode->isStyleTemplate())
        return false;
    // Data other than topics cannot create a cycle, so it passes here; whether it can be used is
    // decided in acceptDrop().
    if (!data->hasFormat(KPPasteboardTypes::KPSelectionPboardType))
        return true;
    const KPSelection::Ptr topics = KPSelection::selectionFromString(
        QString::fromUtf8(data->data(KPPasteboardTypes::KPSelectionPboardType)));
    if (!topics)
        return false;
    for (KPBranchNode *topic : topics->allBranches()) {
        // Never onto or into itself.
        if (parent && (parent == topic || parent->isSubbranchOf(topic)))
            return false;
    }
    return true;
}

void KPOutlineMapView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!canDrop(event->mimeData(), nullptr) && !event->mimeData()->hasText()
        && !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    // The base class sets up its drag state but also gives its own verdict on the event, so the
    // acceptance has to come after it.
    QTreeView::dragEnterEvent(event);
    event->acceptProposedAction();
}

void KPOutlineMapView::dragMoveEvent(QDragMoveEvent *event)
{
    // Called for scrolling at the edges and the drop indicator. Its verdict on the event is
    // replaced by that of canDrop() below.
    QTreeView::dragMoveEvent(event);
    KPBranchNode *parent = nullptr;
    qint64 childIndex = -1;
    dropTargetAt(event->position().toPoint(), &parent, &childIndex);
    if (canDrop(event->mimeData(), parent))
        event->acceptProposedAction();
    else
        event->ignore();
}

void KPOutlineMapView::dropEvent(QDropEvent *event)
{
    KPBranchNode *parent = nullptr;
    qint64 childIndex = -1;
    dropTargetAt(event->position().toPoint(), &parent, &childIndex);
    const bool done
        = canDrop(event->mimeData(), parent) && acceptDrop(event->mimeData(), parent, childIndex);
    // The drop did all there is to do; the drag source removes nothing.
    event->setDropAction(done ? Qt::CopyAction : Qt::IgnoreAction);
    // The event is accepted even if nothing was done; the drop action tells the source how it
    // ended.
    event->accept();
    // The base class's dropEvent() is not called, so its closing steps are done here: stopping the
    // scrolling, leaving the dragging state and repainting.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

// Returns a copy not yet inserted anywhere; the caller places it and removes the original. If
// either document has no reference host, the copy is returned without its embedded files being
// carried over.
std::shared_ptr<KPBranchNode> KPOutlineMapView::copyFromOtherDocument(KPBranchNode *topic)
{
    KPDocumentNode *source = topic->documentNode();
    auto copy = std::static_pointer_cast<KPBranchNode>(topic->copy());
    KPReferenceHost *from = KPReferenceHost::of(source);
    KPReferenceHost *to = KPReferenceHost::of(_documentNode);
    if (!from || !to)
        return copy;
    // Embedded files travel with the copy at every level.
    const auto carry = [&](KPReferenceNode *reference) {
        // Only references to files inside the source document need this. Links and paths outside
        // it mean the same in either document.
        if (!reference || reference->targetLocation() != KPReferenceNode::LocationLocal)
            return;
        const QString name = reference->targetReferenceId();
        // Null data means the source could not supply the file; the reference then keeps its old
        // target. Otherwise the file is stored here and the reference is pointed at the new
        // resource.
        const QByteArray data = from->packageData(name);
        if (!data.isNull())
            reference->setTargetRef(to->addInternalResource(data, QFileInfo(name).fileName()));
    };
    // Works through the copied tree with a list instead of recursion. Each node hands over its
    // picture, attachments and text notes and then adds its children, so depth is no concern.
    QList<KPBranchNode *> pending { copy.get() };
    while (!pending.isEmpty()) {
        KPBranchNode *each = pending.takeLast();
        carry(each->picture().get());
        for (const auto &reference : each->attachments())
            carry(reference.get());
        for (const auto &reference : each->textnotes())
            carry(reference.get());
        for (const auto &child : each->branches())
            pending << child.get();
    }
    return copy;
}

QList<KPBranchNode *> KPOutlineMapView::moveTopicsInto(
    const QList<KPBranchNode *> &topics, KPBranchNode *parent, qint64 childIndex)
{
    KPNode *target = parent ? static_cast<KPNode *>(parent) : _documentNode.data();
    // A drop onto a topic arrives as -1 and puts the moved topics first among its children.
    const qint64 base = childIndex < 0 ? 0 : childIndex;
    qint64 placed = 0;
    QList<KPBranchNode *> landed;
    for (KPBranchNode *topic : topics) {
        // Each topic asks for the place after the previous one: three topics arriving from another
        // document at place 4 ask for 4, 5 and 6.
        const qint64 wanted = base + placed++;
        KPNode *from = topic->parentNode();
        if (!from)
            continue;
        if (topic->documentNode() != _documentNode) {
            // From another document: a copy with its files arrives here and
            // the topic leaves its own, so no node lives in two histories.
            const std::shared_ptr<KPBranchNode> original = sharedOf(topic);
            const std::shared_ptr<KPBranchNode> copy = copyFromOtherDocument(topic);
            insertInto(target, copy, wanted);
            removeFrom(from, original);
            // The copy is owned by its new parent by now, so the raw pointer stays valid after the
            // local shared pointer has gone.
            landed << copy.get();
            continue;
        }
        // Recorded before the checks for an unchanged place, so a topic dropped where it already
        // was is still expanded and selected afterwards.
        landed << topic;
        const auto *siblings = siblingsOf(topic);
        // A topic at place 3 wanted at 3 or at 4 would end up at 3 again; the test below leaves
        // both cases alone.
        const qint64 index = siblings ? indexIn(*siblings, topic) : -1;
        if (index < 0)
            continue;
        // The target counts places before the removal: a topic dropped just
        // before or after itself stays, with no undo step.
        if (from == target && (index == wanted || index + 1 == wanted))
            continue;
        moveItem(index, from, wanted, target);
    }
    return landed;
}

bool KPOutlineMapView::isDocumentPacked() const
{
    KPReferenceHost *host = KPReferenceHost::of(_documentNode);
    return host && host->isDocumentPacked();
}

bool KPOutlineMapView::dropMediaItem(const QMimeData *data, KPBranchNode *parent)
{
    const QString uid = QString::fromUtf8(data->data(KPPasteboardTypes::KPMCItemPboardType));
    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    // An id the catalog cannot resolve gives an empty map, and the drop is refused.
    const QVariantMap item = catalog->itemForId(uid).toMap();
    if (item.isEmpty())
        return false;
    const QString name = item.value(QStringLiteral("name")).toString();
    const bool isImage = item.value(QStringLiteral("isImage")).toBool();
    // A catalog picture dragged with its image becomes an image attachment;
    // with no topic under it the drop is taken and nothing is added.
    const QImage image = isImage ? KPDropTool::imageOfMimeData(data) : QImage();
    // An image item over a topic but without image data does not enter here; it goes on to the
    // file route below and may still be attached by its path.
    if (isImage && (!parent || !image.isNull())) {
        if (parent && KPDropTool::addImageAttachment(image, parent, name))
            catalog->addToRecent(item.value(QStringLiteral("uniqueId")).toString());
        return true;
    }
    const QString path = item.value(QStringLiteral("filePath")).toString();
    const qint32 type = item.value(QStringLiteral("referenceType")).toInt();
    if (!parent || path.isEmpty() || type < 0)
        return false;
    std::shared_ptr<KPReferenceNode> attachment = parent->addAttachmentWithType(type);
    attachment->setFilePath(path);
    attachment->setTitle(name);
    // Comes after the path is set, because the attachment can only pack a file it already knows.
    if (isDocumentPacked())
        attachment->packResource();
    catalog->addToRecent(item.value(QStringLiteral("uniqueId")).toString());
    return true;
}

bool KPOutlineMapView::dropFiles(const QMimeData *data, KPBranchNode *parent)
{
    if (!parent)
        return false;
    constexpr qint32 pictureType = 6;
    bool added = false;
    for (const QString &path : KPDropTool::filePaths(data)) {
        const QFileInfo file(path);
        // The kind is judged by the file suffix. Folders and files of other kinds go to the
        // attachment call below.
        if (file.isFile()
            && KPReferenceNode::referenceTypeForFileType(file.suffix()) == pictureType) {
            // A picture file is kept as an image attachment; one that does
            // not load is skipped.
            QImageReader reader(path);
            // Applies the orientation stored in the file, so photographs do not end up lying on
            // their side.
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull()
                && KPDropTool::addImageAttachment(image, parent, file.completeBaseName())) {
                selectBranch(parent);
                added = true;
            }
            continue;
        }
        // The attachment call stands before "|| added" on purpose: the other way round, the first
        // success would keep the following files from being attached.
        added = KPDropTool::addFileAttachment(parent, path, isDocumentPacked()) != nullptr || added;
    }
    return added;
}

bool KPOutlineMapView::dropResearchNote(const QMimeData *data, KPBranchNode *parent)
{
    // The note owns its contents and must live as long as the raw pointer taken from it on the
    // next line.
    const KPDropTool::ResearchNote note = KPDropTool::readResearchNote(data);
    const QMimeData *contents = note.contents.get();
    if (!contents)
        return false;
    lockReload();
    // The citation belongs to what the note became: its picture or its
    // text note; files made of it cite nothing.
    QString owner;
    // The first match wins: an image before files, files before text. A note with both a picture
    // and text becomes an image attachment with the text as its name.
    if (contents->hasImage()) {
        const QImage image = KPDropTool::imageOfMimeData(contents);
        if (const auto attachment = KPDropTool::addImageAttachment(image, parent, contents->text()))
            owner = attachment->uniqueId();
    } else if (!KPDropTool::filePaths(contents).isEmpty()) {
        dropFiles(contents, parent);
    } else if (contents->hasText()) {
        // The window adds text notes to the selected topic, so the target has to be selected
        // first.
        selectBranch(parent);
        KPWindowControlling *window = KPWindowControlling::controllerForWidget(this);
        if (KPCommentNode *text = window ? window->addTextNoteWithString(contents->text()) : nullptr)
            owner = text->uniqueId();
    }
    // The owner stays empty when nothing was attached or only files were, and then no citation is
    // written.
    if (!owner.isEmpty())
        KPDropTool::citeResearchSource(_documentNode, note, owner);
    unlockReload();
    return true;
}

bool KPOutlineMapView::acceptDrop(const QMimeData *data, KPBranchNode *parent, qint64 childIndex)
{
    if (!_documentNode || _documentNode->isStyleTemplate() || !data)
        return false;
    // Tested before the other formats, since such a note can also carry files or text that the
    // branches below would claim. It needs a topic beneath it and handles its own reload lock.
    if (KPDropTool::isResearchNote(data))
        return parent && dropResearchNote(data, parent);
    lockReload();
    bool performed = false;
    // The moved topics show their sub-topics where they land, as the target does.
    QList<QPointer<KPBranchNode>> moved;
    if (data->hasFormat(KPPasteboardTypes::KPSelectionPboardType)) {
        const KPSelection::Ptr topics = KPSelection::selectionFromString(
            QString::fromUtf8(data->data(KPPasteboardTypes::KPSelectionPboardType)));
        // Only the topmost of the selected branches are moved; their sub-branches travel with them
        // and must not be moved a second time.
        const QList<KPBranchNode *> branches
            = topics ? topics->allTopBranches() : QList<KPBranchNode *>();
        if (!branches.isEmpty()) {
            for (KPBranchNode *branch : moveTopicsInto(branches, parent, childIndex))
                moved.append(branch);
            performed = true;
        }
    } else if (data->hasFormat(KPPasteboardTypes::KPMCItemPboardType)) {
        performed = dropMediaItem(data, parent);
    } else if (!KPDropTool::filePaths(data).isEmpty()) {
        performed = dropFiles(data, parent);
    } else if (parent && (data->hasUrls() || data->hasText())) {
        // Plain text is text: a note on the topic, or a link for an address.
        // The window adds either to the selected topic once the drop has
        // ended: the link after the user confirmed it in its modal panel,
        // the note with its editor opened.
        // The map's rule: "Todo: milk" is text, not an address.
        const QUrl url = KPDropTool::linkOfMimeData(data);
        const bool isLink = !url.isEmpty();
        const QString text = data->text();
        // The queued call works on whatever topic is selected at that time, so the target is
        // selected now.
        selectBranch(parent);
        if (isLink || !text.isEmpty()) {
            QPointer<KPOutlineMapView> self(this);
            platform::RunLoop::main().perform(
                this, QStringLiteral("outlineDroppedText"),
                [self, isLink, url, text] {
                    KPWindowControlling *window
                        = self ? KPWindowControlling::controllerForWidget(self) : nullptr;
                    if (!window)
                        return;
                    if (isLink)
                        window->addHyperlinkAttachmentWithURL(url);
                    else
                        window->addTextNoteWithString(text);
                },
                0);
        }
        performed = true;
    }
    unlockReload();
    // Opening the rows waits for the run loop because the rows of the new topics do not exist
    // until the reload is done. A drop at the top level that moved no topics has nothing to open.
    if (performed && (parent || !moved.isEmpty())) {
        QPointer<KPOutlineMapView> self(this);
        // The target is kept alive until the queued call runs. The moved topics are only watched,
        // and a deleted one becomes null.
        const std::shared_ptr<KPBranchNode> target = parent ? sharedOf(parent) : nullptr;
        platform::RunLoop::main().perform(
            this, QStringLiteral("outlineExpandDropTarget"),
            [self, target, moved] {
                if (!self)
                    return;
                QList<KPBranchNode *> landed;
                // Leaves out topics that were deleted or left this document in the meantime, so
                // they are neither expanded nor selected.
                for (KPBranchNode *branch : moved)
                    if (branch && branch->documentNode() == self->_documentNode)
                        landed.append(branch);
                QList<KPBranchNode *> expanded = landed;
                // The target comes first, so it is opened before the moved topics beneath it.
                if (target)
                    expanded.prepend(target.get());
                for (KPBranchNode *branch : expanded) {
                    // A topic without a row in the current view has an invalid index and is
                    // skipped.
                    const QModelIndex index = self->_model->indexForBranch(branch);
                    if (index.isValid())
                        self->expand(index);
                }
                // The moved rows stay the rows picked, as when they were dragged.
                if (!landed.isEmpty() && self->_context)
                    KPViewSelection::setSelection(self->_context.get(),
                        KPSelection::selectionWithArray(
                            QList<KPNode *>(landed.begin(), landed.end())));
            },
            0);
    }
    return performed;
}
