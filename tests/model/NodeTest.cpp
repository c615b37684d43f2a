/*
 * Exercises nodes and their document: ids, copies, typed property reads, XML, undo, change
 * messages, warnings, style parts, moves between documents and teardown. MessageLog turns observer
 * callbacks into lines of text, so a test can compare the order and number of messages as well as
 * their content. TestDocument lets a test fill the document's package and collections, and
 * DocumentFixture ties one such document to an undo manager and a log. Nodes get their parent as a
 * raw pointer, so tests detach them or call destroy() before the objects go out of scope.
 */
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentKeys.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPWarning.h"
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeDaily.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using platform::InternalInconsistency;

namespace {

// Every model message as one line of text, in the order received.
class MessageLog : public KPNodeObserving::NodeDidChangeProperty,
                   public KPNodeObserving::PropertyNodeDidChange,
                   public KPNodeObserving::NodeWarning,
                   public KPNodeObserving::NodeAttach,
                   public KPNodeObserving::NodeDetach
{
public:
    // Tests clear this after their setup, because attaching a node adds lines of its own.
    QStringList lines;

    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override
    {
        lines << QStringLiteral("change %1 %2").arg(node->nodeName(), property->propertyName());
    }
    // An old value that was not set prints as nothing, so the line then ends in "was " with a
    // trailing space.
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &, const QVariant &oldValue) override
    {
        lines << QStringLiteral("property %1 %2 was %3")
                     .arg(ref->propertyName(), node->nodeName(), oldValue.toString());
    }
    // A null warning means that warnings were taken away, and is logged as "-".
    void notifiedOfNodeWarning(KPNode *node, const std::shared_ptr<KPWarning> &warning) override
    {
        lines << QStringLiteral("warning %1 %2")
                     .arg(node->nodeName(), warning ? warning->message() : QStringLiteral("-"));
    }
    void notifiedOfNodeAttach(KPNode *node) override
    {
        lines << QStringLiteral("attach %1").arg(node->nodeName());
    }
    void notifiedOfNodeDetach(KPNode *node) override
    {
        lines << QStringLiteral("detach %1").arg(node->nodeName());
    }
};

// A node kind of its own, that also hears the messages about its children.
class ListeningNode : public KPNode, public MessageLog
{
    Q_OBJECT

public:
    using KPNode::KPNode;
};

// A document whose package and collections a test can fill.
class TestDocument : public KPDocumentNode
{
    Q_OBJECT

public:
    // Filled by detachChildNode() in the order of its calls, which makes the order of teardown
    // visible.
    QStringList detachedChildren;

    void setPackagePart(const QString &name, const QByteArray &data)
    {
        if (!_zipArchive)
            _zipArchive = std::make_unique<QNZipArchive>();
        // The archive takes the data first and the path second, the reverse of this method's own
        // parameters.
        _zipArchive->setDataForFilePath(data, name);
    }
    // Writes the field directly, so switching the scale sends no property message and registers no
    // undo step.
    void setTimeScale(qint32 type) { _timeScaleType = type; }
    // Puts the node into one of the collections and attaches it.
    template <class List, class Node> void hold(List &list, const std::shared_ptr<Node> &node)
    {
        // The list takes its share of the node before the node attaches, because setParentNode()
        // is handed a plain pointer and the collection is what keeps the node alive.
        list.append(node);
        node->setParentNode(this);
    }
    void holdBranch(const std::shared_ptr<KPBranchNode> &node) { hold(_branches, node); }
    void holdPicture(const std::shared_ptr<KPNode> &node) { hold(_pictures, node); }
    void holdLegendItem(const std::shared_ptr<KPNode> &node) { hold(_legendItems, node); }
    void holdFilters(const std::shared_ptr<KPFilterSetNode> &node)
    {
        _filters = node;
        node->setParentNode(this);
    }
    // The map key is the node's name, so the name has to be set before the node is handed over.
    void holdSettings(const std::shared_ptr<KPNode> &node)
    {
        _ztsettings.insert(node->nodeName(), node);
        node->setParentNode(this);
    }
    // Records the name in place of the inherited behaviour: the base class version is not called.
    void detachChildNode(KPNode *child) override { detachedChildren << child->nodeName(); }
};

