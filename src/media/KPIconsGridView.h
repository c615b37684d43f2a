#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// One icon of the icons grid: a 24 by 24 button showing the icon's picture,
// with a border that tells whether it is selected or highlighted. It
// carries the icon's name and its group's name.
class KPIconCollectionItemView : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconCollectionItemView)

public:
    // The collection view's highlight states.
    enum HighlightState { None = 0, ForSelection = 1, ForDeselection = 2, AsDropTarget = 3 };
    static constexpr int itemSide = 24;

    KPIconCollectionItemView(
        const QString &name, const QString &group, const QImage &image, QWidget *parent = nullptr);

    QString iconName() const { return _name; }
    QString groupName() const { return _group; }
    QImage image() const { return _image; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    int highlightState() const { return _highlightState; }
    void setHighlightState(int state);
    // The border's colour and width for a selection and highlight state.
    static std::pair<QColor, int> border(bool selected, int highlightState, const QColor &focus);

    QSize sizeHint() const override { return { itemSide, itemSide }; }
    // The menu its grid offers for items, each action's data made this
    // view; null when the grid offers none.
    QMenu *preparedMenu();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QString _name;
    QString _group;
    QImage _image;
    bool _selected = false;
    int _highlightState = None;
};

// A group's header: its title and, for custom groups, a settings button.
class KPIconsSectionHeaderView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsSectionHeaderView)

public:
    explicit KPIconsSectionHeaderView(QWidget *parent = nullptr);
    QLabel *titleLabel() const { return _titleLabel; }
    QToolButton *settingsButton() const { return _settingsButton; }

private:
    QLabel *_titleLabel;
    QToolButton *_settingsButton;
};

// The icons grid: one section per group, a header over the group's icons
// flowing in rows. Sections are given whole and rebuilt at each change:
//
//     grid->setSections({ { "groupcustom", "Custom", true, { { "cat", image, "Cat", false } } } });
//     connect(grid, &KPIconsGridView::iconClicked, pane, &Pane::toggle);
//
// Its height follows its width (heightForWidth); it keeps itself that high.
class KPIconsGridView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsGridView)

public:
    struct Item
    {
        QString name;
        QImage image;
        QString toolTip;
        bool selected = false;
    };
    struct Section
    {
        QString group;
        QString title;
        bool showsSettings = false;
        QList<Item> items;
    };
    static constexpr int spacing = 3;
    static constexpr int headerHeight = 24;
    static constexpr int insetTop = 5, insetLeft = 5, insetBottom = 5, insetRight = 15;

    explicit KPIconsGridView(QWidget *parent = nullptr);

    void setSections(const QList<Section> &sections);
    const QList<Section> &sections() const { return _sections; }
    QList<KPIconCollectionItemView *> itemViews() const { return _items; }
    QList<KPIconsSectionHeaderView *> headerViews() const { return _headers; }
    // The item of an icon in a group; null when there is none.
    KPIconCollectionItemView *itemView(const QString &group, const QString &name) const;
    // Escape: every item loses its selection.
    void deselectAll();
    // The context menu of every item (not owned); its actions learn the
    // item they were chosen on from their data.
    QMenu *itemMenu() const { return _itemMenu; }
    void setItemMenu(QMenu *menu) { _itemMenu = menu; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void iconClicked(const QString &name, const QString &group);
    void settingsClicked(const QString &group);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Places the views for the width; answers the height they take.
    int arrange(int width, bool place) const;

    QList<Section> _sections;
    QList<KPIconsSectionHeaderView *> _headers;
    QList<KPIconCollectionItemView *> _items;
    QPointer<QMenu> _itemMenu;
};
