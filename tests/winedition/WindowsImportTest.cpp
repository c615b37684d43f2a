/*
 * These tests build Windows-edition map files byte by byte with WinStreamBuilder and check what
 * the import code makes of them. Small helpers make ids, references, rectangles, the compressed
 * container and a sample map. The WindowsImportTest cases pass such bytes through importer() and
 * inspect the document that generateDocumentNode() returns. The WindowsModelTest cases stop one
 * stage earlier: they load a stream into a KPPersistentObjectManager and query the objects read
 * from it by id. Whoever edits a stream must keep its leading record count, and the property count
 * given to each record, in step with what follows.
 */
#include "foundation/text/FontList.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "package/KPBinPersistentStorageManager.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPersistentObjectManager.h"
#include "package/WinStreamBuilder.h"
#include "scheduling/KPSchedulingSetup.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "winedition/KPWINDocumentImporter.h"
#include "winedition/KPWINObjectModel.h"
#include "winedition/KPWINRepository.h"

#include <QBuffer>
#include <functional>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include "platform/Bundle.h"
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Gives object n its 32-digit hexadecimal id, zero-padded and in upper case; id(10) ends in 0A and
// id(20) in 14. The tests compare this text directly with uniqueId() and pass it to
// getObjectById(), so the case and the padding matter.
QByteArray id(int n)
{
    return QByteArray::number(n, 16).rightJustified(32, '0').toUpper();
}

// A repository around sections, from the container's table: zero word,
// magic, flag, 33 unread bytes, inflated length, zlib payload.
QByteArray repository(const QList<std::pair<QByteArray, QByteArray>> &sections, qint32 statedDelta = 0)
{
    // The sections lie one after another in the payload, each as a 16-bit name length, the name, a
    // 32-bit data length and the data. The whole payload is compressed as one zlib stream, so a
    // reader has to inflate it before it can look for a section by name.
    WinStreamBuilder payload;
    for (const auto &[name, data] : sections)
        payload.i16(qint16(name.size())).bytes(name).i32(qint32(data.size())).bytes(data);
    // compressBound gives the largest size the result can have, so compress2 cannot run out of
    // room. The variable size goes in as the capacity and comes back as the length really written.
    uLongf size = compressBound(uLong(payload.out.size()));
    QByteArray compressed(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(compressed.data()), &size,
              reinterpret_cast<const Bytef *>(payload.out.constData()), uLong(payload.out.size()), 9);
    // Cuts off the unused tail of the buffer. Without this the file would carry zero bytes after
    // the end of the zlib stream.
    compressed.resize(qsizetype(size));
    // The length field holds the inflated size, not the compressed one. A statedDelta other than 0
    // makes it disagree with the payload, which is how DamagedFilesAreRefused gets a file whose
    // length is one byte too large.
    return WinStreamBuilder()
        .i32(0)
        .bytes("TQRepository1.0")
        .byte(1)
        .bytes(QByteArray(33, '\0'))
        .i32(qint32(payload.out.size()) + statedDelta)
        .bytes(compressed)
        .out;
}

// Adds a rectangle as 16 bytes of binary property, in the order left, top, right, bottom. It
// counts as one property of the record written last, so that record's property count must include
// it. The top is the smaller y here, since y grows downwards in these streams.
WinStreamBuilder &rect(WinStreamBuilder &b, const QByteArray &name, int l, int t, int r, int bottom)
{
    return b.binaryProp(name, WinStreamBuilder().i32(l).i32(t).i32(r).i32(bottom).out);
}

// A reference list is the raw ids one after another, 16 bytes each, because fromHex packs two
// digits of id() into a byte. refs({10, 20}) is therefore 32 bytes. A property that names a single
// object uses the same form with one entry.
QByteArray refs(std::initializer_list<int> ids)
{
    QByteArray bytes;
    for (int n : ids)
        bytes += QByteArray::fromHex(id(n));
    return bytes;
}

// Encodes a real 4 by 3 picture, so that the import can decode it and the test can ask for an
// image that is not null.
QByteArray png()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    // QImage leaves the pixels of a new image uninitialised, so they are filled before encoding to
    // get the same picture in each run.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small map: a document 800 high holding two root nodes; the first has
