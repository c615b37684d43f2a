/*
 * Classifies what a drag carries, shows its feedback on the topic under the pointer and supplies
 * the helpers that turn dropped data into floating pictures and attachments. On each move
 * draggingUpdated classifies the mime data; for a picture over a topic it makes that topic the
 * active drop branch and asks the branch's drop cell for the zone. The active drop branch is the
 * state these methods share, and setActiveDropBranch keeps it in step with the drop cell hung on
 * the branch's cell. A drag has to end in discardTool, which clears both.
 */
#include "views/KPDropTool.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchDropCell.h"
#include "layout/KPBranchGroupCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNode.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"

#include <QBuffer>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUuid>
#include <cmath>

namespace droptool_cpp {
constexpr qint32 imageReferenceType = 6;
} // namespace droptool_cpp

KPDropTool::~KPDropTool() = default;

bool KPDropTool::activateTool()
{
    KPDocumentNode *document = documentNode();
    if (!document || document->isStyleTemplate() || !canvasView())
        return false;
    return KPTool::activateTool();
}

void KPDropTool::startWithEvent(QEvent *)
{
    if (context())
        context()->setHighlights(nullptr);
    discardTool();
}

void KPDropTool::discardTool()
{
    // A drag given up over a topic leaves nothing of its feedback drawn.
    if (_activeDropBranch && context())
        context()->setHighlights(nullptr);
    setActiveDropBranch(nullptr);
    KPTool::discardTool();
}

QString KPDropTool::targetRefForMediaItem(const QVariantMap &item)
{
    if (item.value(QStringLiteral("isExternalItem")).toBool())
        return KPReferenceNode::targetRefWithLocation(
            KPReferenceNode::LocationFile, item.value(QStringLiteral("filePath")).toString());
    return KPReferenceNode::targetRefWithLocation(
        KPReferenceNode::LocationMediaCatalog, item.value(QStringLiteral("uniqueId")).toString());
}

