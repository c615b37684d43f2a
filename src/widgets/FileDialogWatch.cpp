/*
 * Turns off disk watching in the file system models of a QFileDialog, from an event filter that
 * acts when the dialog is polished.
 */
#include "widgets/FileDialogWatch.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>

bool FileDialogWatch::stopWatching(QObject *dialog)
{
    auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
    if (!fileDialog)
        return false;
    bool stopped = false;
    for (QFileSystemModel *model : fileDialog->findChildren<QFileSystemModel *>()) {
        model->setOption(QFileSystemModel::DontWatchForChanges);
        stopped = true;
    }
    return stopped;
}

bool FileDialogWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Polished once, before it is first shown: the model exists by then.
    if (event->type() == QEvent::Polish)
        stopWatching(watched);
    // The base filter answers false, so the dialog still receives its Polish event.
    return QObject::eventFilter(watched, event);
}