// a title, a note, a date, a URL attachment, a connection to the second by
// id and a sub-branch; a floating note hangs on the document.
QByteArray mapStream()
{
    WinStreamBuilder b;
    // A placeholder for the record count. The four bytes are overwritten at the end, once the
    // records are written.
    b.i32(14);
    // The last argument of record() is the number of properties that follow, here DocumentNode,
    // TimeType and DocumentSize. Objects point at each other by id and may name one that comes
    // later in the stream, as this record does with 2 and 3.
    b.record("CMindMapDoc", id(1), 3).binaryProp("DocumentNode", refs({2})).binaryProp("TimeType", refs({3}));
    b.binaryProp("DocumentSize", WinStreamBuilder().i32(1000).i32(800).out);
    b.record("CTimeTypeWeekly", id(3), 0);
    b.record("CMMDocumentNode", id(2), 4).binaryProp("SubnodesBin", refs({10, 20}));
    // The colour is packed as alpha, red, green, blue, here a half-transparent red.
    // SmallMapConverts expects plain opaque red for the page, so the alpha byte must not reach the
    // page colour.
    b.longProp("DocBGColor", qint32(0x80ff0000u)).longProp("HorizontalGap", 30);
    // One list holds both kinds of floating object: 40 is a note and 25 a picture. The import has
    // to sort them by class into the document's comments and pictures.
    b.binaryProp("ExternalObjectsListBin", refs({40, 25}));
    // Root node 10: title through container item and item object.
    b.record("CNode", id(10), 6).binaryProp("ObjectListBin", refs({11})).binaryProp("SubnodesBin", refs({30}));
    rect(b, "BoundingRect", 120, 40, 220, 80);
    // The two resources end up in different places. Number 16 holds a URL link and becomes an
    // attachment, while 18 is a branch relation and becomes a connection to another node.
    b.binaryProp("CTextNote", refs({14})).binaryProp("TimeInfo", refs({15})).binaryProp("ResourceListBin", refs({16, 18}));
    // A title is reached through three steps: the node's object list names a container item, that
    // names an item object, and its ContainedObject is the text view. The embedded picture of node
    // 20 hangs on the same kind of chain, with an image view at its end.
    b.record("CContainerItem", id(11), 1).binaryProp("ObjectListBin", refs({12}));
    b.record("CItemObject", id(12), 1).binaryProp("ContainedObject", refs({13}));
    b.record("CTextView", id(13), 1).stringProp("Text", QStringLiteral("Plan"));
    b.record("CTextNote", id(14), 1).stringProp("NoteText", QStringLiteral("remember"));
    b.record("CTimeInfo", id(15), 2).doubleProp("StartTime", 0).doubleProp("EndTime", 63072000);
    b.record("CObjectRes", id(16), 2).stringProp("Text", QStringLiteral("site")).binaryProp("LinkObject", refs({17}));
    b.record("CUrlLink", id(17), 1).stringProp("UrlPath", QStringLiteral("https://example.org/"));
    b.record("CBranchRelationObjectRes", id(18), 1).binaryProp("LinkObject", refs({19}));
    // The target is stored as an object id in a property of its own and there is no LinkTarget
    // reference beside it, so the connection has to be resolved from this id alone.
    b.record("CRelationLink", id(19), 1).binaryProp("LinkTargetOID", QByteArray::fromHex(id(20)));
    // Root node 20: an embedded picture; the document has a floating one.
    b.record("CNode", id(20), 3).binaryProp("ObjectListBin", refs({21})).binaryProp("ExternalObjectsListBin", refs({26}));
    // This rectangle and the one of note 26 fix the offset tested later: the note's left edge lies
    // at 300 against 100 here, and its top at 50 against 100.
    rect(b, "BoundingRect", 100, 100, 180, 140);
    b.record("CNoteTextView", id(26), 2).stringProp("Text", QStringLiteral("beside"));
    rect(b, "BoundingRect", 300, 50, 420, 110);
    b.record("CContainerItem", id(21), 1).binaryProp("ObjectListBin", refs({22}));
    b.record("CItemObject", id(22), 1).binaryProp("ContainedObject", refs({23}));
    b.record("CImageView", id(23), 3).binaryProp("FileHandle", refs({24})).stringProp("Name", QStringLiteral("pic"));
    rect(b, "BoundingRect", 0, 0, 40, 30);
    b.record("CFileHandle", id(24), 2).stringProp("FilePath", QStringLiteral("C:\\pics\\p.png")).binaryProp("FileStream", png());
    // Shares file handle 24 with the embedded picture, so one stored PNG has to serve two picture
    // nodes.
    b.record("CFloatingImageView", id(25), 2).binaryProp("FileHandle", refs({24})).stringProp("Name", QStringLiteral("float"));
    b.record("CNode", id(30), 0);
    // Count: 1,3,2,10-19,20-26,30,40 = 22 records.
    b.record("CNoteTextView", id(40), 1).stringProp("Text", QStringLiteral("floating"));
    // Overwrites the first four bytes in place. The count must equal the number of record() calls
    // above, so adding or removing an object means changing the 22 as well.
    b.out.replace(0, 4, WinStreamBuilder().i32(22).out);
    return b.out;
}

// Returns a reader for the bytes, or null with the reason in error. The bytes may be a whole
// repository or a bare object stream; most tests here pass the stream and skip the container. The
// setup sits in a function-local static, so it runs once, on the first call, and before any
// importer is asked for.
std::unique_ptr<KPDocumentImporter> importer(const QByteArray &bytes, platform::Error *error)
{
    // Dates live on task nodes, which the scheduling library provides.
    static const bool registered = (KPSchedulingSetup::install(), KPWINDocumentImporter::registerImporter(), true);
    (void)registered;
    return KPDocumentImporter::importerWithDocumentData(bytes, KPWINDocumentImporter::WindowsDocumentType, error);
}

// Checks the table that maps the labels found in Windows files to model classes. Many labels share
// one class, so the test counts labels per class and then looks up a few single ones. The listed
// classes cover 114 of the 175 labels; the total catches a label gained or lost in the others.
TEST(PersistentObjectFactoryTest, WindowsLabels)
{
    const auto win = KPPersistentObjectManager::winDocumentImportFactory();
    EXPECT_EQ(win.size(), 175);
    QHash<QString, int> perClass;
    for (const QString &className : win)
        ++perClass[className];
    const std::pair<const char *, int> counts[] = {
        {"KPWINMainNode", 53}, {"KPWINMainNodeShapeSquare", 7}, {"KPWINMainNodeShapeSquareRound", 6},
        {"KPWINBranchView", 11}, {"KPWINSubNode", 8}, {"KPWINMZTSubNode", 6}, {"KPWINTimeType", 9},
        {"KPWINLayout", 8}, {"KPWINObjectRes", 5}, {"KPFileHandle", 1}};
    for (const auto &[className, count] : counts)
        EXPECT_EQ(perClass.value(QString::fromLatin1(className)), count) << className;
    // The label's suffix does not settle the class by itself: both of the _Image labels looked up
    // here lead to different classes.
    EXPECT_EQ(win.value(QStringLiteral("MapStyle2RootNodeTD_Image")), u"KPWINMainNodeShapeSquare");
    EXPECT_EQ(win.value(QStringLiteral("MapStyle10RootNodeLR")), u"KPWINMainNode");
    EXPECT_EQ(win.value(QStringLiteral("SubNodeLR_Image")), u"KPWINMZTSubNode");
}

