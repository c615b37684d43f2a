/*
 * Offers the blank templates as a source of new documents and opens the chosen one, with the
 * assistant started on request. activeItems() draws on filter() and keeps its list, which
 * canUseAI() later searches for the chosen path. applyDocumentSource() decides whether the
 * assistant is wanted, and openNewDocumentWithTemplate() opens the document and then, if so,
 * selects its first branch and sends the action. The remaining methods supply the icon and the
 * texts for this source.
 */
#include "app/KPSourceControllerBase.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPAssistantMenus.h"
#include "app/KPProfileManager.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateFilter.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "package/KPDocument.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "views/KPWindowControlling.h"

KPTemplateFilter &KPSourceControllerBase::filter()
{
    if (!_filter) {
        _filter = std::make_unique<KPTemplateFilter>(KPTemplateStorage::sharedStorage());
        // With the blank group as the only one let through, activeItems() can take it at index 0.
        _filter->setOnlyGroups({ KPTemplateStorage::categoryBlankName });
    }
    return *_filter;
}

QList<KPTemplateItem *> KPSourceControllerBase::activeItems()
{
    // The list is worked out once and kept, so a change of profile has no effect on it while
    // _activeItems holds a value.
    if (!_activeItems) {
        const KPTemplateFolder::Ptr blank = filter().categoryAtIndex(0);
        // A missing category gives an empty list, and that is kept as well.
        QList<KPTemplateItem *> items = blank ? blank->items() : QList<KPTemplateItem *>();
        // Works on a local copy of the list, so the folder keeps its full set of templates.
        items.removeIf([](KPTemplateItem *item) {
            const qint32 tag = KPDocumentLayoutTagForName(
                item->attribute(QStringLiteral("ZTLayoutName")).toString());
            // The layout name becomes a tag and the tag a feature: a template whose tag is 200 is
            // dropped while "GanttView" is off. Tags without a feature of their own stay in.
            return !KPProfileManager::sharedManager().isLayoutTagAvailable(tag);
        });
        _activeItems = items;
    }
    return *_activeItems;
}

bool KPSourceControllerBase::canUseAI() const
{
    const QString chosen = selectedDocumentURL();
    // This const method does not build the list itself, so the answer is false until activeItems()
    // has run.
    if (chosen.isEmpty() || !_activeItems)
        return false;
    for (KPTemplateItem *item : *_activeItems) {
        if (item->filePath() != chosen)
            continue;
        const QString layout = item->attribute(QStringLiteral("ZTLayoutName")).toString();
        // The empty name is ruled out first, so a template without a layout is not judged by
        // whatever tag an empty name would map to.
        return !layout.isEmpty()
            && KPDocumentLayoutTypeForTag(KPDocumentLayoutTagForName(layout)) == KPDocumentLayoutTypeMap;
    }
    return false;
}

void KPSourceControllerBase::applyDocumentSource(QObject *sender)
{
    if (!canApplyDocumentSource())
        return;
    // Only the start screen's assistant button (tag 3) starts the assistant.
    const bool activateAI = sender && sender != this
        && sender->property("tag").toInt() == KPTemplateControllerU::AITag && KPAssistantMenus::isAvailable()
        && canUseAI();
    // The applied signal depends on a document having been opened; a null result ends quietly.
    if (openNewDocumentWithTemplate(selectedDocumentURL(), activateAI))
        tellApplied();
}

KPDocument *KPSourceControllerBase::openNewDocumentWithTemplate(const QString &path)
{
    return openNewDocumentWithTemplate(path, false);
}

KPDocument *KPSourceControllerBase::openNewDocumentWithTemplate(const QString &path, bool activateAI)
{
    KPTemplateControllerU::TemplateOptions options;
    options.cleanTitle = false;
    options.clearFocus = false;
    options.applyLastStyle = true;
    KPDocument *document = KPTemplateControllerU::openNewDocumentWithTemplate(path, options);
    // Once the document exists, each later exit returns it even if the assistant cannot start,
    // since the caller reads null as "nothing was opened".
    if (!document || !activateAI)
        return document;
    QObject *controller
        = KPActionRouter::windowDelegate(KPAppController::sharedController().windowForDocument(document));
    // The cast goes sideways from QObject to the window interface and gives null when there is no
    // delegate or it is of another kind.
    auto *window = dynamic_cast<KPWindowControlling *>(controller);
    KPDocumentNode *node = document->documentNode();
    if (!window || !node || node->rootBranches().isEmpty())
        return document;
    // The branch is selected before the action goes out, because the action itself carries no
    // node. Without a layout context the selection is skipped and the action is still sent.
    if (KPLayoutContext *context = window->layoutContext())
        context->setSelection(KPSelection::selectionWithNode(node->rootBranches().first().get()));
    KPActionRouter::shared().sendAction("performAISuggestion", controller, nullptr);
    return document;
}

QIcon KPSourceControllerBase::iconForSource() const
{
    return imageNamed(QStringLiteral("template_new"));
}

QString KPSourceControllerBase::iconDescriptionForSource() const
{
    return localized(QStringLiteral("Empty document page with a plus sign"));
}

QString KPSourceControllerBase::descriptionForSource() const
{
    return localized(QStringLiteral("The set of new base documents in different layouts"));
}

QString KPSourceControllerBase::descriptionActionForSource() const
{
    return localized(QStringLiteral("The set of new base documents opened"));
}

QString KPSourceControllerBase::titleForSource() const
{
    return localized(QStringLiteral("New"));
}

QString KPSourceControllerBase::chooseButtonTitle() const
{
    return localized(QStringLiteral("Create"));
}
