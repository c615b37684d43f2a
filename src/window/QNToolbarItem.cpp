/*
 * Builds a toolbar control from table entries and ties it to a command. The factory makes the view
 * first and then fills it through the setters, which keep a value and pass it on to whichever
 * widgets exist. Clicks and menu form entries both end in sendAction(), which hands the command,
 * the target and the item to the router. validate() works the other way round and turns the
 * target's answer into the enabled state. A segmented item has _segments and no button(); the
 * other kinds have a button() and no _segments.
 */
#include "window/QNToolbarItem.h"

#include "app/KPActionRouter.h"
#include "app/QNProfileManager.h"
#include "window/QNToolbarTable.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// indexOfMethod() compares normalized signatures, so this text must stay without a space before
// the asterisk or the method would not be found.
const char *const validateToolbarItemMethod = "validateToolbarItem(QNToolbarItem*)";
// Dynamic property that keeps a segment's table tip, so that setSegmentEnabled() can put it back
// after showing a reason.
const char *const tableToolTipProperty = "tableToolTip";
const char *const validateByNameMethod = "validateAction(QString)";
constexpr QSize menuImageSize(16, 16);

// Reduces an icon to one pixmap of at most 16 by 16, so a menu does not pick a larger picture; a
// null icon stays null.
QIcon menuImage(const QIcon &image)
{
    return image.isNull() ? QIcon() : QIcon(image.pixmap(menuImageSize));
}

} // namespace

QNToolbarItem *QNToolbarItem::kpToolbarItemWithIdentifier(
    const QString &identifier, QObject *target, const QByteArray &action, QObject *parent)
{
    return kpToolbarItemWithIdentifier(
        identifier, QNToolbarTable::shared(), target, action, parent);
}

QNToolbarItem *QNToolbarItem::kpToolbarItemWithIdentifier(const QString &identifier,
    const QNToolbarTable &table, QObject *target, const QByteArray &action, QObject *parent)
{
    auto *item = new QNToolbarItem(identifier, parent);
    // The view must exist before the setters run: makeView() leaves the caption label without
    // text, and setLabel() and setToolTip() reach only widgets already made.
    item->makeView(table);
    const QString caption = table.caption(identifier);
    item->setLabel(caption);
    item->setPaletteLabel(caption);
    item->setToolTip(table.toolTip(identifier));
    // A null image here leaves the icon that makeButton() chose, which falls back to the
    // identifier as the image name.
    item->setImage(table.imageForIdentifier(identifier));
    item->setAction(action);
    item->setTarget(target);
    return item;
}

QNToolbarItem::QNToolbarItem(const QString &identifier, QObject *parent)
    : QObject(parent)
    , _identifier(identifier)
{
    setObjectName(identifier);
}

QNToolbarItem::~QNToolbarItem()
{
    // A widget no toolbar took is the item's.
    if (_itemWidget && !_itemWidget->parent())
        delete _itemWidget;
    // Both pointers are QPointers, so a menu form or widget already destroyed elsewhere reads as
    // null and is not deleted twice. Deleting the action also schedules its submenu for deletion,
    // through the connection made in menuFormRepresentation().
    delete _menuForm;
}

void QNToolbarItem::makeView(const QNToolbarTable &table)
{
    _itemWidget = new QWidget;
    auto *column = new QVBoxLayout(_itemWidget);
    column->setContentsMargins(2, 0, 2, 0);
    column->setSpacing(1);
    // An identifier without this entry reads as the identifier itself, which matches neither class
    // name and so gives a plain button.
    const QString kind = table.classView(_identifier);
    if (kind == QLatin1String("NSSegmentedControl"))
        makeSegments(table);
    else
        makeButton(table, kind == QLatin1String("NSPopUpButton"));
    _caption = new QLabel(_itemWidget);
    _caption->setAlignment(Qt::AlignHCenter);
    QFont small = _caption->font();
    // The caption is scaled from the label's own font, so a 10 point font gives 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    _caption->setFont(small);
    column->addWidget(_view, 0, Qt::AlignHCenter);
    column->addWidget(_caption, 0, Qt::AlignHCenter);
}

bool QNToolbarItem::isCaptionShown() const
{
    // isHidden() reports only an explicit hide. isVisible() would also be false while the toolbar
    // or window is not yet on screen.
    return _caption && !_caption->isHidden();
}

void QNToolbarItem::setCaptionShown(bool shown)
{
    if (_caption)
        _caption->setHidden(!shown);
}

