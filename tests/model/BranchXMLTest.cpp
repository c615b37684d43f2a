/*
 * Checks how a branch is written to XML and read back: what the writer leaves out, what the reader
 * puts in order or drops, and that saving and reading leave no undo steps or messages. Tests build
 * or parse a branch, hang it under the fixture's root and compare child names, attributes or whole
 * texts. The read helpers append their result to the root, so tests that read back a branch they
 * built first remove the original or strip the id from the written element. The document, undo
 * manager and recorder come from the base fixture, whose SetUp must run first.
 */
#include "ChangeRecorder.h"

#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPCustomProperty.h"
#include "model/KPPictureNode.h"
#include "model/KPTextNode.h"
#include "model/KPWarning.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMStorage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Gives null when the text does not parse. The parsed document goes out of scope here, so callers
// hold just the root element.
std::shared_ptr<platform::XMLElement> parseElement(const QByteArray &xml)
{
    const auto parsed = platform::XMLDocument::fromData(xml);
    return parsed ? parsed->rootElement() : nullptr;
}

// Lists direct children in element order and keeps repeats, so a comparison also catches a swapped
// or doubled element.
QStringList childNames(const platform::XMLElement &element)
{
    QStringList names;
    for (const auto &child : element.childElements())
        names << child->name();
    return names;
}

// Resolves the path against the ZT_FIXTURES directory. A file that cannot be opened comes back as
// empty bytes, which is why the golden test asserts on emptiness before it parses.
QByteArray readFixture(const QString &relativePath)
{
    QFile file(QDir(QStringLiteral(ZT_FIXTURES)).filePath(relativePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document with a root branch; branches are read under the root the way
// the package reader reads them, with undo off.
class BranchXMLTest : public RecordedDocumentTest
{
protected:
    // Shared by the fixture for the whole test, because the read helpers and the tests hand the
    // reader a raw pointer to it.
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));

    void SetUp() override
    {
        // The base installs the undo manager and the recorder on the document, so it has to run
        // before undo is switched off and the root is added.
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        document->enableUndo();
        // Drops the messages that adding the root caused, so a test starts with an empty record.
        recorder.take();
    }
    void TearDown() override
    {
        // The task reader is static and would outlive the test. The one installed below captures
        // local variables by reference, so it must be gone before another test reads a task.
        KPBranchNode::setTaskNodeReader({});
        RecordedDocumentTest::TearDown();
    }

    // Wraps the branch in a list element, because branchesFromXMLElement reads a list. Returns the
    // first branch read, or null when the list yielded none.
    std::shared_ptr<KPBranchNode> read(const platform::XMLElement &element)
    {
        auto list = platform::XMLElement::create(QStringLiteral("subbranches.list"));
        // Going through text gives the list an element of its own, so the caller's element is not
        // added to a second parent.
        list->addChild(parseElement(element.XMLString().toUtf8()));
        document->disableUndo();
        const auto branches = KPBranchNode::branchesFromXMLElement(root.get(), *list);
        // setBranches takes the whole list, so the new branches are appended to the present ones.
        // Otherwise a connection's target already under the root would be lost.
        root->setBranches(root->branches() + branches);
        document->enableUndo();
        return branches.isEmpty() ? nullptr : branches.first();
    }

    std::shared_ptr<KPBranchNode> read(const QByteArray &xml)
    {
        const auto element = parseElement(xml);
        return element ? read(*element) : nullptr;
    }

    // Warnings add up over several reads in one test, in the document's order, so a later read is
    // checked through the last one.
    QStringList warningMessages() const
    {
        QStringList messages;
        for (const auto &warning : document->warnings())
            messages << warning->message();
        return messages;
    }
};

TEST_F(BranchXMLTest, GoldenFileReadsAndWritesBackByteForByte)
{
    const QByteArray golden = readFixture(QStringLiteral("model/branch.xml"));
    ASSERT_FALSE(golden.isEmpty());
    const auto branch = read(golden);
    ASSERT_TRUE(branch);
    // The fixture file ends with a newline that the printed element does not carry, so one is
    // added before the byte comparison.
    const QByteArray written
        = branch->XMLElement()->XMLString(platform::XMLNode::PrettyPrint).toUtf8() + '\n';
    EXPECT_EQ(written.toStdString(), golden.toStdString());

    // What was read is what the file says.
    EXPECT_EQ(branch->title(), QStringLiteral("Budget"));
    EXPECT_EQ(branch->commentText(), QStringLiteral("Ask finance"));
    ASSERT_EQ(branch->branches().size(), 2);
    // The root is level 0 and the branch read under it level 1, so its children are at level 2.
    EXPECT_EQ(branch->branches().at(1)->level(), 2);
    EXPECT_EQ(branch->taskResourceReferences().size(), 2);
    EXPECT_EQ(document->commentsLinkedTo(branch.get()).size(), 1);
    EXPECT_TRUE(branch->customPropertyNamed(QStringLiteral("cp.2")));
}

} // namespace

