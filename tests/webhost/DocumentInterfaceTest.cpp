/*
 * Plays the part of a web page towards the document interface: calls go in as the JSON messages a
 * page posts, and the tests look at the reply, the scripts run in the page, the topics and the
 * undo stack. The fixture builds one small tree, connects document, layout context, interface and
 * fake page, and leaves the page loaded with an empty script list. Work the interface puts off
 * happens when a test advances the manual clock, so a test for such work has to move time before
 * it looks. Two tests leave the page out and feed notices straight to the object that collects
 * changes for it.
 */
#include "FakeHostPage.h"

#include "foundation/graphics/NSImageConvenientSaving.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/AlertPresenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "views/KPDropTool.h"
#include "webhost/document/ZTHostAPI.h"
#include "widgets/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// Serves both to post messages and to compare answers. Object keys come out sorted and without
// spaces, so an expected map may list its keys in any order and still give the same text.
QString json(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// A document "Plan" with the topics A (with A1, A2), B and C under its
// central topic, shown by a kanban page that has loaded and declared every
// function it calls.
class DocumentInterfaceTest : public ::testing::Test
{
protected:
    // Declared first, so it exists before the other members and outlives them. Members are
    // destroyed in reverse order: the interface goes before the page, the context and the document
    // whose raw pointers it was given.
    platform::RunLoop::ManualTime time;
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> central = topic("Plan");
    std::shared_ptr<KPBranchNode> a = topic("A"), a1 = topic("A1"), a2 = topic("A2");
    std::shared_ptr<KPBranchNode> b = topic("B"), c = topic("C");
    std::unique_ptr<KPLayoutContext> context;
    LogCapture log;
    FakeHostPage page;
    ZTHostAPI api;
    // Incremented before use, so the declaration of functions in SetUp takes 101 and the first
    // call of a test takes 102.
    int nextCall = 100;

    // Sets the node name but no title. The fixture's own topics get their titles in SetUp; a topic
    // made later in a test has none until it is set.
    static std::shared_ptr<KPBranchNode> topic(const char *title)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setNodeName(QString::fromLatin1(title));
        return branch;
    }

    // The order matters: the tree is complete before undo is switched on, the interface has its
    // document and context before it meets the page, and the page has finished loading before it
    // declares its functions.
    void SetUp() override
    {
        // Building the tree must leave nothing to undo, since many tests end by expecting that
        // canUndo() is false. The undo manager is handed over only once the tree stands.
        document->disableUndo();
        document->addRootBranch(central);
        // An index of -1 appends, so the topics end up in the order A, B, C.
        for (const auto &branch : { a, b, c })
            central->insertBranch(branch, -1);
        a->insertBranch(a1, -1);
        a->insertBranch(a2, -1);
        // Titles are what the page reads and edits, while shape() prints node names. A test can
        // therefore change a title without disturbing the tree text it compares.
        for (const auto &branch : { central, a, a1, a2, b, c })
            branch->setTitle(branch->nodeName());
        document->enableUndo();
        document->setUndoManager(&undo);
        context = std::make_unique<KPLayoutContext>(document.get(), KPLayoutContext::Kanban);
        api.setDocumentNode(document.get());
        api.setLayoutContext(context.get());
        api.attachToHost(&page);
        api.didFinishNavigation();
        // A test that calls a further function should add its name here, so that the page still
        // declares whatever it calls.
        QVariantList functions;
        for (const char *name : { "getProperty", "getProperties", "setProperty", "resetProperty",
                 "getMapStructure", "createObject", "deleteObject", "insertBefore", "saveState",
                 "dropItems", "setSelection", "registerObjectProperties",
                 "registerObjectPropertiesBulk", "setValidChangedObjectsList", "getChangedObjects",
                 "getObjectPropertiesBulk", "getSettings", "getIconPool", "setData", "getData",
                 "viewReady", "showMessageBox", "showContextMenu" })
            functions << QVariantMap { { "name", name } };
        call("setComSpec",
            { { "comspec",
                QVariantMap { { "version", "1.0.200" }, { "functions", functions } } } });
        // Drops the scripts left by loading and declaring, so a test sees just what its own calls
        // caused; one test counts on exactly one script.
        page.scripts.clear();
    }
    void TearDown() override
    {
        // Takes things down in the reverse of SetUp: the interface lets go of the page first, then
        // the context ends, and the document it was built on goes last.
        api.detachFromHost();
        context->invalidate();
        document->destroy();
    }

    // Posts a call as the page does and answers the reply object.
    QVariantMap call(const QString &function, QVariantMap args = {})
    {
        // The map is a copy, so the caller's arguments stay as they were. "#" carries the call's
        // number, which the reply repeats, and "_0" the function's name. In a reply "@" holds the
        // result and "!" marks a refusal.
        args.insert("#", ++nextCall);
        args.insert("_0", function);
        api.receiveScriptMessage(QStringLiteral("zthost"), json(args));
        // This is the latest reply the page has received. For a call that is answered later, such
        // as a message box, it is not yet that call's answer; read page.lastReply() again after
        // the clock has moved.
        return page.lastReply();
    }
    // The tree below the central topic as text: "A(A1,A2),B,C".
    static QString shape(const KPBranchNode &branch)
    {
        // The branch passed in is not named itself, only what lies below it. A leaf gives an empty
        // text and so appears without parentheses: for A the recursion gives "A1,A2", which its
        // parent wraps as "A(A1,A2)".
        QStringList parts;
        for (const auto &sub : branch.branches()) {
            const QString below = shape(*sub);
            parts << (below.isEmpty() ? sub->nodeName() : sub->nodeName() + "(" + below + ")");
        }
        return parts.join(",");
    }
    // The calls of a page function among the scripts evaluated so far.
    QStringList scriptsCalling(const QString &function) const
    {
        QStringList found;
        for (const QString &script : page.scripts) {
            // The opening parenthesis is part of the prefix, so a function whose name merely
            // begins the same way is not counted. Dotted names such as "page.onChange" work as
            // well.
            if (script.startsWith(function + "("))
                found << script;
        }
        return found;
    }
    // Moves the clock just past the delay that groups edits, so that edits made so far form a
    // finished undo step and later ones start another.
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay + 0.01); }
};

} // namespace

