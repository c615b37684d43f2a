/*
 * Builds small Office packages in memory as zip archives, opens them with officePackageWithData,
 * changes parts and relationships, and compares the outcome. Many tests start from the same Word
 * template, whose ids and image numbers are chosen so that the next free one can be told. Tests
 * about saving pass the package through reopen and look at the second package, so they check what
 * was written and not what was left in memory. Other tests hand in broken, oversized or odd
 * archives and check the refusal or what is kept.
 */
#include "office/QNOfficePackage.h"

#include "core/OfficePartNames.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentNode.h"
#include "platform/Error.h"
#include "support/MovieFixture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A template is declared with one content type and expected back with the other, so both are
// needed as strings.
const QString kWordMain = QString::fromLatin1(
    OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_DocumentMain);
const QString kWordTemplate = QString::fromLatin1(
    OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_TemplateMain);
const QString kImageType = QString::fromLatin1(OfficePartNames::kRelationshipType_Image);
const QString kHyperlinkType = QString::fromLatin1(OfficePartNames::kRelationshipType_Hyperlink);

// Entry names are zip paths without a leading slash; the package adds it, so "word/document.xml"
// is looked up as the part "/word/document.xml". Entries are added in list order.
QByteArray zipOf(const QList<std::pair<QString, QByteArray>> &entries)
{
    QNZipArchive archive;
    for (const auto &[name, data] : entries)
        archive.setDataForFilePath(data, name);
    return archive.getZipData();
}

// The body goes in as it is, so it must already be well-formed XML with its attribute values
// escaped.
QByteArray typesXML(const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">")
        + body + QStringLiteral("</Types>"))
        .toUtf8();
}

// As with typesXML nothing is escaped here: an ampersand in a target has to arrive as an entity,
// as in the template's rId7.
QByteArray relsXML(const QString &body)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
        + body + QStringLiteral("</Relationships>"))
        .toUtf8();
}

