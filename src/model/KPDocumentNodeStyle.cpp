// Typed style access of the document, its task information for all branches,
// per-node style entries and the colours of its styles.
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

// The context comes from defaultContext(), which refreshes its layout tag on each call, so the
// accessor starts from the document's current layout.
std::shared_ptr<PMDocumentStyle> KPDocumentNode::documentStyle()
{
    return PMStyle::styleWithContext<PMDocumentStyle>(defaultContext(), this);
}

std::shared_ptr<PMInfoStyle> KPDocumentNode::infoStyle()
{
    return PMStyle::styleWithContext<PMInfoStyle>(defaultContext(), this);
}

QStringList KPDocumentNode::infoProperties()
{
    return PMInfoStyle::infoPropertiesForTimeScale(
        quint32(timeScaleType()), KPDocumentLayoutTypeForTag(documentLayout()));
}

// Branch entries go first so that no branch keeps a choice of its own beside the document-wide
// value, which is then written as 1 or 0. resetShowBranchData() removes the document-wide entry as
// well.
void KPDocumentNode::setShowAllBranchData(bool show)
{
    for (KPBranchNode *branch : allBranches())
        branch->removeAllShowInfoProperties();
    infoStyle()->setAllShowInfo(show ? 1 : 0);
}

void KPDocumentNode::resetShowBranchData()
{
    for (KPBranchNode *branch : allBranches())
        branch->removeAllShowInfoProperties();
    infoStyle()->removeAllShowInfoProperties();
}

void KPDocumentNode::clearStyleAttributesForNode(KPNode *node)
{
    defaultContext()->clearStyleForNode(node);
}

void KPDocumentNode::clearAllCustomStyleAttributes()
{
    defaultContext()->clearStyleForAllNodes();
}

// Appends to the caller's list and returns only the number added, so repeated calls with one list
// gather colours from several parts without duplicates.
qsizetype KPDocumentNode::colorsForProperties(
    const QList<std::shared_ptr<PMProperty>> &properties, QList<QColor> &colors)
{
    qsizetype appended = 0;
    for (const auto &property : properties) {
        // A property is skipped only when neither its own type nor its value type says colour.
        if (property->propertyType() != PMPropertyTypeColor && property->type() != PMValueTypeColor)
            continue;
        const QColor color = property->colorValue();
        // Fully transparent colours count as none. Red at alpha 128 and red at alpha 255 are
        // unequal, so both are kept.
        if (!color.isValid() || color.alpha() == 0 || colors.contains(color))
            continue;
        colors << color;
        ++appended;
    }
    return appended;
}

qsizetype KPDocumentNode::appendUsedColorsToList(QList<QColor> &colors, const PMStorage &storage)
{
    qsizetype appended = colorsForProperties(storage.properties(), colors);
    for (const QString &group : storage.groups())
        appended += colorsForProperties(storage.propertiesInGroup(group), colors);
    return appended;
}

QList<QColor> KPDocumentNode::documentColors()
{
    QList<QColor> colors;
    for (const auto &part :
        { commonStyle(), userStyle(), sharedStyle(), layoutStyleForTag(_documentLayout) }) {
        // The layout part is null when the document has no layout. The three named parts are made
        // on demand by styleForName(), so asking for colours can create them.
        if (part)
            appendUsedColorsToList(colors, *part);
    }
    return colors;
}
