#pragma once

#include "widgets/KPCollectionView.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>

class QWidget;

// A grid picker: a grid of picture items with a target and an action, sized
// to its content, as popovers show for colour styles, shapes and the like.
// Items are dictionaries as KPCollectionView shows them; choosing one calls
// the action, an invokable method of the target taking a QObject *, with
// the KPCollectionViewItem (its represented object is the dictionary).
//
//     KPGridController grid;
//     grid.setGridLayout(layout);       // columns, spacings, margins, item size
//     grid.setItems(items);
//     grid.setTarget(windowController);
//     grid.setAction("switchColorStyle");
//     popover->setContentView(grid.view());
//
// The view is made on first use and resized to the content whenever it
// shows after a change. A target that lacks the action is logged and the
// choice ignored. Main thread only.
class KPGridController : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPGridController)

public:
    explicit KPGridController(QObject *parent = nullptr);
    ~KPGridController() override;

    QWidget *view();
    bool isViewLoaded() const { return !_view.isNull(); }
    KPCollectionView *collectionView();

    QVariantList items() const { return _items; }
    virtual void setItems(const QVariantList &items);

    bool animatedHover() const { return _animatedHover; }
    void setAnimatedHover(bool animated);
    QObject *target() const { return _target; }
    void setTarget(QObject *target) { _target = target; }
    QByteArray action() const { return _action; }
    void setAction(const QByteArray &action) { _action = action; }

    const KPGridLayout &gridLayout() const { return _layout; }
    void setGridLayout(const KPGridLayout &layout);

    bool needsAdjust() const { return _needsAdjust; }
    // What the grid needs for the items.
    virtual QSize collectionViewContentSize() const;
    // While marked: the collection view takes the content size at the
    // margin and the view is that much larger on every side.
    virtual void adjustUI();

    // Calls the action of the target with the item at the index of a view.
    static void sendAction(
        QObject *target, const QByteArray &action, KPCollectionView *view, int index);

protected:
    // Builds the view; a subclass lays out its own.
    virtual QWidget *loadView();
    virtual int viewMargin() const { return 8; }
    void setNeedsAdjust() { _needsAdjust = true; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Gives a collection view of the picker its layout, hover and choice.
    void configureCollectionView(KPCollectionView *view);
    virtual void itemChosen(KPCollectionView *view, int index);

    QPointer<QWidget> _view;
    QPointer<KPCollectionView> _collectionView;

private:
    QVariantList _items;
    KPGridLayout _layout;
    bool _needsAdjust = true;
    bool _animatedHover = false;
    QPointer<QObject> _target;
    QByteArray _action;
};
