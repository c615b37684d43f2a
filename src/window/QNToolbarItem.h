#pragma once

#include <QByteArray>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QNToolbarTable;
class QToolButton;
class QWidget;

// One item of a document window's toolbar, its whole appearance read from
// the toolbar table: caption, tool tip, image and the kind of control it
// shows (a button, a toggle button, a pull-down, or a row of exclusive
// segments standing for inspector types).
//
//     QNToolbarItem *item = QNToolbarItem::kpToolbarItemWithIdentifier(
//         QStringLiteral("KPAddBranch"), controller, "addBranch");
//     toolbar->addWidget(item->itemWidget());
//
// Clicking the control sends the item's command through the action router
// with the item as sender. validate() asks the command's target to vet it:
// an invokable `bool validateToolbarItem(QNToolbarItem *item)`, which may
// also retitle, re-picture or check the item, else `bool
// validateAction(QString)`; a command nobody answers is disabled.
// The item owns its widget until a toolbar takes it. Main thread only.
class QNToolbarItem : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QNToolbarItem)

public:
    enum class ViewKind { Button, PopUpButton, SegmentedControl };
    static constexpr QSize buttonSize { 42, 28 };
    static constexpr QSize popUpButtonSize { 47, 28 };
    static constexpr int segmentWidth = 46;
    // The inspector segments the skill level can take away, by tag.
    static constexpr int researchSegmentTag = 4;
    static constexpr int filterSegmentTag = 5;

    // A new item with its control, caption, tool tip and image from the table.
    static QNToolbarItem *kpToolbarItemWithIdentifier(const QString &identifier,
        QObject *target = nullptr, const QByteArray &action = {}, QObject *parent = nullptr);
    static QNToolbarItem *kpToolbarItemWithIdentifier(const QString &identifier,
        const QNToolbarTable &table, QObject *target = nullptr, const QByteArray &action = {},
        QObject *parent = nullptr);

    QNToolbarItem(const QString &identifier, QObject *parent = nullptr);
    ~QNToolbarItem() override;

    QString itemIdentifier() const { return _identifier; }
    ViewKind viewKind() const { return _viewKind; }

    QString label() const { return _label; }
    void setLabel(const QString &label);
    QString paletteLabel() const { return _paletteLabel; }
    void setPaletteLabel(const QString &label) { _paletteLabel = label; }
    // Also the control's tool tip and accessible name.
    QString toolTip() const { return _toolTip; }
    void setToolTip(const QString &toolTip);
    // Also the control's picture, for a button or pull-down.
    QIcon image() const { return _image; }
    void setImage(const QIcon &image);

    QByteArray action() const { return _action; }
    void setAction(const QByteArray &action) { _action = action; }
    QObject *target() const { return _target; }
    void setTarget(QObject *target) { _target = target; }
    int tag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);

    // The control: a QToolButton for a button or pull-down, a row of
    // QToolButtons for segments. itemWidget() is what a toolbar shows: the
    // control above its caption.
    QWidget *view() const { return _view; }
    QWidget *itemWidget() const { return _itemWidget; }
    // Without its caption the item shows its control alone (the label stays
    // the control's tool tip and menu form).
    bool isCaptionShown() const;
    void setCaptionShown(bool shown);
    QToolButton *button() const;
    // The pull-down's menu, filled by whoever builds it.
    QMenu *popUpMenu() const;

    // A toggle button's or a segment's on state.
    bool isToggle() const;
    bool state() const;
    void setState(bool on);
    // Segments: their tags in order, which one is on (-1 for none), and
    // whether one can be chosen.
    QList<int> segmentTags() const;
    int selectedSegmentTag() const;
    void setSelectedSegmentTag(int tag);
    bool isSegmentEnabled(int tag) const;
    // A disabled segment's tool tip says why when given a reason.
    void setSegmentEnabled(int tag, bool enabled, const QString &whyNot = {});
    QButtonGroup *segments() const { return _segments; }

    // The entry the item stands for in a menu, made on first use; null for
    // a pull-down.
    QAction *menuFormRepresentation();

    void validate();
    // Sends the command with the item as sender; false when nobody performs it.
    bool sendAction();

private:
    void makeView(const QNToolbarTable &table);
    void makeButton(const QNToolbarTable &table, bool popUp);
    void makeSegments(const QNToolbarTable &table);

    QString _identifier;
    ViewKind _viewKind = ViewKind::Button;
    QString _label;
    QString _paletteLabel;
    QString _toolTip;
    QIcon _image;
    QByteArray _action;
    QPointer<QObject> _target;
    int _tag = 0;
    bool _enabled = true;
    QPointer<QWidget> _itemWidget;
    QWidget *_view = nullptr;
    QLabel *_caption = nullptr;
    QButtonGroup *_segments = nullptr;
    QPointer<QAction> _menuForm;
};