// With these two, an xml entry that has no Override of its own still becomes a part, of type
// application/xml.
const QString kDefaults = QStringLiteral(
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>");

// A small Word template: main part declared with the template type, one
// image, one external link, package relationships.
QByteArray wordTemplate()
{
    // The main part's four relationships cover different readings: rId1 has no target mode, rId7
    // is external, image3 has an unknown mode and an id without the usual prefix, and rId9 has no
    // target. The images are numbered 1 and 5, so a test can tell "above the largest" (6) from
    // "first free" (2). Changing an id or number here changes what several tests expect.
    return zipOf({
        { QStringLiteral("[Content_Types].xml"),
            typesXML(kDefaults
                + QStringLiteral("<Override PartName=\"/word/document.xml\" ContentType=\"%1\"/>"
                                 "<Default Extension=\"png\" ContentType=\"image/png\"/>")
                      .arg(kWordTemplate)) },
        { QStringLiteral("_rels/.rels"),
            relsXML(QStringLiteral("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
                                   "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>")) },
        { QStringLiteral("word/document.xml"), QByteArrayLiteral("<w:document xmlns:w=\"urn:w\"/>") },
        { QStringLiteral("word/_rels/document.xml.rels"),
            relsXML(QStringLiteral(
                "<Relationship Id=\"rId1\" Type=\"%1\" Target=\"media/image1.png\"/>"
                "<Relationship Id=\"rId7\" Type=\"%2\" Target=\"http://a.example/?x=1&amp;y=2\" TargetMode=\"External\"/>"
                "<Relationship Id=\"image3\" Type=\"%2\" Target=\"x\" TargetMode=\"Other\"/>"
                "<Relationship Id=\"rId9\" Type=\"%2\"/>")
                        .arg(kImageType, kHyperlinkType)) },
        { QStringLiteral("word/media/image1.png"), QByteArrayLiteral("png1") },
        { QStringLiteral("word/media/image5.png"), QByteArrayLiteral("png5") },
    });
}

// Saves the package and opens the bytes as a new one. Both steps share one error, so the printed
// reason covers a failed save as well as a failed load. EXPECT_TRUE only records the failure and a
// null pointer can come back, so callers assert the result before using it.
std::unique_ptr<QNOfficePackage> reopen(QNOfficePackage &package)
{
    platform::Error error;
    auto reopened = QNOfficePackage::officePackageWithData(package.getZipData(&error), &error);
    EXPECT_TRUE(reopened) << error.localizedFailureReason.toStdString();
    return reopened;
}

// Reads the raw entry from the archive, so a test sees the very text that was saved, including
// whether a type was written as a Default or an Override.
QString contentTypesText(QNOfficePackage &package)
{
    return QString::fromUtf8(package.zipArchive().dataByPath(QStringLiteral("[Content_Types].xml")));
}

TEST(OfficePackageTest, relationshipIdsFollowTheLargestNumber)
{
    // Only digits straight after "rId" count. "image3" and "R1" add nothing, "rId2a" counts as 2
    // and leads to rId3, and an empty list starts at rId1. A number too long to hold is capped at
    // 1000000000000, so the next id is one above that instead of an overflowed value.
    const struct
    {
        QStringList ids;
        QString next;
    } cases[] = {
        { { QStringLiteral("rId1"), QStringLiteral("rId7"), QStringLiteral("image3") }, QStringLiteral("rId8") },
        { {}, QStringLiteral("rId1") },
        { { QStringLiteral("R1") }, QStringLiteral("rId1") },
        { { QStringLiteral("rId"), QStringLiteral("rIdx"), QStringLiteral("rId2a") }, QStringLiteral("rId3") },
        { { QStringLiteral("rId99999999999999999999999") }, QStringLiteral("rId1000000000001") },
    };
    for (const auto &c : cases) {
        QList<QNOfficePackageRelationship> list;
        // Only the id matters for numbering, so the other fields stay empty.
        for (const QString &id : c.ids)
            list.append({ id, {}, {}, {}, 0 });
        EXPECT_EQ(QNOfficePackageRelationship::generateNewIDForRelationships(list), c.next)
            << c.ids.join(QLatin1Char(',')).toStdString();
    }
}

TEST(OfficePackageTest, partNameRules)
{
    // A valid name starts with exactly one slash and has no "." or ".." segment, no segment ending
    // in a dot, no backslash and no slash at the end. Brackets are allowed, since the content
    // types entry needs them.
    const struct
    {
        const char *name;
        bool valid;
    } cases[] = {
        { "/word/document.xml", true },
        { "/[Content_Types].xml", true },
        { "/word/../../etc/passwd", false },
        { "/word/./x.xml", false },
        { "word/x.xml", false },
        { "//x.xml", false },
        { "/word/x.", false },
        { "/word\\..\\x.xml", false },
        { "/word/", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(OfficePartNames::isValidPartName(c.name), c.valid) << c.name;
    // The relationships of a part sit in a "_rels" folder beside it, under its file name plus
    // ".rels". The package itself is asked for as "/", which has no file name, so only ".rels"
    // remains.
    EXPECT_EQ(OfficePartNames::relationshipsPartName("/word/document.xml"), "/word/_rels/document.xml.rels");
    EXPECT_EQ(OfficePartNames::relationshipsPartName("/"), "/_rels/.rels");
}

TEST(OfficePackageTest, opensPartsAndRelationshipsFromTheTypesAndRels)
{
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
    ASSERT_TRUE(main);
    // The type is changed while loading, so code that looks for the main document needs to know
    // one type only.
    EXPECT_EQ(main->contentType(), kWordMain) << "a template opens as a document";
    // Both images get their type from the png Default, although it stands after the Override in
    // the XML; image5 counts too, with no relationship pointing at it.
    EXPECT_EQ(package->partsForContentType(QStringLiteral("image/png")).size(), 2);
    // The name is a regular expression matched against the full part path, hence the anchors and
    // the escaped dot.
    EXPECT_EQ(package->partsForName(QStringLiteral("^/word/media/image[0-9]+\\.png$")).size(), 2);
    EXPECT_TRUE(package->partForPath(QStringLiteral("/[Content_Types].xml")));
    EXPECT_EQ(package->relationships().size(), 1);

    // Order follows the XML, so the indexes below stand for rId1, rId7 and image3.
    const auto &relationships = main->relationships();
    ASSERT_EQ(relationships.size(), 3) << "the one without a target is skipped";
    EXPECT_EQ(relationships[0].targetMode, QNOfficePackageRelationship::Internal);
    // The entity in the XML has been decoded to a plain ampersand; targets are held unescaped.
    EXPECT_EQ(relationships[1].targetPath, QStringLiteral("http://a.example/?x=1&y=2"));
    EXPECT_EQ(relationships[1].targetMode, QNOfficePackageRelationship::External);
    // The mode "Other" reads as External, while the missing mode of the first one reads as
    // Internal.
    EXPECT_EQ(relationships[2].targetMode, QNOfficePackageRelationship::External);
    EXPECT_EQ(main->relationshipsForType(kHyperlinkType).size(), 2);
    // The skipped rId9 does not count, so the largest number is 7 and the new id is rId8. The
    // existing image3 has the same target and type but is not handed out again.
    EXPECT_EQ(main->createRelationshipForTarget(QStringLiteral("x"), 0, kHyperlinkType).relationshipID,
        QStringLiteral("rId8"));
}

TEST(OfficePackageTest, overridesWinOverDefaultsAndTheLaterOverrideWins)
{
    // "/a.xml" is overridden twice, before and after "/b.xml", which shows both which type wins
    // and which position the part takes. "/../evil.xml" has an Override and an entry but no valid
    // part name.
    const QByteArray zip = zipOf({
        { QStringLiteral("[Content_Types].xml"),
            typesXML(QStringLiteral("<Override PartName=\"/a.xml\" ContentType=\"first\"/>"
                                    "<Override PartName=\"/b.xml\" ContentType=\"b\"/>"
                                    "<Override PartName=\"/a.xml\" ContentType=\"second\"/>"
                                    "<Override PartName=\"/../evil.xml\" ContentType=\"x\"/>")
                + kDefaults) },
        { QStringLiteral("a.xml"), QByteArrayLiteral("<a/>") },
        { QStringLiteral("b.xml"), QByteArrayLiteral("<b/>") },
        { QStringLiteral("../evil.xml"), QByteArrayLiteral("<b/>") },
    });
    auto package = QNOfficePackage::officePackageWithData(zip);
    ASSERT_TRUE(package);
    QStringList names;
    for (const auto &part : package->parts())
        names.append(part->partPath() + QLatin1Char('=') + part->contentType());
    // The order is part of the check: a.xml moves behind b.xml with its later Override, and the
    // part typed by a Default comes after the overridden ones. The entry with the ".." segment
    // appears nowhere.
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("/b.xml=b"), QStringLiteral("/a.xml=second"),
            QStringLiteral("/[Content_Types].xml=application/xml") }));
}

