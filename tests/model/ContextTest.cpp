/*
 * Exercises how PMContext finds a property's value, evaluates typed texts, places new values and
 * saves styles. The fixture hangs a chain of four test branches under a test document; tests fill
 * storages and named groups directly, pick a layout by its tag and then ask the document's default
 * context. Results are compared as text, where a missing property and one without a value both
 * read as \"(none)\". Tests that set a key's location use key names of their own, so that no test
 * depends on what another one wrote.
 */
#include "model/KPDocumentNode.h"
#include "model/KPNode.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {
namespace resolvertest {

    // A branch as the resolver sees one: its level follows its parent branches.
    class Branch : public KPNode
    {
        Q_OBJECT

    public:
        bool isBranch() const override { return true; }
        qint32 branchLevel() const override
        {
            // Counts branch parents up the chain. The root's parent is the document, which is no
            // branch, so the root gives 0, main 1, sub 2 and deep 3. A detached branch gives 0 as
            // well.
            KPNode *parent = parentNode();
            return parent && parent->isBranch() ? parent->branchLevel() + 1 : 0;
        }
        // Null until a test sets a title. The saved style test needs it, because a title's styles
        // are stored under the title's own id.
        PMContextNode *contextTitleNode() override { return title.get(); }
        // Invokable so that it can be called by name through the meta object once a key is
        // registered for it. An invalid answer, the initial state, counts as no value.
        Q_INVOKABLE QVariant resolverAnswer() const { return answer; }

        QVariant answer;
        std::shared_ptr<KPNode> title;
    };

    class Document : public KPDocumentNode
    {
        Q_OBJECT

    public:
        // Sets the inherited field directly, so a test can change layouts midway by tag alone.
        void setLayout(qint32 tag) { _documentLayout = tag; }
        bool documentIsStyleTemplate() const override { return styleTemplate; }
        bool styleTemplate = false;
    };

    PMReference *key(const char *name)
    {
        return PMReference::referenceByName(QString::fromLatin1(name));
    }

    // A key of the tests' own, so that the process-wide built-in defaults can
    // be written without touching any real key.
    PMReference *testKey(const char *name, qint32 location)
    {
        // The location decides which parts of the document are searched for the key, so it is set
        // before the key is used.
        PMReference *ref = key(name);
        ref->setLocation(location);
        return ref;
    }

    // Folds a null property and an emptied one into the same text. Where the difference matters, a
    // test compares the pointer itself.
    QString valueOf(const std::shared_ptr<PMProperty> &property)
    {
        return property && property->hasValue() ? PMProperty::valueDescription(property->value())
                                                : QStringLiteral("(none)");
    }

    // Puts a typed text (an expression or a key name) as a file would.
    void putTyped(
        PMStorage &storage, PMReference *ref, const QString &text, const QString &group = {})
    {
        // The eval type marks the text as something to work out, not as a literal. A null group,
        // the default, means the storage's main set.
        const PMProperty typed(ref, text, PMPropertyTypeEval);
        if (group.isNull())
            storage.updateProperty(typed);
        else
            storage.updateProperty(typed, group);
    }

    class ResolverTest : public ::testing::Test
    {
    protected:
        std::shared_ptr<Document> document = std::make_shared<Document>();
        std::shared_ptr<Branch> root = std::make_shared<Branch>();
        std::shared_ptr<Branch> main = std::make_shared<Branch>();
        std::shared_ptr<Branch> sub = std::make_shared<Branch>();
        std::shared_ptr<Branch> deep = std::make_shared<Branch>();

        void SetUp() override
        {
            // Tests start on layout 0, a map layout where level groups and the shared part take
            // part in the search.
            document->setLayout(0);
            root->setParentNode(document.get());
            main->setParentNode(root.get());
            sub->setParentNode(main.get());
            deep->setParentNode(sub.get());
        }

        void TearDown() override
        {
            // Goes from the deepest branch upwards and before the document is destroyed, so each
            // node drops its parent link while that parent still exists.
            for (const auto &node : { deep, sub, main, root })
                node->setParentNode(nullptr);
            document->destroy();
        }

        PMContext &context() { return *document->defaultContext(); }

