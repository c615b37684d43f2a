/*
 * Exercises copy, cut and paste of a document window through the system clipboard, together with
 * the conversion between indented plain text and topics. The two text tests need no window. The
 * others use a fixture whose map starts as "A(A1) B" under the central topic. A typical test
 * selects nodes, copies them or puts hand-made mime data on the clipboard, selects a target (or
 * nothing) and pastes, then checks the tree, the selection or the undo steps. The selection at the
 * moment of the paste decides where the content goes, so the order of select() and paste matters
 * throughout.
 */
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPLocalPasteboard.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "platform/AttributedString.h"
#include "platform/RichTextRTF.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPLocalPasteboardTypes.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

using namespace windowtest;

namespace {

// Each branch as "title(children...)", to compare trees in one string.
QString shape(const KPBranchNode::BranchList &branches)
{
    // Siblings are parted by one space and children go in parentheses, so A holding A1 beside B
    // gives "A(A1) B". An empty list gives an empty string.
    QStringList parts;
    for (const auto &branch : branches) {
        QString part = branch->title();
        if (!branch->branches().isEmpty())
            part += QLatin1Char('(') + shape(branch->branches()) + QLatin1Char(')');
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}

QString parsed(const QString &text)
{
    // Collected one by one into the list type that shape() takes, so parser results and map
    // branches are compared in the same notation.
    KPBranchNode::BranchList branches;
    for (const auto &branch : KPWindowController::textbranchesFromTabularText(text))
        branches << branch;
    return shape(branches);
}

TEST(TabularText, LinesNestUnderTheNearestShallowerLine)
{
    // Depth is relative. In "\t\tA\n\t\tB" nothing shallower precedes either line, so both become
    // top topics. In the "\r\n" case the blank and whitespace-only lines are skipped, and the two
    // spaces before B count as indentation, which puts it under A. Text with nothing but line ends
    // gives no topics.
    const QList<std::pair<QString, QString>> cases {
        { QStringLiteral("A\n\tB\n\t\tC\nD\n"), QStringLiteral("A(B(C)) D") },
        { QStringLiteral("A\n\t\t\tB\n"), QStringLiteral("A(B)") },
        // A jump of several levels does not move the lines after it.
        { QStringLiteral("A\n\t\t\tB\n\tC\n"), QStringLiteral("A(B C)") },
        { QStringLiteral("\t\tA\n\t\tB\n"), QStringLiteral("A B") },
        { QStringLiteral("x"), QStringLiteral("x") },
        { QStringLiteral("A\r\n\r\n  \t\r\n  B\r\nz"), QStringLiteral("A(B) z") },
        { QStringLiteral("\n\r\n"), QString() },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(parsed(text), expected) << text.toStdString();
}

TEST(TabularText, BranchesWriteOneLinePerTopicIndentedByLevel)
{
    // The blank and the tab around the title must not reach the text: a leading blank would read
    // back as indentation.
    auto top = branchTitled(QStringLiteral(" A\t"));
    auto child = branchTitled(QStringLiteral("B"));
    top->insertBranch(child, -1);
    child->insertBranch(branchTitled(QStringLiteral("C")), -1);
    // B is passed both inside A and on its own, and it is written twice, the second time from
    // level 0. This function does not drop nested branches; the copy command does that, as the
    // clipboard test below shows.
    const QString text = KPWindowController::tabularTextFromBranches({ top.get(), child.get() });
    EXPECT_EQ(text, QStringLiteral("A\n\tB\n\t\tC\nB\n\tC\n"));
    EXPECT_EQ(parsed(text), QStringLiteral("A(B(C)) B(C)"));
}

class ClipboardTest : public WindowTest
{
protected:
    // The window active with the map in front, as the user has it when
    // choosing Edit > Paste.
    void showMapInFront()
    {
        // A failing ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE to stop there too.
        ASSERT_TRUE(showWindowOn(*controller, document));
        controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        controller->documentView()->setFocus();
    }

    // Edit > Paste as the menu does it: vetted when the menu opens, then
    // chosen.
    void choosePaste()
    {
        QAction *paste = controller->actionNamed(QStringLiteral("paste"));
        // Validation comes first because a disabled QAction ignores trigger(), and the paste would
        // then silently not happen.
        ASSERT_TRUE(KPActionRouter::shared().validateAction(paste)) << "the Edit menu opens";
        paste->trigger();
        turnRunLoop();
    }
};

TEST_F(ClipboardTest, CopyingABranchWithItsSubbranchCopiesItOnceAndPastesAreIndependent)
{
    // The child is selected before its parent, so the copy has to recognise A1 as part of A
    // whatever the order. One saved node and a text with a single A1 line show that it did.
    select({ a1.get(), a.get() });
    controller->copy(nullptr);
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat(KPPasteboardTypes::KPSelectionPboardType));
    EXPECT_EQ(mime->text(), QStringLiteral("A\n\tA1\n"));
    ASSERT_EQ(KPLocalPasteboard::shared().savedNodes().size(), 1);

    select({ b.get() });
    for (int i = 0; i < 3; ++i)
        controller->paste(nullptr);
    // All three copies sit side by side under B because a paste leaves B selected. Were the new
    // branch selected instead, the second paste would nest inside the first.
    EXPECT_EQ(shape(b->branches()), QStringLiteral("A(A1) A(A1) A(A1)"));
    EXPECT_NE(b->branches()[0], b->branches()[1]);
    EXPECT_EQ(selected(), b.get());
}

TEST_F(ClipboardTest, CutAndPasteMovesABranchInOneUndoStepEach)
{
    select({ a.get() });
    controller->cut(nullptr);
    // Closes the cut's undo step before the paste starts. The two undo calls below can then each
    // take back one command: first the paste, then the cut.
    node()->undoSaveState({});
    EXPECT_EQ(shape(root->branches()), QStringLiteral("B"));
    // The selected branch has left the map, so the selection falls back to the document node.
    EXPECT_EQ(selected(), node());
    select({ b.get() });
    controller->paste(nullptr);
    EXPECT_EQ(shape(root->branches()), QStringLiteral("B(A(A1))"));
    controller->undo(nullptr);
    EXPECT_EQ(shape(root->branches()), QStringLiteral("B"));
    controller->undo(nullptr);
    EXPECT_EQ(shape(root->branches()), QStringLiteral("A(A1) B"));
}

TEST_F(ClipboardTest, APasteIntoAnotherDocumentKeepsEmbeddedFilesAtEveryLevel)
{
    // Bytes that no image reader accepts: they can only arrive equal if the paste carries the
    // stored data over as it is, without decoding it.
    const QByteArray data("not really a picture");
    // The picture hangs on A1 while A is what gets copied, so the data must be found below the top
    // level of the copied branch.
    a1->addPicture()->addPictureData(data, QStringLiteral("deep.png"));
    select({ a.get() });
    controller->copy(nullptr);

    // Declared before its window so that it is destroyed after it, as locals go in reverse order.
    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto target = branchTitled(QStringLiteral("Other"));
    other.documentNode()->addRootBranch(target);
    KPWindowController otherWindow;
    otherWindow.setDocument(&other);
    otherWindow.setSelection(KPSelection::selectionWithNode(target.get()));
    otherWindow.paste(nullptr);

    ASSERT_EQ(target->branches().size(), 1);
    // value(0) gives a null pointer when A came without its child, which the next line reports as
    // a failure; indexing an empty list would be invalid.
    KPBranchNode *pasted = target->branches()[0]->branches().value(0).get();
    ASSERT_TRUE(pasted && pasted->picture());
    const auto picture = pasted->picture();
    EXPECT_EQ(
        KPReferenceHost::of(other.documentNode())->packageData(picture->targetReferenceId()), data);
}

// Branches pasted into another map keep the connections among them and
// lose those to the map they came from, in the paste's undo step.
TEST_F(ClipboardTest, APasteIntoAnotherMapDropsConnectionsToTheMapItCameFrom)
{
    // One connection has both ends among the copied branches, A to B. The other leads out of them,
    // from A1 to the central topic. The two fare differently in the other map.
    a->addConnection()->setTargetNode(b.get());
    a1->addConnection()->setTargetNode(root.get());
    select({ a.get(), b.get() });
    controller->copy(nullptr);
    select({ b.get() });
    controller->paste(nullptr);
    turnRunLoop();
    ASSERT_EQ(shape(b->branches()), QStringLiteral("A(A1) B"));
    EXPECT_EQ(b->branches()[0]->branches()[0]->connections().size(), 1)
        << "within its own map a copy keeps its connection to the central topic";

    KPDocument other;
    ASSERT_TRUE(other.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto target = branchTitled(QStringLiteral("Other"));
    other.documentNode()->addRootBranch(target);
    // Keeps the adding of "Other" out of the paste's undo step. Otherwise the undo below could
    // take the target away together with the pasted branches.
    other.documentNode()->undoSaveState({});
    KPWindowController otherWindow;
    otherWindow.setDocument(&other);
    otherWindow.setSelection(KPSelection::selectionWithNode(target.get()));
    otherWindow.paste(nullptr);
    turnRunLoop();
    ASSERT_EQ(shape(target->branches()), QStringLiteral("A(A1) B"));
    KPBranchNode *pastedA = target->branches()[0].get();
    ASSERT_EQ(pastedA->connections().size(), 1) << "copied together, A and B stay connected";
    // The connection must name the pasted B by its new id, not the B in the first map.
    EXPECT_EQ(pastedA->connections()[0]->targetReferenceId(), target->branches()[1]->uniqueId());
    EXPECT_TRUE(pastedA->branches()[0]->connections().isEmpty())
        << "the central topic A1 pointed at is in the other map";

    other.documentNode()->undoSaveState({});
    otherWindow.undo(nullptr);
    EXPECT_TRUE(target->branches().isEmpty()) << "one undo step";
    otherWindow.redo(nullptr);
    ASSERT_EQ(target->branches().size(), 2);
    // Redo has to give the state after the paste, so the dropped connection must not return with
    // the branches.
    EXPECT_TRUE(target->branches()[0]->branches()[0]->connections().isEmpty());
    EXPECT_EQ(target->branches()[0]->connections().size(), 1);
}

TEST_F(ClipboardTest, PlainTextPastesAsTopicsAndSpreadsheetCellsAsText)
{
    select({ b.get() });
    // The clipboard offers text, an image and a spreadsheet format at once, as a spreadsheet
    // program does. The text has to win over the image.
    auto mime = std::make_unique<QMimeData>();
    mime->setText(QStringLiteral("One\tTwo\n\tThree\n"));
    mime->setImageData(QImage(10, 10, QImage::Format_RGB32));
    mime->setData(QStringLiteral("application/x-qt-windows-mime;value=\"XML Spreadsheet\""), "x");
    // The clipboard takes ownership of the mime data, hence release().
    QGuiApplication::clipboard()->setMimeData(mime.release());
    controller->paste(nullptr);
    // Only leading tabs set the level. The tab between One and Two stays in the title, while the
    // one before Three nests it.
    EXPECT_EQ(shape(b->branches()), QStringLiteral("One\tTwo(Three)"));
}

TEST_F(ClipboardTest, ALargePictureWithNothingSelectedBecomesASelectedFloatingPicture)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(mime.release());
    select({});
    controller->paste(nullptr);
    ASSERT_EQ(node()->pictures().size(), 1);
    KPNode *picture = node()->pictures()[0].get();
    EXPECT_EQ(selected(), picture);
    const auto style = PMStyle::styleWithStyle<PMPictureStyle>(picture->style());
    // The style's size is rounded to whole pixels and compared with the helper's own answer, so
    // the test follows the helper if its scaling changes.
    EXPECT_EQ(style->pictureSize().toSize(),
        KPPictureNode::adjustSizeImageSize({ 100, 100 }, { 400, 200 }));
    // The image data must be stored in the document's package under the id the picture refers to,
    // or the picture would have nothing to show.
    EXPECT_FALSE(KPReferenceHost::of(node())
                     ->packageData(static_cast<KPReferenceNode *>(picture)->targetReferenceId())
                     .isEmpty());

    // The same clipboard content pasted with a topic selected becomes that topic's picture, and
    // the selection stays on the topic.
    select({ b.get() });
    controller->paste(nullptr);
    ASSERT_TRUE(b->picture());
    EXPECT_EQ(selected(), b.get());
}

// With Alt held, Paste puts a copied picture on the topic as an attached
// file, beside its picture rather than in its place.
TEST_F(ClipboardTest, APicturePastedWithAltHeldIsAttachedAsAFile)
{
    QTemporaryDir folder;
    // A static setting that outlives the controller; it sends the written image to a folder the
    // test can list.
    KPWindowController::setExternalImagesFolder(folder.path());
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(image);
    // Gives the image a name, which is expected below as the title of the attached file.
    mime->setData(KPPasteboardTypes::KPMCItemNamePboardType, QByteArrayLiteral("Plan.png"));
    QGuiApplication::clipboard()->setMimeData(mime.release());
    ASSERT_NO_FATAL_FAILURE(showMapInFront());
    select({ b.get() });
    const qsizetype before = b->allReferences().size();

    QAction *paste = controller->actionNamed(QStringLiteral("paste"));
    ASSERT_TRUE(controller->validateUserInterfaceItem(paste)) << "the Edit menu opens";
    // Alt has to be down while paste() runs, so the command is called directly between the key
    // press and the release.
    QTest::keyPress(controller->documentView(), Qt::Key_Alt, Qt::AltModifier);
    controller->paste(paste);
    QTest::keyRelease(controller->documentView(), Qt::Key_Alt);
    // Put back ahead of the checks below, so that a failing ASSERT among them does not leave the
    // folder set for later tests.
    KPWindowController::setExternalImagesFolder(QString());

    EXPECT_FALSE(b->picture());
    ASSERT_EQ(b->allReferences().size(), before + 1);
    auto *file = static_cast<KPReferenceNode *>(b->allReferences().last().get());
    EXPECT_EQ(file->subtype(), KPReferenceNode::SubtypePicture);
    EXPECT_EQ(file->title(), QStringLiteral("Plan.png"));
    const QFileInfoList written = QDir(folder.path()).entryInfoList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QImage(written.first().filePath()).size(), image.size());
    EXPECT_EQ(selected(), b.get());
}

// A picture copied out of a text comes as rich text beside one character
// of plain text, the place the picture held: Paste puts in the picture, on
// the selected topic or free on the map, never a topic named after the
// character. Rich text without a picture adds nothing.
TEST_F(ClipboardTest, APictureCopiedOutOfATextPastesAsThatPicture)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The smallest RTF document that holds the picture: a header, the picture group and the
    // closing brace.
    const QByteArray withPicture = "{\\rtf1\\ansi "
        + platform::RichTextRTF::pictureGroupForImageData(
            ConvenientSaving::PNGRepresentation(image))
        + "}";
    const auto copy = [](const QByteArray &rtf) {
        auto mime = std::make_unique<QMimeData>();
        mime->setText(QString(platform::AttributedString::AttachmentCharacter));
        mime->setData(QStringLiteral("text/rtf"), rtf);
        QGuiApplication::clipboard()->setMimeData(mime.release());
    };
    ASSERT_NO_FATAL_FAILURE(showMapInFront());

