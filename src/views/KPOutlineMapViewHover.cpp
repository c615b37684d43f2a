#include "views/KPOutlineMapView.h"

#include "model/KPBranchNode.h"
#include "model/KPPictureNode.h"
#include "platform/Bundle.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPOutlineCells.h"
#include "views/KPOutlineModel.h"
#include "views/KPToolManager.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>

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

bool KPOutlineMapView::hoverCell(const QModelIndex &index, QPoint at, QEvent *event)
{
    KPBranchNode *branch = outlineModel()->branchForIndex(index);
    if (!branch)
        return false;
    const QRect cell = visualRect(index);
    switch (index.column()) {
    case KPOutlineColumns::Picture: {
        if (!branch->picture())
            return false;
        // The picture fitted into 100 by 100 under its title.
        KPImageTextAttachmentCell picture(branch->picture()->image());
        const QSizeF size = picture.cellSize().scaled(QSizeF(100, 100), Qt::KeepAspectRatio);
        picture.setSize(size);
        QImage image(size.toSize() + QSize(8, 8), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        picture.drawWithFrame(painter, QRectF(QPointF(), QSizeF(image.size())));
        painter.end();
        if (!_pictureTag)
            _pictureTag = std::make_unique<QLabel>(nullptr, Qt::ToolTip);
        auto *tag = static_cast<QLabel *>(_pictureTag.get());
        tag->setPixmap(QPixmap::fromImage(image));
        tag->adjustSize();
        tag->move(viewport()->mapToGlobal(cell.topRight()));
        tag->show();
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
        const QString text = indicatorsText(branch);
        if (text.isEmpty())
            return false;
        QToolTip::showText(viewport()->mapToGlobal(cell.topRight()), text, viewport(), cell);
        return true;
    }
    default:
        Q_UNUSED(at)
        return false;
    }
}

bool KPOutlineMapView::viewportEvent(QEvent *event)
{
    // Hover tags find their cell under the pointer, not a rectangle per row.
    if (_pictureTag && (event->type() == QEvent::Leave || event->type() == QEvent::MouseMove))
        _pictureTag->hide();
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        if (hoverCell(indexAt(at), at, event))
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