// Two property writes followed by saveState must make a single step that carries the name the page
// gave.
TEST_F(DocumentInterfaceTest, PageEditIsOneNamedUndoStepThatThePageHearsUndone)
{
    // Only the title is registered with this listener. The priority written below must therefore
    // not show up among the onTitle calls.
    call("registerObjectProperties",
        { { "retFuncName", "onTitle" }, { "properties", QStringList { "branchtext.text" } } });
    EXPECT_EQ(
        call("setProperty",
            { { "oid", a->uniqueId() }, { "property", "branchtext.text" }, { "value", "Alpha" } })
            .value("@"),
        true);
    call("setProperty",
        { { "oid", a->uniqueId() }, { "property", "branch.priority" }, { "value", 2 } });
    call("saveState", { { "savestateType", "Edit Card" } });

    EXPECT_EQ(a->title(), "Alpha");
    EXPECT_EQ(call("getProperty", { { "oid", a->uniqueId() }, { "property", "branchtext.text" } })
                  .value("@"),
        "Alpha");
    EXPECT_EQ(a->priority(), 2);
    // The group is closed although the clock has not moved: saveState ends the step itself instead
    // of waiting for the grouping delay.
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoActionName(), "Edit Card");
    EXPECT_EQ(scriptsCalling("onTitle"),
        QStringList {
            QStringLiteral("onTitle(\"branchtext.text\",\"%1\",\"Alpha\");").arg(a->uniqueId()) });
    EXPECT_TRUE(page.scripts.contains(R"(window.hostEvent("savestate","");)"));

    page.scripts.clear();
    // One undo has to take back both writes. Title and priority return to their starting values,
    // and the empty stack afterwards shows that the two were not separate steps.
    undo.undo();
    EXPECT_EQ(a->title(), "A");
    EXPECT_EQ(a->priority(), 500);
    EXPECT_FALSE(undo.canUndo());
    // Undoing is a change like any other to the page: the listener hears the old title again,
    // followed up by the same savestate event as after the edit.
    EXPECT_EQ(scriptsCalling("onTitle"),
        QStringList {
            QStringLiteral("onTitle(\"branchtext.text\",\"%1\",\"A\");").arg(a->uniqueId()) });
    EXPECT_TRUE(page.scripts.contains(R"(window.hostEvent("savestate","");)"));
}

// Covers the two ways a change made in the program gets to the page: a listener function called at
// once, and collections that wait until the page fetches them.
TEST_F(DocumentInterfaceTest, ChangesMadeElsewhereReachThePage)
{
    call("registerObjectProperties",
        { { "retFuncName", "page.onChange" },
            { "properties", QStringList { "branchtext.text", "branch.priority" } } });
    // The bulk list names the priority alone, so the title change made below reaches the listener
    // but must be absent from the bulk answer.
    call("registerObjectPropertiesBulk", { { "properties", QStringList { "branch.priority" } } });
    call("setValidChangedObjectsList", { { "objectTypes", QStringList { "branch" } } });

    b->setTitle("Beta");
    b->setPriority(3);
    auto d = topic("D");
    central->insertBranch(d, -1);

    // Two changes give two calls, in the order they were made, with the number 3 passed as text.
    // Inserting D calls no listener.
    EXPECT_EQ(scriptsCalling("page.onChange"),
        (QStringList { QStringLiteral("page.onChange(\"branchtext.text\",\"%1\",\"Beta\");")
                           .arg(b->uniqueId()),
            QStringLiteral("page.onChange(\"branch.priority\",\"%1\",\"3\");")
                .arg(b->uniqueId()) }));
    const QVariantMap changes = call("getChangedObjects").value("@").toMap();
    // B was changed twice but is listed once, together with its type and the id of the topic it
    // hangs under.
    EXPECT_EQ(json(changes.value("changed")),
        json(QVariantList { QVariantMap {
            { "oid", b->uniqueId() }, { "t", "branch" }, { "owneroid", central->uniqueId() } } }));
    ASSERT_EQ(changes.value("added").toList().size(), 1);
    EXPECT_EQ(changes.value("added").toList().first().toMap().value("oid"), d->uniqueId());
    EXPECT_EQ(json(call("getObjectPropertiesBulk").value("@")),
        json(QVariantList { QVariantMap { { "o", b->uniqueId() },
            { "p",
                QVariantList { QVariantMap { { "n", "branch.priority" }, { "v", "3" } } } } } }));
    // Fetching empties the collections.
    EXPECT_EQ(
        json(call("getChangedObjects").value("@")), R"({"added":[],"changed":[],"deleted":[]})");
}

