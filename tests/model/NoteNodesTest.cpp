/*
 * Tests the nodes that carry content for a branch or float on the map: title texts, notes,
 * pictures and connections. The fixture starts each test with a document and one root branch, and
 * replaces the shared note codec by a fake whose output is readable and whose writes are counted.
 * readNode() takes a node through the same XML init as loading, and save() sends the message on
 * which notes write their text into an archive. With these the tests follow a text or an image
 * from package part to node and back, and see when it is decoded, marked as changed or written.
 */
#include "ChangeRecorder.h"

#include "foundation/zip/QNZipArchive.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"
#include "support/RotatedJPEG.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Text that does not parse gives null here, which readNode() passes on as a failed read.
std::shared_ptr<platform::XMLElement> parsedElement(const QString &xml)
{
    const auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    return parsed ? parsed->rootElement() : nullptr;
}

qsizetype countOfChildren(const platform::XMLElement &element, const QString &name)
{
    return element.elementsForName(name).size();
}

// Looks into the node's own storage. The typed getters would not do, since they also answer
// defaults and derived values.
bool stores(KPNode &node, const QString &key)
{
    const auto stored = node.propertyStorage()->propertyByName(key);
    return stored && stored->hasValue();
}

// Makes a real PNG in memory, so that tests go through actual decoding. They tell one image from
// another by its size.
QByteArray pngOfSize(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// Null stands for both bad XML and an init that refuses the element. The init attaches the node to
// a parent, so callers take it out with setParentNode(nullptr) before they drop it.
template <class Node> std::shared_ptr<Node> readNode(KPNode *parent, const QString &xml)
{
    auto node = std::make_shared<Node>(KPNode::Uninitialised {});
    platform::Error error;
    const auto element = parsedElement(xml);
    if (!element || !node->initWithParentXMLElement(parent, *element, &error))
        return nullptr;
    return node;
}

// A stand-in for the Word RTF bridge: "RTF" is the text behind a marker, and
// every call is counted.
struct FakeCodec
{
    // Compared after each save to tell whether a part was written again or left alone.
    int writes = 0;

    KPNoteTextCodec codec()
    {
        KPNoteTextCodec made;
        made.readRTF = [](const QByteArray &data,
                           QVariantMap *attributes) -> std::optional<platform::AttributedString> {
            // Data without the marker is reported as unreadable, not as an empty text.
            if (!data.startsWith("{\\rtf1 "))
                return std::nullopt;
            // Gives the tests a value by which to see that the attributes read with the text reach
            // the note.
            attributes->insert(QStringLiteral("paper"), QStringLiteral("A4"));
            // Drops the 7 bytes of the marker and the closing brace. "{\rtf1 Plan}" has 12 bytes,
            // so 12 - 8 = 4 bytes from position 7 give "Plan".
            const QByteArray body = data.mid(7, data.size() - 8);
            return platform::AttributedString(QString::fromUtf8(body));
        };
        // The function keeps a pointer to this object for its count, so the FakeCodec has to live
        // as long as its codec is installed.
        made.writeRTF
            = [this](const platform::AttributedString &text, const QVariantMap &) -> QByteArray {
            ++writes;
            return QByteArray("{\\rtf1 ") + text.string().toUtf8() + QByteArray("}");
        };
        // Puts "[picture]" where the text has the path in brackets, and ignores the picture's
        // bytes. A path that does not occur leaves the text as it was.
        made.embedIncludedPicture
            = [](const QByteArray &rtf, const QString &path, const QByteArray &) {
                  QByteArray result = rtf;
                  const QByteArray field = QByteArray("[") + path.toUtf8() + QByteArray("]");
                  result.replace(field, QByteArray("[picture]"));
                  return result;
              };
        return made;
    }
};

// Each test gets a document with one root branch, a clean recorder and the fake codec in place.
class NoteNodesTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
    FakeCodec fake;
    // Fetched while the fixture is constructed, before SetUp() installs the fake, so this holds
    // the codec that was in place before the test.
    KPNoteTextCodec programCodec = KPCommentNode::textCodec();

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        KPCommentNode::setTextCodec(fake.codec());
        // The root is added with undo switched off, so that the setup leaves no step for a test to
        // stumble over. The take() below clears away the messages that adding it caused.
        document->disableUndo();
        document->addRootBranch(root);
        document->enableUndo();
        recorder.take();
    }
    void TearDown() override
    {
        // The codec is shared by every KPCommentNode and not owned by the document. If it were
        // left in place, later tests would call into a fake that no longer exists.
        KPCommentNode::setTextCodec(programCodec);
        RecordedDocumentTest::TearDown();
    }
    // Reaches the notes as observers of the document and not by direct calls. The error stays in
    // here, so a test that wants to see it calls the note itself.
    void save(QNZipArchive &archive)
    {
        platform::Error error;
        document->observers()->send(
            &KPNodeObserving::DocumentNodeWillSave::notifiedOfDocumentNodeWillSaveOutError,
            document.get(), &archive, &error);
    }
};

