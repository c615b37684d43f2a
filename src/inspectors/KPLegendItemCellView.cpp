/*
 * Draws and runs one row of the legend: a marker button, an editable label and three small buttons
 * that appear under the pointer. Pointer events and the setters change a few flags, and updateUI
 * turns these into positions, visibility and icons. The row doesn't act on the model itself:
 * clicks, finished edits and focus leave as signals carrying the row, and the owner reacts. The
 * legend's sizing asks fittingSize for the width a row needs.
 */
#include "inspectors/KPLegendItemCellView.h"

#include "model/KPNode.h"

#include <QEnterEvent>
#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <cmath>

namespace legendcellviewdetail {

constexpr int buttonSize = 18;
constexpr int markerSize = 20;
// Comes to 28: a margin of 4, the marker's 20 and a gap of 4.
constexpr int labelX = 4 + markerSize + 4;

// The small row images, drawn here: a cross, a funnel and a brush, grey,
// and in the accent colour under the pointer.
QIcon legendButtonImage(int tag, bool alt)
{
    static QHash<int, QIcon> made;
    // Two keys per tag, plain and highlighted: tag 2 uses 4 and 5. Each image is drawn once and
    // then shared by all rows.
    const int key = tag * 2 + (alt ? 1 : 0);
    if (auto found = made.constFind(key); found != made.cend())
        return *found;
    QPixmap pixmap(32, 32);
    // At a ratio of 2 the 32 pixel image is painted in coordinates from 0 to 16, which the shapes
    // below use. It must be set before the painter starts.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = alt ? QColor(0, 110, 220) : QColor(120, 120, 120);
    painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (tag) {
    case KPLegendItemCellView::RemoveTag:
        painter.drawEllipse(QRectF(2, 2, 12, 12));
        painter.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        painter.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
        break;
    case KPLegendItemCellView::FilterTag: {
        QPainterPath funnel;
        funnel.moveTo(2, 3);
        funnel.lineTo(14, 3);
        funnel.lineTo(9.5, 8.5);
        funnel.lineTo(9.5, 13.5);
        funnel.lineTo(6.5, 12);
        funnel.lineTo(6.5, 8.5);
        funnel.closeSubpath();
        painter.drawPath(funnel);
        break;
    }
    default:
        painter.drawLine(QPointF(13, 2), QPointF(7, 9));
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(3, 9, 5, 5));
        break;
    }
    // The painter has to let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return *made.insert(key, QIcon(pixmap));
}

} // namespace legendcellviewdetail

KPLegendItemCellView::KPLegendItemCellView(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    // A widget not yet shown gets its resize event later, so updateUI doesn't run here before the
    // buttons it uses exist.
    resize(240, rowHeight);
    _iconButton = new QToolButton(this);
    _iconButton->setProperty("tag", int(MarkerTag));
    _iconButton->setAutoRaise(true);
    _iconButton->setIconSize(QSize(16, 16));
    _iconButton->setGeometry(4, (rowHeight - legendcellviewdetail::markerSize) / 2,
        legendcellviewdetail::markerSize, legendcellviewdetail::markerSize);
    connect(_iconButton, &QToolButton::clicked, this,
        [this] { Q_EMIT actionTriggered(this, MarkerTag); });
    _textField = new QLineEdit(this);
    _textField->setFrame(false);
    _textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    _textField->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    _textField->setGeometry(legendcellviewdetail::labelX, 2, 100, rowHeight - 4);
    _textField->installEventFilter(this);
    // A right click on a label asks for the legend's menu, not the field's
    // text-editing one: the field passes it to the table.
    _textField->setContextMenuPolicy(Qt::NoContextMenu);
    connect(_textField, &QLineEdit::editingFinished, this, [this] { Q_EMIT titleEdited(this); });
    _applyButton = makeButton(ApplyTag);
    _filterButton = makeButton(FilterTag);
    _removeButton = makeButton(RemoveTag);
    // Only now do the field and the three buttons exist, all of which updateUI uses without
    // testing for null.
    updateUI();
}

KPLegendItemCellView::~KPLegendItemCellView() = default;

QToolButton *KPLegendItemCellView::makeButton(Tag tag)
{
    auto *button = new QToolButton(this);
    button->setProperty("tag", int(tag));
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->resize(legendcellviewdetail::buttonSize, legendcellviewdetail::buttonSize);
    // Only the vertical position is final; updateUI sets the horizontal one from the row's width.
    button->move(0, (rowHeight - legendcellviewdetail::buttonSize) / 2);
    // A click on the button leaves the keyboard in the label, so it doesn't end an edit there by
    // taking the focus.
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(this);
    static const QHash<int, const char *> tips { { ApplyTag, "Apply to the selected topics" },
        { FilterTag, "Filter by this item" }, { RemoveTag, "Remove" } };
    button->setToolTip(tr(tips.value(tag)));
    connect(
        button, &QToolButton::clicked, this, [this, tag] { Q_EMIT actionTriggered(this, tag); });
    return button;
}

