/*
 * Answers the pointer over the picture, comment, attachment and indicator cells of the outline
 * table. viewportEvent passes moves and leaves to followPointer, which finds the cell through
 * hoverIndexAt and acts only when it differs from _hoverIndex. hoverCell then fills the one shared
 * _infoTag or hands a node to a tool. hoverRect decides which columns take part and how much of a
 * cell counts, both for finding the cell and for placing the tag.
 */
#include "views/KPOutlineMapView.h"

#include "dates/QNDateTimeFormatter.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/Bundle.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPOutlineCells.h"
#include "views/KPOutlineModel.h"
#include "views/KPToolManager.h"
#include "widgets/QNImageBrowser.h"
#include "widgets/QNInfoTag.h"

#include <QBuffer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>

namespace outlinehoverdetail {

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

// The position in the list is the constraint type's number, so the order must stay: 2 gives "Must
// Start On", while -1 or 8 lies outside the eight names and gives an empty string.
QString constraintName(qint32 type)
{
    static const QStringList names { QStringLiteral("As Soon As Possible"),
        QStringLiteral("As Late As Possible"), QStringLiteral("Must Start On"),
        QStringLiteral("Must Finish On"), QStringLiteral("Start No Earlier Than"),
        QStringLiteral("Start No Later Than"), QStringLiteral("Finish No Earlier Than"),
        QStringLiteral("Finish No Later Than") };
    return type >= 0 && type < names.size() ? localized(names.at(type)) : QString();
}

} // namespace outlinehoverdetail

QString KPOutlineMapView::indicatorsText(KPBranchNode *branch)
{
    using outlinehoverdetail::localized;
    KPNode *node = branch ? branch->taskNode().get() : nullptr;
    // isTask has to be asked before the cast; a null branch, a missing task node and a node of
    // another kind all end in an empty text.
    auto *task = node && node->isTask() ? static_cast<KPTaskNode *>(node) : nullptr;
    if (!task)
        return {};
    // The dates read as the table's own date cells show them.
    QNDateTimeFormatter formatter;
    if (const KPDocumentNode *document = branch->documentNode())
        formatter.setFormatType(QNDateTimeFormatter::formatTypeForScale(document->timeScaleType()));
    const auto shown = [&formatter](const std::optional<QNDateTime> &date) {
        return date ? formatter.stringForObjectValue(QVariant::fromValue(*date)) : QString();
    };
    QStringList lines;
    // Stays in front of the completed text too: an inactive task at 100 percent gives both
    // paragraphs, with a blank line between them.
    if (!task->active())
        lines << localized(QStringLiteral("IDS_TASKINACTIVE_INFO"));
    if (branch->complete() >= 100) {
        // A completed task tells nothing of its constraint or deadline.
        lines << localized(QStringLiteral("IDS_TASKCOMPLETED_INFO")).arg(shown(branch->endDate()));
        return lines.join(QStringLiteral("\n\n"));
    }
    if (const auto constraint = task->constraintDate()) {
        lines << localized(QStringLiteral("IDS_TASKCONSTRAINT_INFO"))
                     .arg(outlinehoverdetail::constraintName(task->constraintType()),
                         shown(constraint));
        if (!task->isLinksEnforced())
            lines << localized(QStringLiteral("IDS_CONSTRAINT_OVERRIDE_WARNING"));
    }
    if (const auto deadline = task->deadline()) {
        lines << localized(QStringLiteral("IDS_TASKDEADLINE_INFO"))
                     .arg(shown(branch->endDate()), shown(deadline));
    }
    return lines.join(QStringLiteral("\n\n"));
}

// Makes the tag on first use and hands it out hidden, so that it is filled and sized before it is
// seen. The background is set on each call, since the picture tag turns it white and the next tag
// would otherwise keep that colour.
QNInfoTag &KPOutlineMapView::hiddenInfoTag()
{
    if (!_infoTag)
        _infoTag = std::make_unique<QNInfoTag>();
    _infoTag->hide();
    _infoTag->setBackgroundColor(QNIsLightAppearance(this) ? palette().color(QPalette::Light)
                                                           : palette().color(QPalette::Window));
    return *_infoTag;
}