TEST(WindowsImportTest, SmallMapConverts)
{
    // The section before KipselData makes the reader step over data it does not want, using the
    // stored lengths, until it meets the right name.
    const QByteArray file = repository({{"Other", "skip me"}, {"KipselData", mapStream()}});
    QTemporaryDir folder;
    platform::Error error;
    auto reader = importer(file, &error);
    ASSERT_TRUE(reader) << error.localizedFailureReason.toStdString();
    reader->setSourceFolder(folder.path());
    auto document = reader->generateDocumentNode();
    ASSERT_TRUE(document);
    // The 2 comes from the class of the TimeType object, CTimeTypeWeekly; the record itself has no
    // properties.
    EXPECT_EQ(document->timeScaleType(), 2);
    EXPECT_EQ(document->documentStyle()->documentPageColor(), QColor(255, 0, 0));
    const auto roots = document->rootBranches();
    ASSERT_EQ(roots.size(), 2);
    const auto &plan = roots.at(0);
    EXPECT_EQ(plan->title(), u"Plan");
    EXPECT_EQ(plan->uniqueId(), QString::fromLatin1(id(10)));
    // The y axis is turned over on import. The node's top lies 40 below the upper edge of a
    // document 800 high, so its offset is 800 - 40 = 760, while the left edge 120 is kept as it
    // is.
    EXPECT_EQ(plan->branchStyle()->branchParentOffset(), QPointF(120, 760));
    EXPECT_TRUE(plan->endDate());
    ASSERT_EQ(plan->branches().size(), 1);
    EXPECT_EQ(plan->branches().at(0)->uniqueId(), QString::fromLatin1(id(30)));
    ASSERT_EQ(plan->connections().size(), 1);
    // The reference must contain the id of the second root, which ends in 14 for 20. That id is
    // found again in the package later, so the connection can still be resolved after saving.
    EXPECT_TRUE(plan->connections().at(0)->targetRef().contains(QString::fromLatin1(id(20))));
    ASSERT_EQ(plan->attachments().size(), 1);
    EXPECT_TRUE(plan->attachments().at(0)->targetRef().contains(u"https://example.org/"));
    ASSERT_EQ(document->comments().size(), 2);
    // The note beside node 20 comes before the document's own note 40 in this list, which is why
    // index 0 is the one with an offset to check.
    auto *beside = static_cast<KPCommentNode *>(document->comments().at(0).get());
    // The offset runs from the node to the note with y pointing up: 300 - 100 = 200 across and 100
    // - 50 = 50 upwards. The document height cancels out.
    EXPECT_EQ(beside->floatingStyle()->floatingTargetOffset(), QPointF(200, 50));
    const auto &pictured = roots.at(1);
    ASSERT_TRUE(pictured->picture());
    EXPECT_EQ(pictured->picture()->title(), u"pic");
    EXPECT_FALSE(pictured->picture()->image().isNull());
    // The floating picture is the one counted here. The embedded one belongs to its branch and
    // must not appear in this list too.
    ASSERT_EQ(document->pictures().size(), 1);

    // Saved as a package and reopened, the map keeps its branches, their
    // ids and the connection's target.
    platform::Error saveError;
    const QByteArray package = KPDocumentPackage::zipData(*document, &saveError);
    ASSERT_FALSE(package.isEmpty()) << saveError.localizedFailureReason.toStdString();
    auto reopened = KPDocumentPackage::initWithZipData(package, &saveError);
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopened->rootBranches().size(), 2);
    EXPECT_EQ(reopened->rootBranches().at(0)->title(), u"Plan");
    EXPECT_EQ(reopened->rootBranches().at(0)->uniqueId(), QString::fromLatin1(id(10)));
    // The offset must come back unchanged. A second turn of the y axis on loading would give 40 in
    // place of 760.
    EXPECT_EQ(reopened->rootBranches().at(0)->branchStyle()->branchParentOffset(), QPointF(120, 760));
    ASSERT_EQ(reopened->rootBranches().at(0)->connections().size(), 1);
    EXPECT_EQ(reopened->rootBranches().at(0)->connections().at(0)->targetRef(), plan->connections().at(0)->targetRef());
    EXPECT_TRUE(reopened->rootBranches().at(1)->picture());
    reopened->destroy();

    // Two generations give equal, independent documents.
    auto again = reader->generateDocumentNode();
    // The first document is still held at this point, so its address cannot have been reused and
    // different pointers do mean two objects.
    EXPECT_NE(again.get(), document.get());
    EXPECT_EQ(again->rootBranches().size(), 2);
}

// One root node with one resource of the given label and link.
QByteArray resourceMap(const char *label, const std::function<void(WinStreamBuilder &)> &link)
{
    WinStreamBuilder b;
    // The count of five includes the record that the link callback writes. The callback must
    // therefore add exactly one record, and give it id 17, which the resource's LinkObject names.
    b.i32(5).record("CMindMapDoc", id(1), 1).binaryProp("DocumentNode", refs({2}));
    b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", refs({10}));
    b.record("CNode", id(10), 1).binaryProp("ResourceListBin", refs({16}));
    b.record(label, id(16), 2).stringProp("Text", QStringLiteral("res")).binaryProp("LinkObject", refs({17}));
    link(b);
    return b.out;
}

// Runs one resource per row through the import and checks what kind of attachment comes out. The
// link's class mostly decides the kind. The resource's own label matters for the last two rows: an
// image resource becomes a picture and moves its link to relatedLink(), and a button resource
// keeps the web link but is marked to be shown as a button.
TEST(WindowsImportTest, ResourcesBecomeAttachmentsOfTheirLinksKind)
{
    const auto url = [](WinStreamBuilder &b) {
        b.record("CUrlLink", id(17), 1).stringProp("UrlPath", QStringLiteral("https://example.org/"));
    };
    const auto mail = [](WinStreamBuilder &b) {
        b.record("CMailLink", id(17), 1).stringProp("AddressPath", QStringLiteral("a@example.org"));
    };
    // Files and folders use the same link class. They differ in the path alone: the one that ends
    // in a backslash is taken for a folder, the other for a file.
    const auto folder = [](WinStreamBuilder &b) {
        b.record("CFileLink", id(17), 1).stringProp("LinkPath", QStringLiteral("C:\\docs\\"));
    };
    const auto file = [](WinStreamBuilder &b) {
        b.record("CFileLink", id(17), 1).stringProp("LinkPath", QStringLiteral("C:\\docs\\a.txt"));
    };
    const struct
    {
        const char *label;
        std::function<void(WinStreamBuilder &)> link;
        qint32 subtype;
        const char *target; // where the attachment points; the rest names the related link
        qint32 relatedSubtype;
        const char *relatedTarget;
        bool button = false;
    } cases[] = {
        {"CTextObjectRes", mail, KPReferenceNode::SubtypeMail, "mailto:a@example.org", -1, nullptr},
        {"CTextObjectRes", folder, KPReferenceNode::SubtypeFolder, "file:C:\\docs\\", -1, nullptr},
        {"CTextObjectRes", file, KPReferenceNode::SubtypeFile, "file:C:\\docs\\a.txt", -1, nullptr},
        {"CImageObjectRes", url, KPReferenceNode::SubtypePicture, "", KPReferenceNode::SubtypeWeb,
         "https://example.org/"},
        {"CButtonObjectRes", url, KPReferenceNode::SubtypeWeb, "https://example.org/", -1, nullptr, true},
    };
    for (const auto &c : cases) {
        platform::Error error;
        // The stream goes in without a repository around it; the importer accepts this form as
        // well.
        auto reader = importer(resourceMap(c.label, c.link), &error);
        ASSERT_TRUE(reader) << error.localizedFailureReason.toStdString();
        auto document = reader->generateDocumentNode();
        ASSERT_EQ(document->rootBranches().size(), 1);
        const auto &attachments = document->rootBranches().at(0)->attachments();
        ASSERT_EQ(attachments.size(), 1) << c.label;
        const auto &attachment = attachments.at(0);
        EXPECT_EQ(attachment->subtype(), c.subtype) << c.label;
        EXPECT_EQ(attachment->targetRef(), QString::fromLatin1(c.target)) << c.label;
        EXPECT_EQ(attachment->htmlShowAsButton(), c.button) << c.label;
        const auto &related = attachment->relatedLink();
        // Checks presence first, so a related link that is missing or unexpected ends the test
        // before it is dereferenced. For rows without one the loop goes on to the next case, and
        // their relatedSubtype of -1 is not compared with anything.
        ASSERT_EQ(bool(related), c.relatedTarget != nullptr) << c.label;
        if (!related)
            continue;
        EXPECT_EQ(related->type(), 0);
        EXPECT_EQ(related->subtype(), c.relatedSubtype);
        EXPECT_EQ(related->targetRef(), QString::fromLatin1(c.relatedTarget));
    }
}