TEST_F(NoteNodesTest, TitleNodeStoresOnlyWhatDiffersFromItsDefaults)
{
    KPTextNode *title = root->titleNode();
    EXPECT_TRUE(title->includeInExport());
    // Set to 150 and back to the default of 200, the width must leave no entry in the XML below.
    title->setWrapwidth(150);
    title->setWrapwidth(200);
    EXPECT_EQ(title->wrapwidth(), 200);
    title->setIncludeInExport(false);
    EXPECT_FALSE(title->includeInExport());
    // False differs from the default and is therefore stored, as the number 0. Setting it back to
    // true removes the entry altogether.
    EXPECT_EQ(title->propertyStorage()
                  ->propertyByName(QStringLiteral("branchtext.export"))
                  ->value()
                  .toInt(),
        0);
    const auto element = title->XMLElement();
    const QString xml = element->XMLString();
    EXPECT_FALSE(xml.contains(QStringLiteral("branchtext.wrapwidth"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("branchtext.export"))) << xml.toStdString();
    title->setIncludeInExport(true);
    EXPECT_FALSE(stores(*title, QStringLiteral("branchtext.export")));

    // Title edits have their own step name; other title keys the generic one.
    const auto text = title->propertyByName(QStringLiteral("branchtext.text"));
    const auto font = title->makePropertyWithName(QStringLiteral("branchtext.bgcolor"));
    EXPECT_EQ(title->undoActionForProperty(text, {}), QStringLiteral("Typing"));
    EXPECT_EQ(title->undoActionForProperty(font, {}), QStringLiteral("_object"));

    // An element without a text property gives a null text, not an empty one.
    const auto bare = readNode<KPTextNode>(root.get(), QStringLiteral("<branchtext OId=\"{A}\"/>"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->text().isNull());
    bare->setParentNode(nullptr);
}

TEST_F(NoteNodesTest, TitlesFromTexts)
{
    // Short lines are joined, with a space for each line break, while "Hello world" and "Line one"
    // are long enough to stand alone. Outer blanks are dropped, a title is cut at 30 characters,
    // so 42 letters give 30, and blank text gives "untitled".
    const struct
    {
        QString text;
        QString title;
    } cases[] = {
        { QStringLiteral(""), QStringLiteral("untitled") },
        { QStringLiteral("   \t "), QStringLiteral("untitled") },
        { QStringLiteral("A\nB"), QStringLiteral("A B") },
        { QStringLiteral("Hello world\nSecond"), QStringLiteral("Hello world") },
        { QStringLiteral("Hi\nThere\nMore text"), QStringLiteral("Hi There More text") },
        { QString(42, QLatin1Char('x')), QString(30, QLatin1Char('x')) },
        { QStringLiteral("  Line one\r\nnext"), QStringLiteral("Line one") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPCommentNode::titleFromString(c.text), c.title) << c.text.toStdString();
}

TEST_F(NoteNodesTest, RichNoteDerivesItsTitleAndPlainNoteKeepsTextAsTitle)
{
    const auto note = root->addTextnote();
    note->setText(platform::AttributedString(QStringLiteral("Hello world")));
    EXPECT_EQ(note->title(), QStringLiteral("Hello world"));
    // Setting the text also stores the title made from it, so the title is there without the text
    // having to be loaded.
    EXPECT_TRUE(stores(*note, QStringLiteral("branchtextnote.text")));
    EXPECT_EQ(note->textmode(), 0);
    // A rich note has no wrap width, and asking for it raises an assertion. Callers have to check
    // the kind of note first.
    EXPECT_THROW(note->wrapwidth(), platform::InternalInconsistency);

    const auto empty = root->addTextnote();
    // An empty text gives no title at all, in contrast to titleFromString(), which answers
    // "untitled" for an empty string.
    empty->setText(platform::AttributedString());
    EXPECT_TRUE(empty->title().isNull());

    const auto floating = std::make_shared<KPCommentNode>();
    floating->setPlainText(true);
    document->addComment(floating);
    // In a plain note the string is the title itself. textString() therefore stays null, and
    // text() answers with the title's words.
    floating->setTextString(QStringLiteral("On the map"));
    EXPECT_EQ(floating->title(), QStringLiteral("On the map"));
    EXPECT_TRUE(floating->textString().isNull());
    EXPECT_EQ(floating->text()->string(), QStringLiteral("On the map"));
    floating->setWrapwidth(120);
    // A width of 0 removes the stored 120, and the getter goes back to its default of 200.
    floating->setWrapwidth(0);
    EXPECT_FALSE(stores(*floating, QStringLiteral("floatingtext.wrapwidth")));
    EXPECT_EQ(floating->wrapwidth(), 200);
    // The counterpart of the wrap width above: the text mode belongs to rich notes, and a plain
    // one refuses it.
    EXPECT_THROW(floating->setTextmode(1), platform::InternalInconsistency);

    // No target makes an empty connection and no floating target.
    floating->setFloatingTargetNode(nullptr);
    ASSERT_TRUE(floating->connection());
    EXPECT_EQ(floating->floatingTargetNode(), nullptr);
    floating->setFloatingTargetNode(root.get());
    EXPECT_EQ(floating->floatingTargetNode(), root.get());
    // The link can also be followed from the other end: given the branch, the document finds the
    // note that points to it.
    EXPECT_EQ(document->commentsLinkedTo(root.get()).size(), 1);
}

// A note's plain text is a property like any other: read and written by name.
TEST_F(NoteNodesTest, ARichNotesPlainTextIsReadAndWrittenByName)
{
    const auto note = root->addTextnote();
    note->setText(platform::AttributedString(QStringLiteral("Hello world")));
    const QString key = QStringLiteral("branchtextnote.plaintext");
    PMContext *resolver = document->defaultContext();
    EXPECT_EQ(resolver->propertyValueByName(key, note.get()).toString(), QStringLiteral("Hello world"));
    // Nothing is stored under this key, yet the resolver makes a property for it. Setting its
    // value must change the note's text.
    const auto written = resolver->makeProperty(PMReference::referenceByName(key), note.get());
    ASSERT_TRUE(written);
    written->setValue(QStringLiteral("Goodbye"));
    EXPECT_EQ(note->textString(), QStringLiteral("Goodbye"));
    EXPECT_FALSE(stores(*note, key)) << "the text is the note's, not a stored value";
}

// Pictures and notes answer the element name of where they are, fixed once
// asked; joining the document's floating objects asks again.
TEST_F(NoteNodesTest, NodeNamesFollowWhereTheNodeIs)
{
    const auto picture = root->addPicture();
    EXPECT_EQ(picture->nodeName(), QStringLiteral("branchpicture"));
    const auto floating = std::make_shared<KPPictureNode>();
    EXPECT_EQ(floating->nodeName(), QStringLiteral("branchpicture")) << "not yet floating";
    document->addPicture(floating);
    EXPECT_EQ(floating->nodeName(), QStringLiteral("floatingpicture"));
    // The local pointer keeps the picture alive after the branch has let go of it, so its name can
    // still be asked.
    root->setPicture(nullptr);
    EXPECT_EQ(picture->nodeName(), QStringLiteral("branchpicture")) << "fixed at first use";

    EXPECT_EQ(root->addTextnote()->nodeName(), QStringLiteral("branchtextnote"));
    const auto text = std::make_shared<KPCommentNode>();
    text->setPlainText(true);
    document->addComment(text);
    EXPECT_EQ(text->nodeName(), QStringLiteral("floatingtext"));
}

TEST_F(NoteNodesTest, TextPartIsWrittenOnlyWhenChangedOrMissing)
{
    const auto note = root->addTextnote();
    note->setText(platform::AttributedString(QStringLiteral("Plan")));
    const QString part = note->RTFRepresentationName();
    // The same place is written in three ways: a plain path in the package, that path behind
    // "local:" as target, and with backslashes in the rtfstream attribute.
    EXPECT_EQ(note->targetRef(), QStringLiteral("local:") + part);
    EXPECT_EQ(note->XMLElement()->attributeValue(QStringLiteral("rtfstream")),
        QString(part).replace(QLatin1Char('/'), QLatin1Char('\\')));
    // A note made without a target is named by its id.
    auto unnamed = std::make_shared<KPCommentNode>();
    unnamed->setText(platform::AttributedString(QStringLiteral("Loose")));
    EXPECT_EQ(
        unnamed->XMLElement()->attributeValue(QStringLiteral("rtfstream")), unnamed->uniqueId());

    QNZipArchive archive;
    save(archive);
    EXPECT_EQ(archive.dataByPath(part), QByteArray("{\\rtf1 Plan}"));
    // Nothing changed since the first save and the part is there, so the count stays at 1.
    save(archive);
    EXPECT_EQ(fake.writes, 1);
    EXPECT_FALSE(note->isDataDirty());

    // A missing part is written again, an emptied text removes its data.
    archive.removeFilePath(part);
    // The note itself is not marked as changed here. That its part is missing from the archive is
    // reason enough to write it again.
    save(archive);
    EXPECT_EQ(fake.writes, 2);
    // An emptied text must not leave the old words behind in the package.
    note->setText(platform::AttributedString());
    save(archive);
    EXPECT_TRUE(archive.dataByPath(part).isEmpty());

    // Without a writer the save fails and the text stays to be written.
    KPCommentNode::setTextCodec({});
    note->setText(platform::AttributedString(QStringLiteral("Later")));
    platform::Error error;
    // Called directly and not through save(), so that the error can be looked at.
    note->notifiedOfDocumentNodeWillSaveOutError(document.get(), &archive, &error);
    EXPECT_FALSE(error.localizedFailureReason.isEmpty());
    EXPECT_TRUE(note->isDataDirty());
}

TEST_F(NoteNodesTest, ReadingLoadsTheTextPartOnFirstUse)
{
    QNZipArchive &package = document->resourceArchive();
    package.setDataForFilePath(
        QByteArray("{\\rtf1 See [C:\\pic.png] here}"), QStringLiteral("text/n1.rtf"));
    package.setDataForFilePath(pngOfSize(2, 2), QStringLiteral("Resources/pic.png"));
    // The stream name comes with backslashes and must be found under the forward slash path used
    // in the package. The linked picture names both its old file path, which the RTF mentions, and
    // the package part with its bytes.
    const auto note = readNode<KPCommentNode>(root.get(),
        QStringLiteral("<branchtextnote OId=\"{N1}\" rtfstream=\"text\\n1.rtf\">"
                       "<LinkedFiles.list><attachment OId=\"{L}\" filehandle.ref=\"{F}\">"
                       "<filehandle OId=\"{F}\" filepath=\"$MMCDIRC:\\pic.png\""
                       " streamname=\"Resources\\pic.png\" embed=\"-1\"/></attachment>"
                       "</LinkedFiles.list></branchtextnote>"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->targetRef(), QStringLiteral("local:text/n1.rtf"));
    EXPECT_EQ(note->relatedLinks().size(), 1);
    EXPECT_FALSE(note->isDataDirty());
    // Reading the element does not open the text part. Until text() is called there is no string
    // to answer.
    EXPECT_TRUE(note->textString().isNull());

    // Loading the text also embeds the linked picture. Its file path $MMCDIRC:\pic.png reaches the
    // codec as C:\pic.png, which is what stands in brackets in the RTF, so the fake can replace
    // it.
    const auto text = note->text();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), QStringLiteral("See [picture] here"));
    // With the picture now inside the text the link has served its purpose and is dropped. The
    // stored part no longer matches the text, so the note counts as changed.
    EXPECT_TRUE(note->relatedLinks().isEmpty());
    EXPECT_EQ(note->attributes().value(QStringLiteral("paper")), QStringLiteral("A4"));
    EXPECT_TRUE(note->isDataDirty());
    note->setParentNode(nullptr);

    // An old HTML part is converted and named as RTF from now on.
    package.setDataForFilePath(QByteArray("<html><body><p>Old <b>note</b></p></body></html>"),
        QStringLiteral("notes/abc.HTML"));
    // The extension is in capitals to show that HTML is recognised whatever its case.
    const auto old = readNode<KPCommentNode>(
        root.get(), QStringLiteral("<branchtextnote OId=\"{N2}\" rtfstream=\"notes\\abc.HTML\"/>"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->targetRef(), QStringLiteral("local:notes/abc.rtf"));
    // An HTML note counts as changed as soon as it is read, because no part exists yet under its
    // new name. Its string is there at once too, without a call of text().
    EXPECT_TRUE(old->isDataDirty());
    EXPECT_EQ(old->textString(), QStringLiteral("Old note"));
    old->setParentNode(nullptr);

    // No part name, no note.
    EXPECT_FALSE(
        readNode<KPCommentNode>(root.get(), QStringLiteral("<branchtextnote OId=\"{N3}\"/>")));
}

// Reading a note is no change: a save leaves its stored part as it was,
// and the title its text gives is answered, not stored; only a change of
// its text writes it again.
TEST_F(NoteNodesTest, ANoteReadButNotChangedKeepsItsStoredBytes)
{
    QNZipArchive &package = document->resourceArchive();
    const QByteArray stored("{\\rtf1 Kept as written}");
    package.setDataForFilePath(stored, QStringLiteral("text/n4.rtf"));
    const auto note = readNode<KPCommentNode>(
        root.get(), QStringLiteral("<branchtextnote OId=\"{N4}\" rtfstream=\"text\\n4.rtf\"/>"));
    ASSERT_TRUE(note);
    // Empties the recorder of what reading and attaching sent, so the check below sees the effect
    // of loading the text alone.
    recorder.take();
    ASSERT_TRUE(note->text());
    EXPECT_EQ(note->textString(), QStringLiteral("Kept as written"));
    EXPECT_EQ(note->title(), QStringLiteral("Kept as written"));
    EXPECT_FALSE(stores(*note, QStringLiteral("branchtextnote.text")));
    EXPECT_TRUE(recorder.take().isEmpty());
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(note->isDataDirty());
    platform::Error error;
    // The note is unchanged and its part is present in this package, so the writer is not called
    // and the bytes stay as they are.
    note->notifiedOfDocumentNodeWillSaveOutError(document.get(), &package, &error);
    EXPECT_EQ(fake.writes, 0);
    EXPECT_EQ(package.dataByPath(QStringLiteral("text/n4.rtf")), stored);

    // From here the note counts as changed: the next save calls the writer once, and the title is
    // stored along with the text.
    note->setText(platform::AttributedString(QStringLiteral("Changed")));
    note->notifiedOfDocumentNodeWillSaveOutError(document.get(), &package, &error);
    EXPECT_EQ(fake.writes, 1);
    EXPECT_EQ(package.dataByPath(QStringLiteral("text/n4.rtf")), QByteArray("{\\rtf1 Changed}"));
    EXPECT_EQ(note->title(), QStringLiteral("Changed"));
    EXPECT_TRUE(stores(*note, QStringLiteral("branchtextnote.text"))) << "an edit keeps the title";
    note->setParentNode(nullptr);
}

TEST_F(NoteNodesTest, FloatingTextReadInABranchListBelongsToTheDocument)
{
    // Old place and new owner differ: the element is read with the branch as parent, but the note
    // ends up under the document, and the branch becomes its floating target. The element name is
    // what makes it a plain note.
    const auto floating = readNode<KPCommentNode>(root.get(),
        QStringLiteral("<floatingtext OId=\"{T}\"><properties.list>"
                       "<p n=\"floatingtext.text\" v=\"Note\"/></properties.list></floatingtext>"));
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->parentNode(), document.get());
    EXPECT_EQ(floating->floatingTargetNode(), root.get());
    EXPECT_TRUE(floating->isPlainText());
    EXPECT_EQ(floating->XMLElement()->name(), QStringLiteral("floatingtext"));
    floating->setParentNode(nullptr);
}

TEST_F(NoteNodesTest, PictureSizesFitTheImage)
{
    const struct
    {
        QSize size;
        QSize image;
        QSize fitted;
    } cases[] = {
        { { 200, 100 }, { 400, 200 }, { 200, 100 } },
        { { 5, 5 }, { 100, 100 }, { 16, 16 } },
        // Fitted past the limits: the longer side is held at 1000, the
        // shorter one at 16.
        { { 100, 100 }, { 1000, 10 }, { 1000, 16 } },
        { { 16, 16 }, { 100, 1000 }, { 16, 160 } },
    };
    // The result keeps the image's proportions within limits of 16 and 1000. A 1:10 image with its
    // short side at 16 gets 160 for the long one. At 100:1 a width of 1000 leaves a height of 10,
    // which is raised to 16 at the cost of the proportions.
    for (const auto &c : cases)
        EXPECT_EQ(KPPictureNode::adjustSizeImageSize(c.size, c.image), c.fitted);
    KPPictureNode bare;
    // Without an image there are no proportions to keep and just the limits apply, so 2000 becomes
    // 1000 on both sides.
    EXPECT_EQ(bare.adjustSize({ 2000, 2000 }), QSize(1000, 1000));
    EXPECT_TRUE(bare.image().isNull());
}

TEST_F(NoteNodesTest, PictureDecodesOnceUntilItsTargetChanges)
{
    const auto picture = root->addPicture();
    // The bytes go into the package under Resources/, and the picture's target then points to
    // them.
    picture->addPictureData(pngOfSize(40, 20), QStringLiteral("a.png"));
    EXPECT_TRUE(picture->targetRef().startsWith(QStringLiteral("local:Resources/")));
    EXPECT_EQ(picture->image().size(), QSize(40, 20));
    // For a 2:1 image in a square of 100 the answer lies halfway between fitting inside, 100 by
    // 50, and covering it, 200 by 100.
    EXPECT_EQ(picture->adjustSize({ 100, 100 }), QSize(150, 75));
    // New data means a new target, so the 40 by 20 image decoded before must not be answered
    // again.
    picture->addPictureData(pngOfSize(10, 30), QStringLiteral("b.png"));
    EXPECT_EQ(picture->image().size(), QSize(10, 30));

    // Bytes that do not decode show the placeholder and are tried again.
    picture->addPictureData(QByteArray("not a picture"), QStringLiteral("c.png"));
    EXPECT_EQ(picture->image(), KPPictureNode::placeholderImage());

    EXPECT_EQ(picture->p_title(), QStringLiteral("branchpicture.text"));
    EXPECT_EQ(picture->XMLElement()->name(), QStringLiteral("branchpicture"));

    const auto floating = std::make_shared<KPPictureNode>();
    document->addPicture(floating);
    EXPECT_EQ(floating->p_export(), QStringLiteral("floatingpicture.export"));
    // Unlike a floating note, which gets an empty connection from a null target, a picture is left
    // without any.
    floating->setFloatingTargetNode(nullptr);
    EXPECT_FALSE(floating->connection());
    floating->setFloatingTargetNode(root.get());
    EXPECT_EQ(floating->floatingTargetNode(), root.get());
    EXPECT_EQ(floating->connection()->parentNode(), floating.get());
}

TEST_F(NoteNodesTest, OldDocumentsTurnEXIFOrientationIntoThePictureStyle)
{
    QTemporaryDir folder;
    // The helper answers an empty path if the file cannot be written, so that is ruled out before
    // the path is used.
    const QString path = testsupport::writeRotatedJPEG(folder, QStringLiteral("turned.jpg"));
    ASSERT_FALSE(path.isEmpty());

    const auto picture = root->addPicture();
    // The turn is recorded as a style value and the width and height are stored for the turned
    // picture: 20 by 40, while the image itself decodes as 40 by 20.
    EXPECT_TRUE(picture->fixEXIFRotationForImageWithPath(path));
    EXPECT_EQ(picture->intPropertyOr("branchpicture.rotatefliptype", 0), 1);
    // The size is the upright one, which the turned picture fills.
    EXPECT_EQ(picture->intPropertyOr("branchpicture.width", 0), 20);
    EXPECT_EQ(picture->intPropertyOr("branchpicture.height", 0), 40);
    // A file that cannot be read is answered with false.
    EXPECT_FALSE(
        picture->fixEXIFRotationForImageWithPath(folder.filePath(QStringLiteral("none.jpg"))));

    // Loading does it only for documents of builds up to 701.
    const auto later = root->addPicture();
    later->setTargetRef(QStringLiteral("file:") + path);
    // The origin has to be set before image() is called, because it is the loading that decides
    // whether to correct the rotation.
    document->setDocumentOrigin(1, 702);
    EXPECT_EQ(later->image().size(), QSize(40, 20));
    EXPECT_EQ(later->intPropertyOr("branchpicture.rotatefliptype", 0), 0);
    // This takes a second picture, as the first has already been decoded and would not be loaded
    // again.
    const auto old = root->addPicture();
    old->setTargetRef(QStringLiteral("file:") + path);
    document->setDocumentOrigin(1, 701);
    EXPECT_EQ(old->image().size(), QSize(40, 20));
    EXPECT_EQ(old->intPropertyOr("branchpicture.rotatefliptype", 0), 1);
}

TEST_F(NoteNodesTest, ConnectionElementsRoundTrip)
{
    const auto target = makeBranch(QStringLiteral("target"));
    root->insertBranch(target, -1);
    const auto connection = root->addConnection();
    connection->setTargetNode(target.get());
    // The target is kept as the branch's id behind "branch:", while the XML attribute below holds
    // the bare id. Reading puts the prefix back.
    EXPECT_EQ(connection->targetRef(), QStringLiteral("branch:") + target->uniqueId());
    EXPECT_EQ(connection->targetNode(), target.get());
    connection->setTitle(QStringLiteral("depends"));

    const auto element = connection->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("branchrelation"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("target")), target->uniqueId());
    // The title goes into the same list as the other properties: a second list would show up in
    // this count.
    EXPECT_EQ(countOfChildren(*element, QStringLiteral("properties.list")), 1);
    const auto read = readNode<KPConnectionNode>(root.get(), element->XMLString());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->targetRef(), connection->targetRef());
    EXPECT_EQ(read->subtype(), KPReferenceNode::SubtypeConnection);
    EXPECT_EQ(read->title(), QStringLiteral("depends"));
    read->setParentNode(nullptr);

    connection->setTargetNode(nullptr);
    EXPECT_TRUE(connection->targetRef().isEmpty());
    EXPECT_EQ(connection->targetNode(), nullptr);

    // A connection into another file.
    const auto external = std::make_shared<KPConnectionNode>();
    external->setTargetRef(QStringLiteral("branch:{B}"));
    auto link = std::make_shared<KPReferenceNode>();
    link->setTargetRef(QStringLiteral("file:/home/ann/other.ztdx"));
    // The link is what turns this into a connection to another file: both the element name and the
    // attribute for the target differ from those of an ordinary connection.
    external->setExternalLink(link);
    const auto externalElement = external->XMLElement();
    EXPECT_EQ(externalElement->name(), QStringLiteral("branchrelation_external"));
    EXPECT_EQ(externalElement->attributeValue(QStringLiteral("targetoid")), QStringLiteral("{B}"));
    const auto externalRead = readNode<KPConnectionNode>(root.get(), externalElement->XMLString());
    ASSERT_TRUE(externalRead);
    EXPECT_EQ(externalRead->subtype(), KPReferenceNode::SubtypeLinkedConnection);
    ASSERT_TRUE(externalRead->relatedLink());
    EXPECT_TRUE(externalRead->relatedLink()->packAsReference());
    EXPECT_EQ(
        externalRead->relatedLink()->targetRef(), QStringLiteral("file:/home/ann/other.ztdx"));
    EXPECT_EQ(externalRead->targetRef(), QStringLiteral("branch:{B}"));
    // The target id belongs to the other file, so no node is found for it here. The reference
    // itself is kept.
    EXPECT_EQ(externalRead->targetNode(), nullptr);
    EXPECT_EQ(externalRead->p_title(), QStringLiteral("branchrelation_external.text"));
    externalRead->setParentNode(nullptr);

    // One whose file handle is missing keeps its target through a save.
    const auto bare = readNode<KPConnectionNode>(
        root.get(), QStringLiteral("<branchrelation_external targetoid=\"{C}\"/>"));
    ASSERT_TRUE(bare);
    const auto saved = readNode<KPConnectionNode>(root.get(), bare->XMLElement()->XMLString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->targetRef(), QStringLiteral("branch:{C}"));
    bare->setParentNode(nullptr);
    saved->setParentNode(nullptr);

    // As a plain reference this node has no name of its own to show, even with its target still
    // set.
    external->setType(KPReferenceNode::KindReference);
    EXPECT_TRUE(external->referenceName().isEmpty());
}