void QNToolbarItem::makeButton(const QNToolbarTable &table, bool popUp)
{
    auto *button = new QToolButton(_itemWidget);
    _viewKind = popUp ? ViewKind::PopUpButton : ViewKind::Button;
    button->setFixedSize(popUp ? popUpButtonSize : buttonSize);
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Unlike imageName(), this lookup falls back to the identifier, so an item without an image
    // entry can still find a picture of its own name.
    button->setIcon(QNToolbarTable::imageNamed(
        table.string(_identifier + QLatin1String("Image"), _identifier)));
    button->setToolTip(table.toolTip(_identifier));
    if (popUp) {
        // The builder of the pull-down fills the menu and names the command
        // of its entries.
        button->setMenu(new QMenu(button));
        // The menu opens on press. No click is connected in this branch, so the pull-down itself
        // never sends the item's command.
        button->setPopupMode(QToolButton::InstantPopup);
    } else {
        button->setCheckable(table.behaviorType(_identifier) == QLatin1String("KPToggleType"));
        // clicked comes from the user, not from setChecked(), so setState() can update a toggle
        // without sending the command.
        connect(button, &QToolButton::clicked, this, [this] { sendAction(); });
    }
    _view = button;
}

void QNToolbarItem::makeSegments(const QNToolbarTable &table)
{
    _viewKind = ViewKind::SegmentedControl;
    auto *row = new QWidget(_itemWidget);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _segments = new QButtonGroup(row);
    _segments->setExclusive(true);
    QNProfileManager &profile = QNProfileManager::sharedManager();
    const int count = table.segmentCount(_identifier);
    for (int i = 0; i < count; ++i) {
        const int tag = table.segmentTag(_identifier, i);
        // Segments with these two tags are left out when their feature is off, so a tag can't be
        // used as a position. With tags 3, 4 and 5 and only Research off, the row holds 3 and 5.
        if ((tag == researchSegmentTag && !profile.isFeatureEnabled(QStringLiteral("Research")))
            || (tag == filterSegmentTag && !profile.isFeatureEnabled(QStringLiteral("Filter"))))
            continue;
        const QString tip = table.segmentToolTip(_identifier, i);
        const QString imageName = table.segmentImageName(_identifier, i);
        // Tip and image name default to the identifier, so missing entries do not make them empty.
        // A segment is skipped when the table holds empty strings for both and gives no caption.
        if (table.segmentCaption(_identifier, i).isEmpty() && tip.isEmpty() && imageName.isEmpty())
            continue;
        auto *segment = new QToolButton(row);
        segment->setCheckable(true);
        segment->setAutoRaise(false);
        segment->setFixedSize(segmentWidth, buttonSize.height());
        segment->setIconSize(QSize(18, 18));
        segment->setIcon(QNToolbarTable::imageNamed(imageName));
        segment->setToolTip(tip);
        segment->setProperty(tableToolTipProperty, tip);
        segment->setAccessibleName(table.segmentCaption(_identifier, i));
        // The tag becomes the button's id in the group, which is how the other segment methods
        // find it.
        _segments->addButton(segment, tag);
        layout->addWidget(segment);
    }
    // The selection is settled before the command goes out, so a target that asks the sender for
    // selectedSegmentTag() gets the new one. idClicked follows clicks only, so checking segments
    // here does not call this again.
    connect(_segments, &QButtonGroup::idClicked, this, [this](int tag) {
        setSelectedSegmentTag(tag);
        sendAction();
    });
    _view = row;
}

void QNToolbarItem::setLabel(const QString &label)
{
    _label = label;
    if (_caption)
        _caption->setText(label);
}

// For segments _view is the row, so this tip belongs to the row and each segment keeps its own.
void QNToolbarItem::setToolTip(const QString &toolTip)
{
    _toolTip = toolTip;
    if (_view) {
        _view->setToolTip(toolTip);
        _view->setAccessibleName(toolTip);
    }
}

void QNToolbarItem::setImage(const QIcon &image)
{
    _image = image;
    // A null image is stored but does not clear the control's icon. A segmented item has no
    // button(), so there the image serves only the menu form.
    if (QToolButton *control = button(); control && !image.isNull())
        control->setIcon(image);
}

// Keeps control, caption and menu form in step. Disabling the row disables its segments with it;
// enabling it again leaves those disabled through setSegmentEnabled() as they were.
void QNToolbarItem::setEnabled(bool enabled)
{
    _enabled = enabled;
    if (_view)
        _view->setEnabled(enabled);
    if (_caption)
        _caption->setEnabled(enabled);
    if (_menuForm)
        _menuForm->setEnabled(enabled);
}

QToolButton *QNToolbarItem::button() const
{
    // The cast holds because makeButton() stores a QToolButton for both other kinds. An item made
    // with the constructor alone has no view, and the result is null.
    return _viewKind == ViewKind::SegmentedControl ? nullptr : static_cast<QToolButton *>(_view);
}

QMenu *QNToolbarItem::popUpMenu() const
{
    return _viewKind == ViewKind::PopUpButton ? button()->menu() : nullptr;
}

bool QNToolbarItem::isToggle() const
{
    const QToolButton *control = button();
    return control && control->isCheckable();
}

