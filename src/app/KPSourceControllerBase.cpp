#include "app/KPSourceControllerBase.h"

#include "app/KPProfileManager.h"
#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateFilter.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "model/KPDocumentLayout.h"

KPTemplateFilter &KPSourceControllerBase::filter()
{
    if (!_filter) {
        _filter = std::make_unique<KPTemplateFilter>(KPTemplateStorage::sharedStorage());
        _filter->setOnlyGroups({ KPTemplateStorage::categoryBlankName });
    }
    return *_filter;
}

QList<KPTemplateItem *> KPSourceControllerBase::activeItems()
{
    if (!_activeItems) {
        const KPTemplateFolder::Ptr blank = filter().categoryAtIndex(0);
        QList<KPTemplateItem *> items = blank ? blank->items() : QList<KPTemplateItem *>();
        items.removeIf([](KPTemplateItem *item) {
            const qint32 tag = KPDocumentLayoutTagForName(
                item->attribute(QStringLiteral("ZTLayoutName")).toString());
            return !KPProfileManager::sharedManager().isLayoutTagAvailable(tag);
        });
        _activeItems = items;
    }
    return *_activeItems;
}

void KPSourceControllerBase::applyDocumentSource(QObject *)
{
    if (!canApplyDocumentSource())
        return;
    if (openNewDocumentWithTemplate(selectedDocumentURL()))
        tellApplied();
}

KPDocument *KPSourceControllerBase::openNewDocumentWithTemplate(const QString &path)
{
    KPTemplateControllerU::TemplateOptions options;
    options.cleanTitle = false;
    options.clearFocus = false;
    options.applyLastStyle = true;
    return KPTemplateControllerU::openNewDocumentWithTemplate(path, options);
}

QIcon KPSourceControllerBase::iconForSource() const
{
    return QIcon::fromTheme(QStringLiteral("document-new"));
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