// True tells that a tag or a tool was brought up; an index without a branch, a cell without
// content and any other column give false.
bool KPOutlineMapView::hoverCell(const QModelIndex &index, QEvent *event)
{
    KPBranchNode *branch = outlineModel()->branchForIndex(index);
    if (!branch)
        return false;
    const QRect cell = hoverRect(index);
    switch (index.column()) {
    case KPOutlineColumns::Picture: {
        if (!branch->picture())
            return false;
        // The picture fitted into 100 by 100 under its title.
        KPImageTextAttachmentCell picture(branch->picture()->image());
        // Scaling works both ways: 400 by 200 becomes 100 by 50, and so does 20 by 10.
        const QSizeF size = picture.cellSize().scaled(QSizeF(100, 100), Qt::KeepAspectRatio);
        picture.setSize(size);
        QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.drawWithFrame(painter, QRectF(QPointF(), size));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        platform::TextAttachment attachment { QStringLiteral("picture.png"), png,
            image.size() * 20 };
        platform::AttributedString text(branch->picture()->title() + u'\n');
        text.append(QString(platform::AttributedString::AttachmentCharacter),
            { { platform::AttributedString::Attachment, QVariant::fromValue(attachment) } });
        text.append(QStringLiteral("\n"));
        QNInfoTag &tag = hiddenInfoTag();
        tag.setBackgroundColor(Qt::white);
        tag.setAttributedTitle(text);
        tag.sizeToWidth(size.width() + 8);
        tag.showTaggedToTopRightOfRect(cell, viewport());
        return true;
    }
    case KPOutlineColumns::Comment:
        if (!branch->comment())
            return false;
        KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPYellowNoteTool"),
            static_cast<KPNode *>(branch->comment().get()), layoutContext(), event);
        return true;
    case KPOutlineColumns::Attachment:
        if (branch->referencesCount() == 0)
            return false;
        KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPAttachmentsTool"),
            static_cast<KPNode *>(branch), layoutContext(), event);
        return true;
    case KPOutlineColumns::Indicators: {
        const QString lines = indicatorsText(branch);
        if (lines.isEmpty())
            return false;
        QNInfoTag &tag = hiddenInfoTag();
        const QFont font = QNInfoTag::defaultFont();
        platform::AttributedString text(lines,
            { { platform::AttributedString::Font, font },
                { platform::AttributedString::ForegroundColor,
                    QColor(QNIsLightAppearance(this) ? Qt::black : Qt::white) } });
        tag.setAttributedTitle(text);
        // The width comes from the text as wrapped within 1000: a longest line of 240 allows a tag
        // of up to 260.
        const int width = QFontMetrics(font)
                              .boundingRect(QRect(0, 0, 1000, 10000), Qt::TextWordWrap, lines)
                              .width();
        tag.sizeToMaxWidth(width + 20);
        tag.showTaggedToTopRightOfRect(cell, viewport());
        return true;
    }
    default:
        return false;
    }
}

// An empty rectangle means that the cell takes no part in hovering. An invalid index has column -1
// and ends there too, so hoverIndexAt needs no check of its own.
QRect KPOutlineMapView::hoverRect(const QModelIndex &index) const
{
    switch (index.column()) {
    case KPOutlineColumns::Picture:
    case KPOutlineColumns::Comment:
    case KPOutlineColumns::Attachment:
    case KPOutlineColumns::Indicators:
        break;
    default:
        return {};
    }
    // A tall cell (a title with notes) is hovered along the middle 20 points.
    QRect cell = visualRect(index);
    // A cell at y 100 with height 50 starts 15 lower and is hovered from 115 to 134; one of 20 or
    // less is taken whole.
    if (cell.height() > 20)
        cell = QRect(cell.x(), cell.y() + (cell.height() - 20) / 2, cell.width(), 20);
    return cell & viewport()->rect();
}

QModelIndex KPOutlineMapView::hoverIndexAt(QPoint point) const
{
    const QModelIndex index = indexAt(point);
    return hoverRect(index).contains(point) ? index : QModelIndex();
}

void KPOutlineMapView::followPointer(QMouseEvent *event)
{
    // A pressed button counts as no cell, as does the null event sent on leaving, so a drag takes
    // the tag away and opens none.
    const QModelIndex index = event && event->buttons() == Qt::NoButton
        ? hoverIndexAt(event->position().toPoint())
        : QModelIndex();
    // Without this, each small move within one cell would fill the tag or activate the tool again.
    if (index == _hoverIndex)
        return;
    // Leaving a cell fades its tag out; the tag of the next cell shows as
    // the pointer comes in, not after the tooltip's delay.
    if (_hoverIndex.isValid() && _infoTag && _infoTag->isVisible())
        _infoTag->hideWithFadeOutEffect();
    _hoverIndex = index;
    if (index.isValid())
        hoverCell(index, event);
}

bool KPOutlineMapView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
        followPointer(static_cast<QMouseEvent *>(event));
        break;
    case QEvent::Leave:
        followPointer(nullptr);
        break;
    case QEvent::ToolTip:
        // The hover cells answer the pointer's arrival themselves.
        if (hoverIndexAt(static_cast<QHelpEvent *>(event)->pos()).isValid())
            return true;
        break;
    default:
        break;
    }
    return QTreeView::viewportEvent(event);
}

// Gives the full width of the row, or one cell of it when column names a shown column; -1 or a
// hidden column leaves the full row. A branch the view does not lay out, such as a child of a
// closed parent, gives no value.
std::optional<QRect> KPOutlineMapView::rowRectForBranch(KPBranchNode *branch, int column) const
{
    const QModelIndex index = branch ? _model->indexForBranch(branch) : QModelIndex();
    if (!index.isValid())
        return std::nullopt;
    const QRect cell = visualRect(index.siblingAtColumn(KPOutlineColumns::Title));
    if (cell.isEmpty())
        return std::nullopt;
    QRect row(0, cell.y(), viewport()->width(), cell.height());
    if (column >= 0 && column < header()->count() && !isColumnHidden(column))
        row &= QRect(columnViewportPosition(column), row.y(), columnWidth(column), row.height());
    // From the viewport's coordinates to the view's own: with a header 24 high above the rows, y
    // 40 becomes 64.
    return row.translated(viewport()->geometry().topLeft());
}
