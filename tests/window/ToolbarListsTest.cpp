/*
 * Checks which toolbar items a window offers under given conditions, and that the known items can
 * be presented. The tests fill a Conditions value, mostly through withFeatures, and compare the
 * computed lists with lists written out here, so adding, moving or gating an item means editing
 * these expectations too. The cache test changes what the feature callback answers to tell stored
 * lists from fresh ones. The last test ties the identifiers to the table of captions, tool tips
 * and pictures.
 */
#include "window/KPToolbar.h"
#include "window/KPWindowControllerToolbar.h"
#include "window/QNToolbarTable.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using KPWindowController_Toolbar::Conditions;
using KPWindowController_Toolbar::ItemListCache;
namespace toolbarlists = KPWindowController_Toolbar;

// Identifiers of AppKit's standard toolbar items. Unlike the KP items, these may occur several
// times in one list.
const QString sepItem = QStringLiteral("NSToolbarSeparatorItem");
const QString flexItem = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString spaceItem = QStringLiteral("NSToolbarSpaceItem");

Conditions withFeatures(bool on, bool fullList = true, bool ai = false)
{
    Conditions conditions;
    conditions.fullList = fullList;
    conditions.aiOffered = ai;
    // Captured by value because the callback outlives this call; a reference to the parameter
    // would dangle.
    conditions.featureEnabled = [on](const QString &) { return on; };
    return conditions;
}

TEST(ToolbarLists, FullListOnWideScreensOrWithoutTheSimplifiedInterface)
{
    struct Case
    {
        std::optional<double> screen;
        bool simpleUI;
        bool full;
    };
    // The two widths bracket the limit: with the simplified interface, 1440 still gives the short
    // list and 1450 the full one. An unknown screen counts as narrow.
    const Case cases[] = {
        { 1440, true, false },
        { 1450, true, true },
        { 1440, false, true },
        { 2560, true, true },
        { std::nullopt, true, false },
        { std::nullopt, false, true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toolbarlists::usesFullList(c.screen, c.simpleUI), c.full)
            << c.screen.value_or(-1) << (c.simpleUI ? " simple" : "");
    }
    EXPECT_EQ(toolbarlists::toolbarIdentifierForState(true), "KPToolbarStyle");
    EXPECT_EQ(toolbarlists::toolbarIdentifierForState(false), "KPToolbar");
}

TEST(ToolbarLists, DefaultItems)
{
    // Features and assistant are on, yet the expected list has no KPAI or KPNarration: the style
    // template takes precedence over both.
    Conditions styleTemplate = withFeatures(true, false, true);
    styleTemplate.styleTemplate = true;
    struct Case
    {
        const char *name;
        Conditions conditions;
        QStringList items;
    };
    const Case cases[] = {
        { "style template", styleTemplate,
            { "KPViews", "KPRootShapes", "KPBranchShape", "KPStyles", "KPBackgrounds",
                "KPColorStyles", sepItem, "KPFitToScreen", sepItem, flexItem, "KPInspector" } },
        { "full, every feature", withFeatures(true, true, true),
            { "KPViews", sepItem, "KPAddBranch", "KPAddSubBranch", flexItem, "KPTextEditor",
                "KPAddPicture", "KPIcons", "KPBranchCnct", "KPSuggestions", "KPCaptureItem",
                flexItem, "KPNarration", "KPAI", "KPFitToScreen", "KPNumbering", "KPLevels",
                flexItem, "KPFilter", "KPFocusMode", "KPShareDocument", "KPSkill", flexItem,
                "KPInspector" } },
        { "full, no feature, no assistant", withFeatures(false, true),
            { "KPViews", sepItem, "KPAddBranch", "KPAddSubBranch", flexItem, "KPTextEditor",
                "KPAddPicture", "KPIcons", "KPBranchCnct", "KPCaptureItem", flexItem,
                "KPFitToScreen", "KPNumbering", flexItem, "KPShareDocument", "KPSkill", flexItem,
                "KPInspector" } },
        { "small, every feature", withFeatures(true, false, true),
            { "KPViews", sepItem, "KPAddBranch", "KPTextEditor", "KPAddPicture", "KPBranchCnct",
                "KPCaptureItem", "KPNarration", "KPAI", "KPFitToScreen", "KPLevels", "KPSkill",
                flexItem, "KPInspector" } },
        { "small, no feature", withFeatures(false, false),
            { "KPViews", sepItem, "KPAddBranch", "KPTextEditor", "KPAddPicture", "KPBranchCnct",
                "KPCaptureItem", "KPFitToScreen", "KPSkill", flexItem, "KPInspector" } },
    };
    // Whole lists are compared, so order and repeated spaces count as well as membership.
    for (const Case &c : cases)
        EXPECT_EQ(toolbarlists::defaultItemIdentifiers(c.conditions), c.items) << c.name;
}

