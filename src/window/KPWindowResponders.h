#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <utility>

class KPWindowController;
class QObject;

// The objects of higher layers that answer a family of a document window's
// commands (the Gantt chart's, for one): each window makes one of each family
// of the current KPWindowServices (`addResponder`) as its window loads (a
// family added later, when it next shows a layout), owns them, and asks them
// after itself, in the order their families were added, before the page of
// a hosted layout.
//
//     services.addResponder(QStringLiteral("gantt"), [](KPWindowController &window) {
//         return new KPGanttWindowCommands(window);
//     });
//
// Windows made before a family's maker is replaced keep what they made.
// Main thread only.
namespace KPWindowResponders {

// A window's responders by family, children of its controller.
using Made = QList<std::pair<QString, QPointer<QObject>>>;
// Adds the responders of the families the list has none of yet.
void makeMissing(KPWindowController &window, Made &made);

} // namespace KPWindowResponders
