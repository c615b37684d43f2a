/*
 * Drives a scrolling strip of items with arrow buttons and page dots. The widgets are built on the
 * first call of view(); until then items and title wait in members, and the geometry getters
 * answer with empty values. Buttons and dots both end in slideTo, which animates the horizontal
 * scroll bar. That bar is the one record of the position: its value and range changes lead to
 * updateUI, which derives the state of the buttons and dots from it.
 */
#include "inspectors/KPCollectionPageInspector.h"

#include "platform/RunLoop.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"
#include "window/KPDocumentFooterController.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

KPCollectionPageInspector::KPCollectionPageInspector(QObject *parent)
    : QObject(parent)
{
}

KPCollectionPageInspector::~KPCollectionPageInspector()
{
    // The view goes with its gallery, also out of a pane that shows it: a
    // pane that outlives the gallery would otherwise let it go parentless
    // when it closes, owned by nobody.
    _view.reset();
}

QWidget *KPCollectionPageInspector::view()
{
    if (!_view) {
        _view.reset(new QWidget);
        // Virtual, and called here instead of in the constructor, where a subclass's override
        // would not be reached.
        buildView(_view);
        _titleCollection->setText(_title);
        _collectionView->setContent(_items);
        connect(_collectionView, &KPCollectionView::itemChosen, this,
            [this](KPCollectionView *collection, int index) {
                // Target and action are read at the time of the choice, so they may be set or
                // changed after the view is built. _target turns null by itself when the target is
                // deleted.
                KPGridController::sendAction(_target, _action, collection, index);
            });
        connect(_collectionView, &KPCollectionView::didReload, this, [this] {
            // Once the list view has laid the new items out.
            platform::RunLoop::main().perform(
                this, QStringLiteral("updateUI"), [this] { updateUI(); }, 0);
        });
        connect(_collectionView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &KPCollectionPageInspector::updateUI);
        // A resize or new content can change the range while the value stays put, and the page
        // count depends on the range.
        connect(_collectionView->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            &KPCollectionPageInspector::updateUI);
        updateUI();
    }
    return _view;
}

void KPCollectionPageInspector::buildView(QWidget *view)
{
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    _titleCollection = new QLabel(view);
    column->addWidget(_titleCollection);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    const auto arrow = [view](Qt::ArrowType type, int tag) {
        auto *button = new QToolButton(view);
        button->setArrowType(type);
        button->setAutoRaise(true);
        // navigateAction reads the direction from the sign of this tag.
        button->setProperty("tag", tag);
        return button;
    };
    _leftButton = arrow(Qt::LeftArrow, -1);
    _rightButton = arrow(Qt::RightArrow, 1);
    _collectionView = new KPCollectionView(KPCollectionView::ItemKind::Page, view);
    _collectionView->setStripItemSize(itemSize);
    _collectionView->setFixedHeight(itemSize.height() + 8);
    row->addWidget(_leftButton);
    row->addWidget(_collectionView, 1);
    row->addWidget(_rightButton);
    column->addLayout(row);
    _pagingControl = new KPPagingControl(view);
    _pagingControl->hide();
    column->addWidget(_pagingControl, 0, Qt::AlignHCenter);
    // With a visible width of 300 and content 800 wide, the third dot asks for 600, and slideTo
    // limits that to the bar's maximum of 500.
    connect(_pagingControl, &KPPagingControl::segmentSelected, this,
        [this](int page) { slideTo(page * visibleRect().width()); });
    connect(_leftButton, &QToolButton::clicked, this, [this] { navigateAction(_leftButton); });
    connect(_rightButton, &QToolButton::clicked, this, [this] { navigateAction(_rightButton); });
}

KPCollectionView *KPCollectionPageInspector::collectionView()
{
    view();
    return _collectionView;
}

void KPCollectionPageInspector::setItems(const QVariantList &items)
{
    if (items.isSharedWith(_items))
        return;
    _items = items;
    if (_collectionView)
        _collectionView->setContent(_items);
}

QString KPCollectionPageInspector::titleInspector() const
{
    return _title;
}

void KPCollectionPageInspector::setTitleInspector(const QString &title)
{
    _title = title;
    if (_titleCollection)
        _titleCollection->setText(title);
}

QList<int> KPCollectionPageInspector::selectionIndexes() const
{
    return _collectionView ? _collectionView->selectionIndexes() : QList<int>();
}

void KPCollectionPageInspector::setSelectionIndexes(const QList<int> &indexes)
{
    // Goes through collectionView() so that the view is built if need be; reading the selection
    // does not build it and gives an empty list instead.
    collectionView()->setSelectionIndexes(indexes);
}

QVariantList KPCollectionPageInspector::selectedItems() const
{
    QVariantList selected;
    for (const int index : selectionIndexes()) {
        if (index < _items.size())
            selected.append(_items[index]);
    }
    return selected;
}

void KPCollectionPageInspector::backAction(QObject *)
{
    _slideBack(true);
}