// The name given becomes the beginning of a script run in the page, so text that is more than a
// function name is refused with "!" and no listener is kept.
TEST_F(DocumentInterfaceTest, ListenerNamesMustBeFunctionNames)
{
    const QVariantMap reply = call("registerObjectProperties",
        { { "retFuncName", "alert(1);x" }, { "properties", QStringList { "branch.priority" } } });
    EXPECT_TRUE(reply.contains("!"));
    b->setPriority(4);
    EXPECT_TRUE(scriptsCalling("alert").isEmpty());
    // Counts all scripts, not just those calling "alert", so a notice sent under some other name
    // would be noticed too.
    EXPECT_EQ(page.scripts.size(), 1); // the refusal's reply only
}

// Plays a drag as the page does it: write the property the column stands for, then save the state
// under the move's name.
TEST_F(DocumentInterfaceTest, DraggedCardSetsTheColumnPropertyAsOneStep)
{
    // Each kanban grouping: the property a card's column stands for.
    const struct
    {
        const char *property;
        QVariant value;
        std::function<QVariant()> read;
    } columns[] = {
        { "branch.priority", 1, [this] { return QVariant(c->priority()); } },
        { "branch.percentcomplete", 50, [this] { return QVariant(c->complete()); } },
    };
    // The rows share one topic and one undo stack. A new row needs a value other than the one the
    // topic starts with, or the check after the undo could not tell the two apart.
    for (const auto &column : columns) {
        call("setProperty",
            { { "oid", c->uniqueId() }, { "property", column.property },
                { "value", column.value } });
        call("saveState", { { "savestateType", "Move Card" } });
        // Both sides are compared as whole numbers, so it does not matter which numeric type the
        // topic's getter returns.
        EXPECT_EQ(column.read().toLongLong(), column.value.toLongLong()) << column.property;
        EXPECT_EQ(undo.undoActionName(), "Move Card");
        undo.undo();
        EXPECT_NE(column.read().toLongLong(), column.value.toLongLong()) << column.property;
        EXPECT_FALSE(undo.canUndo()) << column.property;
    }
}

// Every key a topic answers through a method of its own is read and, where
// the topic has a setter for it, written by a page like a stored one.
TEST_F(DocumentInterfaceTest, TopicKeysServedByTheTopicReachThePage)
{
    QStringList people;
    for (const char *name : { "Alice", "Bob" }) {
        // The answer to createObject is the new object's id. The ids are kept in order, because
        // the order of the assigned names is checked below.
        people << call("createObject", { { "type", "resource" } }).value("@").toString();
        call("setProperty",
            { { "oid", people.last() }, { "property", "resource.name" }, { "value", name } });
    }
    a->setPriority(7);
    a->setComplete(40);
    a->setSyncId("s-1");
    // Ends the step holding the resources and the direct edits, so the page's assignment below
    // becomes a step of its own and one undo takes back no more than that.
    closeStep();
    call("setProperty",
        { { "oid", a->uniqueId() }, { "property", "branch.resourceoids" },
            { "value", people.join(";") } });
    // Empty parts between the separators are dropped: ";flag;;star" must give the two icons flag
    // and star, not four entries.
    call("setProperty",
        { { "oid", a->uniqueId() }, { "property", "branch.icons" }, { "value", ";flag;;star" } });
    call("saveState", { { "savestateType", "Assign" } });
    // The page writes resource ids, while the topic answers the names belonging to them, joined in
    // the same order.
    EXPECT_EQ(a->resources(), "Alice;Bob");
    EXPECT_EQ(a->icons(), QStringList({ "flag", "star" }));

    // Expected texts for A, which was filled in above, and for the untouched B. A is the first
    // child of the central topic and has two children, hence index 0, level 1 and count 2; B
    // follows with index 1 and no children.
    const struct
    {
        const char *property;
        QString valueOfA, valueOfB;
    } keys[] = {
        { "branch.childindex", "0", "1" },
        { "branch.level", "1", "1" },
        { "branch.subnodescount", "2", "0" },
        { "branch.readonly", "0", "0" },
        { "branch.percentcomplete", "40", "0" },
        { "branch.priority", "7", "500" },
        { "branch.resources", "Alice;Bob", "" },
        { "branch.resourceoids", people.join(";"), "" },
        { "branch.icons", "flag;star", "" },
        { "branch.visible", "1", "1" },
        { "branch.filtervisible", "1", "1" },
        { "branch.viewhidden", "0", "0" },
        { "task.syncenable", "0", "0" },
        { "task.syncid", "s-1", "" },
    };
    QStringList names;
    for (const auto &key : keys)
        names << key.property;
    const QVariantList objects = call("getProperties",
        { { "oids", QVariantList { a->uniqueId(), b->uniqueId() } }, { "properties", names } })
                                     .value("@")
                                     .toList();
    ASSERT_EQ(objects.size(), 2);
    // Turns one object's list of name and value pairs ("n" and "v" under "p") into a map, so the
    // checks do not depend on the order of the answer.
    const auto answered = [&objects](int index) {
        QMap<QString, QString> values;
        for (const QVariant &pair : objects.at(index).toMap().value("p").toList())
            values.insert(pair.toMap().value("n").toString(), pair.toMap().value("v").toString());
        return values;
    };
    const QMap<QString, QString> ofA = answered(0), ofB = answered(1);
    for (const auto &key : keys) {
        // The fallback "(none)" tells a property missing from the answer from one answered with
        // empty text, which is what B must give for several keys.
        EXPECT_EQ(ofA.value(key.property, "(none)"), key.valueOfA) << key.property;
        EXPECT_EQ(ofB.value(key.property, "(none)"), key.valueOfB) << key.property;
    }

    // The page's assignment is one step, undone like any other.
    undo.undo();
    // Resources and icons were written by two calls but saved once, so a single undo clears both
    // and a single redo brings both back.
    EXPECT_EQ(a->resourceoids(), "");
    EXPECT_TRUE(a->icons().isEmpty());
    undo.redo();
    EXPECT_EQ(a->resources(), "Alice;Bob");
    EXPECT_EQ(a->icons(), QStringList({ "flag", "star" }));
    call("resetProperty", { { "oid", a->uniqueId() }, { "property", "branch.resourceoids" } });
    EXPECT_EQ(a->resources(), "");
}