TEST(OfficePackageTest, savingRegistersTypesWritesRelationshipsAndDropsDeletedParts)
{
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
    // A new extension gets a Default; one whose Default has another type an Override.
    package->createPartWithPath(QStringLiteral("/word/comments.xml"),
        QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_Comments),
        QByteArrayLiteral("<c/>"));
    package->createPartWithPath(QStringLiteral("/word/note1.rtf"), QStringLiteral("application/rtf"),
        QByteArrayLiteral("{\\rtf1}"));
    package->createPartWithPath(QStringLiteral("/word/empty.bin"), QStringLiteral("application/x-empty"));
    package->createRelationshipForTarget(QStringLiteral("docProps/core.xml"), 0, QStringLiteral("urn:core"));
    package->deletePartWithPath(QStringLiteral("/word/media/image5.png"));
    // All three loaded relationships go, which leaves the main part with none, so that its
    // relationships entry should vanish from the saved archive.
    main->deleteRelationshipWithID(QStringLiteral("rId1"));
    main->deleteRelationshipWithID(QStringLiteral("rId7"));
    main->deleteRelationshipWithID(QStringLiteral("image3"));

    auto saved = reopen(*package);
    ASSERT_TRUE(saved);
    // The type was only changed in memory while loading; this checks that the changed type reaches
    // the file and the template type is gone.
    const QString types = contentTypesText(*saved);
    EXPECT_TRUE(types.contains(QStringLiteral("PartName=\"/word/document.xml\" ContentType=\"%1\"").arg(kWordMain)))
        << types.toStdString();
    EXPECT_FALSE(types.contains(kWordTemplate));
    // The xml extension already has a Default of application/xml, so the comments part needs its
    // own Override. No Default existed for rtf, so one is added for the whole extension.
    EXPECT_TRUE(types.contains(QStringLiteral("<Override PartName=\"/word/comments.xml\"")));
    EXPECT_TRUE(types.contains(QStringLiteral("<Default Extension=\"rtf\" ContentType=\"application/rtf\"/>")));

    // One was loaded and one was created above. The template has no docProps/core.xml, so a
    // relationship is written even when its target is not a part of the package.
    EXPECT_EQ(saved->relationships().size(), 2) << "package relationships are written";
    // Checked twice, as a zip entry and as a part: bytes left in the archive without a part would
    // otherwise go unnoticed.
    EXPECT_FALSE(saved->zipArchive().hasItemByFilePath(QStringLiteral("word/media/image5.png")));
    EXPECT_FALSE(saved->partForPath(QStringLiteral("/word/media/image5.png")));
    EXPECT_FALSE(saved->zipArchive().hasItemByFilePath(QStringLiteral("word/empty.bin")))
        << "a part without bytes is never written";
    EXPECT_FALSE(saved->zipArchive().hasItemByFilePath(QStringLiteral("word/_rels/document.xml.rels")))
        << "no relationships left, no relationships part";
    EXPECT_TRUE(saved->partForPath(QStringLiteral("/word/document.xml"))->relationships().isEmpty());
}

