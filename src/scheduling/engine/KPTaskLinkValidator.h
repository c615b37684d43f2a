#pragma once

class KPDocumentNode;
class KPTaskNode;

// The scheduling engine's check of a new link, as tasks ask it. The engine
// facade of a project document registers itself for its document while it
// lives; a document without one accepts every link.
//
//     KPTaskLinkValidator::setForDocument(document, facade);
//     ...
//     KPTaskLinkValidator::setForDocument(document, nullptr);
class KPTaskLinkValidator
{
public:
    virtual ~KPTaskLinkValidator() = default;

    // 0 when the link may be made; otherwise the engine's refusal code
    // (20003 self link, 20004 existing link, 20005 cycle, 20006 summary to
    // its sub-task, 20007 start before the project start, 20002 not found).
    virtual int validateTaskRelationSucessor(KPTaskNode *predecessor, KPTaskNode *successor) = 0;

    // The text (a key of the main string table) that tells a refusal code
    // from 20003 to 20007; none for any other code.
    static const char *refusalText(int code);

    // The validator of the document; none when it has none.
    static KPTaskLinkValidator *forDocument(const KPDocumentNode *document);
    // Not owned; none removes the document's validator.
    static void setForDocument(const KPDocumentNode *document, KPTaskLinkValidator *validator);
};