// Each row moves topics, compares the tree and then undoes the move, so the next row starts from
// the same tree.
TEST_F(DocumentInterfaceTest, InsertBeforeKeepsTheTreeSound)
{
    // An empty reference means the end of the target's children. For the first row A holds A1 and
    // A2; B and C go in before A2, which gives A(A1,B,C,A2) and leaves nothing beside A. In the
    // refused rows one bad source is enough to keep the good one, B, where it was.
    const struct
    {
        const char *target;
        QStringList sources;
        const char *reference;
        bool answer;
        QString shape;
    } cases[] = {
        // Sources from another parent are detached there and keep their order.
        { "A", { "B", "C" }, "A2", true, "A(A1,B,C,A2)" },
        { "A", { "B", "C" }, "", true, "A(A1,A2,B,C)" },
        // A sub-branch moves among its siblings.
        { "A", { "A2" }, "A1", true, "A(A2,A1),B,C" },
        { "A", { "A1" }, "", true, "A(A2,A1),B,C" },
        // No branch under itself or its own descendant: the whole move is refused.
        { "A1", { "A" }, "", false, "A(A1,A2),B,C" },
        { "A", { "B", "A" }, "", false, "A(A1,A2),B,C" },
        { "A", { "B", "missing" }, "", false, "A(A1,A2),B,C" },
        { "missing", { "B" }, "", false, "A(A1,A2),B,C" },
    };
    const QHash<QString, QString> ids { { "A", a->uniqueId() }, { "A1", a1->uniqueId() },
        { "A2", a2->uniqueId() }, { "B", b->uniqueId() }, { "C", c->uniqueId() } };
    for (const auto &test : cases) {
        QStringList sources;
        // A name without a known id is sent as it stands, so "missing" reaches the interface as an
        // id that belongs to nothing.
        for (const QString &name : test.sources)
            sources << ids.value(name, name);
        const QVariantMap reply = call("insertBefore",
            { { "targetOid", ids.value(test.target, test.target) }, { "sourceOidsList", sources },
                { "referenceOid", ids.value(test.reference) } });
        call("saveState", { { "savestateType", "Move" } });
        EXPECT_EQ(reply.value("@").toBool(), test.answer)
            << test.target << test.sources.join(",").toStdString();
        const QString tree = shape(*central);
        EXPECT_TRUE(tree.contains(test.shape)) << tree.toStdString();
        // Detaching and inserting again must not leave a moved topic, or one below it, without its
        // document.
        for (const auto &branch : { a, a1, a2, b, c })
            EXPECT_EQ(branch->documentNode(), document.get());
        // The whole move is one step.
        if (undo.canUndo())
            undo.undo();
        // Holds for refused rows as well: they have nothing to undo and the tree is unchanged. A
        // move that took more than one step would fail here and on the next check.
        EXPECT_EQ(shape(*central), "A(A1,A2),B,C");
        EXPECT_FALSE(undo.canUndo());
    }
}

TEST_F(DocumentInterfaceTest, BadCreateAndDropCallsAreRefusedWithoutChange)
{
    // The rows lack something the call needs: an owner that exists, any owner at all, a target for
    // the drop, or the preferred kind of drop.
    const struct
    {
        const char *function;
        QVariantMap args;
    } calls[] = {
        { "createObject", { { "type", "hyperlink" }, { "ownerId", "x" } } },
        { "createObject", { { "type", "branchtextnote" } } },
        { "dropItems", { { "options", QVariantMap { { "preferredDropType", "text" } } } } },
        { "dropItems", { { "options", QVariantMap { { "targetObjectId", "x" } } } } },
    };
    for (const auto &bad : calls) {
        const QVariantMap reply = call(bad.function, bad.args);
        EXPECT_TRUE(reply.contains("!")) << bad.function;
        EXPECT_FALSE(reply.contains("@")) << bad.function;
    }
    // An edit slipped in by a refused call might still sit in an open group. Letting the grouping
    // delay pass makes it a finished step before the stack is checked.
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(shape(*central), "A(A1,A2),B,C");

    // After the refusals a proper call still works, and the id it answers is that of the topic now
    // under B.
    const QString made
        = call("createObject", { { "type", "branch" }, { "ownerId", b->uniqueId() } })
              .value("@")
              .toString();
    ASSERT_EQ(b->branches().size(), 1);
    EXPECT_EQ(b->branches().first()->uniqueId(), made);
    // A topic just made takes the title a page writes at once.
    EXPECT_TRUE(call("setProperty", { { "oid", made }, { "property", "branchtext.text" }, { "value", "Typed" } })
                    .value("@")
                    .toBool());
    EXPECT_EQ(b->branches().first()->title(), QStringLiteral("Typed"));
}

