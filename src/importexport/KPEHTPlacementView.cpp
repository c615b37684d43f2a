/*
 * Paints a branch's placement model as rows of boxes and gaps, and turns mouse, drag and menu
 * input into calls on that model. The geometry comes from _model: performLayout hands it a width,
 * and painting and hit testing then read its records. Two gestures start in mousePressEvent and
 * are told apart by state: _resizeGap is 0 or more during a width drag, _pressedRecord while a
 * pressed box may still become a drag. _selectedIndex is the one highlighted record, either the
 * gap being dragged or the current drop target.
 */
#include "importexport/KPEHTPlacementView.h"

#include "inspectors/KPObjectPanels.h"
#include "model/KPBranchNode.h"
#include "model/KPNode.h"
#include "model/KPReferenceNode.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>

const char *const KPEHTPlacementView::kDragType = "KPHTMLExportPlacementItemKey";

namespace {

// A drag without this format has no data under it, so the key is empty and draggedPosition answers
// -1.
QString placementKey(const QMimeData *data)
{
    return data ? QString::fromUtf8(data->data(QLatin1String(KPEHTPlacementView::kDragType))) : QString();
}

// A null node or one of another class fails the cast and gives a null icon, which paintEvent
// skips.
QIcon objectIcon(KPNode *node)
{
    if (auto *reference = qobject_cast<KPReferenceNode *>(node))
        return reference->referenceIcon();
    return {};
}

} // namespace

KPEHTPlacementView::KPEHTPlacementView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    // Hover moves must arrive with no button down, or updateCursor could not show the resize
    // cursor over a gap.
    setMouseTracking(true);
    connect(&_model, &KPEHTPlacement::layoutChanged, this, &KPEHTPlacementView::layoutChanged);
}

// Does not lay out by itself; setBranchNode does, so options set before the branch are in place
// for that layout.
void KPEHTPlacementView::setExportOptions(const QVariantMap &options)
{
    _model.setExportOptions(options);
}

void KPEHTPlacementView::setBranchNode(KPBranchNode *branch)
{
    _model.setBranchNode(branch);
    performLayout();
}

// Turns a width into a height: the model's height becomes the widget's minimum, which makes an
// enclosing scroll area scroll once the content is taller than its viewport.
void KPEHTPlacementView::performLayout()
{
    // The width is the scroll area's viewport when the editor sits in one.
    qreal width = 100;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            width = scroll->viewport()->width();
            break;
        }
    }
    _model.performLayout(width);
    const int height = int(_model.layoutHeight());
    // A new minimum can resize the widget, and resizeEvent calls back in here; the round ends once
    // the height stays the same.
    if (minimumHeight() != height)
        setMinimumHeight(height);
    update();
}

void KPEHTPlacementView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize in the middle of a width drag must not lay out again, because _resizeGap is an
    // index into the current records.
    if (_resizeGap < 0)
        performLayout();
}

bool KPEHTPlacementView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        _selectedIndex = -1;
    return QWidget::event(event);
}

void KPEHTPlacementView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &colors = palette();
    // Without a branch or objects only a centred text is drawn, and no record is looked at.
    if (!_model.branchNode() || !_model.hasObjects()) {
        QFont font = painter.font();
        font.setPointSize(18);
        painter.setFont(font);
        painter.setPen(colors.color(QPalette::Mid));
        painter.drawText(rect(), Qt::AlignCenter,
            _model.branchNode() ? tr("No Objects") : tr("No Selection"));
        return;
    }
    const QColor grid = colors.color(QPalette::Mid);
    const QColor highlight = colors.color(QPalette::Highlight);
    const QColor hiddenFill = colors.color(QPalette::AlternateBase).darker(110);
    const auto &records = _model.records();
    for (int i = 0; i < records.size(); ++i) {
        const KPEHTPlacement::Record &record = records.at(i);
        const bool highlighted = i == _selectedIndex;
        if (record.flags & KPEHTPlacement::Box) {
            // A box without an object is a spacer: one plain fill, no frame or title, and the only
            // box that shows the highlight.
            if (!record.hasObject) {
                painter.fillRect(record.rect.adjusted(1, 1, -1, -1), highlighted ? highlight : hiddenFill);
                continue;
            }
            painter.fillRect(record.rect,
                record.flags & KPEHTPlacement::Shown ? colors.color(QPalette::Base) : hiddenFill);
            painter.setPen(grid);
            // A one pixel pen draws a pixel beyond the right and bottom of its rectangle, so the
            // size is cut by one to keep the frame inside the box.
            painter.drawRect(record.rect.adjusted(0, 0, -1, -1));
            KPNode *node = _model.objectAt(record.position);
            const QRectF inner = record.rect.adjusted(6, 2, -6, -2);
            // In a box 30 high, inner is 26 high and the icon 18, drawn 4 below inner's top, which
            // leaves 6 pixels above and below it.
            const qreal iconSide = inner.height() - 8;
            qreal x = inner.left();
            const QIcon icon = objectIcon(node);
            if (!icon.isNull() && inner.width() > iconSide) {
                icon.paint(&painter, QRectF(x, inner.top() + 4, iconSide, iconSide).toRect());
                x += iconSide + 4;
            }
            auto *reference = qobject_cast<KPReferenceNode *>(node);
            // With 10 pixels or less left beside the icon the title is dropped; otherwise it is
            // elided to fit.
            if (inner.right() - x > 10 && reference) {
                QFont font = painter.font();
                font.setPointSize(12);
                painter.setFont(font);
                painter.setPen(colors.color(QPalette::Text));
                const QRectF text(x, inner.top(), inner.right() - x, inner.height());
                painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    painter.fontMetrics().elidedText(reference->title(), Qt::ElideRight, int(text.width())));
            }
        } else if (highlighted) {
            painter.fillRect(record.rect.adjusted(1, 1, -1, -1), highlight);
        } else {
            painter.fillRect(record.rect.adjusted(2, 2, -2, -2), grid);
        }
    }
}