// The name is what MessageLog prints, so tests give each node a short one of its own.
std::shared_ptr<KPNode> namedNode(const QString &name)
{
    auto node = std::make_shared<KPNode>();
    node->setNodeName(name);
    return node;
}

PMReference *key(const char *name)
{
    return PMReference::referenceByName(QString::fromLatin1(name));
}

// Runs the call and answers the reason of the InternalInconsistency it throws, or a null string if
// it throws nothing. Any other exception passes through and fails the test.
QString reasonOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const InternalInconsistency &failure) {
        return failure.reason();
    }
    return {};
}

// Member order matters here. The undo manager is built from center, so center comes first, and as
// members are destroyed in reverse, center also outlives it. The log is destroyed before the
// document, which is why TearDown() calls destroy() while both still exist.
class DocumentFixture : public ::testing::Test
{
protected:
    platform::NotificationCenter center;
    platform::UndoManager undo { center };
    std::shared_ptr<TestDocument> document = std::make_shared<TestDocument>();
    MessageLog log;

    void SetUp() override
    {
        document->setNodeName(QStringLiteral("doc"));
        document->setUndoManager(&undo);
        // Added after the name is set, so naming the document leaves no line in the log.
        document->addToObservers(&log);
    }
    void TearDown() override
    {
        // A test may have destroyed the document itself, as the teardown test does. The check
        // keeps destroy() from running a second time.
        if (!document->destroying())
            document->destroy();
    }
};

} // namespace

TEST(Node, IdIsMadeOnRequestAndDecidesEquality)
{
    KPNode a;
    KPNode b;
    // Asking for the hash makes no id: it is 0 until uniqueId() has been called, and two nodes
    // without ids are not equal. The hash therefore changes once the id exists, so a node must
    // have its id before it goes into a hashed container.
    EXPECT_EQ(a.hash(), 0u);
    EXPECT_FALSE(a.isEqual(&b));
    // An id-less node is still itself, so lists can find and remove it.
    EXPECT_TRUE(a.isEqual(&a));

    const QString id = a.uniqueId();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                          "[0-9A-F]{12}\\}$"))
            .match(id)
            .hasMatch())
        << id.toStdString();
    EXPECT_EQ(a.uniqueId(), id);
    EXPECT_TRUE(a.isEqual(id));
    EXPECT_FALSE(b.isEqual(id));
    EXPECT_NE(a.hash(), 0u);

    // A node built with a known id equals any node with that id, since equality goes by the id and
    // not by the object.
    KPNode same(id);
    EXPECT_TRUE(a.isEqual(&same));
    // The reset drops the id and the next request makes another, so from here on a and same are no
    // longer equal.
    a.resetUniqueId();
    EXPECT_NE(a.uniqueId(), id);
}

TEST(Node, CopyKeepsValuesAndNameButNotTheId)
{
    auto source = namedNode(QStringLiteral("source"));
    source->setValueForPropertyName(QStringLiteral("Hello"), QStringLiteral("branchtext.text"));
    const QString id = source->uniqueId();

    auto copy = source->copy();
    EXPECT_EQ(copy->nodeName(), QStringLiteral("source"));
    EXPECT_EQ(copy->stringPropertyOr("branchtext.text", {}), QStringLiteral("Hello"));
    EXPECT_NE(copy->uniqueId(), id);
    // The copy has a storage of its own, so a later change to its properties does not reach the
    // source.
    EXPECT_NE(copy->propertyStorage(), source->propertyStorage());

    // The source must be of the target's class or derived from it. A ListeningNode is a KPNode,
    // but the plain KPNode given here is no ListeningNode, so it is refused.
    ListeningNode listening(KPNode::Uninitialised {});
    EXPECT_EQ(reasonOf([&] { listening.initWithNode(*source); }),
        QStringLiteral("Invalid parameter not satisfying: [node isKindOfClass:self.class]"));
    // Properties may be set up once per node. The source already has a storage, and a second one
    // would drop the values in it.
    EXPECT_EQ(reasonOf([&] { source->initProperties(); }),
        QStringLiteral("Invalid parameter not satisfying: _storage == nil"));
}

