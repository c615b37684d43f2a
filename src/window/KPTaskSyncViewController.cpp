/*
 * Shows a button with a title that starts the window's task synchronization, its icon telling
 * whether changes are pending. The state is read from the controller only when updateUI() runs,
 * which setController() does for a new window; changes that become pending later show after
 * another call.
 */
#include "window/KPTaskSyncViewController.h"

#include "window/KPWindowController.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

KPTaskSyncViewController::KPTaskSyncViewController(QWidget *parent)
    : QWidget(parent)
    , _syncButton(new QToolButton(this))
    , _syncTitle(new QLabel(tr("Synchronize All Tasks..."), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(_syncButton);
    layout->addWidget(_syncTitle);
    _syncButton->setAutoRaise(true);
    _syncButton->setToolTip(tr("Send and receive all pending tasks. Use the 'Include in Task System' from the Task "
                               "Panel to mark topics to be included in the Task System."));
    connect(_syncButton, &QToolButton::clicked, this, [this] {
        // The button is the window's "synchronise all" command (tag 0).
        if (_controller)
            _controller->updateOnlineTasks(nullptr);
    });
    updateUI();
}

void KPTaskSyncViewController::setController(KPWindowController *controller)
{
    if (_controller == controller)
        return;
    _controller = controller;
    updateUI();
}

QString KPTaskSyncViewController::imageName() const
{
    // Without a window the first test fails, and the plain picture is used.
    return _controller && _controller->hasTaskSyncPendingChanges() ? QStringLiteral("taskdist_pending")
                                                                    : QStringLiteral("taskdist_sync");
}

void KPTaskSyncViewController::updateUI()
{
    const QString image = imageName();
    // The name is kept as a property because the icon set below goes by different theme names.
    _syncButton->setProperty("imageName", image);
    // The desktop theme's nearest pictures of the two states.
    _syncButton->setIcon(QIcon::fromTheme(image == QLatin1String("taskdist_pending")
            ? QStringLiteral("emblem-synchronizing")
            : QStringLiteral("view-refresh")));
}

bool KPTaskSyncViewController::isTaskSyncChange(const QString &key)
{
    // "task.syncenable" does not begin with "tasksync", so it needs a test of its own.
    return key.startsWith(QLatin1String("tasksync")) || key == QLatin1String("task.syncenable");
}