namespace {

TEST_F(BranchXMLTest, WriterOmitsEmptyContainersAndListsLinkedFloatingTexts)
{
    auto branch = makeBranch(QStringLiteral("b"));
    root->insertBranch(branch, -1);
    (void)branch->title();
    // A fresh branch writes its property list and its title content, with no empty lists for
    // comments, resources or sub-branches.
    auto element = branch->XMLElement();
    EXPECT_EQ(childNames(*element), QStringList({ "properties.list", "branchcontent.list" }));
    EXPECT_EQ(element->attributes().size(), 1);
    EXPECT_EQ(childNames(*element->firstElementForName(QStringLiteral("branchcontent.list"))),
        QStringList({ "branchtext" }));

    auto floating = std::make_shared<KPCommentNode>();
    floating->setFloatingTargetNode(branch.get());
    document->addComment(floating);
    // Written anew, since the earlier element was built before the floating text was linked. The
    // link alone makes the resource list appear.
    element = branch->XMLElement();
    const auto resources = element->firstElementForName(QStringLiteral("branchresources.list"));
    ASSERT_TRUE(resources);
    EXPECT_EQ(childNames(*resources), QStringList({ "floatingtext" }));
}

TEST_F(BranchXMLTest, ReaderOrdersAttachmentsAndSplitsResourceIds)
{
    // The hyperlink stands before the attachment in the text, yet the attachment is expected
    // first, so file order is not simply kept. The ids ';R1;;R2;' split at the semicolons, empty
    // pieces drop out and two references remain. The unknown elements are passed over without a
    // warning.
    const auto branch = read(QByteArrayLiteral(
        "<branch OId='{B}'><branchresources.list>"
        "<hyperlink OId='{H}'><properties.list><p n='hyperlink.url' v='https://example.org'/>"
        "</properties.list></hyperlink><attachment OId='{A}'/><unknown/>"
        "</branchresources.list><resources.list resources=';R1;;R2;'/><whatever/></branch>"));
    ASSERT_TRUE(branch);
    ASSERT_EQ(branch->attachments().size(), 2);
    EXPECT_EQ(branch->attachments().at(0)->uniqueId(), QStringLiteral("{A}"));
    EXPECT_EQ(branch->attachments().at(1)->uniqueId(), QStringLiteral("{H}"));
    QStringList targets;
    for (const auto &reference : branch->taskResourceReferences())
        targets << reference->targetRef();
    EXPECT_EQ(targets, QStringList({ "resource:R1", "resource:R2" }));
    // Without a title element the title is the default one.
    EXPECT_EQ(branch->title(), QStringLiteral("Topic"));
    EXPECT_TRUE(warningMessages().isEmpty());
}

TEST_F(BranchXMLTest, DamagedTaskDataIsRepairedOrLeftOutWithAWarning)
{
    QStringList seen;
    bool failing = false;
    // Notes the name of each element it is handed, then either fails with an error text or builds
    // a plain node. Both variables are captured by reference, so the test can switch to failing
    // halfway without installing a new reader.
    KPBranchNode::setTaskNodeReader([&](KPBranchNode *branch, const platform::XMLElement &element,
                                        platform::Error *outError) -> std::shared_ptr<KPNode> {
        seen << element.name();
        if (failing) {
            platform::setError(outError, QStringLiteral("test"), 1, QStringLiteral("bad task"));
            return nullptr;
        }
        auto task = std::make_shared<KPNode>(KPNode::Uninitialised {});
        task->initWithParentXMLElement(branch, element, outError);
        return task;
    });

    // With both a time and a task element, the task wins: the reader is called once, for the task,
    // and the clash leaves one warning. The id {K} then comes back as the branch's taskinfo.ref
    // attribute.
    const auto both
        = read(QByteArrayLiteral("<branch OId='{B1}'><time OId='{T}'/><task OId='{K}'/></branch>"));
    ASSERT_TRUE(both);
    EXPECT_EQ(seen, QStringList({ "task" }));
    EXPECT_EQ(warningMessages(), QStringList({ "DOCUMENT ERROR: time && task" }));
    ASSERT_TRUE(both->taskNode());
    const auto written = both->XMLElement();
    EXPECT_EQ(written->attributeValue(QStringLiteral("taskinfo.ref")), QStringLiteral("{K}"));
    EXPECT_EQ(childNames(*written).filter(QStringLiteral("task")), QStringList({ "task" }));

    failing = true;
    const auto lost = read(QByteArrayLiteral(
        "<branch OId='{B2}'><task/><subbranches.list><branch OId='{C}'/></subbranches.list>"
        "</branch>"));
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->taskNode());
    // A task that fails to read costs the branch just its task; the sub-branch after it is still
    // read.
    EXPECT_EQ(lost->branches().size(), 1);
    // The warning ends with the error text set by the reader. The one from the first branch is
    // still in the list, hence last().
    EXPECT_EQ(warningMessages().last(),
        QStringLiteral("The element \"task\" could not be read and was left out. bad task"));
}

