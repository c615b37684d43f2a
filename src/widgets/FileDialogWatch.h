#pragma once

#include <QObject>

// Keeps the program's file dialogs from following changes on disk while
// they are open. Qt's file dialog model, told of a file that went from the
// folder it shows (a save's temporary file renamed into place, an autosave),
// can hand its views an index of the removed entry and crash on it; a
// dialog that lists the folder as it was when it looked costs the user
// nothing they could lose. Installed once on the application.
class FileDialogWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // True when the dialog's folder model no longer watches the disk.
    static bool stopWatching(QObject *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
