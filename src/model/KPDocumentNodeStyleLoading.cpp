// Style parts filled from style documents: one applied by the user, or those
// a document names for its layout families.
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "properties/PMDefinition.h"
#include "properties/PMStorage.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMDocumentStyle.h"
#include "styles/ZTStyleDocument.h"

#include "foundation/QNLogger.h"
#include "platform/Error.h"

namespace {
namespace styleloading {

    // Names the parts a style may replace for a layout. The map layouts share one list, so
    // applying a style for one of them also refills the parts of the others; names the style lacks
    // are skipped by applyDocumentStyle().
    QStringList partsForLayout(qint32 tag, const ZTStyleDocument &style)
    {
        if (KPDocumentLayoutTypeForTag(tag) == KPDocumentLayoutTypeMap)
            return { QStringLiteral("common.styles"), QStringLiteral("shared.styles"),
                QStringLiteral("user.styles"), QStringLiteral("mindmap.styles"),
                QStringLiteral("topdown.styles"), QStringLiteral("topdown1.styles"),
                QStringLiteral("left.styles"), QStringLiteral("right.styles") };
        // A layout of its own part; the others (the fishbone) take every part.
        const QString own = KPDocumentLayoutTagValid(tag) ? KPDocumentLayoutStyleForTag(tag) : QString();
        if (!own.isEmpty())
            return { own, QStringLiteral("common.styles"), QStringLiteral("user.styles") };
        // A tag that fails the validity check leaves own empty too, and so gets each part the
        // style holds.
        return style.styles().keys();
    }

} // namespace styleloading
} // namespace

void KPDocumentNode::updateStyleFromStyle(const QString &partName, const PMStorage &source)
{
    const auto part = styleForName(partName);
    if (!part)
        return;
    if (part->name().isEmpty())
        PMDefinition::logger().error(
            QStringLiteral("-- storage has no name --: %1").arg(part->info()));
    // Clearing first keeps properties that the source does not mention from surviving out of the
    // previous style.
    part->clearAllStyleProperties();
    part->updateAllPropertiesFromStorage(source, true, QStringLiteral("Level"));
}

// Copies properties into the document's own parts, and only into those named for layoutTag. A null
// style changes nothing.
void KPDocumentNode::applyDocumentStyle(const ZTStyleDocument *style, qint32 layoutTag)
{
    if (!style)
        return;
    PMDefinition::logger().info(
        QStringLiteral("-- APPLYING STYLE --: %1 %2")
            .arg(KPDocumentLayoutNameForTag(layoutTag), style->styleName()));
    bool replaced = false;
    for (const QString &name : styleloading::partsForLayout(layoutTag, *style)) {
        const auto source = style->styles().value(name);
        if (!source)
            continue;
        updateStyleFromStyle(name, *source);
        replaced = true;
    }
    const auto facade = documentStyle();
    // The base style name belongs to the current layout: with the document at tag 0, a style
    // applied for tag 200 fills its parts but leaves the name alone.
    if (replaced && layoutTag == _documentLayout)
        facade->setDocumentBaseStyle(style->styleName());
    if (KPDocumentLayoutTypeForTag(_documentLayout) == KPDocumentLayoutTypeMap) {
        facade->setDocumentPageColor(QColor());
        facade->setDocumentPageTile(QString());
    }
}

// The order matters: families can share common.styles and user.styles, and a part is cleared
// before it is filled, so the last style that holds such a part decides its content.
void KPDocumentNode::_loadStyles()
{
    const std::pair<QString, qint32> families[]
        = { { PMDocumentStyle::p_documentStyleMapLoad(), 0 },
              { PMDocumentStyle::p_documentStyleOutlineLoad(), 100 },
              { PMDocumentStyle::p_documentStyleGanttLoad(), 200 },
              { PMDocumentStyle::p_documentStyleYearWheelLoad(), 500 },
              { PMDocumentStyle::p_documentStyleKanbanLoad(), 400 },
              { PMDocumentStyle::p_documentStyleTimelinewebLoad(), 300 } };
    for (const auto &[key, tag] : families)
        _loadStyle(key, tag);
}

void KPDocumentNode::_loadStyle(const QString &key, qint32 layoutTag)
{
    const auto facade = documentStyle();
    const QString name = facade->stringAttribute(key, {});
    if (name.isEmpty())
        return;
    // Styles are cached by name, so two families naming one style parse its file once, from the
    // path found for the first of them.
    std::shared_ptr<ZTStyleDocument> style = _loadedStyles.value(name);
    if (!style) {
        const QString path = KPStylesStorage::sharedStorage().URLToStyleName(name, layoutTag);
        platform::Error error;
        if (!path.isEmpty())
            style = std::make_shared<ZTStyleDocument>(path, ZTStyleDocument::type(), &error);
        // An empty path leaves style null with no error set, and a constructed document can still
        // come with an error, so both are tested. Returning here keeps the attribute, so a later
        // call tries again.
        if (!style || !error.isNull()) {
            PMDefinition::logger().error(QStringLiteral("FAILED TO LOAD STYLE %1 URL %2 ERROR %3")
                                             .arg(name, path, error.localizedFailureReason));
            return;
        }
        _loadedStyles.insert(name, style);
    }
    applyDocumentStyle(style.get(), layoutTag);
    // Applied once: from now on the document's own parts, with whatever the
    // user changed in them, are its look.
    facade->suspendNotify();
    facade->removeAttribute(key);
    facade->resumeNotify();
}
