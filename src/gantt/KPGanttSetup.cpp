#include "gantt/KPGanttSetup.h"

#include "gantt/KPGanttAccessibility.h"
#include "gantt/KPGanttScaleController.h"
#include "gantt/KPGanttView.h"
#include "gantt/KPGanttWindowCommands.h"
#include "gantt/KPGanttWindowMenus.h"
#include "gantt/KPProjectInfoSheet.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "scheduling/formatters/KPWorkingTimeFormatter.h"
#include "views/KPOutlineMapView.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QSplitter>

namespace {

constexpr int ganttMinimumTableWidth = 200;

// Divides the split half and half when it first gets its width.
class KPGanttSplitHalves : public QObject
{
public:
    explicit KPGanttSplitHalves(QSplitter *split)
        : QObject(split)
        , _split(split)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _split && event->type() == QEvent::Resize && _split->width() > 0) {
            const int width = _split->width() - _split->handleWidth();
            _split->setSizes({ width - width / 2, width / 2 });
            _split->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QSplitter *_split;
};

// The task table beside the chart; each follows the other's vertical scrolling.
QWidget *ganttSetupMakeSplit(KPWindowController &window, QWidget *parent)
{
    auto *split = new QSplitter(Qt::Horizontal, parent);
    split->setObjectName(QStringLiteral("ganttSplit"));
    split->setChildrenCollapsible(false);
    auto *table = new KPOutlineMapView(split);
    table->setLayoutTag(KPDocumentLayoutGantt);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->attachToController(&window);
    auto *chart = new KPGanttView(split);
    chart->setDocument(window.documentNode(), table->layoutContext());
    KPGanttWindowMenus::attach(chart, window);
    split->addWidget(table);
    split->addWidget(chart);
    // The chart is the layout's document view: the window's keys go to it
    // when the window hands the layout the focus.
    split->setFocusProxy(chart);
    // The table and the chart share the window's width half and half, and
    // keep their shares as it changes; the table keeps room for its columns.
    table->setMinimumWidth(ganttMinimumTableWidth);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->installEventFilter(new KPGanttSplitHalves(split));
    QScrollBar *tableBar = table->verticalScrollBar();
    QScrollBar *chartBar = chart->verticalScrollBar();
    QObject::connect(tableBar, &QScrollBar::valueChanged, chartBar, &QScrollBar::setValue);
    QObject::connect(chartBar, &QScrollBar::valueChanged, tableBar, &QScrollBar::setValue);
    chart->reloadDataDeferred();
    return split;
}

void ganttSetupOpenProjectSheet(KPWindowController &window, const QString &section)
{
    auto *sheet = new KPProjectInfoSheet(window.window());
    sheet->setSection(section);
    sheet->beginSheet(window.documentNode());
}

} // namespace

void KPGanttSetup::install(KPWindowServices &services)
{
    KPGanttAccessibility::install();
    // A working period typed with its end before its start is corrected
    // aloud: the sheet's calendar fields read through the formatter.
    KPWorkingTimeFormatter::setBeepHandler([] { QApplication::beep(); });
    services.makeGanttLayout = &ganttSetupMakeSplit;
    services.openProjectSheet = &ganttSetupOpenProjectSheet;
    services.addResponder(QStringLiteral("gantt"),
        [](KPWindowController &window) { return new KPGanttWindowCommands(window); });
    services.makeGanttScaleControls = [](QWidget *parent) -> QWidget * {
        auto *scale = new KPGanttScaleController(parent);
        // Shown inside the pane, not as the chart header's popover.
        scale->setWindowFlags(Qt::Widget);
        return scale;
    };
    services.attachGanttScaleControls = [](QWidget *controls, QWidget *split) {
        auto *scale = qobject_cast<KPGanttScaleController *>(controls);
        KPGanttView *chart = split ? split->findChild<KPGanttView *>() : nullptr;
        if (scale && scale->ganttView() != chart)
            scale->setGanttView(chart);
        return scale && chart;
    };
}