// A page's call that leaves a property's name out, or names it with no
// text, is answered and changes nothing.
TEST_F(DocumentInterfaceTest, CallsWithoutAPropertyNameAreAnsweredWithoutChange)
{
    // One entry without a value and one number: neither is text, so neither can name a property.
    const QVariantList noName { QVariant(), 7 };
    // The second row misspells the key itself with a letter outside ASCII, so to the interface the
    // property's name is simply absent.
    const struct
    {
        const char *function;
        QVariantMap args;
    } calls[] = {
        { "getProperty", { { "oid", a->uniqueId() } } },
        { "getProperty", { { "pr\u00f6perty", "document.zoomfactor" } } },
        { "setProperty", { { "oid", a->uniqueId() }, { "value", "x" } } },
        { "registerObjectProperties", { { "retFuncName", "changed" }, { "properties", noName } } },
        { "registerObjectPropertiesBulk", { { "properties", noName } } },
    };
    for (const auto &bad : calls) {
        // Worked out before the call, which increments the counter. Finding this number in the
        // reply proves that this call was answered and that the reply is not left over from the
        // one before.
        const int id = nextCall + 1;
        EXPECT_EQ(call(bad.function, bad.args).value("#").toInt(), id) << bad.function;
    }
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(a->title(), QStringLiteral("A"));
}

TEST_F(DocumentInterfaceTest, MapStructureFollowsTheLevelBudget)
{
    // The full tree has six topics: Plan, A, A1, A2, B and C. A budget of 0 sets no limit. Budgets
    // of 1 and 2 reach Plan alone, 3 adds A, B and C to make four, and 5 reaches all six.
    const struct
    {
        int levels;
        int topics;
    } cases[] = { { 0, 6 }, { 1, 1 }, { 2, 1 }, { 3, 4 }, { 5, 6 } };
    for (const auto &test : cases) {
        const QString text
            = json(call("getMapStructure", { { "levels", test.levels } }).value("@"));
        // Counts topics by searching the answer's text, which works because json() writes no
        // spaces between key and value.
        EXPECT_EQ(text.count(R"("t":"branch")"), test.topics) << test.levels;
    }
    // With a root given, the answer starts at that topic instead of the central one, and its
    // children A1 and A2 are listed under "sb".
    const QVariantMap below
        = call("getMapStructure", { { "rootId", a->uniqueId() } }).value("@").toMap();
    EXPECT_EQ(below.value("oid"), a->uniqueId());
    EXPECT_EQ(below.value("sb").toList().size(), 2);
}

TEST_F(DocumentInterfaceTest, SettingsNameThisPlatformAndTheDocument)
{
    const QVariantMap settings = call("getSettings").value("@").toMap();
    const QVariantMap app = settings.value("app").toMap();
    EXPECT_EQ(app.value("platform").toString(), "linux");
    EXPECT_EQ(app.value("serverurl").toString(), "zthost://" + document->uniqueId());
    const int first = settings.value("time").toMap().value("firstDayOfWeek").toInt();
    // Qt numbers the days from Monday as 1 to Sunday as 7. The remainder turns Sunday into 0 and
    // leaves the other days alone.
    EXPECT_EQ(first, int(QLocale().firstDayOfWeek()) % 7);

    // Without a window there is no menu to show; the call still succeeds.
    call("setSelection", { { "oids", QStringList { b->uniqueId() } } });
    EXPECT_EQ(call("showContextMenu", { { "x", 10 }, { "y", 20 } }).value("@"), true);

    call("setData", { { "name", "column" }, { "val", "priority" } });
    EXPECT_EQ(call("getData", { { "name", "column" } }).value("@"), "priority");
    // Storing null clears the entry: reading it afterwards gives empty text, not the earlier
    // "priority".
    call("setData", { { "name", "column" }, { "val", QVariant::fromValue(nullptr) } });
    EXPECT_EQ(call("getData", { { "name", "column" } }).value("@"), "");
}

TEST_F(DocumentInterfaceTest, ZoomStaysWithinItsRangeAndWaitsForTheReadyPage)
{
    EXPECT_FLOAT_EQ(api.zoomFactor(), 1.0f);
    // The page has not reported itself ready, so the zoom must not produce a script yet.
    api.zoomTo(2);
    EXPECT_TRUE(page.scripts.isEmpty());
    call("viewReady", { { "width", 800 }, { "height", 600 } });
    // Becoming ready brings scripts of its own, at least the reply; they are dropped so the list
    // below starts empty.
    page.scripts.clear();
    // setZoomFactor() stores the value without telling the page, so five calls give three scripts.
    // Zooming in from 3.9 stops at 4, asking for 10 gives 4 again, and zooming out from 0.2 gives
    // 0.1.
    api.setZoomFactor(3.9f);
    api.zoomIn();
    api.zoomTo(10);
    api.setZoomFactor(0.2f);
    api.zoomOut();
    EXPECT_EQ(page.scripts,
        (QStringList { "window.FitAll(4,4);", "window.FitAll(4,4);", "window.FitAll(0.1,0.1);" }));

    // The page reports its zoom as a property of the document.
    call("setProperty",
        { { "oid", KPDocumentNode::mainDocumentId }, { "property", "document.zoomfactor" },
            { "value", 2.5 } });
    EXPECT_FLOAT_EQ(api.zoomFactor(), 2.5f);
    // Read without an object id: the zoom belongs to the document, and the number comes back as
    // text.
    EXPECT_EQ(call("getProperty", { { "property", "document.zoomfactor" } }).value("@").toString(),
        "2.5");
}

