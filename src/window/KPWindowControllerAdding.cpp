/*
 * Adds topics and pictures to the map, folds and retitles topics, and turns or mirrors pictures.
 * The actions that add topics finalize the current tool before they change the model, and end by
 * selecting the new node. Pictures take a longer path: the click point is stored in
 * lastClickPoint, a file dialog opens without blocking, and its callback attaches the chosen file
 * to the selected topic or makes a floating picture. A floating picture's offset comes from the
 * selected topic, the menu click, the last root topic or the stored point, in that order. Points
 * in view coordinates go through toLayout() before a style stores them.
 */
#include "window/KPWindowController.h"

#include "app/KPPreferences.h"
#include "foundation/QNAlertPanel.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "package/KPDocument.h"
#include "platform/UserDefaults.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "window/KPExportPanels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <cmath>

namespace windowaddingdetail {

// The last point where a picture was asked for, in map coordinates; one for
// the whole program, as the user sees one pointer.
QPointF lastClickPoint;

// Rounds towards minus infinity, not towards zero: (12.7, -3.2) becomes (12, -4).
QPointF floored(QPointF point)
{
    return { std::floor(point.x()), std::floor(point.y()) };
}

// A null sender and a sender without a "tag" property both give 0. Callers test for 1, which
// addBranch() takes as a request for a root topic and addPicture() as a request for a picture
// inside the selected topic.
int senderTag(QObject *sender)
{
    return sender ? sender->property("tag").toInt() : 0;
}

} // namespace windowaddingdetail

// Without a layout context the point comes back unchanged, still in view coordinates, so callers
// need no check of their own.
QPointF KPWindowController::toLayout(QPointF viewPoint) const
{
    KPLayoutContext *context = layoutContext();
    return context ? context->convertPointToCell(viewPoint, nullptr) : viewPoint;
}

// The result is in view coordinates, so callers pass it through toLayout(). An open context menu
// wins; otherwise it is the centre of the visible part of the map, or of the whole view when there
// is no scroll view. Without a map view it is (0, 0).
QPointF KPWindowController::clickPoint() const
{
    if (auto *tool
        = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool()))
        return tool->clickPoint();
    KPMindMapView *view = mapView();
    if (!view)
        return {};
    if (KPScalingScrollView *scroll = view->scalingScrollView())
        return scroll->documentVisibleRect().center();
    return QRectF(view->rect()).center();
}

// The last selected topic, or the last root topic when none is selected. Null means there is
// nothing to refer to. The pointer does not keep the topic alive, so a caller that takes it out of
// the tree must hold a shared pointer first.
KPBranchNode *KPWindowController::referenceBranch() const
{
    const QList<KPBranchNode *> branches = selection()->allBranches();
    if (!branches.isEmpty())
        return branches.last();
    KPDocumentNode *node = documentNode();
    return node && !node->rootBranches().isEmpty() ? node->rootBranches().last().get() : nullptr;
}

namespace windowaddingdetail {

// A new root topic at a point in layout coordinates. A point the user did
// not show (`pointed` false) is moved off the topics there.
void addRootBranchAt(KPWindowController &window, QPointF point, bool pointed)
{
    // Used without a check: both callers return early when there is no document node.
    KPDocumentNode *node = window.documentNode();
    auto branch = std::make_shared<KPBranchNode>();
    node->addRootBranch(branch);
    if (!pointed) {
        // A new topic placed on the map would hide what is there: it goes
        // just outside the topics' bounds when the centre lies within them.
        QRectF bounds;
        if (KPLayoutContext *context = window.layoutContext()) {
            for (const auto &root : node->rootBranches()) {
                // The new topic is already among the roots by now, so it is skipped and cannot
                // count as an obstacle to itself.
                KPLayoutCell *cell = root == branch ? nullptr : context->cellForNode(root.get());
                if (cell)
                    bounds |= cell->convertRectToCell(cell->bounds(), nullptr);
            }
        }
        // The point travels as a rectangle of zero size, so the top left corner of the result is
        // the moved point.
        point = KPLayoutContext::frameOutside(QRectF(point, QSizeF(0, 0)), { bounds }).topLeft();
    }
    branch->branchStyle()->setBranchParentOffset(floored(point));
    window.selectNode(branch.get());
}

} // namespace windowaddingdetail