    copy(withPicture);
    select({ b.get() });
    choosePaste();
    ASSERT_TRUE(b->picture());
    EXPECT_EQ(b->picture()->image().size(), image.size());
    EXPECT_FALSE(b->picture()->title().isEmpty());
    EXPECT_FALSE(b->picture()->title().contains(QLatin1Char('.'))) << "its stored name";
    EXPECT_TRUE(b->branches().isEmpty()) << "no topic of the character";

    select({});
    choosePaste();
    ASSERT_EQ(node()->pictures().size(), 1) << "free on the map";
    EXPECT_EQ(selected(), node()->pictures()[0].get());

    copy("{\\rtf1\\ansi no picture}");
    select({ a.get() });
    // A already holds A1, so the count is compared with the one before the paste, not with zero.
    const qsizetype topics = a->branches().size();
    choosePaste();
    EXPECT_FALSE(a->picture());
    EXPECT_EQ(a->branches().size(), topics);
}

// A web address copied from a browser comes as its text and as a link; no
// file is copied, so it pastes as a topic named after it. A copied file that
// is no picture adds nothing.
TEST_F(ClipboardTest, ACopiedWebAddressPastesAsATopic)
{
    const auto copy = [](const QUrl &url) {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls({ url });
        // The address is offered as text as well. For the local file below that text is its path,
        // which must not become a topic.
        mime->setText(url.isLocalFile() ? url.toLocalFile() : url.toString());
        QGuiApplication::clipboard()->setMimeData(mime.release());
    };
    ASSERT_NO_FATAL_FAILURE(showMapInFront());

    copy(QUrl(QStringLiteral("https://example.com/plan")));
    select({ b.get() });
    choosePaste();
    EXPECT_EQ(shape(b->branches()), QStringLiteral("https://example.com/plan"));

    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("notes");
    // Closed before the paste so that the content is written out and the path names a complete
    // file.
    file.close();
    copy(QUrl::fromLocalFile(text));
    select({ a.get() });
    const qsizetype topics = a->branches().size();
    choosePaste();
    EXPECT_EQ(a->branches().size(), topics);
    EXPECT_FALSE(a->picture());
}

