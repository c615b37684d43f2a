#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class KPWindowController;
class QObject;

// The objects of higher layers that answer a family of a document window's
// commands (the Gantt chart's, for one): each window makes one of each as
// its window loads (a family installed later, when it next shows a layout),
// owns them, and asks them after itself, in the order their families were
// installed, before the page of a hosted layout.
//
//     KPWindowResponders::install(QStringLiteral("gantt"), [](KPWindowController &window) {
//         return new KPGanttWindowCommands(window);
//     });
//
// Installing a family again replaces its maker; windows made before keep
// what they made. Main thread only.
namespace KPWindowResponders {

using Maker = std::function<QObject *(KPWindowController &window)>;

void install(const QString &family, Maker make);
// A window's responders by family, children of its controller.
using Made = QList<std::pair<QString, QPointer<QObject>>>;
// Adds the responders of the families the list has none of yet.
void makeMissing(KPWindowController &window, Made &made);

} // namespace KPWindowResponders