// Every row must produce a note titled "note", whether or not its text can be read. Text that is
// refused or in the older form leaves the note empty and adds one warning; a resource that stores
// no text at all leaves it empty without a warning.
TEST(WindowsImportTest, TextNotesReadTheirRTFAndSayWhyOthersStayEmpty)
{
    const struct
    {
        const char *name;
        const char *property; // how the note is stored; none for a resource without one
        QByteArray bytes;
        const char *text;
        const char *reason; // the localised reason of the warning; none for no warning
    } cases[] = {
        {"RTF", "TerRtfText", "{\\rtf1\\ansi Hello}", "Hello", nullptr},
        {"RTF the reader refuses", "TerRtfText", "{\\rtf1 unclosed", nullptr, "PartialImport_Bad_TextNote_Msg"},
        {"older form", "TerText", "\x01\x02", nullptr, "PartialImport_Old_TextNote__Msg"},
        {"no note", nullptr, {}, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        WinStreamBuilder b;
        b.i32(4).record("CMindMapDoc", id(1), 1).binaryProp("DocumentNode", refs({2}));
        b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", refs({10}));
        b.record("CNode", id(10), 1).binaryProp("ResourceListBin", refs({16}));
        // The property count follows the row: Text alone, or Text and the stored note. A fixed 2
        // would announce a property that the last row does not write.
        b.record("CInternalTextObjectRes", id(16), c.property ? 2 : 1).stringProp("Text", QStringLiteral("note"));
        if (c.property)
            b.binaryProp(c.property, c.bytes);
        platform::Error error;
        auto reader = importer(b.out, &error);
        ASSERT_TRUE(reader) << c.name << ": " << error.localizedFailureReason.toStdString();
        auto document = reader->generateDocumentNode();
        ASSERT_EQ(document->rootBranches().size(), 1) << c.name;
        const auto &branch = document->rootBranches().at(0);
        ASSERT_EQ(branch->textnotes().size(), 1) << c.name;
        auto *note = qobject_cast<KPCommentNode *>(branch->textnotes().at(0).get());
        ASSERT_TRUE(note) << c.name;
        EXPECT_EQ(note->title(), QStringLiteral("note")) << c.name;
        // A note may have no text object, which counts as empty here. Trimming keeps white space
        // or a paragraph end around the RTF text from mattering.
        const QString text = note->text() ? note->text()->string().trimmed() : QString();
        EXPECT_EQ(text, QString::fromLatin1(c.text ? c.text : "")) << c.name;
        // Warnings are collected on the document.
        ASSERT_EQ(document->warnings().size(), c.reason ? 1 : 0) << c.name;
        if (!c.reason)
            continue;
        const auto &warning = document->warnings().at(0);
        // The warning must point at the very note that was left empty, so that a user can be led
        // to it.
        EXPECT_EQ(warning->referenceNode(), note) << c.name;
        EXPECT_EQ(warning->message(), platform::Bundle::main().localizedString(QString::fromLatin1(c.reason))) << c.name;
        // The comparison above would also pass if the lookup handed back the key on both sides.
        // This check fails in that case, when the string table has no entry for the key.
        EXPECT_FALSE(warning->message().startsWith(u"PartialImport")) << "the reason is a sentence, not its key";
    }
}

// A node's note is the topic's note whole, also past its first line's
// thirty characters, so the note filter finds a word there; an empty note
// gives no note.
TEST(WindowsImportTest, ANoteIsTheTopicsNoteWholeForItsFilter)
{
    KPFilterNode friday;
    friday.setType(KPFilterNode::BranchCommentType);
    friday.setValue(QStringLiteral("Friday"));
    // The word Friday starts at position 37 of the first text, so a note cut to thirty characters
    // would not match the filter. The second text is empty although the note object exists, and
    // must give neither a comment nor a match.
    for (const QString &text :
        { QStringLiteral("Remember to call the supplier before Friday afternoon"), QString() }) {
        WinStreamBuilder b;
        b.i32(4).record("CMindMapDoc", id(1), 1).binaryProp("DocumentNode", refs({ 2 }));
        b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", refs({ 10 }));
        b.record("CNode", id(10), 1).binaryProp("CTextNote", refs({ 14 }));
        b.record("CTextNote", id(14), 1).stringProp("NoteText", text);
        platform::Error error;
        auto reader = importer(b.out, &error);
        ASSERT_TRUE(reader) << error.localizedFailureReason.toStdString();
        auto document = reader->generateDocumentNode();
        ASSERT_EQ(document->rootBranches().size(), 1);
        KPBranchNode *branch = document->rootBranches().at(0).get();
        EXPECT_EQ(bool(branch->comment()), !text.isEmpty());
        EXPECT_EQ(branch->commentText(), text);
        EXPECT_EQ(friday.matchesNode(branch), !text.isEmpty());
    }
}

// The floating note is listed on the document, not on the branch, and its target node ties it to
// the sub-branch that named it. This covers a node below the root level; the small map covers a
// root node.
TEST(WindowsImportTest, AFloatingNoteOfASubBranchHangsOnIt)
{
    WinStreamBuilder b;
    b.i32(5).record("CMindMapDoc", id(1), 1).binaryProp("DocumentNode", refs({2}));
    b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", refs({10}));
    b.record("CNode", id(10), 1).binaryProp("SubnodesBin", refs({30}));
    b.record("CNode", id(30), 2).binaryProp("ExternalObjectsListBin", refs({40}));
    // The stream gives no document size, yet the offset comes out as in the small map: 300 - 100 =
    // 200 and 100 - 50 = 50. It depends on the two rectangles alone.
    rect(b, "BoundingRect", 100, 100, 180, 140);
    b.record("CNoteTextView", id(40), 2).stringProp("Text", QStringLiteral("aside"));
    rect(b, "BoundingRect", 300, 50, 420, 110);
    platform::Error error;
    auto reader = importer(b.out, &error);
    ASSERT_TRUE(reader) << error.localizedFailureReason.toStdString();
    auto document = reader->generateDocumentNode();
    ASSERT_EQ(document->rootBranches().size(), 1);
    ASSERT_EQ(document->rootBranches().at(0)->branches().size(), 1);
    const auto &sub = document->rootBranches().at(0)->branches().at(0);
    ASSERT_EQ(document->comments().size(), 1);
    auto *note = static_cast<KPCommentNode *>(document->comments().at(0).get());
    EXPECT_EQ(note->floatingTargetNode(), sub.get());
    EXPECT_EQ(note->floatingStyle()->floatingTargetOffset(), QPointF(200, 50));
}

// Covers three kinds of damage: files with one wrong detail, a good file cut at every length, and
// a bare stream cut at every seventh length. The first two must be refused. The third may or may
// not give a reader, and the test then asks that loading and conversion come to an end without a
// crash.
TEST(WindowsImportTest, DamagedFilesAreRefused)
{
    const QByteArray good = repository({{"KipselData", mapStream()}});
    // In order: a stated length one byte too large, a section name with an extra letter, the name
    // in lower case, a stream with no records, and a negative inflated length before bytes that
    // are not zlib data. The name must match exactly, in length and in case.
    const QByteArray cases[] = {
        repository({{"KipselData", mapStream()}}, 1),
        repository({{"KipselDataX", mapStream()}}),
        repository({{"kipseldata", mapStream()}}),
        repository({{"KipselData", WinStreamBuilder().i32(0).out}}),
        WinStreamBuilder().i32(0).bytes("TQRepository1.0").byte(1).bytes(QByteArray(33, 0)).i32(-1).bytes("xx").out,
    };
    for (const QByteArray &bytes : cases) {
        platform::Error error;
        EXPECT_FALSE(importer(bytes, &error));
        EXPECT_TRUE(error.localizedFailureReason.startsWith(u"failed to parse Windows document file"))
            << error.localizedFailureReason.toStdString();
    }
    // Every shorter prefix is refused cleanly.
    for (qsizetype n = 0; n < good.size(); ++n) {
        platform::Error error;
        // The last bytes of a zlib stream are its checksum, so even a prefix that still inflates
        // to the complete data has to be refused. The loop stops one short of the full file, which
        // is valid.
        EXPECT_FALSE(importer(good.left(n), &error)) << n;
    }
    const QByteArray stream = mapStream();
    for (qsizetype n = 0; n < stream.size(); n += 7) {
        platform::Error error;
        auto reader = importer(stream.left(n), &error);
        // A reader obtained from a cut stream is also made to convert, since references to objects
        // that were cut off are first followed there.
        if (reader)
            reader->generateDocumentNode();
    }
}

// A time that cannot be turned into a date must not stop the import. The branch is still made,
// without a begin date, and each of the two times adds a warning.
TEST(WindowsImportTest, TimesBeyondTheDatesGiveWarnings)
{
    WinStreamBuilder b;
    b.i32(5).record("CMindMapDoc", id(1), 2).binaryProp("DocumentNode", refs({2})).binaryProp("TimeType", refs({3}));
    b.record("CTimeTypeDaily", id(3), 0);
    b.record("CMMDocumentNode", id(2), 1).binaryProp("SubnodesBin", refs({10}));
    b.record("CNode", id(10), 1).binaryProp("TimeInfo", refs({15}));
    // Both values lie outside a signed 64-bit integer, which ends near 9.2e18. Converting such a
    // double to an integer is undefined in C++, so the range has to be checked before any
    // conversion.
    b.record("CTimeInfo", id(15), 2).doubleProp("StartTime", 1e300).doubleProp("EndTime", -1e19);
    platform::Error error;
    auto reader = importer(b.out, &error);
    ASSERT_TRUE(reader) << error.localizedFailureReason.toStdString();
    auto document = reader->generateDocumentNode();
    ASSERT_EQ(document->rootBranches().size(), 1);
    EXPECT_FALSE(document->rootBranches().at(0)->beginDate());
    EXPECT_EQ(document->warnings().size(), 2);
}

// Loads eight unrelated objects that each lack properties or hold odd values, and checks what
// their getters answer. No document is generated, so the results are those of the model classes
// themselves.
TEST(WindowsModelTest, Defaults)
{
    // The model tests bypass importer(), so they register the model classes themselves before they
    // load anything.
    KPWINObjectModel::registerClasses();
    WinStreamBuilder b;
    b.i32(8);
    b.record("CDocumentNode", id(1), 1).longProp("DocCenterX", 50);
    b.record("CMindMapBaseDoc", id(2), 1).longProp("ZoomFactor", 3);
    b.record("CTimeInfo", id(3), 3).doubleProp("StartTime", 1000).doubleProp("EndTime", 500).boolProp("EndIsRelative", true);
    // The id list names two colours but the count says one, so the list stops after 5 and the
    // entry for 9 is not taken.
    b.record("CColorList", id(4), 4).longProp("ColorCount", 1).stringProp("ColorIDs", QStringLiteral("5*9*"));
    b.longProp("color_5", qint32(0xff00ff00u)).longProp("color_9", 1);
    b.record("CInfoView", id(5), 1).longProp("FontColor", 255);
    b.record("CIconView", id(6), 1).stringProp("Icons", QStringLiteral("idea.png;;Flag.ICO;"));
    b.record("CImageView", id(7), 1).longProp("PictureOpacity", 35);
    // A count of a million with no ids behind it must end as an empty list. The count is an upper
    // limit and cannot be trusted as a size.
    b.record("CColorList", id(8), 1).longProp("ColorCount", 1000000);
    // The storage manager fills this object manager through a pointer, and the tests look the
    // objects up here afterwards. It is declared first so that it outlives the storage manager.
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(b.out, false)) << manager.errorString().toStdString();
    auto *node = qobject_cast<KPWINDocumentNode *>(pom.getObjectById(QString::fromLatin1(id(1))));
    EXPECT_EQ(node->documentCenter(), QPoint(1000, 1000));
    EXPECT_EQ(node->bgColor(), QColor(Qt::white));
    EXPECT_EQ(node->getMacDocumentLayoutIndex(), 0);
    EXPECT_EQ(qobject_cast<KPWINMindMapBaseDoc *>(pom.getObjectById(QString::fromLatin1(id(2))))->zoomFactor(), 100);
    // The end is marked as relative, so it is counted from the start: 1000 + 500 = 1500.
    EXPECT_EQ(qobject_cast<KPWINTimeInfo *>(pom.getObjectById(QString::fromLatin1(id(3))))->endTime(0).getTime(), 1500);
    auto *colors = qobject_cast<KPWINColorList *>(pom.getObjectById(QString::fromLatin1(id(4))));
    EXPECT_EQ(colors->size(), 1);
    EXPECT_EQ(colors->colorForIndex(5), QColor(0, 255, 0));
    auto *info = qobject_cast<KPWINInfoView *>(pom.getObjectById(QString::fromLatin1(id(5))));
    // The record stores FontColor alone, as 255, which is 0x0000ff or blue when read as red,
    // green, blue. The fill and the border are both expected in that colour.
    EXPECT_EQ(info->fillColor(), QColor(0, 0, 255));
    EXPECT_EQ(info->borderColor(), QColor(0, 0, 255));
    // The stored text is split at the semicolons, empty parts are dropped, the file ending is
    // removed and the rest is put in upper case. The extra parentheses keep the macro from reading
    // the comma in the list as a separator between its arguments.
    EXPECT_EQ(qobject_cast<KPWINIconView *>(pom.getObjectById(QString::fromLatin1(id(6))))->icons(),
              (QStringList {QStringLiteral("IDEA"), QStringLiteral("FLAG")}));
    // The opacity is stored as a percentage and handed out as a fraction, 35 becoming 0.35.
    EXPECT_FLOAT_EQ(qobject_cast<KPWINImageView *>(pom.getObjectById(QString::fromLatin1(id(7))))->macOpacity(), 0.35f);
    EXPECT_EQ(qobject_cast<KPWINColorList *>(pom.getObjectById(QString::fromLatin1(id(8))))->size(), 0);
}

