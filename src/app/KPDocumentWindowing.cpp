/*
 * Finds a window's controller by a checked cast, so an unrelated delegate gives null.
 */
#include "app/KPDocumentWindowing.h"

#include "app/KPActionRouter.h"

#include <QObject>

KPDocumentWindowing *KPDocumentWindowing::ofWindow(const QWidget *window)
{
    return dynamic_cast<KPDocumentWindowing *>(KPActionRouter::windowDelegate(window));
}