void KPWindowController::addRootBranch(QObject *)
{
    if (!documentNode())
        return;
    // Comes before the tool is looked up, so that `pointed` and clickPoint() both judge by the
    // tool that is current afterwards.
    KPToolManager::sharedManager().finalizeCurrentTool();
    // Under a context menu the user pointed at the place.
    const bool pointed
        = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    windowaddingdetail::addRootBranchAt(*this, toLayout(clickPoint()), pointed);
}

// The caller's point counts as shown by the user, so the topic stays there even when it lies over
// others.
void KPWindowController::addRootBranchAtPoint(QPointF viewPoint)
{
    if (!documentNode())
        return;
    KPToolManager::sharedManager().finalizeCurrentTool();
    windowaddingdetail::addRootBranchAt(*this, toLayout(viewPoint), true);
}

void KPWindowController::saveAsTemplate(QObject *)
{
    if (!_document)
        return;
    KPExportPanels::SaveRequest request;
    request.formats = { { tr("Template"), QStringLiteral("zttx"), 0 } };
    request.directory = KPPreferences::userTemplatesFolder();
    request.name = KPDocument::templateFileName(_document->displayName(), documentLayout());
    // The template library lists what lies in the templates folder: the
    // panel makes no folders there.
    request.createsFolders = false;
    // The panel answers through a callback, and the document may be gone by then; the guarded
    // pointer then reads as null and nothing is saved.
    const QPointer<KPDocument> document = _document;
    KPExportPanels::current().chooseSavePath(
        _window, request, [document](const QString &path, qint32) {
            if (path.isEmpty() || !document)
                return;
            if (!document->saveDocumentAsTemplate(path, nullptr))
                QNRunAlertPanel(tr("Failed to create template"), QString(), tr("OK"));
        });
}

// Adds a sibling right after the reference topic: with the reference at index 2 the new topic goes
// to index 3. A reference without a parent cannot have such a sibling, so it gets a child instead.
void KPWindowController::addBranch(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    if (windowaddingdetail::senderTag(sender) == 1 || node->rootBranches().isEmpty()) {
        addRootBranch(sender);
        return;
    }
    KPToolManager::sharedManager().finalizeCurrentTool();
    KPBranchNode *reference = referenceBranch();
    KPBranchNode *parent = reference ? reference->parentBranch() : nullptr;
    if (!parent) {
        addSubbranch(sender);
        return;
    }
    auto branch = std::make_shared<KPBranchNode>();
    parent->insertBranch(branch, reference->branchIndex() + 1);
    selectNode(branch.get());
}

// Puts a new topic between the reference topic and its parent. With children A, B, C and B as the
// reference, B is taken out, the new topic goes in at index 1 and B moves under it, giving A, new,
// C. A topic without a parent is refused with a beep.
void KPWindowController::addPrebranch(QObject *)
{
    KPToolManager::sharedManager().finalizeCurrentTool();
    KPBranchNode *reference = referenceBranch();
    KPBranchNode *parent = reference ? reference->parentBranch() : nullptr;
    if (!parent) {
        beep();
        return;
    }
    // Read before the removal, while the topic still has its place under the parent.
    const qint64 index = reference->branchIndex();
    // Holds the topic while it belongs to no parent; without this, removeBranch() could drop the
    // last owner and destroy it together with its subtopics.
    const auto kept = std::static_pointer_cast<KPBranchNode>(reference->shared_from_this());
    parent->removeBranch(kept);
    auto branch = std::make_shared<KPBranchNode>();
    parent->insertBranch(branch, index);
    branch->insertBranch(kept, -1);
    branch->branchStyle()->setBranchCollapsed(false);
    selectNode(branch.get());
}

void KPWindowController::addSubbranch(QObject *)
{
    KPToolManager::sharedManager().finalizeCurrentTool();
    KPBranchNode *reference = referenceBranch();
    if (!reference) {
        beep();
        return;
    }
    auto branch = std::make_shared<KPBranchNode>();
    reference->insertBranch(branch, -1);
    // A folded parent would hide the topic that is selected next.
    if (reference->branchStyle()->branchCollapsed())
        reference->branchStyle()->setBranchCollapsed(false);
    selectNode(branch.get());
}

