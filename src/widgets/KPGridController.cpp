/*
 * Keeps a grid's items, layout and hover setting, and builds the widget that shows them only when
 * view() is first called. Settings made earlier are stored and handed over by loadView(); later
 * ones go straight to the collection view. A reload or a show of the view leads to adjustUI(),
 * which fits both widgets to the content. A choice travels from the collection view through
 * itemChosen() to sendAction(), which invokes the target's method by name.
 */
#include "widgets/KPGridController.h"

#include <QEvent>
#include <QMetaMethod>
#include <QWidget>

KPGridController::KPGridController(QObject *parent)
    : QObject(parent)
{
}

KPGridController::~KPGridController()
{
    // The view was never given away: it goes with its controller.
    if (_view && !_view->parent())
        delete _view;
}

QWidget *KPGridController::view()
{
    if (!_view) {
        _view = loadView();
        // The filter lets eventFilter() see the view's Show event. It is installed here, so it
        // also covers views built by a subclass's loadView().
        _view->installEventFilter(this);
    }
    return _view;
}

KPCollectionView *KPGridController::collectionView()
{
    view();
    return _collectionView;
}

QWidget *KPGridController::loadView()
{
    auto *view = new QWidget;
    _collectionView = new KPCollectionView(KPCollectionView::ItemKind::Grid, view);
    configureCollectionView(_collectionView);
    _collectionView->setContent(_items);
    return view;
}

void KPGridController::configureCollectionView(KPCollectionView *view)
{
    view->setGridLayout(_layout);
    view->setAnimatedHover(_animatedHover);
    connect(view, &KPCollectionView::itemChosen, this, &KPGridController::itemChosen);
    // _view is assigned only after loadView() returns, so a reload during construction stops at
    // the test below instead of entering view() a second time.
    connect(view, &KPCollectionView::didReload, this, [this](KPCollectionView *reloaded) {
        // While the view is being built there is nothing to size yet.
        if (reloaded == _collectionView && _view)
            adjustUI();
    });
}

void KPGridController::setItems(const QVariantList &items)
{
    _items = items;
    // Marked before the content is set, because the reload it causes may call adjustUI() at once.
    _needsAdjust = true;
    if (_collectionView)
        _collectionView->setContent(_items);
}

void KPGridController::setAnimatedHover(bool animated)
{
    _animatedHover = animated;
    if (_collectionView)
        _collectionView->setAnimatedHover(animated);
}

void KPGridController::setGridLayout(const KPGridLayout &layout)
{
    _layout = layout;
    _needsAdjust = true;
    if (_collectionView)
        _collectionView->setGridLayout(layout);
}

QSize KPGridController::collectionViewContentSize() const
{
    return _layout.contentSizeForItemCount(int(_items.size()));
}

void KPGridController::adjustUI()
{
    if (!_needsAdjust)
        return;
    view();
    const QSize content = collectionViewContentSize();
    const int margin = viewMargin();
    _collectionView->setGeometry(QRect(QPoint(margin, margin), content));
    // Content of 100 x 50 with a margin of 8 gives a view of 116 x 66.
    _view->setFixedSize(content + QSize(2 * margin, 2 * margin));
}

bool KPGridController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _view && event->type() == QEvent::Show) {
        _needsAdjust = true;
        adjustUI();
    }
    return QObject::eventFilter(watched, event);
}

void KPGridController::itemChosen(KPCollectionView *view, int index)
{
    sendAction(_target, _action, view, index);
}

void KPGridController::sendAction(
    QObject *target, const QByteArray &action, KPCollectionView *view, int index)
{
    if (!target || action.isEmpty())
        return;
    // The meta-object is searched by full signature: "switchColorStyle" becomes
    // "switchColorStyle(QObject*)", without spaces, as normalized signatures are written.
    const QByteArray signature = action + "(QObject*)";
    if (target->metaObject()->indexOfMethod(signature.constData()) < 0) {
        qWarning().noquote() << QStringLiteral("%1 has no action %2; the choice is ignored")
                                    .arg(QString::fromLatin1(target->metaObject()->className()),
                                        QString::fromLatin1(action));
        return;
    }
    // The item lives on this stack frame, so the call must be direct, and the target must not keep
    // the pointer after its action returns.
    KPCollectionViewItem item(view, index, view->itemAt(index));
    QMetaObject::invokeMethod(
        target, action.constData(), Qt::DirectConnection, Q_ARG(QObject *, &item));
}