// Beyond the cap a full list is no longer kept; the page gets a reset marker and has to read the
// document anew.
TEST(HostChangesTest, PastTheCapThePageIsToldToStartAfresh)
{
    auto document = std::make_shared<KPDocumentNode>();
    ZTHostChanges changes(document.get());
    changes.setTrackingCap(3);
    changes.registerTracked({ "branch.priority" });
    changes.setTrackedTypes({ "branch" });
    QList<std::shared_ptr<KPBranchNode>> added;
    for (int i = 0; i < 5; ++i) {
        added << std::make_shared<KPBranchNode>();
        document->addRootBranch(added.last());
        // The collector has no host here, so the test gives the notices by hand. Five of them
        // against a cap of three pass the limit.
        changes.nodeAttached(added.last().get());
    }
    QVariantMap answer = changes.takeChangedObjects();
    EXPECT_TRUE(answer.value("reset").toBool());
    EXPECT_LE(answer.value("added").toList().size(), 3);
    // The marker is given once; collecting goes on below the cap.
    changes.nodeAttached(added.first().get());
    // Taking the answer emptied the collection, so a topic announced before is collected again,
    // and a single entry stays below the cap.
    answer = changes.takeChangedObjects();
    EXPECT_FALSE(answer.contains("reset"));
    EXPECT_EQ(answer.value("added").toList().size(), 1);
    document->destroy();
}

// A style change is reported under the level default it changes; a text
// colour set on a style reaches every topic, tracked or not; a topic added
// and deleted before the page asks is listed as deleted only; and attach
// notices are not filtered by the tracked types.
TEST(HostChangesTest, StyleChangesLevelDefaultsAndObjectsComingAndGoing)
{
    auto document = std::make_shared<KPDocumentNode>();
    auto a = std::make_shared<KPBranchNode>();
    auto b = std::make_shared<KPBranchNode>();
    document->addRootBranch(a);
    document->addRootBranch(b);
    ZTHostChanges changes(document.get());
    changes.registerTracked({ "branch.priority" });
    changes.setTrackedTypes({ "branch", "document" });
    // Reduces an answer to the property names reported for each object id; the values are left out
    // of the comparison.
    const auto names = [](const QVariantList &objects) {
        QMap<QString, QStringList> byObject;
        for (const QVariant &object : objects) {
            for (const QVariant &property : object.toMap().value("p").toList())
                byObject[object.toMap().value("o").toString()]
                    << property.toMap().value("n").toString();
        }
        return byObject;
    };
    // Builds a property carrying a level's group and reports it as changed on the document, as a
    // change to that level's style would be.
    const auto styleChange = [&](const QString &name, const QString &group) {
        PMReference *ref = PMReference::referenceByName(name);
        auto property = std::make_shared<PMProperty>(ref);
        property->setGroup(group);
        changes.propertyChanged(ref, document.get(), property);
    };

    // The group "Level2" turns up in the reported name as "#2", giving
    // "default.#2.branch.priority", and it is reported for one object only.
    styleChange("branch.priority", "Level2");
    QMap<QString, QStringList> reported = names(changes.takeObjectProperties(nullptr));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported.first().contains("default.#2.branch.priority"))
        << reported.first().join(' ').toStdString();

    // This property was not registered above, yet both topics must be told of it.
    styleChange("branchtext.font.color", "Level1");
    reported = names(changes.takeObjectProperties(nullptr));
    for (const auto &topic : { a, b })
        EXPECT_TRUE(reported.value(topic->uniqueId()).contains("default.#1.branchtext.font.color"))
            << reported.keys().join(' ').toStdString();

    // Empties what the style changes may have collected, so the answer below speaks of the passing
    // topic alone.
    changes.takeChangedObjects();
    auto passing = std::make_shared<KPBranchNode>();
    a->insertBranch(passing, -1);
    changes.nodeAttached(passing.get());
    changes.nodeDetached(passing.get());
    const QVariantMap answer = changes.takeChangedObjects();
    EXPECT_TRUE(answer.value("added").toList().isEmpty());
    ASSERT_EQ(answer.value("deleted").toList().size(), 1);
    EXPECT_EQ(answer.value("deleted").toList().first().toMap().value("oid"), passing->uniqueId());
    document->destroy();
}