TEST(Node, TypedGettersFallBackWithoutValue)
{
    KPNode node;
    EXPECT_EQ(node.intPropertyOr("branchtext.wrapwidth", 200), 200);
    EXPECT_EQ(
        node.stringPropertyOr("branchtext.text", QStringLiteral("none")), QStringLiteral("none"));
    // The value is stored as text and converted by the getter that reads it: "150" gives 150 as an
    // int and 150.0 as a double.
    node.setValueForPropertyName(QStringLiteral("150"), QStringLiteral("branchtext.wrapwidth"));
    EXPECT_EQ(node.intPropertyOr("branchtext.wrapwidth", 200), 150);
    EXPECT_DOUBLE_EQ(node.doublePropertyOr("branchtext.wrapwidth", 0), 150.0);
    // A detached node has no resolver: keys kept elsewhere answer the fallback.
    EXPECT_FALSE(node.propertyByName("document.bgcolor"));
}

TEST(Node, XMLElementRoundTrip)
{
    const QByteArray xml
        = "<branchtext OId=\"{00000000-0000-0000-0000-000000000001}\">"
          "<properties.list><p n=\"branchtext.text\" v=\"Title\"/></properties.list>"
          "</branchtext>";
    const auto parsed = platform::XMLDocument::fromData(xml);
    ASSERT_TRUE(parsed);
    // A node made with Uninitialised has to go through one of the init methods before use. Here
    // initWithParentXMLElement() supplies its id, element name and properties.
    KPNode node(KPNode::Uninitialised {});
    ASSERT_TRUE(node.initWithParentXMLElement(nullptr, *parsed->rootElement(), nullptr));
    EXPECT_EQ(node.uniqueId(), QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
    EXPECT_EQ(node.stringPropertyOr("branchtext.text", {}), QStringLiteral("Title"));

    // The properties.list is added in a step of its own, on top of the element with name and id
    // that XMLElement() gives. The name branchtext is the one that was read, since a plain KPNode
    // knows no kind.
    const auto written = node.addPropertyListToXMLElement(node.XMLElement());
    EXPECT_EQ(written->name(), QStringLiteral("branchtext"));
    EXPECT_EQ(written->attributeValue(QStringLiteral("OId")), node.uniqueId());
    const auto list = written->firstElementForName(QStringLiteral("properties.list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->firstElementForName(QStringLiteral("p"))->attributeValue(QStringLiteral("v")),
        QStringLiteral("Title"));

    // Without "OId" the node gets a fresh id on request; writing makes none.
    const auto bare = platform::XMLDocument::fromData("<node/>");
    KPNode fresh(KPNode::Uninitialised {});
    fresh.initWithParentXMLElement(nullptr, *bare->rootElement(), nullptr);
    // The element has to be asked for before uniqueId(). The other way round the id would already
    // exist and would be written as "OId".
    EXPECT_FALSE(fresh.XMLElement()->hasAttribute(QStringLiteral("OId")));
    EXPECT_FALSE(fresh.uniqueId().isEmpty());
}

TEST_F(DocumentFixture, StoredChangeRegistersUndoThenBroadcastsThePair)
{
    auto node = namedNode(QStringLiteral("n"));
    node->setParentNode(document.get());
    log.lines.clear();

    node->setValueForPropertyName(QStringLiteral("new"), QStringLiteral("branchtext.text"));
    // One stored change gives two messages in a fixed order: first that the property changed, then
    // its key with the old value. There was no value before, so nothing follows "was ".
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("change n branchtext.text"),
            QStringLiteral("property branchtext.text n was ") }));
    // A step that was just registered may still sit in an open group, which canUndo() need not
    // report. Either sign shows that a step was made.
    ASSERT_TRUE(undo.canUndo() || undo.groupingLevel() > 0);

    log.lines.clear();
    // Undo sets the old value by the same path as an ordinary change. It therefore broadcasts the
    // pair again, now with "new" as the old value, and registers the step that redo() needs.
    undo.undo();
    // Null and not merely empty: the getter answers its fallback, a default QString, just as it
    // did before the change.
    EXPECT_TRUE(node->stringPropertyOr("branchtext.text", {}).isNull());
    EXPECT_EQ(log.lines.value(1), QStringLiteral("property branchtext.text n was new"));
    EXPECT_TRUE(undo.canRedo());
    undo.redo();
    EXPECT_EQ(node->stringPropertyOr("branchtext.text", {}), QStringLiteral("new"));
    // The local node is freed when the test body ends, which is before TearDown() destroys the
    // document, so it is taken out by hand.
    node->setParentNode(nullptr);
}

