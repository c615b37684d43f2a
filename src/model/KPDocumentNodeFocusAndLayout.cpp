// The document's filter state, focus, numbering and layout tag: values of
// its document style that the document sets consistently and announces.
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "styles/PMDocumentStyle.h"

bool KPDocumentNode::isFilterActive()
{
    return documentStyle()->documentFilterIsActive();
}

// Clears only the active flag. The filter id stays in the style and the branches keep their
// visibility flags, so readers have to ask isFilterActive() before they use either.
void KPDocumentNode::resetActiveFilter()
{
    documentStyle()->setDocumentFilterIsActive(false);
    notifyDocumentChange(QStringLiteral("activefilter"));
}

KPBranchNode *KPDocumentNode::focusedBranch()
{
    const QString id = documentStyle()->documentBranchFocus();
    return id.isEmpty() ? nullptr : branchForId(id);
}

void KPDocumentNode::setFocusedBranch(KPBranchNode *branch)
{
    // The focus is kept as an id, not a pointer; a null branch stores an empty id, which
    // focusedBranch() reads as no focus.
    documentStyle()->setDocumentBranchFocus(branch ? branch->uniqueId() : QString());
    notifyDocumentChange(QStringLiteral("focus"));
}

qint32 KPDocumentNode::documentNumbering()
{
    return qint32(documentStyle()->documentBranchNumbering());
}

void KPDocumentNode::setDocumentNumbering(qint32 scheme)
{
    documentStyle()->setDocumentBranchNumbering(scheme);
}

qint64 KPDocumentNode::documentNumberingStartLevel()
{
    return documentStyle()->documentNumberingStartLevel();
}

void KPDocumentNode::setDocumentNumberingStartLevel(qint64 level)
{
    documentStyle()->setDocumentNumberingStartLevel(level);
}

// Only three pairs of type and subtype have a tag of their own here. Any other pair, an unknown
// subtype included, gets the default tag of its type.
qint32 KPDocumentNode::layoutTagForDocumentType(qint32 layoutType, const QString &subType)
{
    if (layoutType == KPDocumentLayoutTypeKanban && subType == QLatin1String("completion"))
        return KPDocumentLayoutKanbanCompletion;
    if (layoutType == KPDocumentLayoutTypeKanban && subType == QLatin1String("resources"))
        return KPDocumentLayoutKanbanResources;
    if (layoutType == KPDocumentLayoutTypeYearwheel && subType == QLatin1String("yearwheel2"))
        return KPDocumentLayoutYearwheel2;
    return KPDocumentDefaultTagForType(layoutType);
}

QList<qint32> KPDocumentNode::documentTagsForType(qint32 layoutType)
{
    return KPDocumentTagsForType(layoutType);
}

// Works the tag out from the style on each call: the type name gives a first tag, and a subtype
// stored for that type may refine it. A Kanban document with the subtype "completion" yields
// KPDocumentLayoutKanbanCompletion; with no subtype the first tag stands.
qint32 KPDocumentNode::documentLayout()
{
    const auto style = documentStyle();
    qint32 tag = KPDocumentLayoutTagForName(style->documentType());
    const qint32 type = KPDocumentLayoutTypeForTag(tag);
    QString subtype;
    if (type == KPDocumentLayoutTypeTimeline)
        subtype = style->stringAttribute(PMDocumentStyle::p_documentTimelinewebSubstyle(), {});
    else if (type == KPDocumentLayoutTypeKanban)
        subtype = style->stringAttribute(PMDocumentStyle::p_documentKanbanSubstyle(), {});
    else if (type == KPDocumentLayoutTypeYearwheel)
        subtype = style->stringAttribute(PMDocumentStyle::p_documentYearwheelSubstyle(), {});
    if (!subtype.isEmpty())
        tag = layoutTagForDocumentType(type, subtype);
    // Reading also refreshes the member that setDocumentLayout() compares with. A tag that is not
    // valid falls back to the mindmap layout.
    _documentLayout = KPDocumentLayoutTagValid(tag) ? tag : KPDocumentLayoutMindmap;
    return _documentLayout;
}

void KPDocumentNode::setDocumentLayout(qint32 tag)
{
    // An invalid tag is ignored, and so is one equal to the cached tag; neither writes the style
    // nor sends a message.
    if (KPDocumentLayoutTagValid(tag) && tag != _documentLayout) {
        // The member has to be set first, since updateDocumentLayout() takes the tag from it and
        // not from an argument.
        _documentLayout = tag;
        updateDocumentLayout();
        notifyDocumentChange(QStringLiteral("documentLayout"));
    }
    // Whatever the layout, the task-sync object is brought up to date.
    taskSyncBrowser();
}

void KPDocumentNode::updateDocumentLayout()
{
    QString subtype;
    const QString name = KPDocumentLayoutNameAndSubtypeForTag(_documentLayout, &subtype);
    const auto style = documentStyle();
    style->setDocumentType(name);
    if (subtype.isEmpty())
        return;
    // Each of the three types keeps its subtype in a separate style value, the one
    // documentLayout() reads back for that type.
    switch (KPDocumentLayoutTypeForTag(_documentLayout)) {
    case KPDocumentLayoutTypeYearwheel:
        style->setDocumentYearwheelSubtype(subtype);
        break;
    case KPDocumentLayoutTypeKanban:
        style->setDocumentKanbanSubtype(subtype);
        break;
    case KPDocumentLayoutTypeTimeline:
        style->setDocumentTimelinewebSubtype(subtype);
        break;
    default:
        break;
    }
}