// Decides which gesture a left press can start. A shown gap begins a width drag at once, while a
// box is only remembered, since a press without enough movement must not drag it.
void KPEHTPlacementView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int record = _model.recordAt(event->position());
    _pressedRecord = -1;
    if (record < 0)
        return;
    const auto &r = _model.records().at(record);
    if ((r.flags & KPEHTPlacement::Gap) && (r.flags & KPEHTPlacement::Shown)) {
        // The index that beginResize returns, not the pressed record, is what the highlight and
        // the later resizeTo calls use.
        _resizeGap = _model.beginResize(record);
        _selectedIndex = _resizeGap;
        update();
        return;
    }
    if (r.flags & KPEHTPlacement::Box) {
        _pressedRecord = record;
        _pressPoint = event->position().toPoint();
    }
}

void KPEHTPlacementView::mouseMoveEvent(QMouseEvent *event)
{
    if (_resizeGap >= 0) {
        _model.resizeTo(_resizeGap, event->position().x());
        update();
        return;
    }
    // The distance is horizontal plus vertical: with a start distance of 10, moving 6 right and 4
    // down is enough.
    if (_pressedRecord >= 0 && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - _pressPoint).manhattanLength()
            >= QApplication::startDragDistance()) {
        const int record = _pressedRecord;
        // Cleared first, because startDrag blocks until the drop and the release may never reach
        // mouseReleaseEvent; a later move would otherwise start the same drag again.
        _pressedRecord = -1;
        startDrag(record);
        return;
    }
    updateCursor(event->position().toPoint());
}