// Topics with a level below 1 and topics without children cannot be folded and only beep.
void KPWindowController::toggleCollapser(QObject *)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch || branch->level() < 1 || branch->branches().isEmpty()) {
        beep();
        return;
    }
    const auto style = branch->branchStyle();
    style->setBranchCollapsed(!style->branchCollapsed());
}

// Opens the title in one of two places: in the outline's row when the active outline shares this
// layout context, otherwise through the title tool on the map.
void KPWindowController::editTitle(QObject *)
{
    KPBranchNode *branch = selectedBranch();
    KPLayoutContext *context = layoutContext();
    if (!branch || !context) {
        beep();
        return;
    }
    // The outline and the Gantt table draw no topic to type over in place:
    // the row's own title opens, where the user sees what is typed.
    if (KPOutlineMapView *table = activeOutlineView(); table && table->layoutContext() == context) {
        table->setFocus();
        table->performStartEditSelectedTitle();
        return;
    }
    KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPBranchTitleTool"),
        KPTool::Object(static_cast<KPNode *>(branch)), context, nullptr);
}

// Pictures -----------------------------------------------------------------------------------

void KPWindowController::addPicture(QObject *sender)
{
    if (!_window)
        return;
    // Taken before the dialog opens, because the context menu may no longer be the current tool
    // when a file is chosen.
    windowaddingdetail::lastClickPoint = toLayout(clickPoint());
    auto &defaults = platform::UserDefaults::standard();
    const QString folder = defaults.string(QStringLiteral("KPLastPictureFolder"));
    auto *dialog = new QFileDialog(_window, tr("Select File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The filter follows what the installed Qt image plugins can read, in the form "*.png *.jpg".
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    dialog->setNameFilter(tr("Images (%1)").arg(patterns.join(QLatin1Char(' '))));
    // The remembered folder may have been removed since; the dialog then keeps its own starting
    // directory.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    // Read now and captured by value, so the callback does not depend on the sender still
    // existing.
    const bool branchPicture = windowaddingdetail::senderTag(sender) == 1;
    QPointer<KPWindowController> self(this);
    connect(dialog, &QFileDialog::filesSelected, this,
        [self, dialog, branchPicture](const QStringList &files) {
            if (!self || files.isEmpty())
                return;
            platform::UserDefaults::standard().setString(
                QStringLiteral("KPLastPictureFolder"), dialog->directory().absolutePath());
            if (branchPicture)
                self->_addBranchPictureWithPath(files.first());
            else
                self->_addFloatingPictureWithPath(files.first());
        });
    // Returns at once. The dialog therefore lives on the heap, deletes itself on closing and
    // reports through filesSelected.
    dialog->open();
}

// Works on the topic selected when the file is chosen, which may differ from the one selected when
// the dialog opened. The title drops only the last suffix: "site.plan.png" gives "site.plan".
void KPWindowController::_addBranchPictureWithPath(const QString &path)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch) {
        beep();
        return;
    }
    auto picture = branch->addPicture();
    picture->setFilePath(path);
    picture->setTitle(QFileInfo(path).completeBaseName());
    picture->fixEXIFRotationForImageWithPath(path);
    selectNode(branch);
}

// The offset is 70 percent of the topic's size, rounded up, with signs set by the layout type of
// its group. For a cell of 101 by 41 and a gap of 100, type 3 gives (-171, 29), type 4 gives (71,
// -29) and other types give (71, 29).
QPointF KPWindowController::floatingOffsetBeside(KPBranchNode *branch, double rightToLeftGap) const
{
    KPLayoutContext *context = layoutContext();
    KPBranchCell *cell = context ? context->branchCellForNode(branch) : nullptr;
    // A default QSizeF is -1 by -1, and rounding -0.7 up gives zero, so a topic without a cell
    // yields a zero offset.
    const QSizeF size = cell ? cell->frame().size() : QSizeF();
    const double w = std::ceil(0.7 * size.width());
    const double h = std::ceil(0.7 * size.height());
    auto *group = cell ? dynamic_cast<KPBranchGroupCell *>(cell->parent()) : nullptr;
    const int type = group ? group->layoutType() : 0;
    if (type == 3)
        return windowaddingdetail::floored({ -(w + rightToLeftGap), h });
    if (type == 4)
        return windowaddingdetail::floored({ w, -h });
    return windowaddingdetail::floored({ w, h });
}

