#pragma once

#include <QPointer>
#include <QWidget>

class KPWindowController;
class QLabel;
class QToolButton;

// The document window's footer item of task synchronisation: a button that
// sends and receives every pending task, whose image tells whether the
// document has changes waiting ("taskdist_pending") or not
// ("taskdist_sync"), and its title. The window tells it to update when
// its pending flag or the document's task-sync state changes.
class KPTaskSyncViewController : public QWidget
{
    Q_OBJECT

public:
    explicit KPTaskSyncViewController(QWidget *parent = nullptr);

    KPWindowController *controller() const { return _controller; }
    void setController(KPWindowController *controller);
    Q_INVOKABLE void updateUI();

    QToolButton *syncButton() const { return _syncButton; }
    QLabel *syncTitle() const { return _syncTitle; }
    // "taskdist_pending" or "taskdist_sync".
    QString imageName() const;

    // Change keys of the document that concern this item.
    static bool isTaskSyncChange(const QString &key);

private:
    QToolButton *_syncButton = nullptr;
    QLabel *_syncTitle = nullptr;
    QPointer<KPWindowController> _controller;
};