TEST_F(DocumentInterfaceTest, PicturesAreServedWithinTheirLimits)
{
    // The picture is four times as wide as high, and scaling keeps that ratio. With limits of 1000
    // by 100 the height decides, giving 400 by 100. Without limits in the address the width comes
    // down to 2048, hence 512 high. Limits of 0 or less leave the full size.
    QImage wide(4000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    auto picture = a->addPicture();
    picture->addPictureData(ConvenientSaving::PNGRepresentation(wide), "wide.png");
    const struct
    {
        QString query;
        QSize size;
    } cases[] = {
        { "&maxwidth=1000&maxheight=100", { 400, 100 } },
        { "", { 2048, 512 } },
        { "&maxwidth=0&maxheight=-1", { 4000, 1000 } },
    };
    for (const auto &test : cases) {
        QString mime;
        const QByteArray data = api.dataForUrl(
            QUrl("zthost://doc/content/GetImage?path=" + picture->uniqueId() + test.query), mime);
        EXPECT_EQ(QImage::fromData(data).size(), test.size) << test.query.toStdString();
        EXPECT_EQ(mime, "image/png");
    }
    QString mime;
    // An id that exists but belongs to a topic and not to a picture gives no data, just like an
    // address that asks for something else.
    EXPECT_TRUE(api.dataForUrl(QUrl("zthost://doc/content/GetImage?path=" + a->uniqueId()), mime)
                    .isEmpty());
    EXPECT_TRUE(api.dataForUrl(QUrl("zthost://doc/other"), mime).isEmpty());
}

TEST_F(DocumentInterfaceTest, MessageBoxAnswersTheWordOfTheButtonPressed)
{
    // The button is given by its position, so 1 is the second one: "no" or "cancel". An unknown
    // type behaves like a box with a single "ok".
    const struct
    {
        const char *type;
        int button;
        const char *word;
    } cases[] = { { "yesno", 1, "no" }, { "okcancel", 1, "cancel" }, { "ok", 0, "ok" },
        { "other", 0, "ok" } };
    for (const auto &test : cases) {
        // The responder refers to the current row, so it is set anew in each round and removed
        // after the loop; left in place, it would refer to a row that is gone.
        platform::AlertPresenter::setScriptedResponder(
            [&](const platform::AlertRequest &) { return test.button; });
        // The call itself must add no script, not even a reply. The answer comes once the clock
        // moves, and so does the choice of the button.
        const qsizetype scripts = page.scripts.size();
        call("showMessageBox", { { "type", test.type }, { "title", "Delete?" } });
        EXPECT_EQ(page.scripts.size(), scripts) << "answered later";
        time.advance(0.01);
        EXPECT_EQ(page.lastReply().value("@"), test.word) << test.type;
    }
    platform::AlertPresenter::setScriptedResponder(nullptr);
}

// In the program the box is a sheet on the window showing the page, which
// stays free for other windows; the page is answered when it ends.
TEST_F(DocumentInterfaceTest, AMessageBoxIsASheetOnThePagesWindow)
{
    QWidget window;
    // The window owns this widget and deletes it, which is why the page's pointer has to be
    // cleared before the window goes away.
    page.widget = new QWidget(&window);
    window.show();
    MessageBoxAlertPresenter boxes;
    platform::AlertPresenter *before = platform::AlertPresenter::current();
    platform::AlertPresenter::setCurrent(&boxes);
    // A failed ASSERT leaves the test early, and the guard still puts the former presenter back.
    // Being declared after the window and the presenter, it runs before either is destroyed.
    const auto restore = qScopeGuard([&] {
        platform::AlertPresenter::setCurrent(before);
        page.widget = nullptr;
    });
    call("showMessageBox", { { "type", "yesno" }, { "title", "Delete?" }, { "icon", "question" } });
    // The box is put off as well: it appears when the clock moves, not during the call.
    time.advance(0.01);
    auto *box = window.findChild<QMessageBox *>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Delete?"));
    EXPECT_TRUE(page.lastReply().isEmpty()) << "not answered while it shows";
    for (QAbstractButton *button : box->buttons()) {
        // Goes by the button's English text, so the test depends on the buttons not being
        // translated. The click ends the box, and the reply is there without moving the clock
        // again.
        if (button->text() == QStringLiteral("No"))
            button->click();
    }
    EXPECT_EQ(page.lastReply().value("@"), "no");
}

TEST_F(DocumentInterfaceTest, SelectionTravelsBothWaysWithoutEcho)
{
    call("viewReady", { { "width", 10 }, { "height", 10 } });
    page.scripts.clear();
    // The unknown id in the middle is passed over and the two real ones are selected. No notice
    // may follow, since the page made this selection itself.
    call("setSelection", { { "oids", QStringList { b->uniqueId(), "missing", c->uniqueId() } } });
    EXPECT_EQ(context->selection()->nodes().size(), 2);
    EXPECT_TRUE(scriptsCalling("window.OnSelectionChange").isEmpty());

    // The same change made from the program's side must be told to the page, once and with the ids
    // as a list.
    context->setSelection(KPSelection::selectionWithNode(a.get()));
    EXPECT_EQ(scriptsCalling("window.OnSelectionChange"),
        QStringList { QStringLiteral("window.OnSelectionChange([\"%1\"]);").arg(a->uniqueId()) });
    // Ids that name nothing select the document.
    call("setSelection", { { "oids", QStringList { "missing" } } });
    EXPECT_TRUE(context->selection()->isDocument());
}

TEST_F(DocumentInterfaceTest, ANewResourceReloadsATrackingPage)
{
    call("registerObjectPropertiesBulk", { { "properties", QStringList { "branch.priority" } } });
    call("createObject", { { "type", "resource" } });
    // The reload is not done within the call, so the clock has to move first. Either way of
    // reloading counts: by a script in the page or by the host page itself.
    time.advance(0.01);
    EXPECT_TRUE(page.scripts.contains("document.location.reload()") || page.reloads == 1);
}

TEST_F(DocumentInterfaceTest, UndatedTopicsAnswerTheTaskDefaults)
{
    // A topic without dates answers these fixed texts and not an empty value, so the page gets
    // something to read for each of the four keys.
    const struct
    {
        const char *property;
        const char *value;
    } cases[] = { { "task.start", "0001-01-01T00:00:00Z" }, { "task.end", "0001-01-01T00:00:00Z" },
        { "task.startresolution", "-1" }, { "task.endresolution", "-1" } };
    for (const auto &test : cases)
        EXPECT_EQ(call("getProperty", { { "oid", b->uniqueId() }, { "property", test.property } })
                      .value("@")
                      .toString(),
            test.value)
            << test.property;
    // An id that names nothing answers no value rather than another object's.
    EXPECT_FALSE(call("getProperty", { { "oid", "missing" }, { "property", "branchtext.text" } })
                     .contains("@"));
}

TEST_F(DocumentInterfaceTest, APageReadyBeforeItsLoadEndsStaysReady)
{
    // Starting a navigation takes the readiness back. The page then reports itself ready while
    // still loading, and the end of the load must not undo that report.
    api.willStartNavigation();
    EXPECT_FALSE(api.viewReady());
    call("viewReady", { { "width", 300 }, { "height", 200 } });
    api.didFinishNavigation();
    page.scripts.clear();
    api.zoomTo(2);
    // The zoom goes out at once, which it would not do for a page regarded as not ready.
    EXPECT_EQ(page.scripts, QStringList { "window.FitAll(2,2);" });
}

namespace {
// A library of two groups, one of which allows a topic one icon only.
class TwoGroupIcons : public KPDocumentIconsStorage
{
public:
    bool hasIconForName(const QString &name) override { return name.startsWith("flag") || name == "star"; }
    QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
    QStringList groups() const override { return { "flags", "marks" }; }
    std::optional<QStringList> namesForGroup(const QString &group) const override
    {
        // Any group other than "flags" gets the single star, which is enough because groups()
        // names just the two.
        return group == "flags" ? QStringList { "flag_red", "flag_blue" } : QStringList { "star" };
    }
    QString titleForGroup(const QString &group) const override { return group == "flags" ? "Flags" : "Marks"; }
    bool isExclusiveGroup(const QString &group) const override { return group == "flags"; }
    // Upper case makes the tool tip differ from the name, so the test can see that an icon's title
    // in the pool comes from here.
    QString toolTipForName(const QString &name) const override { return name.toUpper(); }
};
} // namespace

// A page reads the icon library's groups, in order, with their icons.
TEST_F(DocumentInterfaceTest, TheIconPoolListsTheLibrarysGroups)
{
    KPDocumentIconsStorage *before = KPDocumentIconsStorage::installed();
    // With no library installed the page gets an empty list and not an error.
    KPDocumentIconsStorage::install(nullptr);
    EXPECT_EQ(call("getIconPool").value("@").toList(), QVariantList());
    TwoGroupIcons icons;
    KPDocumentIconsStorage::install(&icons);
    const QVariantList pool = call("getIconPool").value("@").toList();
    // The former library goes back before the first ASSERT, which could leave the test early while
    // the installed pointer still led to a local object.
    KPDocumentIconsStorage::install(before);
    ASSERT_EQ(pool.size(), 2);
    const QVariantMap flags = pool.at(0).toMap();
    EXPECT_EQ(flags.value("id"), "flags");
    EXPECT_EQ(flags.value("title"), "Flags");
    EXPECT_EQ(flags.value("mutualexclusive"), true);
    const QVariantList members = flags.value("icons").toList();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(1).toMap().value("id"), "flag_blue");
    EXPECT_EQ(members.at(1).toMap().value("title"), "FLAG_BLUE");
    EXPECT_EQ(pool.at(1).toMap().value("mutualexclusive"), false);
}