// A copied link has no place of its own on the map: it goes to the topic it
// is pasted on, and with none selected nothing is pasted (no floating link).
TEST_F(ClipboardTest, ACopiedLinkPastesOnATopicOrNowhere)
{
    auto link = std::make_shared<KPReferenceNode>();
    link->setSubtype(KPReferenceNode::SubtypeFile);
    link->setFilePath(QStringLiteral("/tmp/plan.txt"));
    a->addReference(link);
    select({ link.get() });
    controller->copy(nullptr);

    select({});
    EXPECT_NO_THROW(controller->paste(nullptr));
    EXPECT_TRUE(node()->pictures().isEmpty());

    // The clipboard still holds the link: the paste with nothing selected did not use it up.
    const qsizetype before = b->allReferences().size();
    select({ b.get() });
    EXPECT_NO_THROW(controller->paste(nullptr));
    EXPECT_EQ(b->allReferences().size(), before + 1);
}

// A copied floating note pastes beside its original with nothing selected,
// and beside the topic when one is.
TEST_F(ClipboardTest, ACopiedFloatingNotePastesFreeOrBesideATopic)
{
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    node()->addFloatingNode(note);
    // The pasted note is expected at (40, -10), which is this offset moved by 10 in both
    // directions, so the copy does not cover its original.
    note->floatingStyle()->setFloatingTargetOffset(QPointF(30, -20));
    select({ note.get() });
    controller->copy(nullptr);
    // No topic copied: other programs get no text.
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasText());

    select({});
    ASSERT_NO_THROW(controller->paste(nullptr));
    ASSERT_EQ(node()->comments().size(), 2);
    // A pasted note is added at the end of the list, so last() is the newest one here and after
    // the second paste.
    auto *pasted = static_cast<KPCommentNode *>(node()->comments().last().get());
    EXPECT_EQ(selected(), pasted);
    EXPECT_EQ(pasted->floatingTargetNode(), nullptr);
    EXPECT_EQ(pasted->floatingStyle()->floatingTargetOffset(), QPointF(40, -10));

    select({ b.get() });
    ASSERT_NO_THROW(controller->paste(nullptr));
    ASSERT_EQ(node()->comments().size(), 3);
    EXPECT_EQ(static_cast<KPCommentNode *>(node()->comments().last().get())->floatingTargetNode(),
        b.get());
}

} // namespace