// Links and note lines fall back as the Windows edition stored them: a note
// line without its own colour takes the frame's, a file link with a handle
// ignores its path, and a relation whose reference names nothing finds its
// target by the stored object id.
TEST(WindowsModelTest, LinksAndNoteLinesFallBack)
{
    KPWINObjectModel::registerClasses();
    WinStreamBuilder b;
    b.i32(6);
    b.record("CNode", id(2), 0);
    // No record has the id 9, so this reference leads nowhere, and the object id stored next to it
    // names node 2. The load must still succeed with such a dangling reference.
    b.record("CRelationLink", id(1), 2).binaryProp("LinkTarget", refs({9}));
    b.binaryProp("LinkTargetOID", QByteArray::fromHex(id(2)));
    b.record("CFileHandle", id(4), 1).stringProp("FilePath", QStringLiteral("C:\\docs\\kept.txt"));
    b.record("CFileLink", id(3), 2).binaryProp("LinkHandle", refs({4}));
    b.stringProp("LinkPath", QStringLiteral("C:\\docs\\ignored.txt"));
    // Colours in these views are plain red, green, blue without an alpha byte, so 0x00ff00 is
    // green and 0x0000ff is blue. Note 5 leaves out LineColor and note 6 gives both, which shows
    // that the frame's colour is a fallback and does not override a stored line colour.
    b.record("CNoteTextView", id(5), 1).longProp("FrameColor", 0x00ff00);
    b.record("CNoteTextView", id(6), 2).longProp("FrameColor", 0x00ff00).longProp("LineColor", 0x0000ff);
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(b.out, false)) << manager.errorString().toStdString();
    const auto object = [&pom](int n) { return pom.getObjectById(QString::fromLatin1(id(n))); };

    auto *relation = qobject_cast<KPWINRelationLink *>(object(1));
    ASSERT_TRUE(relation);
    EXPECT_EQ(relation->target(), object(2));
    auto *file = qobject_cast<KPWINFileLink *>(object(3));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->linkTarget().contains(u"kept.txt")) << file->linkTarget().toStdString();
    auto *plain = qobject_cast<KPWINNoteTextView *>(object(5));
    auto *coloured = qobject_cast<KPWINNoteTextView *>(object(6));
    ASSERT_TRUE(plain && coloured);
    EXPECT_EQ(plain->lineColor(), plain->frameColor());
    EXPECT_EQ(coloured->lineColor(), QColor(0, 0, 255));
    EXPECT_EQ(coloured->frameColor(), QColor(0, 255, 0));
}