namespace {

// A research note dropped on a card goes in as what it holds: its picture
// as the topic's picture, its text as a text note; one holding nothing adds
// nothing, never the dragged text itself.
TEST_F(DocumentInterfaceTest, DroppedResearchNotesBecomeWhatTheyHold)
{
    // Captured by copy in the reader below, so the reader does not depend on this local variable.
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    KPDropTool::setResearchReader({ {}, [red](const QMimeData *mime) {
                                       KPDropTool::ResearchNote note;
                                       note.contents = std::make_unique<QMimeData>();
                                       // The reader picks the contents by the kind found in the
                                       // dragged text. The picture note holds an image and a text,
                                       // the quote a text alone, and any other kind has its
                                       // contents taken away to stand for an empty note.
                                       if (mime->text().contains(QStringLiteral("picture"))) {
                                           note.contents->setImageData(red);
                                           note.contents->setText(QStringLiteral("Red"));
                                       } else if (mime->text().contains(QStringLiteral("quote"))) {
                                           note.contents->setText(QStringLiteral("A quoted line"));
                                       } else {
                                           note.contents.reset();
                                       }
                                       return note;
                                   } });
    // Puts the note on the page's drag and then makes the call the page would make on a drop. The
    // drag also carries plain text, which must not end up in a topic when the note is empty.
    const auto dropOn = [this](KPBranchNode *branch, const char *note) {
        page.dragged = std::make_unique<QMimeData>();
        page.dragged->setText(
            QStringLiteral("ztresearch:{\"kind\":\"%1\"}").arg(QLatin1String(note)));
        return call("dropItems",
            { { "options",
                QVariantMap { { "preferredDropType", "research" },
                    { "targetObjectId", branch->uniqueId() } } } });
    };
    EXPECT_EQ(json(dropOn(b.get(), "picture").value("@")), R"(["research"])");
    ASSERT_TRUE(b->picture());
    // The note's text becomes the picture's title and is not added a second time as a text note.
    EXPECT_EQ(b->picture()->title(), QStringLiteral("Red"));
    EXPECT_EQ(b->picture()->image().size(), QSize(40, 20));
    EXPECT_TRUE(b->textnotes().isEmpty());

    dropOn(c.get(), "quote");
    ASSERT_EQ(c->textnotes().size(), 1);
    EXPECT_EQ(qobject_cast<KPCommentNode *>(c->textnotes().first().get())->textString(),
        QStringLiteral("A quoted line"));
    // Nothing was added, so there is no result, and C still has just the one note from the quote
    // dropped before.
    EXPECT_TRUE(dropOn(c.get(), "nothing").value("@").isNull()) << "no result";
    EXPECT_EQ(c->textnotes().size(), 1);
    // The reader is shared by the whole program, so it is replaced by an empty one for the tests
    // that follow.
    KPDropTool::setResearchReader({});
}

} // namespace
