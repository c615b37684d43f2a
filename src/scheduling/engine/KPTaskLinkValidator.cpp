/*
 * Keeps one process-wide table from document to validator and maps refusal codes to texts. The
 * table holds plain pointers, so an entry must be removed before its validator dies, or a later
 * lookup returns a dangling pointer.
 */
#include "scheduling/engine/KPTaskLinkValidator.h"

#include <QHash>

#include <array>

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
    // Inserting replaces an earlier entry, so the last validator set for a document wins.
    if (validator)
        linkvalidatordetail::registry().insert(document, validator);
    else
        linkvalidatordetail::registry().remove(document);
}

const char *KPTaskLinkValidator::refusalText(int code)
{
    static const std::array<const char *, 5> texts { "A task cannot link to it self",
        "The link already exist", "Cycle has been detected in the project management graph",
        "Summary task cannot be linked to one of its subtasks",
        "The task start date that is prior to the project start date" };
    // The texts must stay in code order: 20005 gives index 2, the cycle message, while 0 and 20002
    // give null.
    return code >= 20003 && code <= 20007 ? texts[std::size_t(code - 20003)] : nullptr;
}