TEST(WindowsModelTest, TextResourceWithMissingPictureFails)
{
    KPWINObjectModel::registerClasses();
    WinStreamBuilder b;
    // The resource announces two file handles but stores the entry with index 0 and none with
    // index 1. That makes the whole load fail with an error text, and not just leave this resource
    // out.
    b.i32(2).record("CInternalTextObjectRes", id(1), 3).longProp("FileHandleCount", 2);
    b.longProp("FileHandlePictureId_0", 7).binaryProp("FileHandle_0", refs({2}));
    b.record("CFileHandle", id(2), 0);
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    EXPECT_FALSE(manager.loadFromData(b.out, false));
    EXPECT_TRUE(manager.errorString().contains(u"refused")) << manager.errorString().toStdString();
}

// A node's style queries go by the labels its views were read under: the
// shape view gives the frame and fill types (and, as a sub-topic, a line
// width), the branch view the line type, the collapse marker its type.
TEST(WindowsModelTest, StyleQueriesAnswerByTheLabelsTheViewsWereReadUnder)
{
    KPWINObjectModel::registerClasses();
    const struct
    {
        const char *base;
        int frame;
        int fill;
        bool lineWidth;
        const char *branch;
        int line;
        const char *collapsed; // none when null
        int collapser;
    } cases[] = {
        {"MapStyle2RootNodeTD", 3, 1, false, "CArrowBranchView1", 5, "CRoundCollapsedView", 1},
        {"MapStyle2RootNodeMM", 1, 1, false, "CMZTMainBranch2", 7, "CSquareRoundCollapsedView", 2},
        // Style 4's square with round corners is no square of style 2's kind.
        {"MapStyle4RootNodeLR", 3, 0, false, "CCurvedLineBranch", 4, "CLRCollapsedView", 0},
        {"MapStyle7RootNodeTD_Image", 7, 0, false, "CBranchView", 0, nullptr, 0},
        {"CSubNodeHandDrawn", 10, 0, false, "CMZTLineBranch", 1, nullptr, 0},
        {"SubNodeLR", 0, 0, true, "CTimeLineBranch", 0, nullptr, 0},
        {"CMainNode", 0, 0, false, "CStraightLineBranch", 0, nullptr, 0},
    };
    // The records are written before their number is known, because a row adds three or four of
    // them. They are counted on the way and the count is put in front at the end.
    WinStreamBuilder b;
    int records = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        // Each row gets its own id ranges: the node at 100 + i, its shape view at 200 + i, its
        // branch view at 300 + i and its collapse marker at 400 + i. The error messages and
        // lookups below rely on the same numbering.
        b.record("CNode", id(100 + i), c.collapsed ? 3 : 2).binaryProp("BaseView", refs({200 + i}));
        b.binaryProp("BranchView", refs({300 + i}));
        if (c.collapsed)
            b.binaryProp("CollapsedView", refs({400 + i})).record(c.collapsed, id(400 + i), 0);
        // These records may start only after the node's last property, since properties belong to
        // the record written before them. That is why the optional CollapsedView is added first.
        b.record(c.base, id(200 + i), 0).record(c.branch, id(300 + i), 0);
        records += c.collapsed ? 4 : 3;
    }
    b.record("CNode", id(999), 0);
    // Three rows have a collapse marker and four have none, so the loop counts 3 x 4 + 4 x 3 = 24
    // records; the bare node makes 25.
    b.out.prepend(WinStreamBuilder().i32(records + 1).out);
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(b.out, false)) << manager.errorString().toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto &c = cases[i];
        auto *node = qobject_cast<KPWINNode *>(pom.getObjectById(QString::fromLatin1(id(100 + i))));
        ASSERT_TRUE(node) << c.base;
        EXPECT_EQ(node->getBranchFrameType(), c.frame) << c.base;
        EXPECT_TRUE(node->hasBranchStyleFillType());
        EXPECT_EQ(node->getBranchStyleFillType(), c.fill) << c.base;
        // The getter answers 0 when a shape has no line width, so the has-query is what tells a
        // missing width from a real one. The collapse marker needs the same care, because 0 is
        // also the type of CLRCollapsedView.
        EXPECT_EQ(node->hasBranchLineWidth(), c.lineWidth) << c.base;
        EXPECT_EQ(node->getBranchLineWidth(), c.lineWidth ? 1 : 0) << c.base;
        EXPECT_EQ(node->getBranchLineType(), c.line) << c.branch;
        EXPECT_EQ(node->hasBranchCollapserType(), c.collapsed != nullptr) << c.base;
        EXPECT_EQ(node->getBranchCollapserType(), c.collapser) << c.base;
    }
    // A node without any views must answer its style queries with 0 or false and must not follow a
    // view that is not there.
    auto *bare = qobject_cast<KPWINNode *>(pom.getObjectById(QString::fromLatin1(id(999))));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->getBranchFrameType(), 0);
    EXPECT_EQ(bare->getBranchLineType(), 0);
    EXPECT_FALSE(bare->hasBranchFrameFillColor());
    EXPECT_FALSE(bare->hasBranchTextFont());
}

