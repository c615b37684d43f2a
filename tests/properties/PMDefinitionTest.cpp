/*
 * Checks the shared property table: the attributes read for each key, the forwarding of synonyms
 * and prefixed names, the keys made on demand, and the storages of default values. Most tests
 * expect PMDefinition::shared() to be filled before they run, and keys that reference() creates
 * stay in that table for later tests. Tests that need a fresh table use a local one, or swap the
 * shared one through exchangeShared and put the former back before they check the results.
 */
#include "PropertiesTestSupport.h"

#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Uses anyReference, which gives null for a name that is not in the table. reference() would
// create a dynamic key instead and hide a misspelt name.
PMReference *definedRef(const char *name)
{
    return PMDefinition::shared().anyReference(QString::fromLatin1(name));
}

TEST(PMDefinition, ReadsEachDefinitionsAttribute)
{
    // The fields follow the order of the initialisers below. Neighbours share a type, so swapping
    // two of them compiles and only changes what is compared.
    struct Case
    {
        const char *name;
        qint32 type, location, locationOld;
        bool allowReset, save, copyFormat;
    };
    const Case cases[] = {
        { "branch.x", 0, 2, 0, true, true, false },
        { "branch.y", 0, 2, 0, false, true, true },
        { "branch.fillcolor", 1, 3, 1, true, false, false },
        { "branch.owner", 9, 2, 0, false, false, false },
        { "branch.badtype", 0, 8, 0, false, false, false },
        { "branch.texttype", 0, 4, 0, false, false, false },
        // Location tokens are case-sensitive.
        { "branch.unserved", 0, 5, 0, false, false, false },
        { "undefined", 0, 0, 0, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PMReference *ref = definedRef(c.name);
        // Has to stop the test, since the lines below dereference ref. The remaining rows are then
        // not run.
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->propertyType(), c.type);
        EXPECT_EQ(ref->location(), c.location);
        EXPECT_EQ(ref->location_old(), c.locationOld);
        EXPECT_EQ(ref->f_allowreset(), c.allowReset);
        EXPECT_EQ(ref->f_save(), c.save);
        EXPECT_EQ(ref->f_copyformat(), c.copyFormat);
        // These three hold for each row, so they have no column. They also set defined keys apart
        // from dynamic ones, where f_runtime is true.
        EXPECT_TRUE(ref->f_notifychange());
        EXPECT_FALSE(ref->f_runtime());
        EXPECT_FALSE(ref->f_warning());
    }
    // Other elements are ignored.
    EXPECT_EQ(definedRef("branch.ignored"), nullptr);
}

TEST(PMDefinition, SynonymsForwardToTheKeyMeant)
{
    PMDefinition &table = PMDefinition::shared();
    // anyReference hands out the synonym entry itself, while reference() follows it: the same name
    // gives a synonym here and the branch.fillcolor key three lines down.
    PMReference *oldFill = table.anyReference(QStringLiteral("branch.oldfill"));
    ASSERT_NE(oldFill, nullptr);
    EXPECT_TRUE(oldFill->isSynonym());
    EXPECT_EQ(table.reference(QStringLiteral("branch.oldfill")), definedRef("branch.fillcolor"));

    // A meant key that is not defined becomes a dynamic key.
    PMReference *meant = table.reference(QStringLiteral("branch.oldundefined"));
    // The name is that of the target, not the one asked for, so the synonym was followed before
    // the dynamic key was made.
    EXPECT_EQ(meant->propertyName(), QStringLiteral("branch.neverdefined"));
    EXPECT_TRUE(meant->f_runtime());

    // An old name that is itself defined stays the defined key.
    PMReference *x = table.reference(QStringLiteral("branch.x"));
    EXPECT_FALSE(x->isSynonym());
    EXPECT_EQ(x->location(), PMLocationObject);
}