TEST_F(DocumentFixture, KeyFlagsDecideBetweenUndoAndBroadcast)
{
    // Undo disabled: broadcast, no step.
    document->setValueForProperty(QStringLiteral("2024-01-01T00:00:00"), p_documentLastsaved);
    // These two lines are the change message and the old value message of one single change.
    EXPECT_EQ(log.lines.size(), 2);
    EXPECT_FALSE(undo.canUndo());
    // A step in a group that is still open would show up here and not in canUndo(), so both have
    // to be checked to prove that nothing was registered.
    EXPECT_EQ(undo.groupingLevel(), 0);

    // Not notifying: a step, no broadcast.
    PMReference *silent = key("zztest.silent");
    // The flags are set on the reference that key() answers. The test uses a key name of its own
    // so that no other test here sees the changed flags.
    silent->setF_notifychange(false);
    silent->setF_undodisabled(false);
    log.lines.clear();
    document->setValueForProperty(1, silent);
    EXPECT_TRUE(log.lines.isEmpty());
    EXPECT_TRUE(undo.canUndo() || undo.groupingLevel() > 0);

    // Detached: neither.
    platform::NotificationCenter otherCenter;
    platform::UndoManager other { otherCenter };
    KPNode detached;
    detached.setValueForPropertyName(QStringLiteral("x"), QStringLiteral("branchtext.text"));
    // The log listens to the document, and a node without a parent has no way to reach it.
    EXPECT_TRUE(log.lines.isEmpty());
}

TEST_F(DocumentFixture, StylePartEntryIsAnnouncedAsAChangeOfItsNode)
{
    auto branch = namedNode(QStringLiteral("b"));
    branch->setParentNode(document.get());
    log.lines.clear();
    // The value is set on the style sheet's entry and not through the node. The entry is made
    // under the branch's id, and that id is all that links the change to b in the message expected
    // below.
    document->styleForName(QStringLiteral("mindmap.styles"))
        ->makeProperty(key("branch.x"), branch->uniqueId())
        ->setValue(10);
    EXPECT_EQ(log.lines.value(0), QStringLiteral("change b branch.x"));
    branch->setParentNode(nullptr);
}

TEST_F(DocumentFixture, ParentHearsItsChildrenWhileBothAreInTheDocument)
{
    auto parent = std::make_shared<ListeningNode>();
    parent->setNodeName(QStringLiteral("p"));
    parent->setParentNode(document.get());
    auto child = namedNode(QStringLiteral("c"));
    auto other = namedNode(QStringLiteral("o"));
    child->setParentNode(parent.get());
    other->setParentNode(document.get());

    child->setValueForPropertyName(QStringLiteral("t"), QStringLiteral("branchtext.text"));
    other->setValueForPropertyName(QStringLiteral("t"), QStringLiteral("branchtext.text"));
    // The parent hears the change of its own child c, but not that of o, which belongs to the
    // document. It gets the change message alone, without the old value line that the document's
    // observers receive.
    EXPECT_EQ(parent->lines, QStringList { QStringLiteral("change c branchtext.text") });

    // Taken out of a live document the child remembers its parent's id.
    child->setParentNode(nullptr);
    EXPECT_EQ(child->parentNodeId(), parent->uniqueId());
    EXPECT_EQ(child->documentNode(), nullptr);
    other->setParentNode(nullptr);
    parent->setParentNode(nullptr);
}