TEST(ToolbarLists, AllowedItems)
{
    Conditions styleTemplate = withFeatures(true, true, true);
    styleTemplate.styleTemplate = true;
    EXPECT_EQ(toolbarlists::allowedItemIdentifiers(styleTemplate),
        (QStringList { "KPRootShapes", "KPBranchShape", "KPBackgrounds", "KPStyles",
            "KPColorStyles", "KPViews", "KPFitToScreen", "KPInspector", sepItem, flexItem,
            spaceItem }));

    const QStringList none = toolbarlists::allowedItemIdentifiers(withFeatures(false));
    EXPECT_EQ(none,
        (QStringList { "KPBranchCnct", "KPRootShapes", "KPBranchShape", "KPStyles", "KPColorStyles",
            "KPAddPicture", "KPNumbering", "KPIcons", "KPCaptureItem", "KPAttachItem",
            "KPPrintPreview", "KPViews", "KPFitToScreen", "KPCompactMap", "KPInspector",
            "KPTextEditor", "KPShareDocument", "KPBibliography", "KPIndentItem", "KPOutdentItem",
            "KPMoveupItem", "KPMovedownItem", "KPAddBranch", "KPAddRootBranch", "KPAddPreBranch",
            "KPAddSubBranch", "KPSkill", sepItem, flexItem, spaceItem }));
    const QStringList all = toolbarlists::allowedItemIdentifiers(withFeatures(true, true, true));
    // Sets ignore order, so this shows just which items the features and the assistant add; the
    // position of KPAI needs its own check below.
    const QSet<QString> added
        = QSet<QString>(all.begin(), all.end()).subtract(QSet<QString>(none.begin(), none.end()));
    EXPECT_EQ(added,
        (QSet<QString> { "KPAI", "KPNarration", "KPSuggestions", "KPOverview", "KPFocusMode",
            "KPFilter", "KPLegend", "KPLevels", "KPPresentationMode" }));
    EXPECT_EQ(all.indexOf("KPAI"), all.indexOf("KPAttachItem") + 1);
}

// The skill level is no part of the cache: its lists change on a reset.
TEST(ToolbarLists, CacheHoldsUntilReset)
{
    bool filter = true;
    Conditions conditions;
    // Captured by reference, so flipping the flag later changes the answer while the Conditions
    // object stays the same.
    conditions.featureEnabled = [&filter](const QString &feature) {
        return feature != QLatin1String("Filter") || filter;
    };
    ItemListCache cache;
    EXPECT_TRUE(cache.defaultItems(conditions).contains("KPFilter"));
    EXPECT_TRUE(cache.allowedItems(conditions).contains("KPFilter"));
    filter = false;
    EXPECT_TRUE(cache.defaultItems(conditions).contains("KPFilter"));
    // The short list lacks KPNumbering whatever the features, so finding it here would mean the
    // stored full list was handed out for the wrong size.
    conditions.fullList = false;
    EXPECT_FALSE(cache.defaultItems(conditions).contains("KPNumbering")) << "its own entry";
    // Back to the full list before the reset: the short one never holds KPFilter, so checking it
    // would prove nothing about the reset.
    conditions.fullList = true;
    cache.reset();
    EXPECT_FALSE(cache.defaultItems(conditions).contains("KPFilter"));
    EXPECT_FALSE(cache.allowedItems(conditions).contains("KPFilter"));
}

// Every item the lists can hold has its caption, tool tip and picture.
TEST(ToolbarLists, EveryItemIsInTheTable)
{
    const QNToolbarTable &table = QNToolbarTable::shared();
    const QStringList items = toolbarlists::allItemIdentifiers();
    // The lists above name 27 KP items without features, 9 more with them, and KPBackgrounds for
    // style templates: 37, not counting the three standard items.
    EXPECT_EQ(items.size(), 37);
    for (const QString &item : items) {
        // A caption or tool tip that just repeats the identifier counts as missing.
        EXPECT_NE(table.caption(item), item) << item.toStdString();
        EXPECT_NE(table.toolTip(item), item) << item.toStdString();
        EXPECT_FALSE(table.imageForIdentifier(item).isNull()) << item.toStdString();
    }
}

} // namespace
