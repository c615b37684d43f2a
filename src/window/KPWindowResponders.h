#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>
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
// What a responder implements besides its commands when it has a say in
// the window's layouts (the Gantt chart's asks before it shows a document
// that is no project yet).
class KPWindowLayoutResponding
{
public:
    virtual ~KPWindowLayoutResponding() = default;
    // Asked before the window shows the layout the user chose; false keeps
    // the layout shown.
    virtual bool windowMayShowLayout(qint32 tag)
    {
        Q_UNUSED(tag)
        return true;
    }
    // The window shows the layout now.
    virtual void windowDidShowLayout(qint32 tag) { Q_UNUSED(tag) }
};

namespace KPWindowResponders {

// A window's responders by family, children of its controller.
using Made = QList<std::pair<QString, QPointer<QObject>>>;
// Adds the responders of the families the list has none of yet.
void makeMissing(KPWindowController &window, Made &made);
// Whether every responder that follows layouts lets the window show the tag.
bool mayShowLayout(const Made &made, qint32 tag);
void didShowLayout(const Made &made, qint32 tag);

} // namespace KPWindowResponders
