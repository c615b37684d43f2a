#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class KPGanttView;
class QComboBox;

// The scale popover of the Gantt chart: four pop-up buttons choose the unit
// and the label format of the top and of the bottom tier from the chart's
// catalogue, each choice applied at once to the chart's time holder (which
// the chart stores in the document). A popup: a click elsewhere closes it.
//
//     auto *scale = new KPGanttScaleController(chart);
//     scale->setGanttView(chart);
//     scale->showWithPositioningView(header, QRect(), [] { /* closed */ });
//
// Main thread only.
class KPGanttScaleController : public QWidget
{
    Q_OBJECT

public:
    explicit KPGanttScaleController(QWidget *parent = nullptr);

    void setGanttView(KPGanttView *chart);
    KPGanttView *ganttView() const { return _ganttView; }
    // Fills the four buttons from the chart's time holder and selects the
    // current units and labels.
    void updateUI();
    // A choice made with one of the four buttons.
    void scaleAction(QComboBox *sender);

    // Shows the popover under rect of view (its whole rectangle when rect is
    // empty); completion runs once, when it has closed.
    void showWithPositioningView(
        QWidget *view, const QRect &rect = {}, std::function<void()> completion = {});
    bool isActivePopover() const { return isVisible(); }

    QComboBox *topUnitPopup() const { return _topUnitPopup; }
    QComboBox *topLabelPopup() const { return _topLabelPopup; }
    QComboBox *bottomUnitPopup() const { return _bottomUnitPopup; }
    QComboBox *bottomLabelPopup() const { return _bottomLabelPopup; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QComboBox *_topUnitPopup = nullptr;
    QComboBox *_topLabelPopup = nullptr;
    QComboBox *_bottomUnitPopup = nullptr;
    QComboBox *_bottomLabelPopup = nullptr;
    QPointer<KPGanttView> _ganttView;
    QMetaObject::Connection _observing;
    std::function<void()> _completionHandler;
};