TEST_F(BranchXMLTest, CommentConnectionsAndCustomPropertiesRoundTrip)
{
    auto branch = makeBranch(QStringLiteral("b"));
    auto target = makeBranch(QStringLiteral("t"));
    root->insertBranch(branch, -1);
    root->insertBranch(target, -1);
    branch->setCommentText(QStringLiteral("Call\nthe printer"));
    branch->addConnection()->setTargetNode(target.get());
    for (const char *key : { "cp.2", "cp.10", "cp.1" }) {
        auto property = KPCustomProperty::customPropertyWithPropKey(QString::fromLatin1(key));
        branch->setCustomPropertyForKey(property, property->propKey());
    }
    const auto written = branch->XMLElement();
    QStringList keys;
    for (const auto &cp : written->firstElementForName(QStringLiteral("cp.list"))->childElements())
        keys << cp->attributeValue(QStringLiteral("n")).value_or(QString());
    // Keys are written in text order, not number order or the order they were set: \"cp.10\" sorts
    // before \"cp.2\" because '1' is less than '2'.
    EXPECT_EQ(keys, QStringList({ "cp.1", "cp.10", "cp.2" }));

    // The written element still carries the branch's id, so the original leaves the document
    // before its copy is read in.
    root->removeBranch(branch);
    const auto again = read(*written);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->comment());
    EXPECT_EQ(again->comment()->subtype(), KPReferenceNode::SubtypePlainText);
    EXPECT_EQ(again->commentText(), QStringLiteral("Call\nthe printer"));
    // The comment's text is also kept as a plain property of the branch, and both must agree after
    // reading.
    EXPECT_EQ(again->stringPropertyOr("branch.comment", {}), QStringLiteral("Call\nthe printer"));
    ASSERT_EQ(again->connections().size(), 1);
    EXPECT_EQ(again->connections().first()->targetReferenceId(), target->uniqueId());
    EXPECT_EQ(again->customProperties().size(), 3);
    EXPECT_EQ(again->customPropertyNamed(QStringLiteral("cp.10"))->parentNode(), nullptr);
}

