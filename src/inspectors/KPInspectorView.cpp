/*
 * Stacks child widgets top down and derives its own size from them, optionally under a header that
 * collapses the stack. The setters for look, header and collapse end in tile, which records the
 * header height that painting and clicking later rely on, then resizes this widget and asks the
 * enclosing container to do the same. Children must have their sizes before tile runs; setTitle
 * does not tile by itself.
 */
#include "inspectors/KPInspectorView.h"

#include "platform/NotificationCenter.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace inspectorviewdetail {

constexpr int headerMargin = 4;

} // namespace inspectorviewdetail

const QString KPInspectorView::DidMoveToWindowNotification
    = QStringLiteral("KPInspectorViewDidMoveToWindow");

KPInspectorView::KPInspectorView(QWidget *parent)
    : QWidget(parent)
{
    resize(0, 0);
}

KPInspectorView::~KPInspectorView() = default;

void KPInspectorView::setNewLook(bool newLook)
{
    if (newLook == _newLook)
        return;
    _newLook = newLook;
    // The new look has no header to click, so a container left collapsed could not be opened by
    // the user.
    if (newLook)
        _collapsed = false;
    tile();
}

void KPInspectorView::setDrawHeader(bool drawHeader)
{
    if (drawHeader == _drawHeader)
        return;
    _drawHeader = drawHeader;
    tile();
}

void KPInspectorView::setCollapsed(bool collapsed)
{
    if (collapsed == _collapsed)
        return;
    _collapsed = collapsed;
    tile();
}

// Shared by tile and paintEvent, so the measured height fits the drawn text.
QFont KPInspectorView::headerFont() const
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    font.setBold(true);
    return font;
}

void KPInspectorView::tile()
{
    using namespace inspectorviewdetail;
    // Stays 0 without a header, which makes paintEvent draw nothing and mousePressEvent pass
    // clicks on.
    _headerHight = 0;
    int y = 0;
    const bool titled = !_title.isEmpty();
    if (titled && _drawHeader && !_newLook) {
        // A font height of 17.3 gives a header of 20; the children start at 24, or the height ends
        // at 20 when collapsed.
        _headerHight = std::ceil(QFontMetricsF(headerFont()).height()) + 2;
        y = int(_headerHight) + (_collapsed ? 0 : headerMargin);
    }
    const QList<QWidget *> subviews
        = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Hidden children count too, so collapsing keeps the width.
    int width = 0;
    for (const QWidget *subview : subviews)
        width = std::max(width, subview->width());
    for (QWidget *subview : subviews) {
        if (_collapsed) {
            subview->hide();
            continue;
        }
        // Each direct child is shown while expanded, even one that was hidden beforehand.
        subview->show();
        int subviewWidth = subview->width();
        // Beside a 260-wide child, an expanding one of 200 grows to 260 and a fixed one stays at
        // 200.
        if (width > subviewWidth
            && (subview->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
            subviewWidth = width;
        subview->setGeometry(0, y, subviewWidth, subview->height());
        y += subview->height();
    }
    if (titled && !_collapsed && _drawHeader)
        y += headerMargin;
    resize(width, y);
    // Comes after the resize, because the parent stacks by this widget's new height. The flag
    // marks this container while its parent tiles, so a child tiling in that time does not climb
    // through here again.
    if (auto *container = qobject_cast<KPInspectorView *>(parentWidget());
        container && !container->_tiling) {
        _tiling = true;
        container->tile();
        _tiling = false;
    }
    update();
}

void KPInspectorView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (!_drawHeader && !_newLook)
        return;
    if (_headerHight <= 0)
        return;
    QPainter painter(this);
    const double w = width();
    const QColor shadow = palette().color(QPalette::Mid);
    if (!_title.isEmpty()) {
        const QRectF header(0, 0, w, _headerHight);
        painter.fillRect(header, QColor(Qt::lightGray));
        painter.setFont(headerFont());
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(header, Qt::AlignCenter, _title);
    }
    if (!_collapsed)
        painter.fillRect(QRectF(0, _headerHight - 1, w, 1), shadow);
    if (!_newLook)
        painter.fillRect(QRectF(0, height() - 1, w, 1), shadow);
    // The disclosure mark: a triangle pointing right when collapsed, down when expanded.
    const double size = 8;
    // Centres the mark in the header's height and uses the same inset from the left: height 20
    // gives 6, so it spans 6 to 14.
    const double m = std::floor(_headerHight - size) * 0.5;
    QPainterPath mark;
    if (_collapsed) {
        mark.moveTo(m, m);
        mark.lineTo(m + size, m + size / 2);
        mark.lineTo(m, m + size);
    } else {
        mark.moveTo(m, m);
        mark.lineTo(m + size, m);
        mark.lineTo(m + size / 2, m + size);
    }
    mark.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(mark, palette().color(QPalette::ButtonText));
}

QList<KPInspectorView *> KPInspectorView::siblingContainers() const
{
    QList<KPInspectorView *> siblings;
    if (!parentWidget())
        return siblings;
    for (QWidget *sibling :
        parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Comparing meta-objects demands exactly the same class, which makes the static_cast valid
        // and leaves subclasses out of a plain container's group.
        if (sibling != this && sibling->metaObject() == metaObject())
            siblings << static_cast<KPInspectorView *>(sibling);
    }
    return siblings;
}

void KPInspectorView::mousePressEvent(QMouseEvent *event)
{
    // Other presses go to the base class, which ignores them so that they reach the parent.
    if (_title.isEmpty() || _headerHight <= 0 || event->position().y() >= headerClickHeight) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Opens this container and collapses its siblings; tested first, so it wins over Alt.
    if (event->modifiers() & Qt::ControlModifier) {
        for (KPInspectorView *sibling : siblingContainers())
            sibling->setCollapsed(true);
        setCollapsed(false);
        return;
    }
    // Toggled before the Alt branch, which copies the new state to the siblings.
    setCollapsed(!_collapsed);
    if (event->modifiers() & Qt::AltModifier) {
        for (KPInspectorView *sibling : siblingContainers())
            sibling->setCollapsed(_collapsed);
    }
}

bool KPInspectorView::event(QEvent *event)
{
    // Qt's own handling runs first. The notification needs a parent, so detaching posts nothing,
    // while a panel view that expands again reparents its pane and posts once more.
    const bool handled = QWidget::event(event);
    // Hosted panes refresh themselves when their container joins a window.
    if (event->type() == QEvent::ParentChange && parentWidget())
        platform::NotificationCenter::defaultCenter().post(DidMoveToWindowNotification, this);
    return handled;
}