// Colours stored by id take their entries in the document node's colour
// list (a sub-topic's shape starts with the ids 5 and 2); a boundary whose
// id the list lacks is black; given colours and fonts come as stored.
TEST(WindowsModelTest, ColoursAndFontsOfANodeResolveThroughTheColourList)
{
    KPWINObjectModel::registerClasses();
    WinStreamBuilder b;
    b.i32(14);
    b.record("CMMDocumentNode", id(1), 1).binaryProp("ColorList", refs({2}));
    // Colour 2 is green and colour 5 red, both packed as alpha, red, green, blue. Id 9, used
    // further down, is left out on purpose to test the lookup of an unknown id.
    b.record("CColorList", id(2), 5).longProp("ColorCount", 2).stringProp("ColorIDs", QStringLiteral("2*5*"));
    b.longProp("color_2", qint32(0xff00ff00u)).longProp("color_5", qint32(0xffff0000u));
    b.stringProp("name_5", QStringLiteral("Red"));
    b.record("CNode", id(10), 6).binaryProp("BaseView", refs({11})).binaryProp("BranchView", refs({12}));
    b.binaryProp("ObjectListBin", refs({13})).binaryProp("InfoView", refs({16})).binaryProp("BoundaryView", refs({17}));
    b.binaryProp("TimeInfo", refs({18}));
    // The shape stores no colour at all, so the red fill and the green branch colour expected
    // below come from its starting ids 5 and 2.
    b.record("SubNodeMM", id(11), 0);
    b.record("CBranchView", id(12), 1).longProp("BranchColorID", 9);
    b.record("CContainerItem", id(13), 1).binaryProp("ObjectListBin", refs({14}));
    b.record("CItemObject", id(14), 1).binaryProp("ContainedObject", refs({15}));
    // The text view mixes both ways to give a colour: its text colour is an id to be looked up,
    // its background a colour value used as it stands.
    b.record("CTextView", id(15), 3).longProp("TextColorID", 5).longProp("BGColorValue", qint32(0xff0000ffu));
    // The three fields, split by tabs, are the family, the point size and the style. A style of 3
    // gives bold and italic together, while the 0 in the info view's font gives neither bold nor
    // an error.
    b.stringProp("FontInfo", QStringLiteral("Serif\t12\t3"));
    b.record("CInfoView", id(16), 2).stringProp("Font", QStringLiteral("Mono\t9\t0")).longProp("BorderColor", 0x00ff00);
    b.record("CBoundaryView", id(17), 1).longProp("BoundaryColorID", 9);
    b.record("CTimeInfo", id(18), 1).doubleProp("StartTime", 1000);
    b.record("CNode", id(20), 2).binaryProp("BaseView", refs({21})).binaryProp("BranchView", refs({22}));
    b.record("MapStyle2RootNodeMM", id(21), 3).longProp("BGColorValue", qint32(0xff123456u));
    b.boolProp("HrzGrade", true).longProp("BorderRoundness", 7);
    b.record("CMZTLineBranch", id(22), 1).longProp("BranchColorID", 2);
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(b.out, false)) << manager.errorString().toStdString();
    const auto object = [&pom](int n) { return pom.getObjectById(QString::fromLatin1(id(n))); };
    auto *document = qobject_cast<KPWINDocumentNode *>(object(1));
    auto *sub = qobject_cast<KPWINNode *>(object(10));
    auto *root = qobject_cast<KPWINNode *>(object(20));
    ASSERT_TRUE(document && sub && root);

    EXPECT_TRUE(sub->hasBranchFrameFillColor());
    // The list belongs to the document node, so a colour stored by id cannot be resolved without
    // one. The node still reports that it has a fill colour; the caller has to pass the document
    // to get a valid one.
    EXPECT_FALSE(sub->getBranchFrameFillColor(nullptr).isValid()) << "no list, no colour";
    EXPECT_EQ(sub->getBranchFrameFillColor(document), QColor(Qt::red));
    EXPECT_FALSE(sub->hasBranchLineColor(document)) << "id 9 is not in the list";
    EXPECT_EQ(sub->getBranchTextColor(document), QColor(Qt::red));
    EXPECT_EQ(sub->getBranchTextBackgroundColor(document), QColor(Qt::blue));
    EXPECT_EQ(qobject_cast<KPWINSubNode *>(object(11))->branchColor(document), QColor(Qt::green));
    EXPECT_FALSE(qobject_cast<KPWINSubNode *>(object(11))->textColor().isValid());
    ASSERT_TRUE(sub->hasBranchTextFont());
    const QFont font = *sub->getBranchTextFont();
    // The expected family goes through the same parser with another size and style, so the check
    // does not depend on the name the platform settles on for Serif.
    EXPECT_EQ(font.family(), KPFontInfo::fontWithStringFontInfo(QStringLiteral("Serif\t1\t0"))->family());
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_TRUE(font.bold() && font.italic());
    // This getter takes no document and so cannot look up an id. The green is the info view's own
    // BorderColor, 0x00ff00.
    EXPECT_EQ(sub->getBranchFrameLineColor(), QColor(Qt::green));
    auto *info = qobject_cast<KPWINInfoView *>(object(16));
    ASSERT_TRUE(info && info->font());
    EXPECT_EQ(info->font()->pointSize(), 9);
    EXPECT_FALSE(info->font()->bold());
    EXPECT_EQ(qobject_cast<KPWINBoundaryView *>(object(17))->boundaryColor(document), QColor(Qt::black));
    auto *time = qobject_cast<KPWINTimeInfo *>(object(18));
    ASSERT_TRUE(time);
    EXPECT_EQ(time->startTime(2).getTime(), 1000);
    // The scale type passed by the caller is carried along in the result, since the stored time
    // has no scale of its own.
    EXPECT_EQ(time->startTime(2).documentTimeScaleType(), 2);

    EXPECT_EQ(root->getBranchFrameFillColor(document), QColor::fromRgba(0xff123456u));
    EXPECT_TRUE(root->hasBranchFrameFillAltColor());
    // One background value is stored, and it answers for both ends of the fill.
    EXPECT_EQ(root->getBranchFrameFillAltColor(), QColor::fromRgba(0xff123456u));
    EXPECT_TRUE(root->hasBranchFrameFillHorizontal() && root->getBranchFrameFillHorizontal());
    EXPECT_TRUE(root->hasBranchFrameLineRoundness());
    EXPECT_EQ(root->getBranchFrameLineRoundness(), 7);
    EXPECT_EQ(root->getBranchLineColor(document), QColor(Qt::green));
    EXPECT_FALSE(root->hasBranchTextFont()) << "no title view";

    auto *list = qobject_cast<KPWINColorList *>(object(2));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->colorMap().value(5).name(), QStringLiteral("Red"));
    EXPECT_FALSE(KPWINColorObject::colorObjectWithName(QStringLiteral("none"), 0).color().isValid());
}

