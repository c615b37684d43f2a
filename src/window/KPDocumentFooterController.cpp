/*
 * Keeps three lists of borrowed widgets and mirrors them into three row widgets, the stacks,
 * inside a lazily built bar. Adding or removing a control changes its list and then runs updateUI,
 * which moves newcomers into their stack, tells the listed controls to update and positions the
 * stacks again. The parent a control had on entry is remembered, so that it can be handed back
 * when it leaves. The paging control at the end is independent of the bar.
 */
#include "window/KPDocumentFooterController.h"

#include "window/KPWindowController.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

namespace {
namespace footerdetail {

    // The bar places its three groups itself, so that the centre group is
    // centred in the bar rather than between its neighbours.
    class FooterBar : public QWidget
    {
    public:
        std::function<void()> placeGroups;

    protected:
        void resizeEvent(QResizeEvent *event) override
        {
            QWidget::resizeEvent(event);
            if (placeGroups)
                placeGroups();
        }
    };

    void updateSubController(QWidget *subController)
    {
        // The lookup comes first because invoking a method that does not exist makes Qt print a
        // warning; plain widgets are skipped silently.
        const QMetaObject *meta = subController->metaObject();
        if (meta->indexOfMethod("updateUI()") >= 0)
            QMetaObject::invokeMethod(subController, "updateUI");
    }

} // namespace footerdetail
} // namespace

KPDocumentFooterController::KPDocumentFooterController(
    KPWindowController *controller, QObject *parent)
    : QObject(parent)
    , _controller(controller)
{
}

KPDocumentFooterController::~KPDocumentFooterController()
{
    // Controls go home before the bar is deleted, because a widget takes its children with it.
    // Those without a home stay in their stack and are deleted here.
    removeSubControllers();
    delete _view;
}

void KPDocumentFooterController::setController(KPWindowController *controller)
{
    _controller = controller;
}

QWidget *KPDocumentFooterController::view()
{
    if (_view)
        return _view;
    auto *bar = new footerdetail::FooterBar;
    bar->setObjectName(QStringLiteral("KPDocumentFooter"));
    for (QWidget *&stack : _stacks) {
        stack = new QWidget(bar);
        auto *row = new QHBoxLayout(stack);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(spacing);
        // Ties each stack to its row's size hint, the same hint placeStacks reads.
        row->setSizeConstraint(QLayout::SetFixedSize);
    }
    bar->placeGroups = [this] { placeStacks(); };
    _view = bar;
    return _view;
}

QWidget *KPDocumentFooterController::stackForAlignment(int alignment) const
{
    return alignment >= Left && alignment <= Right ? _stacks[alignment] : nullptr;
}

// Positions are worked out from the bar's width alone. In a bar 400 wide, a centre group of 100
// starts at 150 and a right group of 60 at 340, however wide the left group is. The minimum height
// follows the tallest group.
void KPDocumentFooterController::placeStacks()
{
    if (!_view)
        return;
    const int width = _view->width();
    const int height = _view->height();
    const auto place = [height](QWidget *stack, int x) {
        const QSize size = stack->sizeHint();
        stack->setGeometry(x, (height - size.height()) / 2, size.width(), size.height());
    };
    place(_stacks[Left], 0);
    place(_stacks[Center], (width - _stacks[Center]->sizeHint().width()) / 2);
    place(_stacks[Right], width - _stacks[Right]->sizeHint().width());
    int barHeight = 0;
    for (QWidget *stack : _stacks)
        barHeight = std::max(barHeight, stack->sizeHint().height());
    _view->setMinimumHeight(barHeight);
}

void KPDocumentFooterController::addSubController(QWidget *subController, int alignment)
{
    // Only the target group is checked for a duplicate. A control already listed in another group
    // is added here too, but layoutControllers leaves it in the stack where it stands.
    if (!subController || alignment < Left || alignment > Right
        || _groups[alignment].contains(subController))
        return;
    _groups[alignment].append(subController);
    updateUI();
}

const QList<QPointer<QWidget>> *KPDocumentFooterController::controllersForAlignment(
    int alignment) const
{
    return alignment >= Left && alignment <= Right ? &_groups[alignment] : nullptr;
}

bool KPDocumentFooterController::removeSubController(QWidget *subController)
{
    for (QList<QPointer<QWidget>> &group : _groups) {
        const qsizetype index = group.indexOf(subController);
        if (index < 0)
            continue;
        group.removeAt(index);
        // Checked after the removal: a control that another group still lists must stay in the
        // bar.
        if (!allSubControllers().contains(subController))
            sendHome(subController);
        updateUI();
        return true;
    }
    return false;
}

void KPDocumentFooterController::removeSubControllers()
{
    // The list is copied before the groups are cleared, since it is built from them.
    const QList<QWidget *> all = allSubControllers();
    for (QList<QPointer<QWidget>> &group : _groups)
        group.clear();
    for (QWidget *subController : all)
        sendHome(subController);
}

