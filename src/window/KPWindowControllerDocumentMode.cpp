#include "window/KPWindowController.h"

#include "window/KPInspectorManaging.h"

#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"

namespace windowdocumentmodedetail {

// The confirmation's table keys, chosen by what the conversion loses.
QString confirmationKey(qint32 type, qint32 current)
{
    if (type == KPDocumentTimeScaleProjectManagement)
        return QStringLiteral("ENABLE_PM_WARNING");
    if (type == KPDocumentTimeScaleTaskManagement
        || current == KPDocumentTimeScaleProjectManagement)
        return QStringLiteral("CONVERT_PM_TO_TASK_WARNING");
    if (current == KPDocumentTimeScaleTaskManagement)
        return QStringLiteral("CONVERT_TM_TO_TL_WARNING");
    return QStringLiteral("TimeScaleTypeWillChange");
}

} // namespace windowdocumentmodedetail

bool KPWindowController::setDocumentMode(qint32 type)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    const qint32 current = node->timeScaleType();
    if (type == current
        || (type != KPDocumentTimeScaleHistoric && type != KPDocumentTimeScaleTaskManagement
            && type != KPDocumentTimeScaleProjectManagement))
        return false;

    const platform::Bundle &bundle = platform::Bundle::main();
    const QString key = windowdocumentmodedetail::confirmationKey(type, current);
    const bool plain = key == QLatin1String("TimeScaleTypeWillChange");
    const QString title
        = bundle.localizedString(key + (plain ? QStringLiteral("Title") : QStringLiteral("_Title")),
            {}, QStringLiteral("DocumentMode"));
    const QString message = bundle.localizedString(
        key + (plain ? QStringLiteral("Message") : QStringLiteral("_Message")), {},
        QStringLiteral("DocumentMode"));
    if (QNRunCriticalAlertPanel(title, message, bundle.localizedString(QStringLiteral("OK")),
            bundle.localizedString(QStringLiteral("Cancel")))
        != 1) {
        // The panes show the type the document kept.
        if (KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this))
            manager->reloadSelection();
        return false;
    }
    // The question ran the event loop: the window may hold another document,
    // or none, by now, and that document may have changed its type already.
    node = documentNode();
    if (!node || node->timeScaleType() != current)
        return false;

    node->disableUndo();
    // The Gantt chart needs project data: leave it before the data goes.
    if (current == KPDocumentTimeScaleProjectManagement && _documentLayout == KPDocumentLayoutGantt)
        setDocumentLayout(KPDocumentLayoutOutline);
    node->setTimeScaleType(type);
    if (type == KPDocumentTimeScaleHistoric || current == KPDocumentTimeScaleHistoric) {
        for (const auto &root : node->rootBranches())
            root->resetDates();
    }
    node->enableUndo();
    // A project's scheduling starts only while undo is on, so the type set
    // under the pause above left a new project without its project node:
    // its settings sheet showed zeros and kept nothing until a later edit.
    // Its first pass runs now too: until one did, the project kept the finish
    // a new project is given (a week from today), which no task reached.
    if (type == KPDocumentTimeScaleProjectManagement)
        node->scheduleOutsideUndo();
    layoutDocumentViews(true);
    return true;
}
