#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>

// Watches the desktop's screenshot folder (XDG Pictures/Screenshots, else
// Pictures) and, while "KPCaptureSysScreenshots" is on and a capture
// controller is installed, hands each new picture to it, named after its
// file. Files there when the watch starts, or seen before, are never sent;
// a file that is no picture is skipped.
class KPScreenshotWatch : public QObject
{
    Q_OBJECT

public:
    explicit KPScreenshotWatch(const QString &folder = defaultFolder(), QObject *parent = nullptr);

    static QString defaultFolder();
    QString folder() const { return _folder; }
    // Looks for new files now (the watcher calls it on every change).
    void scan();

private:
    QString _folder;
    QSet<QString> _seen;
    QFileSystemWatcher _watcher;
};