TEST(DocumentNode, MovingBetweenDocumentsDetachesAttachesAndCarriesWarnings)
{
    TestDocument a;
    TestDocument b;
    MessageLog logA;
    MessageLog logB;
    a.addToObservers(&logA);
    b.addToObservers(&logB);
    auto parentA = namedNode(QStringLiteral("pa"));
    auto parentA2 = namedNode(QStringLiteral("pa2"));
    auto parentB = namedNode(QStringLiteral("pb"));
    parentA->setParentNode(&a);
    parentA2->setParentNode(&a);
    parentB->setParentNode(&b);

    auto node = namedNode(QStringLiteral("n"));
    // Raised while the node has no document, these warnings wait on the node itself. There are
    // three of them to show that the whole list is carried over, not just its first entry.
    for (const char *text : { "one", "two", "three" })
        node->warning(QString::fromLatin1(text), {});
    node->setParentNode(parentA.get());
    // On attaching, the warnings move: the node's own list is emptied and the document takes all
    // three. The document can also find the node by its id from now on.
    EXPECT_TRUE(node->warnings().isEmpty());
    EXPECT_EQ(a.warnings().size(), 3);
    EXPECT_EQ(a.nodeForId(node->uniqueId()), node.get());

    logA.lines.clear();
    // A move to another parent in the same document is neither a detach nor an attach, so
    // observers that count nodes by these messages are not misled.
    node->setParentNode(parentA2.get());
    EXPECT_TRUE(
        logA.lines.filter(QRegularExpression(QStringLiteral("^(attach|detach)"))).isEmpty());

    logA.lines.clear();
    // Crossing into another document is both: a loses the id entry and the three warnings, and b
    // gains them.
    node->setParentNode(parentB.get());
    EXPECT_TRUE(logA.lines.contains(QStringLiteral("detach n")));
    EXPECT_TRUE(logB.lines.contains(QStringLiteral("attach n")));
    EXPECT_EQ(a.nodeForId(node->uniqueId()), nullptr);
    EXPECT_EQ(b.nodeForId(node->uniqueId()), node.get());
    EXPECT_TRUE(a.warnings().isEmpty());
    EXPECT_EQ(b.warnings().size(), 3);

    // Without a document the warnings go back to the node, and each must name that node as its
    // owner again.
    node->setParentNode(nullptr);
    EXPECT_EQ(node->warnings().size(), 3);
    EXPECT_EQ(node->warnings().first()->owner(), node.get());
    // These documents are locals without the fixture, so the test has to tear them down itself.
    a.destroy();
    b.destroy();
}

TEST(DocumentNode, WarningsAreSentOncePerChange)
{
    TestDocument document;
    MessageLog log;
    document.addToObservers(&log);
    auto node = namedNode(QStringLiteral("n"));
    node->setParentNode(&document);
    log.lines.clear();

    // The text is split at the colon: what stands before it becomes the title, and the rest,
    // without the leading space, becomes the message.
    auto warning = KPWarning::warningWithMessage(QStringLiteral("Missing: icon"), node.get(), {});
    EXPECT_EQ(warning->title(), QStringLiteral("Missing"));
    EXPECT_EQ(warning->message(), QStringLiteral("icon"));
    // Four calls give three messages. Adding the same warning twice is announced once, removing it
    // sends a null warning, and removeAllWarnings() sends another one although the list is already
    // empty.
    node->addWarning(warning);
    node->addWarning(warning);
    node->removeWarning(warning);
    node->removeAllWarnings();
    EXPECT_EQ(log.lines,
        (QStringList { QStringLiteral("warning n icon"), QStringLiteral("warning n -"),
            QStringLiteral("warning n -") }));
    node->setParentNode(nullptr);
    document.destroy();
}

TEST(DocumentNode, NodeForIdKeepsUpWithIdsAndFixedMainId)
{
    TestDocument document;
    EXPECT_EQ(document.nodeForId(QString()), nullptr);
    // The document answers to two ids, the fixed mainDocumentId and its own unique id.
    EXPECT_EQ(document.nodeForId(KPDocumentNode::mainDocumentId), &document);
    EXPECT_EQ(document.nodeForId(document.uniqueId()), &document);

    auto node = namedNode(QStringLiteral("n"));
    node->setParentNode(&document);
    const QString old = node->uniqueId();
    // The document's entry has to follow the reset: the old id finds nothing any more and the new
    // one finds the node.
    node->resetUniqueId();
    EXPECT_EQ(document.nodeForId(old), nullptr);
    EXPECT_EQ(document.nodeForId(node->uniqueId()), node.get());

    // A node freed while attached is reported and leaves no dangling entry.
    const QString id = node->uniqueId();
    // The test holds the last share of the node, since setParentNode() gave the document no
    // ownership. The id was copied out above because the node can no longer be asked.
    node.reset();
    EXPECT_EQ(document.nodeForId(id), nullptr);
    document.destroy();
}