TEST(OfficePackageTest, externalTargetsSurviveASave)
{
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
    // Quotes, an ampersand and angle brackets all need escaping in an XML attribute, so a missed
    // or doubled escape would change the address on the way back.
    const QString url = QStringLiteral("http://b.example/?p=\"1\"&q=<2>");
    // The 1 passed here gives the External mode checked below. The id is kept as a string because
    // the reopened package has relationship objects of its own.
    const QString id = main->createRelationshipForTarget(url, 1, kHyperlinkType).relationshipID;
    auto saved = reopen(*package);
    ASSERT_TRUE(saved);
    const auto *relationship = saved->partForPath(QStringLiteral("/word/document.xml"))->relationshipForID(id);
    ASSERT_TRUE(relationship);
    EXPECT_EQ(relationship->targetPath, url);
    EXPECT_EQ(relationship->targetMode, QNOfficePackageRelationship::External);
    EXPECT_TRUE(saved->partForPath(QStringLiteral("/word/document.xml"))
                    ->relationshipForID(QStringLiteral("rId7")))
        << "loaded relationships are written back with the new one";
}

TEST(OfficePackageTest, mediaPartsAreNumberedAboveTheLargestWithRelativeTargets)
{
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QNOfficePackageRelationship relationship;
    // The last argument names the top folder, so the part lands in /word/media. The largest image
    // number is 5, so this one becomes 6 and the gap from 2 to 4 stays. The target is relative to
    // the folder of the part that refers to it: from /word/document.xml it is "media/image6.png".
    QNOfficePackagePart *part = main->addImagePartWithImage(image, &relationship, QStringLiteral("word"));
    EXPECT_EQ(part->partPath(), QStringLiteral("/word/media/image6.png"));
    EXPECT_EQ(relationship.targetPath, QStringLiteral("media/image6.png"));
    EXPECT_EQ(relationship.type, kImageType);
    // The same relationship variable is filled again, so the image's values had to be checked
    // before this call. Notes are numbered apart from images and start at 1.
    QNOfficePackagePart *note = main->addRTFPartWithRTFData(QByteArrayLiteral("{\\rtf1}"), &relationship, QStringLiteral("word"));
    EXPECT_EQ(note->partPath(), QStringLiteral("/word/note1.rtf"));

    QNOfficePackagePart *slide = package->createPartWithPath(QStringLiteral("/ppt/slides/slide1.xml"),
        QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Presentationml_Slide),
        QByteArrayLiteral("<s/>"));
    QNOfficePackageRelationship preview, video;
    // Two relationships come out: the movie is linked by its address and stays outside the
    // package, while its preview picture becomes a part. Seen from /ppt/slides the media folder is
    // one level up, hence "../media".
    slide->addVideoPartWithFilePath(QStringLiteral("/tmp/a movie.mov"), &video, &preview, QStringLiteral("ppt"));
    // Numbers run across the whole package, whatever the folder.
    EXPECT_EQ(preview.targetPath, QStringLiteral("../media/image7.png"));
    EXPECT_EQ(video.targetMode, QNOfficePackageRelationship::External);
    // The path is turned into a file URL, so the space has to be percent-encoded.
    EXPECT_EQ(video.targetPath, QStringLiteral("file:///tmp/a%20movie.mov"));

    auto saved = reopen(*package);
    ASSERT_TRUE(saved);
    // PNG keeps pixels exactly, so the colour can be compared for equality.
    const QImage back = QImage::fromData(saved->partForPath(QStringLiteral("/word/media/image6.png"))->data());
    EXPECT_EQ(back.pixelColor(1, 1), QColor(Qt::red));
    // The test never creates the movie file, yet the preview part must still hold bytes.
    EXPECT_FALSE(saved->partForPath(QStringLiteral("/ppt/media/image7.png"))->data().isEmpty());
}