void KPLegendItemCellView::setActiveControls(bool active)
{
    _activeControls = active;
    updateUI();
}

void KPLegendItemCellView::setActiveFilter(bool active)
{
    _activeFilter = active;
    updateUI();
}

void KPLegendItemCellView::setViewerMode(bool viewer)
{
    _viewerMode = viewer;
    _textField->setReadOnly(viewer);
    updateUI();
}

bool KPLegendItemCellView::isHovered(Tag button) const
{
    switch (button) {
    case ApplyTag:
        return _ahover;
    case FilterTag:
        return _fhover;
    case RemoveTag:
        return _rhover;
    default:
        return false;
    }
}

// Lays the buttons out from the right edge and gives the label what remains. At a width of 240 the
// buttons start at 218, 198 and 178, and the label gets 178 - 28 = 150.
void KPLegendItemCellView::updateUI()
{
    QToolButton *buttons[] { _applyButton, _filterButton, _removeButton };
    if (_viewerMode) {
        for (QToolButton *button : buttons) {
            button->setEnabled(false);
            button->hide();
        }
        // Viewers have no buttons, so the label runs to 8 short of the edge: 204 wide in a row of
        // 240.
        _textField->resize(std::max(0, width() - _textField->x() - 8), _textField->height());
        return;
    }
    _removeButton->move(width() - _removeButton->width() - 4, _removeButton->y());
    _filterButton->move(_removeButton->x() - (_filterButton->width() + 2), _filterButton->y());
    _applyButton->move(_filterButton->x() - (_applyButton->width() + 2), _applyButton->y());
    _textField->resize(std::max(0, _applyButton->x() - _textField->x()), _textField->height());
    const bool all = _activeControls || _mouseOver;
    for (QToolButton *button : buttons) {
        // An active filter keeps its button in sight without the pointer, showing which row is
        // filtering.
        const bool shown = all || (button == _filterButton && _activeFilter);
        button->setEnabled(shown);
        button->setVisible(shown);
    }
    updateButtons();
}

void KPLegendItemCellView::updateButtons()
{
    if (_viewerMode)
        return;
    _applyButton->setIcon(legendcellviewdetail::legendButtonImage(ApplyTag, _ahover));
    _filterButton->setIcon(legendcellviewdetail::legendButtonImage(FilterTag, _fhover));
    _removeButton->setIcon(legendcellviewdetail::legendButtonImage(RemoveTag, _rhover));
}

QSize KPLegendItemCellView::fittingSize() const
{
    // The label's text as one line at most 2000 points wide.
    const QFontMetricsF metrics(_textField->font());
    // The cap keeps an extremely long label from asking for an unbounded width; the 6 is added to
    // the text's own advance.
    const qreal text = std::min<qreal>(2000, metrics.horizontalAdvance(_textField->text()) + 6);
    qreal width = _textField->x() + 4 + std::ceil(text);
    // Room for the buttons is counted even while they are hidden, so hovering doesn't change the
    // width. A text advance of 100 gives 28 + 4 + 106 = 138 in a viewer and 62 more, 200,
    // otherwise.
    if (!_viewerMode)
        width
            += 4 + _applyButton->width() + 2 + _filterButton->width() + 2 + _removeButton->width();
    return QSize(int(std::ceil(width)), height());
}

void KPLegendItemCellView::pointerEntered()
{
    _mouseOver = true;
    updateUI();
}

void KPLegendItemCellView::pointerExited()
{
    // The buttons' hover flags go together with the row's, so none is still highlighted when the
    // pointer comes back.
    _mouseOver = _rhover = _fhover = _ahover = false;
    updateUI();
}

void KPLegendItemCellView::pointerOverButton(Tag button, bool over)
{
    if (button == ApplyTag)
        _ahover = over;
    else if (button == FilterTag)
        _fhover = over;
    else if (button == RemoveTag)
        _rhover = over;
    updateButtons();
}

bool KPLegendItemCellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _textField) {
        // Clicking into a label gives the field the focus and not the table, so the row reports
        // itself to its owner.
        if (event->type() == QEvent::FocusIn)
            Q_EMIT rowActivated(this);
        return false;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // Apart from the label, the filter is installed only by makeButton, which also stores the
        // tag read here.
        const Tag tag = Tag(watched->property("tag").toInt());
        pointerOverButton(tag, event->type() == QEvent::Enter);
    }
    return false;
}

void KPLegendItemCellView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    pointerEntered();
}

void KPLegendItemCellView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    pointerExited();
}

void KPLegendItemCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Resizing moves only the children, so this can't trigger itself again.
    updateUI();
}