// A mind-map document reads its summary from its own storage; every
// displayable object read is marked changed with its selection rectangle
// (one that names itself too), and property updates change nothing.
TEST(WindowsModelTest, SummaryUpdatesAndProperties)
{
    KPWINObjectModel::registerClasses();
    WinStreamBuilder b;
    b.i32(4);
    b.record("CMindMapDoc", id(1), 4).stringProp("Author", QStringLiteral("Ann"));
    b.stringProp("PrintFooterFormatString", QStringLiteral("by AUTHER")).int64Prop("CreatedTime", 123456789012LL);
    // The alignment belongs to the first record, which with it has its four properties; the next
    // record starts right after.
    b.longProp("PrintFooterAlignment", 2);
    b.record("CNode", id(2), 1).binaryProp("SelectRect", refs({3}));
    // The rectangle names itself as its own selection rectangle. Marking objects as changed
    // follows this reference, so it has to stop at an object already marked or it would never end.
    b.record("CSelectRect", id(3), 1).binaryProp("SelectRect", refs({3}));
    b.record("CLayout", id(4), 0);
    KPPersistentObjectManager pom(KPPersistentObjectManager::winDocumentImportFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(b.out, false)) << manager.errorString().toStdString();
    const auto object = [&pom](int n) { return pom.getObjectById(QString::fromLatin1(id(n))); };
    auto *document = qobject_cast<KPWINMindMapDoc *>(object(1));
    ASSERT_TRUE(document);
    const KPWINSummaryInfo &summary = document->summaryInfo();
    EXPECT_EQ(summary.text(QStringLiteral("Author")), QStringLiteral("Ann"));
    // The misspelt placeholder AUTHER in the stored footer is read as AUTHOR, while the lower-case
    // text around it stays as it was.
    EXPECT_EQ(summary.text(QStringLiteral("PrintFooterFormatString")), QStringLiteral("by AUTHOR"));
    // The value does not fit into 32 bits, so a time cut to an ordinary long property would fail
    // here.
    EXPECT_EQ(summary.time(QStringLiteral("CreatedTime")), 123456789012LL);
    EXPECT_FALSE(summary.time(QStringLiteral("LastSaveTime")));
    EXPECT_EQ(summary.printFooterAlignment(), 2);

    auto *node = qobject_cast<KPWINNode *>(object(2));
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isDirty());
    EXPECT_TRUE(object(3)->isDirty());
    EXPECT_TRUE(node->getProperties().isEmpty());
    const QString value = node->getPropertyValueForName(QStringLiteral("Text"));
    // An unknown property gives an empty string that is not null, and callers can tell the two
    // apart in Qt.
    EXPECT_TRUE(value.isEmpty() && !value.isNull());
    // The update reports success although nothing is stored, and the title check after it confirms
    // that the text was dropped. The overloads for numbers on the document and the layout answer
    // in the same way.
    EXPECT_TRUE(node->updatePropertyValueForPropertyName(QStringLiteral("x"), QStringLiteral("Text")));
    EXPECT_TRUE(node->title().isEmpty());
    EXPECT_TRUE(document->updatePropertyValueForPropertyName(1, QStringLiteral("Zoom")));
    EXPECT_TRUE(qobject_cast<KPWINLayout *>(object(4))->updatePropertyValueForPropertyName(1, QStringLiteral("On")));
}

} // namespace