QStringList KPDropTool::filePaths(const QMimeData *mime)
{
    QStringList paths;
    for (const QUrl &url : mime->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    return paths;
}

// The first kind that matches wins, so a drag with both an image and text counts as a picture.
// Moves and the drop classify through this same method, which keeps the feedback in line with the
// result.
KPDropTool::DropInfo KPDropTool::dropInfoForMimeData(const QMimeData *mime, KPBranchNode *branch)
{
    DropInfo info;
    info.mime = mime;
    info.branch = branch;
    if (!mime)
        return info;
    // The item is kept even when it is no image: performDragOperation goes by mediaItem being
    // filled, not by the kind flags.
    if (mime->hasFormat(KPPasteboardTypes::KPMCItemPboardType))
        info.mediaItem
            = KPReferenceMediaCatalog::shared()
                  ->itemForId(QString::fromUtf8(mime->data(KPPasteboardTypes::KPMCItemPboardType)))
                  .toMap();
    // A research note is its text until dropped: what it holds is known
    // from the note, without fetching it.
    const ResearchKind research = researchNoteKind(mime);
    if (info.mediaItem.value(QStringLiteral("isImage")).toBool() || research.picture) {
        info.picture = true;
        return info;
    }
    if (mime->hasImage() || mime->hasFormat(KPPasteboardTypes::KPPictureNodePboardType)) {
        info.picture = true;
        return info;
    }
    if (research.files) {
        info.file = true;
        return info;
    }
    const QStringList paths = filePaths(mime);
    if (!paths.isEmpty()) {
        // One picture file can go into a drop zone. Two picture files, or one file of another
        // type, count as files.
        const bool onePicture = paths.size() == 1
            && KPReferenceNode::referenceTypeForFileType(QFileInfo(paths.first()).suffix())
                == droptool_cpp::imageReferenceType;
        (onePicture ? info.picture : info.file) = true;
        return info;
    }
    info.text = mime->hasText() || carriesRichText(mime);
    return info;
}

// File and text drags return before the drop zones are touched, so zones are put up for pictures
// only.
Qt::DropAction KPDropTool::draggingUpdated(QDropEvent *event)
{
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    if (!context() || !map)
        return Qt::IgnoreAction;
    const QPointF point = map->viewPointFromWidget(event->position());
    KPBranchNode *branch = context()->branchNodeAtPoint(point);
    const DropInfo info = dropInfoForMimeData(event->mimeData(), branch);
    if (info.file)
        return Qt::LinkAction;
    if (info.text)
        return Qt::CopyAction;
    if (!info.picture)
        return Qt::IgnoreAction;
    // Off the topics a picture will float at the point, so the zones and highlight of the topic
    // just left are taken away.
    if (!branch) {
        setActiveDropBranch(nullptr);
        context()->setHighlights(nullptr);
        return Qt::CopyAction;
    }
    // The branch has to be set first: that hangs the drop cell on it, and without a drop cell the
    // zone is 0.
    setActiveDropBranch(branch);
    const int zone = highlightDropZoneAtPoint(point);
    context()->setHighlights(KPSelection::selectionWithNode(branch));
    return zone == 4 || zone == 5 ? Qt::LinkAction : Qt::CopyAction;
}

void KPDropTool::setActiveDropBranch(KPBranchNode *branch)
{
    // Runs on every move of a picture, so staying on one topic must not rebuild its drop cell and
    // lose the highlighted zone.
    if (branch == _activeDropBranch)
        return;
    // The old cell is cleared before the member changes, because activeBranchCell finds the cell
    // through _activeDropBranch.
    if (KPBranchCell *previous = activeBranchCell())
        previous->setDropCell(nullptr);
    _activeDropBranch = branch;
    if (KPBranchCell *cell = activeBranchCell())
        cell->setDropCell(std::make_unique<KPBranchDropCell>(context(), cell, branch));
    // The zones shown or taken away.
    if (QWidget *canvas = canvasView())
        canvas->update();
}

KPBranchCell *KPDropTool::activeBranchCell() const
{
    return _activeDropBranch && context() ? context()->branchCellForNode(_activeDropBranch)
                                          : nullptr;
}

KPBranchDropCell *KPDropTool::activeDropBranchCell() const
{
    KPBranchCell *cell = activeBranchCell();
    return cell ? cell->dropCell() : nullptr;
}

int KPDropTool::highlightDropZoneAtPoint(QPointF viewPoint)
{
    if (!activeDropBranchCell())
        return 0;
    context()->performLayoutIfNeeded();
    // Fetched again after the layout, so nothing here relies on a cell pointer surviving it.
    KPBranchDropCell *dropCell = activeDropBranchCell();
    if (!dropCell)
        return 0;
    const int before = dropCell->highlightedDropZone();
    const int zone
        = dropCell->highlightDropZoneAtPoint(context()->convertPointToCell(viewPoint, dropCell));
    // Repaints only when the pointer has crossed into another zone, not on every move.
    if (zone != before)
        if (QWidget *canvas = canvasView())
            canvas->update();
    return zone;
}

qint64 KPDropTool::picturePositionForDropZone(int zone)
{
    switch (zone) {
    case 1:
        return 4;
    case 2:
        return 8;
    case 3:
        return 12;
    default:
        return 0;
    }
}

// The upper bound is tested first: 200 by 10 is fitted to 100 by 100, not to 16 by 16. A 60 by 40
// picture keeps its size, and a null image, 0 by 0, takes the small case.
QSize KPDropTool::dropPictureSize(KPPictureNode *picture)
{
    const QSize natural = picture->image().size();
    if (natural.width() > 100 || natural.height() > 100)
        return picture->adjustSize(QSize(100, 100));
    if (natural.width() < 16 || natural.height() < 16)
        return picture->adjustSize(QSize(16, 16));
    return natural;
}

QPointF KPDropTool::initialFloatingOffsetForBranch(KPBranchNode *branch) const
{
    KPBranchCell *cell = context() ? context()->branchCellForNode(branch) : nullptr;
    // Without a cell the size is QSizeF(), -1 by -1, whose scaled sides round up to zero, so the
    // offset is (0, 0).
    const QSizeF size = cell ? cell->frame().size() : QSizeF();
    const double dx = std::ceil(0.7 * size.width());
    const double dy = std::ceil(0.7 * size.height());
    KPBranchGroupCell *group = cell ? dynamic_cast<KPBranchGroupCell *>(cell->parent()) : nullptr;
    // A cell of 101 by 41 gives (71, 29) by default, (-171, 29) for VerticalLeft and (71, -29) for
    // Horizontal.
    const int layoutType = group ? group->storedLayoutType() : KPBranchGroupCell::None;
    if (layoutType == KPBranchGroupCell::VerticalLeft)
        return { -(dx + 100), dy };
    if (layoutType == KPBranchGroupCell::Horizontal)
        return { dx, -dy };
    return { dx, dy };
}

void KPDropTool::addFloatingPicture(
    const std::shared_ptr<KPPictureNode> &picture, QPointF viewPoint, KPBranchNode *branch)
{
    documentNode()->addPicture(picture);
    const QSize size = dropPictureSize(picture.get());
    // When fixEXIFRotation returns true the size computed above is not written; the clearance
    // check below therefore reads the size from the style.
    if (!picture->fixEXIFRotation())
        picture->pictureStyle()->setPictureSize(size);
    QPointF offset;
    if (branch) {
        picture->setFloatingTargetNode(branch);
        offset = initialFloatingOffsetForBranch(branch);
    } else {
        // Centres the picture in whole units: the canvas point (210.6, 80.2) and a size of 100 by
        // 75 give (160, 43).
        const QPointF canvas = context()->convertPointToCell(viewPoint, nullptr);
        offset = QPointF(std::floor(canvas.x()) - std::floor(size.width() / 2.0),
            std::floor(canvas.y()) - std::floor(size.height() / 2.0));
    }
    // Where it would cover a topic it goes beside the topics instead.
    offset = context()->floatingOffsetClearOfTopics(
        offset, picture->pictureStyle()->pictureSize(), branch);
    picture->floatingStyle()->setFloatingTargetOffset(offset);
    context()->setSelection(KPSelection::selectionWithNode(picture.get()));
}

QByteArray KPDropTool::pngData(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    // A null image, a buffer that does not open and a failed write all give empty bytes, the one
    // sign of failure callers test for.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

std::shared_ptr<KPReferenceNode> KPDropTool::addImageAttachment(
    const QImage &image, KPBranchNode *branch, const QString &name)
{
    // Encoded before the attachment is added, so an image that cannot be written leaves the topic
    // unchanged.
    const QByteArray png = pngData(image);
    if (!branch || png.isEmpty())
        return nullptr;
    // An unnamed image is stored under 32 hexadecimal digits, and no title is set here.
    const QString stem = name.isEmpty() ? QUuid::createUuid().toString(QUuid::Id128) : name;
    std::shared_ptr<KPReferenceNode> attachment
        = branch->addAttachmentWithType(droptool_cpp::imageReferenceType);
    attachment->addPictureData(png, stem + QStringLiteral(".png"));
    if (!name.isEmpty())
        attachment->setTitle(name);
    return attachment;
}

std::shared_ptr<KPReferenceNode> KPDropTool::addAttachmentImage(
    const QImage &image, KPBranchNode *branch, const QString &name)
{
    std::shared_ptr<KPReferenceNode> attachment = addImageAttachment(image, branch, name);
    if (!attachment)
        return nullptr;
    // The source topic gives up its picture only once the attachment exists, so a failure loses
    // nothing.
    if (KPBranchNode *source = context()->sourceBranch())
        source->removePicture();
    return attachment;
}

QImage KPDropTool::imageOfMimeData(const QMimeData *mime)
{
    if (!mime)
        return {};
    // Without the PNG format the data is empty and fromData gives a null image, which callers have
    // to check.
    return mime->hasImage() ? qvariant_cast<QImage>(mime->imageData())
                            : QImage::fromData(mime->data(QStringLiteral("image/png")));
}