void KPEHTPlacementView::mouseReleaseEvent(QMouseEvent *event)
{
    _pressedRecord = -1;
    if (_resizeGap >= 0) {
        // Reset before endResize, so that a resize set off from there passes the check in
        // resizeEvent and is laid out.
        _resizeGap = -1;
        _selectedIndex = -1;
        _model.endResize();
        update();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void KPEHTPlacementView::updateCursor(const QPoint &point)
{
    const int record = _model.recordAt(point);
    // Both flags must be set, hence the comparison; a plain test of the mask would also accept a
    // shown box or a gap that is not shown.
    const bool gap = record >= 0
        && (_model.records().at(record).flags & (KPEHTPlacement::Gap | KPEHTPlacement::Shown))
            == (KPEHTPlacement::Gap | KPEHTPlacement::Shown);
    setCursor(gap ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

// The drag carries the object's key rather than its record, and the drop looks the position up
// again from it.
void KPEHTPlacementView::startDrag(int record)
{
    const auto &r = _model.records().at(record);
    const QString key = _model.index().value(r.position);
    if (key.isEmpty())
        return;
    QSize size = r.rect.size().toSize();
    // A spacer can be wide, so its picture takes its width from the height: 40 high gives 60 by
    // 40.
    if (!r.hasObject)
        size = QSize(int(size.height() * 1.5), size.height());
    // A pixmap with a zero side is null and cannot be filled, so each side is at least 1.
    QPixmap picture(size.expandedTo(QSize(1, 1)));
    if (r.hasObject) {
        picture = grab(r.rect.toRect());
    } else {
        QColor fill = palette().color(QPalette::Mid);
        fill.setAlphaF(0.4);
        picture.fill(fill);
    }
    auto *data = new QMimeData;
    data->setData(QLatin1String(kDragType), key.toUtf8());
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data, and Qt deletes the drag itself when it is over.
    drag->setMimeData(data);
    drag->setPixmap(picture);
    // Runs an event loop until the drag ends, with dropEvent inside it. The model may have changed
    // on return, so r must not be read after this line.
    drag->exec(Qt::MoveAction);
    // Also needed when the drag was cancelled, as no drop has cleared the highlight then.
    _selectedIndex = -1;
    update();
}

int KPEHTPlacementView::draggedPosition(const QMimeData *data) const
{
    const QString key = placementKey(data);
    return key.isEmpty() ? -1 : int(_model.index().indexOf(key));
}

void KPEHTPlacementView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only this widget's own drags count: a key from another view would name an object of a
    // different placement.
    if (event->source() == this && draggedPosition(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void KPEHTPlacementView::dragMoveEvent(QDragMoveEvent *event)
{
    const int from = event->source() == this ? draggedPosition(event->mimeData()) : -1;
    const int target = from < 0 ? -1 : _model.dropTargetAt(from, event->position());
    // Moves come in quick succession, so a repaint is asked for only when the target changes.
    if (target != _selectedIndex) {
        _selectedIndex = target;
        update();
    }
    if (target >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void KPEHTPlacementView::dragLeaveEvent(QDragLeaveEvent *event)
{
    _selectedIndex = -1;
    update();
    QWidget::dragLeaveEvent(event);
}

void KPEHTPlacementView::dropEvent(QDropEvent *event)
{
    const int from = event->source() == this ? draggedPosition(event->mimeData()) : -1;
    // The target is worked out again from the drop point, not taken from the highlight.
    const int target = from < 0 ? -1 : _model.dropTargetAt(from, event->position());
    _selectedIndex = -1;
    if (target >= 0 && _model.drop(from, target)) {
        event->acceptProposedAction();
        performLayout();
    } else {
        event->ignore();
        update();
    }
}

void KPEHTPlacementView::contextMenuEvent(QContextMenuEvent *event)
{
    const int record = _model.recordAt(event->pos());
    if (record < 0 || !(_model.records().at(record).flags & KPEHTPlacement::Box))
        return;
    const auto &r = _model.records().at(record);
    // Copied out because the actions run later, inside exec, and must not depend on a reference
    // into the records.
    const int position = r.position;
    QMenu menu(this);
    if (!r.hasObject) {
        connect(menu.addAction(tr("Delete")), &QAction::triggered, this, [this, position] {
            _model.remove(position);
            // Deleting a spacer changes its row, so this needs a layout; the other actions here
            // only ask for a repaint.
            performLayout();
        });
        menu.exec(event->globalPos());
        return;
    }
    // Read once before the menu opens; it decides between Show and Hide and sets the check marks
    // below.
    const QVariantMap entry = _model.entry(position);
    if (entry.value(QStringLiteral("hidden")).toInt() != 0)
        connect(menu.addAction(tr("Show")), &QAction::triggered, this, [this, position] {
            _model.show(position);
            update();
        });
    else
        connect(menu.addAction(tr("Hide")), &QAction::triggered, this, [this, position] {
            _model.hide(position);
            update();
        });
    const auto addAligns = [&](const QList<QPair<QString, QString>> &items, const QString &key, bool vertical) {
        menu.addSeparator();
        for (const auto &[title, value] : items) {
            QAction *action = menu.addAction(title);
            action->setCheckable(true);
            action->setChecked(entry.value(key).toString() == value);
            // Position and value are captured by copy, since the loop's variables are gone when
            // the action fires.
            connect(action, &QAction::triggered, this, [this, position, value = value, vertical] {
                if (vertical)
                    _model.setVAlign(position, value);
                else
                    _model.setAlign(position, value);
                update();
            });
        }
    };
    addAligns({ { tr("Align Left"), QStringLiteral("left") }, { tr("Align Center"), QStringLiteral("center") },
                  { tr("Align Right"), QStringLiteral("right") } },
        QStringLiteral("align"), false);
    addAligns({ { tr("Align Top"), QStringLiteral("top") }, { tr("Align Middle"), QStringLiteral("middle") },
                  { tr("Align Bottom"), QStringLiteral("bottom") } },
        QStringLiteral("valign"), true);
    menu.exec(event->globalPos());
}