TEST(PMDefinition, PrefixedNamesForwardDownTheChain)
{
    PMDefinition &table = PMDefinition::shared();
    PMReference *twice = table.reference(QStringLiteral("parent.parent.branch.x"));
    PMReference *once = table.anyReference(QStringLiteral("parent.branch.x"));
    ASSERT_NE(once, nullptr);
    // Each link drops one prefix: parent.parent.branch.x forwards to parent.branch.x, and that to
    // branch.x.
    EXPECT_EQ(twice->forward(), once);
    EXPECT_EQ(once->forward(), definedRef("branch.x"));
    EXPECT_TRUE(twice->isParent());
    EXPECT_FALSE(twice->f_runtime());
    // A prefixed key has no location of its own. Code that needs one must follow forward() to the
    // end, where branch.x has location 2.
    EXPECT_EQ(twice->location(), PMLocationNone);

    // The level is the number between "#" and the first dot, with more than one digit allowed.
    // Without digits it is -1.
    const std::pair<const char *, qint64> levels[]
        = { { "#2.branch.x", 2 }, { "#.branch.x", -1 }, { "#12.branch.y", 12 } };
    for (const auto &[name, level] : levels) {
        PMReference *leveled = table.reference(QString::fromLatin1(name));
        EXPECT_EQ(leveled->nLevel(), level) << name;
        EXPECT_TRUE(leveled->isLeveled());
        EXPECT_NE(leveled->forward(), nullptr);
    }
    EXPECT_EQ(table.reference(QStringLiteral("#2.branch.x"))->forward(), definedRef("branch.x"));

    // A leveled name without a key must not fail.
    PMReference *bare = table.reference(QStringLiteral("#4"));
    // With no dot and no key the 4 is not taken as a level, and forward() is null, so callers must
    // check it before following.
    EXPECT_EQ(bare->forward(), nullptr);
    EXPECT_EQ(bare->nLevel(), -1);
}

TEST(PMDefinition, UnknownNamesBecomeDynamicKeys)
{
    PMDefinition &table = PMDefinition::shared();
    {
        // The block ends the watch before branch.neverseen is requested, a key whose f_warning is
        // set.
        PropsLogWatch log;
        PMReference *hidden = table.reference(QStringLiteral("_scratchvalue"));
        EXPECT_TRUE(hidden->f_runtime());
        EXPECT_TRUE(hidden->f_undodisabled());
        EXPECT_FALSE(hidden->f_notifychange());
        EXPECT_FALSE(hidden->f_warning());
        EXPECT_EQ(log.text(), QString());
    }
    PMReference *dynamic = table.reference(QStringLiteral("branch.neverseen"));
    EXPECT_TRUE(dynamic->f_runtime());
    EXPECT_TRUE(dynamic->f_notifychange());
    EXPECT_TRUE(dynamic->f_warning());
    // The second request gives the same pointer, so a dynamic key is kept once made and keys can
    // be compared by address.
    EXPECT_EQ(table.reference(QStringLiteral("branch.neverseen")), dynamic);

    EXPECT_EQ(table.anyReference(QStringLiteral("branch.neverasked")), nullptr);
    // The repeated call shows that a miss leaves no entry behind.
    EXPECT_EQ(table.anyReference(QStringLiteral("branch.neverasked")), nullptr);
    EXPECT_THROW(table.reference(QString()), platform::InternalInconsistency);
}