TEST_F(NoteNodesTest, OpeningAConnectionExpandsAndSelectsItsTarget)
{
    const auto a = makeBranch(QStringLiteral("a"));
    const auto aa = makeBranch(QStringLiteral("aa"));
    root->insertBranch(a, -1);
    a->insertBranch(aa, -1);
    // The target lies two levels down and both branches above it are collapsed, so each of them
    // has to be opened for aa to be visible.
    root->setValueForPropertyName(true, QStringLiteral("branch.collapsed"));
    a->setValueForPropertyName(true, QStringLiteral("branch.collapsed"));
    QList<std::pair<KPDocumentNode *, KPSelection::Ptr>> selected;
    auto other = std::make_shared<KPDocumentNode>();
    const auto elsewhere = makeBranch(QStringLiteral("elsewhere"));
    other->addRootBranch(elsewhere);
    QStringList opened;
    // The two functions stand in for the program's window: one receives the selection, the other
    // opens a file and answers its document. Both refer to locals of this test, so the navigator
    // has to be cleared before the test ends.
    KPConnectionNode::setNavigator(
        { [&](KPDocumentNode *document, const KPSelection::Ptr &selection) {
             selected.append({ document, selection });
         },
            [&](const QString &path) {
                opened << path;
                return other.get();
            } });

    const auto connection = root->addConnection();
    connection->setTargetNode(aa.get());
    EXPECT_TRUE(connection->showTarget());
    EXPECT_FALSE(root->branchStyle()->branchCollapsed());
    EXPECT_FALSE(a->branchStyle()->branchCollapsed());
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.last().first, document.get());
    EXPECT_EQ(selected.last().second->firstNode(), aa.get());

    auto link = std::make_shared<KPReferenceNode>();
    link->setTargetRef(QStringLiteral("file:/home/ann/other.ztdx"));
    // With an external link the target is looked up in the document that the opener answers. The
    // opener gets the bare path, without "file:".
    connection->setExternalLink(link);
    connection->setTargetRef(QStringLiteral("branch:") + elsewhere->uniqueId());
    EXPECT_TRUE(connection->showTarget());
    EXPECT_EQ(opened, QStringList { QStringLiteral("/home/ann/other.ztdx") });
    EXPECT_EQ(selected.last().first, other.get());
    EXPECT_EQ(selected.last().second->firstNode(), elsewhere.get());
    // The file opens but holds no such branch. showTarget() still answers true, and the count of
    // selections stays at 2.
    connection->setTargetRef(QStringLiteral("branch:{GONE}"));
    EXPECT_TRUE(connection->showTarget());
    EXPECT_EQ(selected.size(), 2);

    KPConnectionNode::setNavigator({});
    other->destroy();
}

} // namespace