bool QNToolbarItem::state() const
{
    // For segments the state means that some segment is on. setState() has no counterpart for this
    // and acts on toggles only.
    if (_segments)
        return _segments->checkedId() != -1;
    return isToggle() && button()->isChecked();
}

void QNToolbarItem::setState(bool on)
{
    if (isToggle())
        button()->setChecked(on);
}

QList<int> QNToolbarItem::segmentTags() const
{
    QList<int> tags;
    if (_segments) {
        for (QAbstractButton *segment : _segments->buttons())
            tags << _segments->id(segment);
    }
    return tags;
}

int QNToolbarItem::selectedSegmentTag() const
{
    return _segments ? _segments->checkedId() : -1;
}

void QNToolbarItem::setSelectedSegmentTag(int tag)
{
    if (!_segments)
        return;
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted during
    // the loop. With tags 1, 2 and 3 and 2 on, passing 3 moves the check, while passing -1 or an
    // unknown tag turns all of them off.
    _segments->setExclusive(false);
    for (QAbstractButton *segment : _segments->buttons())
        segment->setChecked(_segments->id(segment) == tag);
    _segments->setExclusive(true);
}

bool QNToolbarItem::isSegmentEnabled(int tag) const
{
    // An unknown or left-out tag reads as disabled. So does every segment while the whole item is
    // disabled, since isEnabled() takes the parents into account.
    const QAbstractButton *segment = _segments ? _segments->button(tag) : nullptr;
    return segment && segment->isEnabled();
}

void QNToolbarItem::setSegmentEnabled(int tag, bool enabled, const QString &whyNot)
{
    QAbstractButton *segment = _segments ? _segments->button(tag) : nullptr;
    if (!segment)
        return;
    segment->setEnabled(enabled);
    // The reason is used only for a disabled segment and only when it isn't empty; otherwise the
    // table tip returns, replacing an earlier reason.
    segment->setToolTip(enabled || whyNot.isEmpty() ? segment->property(tableToolTipProperty).toString()
                                                    : whyNot);
}

QAction *QNToolbarItem::menuFormRepresentation()
{
    // A second call returns the same action. _menuForm is null for a pull-down, as nothing below
    // this line runs for one.
    if (_menuForm || _viewKind == ViewKind::PopUpButton)
        return _menuForm;
    // Without an image of its own the item lends the menu the icon its button shows.
    const QIcon image = _image.isNull() && button() ? button()->icon() : _image;
    _menuForm = new QAction(menuImage(image), _label);
    _menuForm->setEnabled(_enabled);
    if (_viewKind == ViewKind::Button) {
        connect(_menuForm, &QAction::triggered, this, [this] { sendAction(); });
        return _menuForm;
    }
    auto *submenu = new QMenu;
    // QAction::setMenu() does not take ownership and the submenu has no parent, so its life is
    // tied to the action here.
    connect(_menuForm, &QObject::destroyed, submenu, &QObject::deleteLater);
    for (QAbstractButton *segment : _segments->buttons()) {
        const int tag = _segments->id(segment);
        const QString title
            = segment->accessibleName().isEmpty() ? _label : segment->accessibleName();
        QAction *entry = submenu->addAction(menuImage(segment->icon()), title);
        entry->setData(tag);
        // Follows the same path as a click on the segment: select first, then send.
        connect(entry, &QAction::triggered, this, [this, tag] {
            setSelectedSegmentTag(tag);
            sendAction();
        });
    }
    _menuForm->setMenu(submenu);
    return _menuForm;
}

void QNToolbarItem::validate()
{
    // An item without a command keeps the enabled state it was given.
    if (_action.isEmpty())
        return;
    QObject *target = KPActionRouter::shared().targetForAction(_action, _target);
    bool enabled = target != nullptr;
    if (target && target->metaObject()->indexOfMethod(validateToolbarItemMethod) >= 0) {
        // The call must be direct, because the answer is written into enabled before the next line
        // reads it. The toolbar method is tried first; a target with neither method leaves the
        // item enabled.
        QMetaObject::invokeMethod(target, "validateToolbarItem", Qt::DirectConnection,
            Q_RETURN_ARG(bool, enabled), Q_ARG(QNToolbarItem *, this));
    } else if (target && target->metaObject()->indexOfMethod(validateByNameMethod) >= 0) {
        QMetaObject::invokeMethod(target, "validateAction", Qt::DirectConnection,
            Q_RETURN_ARG(bool, enabled), Q_ARG(QString, QString::fromLatin1(_action)));
    }
    // Applied last, so the returned answer overrides any setEnabled() the target called on the
    // item while vetting it.
    setEnabled(enabled);
}

bool QNToolbarItem::sendAction()
{
    if (_action.isEmpty())
        return false;
    // _target is a QPointer, so a target destroyed in the meantime reaches the router as null.
    return KPActionRouter::shared().sendAction(_action, _target, this);
}