TEST(DocumentNode, StylePartsLoadLazilyFromTheLastStylegroup)
{
    TestDocument document;
    // The package has no such part, so an empty sheet is made, and "!new" after the part name in
    // info() marks it as not read from the package.
    auto missing = document.styleForName(QStringLiteral("mindmap.styles"));
    EXPECT_EQ(missing->name(), QStringLiteral("stylegroup"));
    EXPECT_EQ(missing->info(), QStringLiteral("mindmap.styles!new"));
    // The sheet is kept after the first request: asking by name again, or by layout tag 0, answers
    // the same object.
    EXPECT_EQ(document.styleForName(QStringLiteral("mindmap.styles")), missing);
    EXPECT_EQ(document.layoutStyleForTag(0), missing);
    EXPECT_EQ(missing->owner(), &document);

    // The two groups give branch.x different values, 1 and 2, so the 2 read below can come only
    // from the last group. Parts are put in before their style is first asked for, because a sheet
    // once made is answered again.
    document.setPackagePart(QStringLiteral("left.styles"),
        "<TQDocument3><stylegroup><properties.list><p n=\"branch.x\" v=\"1\"/></properties.list>"
        "</stylegroup><stylegroup><properties.list><p n=\"branch.x\" v=\"2\"/>"
        "</properties.list></stylegroup></TQDocument3>");
    // This part is not well-formed XML and is treated like a missing one: a new sheet marked
    // "!new" takes its place.
    document.setPackagePart(QStringLiteral("right.styles"), "<TQDocument3><broken");
    auto left = document.layoutStyleForTag(6);
    EXPECT_EQ(left->info(), QStringLiteral("left.styles"));
    EXPECT_EQ(left->property(key("branch.x"))->intValue(), 2);
    EXPECT_EQ(document.styleForName(QStringLiteral("right.styles"))->info(),
        QStringLiteral("right.styles!new"));

    // Tags -1 and 600 answer null, while tag 3 raises an assertion, so a caller cannot rely on
    // null for every tag without a style.
    EXPECT_EQ(document.layoutStyleForTag(-1), nullptr);
    EXPECT_EQ(document.layoutStyleForTag(600), nullptr);
    EXPECT_EQ(reasonOf([&] { document.layoutStyleForTag(3); }),
        QStringLiteral("Invalid parameter not satisfying: KPDocumentLayoutTagValid(tag)"));
    document.destroy();
}

TEST(DocumentNode, LoadingSilencesTheBroadcasterOnlyOnAChangeOfTheFlag)
{
    TestDocument document;
    MessageLog log;
    // Asked for first while loading, the broadcaster starts silent too.
    document.setLoading(true);
    document.addToObservers(&log);
    // Setting the flag to the value it already has must not count up: the single setLoading(false)
    // below is enough to end the silence.
    document.setLoading(true);
    auto node = namedNode(QStringLiteral("n"));
    node->setParentNode(&document);
    node->setValueForPropertyName(QStringLiteral("x"), QStringLiteral("branchtext.text"));
    EXPECT_TRUE(log.lines.isEmpty());

    document.setLoading(false);
    node->setValueForPropertyName(QStringLiteral("y"), QStringLiteral("branchtext.text"));
    // Both lines belong to the change to "y". What was sent while loading is dropped and not
    // delivered later.
    EXPECT_EQ(log.lines.size(), 2);
    node->setParentNode(nullptr);
    document.destroy();
}

TEST(DocumentNode, ProgrammingErrors)
{
    TestDocument document;
    KPNode node;
    // A document is the root of its tree and takes no parent. Null is accepted, as checked below,
    // so code that clears the parent of any node also works on a document.
    EXPECT_EQ(reasonOf([&] { document.setParentNode(&node); }),
        QStringLiteral("Invalid parameter not satisfying: parent == nil"));
    EXPECT_EQ(reasonOf([&] { document.copy(); }),
        QStringLiteral("Invalid parameter not satisfying: FALSE"));
    // There was no disableUndo() before this, so the count is 0 and has nothing to take back.
    EXPECT_EQ(reasonOf([&] { document.enableUndo(); }),
        QStringLiteral("Invalid parameter not satisfying: _undoDisabled > 0"));
    EXPECT_TRUE(reasonOf([&] { document.setParentNode(nullptr); }).isEmpty());
    document.destroy();
}