TEST_F(BranchXMLTest, AConnectionReadsBackAtItsBranchAndSavesTheSameAgain)
{
    auto branch = makeBranch(QStringLiteral("b"));
    auto target = makeBranch(QStringLiteral("t"));
    root->insertBranch(branch, -1);
    root->insertBranch(target, -1);
    auto connection = branch->addConnection();
    connection->setTargetNode(target.get());
    const QString firstSave = branch->XMLElement()->XMLString();
    const auto relation = parseElement(firstSave.toUtf8())
                              ->firstElementForName(QStringLiteral("branchresources.list"))
                              ->firstElementForName(QStringLiteral("branchrelation"));
    // The attribute holds the bare id, while targetRef() of the connection read back puts
    // \"branch:\" in front of it.
    EXPECT_EQ(relation->attributeValue(QStringLiteral("target")), target->uniqueId());

    root->removeBranch(branch);
    const auto again = read(firstSave.toUtf8());
    ASSERT_TRUE(again);
    ASSERT_EQ(again->connections().size(), 1);
    const auto &read = again->connections().first();
    EXPECT_EQ(read->targetRef(), QStringLiteral("branch:") + target->uniqueId());
    EXPECT_EQ(read->targetLocation(), KPReferenceNode::LocationBranch);
    // The target stayed under the root, so the reference must resolve to that very object and not
    // merely to an equal id.
    EXPECT_EQ(read->targetValue().value<QObject *>(), target.get());
    EXPECT_EQ(read->subtype(), 12);
    EXPECT_EQ(again->XMLElement()->XMLString(), firstSave);
}

TEST_F(BranchXMLTest, SavingAndReadingLeaveNoUndoStepAndNoMessage)
{
    auto branch = makeBranch(QStringLiteral("b"));
    root->insertBranch(branch, -1);
    branch->setCommentText(QStringLiteral("Draft"));
    // Lets the grouping delay pass so that the open undo step is closed before the actions are
    // removed; the check below then starts from an empty undo manager.
    closeStep();
    undo.removeAllActions();
    recorder.take();

    const auto written = branch->XMLElement();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_EQ(branch->stringPropertyOr("branch.comment", {}), QStringLiteral("Draft"));

    // Removing the comment clears the stored text at the next save, quietly.
    document->disableUndo();
    branch->removeComment();
    document->enableUndo();
    recorder.take();
    (void)branch->XMLElement();
    EXPECT_TRUE(recorder.take().isEmpty());
    EXPECT_TRUE(branch->stringPropertyOr("branch.comment", {}).isNull());

    // Reading straight into the document with undo on records nothing either.
    auto copy = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
    // The original is still under the root, so the copy must not take over its id.
    written->removeAttributeForName(QStringLiteral("OId"));
    platform::Error error;
    // Called directly because the read helpers switch undo off, and here undo has to stay on to
    // show that reading records nothing.
    ASSERT_TRUE(copy->initWithParentXMLElement(root.get(), *written, &error));
    EXPECT_FALSE(undo.canUndo());
    document->disableUndo();
    root->insertBranch(copy, -1);
    document->enableUndo();
}

TEST_F(BranchXMLTest, FloatingNodesReadWhileDetachedJoinTheDocumentWithTheBranch)
{
    const auto element = parseElement(
        QByteArrayLiteral("<branch OId='{F}'><branchresources.list><floatingpicture OId='{P}'/>"
                          "<floatingtext OId='{T}'/></branchresources.list></branch>"));
    auto branch = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
    // Without a parent there is no document to hold the floating nodes, so the branch keeps them
    // as linked nodes until it is inserted. From then on the document finds them by their target.
    ASSERT_TRUE(branch->initWithParentXMLElement(nullptr, *element, nullptr));
    EXPECT_EQ(branch->linkedNodes().size(), 2);
    document->disableUndo();
    root->insertBranch(branch, -1);
    document->enableUndo();
    EXPECT_EQ(document->picturesLinkedTo(branch.get()).size(), 1);
    EXPECT_EQ(document->commentsLinkedTo(branch.get()).size(), 1);
    EXPECT_EQ(childNames(*branch->XMLElement()->firstElementForName(
                  QStringLiteral("branchresources.list"))),
        QStringList({ "floatingpicture", "floatingtext" }));
}

} // namespace
