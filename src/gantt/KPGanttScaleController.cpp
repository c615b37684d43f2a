/*
 * Keeps four combo boxes in step with the chart's time holder. The flow is a loop: a user's choice
 * enters scaleAction, which works out a label for each tier and offers the pair to the holder, and
 * the holder's didChange signal runs updateUI, which refills the boxes. A label identifies its
 * tier's whole setting, so units are never sent on their own. setGanttView must come first, as
 * without a chart both methods return early.
 */
#include "gantt/KPGanttScaleController.h"

#include "gantt/KPGanttTimeHolder.h"
#include "gantt/KPGanttView.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QScreen>
#include <QtDebug>
#include <algorithm>

namespace {

// Items carry their unit's or label's identifier, by which the current one
// is selected again.
void scaleControllerSelect(QComboBox *popup, const QString &uid)
{
    // An identifier not in the list gives index -1, which leaves the box with nothing selected.
    popup->setCurrentIndex(popup->findData(uid));
}

void scaleControllerFillLabels(QComboBox *popup, const KPTierUnit *unit, const KPTierLabel *current)
{
    popup->clear();
    if (!unit)
        return;
    for (const auto &label : unit->labelList())
        popup->addItem(label->label(), label->uid());
    if (current)
        scaleControllerSelect(popup, current->uid());
}

} // namespace

KPGanttScaleController::KPGanttScaleController(QWidget *parent)
    : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ganttScaleInspector"));
    auto *form = new QFormLayout(this);
    const auto make = [this, form](const QString &name, const QString &title) {
        auto *popup = new QComboBox(this);
        popup->setObjectName(name);
        form->addRow(title, popup);
        // activated fires for a user's choice only, not when code fills or selects, so updateUI
        // can rebuild the boxes without setting off scaleAction.
        connect(popup, &QComboBox::activated, this, [this, popup] { scaleAction(popup); });
        return popup;
    };
    form->addRow(new QLabel(tr("Top Tier"), this));
    _topUnitPopup = make(QStringLiteral("topUnitPopup"), tr("Units:"));
    _topLabelPopup = make(QStringLiteral("topLabelPopup"), tr("Label:"));
    form->addRow(new QLabel(tr("Bottom Tier"), this));
    _bottomUnitPopup = make(QStringLiteral("bottomUnitPopup"), tr("Units:"));
    _bottomLabelPopup = make(QStringLiteral("bottomLabelPopup"), tr("Label:"));
}

void KPGanttScaleController::setGanttView(KPGanttView *chart)
{
    if (chart == _ganttView)
        return;
    // Dropped before the chart is replaced, so the former chart's holder no longer refreshes these
    // boxes.
    disconnect(_observing);
    _ganttView = chart;
    if (!chart || !chart->timeHolder())
        return;
    _observing
        = connect(chart->timeHolder(), &KPGanttTimeHolder::didChange, this, [this] { updateUI(); });
    updateUI();
}

void KPGanttScaleController::updateUI()
{
    KPGanttTimeHolder *holder = _ganttView ? _ganttView->timeHolder() : nullptr;
    if (!holder) {
        qWarning("Gantt view not defined");
        return;
    }
    KPTierLabel *top = holder->topTierLabel();
    KPTierLabel *bottom = holder->bottomTierLabel();
    KPTierUnit *topUnit = holder->topUnit();
    KPTierUnit *bottomUnit = holder->bottomUnit();
    // Only units that allow a unit below them can be the top tier.
    if (_topUnitPopup->count() == 0)
        for (const auto &unit : holder->unitList())
            if (!unit->bottomTiersList().isEmpty())
                _topUnitPopup->addItem(unit->unitLabel(), unit->uid());
    if (topUnit)
        scaleControllerSelect(_topUnitPopup, topUnit->uid());
    scaleControllerFillLabels(_topLabelPopup, topUnit, top);
    // The allowed bottom units depend on the top unit, so this list is rebuilt each time;
    // identifiers the holder does not know are skipped.
    _bottomUnitPopup->clear();
    if (topUnit)
        for (const QString &uid : topUnit->bottomTiersList())
            if (KPTierUnit *unit = holder->unitWithId(uid))
                _bottomUnitPopup->addItem(unit->unitLabel(), unit->uid());
    if (bottomUnit)
        scaleControllerSelect(_bottomUnitPopup, bottomUnit->uid());
    scaleControllerFillLabels(_bottomLabelPopup, bottomUnit, bottom);
}

void KPGanttScaleController::scaleAction(QComboBox *sender)
{
    KPGanttTimeHolder *holder = _ganttView ? _ganttView->timeHolder() : nullptr;
    if (!holder)
        return;
    KPTierUnit *topUnit = holder->unitWithId(_topUnitPopup->currentData().toString());
    KPTierUnit *bottomUnit = holder->unitWithId(_bottomUnitPopup->currentData().toString());
    const auto labelOf = [](KPTierUnit *unit, QComboBox *popup) {
        return unit ? unit->labelForId(popup->currentData().toString()) : nullptr;
    };
    // Starts from what the boxes show, so changing one label keeps the other tier as it is. The
    // branches below replace only what a change of unit makes outdated.
    KPTierLabel *top = labelOf(topUnit, _topLabelPopup);
    KPTierLabel *bottom = labelOf(bottomUnit, _bottomLabelPopup);
    if (sender == _topUnitPopup) {
        if (!topUnit)
            return;
        // The label box still lists the previous unit's labels at this point, so the new unit's
        // default is taken instead.
        top = topUnit->labelForId(topUnit->defTopLabel());
        // The bottom unit stays when the new top unit allows it below.
        KPTierUnit *below = bottomUnit && topUnit->hasBottomTierForId(bottomUnit->uid())
            ? bottomUnit
            : holder->unitWithId(topUnit->defBottomTier());
        // Even a bottom unit that stays goes back to its default label here.
        bottom = below ? below->labelForId(below->defBottomLabel()) : nullptr;
    } else if (sender == _bottomUnitPopup) {
        bottom = bottomUnit ? bottomUnit->labelForId(bottomUnit->defBottomLabel()) : nullptr;
    } else if (sender != _bottomLabelPopup && sender != _topLabelPopup) {
        return;
    }
    // A choice that leaves either tier without a label changes nothing, and
    // the buttons show the scale as it stays.
    if (!holder->setUnitsTop(top, bottom))
        updateUI();
}

void KPGanttScaleController::showWithPositioningView(
    QWidget *view, const QRect &rect, std::function<void()> completion)
{
    _completionHandler = std::move(completion);
    updateUI();
    if (!view)
        return;
    const QRect anchor = rect.isEmpty() ? view->rect() : rect;
    // Must precede the clamping below, which uses the final width and height.
    adjustSize();
    // bottomLeft lies on the rectangle's last row, so one more point puts the popover just
    // beneath: a 1 by 1 click at (50, 10) opens it at (50, 11).
    QPoint at = view->mapToGlobal(anchor.bottomLeft() + QPoint(0, 1));
    // A click near the screen's right or bottom edge keeps the whole
    // popover on the screen.
    if (const QScreen *screen = view->screen()) {
        const QRect room = screen->availableGeometry();
        // right() is the last column inside, hence the 1: on a screen from 0 to 1919 a popover 300
        // wide starts at 1620 at most. The outer max wins when the popover is larger than the
        // screen, keeping its left edge visible.
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - height())));
    }
    move(at);
    show();
}

void KPGanttScaleController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The handler is emptied before it runs, so a second hide does not repeat it, and the callback
    // may show the popover again with a new one.
    if (auto completion = std::exchange(_completionHandler, nullptr))
        completion();
}
