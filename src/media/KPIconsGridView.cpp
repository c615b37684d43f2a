/*
 * Lays out small icon buttons in rows under group headers and reports clicks by icon and group
 * name. setSections deletes the old views, builds new ones and has arrange place them;
 * heightForWidth runs the same arrange without moving anything, so the measured and real layouts
 * agree. The grid then fixes its own height to the result. Selection lives in the item views: a
 * mouse click just emits iconClicked and leaves marking to the receiver, while Return and Escape
 * change the marks directly.
 */
#include "media/KPIconsGridView.h"

#include "media/KPIconsStorage.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

KPIconCollectionItemView::KPIconCollectionItemView(
    const QString &name, const QString &group, const QImage &image, QWidget *parent)
    : QAbstractButton(parent)
    , _name(name)
    , _group(group)
    , _image(image)
{
    // arrange steps by itemSide without asking the views for their size, so the size has to be
    // fixed to the same value.
    setFixedSize(itemSide, itemSide);
    setFocusPolicy(Qt::StrongFocus);
    // The button has no text, so without this assistive tools would have nothing to call it by.
    setAccessibleName(name);
}

void KPIconCollectionItemView::setSelected(bool selected)
{
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

void KPIconCollectionItemView::setHighlightState(int state)
{
    if (_highlightState == state)
        return;
    _highlightState = state;
    update();
}

// Shows the outcome of a pending change: a selected item about to be deselected already loses its
// border, and an unselected one about to be selected gets it at half strength. AsDropTarget
// changes nothing. A transparent result still carries width 1, which paintEvent uses for its focus
// frame.
std::pair<QColor, int> KPIconCollectionItemView::border(
    bool selected, int highlightState, const QColor &focus)
{
    if (selected)
        return highlightState == ForDeselection ? std::pair { QColor(Qt::transparent), 1 }
                                                : std::pair { focus, 2 };
    if (highlightState == ForSelection) {
        QColor faded = focus;
        faded.setAlphaF(0.5f);
        return { faded, 2 };
    }
    return { QColor(Qt::transparent), 1 };
}

void KPIconCollectionItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize icon = KPIconsStorage::iconSize();
    const QRectF target((width() - icon.width()) / 2.0, (height() - icon.height()) / 2.0,
        icon.width(), icon.height());
    if (!_image.isNull())
        painter.drawImage(target, _image);
    // A pressed button is drawn as ForSelection whatever its stored state, so an unselected icon
    // shows the faded border while the mouse is down.
    const auto [colour, lineWidth] = border(
        _selected, isDown() ? ForSelection : _highlightState, palette().color(QPalette::Highlight));
    if (colour.alpha() == 0 && !hasFocus())
        return;
    // A transparent colour gets this far only when the item has keyboard focus, which is then
    // shown by a thin neutral frame.
    painter.setPen(QPen(colour.alpha() ? colour : palette().color(QPalette::Mid), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path moves in by half the width: at width 2 it runs
    // from 1 to 23, and the stroke fills 0 to 24 without being cut off.
    const double inset = lineWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 3, 3);
}

void KPIconCollectionItemView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (auto *grid = qobject_cast<KPIconsGridView *>(parentWidget()))
            grid->deselectAll();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Flips just this view's mark; no clicked signal follows, so iconClicked is not emitted.
        // Space goes on to QAbstractButton, which does click.
        setSelected(!_selected);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QMenu *KPIconCollectionItemView::preparedMenu()
{
    auto *grid = qobject_cast<KPIconsGridView *>(parentWidget());
    QMenu *menu = grid ? grid->itemMenu() : nullptr;
    if (!menu)
        return nullptr;
    // One menu serves all the items, so its actions are pointed at this view anew before each
    // showing. The data is stored as a QObject pointer and must be read back as that type. Actions
    // inside submenus are not touched.
    for (QAction *action : menu->actions())
        action->setData(QVariant::fromValue<QObject *>(this));
    return menu;
}

void KPIconCollectionItemView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = preparedMenu();
    if (!menu) {
        // Ignoring the event lets Qt offer it to the parent widget.
        event->ignore();
        return;
    }
    menu->exec(event->globalPos());
}