TEST(PMDefinition, GlobalDefaultsComeFromTheLastStylegroup)
{
    PMDefinition &table = PMDefinition::shared();
    const auto common = table.globalDefaultsForName(QStringLiteral("common.styles"));
    EXPECT_EQ(common->info(), QStringLiteral("Resources/common.styles"));
    EXPECT_EQ(common->owner(), &table);
    EXPECT_EQ(common->name(), QStringLiteral("stylegroup"));
    // A lookup without a style name does not fall back to the value held for Level1.
    EXPECT_EQ(common->property(definedRef("branch.title")), nullptr);
    EXPECT_EQ(common->property(definedRef("branch.fillcolor"))->colorValue(), QColor(Qt::red));
    EXPECT_EQ(common->property(definedRef("branch.title"), QStringLiteral("Level1"))->stringValue(),
        QStringLiteral("level one"));

    // Missing (mindmap) and unreadable (shared) files leave an empty storage.
    for (const char *name : { "mindmap.styles", "shared.styles" }) {
        const auto storage = table.globalDefaultsForName(QString::fromLatin1(name));
        EXPECT_TRUE(storage->properties().isEmpty()) << name;
        EXPECT_EQ(storage->info(), QStringLiteral("Resources/%1").arg(QLatin1String(name)));
        // A failed load is remembered too: asking again gives the same empty storage.
        EXPECT_EQ(table.globalDefaultsForName(QString::fromLatin1(name)), storage);
    }
}

TEST(PMDefinition, LoadingReportsMissingAndBrokenDefaults)
{
    // Loading works on PMDefinition::shared(), so an empty table takes its place for the duration.
    // No ASSERT may stand before the swap back, as its early return would leave later tests with
    // the wrong table.
    auto previous = PMDefinition::exchangeShared(std::make_unique<PMDefinition>());
    PropsLogWatch log;
    const bool loaded = PMDefinition::shared().loadFromBundle(
        platform::Bundle(QStringLiteral(ZT_FIXTURES "/properties")));
    PMDefinition::exchangeShared(std::move(previous));
    // A missing or unreadable defaults file is only logged; the load as a whole still succeeds.
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(log.contains(QStringLiteral("WARNING: defaults file 'mindmap.styles' not found")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: FAILED TO LOAD defaults for style 'shared.styles'")));
    EXPECT_FALSE(log.contains(QStringLiteral("'common.styles'")));
}

TEST(PMDefinition, MissingOrBrokenDefinitionsFailToLoad)
{
    PMDefinition table;
    platform::Error error;
    EXPECT_FALSE(table.loadDefinitions(QByteArray(), &error));
    EXPECT_FALSE(error.isNull());
    // Missing definitions, unlike missing defaults, make the load fail.
    EXPECT_FALSE(table.loadFromBundle(platform::Bundle(QDir::tempPath()), &error));
}

TEST(PMDefinition, BranchShapeKeysInTheirFixedOrder)
{
    const QList<PMReference *> keys = PMDefinition::referencesBranchShape();
    // Guards first() and last(), which must not be called on an empty list.
    ASSERT_EQ(keys.size(), 12);
    EXPECT_EQ(keys.first()->propertyName(), QStringLiteral("branch.bottomgap"));
    EXPECT_EQ(keys.last()->propertyName(), QStringLiteral("branchshape.shadow.type"));
}

// The table the program ships must load cleanly: every defaults file present
// and readable, every value of the right form for its key.
TEST(PMDefinition, BundleTableLoadsWithoutWarnings)
{
    const QString resources = QStringLiteral(ZT_SOURCE_DIR "/resources");
    // Checked before the swap, so that its early return cannot leave the empty table shared.
    ASSERT_TRUE(QFile::exists(resources + QStringLiteral("/ZTXML/propertydefinitions.xml")));
    auto previous = PMDefinition::exchangeShared(std::make_unique<PMDefinition>());
    PropsLogWatch log;
    platform::Error error;
    const bool loaded = PMDefinition::shared().loadFromBundle(platform::Bundle(resources), &error);
    // Count and log text are taken while the new table is still the shared one; after the swap
    // back, shared() would give the former table's count.
    const qsizetype count = PMDefinition::shared().references().size();
    const QString written = log.text();
    PMDefinition::exchangeShared(std::move(previous));
    EXPECT_TRUE(loaded) << error.localizedDescription.toStdString();
    EXPECT_GT(count, 100);
    EXPECT_FALSE(written.contains(QStringLiteral("WARNING:"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("ERROR:"))) << written.toStdString();
}

} // namespace