        QString lookup(PMReference *ref, PMContextNode *node)
        {
            return valueOf(context().lookupProperty(ref, node));
        }
        // The name may carry a prefix such as \"parent.\" or \"#2.\", which becomes part of the
        // reference.
        QString lookup(const char *name, PMContextNode *node) { return lookup(key(name), node); }
    };

    TEST_F(ResolverTest, LevelsOfNodesAndLayouts)
    {
        // Class levels are one above branch levels: the document has 0, the root with branch level
        // 0 is Level1, and the extra branch below deep has branch level 4 and so class level 5.
        EXPECT_EQ(PMContext::_classLevelForNode(document.get()), 0);
        EXPECT_EQ(PMContext::LevelForNode(root.get()), QStringLiteral("Level1"));
        EXPECT_EQ(PMContext::LevelForNode(main.get()), QStringLiteral("Level2"));
        auto deeper = std::make_shared<Branch>();
        deeper->setParentNode(deep.get());
        EXPECT_EQ(PMContext::_classLevelForNode(deeper.get()), 5);
        // This branch is local to the test and unknown to TearDown, so it is unhooked here.
        deeper->setParentNode(nullptr);

        document->setLayout(400);
        // On the kanban layout a branch has no level at all, shown as -1, while the document keeps
        // level 0. The shared styles drop out of the search too.
        EXPECT_EQ(context()._levelForNode(main.get()), -1);
        EXPECT_EQ(context()._levelForNode(document.get()), 0);
        EXPECT_FALSE(context().lookupSharedStyles());
        EXPECT_EQ(context().layoutName(), QStringLiteral("kanban"));
        document->setLayout(6);
        EXPECT_TRUE(context().lookupSharedStyles());
    }