KPIconsSectionHeaderView::KPIconsSectionHeaderView(QWidget *parent)
    : QWidget(parent)
    , _titleLabel(new QLabel(this))
    , _settingsButton(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->addWidget(_titleLabel, 1);
    layout->addWidget(_settingsButton);
    _titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    _titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    _settingsButton->setAutoRaise(true);
    _settingsButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    _settingsButton->setToolTip(tr("Edit the icon group"));
}

KPIconsGridView::KPIconsGridView(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    resize(270, 100);
}

void KPIconsGridView::setSections(const QList<Section> &sections)
{
    // The old views go at once, so pointers obtained from itemViews, headerViews or itemView must
    // not be kept across this call.
    qDeleteAll(_headers);
    qDeleteAll(_items);
    _headers.clear();
    _items.clear();
    _sections = sections;
    for (const Section &section : std::as_const(_sections)) {
        auto *header = new KPIconsSectionHeaderView(this);
        header->titleLabel()->setText(section.title);
        QToolButton *settings = header->settingsButton();
        settings->setVisible(section.showsSettings);
        settings->setEnabled(section.showsSettings);
        if (section.showsSettings) {
            // The group is copied into the lambda because section refers into _sections, which the
            // next call replaces.
            connect(settings, &QToolButton::clicked, this,
                [this, group = section.group] { Q_EMIT settingsClicked(group); });
        }
        // A child added to a parent that is already visible stays hidden until it is shown.
        header->show();
        _headers.append(header);
        for (const Item &item : section.items) {
            auto *view = new KPIconCollectionItemView(item.name, section.group, item.image, this);
            view->setToolTip(item.toolTip);
            view->setSelected(item.selected);
            connect(view, &QAbstractButton::clicked, this,
                [this, name = item.name, group = section.group] {
                    Q_EMIT iconClicked(name, group);
                });
            view->show();
            _items.append(view);
        }
    }
    const int height = arrange(width(), true);
    // Changing the height causes a resize event that arranges again. The width is unchanged, so
    // the height then agrees and the cycle stops.
    if (height != this->height())
        setFixedHeight(height);
    updateGeometry();
}

KPIconCollectionItemView *KPIconsGridView::itemView(const QString &group, const QString &name) const
{
    for (KPIconCollectionItemView *view : _items) {
        // Both names must match, as the same icon may appear in more than one group.
        if (view->groupName() == group && view->iconName() == name)
            return view;
    }
    return nullptr;
}

void KPIconsGridView::deselectAll()
{
    for (KPIconCollectionItemView *view : std::as_const(_items))
        view->setSelected(false);
}

// With place false this only measures. At width 270 a row holds 9 icons, from x 5 to x 221 in
// steps of 27, since the next at 248 would end beyond 255. A section of 10 icons therefore takes
// 24 + 5 + 24 + 3 + 24 + 5 = 85.
int KPIconsGridView::arrange(int width, bool place) const
{
    const int side = KPIconCollectionItemView::itemSide;
    int y = 0;
    // Runs on across sections, because _items is one flat list in section order.
    qsizetype next = 0;
    for (qsizetype s = 0; s < _sections.size(); ++s) {
        if (place && s < _headers.size())
            _headers.at(s)->setGeometry(0, y, width, headerHeight);
        y += headerHeight + insetTop;
        int x = insetLeft;
        const qsizetype count = _sections.at(s).items.size();
        for (qsizetype i = 0; i < count; ++i) {
            // The first icon of a row is never wrapped, so a grid narrower than one icon still
            // gets a single column rather than empty rows.
            if (x > insetLeft && x + side > width - insetRight) {
                x = insetLeft;
                y += side + spacing;
            }
            if (place && next < _items.size())
                _items.at(next)->move(x, y);
            ++next;
            x += side + spacing;
        }
        // Adds the last row's height, which wrapping has not counted. An empty section takes only
        // its header and insets, 34 in all.
        y += (count ? side : 0) + insetBottom;
    }
    return std::max(y, 1);
}

int KPIconsGridView::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize KPIconsGridView::sizeHint() const
{
    return { 270, heightForWidth(270) };
}

void KPIconsGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int height = arrange(width(), true);
    if (height != this->height())
        setFixedHeight(height);
}

void KPIconsGridView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        deselectAll();
        return;
    }
    QWidget::keyPressEvent(event);
}
