#pragma once

#include "widgets/KPOwnedWidget.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantList>

class KPCollectionView;
class KPPagingControl;
class QLabel;
class QPropertyAnimation;
class QToolButton;
class QWidget;

// A gallery that shows its items as a strip of thumbnails, one page at a
// time, with back and forward buttons and a title above: the document
// window's galleries of styles, shapes, connection styles and layouts.
// Items are dictionaries ("Icon" or "ImageName", "Tooltip", "Title" and keys
// of the caller's own such as "StyleObject" or "LayoutTag"). Choosing an item
// calls the action, an invokable method of the target taking a QObject *,
// with the KPCollectionViewItem 0.1 s after the click:
//
//     auto *gallery = new KPCollectionPageInspector(owner);
//     gallery->setItems(items);
//     gallery->setTarget(windowController);
//     gallery->setAction("switchRootShape");
//     section->addWidget(gallery->view());
//
// The strip slides by its visible width in 0.2 s. Main thread only.
class KPCollectionPageInspector : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPCollectionPageInspector)

public:
    // The size of a thumbnail in the strip.
    static constexpr QSize itemSize { 64, 48 };
    static constexpr int slideMilliseconds = 200;

    explicit KPCollectionPageInspector(QObject *parent = nullptr);
    ~KPCollectionPageInspector() override;

    QWidget *view();
    bool isViewLoaded() const { return _view.get() != nullptr; }
    KPCollectionView *collectionView();

    QVariantList items() const { return _items; }
    // The same list again (not a copy of it) changes nothing.
    void setItems(const QVariantList &items);
    QString titleInspector() const;
    void setTitleInspector(const QString &title);
    QObject *target() const { return _target; }
    void setTarget(QObject *target) { _target = target; }
    QByteArray action() const { return _action; }
    void setAction(const QByteArray &action) { _action = action; }

    QList<int> selectionIndexes() const;
    void setSelectionIndexes(const QList<int> &indexes);
    // The items at the selected indexes, in index order.
    QVariantList selectedItems() const;

    Q_INVOKABLE void backAction(QObject *sender);
    Q_INVOKABLE void forwardAction(QObject *sender);
    // Back for a sender whose "tag" property is negative, else forward.
    Q_INVOKABLE void navigateAction(QObject *sender);
    void updateUI();
    bool canMoveBack() const;
    bool canMoveForward() const;
    QToolButton *backButton() const { return _leftButton; }
    QToolButton *forwardButton() const { return _rightButton; }
    // One dot per visible width of the strip, the shown page's marked; a
    // click on a dot slides there. Hidden while everything fits.
    KPPagingControl *pagingControl() const { return _pagingControl; }
    // The pages of a strip and the one shown, by the strip's visible part.
    static int pageCount(int visibleWidth, int documentWidth);
    static int pageAt(const QRect &visible);

    // The strip's visible part in its content, and the content's width.
    QRect visibleRect() const;
    int documentWidth() const;

    // Where a slide goes: a visible width back or on, never before the start.
    static int slideTarget(const QRect &visible, bool back);
    static bool canMoveBack(const QRect &visible, bool hasDocument);
    // When another item fits between the visible part and the content's end.
    static bool canMoveForward(const QRect &visible, int documentWidth, int itemWidth);

protected:
    virtual void buildView(QWidget *view);
    void _slideBack(bool back);
    void slideTo(int x);

    KPOwnedWidget<QWidget> _view;
    QLabel *_titleCollection = nullptr;
    QToolButton *_leftButton = nullptr;
    QToolButton *_rightButton = nullptr;
    KPCollectionView *_collectionView = nullptr;
    KPPagingControl *_pagingControl = nullptr;

private:
    QVariantList _items;
    QString _title;
    QPointer<QObject> _target;
    QByteArray _action;
    QPointer<QPropertyAnimation> _slide;
};

// The list form of the gallery: the same items in one column, no paging.
class KPCollectionListInspector : public KPCollectionPageInspector
{
    Q_OBJECT

public:
    using KPCollectionPageInspector::KPCollectionPageInspector;

protected:
    void buildView(QWidget *view) override;
};