// A slide's video shows a frame of the movie until it plays.
TEST(OfficePackageTest, aVideosPictureIsAFrameOfTheMovie)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("clip.avi"));
    // The two frames differ strongly in red, 200 against 20, so one pixel is enough to tell which
    // was taken.
    ASSERT_TRUE(moviefixture::writeMovie(movie, { QColor(200, 30, 40), QColor(20, 40, 220) }, 64, 48));
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *slide = package->createPartWithPath(QStringLiteral("/ppt/slides/slide1.xml"),
        QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Presentationml_Slide),
        QByteArrayLiteral("<s/>"));
    QNOfficePackageRelationship preview, video;
    // The returned part is the preview picture, not the movie.
    QNOfficePackagePart *poster = slide->addVideoPartWithFilePath(movie, &video, &preview, QStringLiteral("ppt"));
    ASSERT_TRUE(poster);
    const QImage frame = QImage::fromData(poster->data());
    // Asserted before the pixel is read: an empty image has no pixel at (32, 24).
    ASSERT_EQ(frame.size(), QSize(64, 48)) << "no frame: Qt Multimedia's GStreamer back end needs gstreamer1.0-plugins-base and -good";
    // A limit instead of an exact value leaves room for colour shifts from video coding, and 150
    // still separates the first frame (200) from the second (20).
    EXPECT_GT(qRed(frame.pixel(32, 24)), 150);
    EXPECT_EQ(video.targetPath, QUrl::fromLocalFile(movie).toString(QUrl::FullyEncoded));
}

TEST(OfficePackageTest, partXMLIsParsedStrictlyAndDroppedWithNewBytes)
{
    auto package = QNOfficePackage::officePackageWithData(wordTemplate());
    ASSERT_TRUE(package);
    QNOfficePackagePart *main = package->partForPath(QStringLiteral("/word/document.xml"));
    // The parsed document is kept by the part: a second call must return the same object, so that
    // changes made through it are not lost to a fresh parse. Reading alone does not mark the part
    // dirty.
    const auto first = main->XMLPartDocument();
    ASSERT_TRUE(first);
    EXPECT_EQ(main->XMLPartDocument(), first);
    EXPECT_FALSE(main->isDirty());
    // New bytes drop the kept document. The tag is never closed, so parsing again gives null; a
    // stale document would still be returned if it had not been dropped.
    main->setData(QByteArrayLiteral("<broken>"));
    EXPECT_TRUE(main->isDirty());
    EXPECT_FALSE(main->XMLPartDocument());
    // A part without bytes has nothing to parse and gives null too.
    EXPECT_FALSE(package->createPartWithPath(QStringLiteral("/x.xml"), QStringLiteral("t"))->XMLPartDocument());
}

TEST(OfficePackageTest, documentPropertiesTakeTheDocumentsNames)
{
    // There are no relationships here, so the two property parts are found by their paths alone.
    const QByteArray zip = zipOf({
        { QStringLiteral("[Content_Types].xml"), typesXML(kDefaults) },
        { QStringLiteral("docProps/app.xml"),
            QByteArrayLiteral("<Properties xmlns:vt=\"urn:vt\"><TitlesOfParts><vt:vector><vt:lpstr>old</vt:lpstr>"
                              "</vt:vector></TitlesOfParts></Properties>") },
        { QStringLiteral("docProps/core.xml"),
            QByteArrayLiteral("<cp:coreProperties xmlns:cp=\"urn:cp\" xmlns:dc=\"urn:dc\" xmlns:dcterms=\"urn:t\">"
                              "<dc:title>old</dc:title><dc:creator>someone</dc:creator>"
                              "<cp:revision>4</cp:revision><dcterms:created>2001</dcterms:created>"
                              "</cp:coreProperties>") },
    });
    auto package = QNOfficePackage::officePackageWithData(zip);
    ASSERT_TRUE(package);
    auto document = std::make_shared<KPDocumentNode>();
    document->setDocumentTitle(QStringLiteral("Plans & more"));
    document->setUserName(QStringLiteral("Ann"));
    package->updateDocPropsWithDocument(document.get());
    // The parts' bytes are already up to date after the call; no save is needed to see the change.
    const QString app = QString::fromUtf8(package->partForPath(QStringLiteral("/docProps/app.xml"))->data());
    const QString core = QString::fromUtf8(package->partForPath(QStringLiteral("/docProps/core.xml"))->data());
    // The ampersand in the title must be escaped once in both files. The title replaces the old
    // part name in app.xml and the old title in core.xml.
    EXPECT_TRUE(app.contains(QStringLiteral("<vt:lpstr>Plans &amp; more</vt:lpstr>"))) << app.toStdString();
    EXPECT_TRUE(core.contains(QStringLiteral("<dc:title>Plans &amp; more</dc:title>"))) << core.toStdString();
    EXPECT_TRUE(core.contains(QStringLiteral("<dc:creator>Ann</dc:creator>")));
    // Revision and creation date belonged to the earlier document, so they are removed and not
    // carried over under the new title.
    EXPECT_FALSE(core.contains(QStringLiteral("revision")));
    EXPECT_FALSE(core.contains(QStringLiteral("created")));
}