TEST_F(NoteNodesTest, TheProgramsOwnCodecReadsBackWhatItWritesAsWordRTF)
{
    // The codec saved by the fixture is used directly here, since the fake is installed in
    // KPCommentNode while the test runs.
    ASSERT_TRUE(programCodec.readRTF && programCodec.writeRTF && programCodec.embedIncludedPicture);
    platform::AttributedString text(QStringLiteral("Plain "));
    text.append(QStringLiteral("red"),
        { { platform::AttributedString::ForegroundColor, QColor(Qt::red) } });
    const QByteArray rtf = programCodec.writeRTF(text, {});
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    QVariantMap attributes;
    const auto back = programCodec.readRTF(rtf, &attributes);
    ASSERT_TRUE(back);
    // Trimmed because the text read back may end in a paragraph break that was not in the
    // original.
    EXPECT_EQ(back->string().trimmed(), text.string());
    // "Plain " fills positions 0 to 5 and "red" 6 to 8, so index 7 lies inside the coloured run.
    EXPECT_EQ(back->attributesAtIndex(7).value(platform::AttributedString::ForegroundColor)
                  .value<QColor>(),
        QColor(Qt::red));
}

// Each kind's facade reads back what it wrote, under the kind's own keys.
TEST_F(NoteNodesTest, StyleFacadesOfPicturesTextsAndConnections)
{
    auto onBranch = root->addPicture();
    onBranch->pictureStyle()->setPictureOpacity(0.5f);
    EXPECT_FLOAT_EQ(onBranch->pictureStyle()->pictureOpacity(), 0.5f);
    // The prefix follows the place of the picture, so the same facade uses branchpicture keys on a
    // branch and floatingpicture keys on the map.
    EXPECT_EQ(onBranch->pictureStyle()->prefix(), QStringLiteral("branchpicture"));

    auto floating = std::make_shared<KPPictureNode>();
    document->addFloatingNode(floating);
    EXPECT_EQ(floating->pictureStyle()->prefix(), QStringLiteral("floatingpicture"));
    floating->pictureStyle()->setPictureRotateFlip(5);
    EXPECT_EQ(floating->pictureStyle()->pictureRotateFlip(), 5);
    // Turning the floating picture must not show on the other one, which still answers its default
    // of 0.
    EXPECT_EQ(onBranch->pictureStyle()->pictureRotateFlip(), 0);

    auto text = std::make_shared<KPCommentNode>();
    text->setPlainText(true);
    document->addFloatingNode(text);
    text->floatingStyle()->setFloatingTargetOffset(QPointF(30, -20));
    EXPECT_EQ(text->floatingStyle()->floatingTargetOffset(), QPointF(30, -20));

    auto connection = root->addConnection();
    // The test reads the width first and adds 2 to it. The new value thus differs from the
    // default, whatever that is, and a setter without effect would be noticed.
    const float before = connection->connectionStyle()->connectionLineWidth();
    connection->connectionStyle()->setConnectionLineWidth(before + 2);
    EXPECT_FLOAT_EQ(connection->connectionStyle()->connectionLineWidth(), before + 2);
}
