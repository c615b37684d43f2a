#include "views/KPOutlineMapView.h"

#include "model/KPBranchNode.h"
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
    auto *task = node && node->isTask() ? static_cast<KPTaskNode *>(node) : nullptr;
    if (!task)
        return {};
    QStringList lines;
    if (!task->active())
        lines << localized(QStringLiteral("IDS_TASKINACTIVE_INFO"));
    if (branch->complete() >= 100) {
        // A completed task tells nothing of its constraint or deadline.
        const auto end = branch->endDate();
        lines << localized(QStringLiteral("IDS_TASKCOMPLETED_INFO"))
                     .arg(end ? end->description() : QString());
        return lines.join(QStringLiteral("\n\n"));
    }
    if (const auto constraint = task->constraintDate()) {
        lines << localized(QStringLiteral("IDS_TASKCONSTRAINT_INFO"))
                     .arg(outlinehoverdetail::constraintName(task->constraintType()),
                         constraint->description());
        if (!task->isLinksEnforced())
            lines << localized(QStringLiteral("IDS_CONSTRAINT_OVERRIDE_WARNING"));
    }
    if (const auto deadline = task->deadline()) {
        const auto end = branch->endDate();
        lines << localized(QStringLiteral("IDS_TASKDEADLINE_INFO"))
                     .arg(end ? end->description() : QString(), deadline->description());
    }
    return lines.join(QStringLiteral("\n\n"));
}

QNInfoTag &KPOutlineMapView::hiddenInfoTag()
{
    if (!_infoTag) {
        _infoTag = std::make_unique<QNInfoTag>();
        // The pointer's moves without a button tell when it leaves the tag's cell.
        viewport()->setMouseTracking(true);
    }
    _infoTag->hide();
    _infoTag->setBackgroundColor(QNIsLightAppearance(this) ? palette().color(QPalette::Light)
                                                           : palette().color(QPalette::Window));
    return *_infoTag;
}

bool KPOutlineMapView::hoverCell(const QModelIndex &index, QEvent *event)
{
    KPBranchNode *branch = outlineModel()->branchForIndex(index);
    if (!branch)
        return false;
    // A tall cell (a title with notes) is hovered along its first line.
    QRect cell = visualRect(index);
    if (cell.height() > 20)
        cell = QRect(cell.x(), cell.y() + (cell.height() - 20) / 2, cell.width(), 20);
    switch (index.column()) {
    case KPOutlineColumns::Picture: {
        if (!branch->picture())
            return false;
        // The picture fitted into 100 by 100 under its title.
        KPImageTextAttachmentCell picture(branch->picture()->image());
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
        _infoTagCell = cell;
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
        const int width = QFontMetrics(font)
                              .boundingRect(QRect(0, 0, 1000, 10000), Qt::TextWordWrap, lines)
                              .width();
        tag.sizeToMaxWidth(width + 20);
        tag.showTaggedToTopRightOfRect(cell, viewport());
        _infoTagCell = cell;
        return true;
    }
    default:
        return false;
    }
}

bool KPOutlineMapView::viewportEvent(QEvent *event)
{
    // Hover tags find their cell under the pointer, not a rectangle per row.
    if (_infoTag && _infoTag->isVisible()) {
        const bool left = event->type() == QEvent::Leave
            || (event->type() == QEvent::MouseMove
                && !_infoTagCell.contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
        if (left)
            _infoTag->hideWithFadeOutEffect();
    }
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        if (hoverCell(indexAt(at), event))
            return true;
    }
    return QTreeView::viewportEvent(event);
}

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
    return row.translated(viewport()->geometry().topLeft());
}