TEST(OfficePackageTest, outsideInputIsRefusedWithAReason)
{
    // One error object serves both refusals. It is cleared in between, so a text left by the first
    // cannot satisfy the check on the second.
    platform::Error error;
    EXPECT_FALSE(QNOfficePackage::officePackageWithData(QByteArrayLiteral("not a zip at all"), &error));
    EXPECT_FALSE(error.localizedDescription.isEmpty());

    // A megabytes-long run of zeros deflates a thousandfold: a document never does.
    error = {};
    // 4 << 20 is 4194304 bytes of zeros, which shrink to a few kilobytes. The types entry is
    // ordinary, so the refusal can only come from the document entry, and the reason has to name
    // it.
    const QByteArray bomb = zipOf({ { QStringLiteral("[Content_Types].xml"), typesXML(kDefaults) },
        { QStringLiteral("word/document.xml"), QByteArray(4 << 20, '\0') } });
    EXPECT_FALSE(QNOfficePackage::officePackageWithData(bomb, &error));
    EXPECT_TRUE(error.localizedFailureReason.contains(QStringLiteral("word/document.xml")))
        << error.localizedFailureReason.toStdString();

    // A zip without content types opens, with no parts.
    auto bare = QNOfficePackage::officePackageWithData(zipOf({ { QStringLiteral("a.txt"), "a" } }));
    // The error argument may be left out. The text file has no content type, so it does not become
    // a part, but the package itself is not null.
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->parts().empty());
}

// Inputs the package fuzzer once failed on: its pieces cut at "\n--\n" are
// the content types and the package and main-part relationships.
TEST(OfficePackageTest, fuzzedInputsKeepTheirRelationshipsThroughASave)
{
    QFile file(QStringLiteral(ZT_FIXTURES "/office-package-crash-1.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is cut at every newline and the pieces are put together again below, because
    // QByteArray splits at a single character only.
    const QList<QByteArray> pieces = file.readAll().split('\n');
    // Starts with one empty piece, so that last() is valid for the first line.
    QList<QByteArray> entries(1);
    // A line "--" opens the next piece; any other line gets its newline back. "a", "--", "b"
    // become the pieces "a\n" and "b\n", so the last line ends in a newline even if the file did
    // not.
    for (const QByteArray &line : pieces) {
        if (line == "--")
            entries.append(QByteArray());
        else
            entries.last() += line + '\n';
    }
    const QString names[] = { QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
        QStringLiteral("word/_rels/document.xml.rels") };
    QList<std::pair<QString, QByteArray>> zipEntries;
    // Stops at three, the number of names, so further separators in the input cannot index past
    // the array.
    for (qsizetype i = 0; i < entries.size() && i < 3; ++i)
        zipEntries.append({ names[i], entries.at(i) });
    auto package = QNOfficePackage::officePackageWithData(zipOf(zipEntries));
    ASSERT_TRUE(package);
    // A target the reader could not keep (a control character) is written empty, not dropped.
    package->createRelationshipForTarget(QStringLiteral("x.xml"), 0, QStringLiteral("urn:t"));
    auto saved = reopen(*package);
    ASSERT_TRUE(saved);
    // The count in memory includes the relationship just created; equality means that none was
    // lost in writing or refused in reading.
    EXPECT_EQ(saved->relationships().size(), package->relationships().size());
}

} // namespace
