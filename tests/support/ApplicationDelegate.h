#pragma once

// Makes a test's application controller the object the commands' router
// asks last, as the program's own is, for as long as the scope lives.

#include "app/KPActionRouter.h"

#include <QPointer>

namespace testsupport {

class ApplicationDelegateScope
{
public:
    explicit ApplicationDelegateScope(QObject *delegate)
        : _previous(KPActionRouter::shared().applicationDelegate())
    {
        KPActionRouter::shared().setApplicationDelegate(delegate);
    }
    ~ApplicationDelegateScope() { KPActionRouter::shared().setApplicationDelegate(_previous); }
    Q_DISABLE_COPY_MOVE(ApplicationDelegateScope)

private:
    QPointer<QObject> _previous;
};

} // namespace testsupport
