/*
 * Works out which item identifiers a document window's toolbar may hold and which ones it starts
 * with. Conditions::current gathers the document's kind, the assistant's availability, the
 * window's screen and the skill level's features into one value, and the list functions work from
 * that value alone. A style template gets fixed lists; an ordinary document gets lists in which
 * some items depend on a feature or on the assistant. ItemListCache stores finished lists under a
 * small integer made from the flags, so a list stays as first built until reset().
 */
#include "window/KPWindowControllerToolbar.h"

#include "app/KPAssistantMenus.h"
#include "app/KPPreferences.h"
#include "app/QNProfileManager.h"
#include "foundation/graphics/ScreenGeometry.h"
#include "model/KPDocumentNode.h"
#include "window/KPToolbar.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace KPWindowController_Toolbar {

namespace {

    const QString &separator()
    {
        return KPToolbar::SeparatorItemIdentifier;
    }

    const QString &flexibleSpace()
    {
        return KPToolbar::FlexibleSpaceItemIdentifier;
    }

    // Appends the item when the skill level offers its feature.
    void addWithFeature(
        QStringList &list, const Conditions &conditions, const char *item, const char *feature)
    {
        // An item whose feature is missing is left out altogether, not added disabled. The
        // position comes from the moment of the call, so callers make it exactly where the item
        // belongs in the list.
        if (conditions.hasFeature(QString::fromLatin1(feature)))
            list << QString::fromLatin1(item);
    }

    QStringList styleTemplateDefaults()
    {
        return { QStringLiteral("KPViews"), QStringLiteral("KPRootShapes"),
            QStringLiteral("KPBranchShape"), QStringLiteral("KPStyles"),
            QStringLiteral("KPBackgrounds"), QStringLiteral("KPColorStyles"), separator(),
            QStringLiteral("KPFitToScreen"), separator(), flexibleSpace(),
            QStringLiteral("KPInspector") };
    }

    QStringList fullDefaults(const Conditions &c)
    {
        // Each group between spaces holds at least one unconditional item, so two spaces never end
        // up side by side. With no features and no assistant the third group is still
        // KPFitToScreen and KPNumbering.
        QStringList list { QStringLiteral("KPViews"), separator(), QStringLiteral("KPAddBranch"),
            QStringLiteral("KPAddSubBranch"), flexibleSpace(), QStringLiteral("KPTextEditor"),
            QStringLiteral("KPAddPicture"), QStringLiteral("KPIcons"),
            QStringLiteral("KPBranchCnct") };
        addWithFeature(list, c, "KPSuggestions", "PredictiveSuggestion");
        list << QStringLiteral("KPCaptureItem") << flexibleSpace();
        addWithFeature(list, c, "KPNarration", "ReadAloud");
        if (c.aiOffered)
            list << QStringLiteral("KPAI");
        list << QStringLiteral("KPFitToScreen") << QStringLiteral("KPNumbering");
        addWithFeature(list, c, "KPLevels", "DetailLevel");
        list << flexibleSpace();
        addWithFeature(list, c, "KPFilter", "Filter");
        addWithFeature(list, c, "KPFocusMode", "FocusMode");
        list << QStringLiteral("KPShareDocument") << QStringLiteral("KPSkill") << flexibleSpace()
             << QStringLiteral("KPInspector");
        return list;
    }

    QStringList smallDefaults(const Conditions &c)
    {
        // Compared with the full list this drops KPAddSubBranch, KPIcons, KPSuggestions,
        // KPNumbering, KPFilter, KPFocusMode and KPShareDocument, and keeps one flexible space.
        // The dropped items can still be added by hand, since documentAllowed does not look at
        // fullList.
        QStringList list { QStringLiteral("KPViews"), separator(), QStringLiteral("KPAddBranch"),
            QStringLiteral("KPTextEditor"), QStringLiteral("KPAddPicture"),
            QStringLiteral("KPBranchCnct"), QStringLiteral("KPCaptureItem") };
        addWithFeature(list, c, "KPNarration", "ReadAloud");
        if (c.aiOffered)
            list << QStringLiteral("KPAI");
        list << QStringLiteral("KPFitToScreen");
        addWithFeature(list, c, "KPLevels", "DetailLevel");
        list << QStringLiteral("KPSkill") << flexibleSpace() << QStringLiteral("KPInspector");
        return list;
    }