void KPDocumentFooterController::sendHome(QWidget *subController)
{
    // A control leaves the bar for the widget it came from, which owns it.
    const QPointer<QWidget> home = _homes.take(subController);
    // The home entry is already taken by now, so a later entry into the bar records the parent of
    // that time. The null test must precede isInStack, which dereferences the control.
    if (!subController || !isInStack(subController))
        return;
    subController->hide();
    // A control that came without an owner stays with the bar, which
    // deletes it; handing it nowhere would lose it.
    if (home) {
        subController->setParent(home);
    } else if (QLayout *row = subController->parentWidget()->layout()) {
        row->removeWidget(subController);
    }
}

bool KPDocumentFooterController::isInStack(QWidget *subController) const
{
    return std::find(std::begin(_stacks), std::end(_stacks), subController->parentWidget())
        != std::end(_stacks);
}

QList<QWidget *> KPDocumentFooterController::allSubControllers() const
{
    QList<QWidget *> all;
    for (const QList<QPointer<QWidget>> &group : _groups) {
        for (const QPointer<QWidget> &subController : group) {
            if (subController)
                all.append(subController);
        }
    }
    return all;
}

void KPDocumentFooterController::updateUI()
{
    // Creates the bar and its stacks on first use; the loop below needs them.
    view();
    for (int alignment = Left; alignment <= Right; ++alignment)
        layoutControllers(_groups[alignment], _stacks[alignment]);
    // Comes last because the new contents change the size hints that the positions depend on.
    placeStacks();
}

void KPDocumentFooterController::layoutControllers(
    const QList<QPointer<QWidget>> &controllers, QWidget *stack)
{
    auto *row = static_cast<QHBoxLayout *>(stack->layout());
    for (const QPointer<QWidget> &subController : controllers) {
        if (!subController || isInStack(subController))
            continue;
        // A control keeps the size it had when it entered the bar.
        if (!_homes.contains(subController))
            _homes.insert(subController, subController->parentWidget());
        // An explicitly set size wins; a control that was never resized gets its size hint. Fixing
        // it keeps the row from stretching or squeezing the control.
        const QSize size = subController->testAttribute(Qt::WA_Resized) ? subController->size()
                                                                        : subController->sizeHint();
        subController->setFixedSize(size);
        row->addWidget(subController);
        subController->show();
    }
    // A second pass, so that updates start only when the whole group is in place. It also reaches
    // controls that were there before.
    for (const QPointer<QWidget> &subController : controllers) {
        if (subController)
            footerdetail::updateSubController(subController);
    }
}

KPPagingControl::KPPagingControl(QWidget *parent)
    : QWidget(parent)
{
}

void KPPagingControl::setSegmentCount(int count)
{
    _segmentCount = std::max(0, count);
    // A selection beyond the new end is dropped, not clamped: with segment 4 selected, going from
    // 5 segments to 3 leaves -1, no selection.
    if (_selectedSegment >= _segmentCount)
        _selectedSegment = -1;
    updateGeometry();
    update();
}

void KPPagingControl::setSelectedSegment(int segment)
{
    // Any index out of range clears the selection. No signal is sent from here, so code that sets
    // the page does not hear its own change back.
    _selectedSegment = segment >= 0 && segment < _segmentCount ? segment : -1;
    update();
}

QRectF KPPagingControl::dotRectForSegment(int segment) const
{
    // Dots sit in the middle of cells 14 wide: segment 2 is centred at 2 * 14 + 7 = 35, so its dot
    // spans 32 to 38.
    const QPointF centre(segment * segmentWidth + segmentWidth / 2.0, height() / 2.0);
    return { centre - QPointF(dotSize / 2, dotSize / 2), QSizeF(dotSize, dotSize) };
}

QSize KPPagingControl::sizeHint() const
{
    return { _segmentCount * segmentWidth, segmentWidth };
}

void KPPagingControl::paintEvent(QPaintEvent *)
{
    if (_segmentCount == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int segment = 0; segment < _segmentCount; ++segment) {
        // The other pages' dots in a shade that stands out from the pane:
        // the button colour is the pane's own in most styles.
        painter.setBrush(
            palette().color(segment == _selectedSegment ? QPalette::Highlight : QPalette::Mid));
        painter.drawEllipse(dotRectForSegment(segment));
    }
}

void KPPagingControl::mousePressEvent(QMouseEvent *event)
{
    // The whole cell takes the click, not just the dot: x = 30 gives 30 / 14 = 2. Clicking the
    // segment already selected emits the signal again.
    const int segment = int(event->position().x()) / segmentWidth;
    if (segment < 0 || segment >= _segmentCount)
        return;
    setSelectedSegment(segment);
    Q_EMIT segmentSelected(segment);
}