namespace {

// Gives the branch's task as a KPTaskNode; qobject_cast answers null for an object of another
// class.
KPTaskNode *taskOf(KPBranchNode *branch)
{
    return qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
}

// Links between pasted tasks survive only where tasks are linked at all.
TEST_F(ClipboardTest, PastedTasksKeepTheirLinksOnlyInAProjectDocument)
{
    // B's task follows A's. Both are then copied together, so the link lies wholly within the
    // copied set.
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
    select({ a.get(), b.get() });
    controller->copy(nullptr);

    select({ a1.get() });
    controller->paste(nullptr);
    ASSERT_EQ(a1->branches().size(), 2);
    // The copies keep their order, A at 0 and B at 1. B's copy would hold the link, and it has
    // none while the document is not a project.
    EXPECT_TRUE(taskOf(a1->branches()[1].get())->relations().isEmpty());

    // The clipboard is left alone, so only the document's time scale differs between the two
    // pastes.
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    select({ a1.get() });
    controller->paste(nullptr);
    ASSERT_EQ(a1->branches().size(), 4);
    const auto relations = taskOf(a1->branches()[3].get())->relations();
    ASSERT_EQ(relations.size(), 1);
    // The second paste adds A at 2 and B at 3. The link must join these two copies and not lead
    // back to the original A or to the earlier copy at 0.
    EXPECT_EQ(relations[0]->predecessorTask(), taskOf(a1->branches()[2].get()));
}

} // namespace