    QStringList documentAllowed(const Conditions &c)
    {
        // Has to cover both default lists under the same conditions: an item added to a default
        // list but not here would be one that the window's toolbarAdapt asks the bar to remove as
        // disallowed.
        QStringList list { QStringLiteral("KPBranchCnct"), QStringLiteral("KPRootShapes"),
            QStringLiteral("KPBranchShape"), QStringLiteral("KPStyles"),
            QStringLiteral("KPColorStyles"), QStringLiteral("KPAddPicture"),
            QStringLiteral("KPNumbering"), QStringLiteral("KPIcons"),
            QStringLiteral("KPCaptureItem"), QStringLiteral("KPAttachItem") };
        if (c.aiOffered)
            list << QStringLiteral("KPAI");
        addWithFeature(list, c, "KPNarration", "ReadAloud");
        addWithFeature(list, c, "KPSuggestions", "PredictiveSuggestion");
        list << QStringLiteral("KPPrintPreview") << QStringLiteral("KPViews")
             << QStringLiteral("KPFitToScreen") << QStringLiteral("KPCompactMap")
             << QStringLiteral("KPInspector") << QStringLiteral("KPTextEditor")
             << QStringLiteral("KPShareDocument") << QStringLiteral("KPBibliography")
             << QStringLiteral("KPIndentItem") << QStringLiteral("KPOutdentItem")
             << QStringLiteral("KPMoveupItem") << QStringLiteral("KPMovedownItem")
             << QStringLiteral("KPAddBranch") << QStringLiteral("KPAddRootBranch")
             << QStringLiteral("KPAddPreBranch") << QStringLiteral("KPAddSubBranch")
             << QStringLiteral("KPSkill");
        addWithFeature(list, c, "KPOverview", "Overview");
        addWithFeature(list, c, "KPFocusMode", "FocusMode");
        addWithFeature(list, c, "KPFilter", "Filter");
        addWithFeature(list, c, "KPLegend", "Legend");
        addWithFeature(list, c, "KPLevels", "DetailLevel");
        addWithFeature(list, c, "KPPresentationMode", "PresentationMode");
        list << separator() << flexibleSpace() << KPToolbar::SpaceItemIdentifier;
        return list;
    }

    int allowedKey(const Conditions &c)
    {
        // Gives 0 to 3. An ordinary document with the assistant offered is 2, a style template
        // with it is 3.
        return (c.styleTemplate ? 1 : 0) | (c.aiOffered ? 2 : 0);
    }

} // namespace

Conditions Conditions::current(const KPDocumentNode *document, const QWidget *window)
{
    Conditions conditions;
    conditions.styleTemplate = document && document->isStyleTemplate();
    conditions.aiOffered = KPAssistantMenus::isAvailable();
    // A widget has no window handle until its native window exists; until then the screen stays
    // null and no width is passed on.
    const QScreen *screen = window && window->windowHandle()
        ? ScreenGeometry::screenContainingWindow(window->windowHandle())
        : nullptr;
    conditions.fullList
        = usesFullList(screen ? std::optional<double>(screen->geometry().width()) : std::nullopt,
            KPPreferences::sharedController().simpleUI());
    // Asks the profile manager at each call, so Conditions that are kept follow a later change of
    // features, while aiOffered and fullList stay as they were read.
    conditions.featureEnabled = [](const QString &feature) {
        return QNProfileManager::sharedManager().isFeatureEnabled(feature);
    };
    return conditions;
}

QString toolbarIdentifierForState(bool styleTemplate)
{
    return styleTemplate ? styleToolbarIdentifier : toolbarIdentifier;
}

bool usesFullList(std::optional<double> screenWidth, bool simpleUI)
{
    if (!simpleUI)
        return true;
    // With the simplified interface on, 1450 gives the full list, 1449 the small one, and an
    // unknown width the small one too.
    return screenWidth && *screenWidth >= fullListScreenWidth;
}

QStringList defaultItemIdentifiers(const Conditions &conditions)
{
    if (conditions.styleTemplate)
        return styleTemplateDefaults();
    return conditions.fullList ? fullDefaults(conditions) : smallDefaults(conditions);
}

QStringList allowedItemIdentifiers(const Conditions &conditions)
{
    if (conditions.styleTemplate) {
        return { QStringLiteral("KPRootShapes"), QStringLiteral("KPBranchShape"),
            QStringLiteral("KPBackgrounds"), QStringLiteral("KPStyles"),
            QStringLiteral("KPColorStyles"), QStringLiteral("KPViews"),
            QStringLiteral("KPFitToScreen"), QStringLiteral("KPInspector"), separator(),
            flexibleSpace(), KPToolbar::SpaceItemIdentifier };
    }
    return documentAllowed(conditions);
}

QStringList allItemIdentifiers()
{
    // featureEnabled stays unset, which makes hasFeature answer true for every feature; the
    // assistant is the only condition left to switch on.
    Conditions everything;
    everything.aiOffered = true;
    QStringList all = documentAllowed(everything);
    // The one item of the style template's lists that documentAllowed lacks.
    all << QStringLiteral("KPBackgrounds");
    all.removeIf(
        [](const QString &identifier) { return KPToolbar::isSpacingIdentifier(identifier); });
    return all;
}

QStringList ItemListCache::defaultItems(const Conditions &conditions)
{
    // The third bit keeps full and small lists apart: an ordinary document with the assistant on a
    // wide screen has key 6, and key 2 with the small list.
    const int key = allowedKey(conditions) | (conditions.fullList ? 4 : 0);
    auto found = _defaultItems.constFind(key);
    if (found == _defaultItems.cend())
        found = _defaultItems.insert(key, defaultItemIdentifiers(conditions));
    return *found;
}

QStringList ItemListCache::allowedItems(const Conditions &conditions)
{
    // fullList is no part of this key because allowedItemIdentifiers never reads it.
    const int key = allowedKey(conditions);
    auto found = _allowedItems.constFind(key);
    if (found == _allowedItems.cend())
        found = _allowedItems.insert(key, allowedItemIdentifiers(conditions));
    return *found;
}

void ItemListCache::reset()
{
    // Both lists depend on the features, so both go together.
    _defaultItems.clear();
    _allowedItems.clear();
}

} // namespace KPWindowController_Toolbar
