#pragma once

#include <QDialog>
#include <QPointer>

#include <type_traits>

// A dialog whose caller needs its answer before going on (a panel a
// converter's request waits on, Qt's own file chooser of a web page), run
// modally as a heap dialog of its window: a window freed while it runs takes
// the dialog along, where a dialog on the caller's stack would be freed
// twice, and the answer is read only while the dialog is there. Everything
// else opens its dialog with open() and takes the answer in a handler.
//
//     const QString folder = KPHeapDialog::run(new QFileDialog(window),
//         [](QFileDialog &dialog) { return dialog.selectedFiles().value(0); });
//
// The answer is the reader's value when the dialog was accepted, else (and
// when it went meanwhile) an empty one. Main thread only.
namespace KPHeapDialog {

template <class Dialog, class Read>
std::invoke_result_t<Read, Dialog &> run(Dialog *dialog, Read read)
{
    using Answer = std::invoke_result_t<Read, Dialog &>;
    const QPointer<Dialog> guard(dialog);
    const int result = dialog->exec();
    if (!guard)
        return Answer();
    const Answer answer = result == QDialog::Accepted ? read(*dialog) : Answer();
    delete dialog;
    return answer;
}

} // namespace KPHeapDialog