    // Every place of the chain holds a value of its own; taking them away one
    // by one must uncover the next place in the documented order.
    TEST_F(ResolverTest, CommonKeyIsSearchedInTheDocumentedOrder)
    {
        PMReference *ref = testKey("zzresolve.common", PMLocationCommonStyle);
        // Ties the key to the invokable getter, the last place asked. Its answer is set from the
        // start, so it would show at once if it came too early.
        PMReference::registerProperty(
            ref->propertyName(), &Branch::staticMetaObject, "resolverAnswer");
        main->answer = QStringLiteral("getter");

        const auto layout = document->layoutStyleForTag(0);
        const auto shared = document->sharedStyle();
        const auto common = document->commonStyle();
        struct Place
        {
            std::shared_ptr<PMStorage> storage;
            QString group;
        };
        // Listed in search order: the node's own storage, then the common part under the node's
        // id. The layout, shared and common parts follow, each with Level2, Level1, Level0 and its
        // main set, and then the built-in defaults in the same pattern. That makes 2 + 12 + 12 =
        // 26 places.
        QList<Place> places { { main->propertyStorage(), {} }, { common, main->uniqueId() } };
        for (const auto &part : { layout, shared, common }) {
            for (const char *group : { "Level2", "Level1", "Level0" })
                places.append({ part, QString::fromLatin1(group) });
            places.append({ part, {} });
        }
        for (const auto &part : { layout, shared, common }) {
            for (const char *group : { "Level2", "Level1", "Level0" })
                places.append({ part->defaults(), QString::fromLatin1(group) });
            places.append({ part->defaults(), {} });
        }
        // All places are filled before the first lookup, and each value names its index: v2 is the
        // layout's Level2, v5 its main set and v6 the shared part's Level2.
        for (qsizetype i = 0; i < places.size(); ++i) {
            PMStorage &storage = *places[i].storage;
            const QString group = places[i].group;
            (group.isNull() ? storage.makeProperty(ref) : storage.makeProperty(ref, group))
                ->setValue(QStringLiteral("v%1").arg(i));
        }
        for (qsizetype i = 0; i < places.size(); ++i) {
            // Stops at the first wrong place, because each later round relies on the earlier
            // places having been cleared. By the end the built-in defaults are empty again too.
            ASSERT_EQ(lookup(ref, main.get()), QStringLiteral("v%1").arg(i)) << "place " << i;
            if (places[i].group.isNull())
                places[i].storage->clearProperty(ref);
            else
                places[i].storage->clearProperty(ref, places[i].group);
        }
        // With all 26 places empty the getter answers; once its answer is invalid too, nothing is
        // found.
        EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("getter"));
        main->answer = QVariant();
        EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("(none)"));
    }

    TEST_F(ResolverTest, LocationsPrefixesAndLayoutsNarrowTheSearch)
    {
        PMReference *ref = testKey("zzresolve.narrow", PMLocationCommonStyle);
        const auto layout = document->layoutStyleForTag(0);
        const auto kanban = document->layoutStyleForTag(400);
        document->commonStyle()->defaults()->makeProperty(ref)->setValue(QStringLiteral("default"));
        layout->makeProperty(ref, QStringLiteral("Level2"))
            ->setValue(QStringLiteral("map level 2"));
        layout->makeProperty(ref, QStringLiteral("Level1"))
            ->setValue(QStringLiteral("map level 1"));
        // Placed where the kanban cases must not find it: branches have no level there, so sub
        // gets the built-in default instead.
        kanban->makeProperty(ref, QStringLiteral("Level2"))
            ->setValue(QStringLiteral("kanban level"));
        document->sharedStyle()->makeProperty(ref)->setValue(QStringLiteral("shared"));
        root->propertyStorage()->makeProperty(ref)->setValue(QStringLiteral("root own"));
        main->propertyStorage()->makeProperty(ref)->setValue(QStringLiteral("main own"));

        struct Case
        {
            // A prefix narrows or moves the search: \"@\" stays with the node's own storage,
            // \"#2\" takes one level without falling back to a lower one, and \"parent\", \"main\"
            // and \"root\" start from another node.
            const char *name;
            qint32 layoutTag;
            Branch *node;
            const char *expected;
        };
        // Sub is Level3, which holds no value, so the plain search falls back to Level2.
        // \"root.parent\" leads from the root to the document, for which no own or level value was
        // set, so the shared main set answers.
        const Case cases[] = {
            { "zzresolve.narrow", 0, sub.get(), "map level 2" },
            // Without own values: neither the node's storage nor its group,
            // and the main sets only.
            { "default.zzresolve.narrow", 0, main.get(), "shared" },
            { "default.zzresolve.narrow", 400, main.get(), "default" },
            { "@.zzresolve.narrow", 0, sub.get(), "(none)" },
            { "@.zzresolve.narrow", 0, main.get(), "main own" },
            { "#2.zzresolve.narrow", 0, sub.get(), "map level 2" },
            { "#3.zzresolve.narrow", 0, sub.get(), "(none)" },
            { "#1.zzresolve.narrow", 0, sub.get(), "map level 1" },
            { "parent.zzresolve.narrow", 0, sub.get(), "main own" },
            { "main.zzresolve.narrow", 0, deep.get(), "main own" },
            { "root.zzresolve.narrow", 0, deep.get(), "root own" },
            { "root.parent.zzresolve.narrow", 0, deep.get(), "shared" },
            // Kanban: no level groups, and no shared part either.
            { "zzresolve.narrow", 400, sub.get(), "default" },
            { "zzresolve.narrow", 6, sub.get(), "shared" },
        };
        for (const Case &c : cases) {
            document->setLayout(c.layoutTag);
            EXPECT_EQ(lookup(c.name, c.node), QString::fromLatin1(c.expected))
                << c.name << " in layout " << c.layoutTag;
        }

        // A value of the node itself outranks any level value.
        document->setLayout(0);
        document->commonStyle()
            ->makeProperty(ref, sub->uniqueId())
            ->setValue(QStringLiteral("sub styled"));
        EXPECT_EQ(lookup(ref, sub.get()), QStringLiteral("sub styled"));
        // The default prefix still passes over the value stored under the node's id, just as it
        // passes over level values.
        EXPECT_EQ(lookup("default.zzresolve.narrow", sub.get()), QStringLiteral("shared"));
    }

    // A layout pass remembers level defaults; what it remembered must never
    // hide a value written or cleared while it runs.
    TEST_F(ResolverTest, RememberedDefaultsFollowWritesAndClears)
    {
        PMReference *ref = testKey("zzresolve.remembered", PMLocationCommonStyle);
        const auto layout = document->layoutStyleForTag(0);
        // Level0 of the common part comes late in the search, which leaves room to add values that
        // outrank it.
        document->commonStyle()->makeProperty(ref, QStringLiteral("Level0"))
            ->setValue(QStringLiteral("common level 0"));
        {
            // Remembering lasts as long as this object lives, so the inner block marks the length
            // of the pass.
            const PMContext::RememberingDefaults remembering(context());
            EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("common level 0"));
            // Both nodes are looked up first, so there is something remembered for later writes to
            // contradict.
            EXPECT_EQ(lookup(ref, sub.get()), QStringLiteral("common level 0"));

            // Written through the resolver: the shared main set outranks the common levels.
            context().makeProperty(ref, nullptr)->setValue(QStringLiteral("shared"));
            EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("shared"));

            // Written behind its back, then announced.
            layout->makeProperty(ref, QStringLiteral("Level2"))
                ->setValue(QStringLiteral("map level 2"));
            // The value went straight into the storage, into a place that was empty when the
            // defaults were remembered, so the context has to be told.
            context().forgetRememberedDefaults();
            EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("map level 2"));
            // The root is Level1 and does not see a Level2 value, so the shared one still answers.
            EXPECT_EQ(lookup(ref, root.get()), QStringLiteral("shared"));

            // A cleared value uncovers the next place without any notice.
            layout->clearProperty(ref, QStringLiteral("Level2"));
            EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("shared"));
        }
        // Nothing is remembered once the pass is over.
        layout->makeProperty(ref, QStringLiteral("Level1"))->setValue(QStringLiteral("map level 1"));
        // Main is Level2, where the value has been cleared, so Level1 comes next and outranks the
        // shared main set. No notice is needed now that the pass has ended.
        EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("map level 1"));
    }

    // The document's own values are remembered for a pass as well: any value
    // written or cleared anywhere, announced or not, must show on the next read.
    TEST_F(ResolverTest, RememberedDocumentValuesFollowEveryWrite)
    {
        PMReference *own = testKey("zzresolve.documentown", PMLocationDocument);
        // This key reaches the document through Level0, the document's own level, while the other
        // one lies in the document's own storage. Both ways are remembered.
        PMReference *styled = testKey("zzresolve.documentstyled", PMLocationCommonStyle);
        const auto storage = document->propertyStorage();
        storage->makeProperty(own)->setValue(QStringLiteral("first"));
        document->commonStyle()->makeProperty(styled, QStringLiteral("Level0"))
            ->setValue(QStringLiteral("level 0"));
        const PMContext::RememberingDefaults remembering(context());
        // These first reads fill the memory that the writes below must get past. Unlike in the
        // test before, forgetRememberedDefaults is never called.
        EXPECT_EQ(lookup(own, document.get()), QStringLiteral("first"));
        EXPECT_EQ(lookup(styled, document.get()), QStringLiteral("level 0"));

        storage->makeProperty(own)->setValue(QStringLiteral("second"));
        EXPECT_EQ(lookup(own, document.get()), QStringLiteral("second"));
        storage->clearProperty(own);
        EXPECT_EQ(lookup(own, document.get()), QStringLiteral("(none)"));

        document->commonStyle()->makeProperty(styled, QStringLiteral("Level0"))
            ->setValue(QStringLiteral("restyled"));
        EXPECT_EQ(lookup(styled, document.get()), QStringLiteral("restyled"));
    }

    TEST_F(ResolverTest, OtherLocationsSearchTheirOwnParts)
    {
        PMReference *user = testKey("zzresolve.user", PMLocationUserStyle);
        PMReference *doc = testKey("zzresolve.document", PMLocationDocument);
        PMReference *shared = testKey("zzresolve.shared", PMLocationSharedStyle);
        PMReference *object = testKey("zzresolve.object", PMLocationObject);

        document->userStyle()->makeProperty(user)->setValue(QStringLiteral("user own"));
        document->commonStyle()->defaults()->makeProperty(user)->setValue(
            QStringLiteral("common default"));
        // The user part's own main set is not a default: only built-in ones are.
        EXPECT_EQ(lookup(user, main.get()), QStringLiteral("common default"));

        document->propertyStorage()->makeProperty(doc)->setValue(QStringLiteral("document"));
        // Asked at a branch, a document key is still answered from the document's own storage.
        EXPECT_EQ(lookup(doc, main.get()), QStringLiteral("document"));

        document->sharedStyle()->makeProperty(shared, QStringLiteral("Level1"))->setValue(7);
        // Main is Level2, so the Level1 value is found by falling back one level. On kanban the
        // shared part is not searched, so the same key gives nothing.
        EXPECT_EQ(lookup(shared, main.get()), QStringLiteral("7"));
        document->setLayout(400);
        EXPECT_EQ(lookup(shared, main.get()), QStringLiteral("(none)"));

        document->commonStyle()->defaults()->makeProperty(object)->setValue(QStringLiteral("x"));
        // An object key belongs to the node itself, so a built-in default of the common part must
        // not leak into it.
        EXPECT_EQ(lookup(object, main.get()), QStringLiteral("(none)"));

        document->propertyStorage()
            ->makeProperty(key("document.title"))
            ->setValue(QStringLiteral("Plans"));
        EXPECT_EQ(lookup("document.title", deep.get()), QStringLiteral("Plans"));
        // A document key needs no node to start from; a null node gives the same title.
        EXPECT_EQ(lookup("document.title", nullptr), QStringLiteral("Plans"));
    }

    TEST_F(ResolverTest, LookupValuesAreFollowedAndCyclesCut)
    {
        PMReference *alias = testKey("zzresolve.alias", PMLocationCommonStyle);
        main->propertyStorage()->makeProperty(key("branch.x"))->setValue(42);
        // A typed text that is just a key name is followed to that key. The alias lies in the
        // common part, yet branch.x is read from the node that asked.
        putTyped(*document->commonStyle(), alias, QStringLiteral("branch.x"));
        EXPECT_EQ(lookup(alias, main.get()), QStringLiteral("42"));

        PMReference *ping = testKey("zzresolve.ping", PMLocationCommonStyle);
        PMReference *pong = testKey("zzresolve.pong", PMLocationCommonStyle);
        putTyped(*document->commonStyle(), ping, QStringLiteral("zzresolve.pong"));
        putTyped(*document->commonStyle(), pong, QStringLiteral("zzresolve.ping"));
        // Ping leads to pong and back to ping; the search must end with no value instead of going
        // round forever.
        EXPECT_EQ(lookup(ping, main.get()), QStringLiteral("(none)"));
    }

    TEST_F(ResolverTest, ComputedValuesReadTheNodeAndAreCachedPerNode)
    {
        PMReference *width = testKey("zzresolve.width", PMLocationCommonStyle);
        const auto common = document->commonStyle();
        // Worked out per node: main has 7, and 7 mod 4 is 3, times 10 gives 30; sub has 9, and 9
        // mod 4 is 1, which gives 10. The values are stored as texts and still count as numbers.
        putTyped(*common, width, QStringLiteral("MOD(branch.x, 4) * 10"));
        main->propertyStorage()->makeProperty(key("branch.x"))->setValue(QStringLiteral("7"));
        sub->propertyStorage()->makeProperty(key("branch.x"))->setValue(QStringLiteral("9"));
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("30"));
        EXPECT_EQ(lookup(width, sub.get()), QStringLiteral("10"));

        // Cached until the owner drops the cache.
        main->propertyStorage()->makeProperty(key("branch.x"))->setValue(QStringLiteral("6"));
        // Changing an input does not refresh the result. Once the cache is dropped, 6 mod 4 is 2
        // and the width becomes 20.
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("30"));
        context().clearEvaluationsCache();
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("20"));

        // Texts that fail keep the property holding the text.
        putTyped(*common, width, QStringLiteral("branch.x +"));
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("branch.x +"));
        putTyped(*common, width, QStringLiteral("MOD(branch.x, 0)"));
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("MOD(branch.x, 0)"));
        // A key without value reads as none: the expression ends without a value.
        putTyped(*common, width, QStringLiteral("branch.y + 1"));
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("branch.y + 1"));
        putTyped(*common, width, QStringLiteral("IF(branch.y == NULL, 'none', 'some')"));
        // Here the missing key is compared with NULL, so the expression does end with a value: the
        // literal 'none', not the \"(none)\" of valueOf.
        EXPECT_EQ(lookup(width, main.get()), QStringLiteral("none"));
    }

    TEST_F(ResolverTest, ComputedValuesThatReadThemselvesEndWithoutValue)
    {
        PMReference *a = testKey("zzresolve.loopa", PMLocationCommonStyle);
        PMReference *b = testKey("zzresolve.loopb", PMLocationCommonStyle);
        // Each key reads the other. If the inner read of loopa simply counted as NULL, loopb would
        // be 1 and loopa 2; the type check expects loopa to remain an expression instead.
        putTyped(*document->commonStyle(), a, QStringLiteral("zzresolve.loopb + 1"));
        putTyped(*document->commonStyle(), b, QStringLiteral("IF(zzresolve.loopa == NULL, 1, 2)"));
        const auto found = context().lookupProperty(a, main.get());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->type(), PMValueTypeEval);

        PMReference *self = testKey("zzresolve.self", PMLocationCommonStyle);
        putTyped(*document->commonStyle(), self, QStringLiteral("zzresolve.self * 2"));
        EXPECT_EQ(lookup(self, main.get()), QStringLiteral("zzresolve.self * 2"));
    }

    TEST_F(ResolverTest, MakingPlacesValuesWhereTheirKeyBelongs)
    {
        PMReference *x = key("branch.x");
        // The value starts in main's own storage. Making the property moves it into the style of
        // the current layout, in a group named after main's id: the 5 goes along and the old place
        // is left empty.
        main->propertyStorage()->makeProperty(x)->setValue(5);
        auto placed = context().makeProperty(x, main.get());
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->storage(), document->layoutStyleForTag(0).get());
        EXPECT_EQ(placed->group(), main->uniqueId());
        EXPECT_EQ(valueOf(placed), QStringLiteral("5"));
        EXPECT_EQ(valueOf(main->propertyStorage()->property(x)), QStringLiteral("(none)"));

        // The document's own group for the document node; readonly keys are refused.
        PMReference *width = key("boundary.border.width");
        EXPECT_EQ(context().makeProperty(width, document.get())->group(),
            QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}"));
        EXPECT_EQ(
            context().makeProperty(key("document.undostatechanged"), document.get()), nullptr);
        // A prefixed key names another node's value, so no place can be made for it and the call
        // throws instead of returning null.
        EXPECT_THROW(context().makeProperty(key("parent.branch.x"), main.get()),
            platform::InternalInconsistency);

        // Without a node a common key goes to the shared part on map layouts.
        EXPECT_EQ(context().makeProperty(width, nullptr)->storage(), document->sharedStyle().get());
        document->setLayout(100);
        EXPECT_EQ(context().makeProperty(width, nullptr)->storage(), document->commonStyle().get());

        // The value was placed in the style of layout 0, so that layout must be current again for
        // the clear to reach it.
        document->setLayout(0);
        context().clearProperty(x, main.get());
        // The property obtained earlier loses its value too, so a held pointer shows the clear.
        EXPECT_EQ(valueOf(placed), QStringLiteral("(none)"));
    }

    TEST_F(ResolverTest, StyleTemplatesWriteLevelStylesIntoTheSharedPart)
    {
        document->styleTemplate = true;
        PMReference *width = key("boundary.border.width");
        // In a style template the value goes to the level of the node, not to its id. Deep has
        // branch level 3 and is therefore Level4; the document itself writes to the main set.
        auto placed = context().makeProperty(width, deep.get());
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->storage(), document->sharedStyle().get());
        EXPECT_EQ(placed->group(), QStringLiteral("Level4"));
        EXPECT_EQ(context().makeProperty(width, document.get())->group(), QString());

        // Lookups leave out the shared part on this layout, but a template still writes there.
        document->setLayout(400);
        EXPECT_EQ(
            context().makeProperty(width, deep.get())->storage(), document->sharedStyle().get());
    }

    TEST_F(ResolverTest, SavedStylesRestoreWithoutPositions)
    {
        main->title = std::make_shared<KPNode>();
        // The title is a node of its own, so its font colour below is stored under the title's id
        // and not under main's.
        main->title->setParentNode(main.get());
        const auto layout = document->layoutStyleForTag(0);
        const auto common = document->commonStyle();
        layout->makeProperty(key("branch.x"), main->uniqueId())->setValue(10);
        common->makeProperty(key("boundary.border.width"), main->uniqueId())->setValue(3);
        common->makeProperty(key("branchtext.font.color"), main->title->uniqueId())
            ->setValue(QStringLiteral("#FF0000"));

        // The saved style keeps one group for each part it came from, here the mind map layout and
        // the common part.
        const auto saved = context().saveStyleForNode(main.get());
        EXPECT_TRUE(saved->hasGroup(QStringLiteral("style:mindmap")));
        EXPECT_TRUE(saved->hasGroup(QStringLiteral("common")));

        auto other = std::make_shared<Branch>();
        other->title = std::make_shared<KPNode>();
        other->setParentNode(root.get());
        other->title->setParentNode(other.get());
        // Values saved under main's id end up under the other branch's id, and those of main's
        // title under the other title's id.
        context().restoreStyle(saved, other.get());
        EXPECT_EQ(valueOf(common->property(key("boundary.border.width"), other->uniqueId())),
            QStringLiteral("3"));
        // The position key is left out on restore. The pointer is compared, so not even an empty
        // property may have been made.
        EXPECT_EQ(layout->property(key("branch.x"), other->uniqueId()), nullptr);
        EXPECT_EQ(valueOf(common->property(key("branchtext.font.color"), other->title->uniqueId())),
            QStringLiteral("#FF0000"));

        common->makeProperty(key("boundary.border.width"), QStringLiteral("Level2"))->setValue(4);
        common->makeProperty(key("branchtext.font.color"))->setValue(QStringLiteral("#00FF00"));
        common->makeProperty(key("boundary.border.width"))->setValue(5);
        // Clears what is stored under node ids. The Level2 border and the main set's border of 5
        // survive, but the title font colour in the main set goes as well.
        context().clearStyleForAllNodes();
        EXPECT_EQ(valueOf(common->property(key("boundary.border.width"), main->uniqueId())),
            QStringLiteral("(none)"));
        EXPECT_EQ(valueOf(common->property(key("boundary.border.width"), QStringLiteral("Level2"))),
            QStringLiteral("4"));
        EXPECT_EQ(valueOf(common->property(key("boundary.border.width"))), QStringLiteral("5"));
        EXPECT_EQ(
            valueOf(common->property(key("branchtext.font.color"))), QStringLiteral("(none)"));

        // These nodes are local to the test, so their parent links are cut before they go out of
        // scope. Main itself is unhooked by TearDown.
        other->title->setParentNode(nullptr);
        other->setParentNode(nullptr);
        main->title->setParentNode(nullptr);
    }

    // Reading never edits: resolving, following and evaluating leave no undo
    // step and no change message behind.
    TEST_F(ResolverTest, LookupsRegisterNoUndo)
    {
        platform::UndoManager undo;
        document->setUndoManager(&undo);
        PMReference *ref = testKey("zzresolve.quiet", PMLocationCommonStyle);
        // The set-up writes run with undo off, so a step found later could only come from the
        // lookups.
        document->disableUndo();
        putTyped(*document->commonStyle(), ref, QStringLiteral("branch.x * 2"));
        main->propertyStorage()->makeProperty(key("branch.x"))->setValue(4);
        document->enableUndo();
        // Resolving goes through evaluation here: branch.x is 4 on main, so the result is 8.
        EXPECT_EQ(lookup(ref, main.get()), QStringLiteral("8"));
        EXPECT_EQ(lookup("@.zzresolve.quiet", sub.get()), QStringLiteral("(none)"));
        EXPECT_FALSE(undo.canUndo());
        // The undo manager is a local variable, so the document must let go of it before the test
        // returns and TearDown destroys the document.
        document->setUndoManager(nullptr);
    }

} // namespace resolvertest
} // namespace

#include "ContextTest.moc"