// Gives a place on the map, not a distance from a topic. For a last root at (200, 100) sized 120
// by 40, with both arguments 50, type 3 gives (370, 120), type 2 gives (150, 120) and other types
// give (210, 240). Empty when there is no root topic, so that the caller can fall back.
std::optional<QPointF> KPWindowController::floatingOffsetByLastRoot(
    double leftGap, double belowShift) const
{
    KPDocumentNode *node = documentNode();
    if (!node || node->rootBranches().isEmpty())
        return std::nullopt;
    KPLayoutContext *context = layoutContext();
    KPBranchNode *last = node->rootBranches().last().get();
    KPBranchCell *cell = context ? context->branchCellForNode(last) : nullptr;
    const QRectF r = cell ? cell->convertRectToCell(cell->bounds(), nullptr) : QRectF();
    auto *group = cell ? dynamic_cast<KPBranchGroupCell *>(cell->parent()) : nullptr;
    const int type = group ? group->layoutType() : 0;
    if (type == 3)
        return QPointF(r.x() + r.width() + 50, r.y() + r.height() / 2);
    if (type == 2)
        return QPointF(r.x() - leftGap, r.y() + r.height() / 2);
    return QPointF(r.x() + r.width() / 2 - belowShift, r.y() + r.height() + 100);
}

void KPWindowController::_addFloatingPictureWithPath(const QString &path)
{
    using namespace windowaddingdetail;
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    auto picture = std::make_shared<KPPictureNode>();
    picture->setFilePath(path);
    picture->setTitle(QFileInfo(path).completeBaseName());
    picture->image();
    KPBranchNode *branch = selectedBranch();
    if (branch)
        picture->setFloatingTargetNode(branch);
    node->addPicture(picture);
    picture->fixEXIFRotationForImageWithPath(path);
    // With a target topic the offset is a distance based on that topic's size; in the other cases
    // it is a place in layout coordinates.
    QPointF offset;
    auto *menuTool
        = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    if (branch) {
        offset = floatingOffsetBeside(branch, 100);
    } else if (menuTool && !menuTool->clickPoint().isNull()) {
        // A click point of (0, 0) counts as no click and falls through to the next choice.
        offset = floored(toLayout(menuTool->clickPoint()));
    } else if (const auto beside = floatingOffsetByLastRoot(50, 50)) {
        offset = *beside;
    } else {
        // Reached only without a selected topic, a menu click or a root topic; the point is the
        // one addPicture() stored.
        offset = floored(lastClickPoint);
    }
    PMStyle::styleWithStyle<PMPictureStyle>(picture->style())
        ->floatingStyle()
        ->setFloatingTargetOffset(offset);
    selectNode(picture.get());
    KPAccessibilityAnnouncer::announce(_window, QStringLiteral("Floating picture was added"));
}

// The low two bits of the code count quarter turns and bit 4 marks a flip, while the setter takes
// degrees. Code 6 is flipped with two turns: 6 & 3 is 2, so 270 is set. Three turns wrap round to
// 0.
void KPWindowController::pictureRotateRight(QObject *)
{
    for (KPNode *picture : selection()->allPictures()) {
        const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
        style->setPictureRotate(((style->pictureRotateFlip() & 3) + 1) % 4 * 90);
    }
}

// Adding 3 modulo 4 is one turn back without going negative: 0 becomes 270.
void KPWindowController::pictureRotateLeft(QObject *)
{
    for (KPNode *picture : selection()->allPictures()) {
        const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
        style->setPictureRotate(((style->pictureRotateFlip() & 3) + 3) % 4 * 90);
    }
}

// Toggles bit 4 and keeps the quarter turns: 1 becomes 5, and 5 becomes 1 again.
void KPWindowController::pictureFlip(QObject *)
{
    for (KPNode *picture : selection()->allPictures()) {
        const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
        const qint64 code = style->pictureRotateFlip();
        style->setPictureRotateFlip(code & 4 ? code & 3 : code | 4);
    }
}
