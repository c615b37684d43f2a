/*
 * Draws a row of equal segments and turns a left click into a selection. Setters only change the
 * index and repaint; the signal comes from mouse presses alone, so code can select without
 * triggering its own handler.
 */
#include "inspectors/KPInspectorSegmented.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/text/FontList.h"
#include "platform/UserDefaults.h"

#include <QMouseEvent>
#include <QPainter>

KPInspectorSegmented::KPInspectorSegmented(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

KPInspectorSegmented::~KPInspectorSegmented() = default;

void KPInspectorSegmented::setLabels(const QStringList &labels)
{
    _labels = labels;
    // Keeps the index, not the label: selection 3 with two new labels becomes 1, and -1 becomes 0.
    _selected = labels.isEmpty() ? -1 : std::clamp(_selected, 0, int(labels.size()) - 1);
    update();
}

void KPInspectorSegmented::setSelectedSegment(int segment)
{
    if (segment < 0 || segment >= segmentCount() || segment == _selected)
        return;
    _selected = segment;
    update();
}

void KPInspectorSegmented::setSelectedSegmentWithName(const QString &title)
{
    // A missing title gives -1, raised to 0; without labels the setter rejects 0 as well.
    setSelectedSegment(std::max(0, int(_labels.indexOf(title))));
}

QColor KPInspectorSegmented::accentColor()
{
    const QColor color = NSColorFromHexRGB(
        platform::UserDefaults::standard().string(QStringLiteral("Zentaly7Color")));
    return color.isValid() ? color : QColor(0x2e, 0x7c, 0xf6);
}

float KPInspectorSegmented::segmentWidth() const
{
    // Zero stands for no labels and spares a division by zero; mousePressEvent tests for it.
    return _labels.isEmpty() ? 0.0f : float(width()) / float(_labels.size());
}

void KPInspectorSegmented::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Qt::lightGray));
    const float segment = segmentWidth();
    const QColor accent = accentColor();
    for (int i = 0; i < segmentCount(); ++i) {
        const QRectF frame(i * segment, 0, segment, height());
        const bool selected = i == _selected;
        // The inset lets the grey backdrop show as dividing lines.
        painter.fillRect(frame.adjusted(0.5, 0.5, -0.5, -0.5).translated(0, -0.5),
            selected ? accent : palette().color(QPalette::Window));
        Drawing::drawCenteredInFrame(painter, _labels.at(i), frame,
            selected ? QColor(Qt::white) : palette().color(QPalette::PlaceholderText));
    }
}

void KPInspectorSegmented::mousePressEvent(QMouseEvent *event)
{
    const float segment = segmentWidth();
    if (segment <= 0 || event->button() != Qt::LeftButton)
        return;
    // At width 300 with three labels, x 250 gives 2, and x 300 would give 3 but is clamped to 2.
    const int chosen = std::clamp(int(event->position().x() / segment), 0, segmentCount() - 1);
    setSelectedSegment(chosen);
    // Sent after the selection is stored, and also when the chosen segment was already selected.
    Q_EMIT segmentChosen(chosen);
}