void KPCollectionPageInspector::forwardAction(QObject *)
{
    _slideBack(false);
}

void KPCollectionPageInspector::navigateAction(QObject *sender)
{
    // A null sender or one without a tag goes forward, as a missing property converts to 0.
    _slideBack(sender && sender->property("tag").toInt() < 0);
}

QRect KPCollectionPageInspector::visibleRect() const
{
    if (!_collectionView)
        return {};
    return QRect(_collectionView->horizontalScrollBar()->value(), 0,
        _collectionView->viewport()->width(), _collectionView->viewport()->height());
}

int KPCollectionPageInspector::documentWidth() const
{
    if (!_collectionView)
        return 0;
    // The bar's maximum is the content's width less the viewport's, so the sum is the content's
    // width again, as in 500 + 300 = 800. When everything fits, the maximum is 0 and the result is
    // the viewport's width.
    return _collectionView->horizontalScrollBar()->maximum() + _collectionView->viewport()->width();
}

int KPCollectionPageInspector::slideTarget(const QRect &visible, bool back)
{
    // From x 200 with a width of 300, back gives -100 and so 0. The far end is not limited here
    // but in slideTo.
    return std::max(0, visible.x() + (back ? -visible.width() : visible.width()));
}

bool KPCollectionPageInspector::canMoveBack(const QRect &visible, bool hasDocument)
{
    return hasDocument && visible.x() > 0;
}

bool KPCollectionPageInspector::canMoveForward(
    const QRect &visible, int documentWidth, int itemWidth)
{
    // A remainder narrower than one item does not count: with content 800 wide, items 64 wide and
    // 300 visible, x 400 leaves 100 and allows a move, while x 440 leaves 60 and does not.
    return itemWidth <= documentWidth - (visible.x() + visible.width());
}

bool KPCollectionPageInspector::canMoveBack() const
{
    return canMoveBack(visibleRect(), _collectionView != nullptr);
}

bool KPCollectionPageInspector::canMoveForward() const
{
    return _collectionView && canMoveForward(visibleRect(), documentWidth(), itemSize.width());
}

int KPCollectionPageInspector::pageCount(int visibleWidth, int documentWidth)
{
    // Rounds up, so a partly filled last page counts: 800 over 300 gives 1099 / 300 = 3. A width
    // of zero, before any layout, gives no pages instead of a division by zero.
    return visibleWidth > 0 ? (documentWidth + visibleWidth - 1) / visibleWidth : 0;
}

int KPCollectionPageInspector::pageAt(const QRect &visible)
{
    // The page under the middle of the visible part is the current one: at a width of 300, x 149
    // is still page 0 and x 150 is page 1.
    return visible.width() > 0 ? (visible.x() + visible.width() / 2) / visible.width() : 0;
}

void KPCollectionPageInspector::_slideBack(bool back)
{
    slideTo(slideTarget(visibleRect(), back));
}

void KPCollectionPageInspector::slideTo(int x)
{
    if (!_collectionView)
        return;
    // Two animations on one bar would fight over its value. The pointer is null once an earlier
    // slide has finished and deleted itself, and the new slide starts from wherever the bar
    // stands, so an interrupted one does not jump.
    if (_slide)
        _slide->stop();
    QScrollBar *bar = _collectionView->horizontalScrollBar();
    _slide = new QPropertyAnimation(bar, "value", this);
    _slide->setDuration(slideMilliseconds);
    _slide->setStartValue(bar->value());
    _slide->setEndValue(std::clamp(x, 0, bar->maximum()));
    connect(_slide, &QPropertyAnimation::finished, this, &KPCollectionPageInspector::updateUI);
    _slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void KPCollectionPageInspector::updateUI()
{
    if (!_leftButton)
        return;
    _leftButton->setEnabled(canMoveBack());
    _rightButton->setEnabled(canMoveForward());
    if (!_pagingControl)
        return;
    const QRect visible = visibleRect();
    // isHidden tells of a button hidden on its own account, as the list form does, and stays false
    // while merely the surrounding pane is not shown. The list form thus gets no pages and no
    // dots.
    const int pages = _leftButton->isHidden() ? 0 : pageCount(visible.width(), documentWidth());
    _pagingControl->setSegmentCount(pages > 1 ? pages : 0);
    _pagingControl->setSelectedSegment(pageAt(visible));
    _pagingControl->setVisible(pages > 1);
}

void KPCollectionListInspector::buildView(QWidget *view)
{
    // Has to run first, as it creates the widgets that are changed below.
    KPCollectionPageInspector::buildView(view);
    _leftButton->hide();
    _rightButton->hide();
    _collectionView->setFlow(QListView::TopToBottom);
    _collectionView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The base fixed the height to one row, which sets both minimum and maximum; both must be
    // released for the column to grow.
    _collectionView->setMinimumHeight(0);
    _collectionView->setMaximumHeight(QWIDGETSIZE_MAX);
}