TEST_F(DocumentFixture, UndoOffWhileDisabledAndNested)
{
    document->disableUndo();
    document->disableUndo();
    // Two disables and one enable leave the count at 1. The manager stays hidden and the change
    // below registers no step, until the second enable brings the count to 0.
    document->enableUndo();
    EXPECT_EQ(document->undoManager(), nullptr);
    document->setValueForPropertyName(QStringLiteral("x"), QStringLiteral("document.title"));
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.groupingLevel(), 0);
    document->enableUndo();
    EXPECT_EQ(document->undoManager(), &undo);
}

TEST_F(DocumentFixture, TeardownDetachesInOrderWithoutMessages)
{
    const auto settings = namedNode(QStringLiteral("settings"));
    const auto branch = std::make_shared<KPBranchNode>();
    branch->setNodeName(QStringLiteral("branch"));
    const auto picture = namedNode(QStringLiteral("picture"));
    const auto filters = std::make_shared<KPFilterSetNode>();
    filters->setNodeName(QStringLiteral("filters"));
    const auto legend = namedNode(QStringLiteral("legend"));
    // The nodes are put in exactly in reverse of the expected teardown order, so that order must
    // come from the document and not from the sequence of insertion.
    document->holdLegendItem(legend);
    document->holdFilters(filters);
    document->holdPicture(picture);
    document->holdBranch(branch);
    document->holdSettings(settings);
    log.lines.clear();

    document->destroy();
    EXPECT_EQ(document->detachedChildren,
        (QStringList { QStringLiteral("settings"), QStringLiteral("branch"),
            QStringLiteral("picture"), QStringLiteral("filters"), QStringLiteral("legend") }));
    EXPECT_TRUE(log.lines.isEmpty());
    // destroy() lets go of the observers and the undo manager too, so nothing can be sent or
    // registered through a document that is torn down.
    EXPECT_EQ(document->observers(), nullptr);
    EXPECT_EQ(document->undoManager(), nullptr);
    EXPECT_EQ(branch->documentNode(), nullptr);
    // Torn down, the document leaves no parent id behind.
    EXPECT_TRUE(branch->parentNodeId().isNull());
}

TEST_F(DocumentFixture, DateTimeFollowsTheTimeScale)
{
    // Each node reads its text once: a read keeps the converted value.
    auto daily = namedNode(QStringLiteral("d"));
    auto plain = namedNode(QStringLiteral("p"));
    for (const auto &node : { daily, plain }) {
        node->setParentNode(document.get());
        node->setValueForPropertyName(QStringLiteral("-3"), QStringLiteral("branch.createdate"));
    }
    // The stored text is converted on reading, with the scale in force at that moment. So d is
    // read under the daily scale, and the scale is changed before p is read.
    document->setTimeScale(KPDocumentTimeScaleDaily);
    const auto dailyDate = daily->dateTimePropertyOr("branch.createdate", nullptr);
    document->setTimeScale(KPDocumentTimeScaleStandard);
    const auto plainDate = plain->dateTimePropertyOr("branch.createdate", nullptr);
    ASSERT_TRUE(dailyDate && plainDate);
    EXPECT_EQ(dailyDate->XMLDateTimeString(),
        QNDateTimeDaily::dailyDateWithZTDXString(QStringLiteral("-3")).XMLDateTimeString());

    // Without a value the fallback is answered.
    const auto fallback = std::make_shared<QNDateTime>(QNDateTime::initWithDays(1));
    // This compares shared pointers: the very object passed in must come back, not an equal date.
    EXPECT_EQ(plain->dateTimePropertyOr("document.createddate", fallback), fallback);
    for (const auto &node : { daily, plain })
        node->setParentNode(nullptr);
}

#include "NodeTest.moc"
