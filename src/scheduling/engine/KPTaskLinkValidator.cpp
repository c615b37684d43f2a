#include "scheduling/engine/KPTaskLinkValidator.h"

#include <QHash>

namespace {
namespace linkvalidatordetail {

    QHash<const KPDocumentNode *, KPTaskLinkValidator *> &registry()
    {
        static QHash<const KPDocumentNode *, KPTaskLinkValidator *> validators;
        return validators;
    }

} // namespace linkvalidatordetail
} // namespace

KPTaskLinkValidator *KPTaskLinkValidator::forDocument(const KPDocumentNode *document)
{
    return document ? linkvalidatordetail::registry().value(document, nullptr) : nullptr;
}

void KPTaskLinkValidator::setForDocument(
    const KPDocumentNode *document, KPTaskLinkValidator *validator)
{
    if (!document)
        return;
    if (validator)
        linkvalidatordetail::registry().insert(document, validator);
    else
        linkvalidatordetail::registry().remove(document);
}
