/*
 * Keeps a state of three values beside the button's checked flag and paints it as a frame over the
 * normal button look. Data flows one way: a toggle sets the state, but setting the state leaves
 * the checked flag alone. The accessible interface reads that state, presses through click(), and
 * takes its row and column from the QNMatrix that is the button's parent, if there is one. The
 * colours can be saved to a map and restored from it.
 */
#include "widgets/QNCustomButton.h"

#include "platform/Bundle.h"
#include "widgets/QNMatrix.h"

#include <QAccessibleWidget>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace qncustombutton {

// Saving and restoring share these keys, so a changed key no longer finds colours stored under the
// old one.
const QString onKey = QStringLiteral("CustomButtonCell_onColor");
const QString mixKey = QStringLiteral("CustomButtonCell_mixColor");
const QString customKey = QStringLiteral("CustomButtonCell_customColor");
const QString markerKey = QStringLiteral("CustomButtonCell_markerColor");

// A cell of a grid, whether or not it stands in a matrix: its state (on,
// off or mixed) is what the grid reads, and pressing is its one action.
class AccessibleCustomButton : public QAccessibleWidget, public QAccessibleTableCellInterface
{
public:
    explicit AccessibleCustomButton(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::Cell)
    {
    }

    QNCustomButton *button() const { return static_cast<QNCustomButton *>(widget()); }
    // Null when the button has no parent or stands in another kind of widget; the callers here
    // allow for that.
    QNMatrix *matrix() const { return qobject_cast<QNMatrix *>(widget()->parentWidget()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The frame shows the state; a press can change it.
        state.checkable = true;
        // Taken from the button's own state, not its checked flag, since the flag cannot tell
        // mixed from off.
        state.checked = button()->state() == QNCustomButton::On;
        state.checkStateMixed = button()->state() == QNCustomButton::Mixed;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Offered only inside a matrix, where a row and column exist. The cast matters: the cell
        // interface is a second base class at its own address, and a void pointer would lose the
        // adjustment.
        if (type == QAccessible::TableCellInterface && matrix())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // Its place in the matrix; the matrix lists no selected cells.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override
    {
        // The position holds the column in x and the row in y; -1 stands for no matrix.
        return matrix() ? matrix()->positionOfCell(button()).x() : -1;
    }
    int rowIndex() const override { return matrix() ? matrix()->positionOfCell(button()).y() : -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override
    {
        return QAccessible::queryAccessibleInterface(matrix());
    }

    QString text(QAccessible::Text type) const override
    {
        const auto *button = static_cast<QAbstractButton *>(widget());
        switch (type) {
        case QAccessible::Name:
            return button->text();
        case QAccessible::Description:
            return platform::Bundle::main().localizedString(
                QStringLiteral("Button"), QString(), QStringLiteral("Accessibility"));
        default:
            return QAccessibleWidget::text(type);
        }
    }

    QStringList actionNames() const override { return { pressAction() }; }

    QString localizedActionDescription(const QString &action) const override
    {
        if (action == pressAction())
            return platform::Bundle::main().localizedString(QStringLiteral("Select"), QString());
        return QStringLiteral("Unsupported action");
    }

    void doAction(const QString &action) override
    {
        // click() takes the same path as a user's press, with its signals, and does nothing on a
        // disabled button.
        if (action == pressAction())
            static_cast<QAbstractButton *>(widget())->click();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt asks with the class name of the object and then those of its base classes, so a subclass
    // without an interface of its own ends up here too. Null lets the search go on.
    if (className == QLatin1String("QNCustomButton") && object && object->isWidgetType())
        return new AccessibleCustomButton(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace qncustombutton

QNCustomButton::QNCustomButton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    // The static initialiser runs once per process, with the first button made, so the factory is
    // not installed again for each button.
    static const bool installed = [] {
        QAccessible::installFactory(qncustombutton::factory);
        return true;
    }();
    Q_UNUSED(installed);
    // Fires only when the checked flag changes: a checked button set to Mixed stays mixed after
    // setChecked(true) and turns Off when unchecked.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { setState(on ? On : Off); });
}

void QNCustomButton::setBackgroundColor(const QColor &color)
{
    if (_backgroundColor == color)
        return;
    _backgroundColor = color;
    update();
}

void QNCustomButton::setTitleAlignment(Qt::Alignment alignment)
{
    if (_titleAlignment == alignment)
        return;
    _titleAlignment = alignment;
    update();
}

void QNCustomButton::setTitleBackground(const QColor &color)
{
    if (_titleBackground == color)
        return;
    _titleBackground = color;
    update();
}

void QNCustomButton::setState(State state)
{
    if (_state == state)
        return;
    _state = state;
    update();
}

void QNCustomButton::setOnColor(const QColor &color)
{
    _onColor = color;
    update();
}

void QNCustomButton::setMixColor(const QColor &color)
{
    _mixColor = color;
    update();
}

void QNCustomButton::setCustomColor(const QColor &color)
{
    _customColor = color;
    update();
}

void QNCustomButton::setMarkerColor(const QColor &color)
{
    if (_markerColor == color)
        return;
    _markerColor = color;
    update();
}

QVariantMap QNCustomButton::archivedColors() const
{
    QVariantMap archive;
    // The pairs hold references, not copies; that works because the keys and members outlive this
    // local array.
    const std::pair<const QString &, const QColor &> entries[]
        = { { qncustombutton::onKey, _onColor }, { qncustombutton::mixKey, _mixColor },
              { qncustombutton::customKey, _customColor },
              { qncustombutton::markerKey, _markerColor } };
    // An unset colour is left out and therefore comes back as unset.
    for (const auto &[key, color] : entries)
        if (color.isValid())
            archive.insert(key, color);
    return archive;
}

void QNCustomButton::setArchivedColors(const QVariantMap &archive)
{
    // Replaces all four colours rather than merging: a missing key yields an invalid colour, which
    // clears the one held before.
    _onColor = archive.value(qncustombutton::onKey).value<QColor>();
    _mixColor = archive.value(qncustombutton::mixKey).value<QColor>();
    _customColor = archive.value(qncustombutton::customKey).value<QColor>();
    _markerColor = archive.value(qncustombutton::markerKey).value<QColor>();
    update();
}

QColor QNCustomButton::stateFrameColor() const
{
    switch (_state) {
    case On:
        // The default is chosen here and not stored, so onColor() still reports an unset colour as
        // invalid.
        return _onColor.isValid() ? _onColor : QColor::fromRgbF(1, 0.5f, 0);
    case Mixed:
        return _mixColor.isValid() ? _mixColor : QColor(Qt::blue);
    case Off:
        return {};
    }
    return {};
}

void QNCustomButton::drawTitle(QPainter &painter) const
{
    const QRect area = rect().adjusted(2, 0, -2, 0);
    // An alignment without a vertical part is centred vertically: AlignLeft becomes AlignLeft with
    // AlignVCenter, while AlignRight with AlignTop stays as given.
    const int flags = int(_titleAlignment)
        | ((_titleAlignment & Qt::AlignVertical_Mask) ? 0 : int(Qt::AlignVCenter));
    // Set before measuring, since boundingRect() uses the painter's font.
    painter.setFont(font());
    if (_titleBackground.isValid())
        painter.fillRect(painter.boundingRect(area, flags, text()), _titleBackground);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
        QPalette::ButtonText));
    painter.drawText(area, flags, text());
}

void QNCustomButton::paintEvent(QPaintEvent *event)
{
    // The block ends this painter before the next one starts: a widget can have only one active
    // painter at a time.
    if (_backgroundColor.isValid()) {
        QPainter background(this);
        background.fillRect(rect(), _backgroundColor);
    }
    const bool ownTitle = _titleAlignment != Qt::AlignCenter || _titleBackground.isValid();
    if (ownTitle) {
        // The button's look without its title; the title goes where asked.
        QStyleOptionButton option;
        initStyleOption(&option);
        // With the text gone the style still draws the bevel and any icon, and the title is not
        // painted twice.
        option.text.clear();
        QStylePainter look(this);
        look.drawControl(QStyle::CE_PushButton, option);
    } else {
        QPushButton::paintEvent(event);
    }
    QPainter painter(this);
    if (ownTitle)
        drawTitle(painter);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Drawn on the same rectangle as the state frame and before it, so this frame shows only while
    // the state has no colour, that is, when off.
    if (_customColor.isValid()) {
        QColor opaque = _customColor;
        opaque.setAlphaF(1);
        painter.setPen(opaque);
        painter.drawRect(frame);
    }
    if (const QColor state = stateFrameColor(); state.isValid()) {
        painter.setPen(state);
        painter.drawRect(frame);
    }
    // Covers pixels 1 to 3 both ways, just inside the one pixel frame.
    if (_markerColor.isValid())
        painter.fillRect(QRectF(1, 1, 3, 3), _markerColor);
}
