/*
 * Tests the importer that turns intermediate XML into a document. The first test calls its static
 * parsers for colours, fonts, time spans, dates and link types directly. The fixture tests build
 * small XML texts from the helpers below, read them and inspect the resulting nodes and styles.
 * Much of the input is deliberately odd, with missing attributes, unknown ids, reversed periods or
 * absent files, to pin down what is dropped, what is replaced and when a warning is left. Where
 * written notation matters, values are turned back into text with the exporter's functions and
 * compared as strings.
 */
#include "ImporterTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "styles/PMTaskStyle.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>

using namespace intermediatetest;

namespace {

using Importer = KPZTXMLDocumentImporter;

// Title and inner XML are inserted as they are, so the caller escapes them where needed. The
// attributes come last in the argument list but land in the start tag.
QString branchXML(const QString &id, const QString &title, const QString &inner = {},
    const QString &attributes = {})
{
    return QStringLiteral("<tqzt:Branch Id=\"%1\" %4><tqzt:BranchText>%2</tqzt:BranchText>%3"
                          "</tqzt:Branch>")
        .arg(id, title, inner, attributes);
}

QString roots(const QString &branches)
{
    return QStringLiteral("<tqzt:Roots>") + branches + QStringLiteral("</tqzt:Roots>");
}

// Wraps content as the single item of a branch's resource list.
QString items(const QString &content)
{
    return QStringLiteral("<tqzt:BranchResources><tqzt:ResourceItem>") + content
        + QStringLiteral("</tqzt:ResourceItem></tqzt:BranchResources>");
}

TEST(ImporterNotations, ValuesParse)
{
    // The digit pairs run blue, green, red: the last pair is ff, so this is pure red.
    EXPECT_EQ(Importer::colorFromString(QStringLiteral("#0000ff")), QColor(255, 0, 0));
    EXPECT_FALSE(Importer::colorFromString(QStringLiteral("ff0000")).isValid());
    EXPECT_FALSE(Importer::colorFromString(QStringLiteral("#00zz00")).isValid());
    // With eight digits the first pair is the opacity: hexadecimal 80 is 128, and the rest reads
    // as above.
    EXPECT_EQ(Importer::colorFromString(QStringLiteral("#800000ff")), QColor(255, 0, 0, 128));

    // Name, size and a style number, where 3 gives both bold and italic.
    const auto font = Importer::fontFromXMLString(QStringLiteral("Helvetica,12,3"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSizeF(), 12);
    EXPECT_TRUE(font->bold() && font->italic());
    // Spaces separate the fields as well as commas do, but a text without the third field gives no
    // font.
    EXPECT_TRUE(Importer::fontFromXMLString(QStringLiteral("Helvetica 9 0")));
    EXPECT_FALSE(Importer::fontFromXMLString(QStringLiteral("Helvetica,12")));

    const struct
    {
        const char *text;
        // Expected seconds, or none if the text is refused. 25 hours, 1 minute and 1 second make
        // 90000 + 60 + 1 = 90061. The minus sign covers the hours alone, so -1 hour and 30 minutes
        // is -3600 + 1800 = -1800. Missing digits count as zero, and an enormous hour count is
        // capped at 2 to the power of 40 before it is multiplied.
        std::optional<double> seconds;
    } spans[] = { { "PT25H01M01S", 90061 }, { "PT-1H30M00S", -1800 }, { "P1D", std::nullopt },
        { "PT1H30M", 5400 }, { "PTH", 0 },
        { "PT99999999999999999999H", double(qint64(1) << 40) * 3600 } };
    for (const auto &span : spans) {
        const auto parsed = Importer::xmlTimeSpanToTimeSpanTask(QString::fromLatin1(span.text));
        EXPECT_EQ(parsed.has_value(), span.seconds.has_value()) << span.text;
        // The presence check above does not stop the loop, so both sides are tested again before
        // they are dereferenced.
        if (parsed && span.seconds)
            EXPECT_EQ(parsed->duration(), *span.seconds) << span.text;
    }

    const struct
    {
        // The first day of year 1 at midnight is a valid date but is read as no date, just like
        // the all-zero text. A month of 0 or 13 is refused, not carried into another year, and a
        // bare day is taken as its midnight.
        const char *text;
        const char *date; // as written back, or null for none
    } dates[]
        = { { "2024-02-29T10:30:00", "2024-02-29T10:30:00" }, { "0001-01-01T00:00:00", nullptr },
              { "0000-00-00T00:00:00", nullptr }, { "1066-10-14T09:00:00", "1066-10-14T09:00:00" },
              { "2024-05-07", "2024-05-07T00:00:00" }, { "2024-00-07T00:00:00", nullptr },
              { "2024-13-07T00:00:00", nullptr }, { "garbage", nullptr } };
    for (const auto &date : dates) {
        const auto parsed = Importer::xmlDateTimeToDateTime(QString::fromLatin1(date.text));
        EXPECT_EQ(parsed.has_value(), date.date != nullptr) << date.text;
        if (parsed && date.date)
            EXPECT_EQ(
                KPZentalyExporter::dateTimeToXMLDateTime(parsed), QString::fromLatin1(date.date));
    }
    // A time without seconds is accepted and written back with them.
    EXPECT_EQ(
        KPZentalyExporter::timeToXMLTime(Importer::xmlTimeToDateTime(QStringLiteral("08:30"))),
        QStringLiteral("08:30:00"));

    // The codes tell the targets apart: 4 for mail, 3 for a web address, 1 for a file URL, here of
    // a folder that exists, and 0 for text with no scheme.
    EXPECT_EQ(Importer::hyperlinkType(QStringLiteral("mailto:ann@example.com")), 4);
    EXPECT_EQ(Importer::hyperlinkType(QStringLiteral("https://example.com/x")), 3);
    EXPECT_EQ(Importer::hyperlinkType(QStringLiteral("file:///") + QDir::tempPath()), 1);
    EXPECT_EQ(Importer::hyperlinkType(QStringLiteral("plain")), 0);
}

TEST_F(ImporterTest, RefusesForeignAndUnsafeXML)
{
    KPZTXMLDocumentImporter importer;
    platform::Error error;
    EXPECT_FALSE(importer.isValidSourceData("not xml", &error));
    EXPECT_FALSE(error.isNull());
    // After a refusal the importer has nothing to build from: it returns null and reports the
    // failure through status() and lastError().
    EXPECT_EQ(importer.generateDocumentNode(), nullptr);
    EXPECT_EQ(importer.status(), -1);
    EXPECT_EQ(
        importer.lastError().localizedFailureReason, QStringLiteral("Format cannot be converted."));

    // Cleared so that the text left by the first refusal cannot satisfy the next check.
    error = {};
    // Well-formed XML with another root element is refused too, and the reason names the format
    // that was expected.
    EXPECT_FALSE(importer.isValidSourceData("<opml/>", &error));
    EXPECT_TRUE(error.localizedFailureReason.contains(Importer::KPFormatZTXML));

    // An external entity is neither fetched nor expanded.
    const QByteArray hostile
        = "<?xml version=\"1.0\"?><!DOCTYPE tqzt:Zentaly ["
          "<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
          "<tqzt:Zentaly xmlns:tqzt=\"urn:zentaly:intermediate:1\"><tqzt:Roots>"
          "<tqzt:Branch><tqzt:BranchText>&secret;</tqzt:BranchText></tqzt:Branch>"
          "</tqzt:Roots></tqzt:Zentaly>";
    KPZTXMLDocumentImporter other;
    // Both outcomes are accepted. If the document is refused there is nothing more to check; if it
    // is read, the title must not hold "root:", a text found in the file the entity points to.
    if (other.isValidSourceData(hostile, nullptr)) {
        const auto document = keep(other.generateDocumentNode());
        ASSERT_EQ(document->rootBranches().size(), 1);
        EXPECT_FALSE(document->rootBranches()[0]->title().contains(QLatin1String("root:")));
    }
}

TEST_F(ImporterTest, DocumentSettingsAndBranches)
{
    // One branch with a child carries the branch settings, and the root element carries the
    // document settings.
    const auto document = read(wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
                                        QStringLiteral("<tqzt:SubBranches>")
                                            + branchXML(QStringLiteral("2"), QStringLiteral("A1"))
                                            + QStringLiteral("</tqzt:SubBranches>"),
                                        QStringLiteral("IncludeInExport=\"0\" Priority=\"2000\" "
                                                       "PercentComplete=\"40\" Icons=\";a;;b;\""))),
        QStringLiteral("PageColor=\"#0000ff\" Time=\"Standard\" HorizontalGap=\"30\" "
                       "ShowBranchConnections=\"no\"")));
    ASSERT_TRUE(document);
    // The names do not match one to one: "Standard" in the XML becomes the historic scale of the
    // document.
    EXPECT_EQ(document->timeScaleType(), KPDocumentTimeScaleHistoric);
    const auto style
        = PMStyle::styleWithContext<PMDocumentStyle>(document->defaultContext(), document.get());
    EXPECT_EQ(style->documentPageColor(), QColor(255, 0, 0));
    EXPECT_EQ(style->documentGapHorizontal(), 30);
    // "no" is understood as false, as "0" is for IncludeInExport further down.
    EXPECT_FALSE(style->documentShowsBranchConnections());
    ASSERT_EQ(document->rootBranches().size(), 1);
    const auto &a = document->rootBranches()[0];
    EXPECT_EQ(a->title(), QStringLiteral("A"));
    // The fallback is the opposite of the expected value, so a property that was never set fails
    // the check.
    EXPECT_FALSE(a->boolPropertyOr(QStringLiteral("branch.export"), true));
    // The 2000 in the source is limited to 1000. The fallback of 500 would show that nothing was
    // stored.
    EXPECT_EQ(a->intPropertyOr(QStringLiteral("branch.priority"), 500), 1000);
    EXPECT_EQ(a->intPropertyOr(QStringLiteral("branch.percentcomplete"), 0), 40);
    // Empty entries are dropped: ";a;;b;" holds two icons, and the list is stored as "a;b".
    EXPECT_EQ(a->stringPropertyOr(QStringLiteral("branch.icons"), {}), QStringLiteral("a;b"));
    ASSERT_EQ(a->branches().size(), 1);
    EXPECT_EQ(a->branches()[0]->title(), QStringLiteral("A1"));

    // Another prefix is not the dialect: no branch and no warning.
    const auto foreign = read(wrap(QStringLiteral("<x:Roots xmlns:x=\"urn:x\">")
        + branchXML(QStringLiteral("1"), QStringLiteral("A")) + QStringLiteral("</x:Roots>")));
    // The branch inside is in the right namespace, but it hangs below an element that is not, so
    // it is never reached.
    EXPECT_TRUE(foreign->rootBranches().isEmpty());
    EXPECT_TRUE(foreign->warnings().isEmpty());
    // Without a Time attribute the scale stays what a new document has.
    EXPECT_EQ(foreign->timeScaleType(), KPDocumentNode().timeScaleType());
}

TEST_F(ImporterTest, BranchWithoutTextStopsTheTreeWithAWarning)
{
    const auto document = read(wrap(roots(QStringLiteral("<tqzt:Branch Id=\"1\"/>")
        + branchXML(QStringLiteral("2"), QStringLiteral("B")))));
    // The source has two root branches and one is left, with a single warning for the whole list.
    ASSERT_EQ(document->rootBranches().size(), 1);
    EXPECT_EQ(document->warnings().size(), 1);
}

TEST_F(ImporterTest, RelationsBecomeOneConnectionEach)
{
    // Three relations for one branch: two to the same target and one to an id that no branch has.
    const QString relation = QStringLiteral(
        "<tqzt:BranchResources>"
        "<tqzt:ResourceItem><tqzt:Relation Target=\"3\" LineWidth=\"2\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Relation Target=\"3\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Relation Target=\"9\"/></tqzt:ResourceItem>"
        "</tqzt:BranchResources>");
    // The source branch comes before its target, so a relation must be resolvable even though its
    // target is read later.
    const auto document
        = read(wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"), relation)
            + branchXML(QStringLiteral("3"), QStringLiteral("C")))));
    const auto &source = document->rootBranches()[0];
    // The duplicate is folded into the first and the unknown target is dropped, which leaves one
    // of three.
    ASSERT_EQ(source->connections().size(), 1);
    // The connection refers to the id the new branch was given, not to the "3" of the source.
    EXPECT_EQ(
        source->connections()[0]->targetReferenceId(), document->rootBranches()[1]->uniqueId());
    // The relation carries no title of its own; the connection shows the title of its target.
    EXPECT_EQ(source->connections()[0]->title(), QStringLiteral("C"));
}

TEST_F(ImporterTest, NotesAndLinks)
{
    QTemporaryDir folder;
    const QString list = QStringLiteral(
        "<tqzt:BranchResources>"
        "<tqzt:ResourceItem><tqzt:Hyperlink Url=\"mailto:ann@example.com\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Hyperlink Email=\"mailto:bob@example.com\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Hyperlink "
        "Path=\"https://example.com/a?b=1\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Button Path=\"file:///%1\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:RtfText "
        "PlainText=\"abc\">!!damaged!!</tqzt:RtfText></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:ASCIIText>a&lt;br&gt;b</tqzt:ASCIIText></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:HTMLText "
        "Name=\"H\"><html><body><p>hi</p></body></html></tqzt:HTMLText></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Attachment Path=\"C:\\docs\\plan.txt\"/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:Attachment/></tqzt:ResourceItem>"
        "<tqzt:ResourceItem>text only</tqzt:ResourceItem>"
        "</tqzt:BranchResources>")
                             .arg(folder.path().mid(1));
    // The file has to exist before the import, since the attachment is looked up on disk.
    QFile plan(folder.filePath(QStringLiteral("plan.txt")));
    ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
    plan.close();
    const auto document = read(
        wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"), list))), folder.path());
    const auto &branch = document->rootBranches()[0];
    const auto &links = branch->attachments();
    // Four hyperlinks and buttons plus two attachments. The last item holds bare text and yields
    // neither a link nor a note.
    ASSERT_EQ(links.size(), 6);
    EXPECT_EQ(links[0]->subtype(), KPReferenceNode::SubtypeMail);
    EXPECT_EQ(links[0]->targetRef(), QStringLiteral("mailto:ann@example.com"));
    // The address may stand in the Email attribute instead of Url, with the same result.
    EXPECT_EQ(links[1]->targetRef(), QStringLiteral("mailto:bob@example.com"));
    EXPECT_EQ(links[2]->subtype(), KPReferenceNode::SubtypeWeb);
    EXPECT_EQ(links[2]->targetRef(), QStringLiteral("https://example.com/a?b=1"));
    EXPECT_TRUE(links[2]->htmlShowAsButton());
    // The path names an existing directory, which makes the link a folder link.
    EXPECT_EQ(links[3]->subtype(), KPReferenceNode::SubtypeFolder);
    EXPECT_EQ(links[3]->targetRef(), QStringLiteral("file:") + folder.path());
    // The Windows path does not exist here, so the file is found by its bare name in the folder
    // given as resource path.
    EXPECT_EQ(links[4]->targetReferenceId(), folder.filePath(QStringLiteral("plan.txt")));
    EXPECT_EQ(links[4]->title(), QStringLiteral("plan.txt"));
    // An attachment without a path is kept under a general title.
    EXPECT_EQ(links[5]->title(), QStringLiteral("Attachment"));

    const auto &notes = branch->textnotes();
    ASSERT_EQ(notes.size(), 3);
    // The element's content is not readable RTF, so the note falls back to the PlainText
    // attribute.
    EXPECT_EQ(qobject_cast<KPCommentNode *>(notes[0].get())->textString(), QStringLiteral("abc"));
    // Once the XML is unescaped, the text holds a literal br tag, which becomes a carriage return.
    EXPECT_EQ(qobject_cast<KPCommentNode *>(notes[1].get())->textString(), QStringLiteral("a\rb"));
    EXPECT_EQ(qobject_cast<KPCommentNode *>(notes[2].get())->textString(), QStringLiteral("hi"));
    EXPECT_EQ(notes[2]->title(), QStringLiteral("H"));

    // Loose text directly in the resource list, before the first item, keeps the note that follows
    // from being read.
    const auto stray = read(wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
        QStringLiteral(
            "<tqzt:BranchResources>stray<tqzt:ResourceItem><tqzt:ASCIIText>x</tqzt:ASCIIText>"
            "</tqzt:ResourceItem></tqzt:BranchResources>")))));
    EXPECT_TRUE(stray->rootBranches()[0]->textnotes().isEmpty());
}

// Notes another program wrote keep their formatting, their links and, in
// RTF, their citations.
TEST_F(ImporterTest, NotesKeepTheirFormattingAndLinks)
{
    // Bold text, a hyperlink field and a citation field, each field with its instruction and its
    // visible result.
    const QByteArray rtf = "{\\rtf1\\ansi {\\b Bold} see {\\field{\\*\\fldinst HYPERLINK "
                           "\"https://example.org/\"}{\\fldrslt site}} "
                           "{\\field{\\*\\fldinst CITATION S1 \\\\p 12}{\\fldrslt (Ann)}}}";
    // The RTF travels as Base64 inside the element. PlainText holds just "Bold", so a fallback to
    // it would fail the check on the full sentence.
    const QString list = QStringLiteral(
        "<tqzt:BranchResources>"
        "<tqzt:ResourceItem><tqzt:RtfText PlainText=\"Bold\">%1</tqzt:RtfText></tqzt:ResourceItem>"
        "<tqzt:ResourceItem><tqzt:HTMLText><html><body><p><b>Bold</b> see "
        "<a href=\"https://example.org/\">site</a></p></body></html></tqzt:HTMLText>"
        "</tqzt:ResourceItem>"
        "</tqzt:BranchResources>")
                             .arg(QString::fromLatin1(rtf.toBase64()));
    const auto document
        = read(wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"), list))));
    const auto &notes = document->rootBranches()[0]->textnotes();
    ASSERT_EQ(notes.size(), 2);
    for (const auto &each : notes) {
        const auto text = qobject_cast<KPCommentNode *>(each.get())->text();
        ASSERT_TRUE(text);
        const QString plain = text->string();
        // A comparison of the beginning suits both notes, since the RTF one goes on with the
        // citation.
        ASSERT_TRUE(plain.startsWith(QStringLiteral("Bold see site"))) << plain.toStdString();
        const auto font
            = text->attributesAtIndex(0).value(platform::AttributedString::Font).value<QFont>();
        EXPECT_TRUE(font.bold()) << plain.toStdString();
        // Index 5 is the "s" of "see", plain text between the bold word and the link, so the link
        // must not have spread over it.
        EXPECT_FALSE(text->attributesAtIndex(5).contains(platform::AttributedString::Link));
        const QVariant link = text->attributesAtIndex(plain.indexOf(QStringLiteral("site")))
                                  .value(platform::AttributedString::Link);
        EXPECT_TRUE(link.toString().contains(QStringLiteral("example.org"))) << plain.toStdString();
    }
    const auto rich = qobject_cast<KPCommentNode *>(notes[0].get())->text();
    // The citation is located by its visible result, the text a reader sees.
    const qsizetype cited = rich->string().indexOf(QStringLiteral("(Ann)"));
    ASSERT_GE(cited, 0) << rich->string().toStdString();
    EXPECT_TRUE(rich->attributesAtIndex(cited).contains(platform::AttributedString::Link))
        << "the citation stays a citation";
}

TEST_F(ImporterTest, PicturesAreFittedAndCommentsRead)
{
    QTemporaryDir folder;
    const struct
    {
        QSize image;
        // The proportions are kept: 400 by 200 shrinks to a quarter, 10 by 40 to four tenths, and
        // 50 by 50 stays as it is. The second case shows that a picture smaller than 50 either way
        // can still be reduced.
        QSizeF expected;
    } cases[]
        = { { { 400, 200 }, { 100, 50 } }, { { 10, 40 }, { 4, 16 } }, { { 50, 50 }, { 50, 50 } } };
    for (const auto &c : cases) {
        // The widths differ between the cases, so each gets a file of its own.
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(c.image.width()));
        QImage image(c.image, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(path));
        const auto document = read(
            wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
                QStringLiteral("<tqzt:BranchPicture Path=\"%1\"/><tqzt:Comment>note</tqzt:Comment>"
                               "<tqzt:Boundary Color=\"#FF0000\"/>")
                    .arg(path)))),
            folder.path());
        const auto &branch = document->rootBranches()[0];
        ASSERT_TRUE(branch->picture());
        // The title is the file name without its extension.
        EXPECT_EQ(branch->picture()->title(), QStringLiteral("p%1").arg(c.image.width()));
        const auto style = PMStyle::styleWithContext<PMPictureStyle>(
            document->defaultContext(), branch->picture().get());
        EXPECT_EQ(style->pictureSize(), c.expected) << c.image.width();
        EXPECT_EQ(branch->commentText(), QStringLiteral("note"));
        const auto branchStyle
            = PMStyle::styleWithContext<PMBranchStyle>(document->defaultContext(), branch.get());
        // The source gives the boundary just a colour; its presence is enough to switch it on.
        EXPECT_TRUE(branchStyle->boundaryStyle()->boundaryShow());
        EXPECT_EQ(branchStyle->boundaryStyle()->boundaryLineColor(), QColor(255, 0, 0));
    }
    // A picture whose file is nowhere, such as the embedded picture of an
    // exported document, is left out and the user told which; no link to
    // nothing stands in for it.
    for (const char *path : { "/nowhere/x.png", "Resources/photo.png" }) {
        // One absolute path and one relative path, each used for the branch picture and for a
        // floating picture.
        SCOPED_TRACE(path);
        const auto missing = read(
            wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
                QStringLiteral("<tqzt:BranchPicture Path=\"%1\"/>").arg(QString::fromLatin1(path))
                    + items(QStringLiteral("<tqzt:FloatingPicture Path=\"%1\"/>")
                                .arg(QString::fromLatin1(path)))))),
            folder.path());
        const auto &branch = missing->rootBranches()[0];
        EXPECT_FALSE(branch->picture());
        EXPECT_TRUE(branch->attachments().isEmpty());
        EXPECT_TRUE(missing->pictures().isEmpty());
        // One warning for each of the two pictures. Both name the branch as owner, the floating
        // one included, and quote the path as it stood in the source.
        ASSERT_EQ(missing->warnings().size(), 2);
        for (const auto &warning : missing->warnings()) {
            EXPECT_EQ(warning->owner(), branch.get());
            EXPECT_TRUE(warning->message().contains(QString::fromLatin1(path)));
        }
    }
}

// The clip art of the other platform's edition is found in the media catalog.
TEST_F(ImporterTest, ClipArtPicturesComeFromTheMediaCatalog)
{
    // The picture lies under a name and folder unrelated to the Windows path in the XML, so it can
    // be reached through the catalog alone.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("sun.png"));
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(file));
    // Stands in for the real catalog and answers the two questions the import asks in turn: which
    // id belongs to a Windows path, and which file belongs to that id.
    struct Catalog : KPReferenceMediaCatalog
    {
        QString file;
        QVariant itemForId(const QString &) override { return {}; }
        QString filePathForId(const QString &uid) override
        {
            return uid == QLatin1String("mmc:{SUN}") ? file : QString();
        }
        QString pcPathFromKPUID(const QString &) override { return {}; }
        // Answers when asked with a backslash as separator, and with an empty string otherwise, so
        // a call with the wrong separator finds no picture.
        QString mmcPathFromWindowsPath(const QString &path, const QString &separator) override
        {
            return separator == QLatin1String("\\") && path.endsWith(QLatin1String("sun.png"))
                ? QStringLiteral("mmc:{SUN}")
                : QString();
        }
    } catalog;
    catalog.file = file;
    KPReferenceMediaCatalog::setShared(&catalog);
    const auto document = read(wrap(roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
        QStringLiteral("<tqzt:BranchPicture Path=\"C:\\Media\\mmc\\01.Clipart\\sun.png\"/>")))));
    // The shared pointer refers to a local object, so it is taken back before the assertions: a
    // failed ASSERT would return and leave it pointing at a destroyed catalog.
    KPReferenceMediaCatalog::setShared(nullptr);
    const auto &picture = document->rootBranches()[0]->picture();
    ASSERT_TRUE(picture);
    // The size is that of the file written above, which shows that its image was really loaded.
    EXPECT_EQ(picture->image().size(), QSize(20, 20));
}

TEST_F(ImporterTest, ProjectCalendarsAndResources)
{
    // A resource list that includes a nameless entry and an unknown type, followed by a project
    // whose calendar has one working day and four exception periods, one of them very long and one
    // reversed.
    const QString project = QStringLiteral(
        "<tqzt:TaskResources><tqzt:Resource Name=\"Ann\" Type=\"1\" Email=\"ann@example.com\" "
        "StandardRate=\"12.5\"/>"
        "<tqzt:Resource Type=\"0\"/><tqzt:Resource Name=\"Sand\" Type=\"0\" MaterialLabel=\"kg\"/>"
        "<tqzt:Resource Name=\"Free\" Type=\"2\"/><tqzt:Resource Name=\"Odd\" "
        "Type=\"7\"/><tqzt:Resource Name=\"Late\" "
        "Type=\"1\"/></tqzt:TaskResources>"
        "<tqzt:Project WorkingTimePerDay=\"420\" DefaultStartTime=\"09:00:00\" "
        "StartDate=\"2024-03-04T09:00:00\">"
        "<tqzt:Calendar BaseCalendar=\"-1\"><tqzt:WeekDays>"
        "<tqzt:WeekDay DayType=\"5\" DayWorking=\"1\"><tqzt:WorkingTimes><tqzt:WorkingTime "
        "FromTime=\"09:00:00\" ToTime=\"12:00:00\"/></tqzt:WorkingTimes></tqzt:WeekDay>"
        "<tqzt:WeekDay DayType=\"-1\" DayWorking=\"0\"><tqzt:TimePeriod "
        "FromDate=\"2024-12-30T00:00:00\" ToDate=\"2025-01-02T00:00:00\"/></tqzt:WeekDay>"
        "<tqzt:WeekDay DayType=\"-1\" DayWorking=\"0\"><tqzt:TimePeriod "
        "FromDate=\"0001-01-01T00:00:00\" ToDate=\"2999-12-31T00:00:00\"/></tqzt:WeekDay>"
        "<tqzt:WeekDay DayType=\"-1\" DayWorking=\"0\"><tqzt:TimePeriod "
        "FromDate=\"2024-05-02T00:00:00\" ToDate=\"2024-05-01T00:00:00\"/></tqzt:WeekDay>"
        "<tqzt:WeekDay DayType=\"-1\" DayWorking=\"0\"><tqzt:TimePeriod "
        "FromDate=\"2030-05-01T00:00:00\" ToDate=\"2030-05-01T00:00:00\"/></tqzt:WeekDay>"
        "</tqzt:WeekDays></tqzt:Calendar></tqzt:Project>");
    const auto document = read(wrap(project
            + roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
                        QStringLiteral(
                            "<tqzt:Resources><tqzt:Resource>Ann</tqzt:Resource></tqzt:Resources>"))
                + branchXML(QStringLiteral("2"), QStringLiteral("B"),
                    QStringLiteral(
                        "<tqzt:Resources><tqzt:Resource>Ann</tqzt:Resource></tqzt:Resources>"))),
        QStringLiteral("Time=\"ProjectManagement\"")));
    // The writer's "2" for a resource of no type is read; reading stops at
    // the resource of an unknown type.
    QStringList names;
    for (const auto &node : document->taskResources())
        names << qobject_cast<KPTaskResourceNode *>(node.get())->name();
    // The nameless resource is skipped without ending the list, whereas "Late" is lost because it
    // follows the unknown type.
    EXPECT_EQ(names, QStringList({ "Ann", "Sand", "Free" }));
    EXPECT_EQ(qobject_cast<KPTaskResourceNode *>(document->taskResources()[2].get())->type(),
        KPTaskResourceNode::TypeUnset);
    auto *ann = qobject_cast<KPTaskResourceNode *>(document->taskResources()[0].get());
    EXPECT_EQ(ann->address(), QStringLiteral("ann@example.com"));
    EXPECT_EQ(ann->standardRate(), 12.5);
    for (const auto &branch : document->rootBranches()) {
        ASSERT_EQ(branch->taskResourceReferences().size(), 1);
        // Branches name their resources in the XML. Both names resolve to the id of the same node,
        // so no second Ann is created.
        EXPECT_EQ(branch->taskResourceReferences()[0]->targetReferenceId(), ann->uniqueId());
    }

    KPProjectNode *read = KPProjectNode::projectOfDocument(document.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->workingTimePerDay(), 420);
    EXPECT_EQ(
        KPZentalyExporter::timeToXMLTime(read->defaultStartTime()), QStringLiteral("09:00:00"));
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(read->projectStartDate()),
        QStringLiteral("2024-03-04T09:00:00"));
    // The day is looked up with the number its DayType has in the source.
    EXPECT_EQ(read->defaultDay(5)->workingTimes().size(), 1);
    // Four days from the first period; the second is cut to its first ten
    // years; the reversed one gives its first day alone, and the list goes on.
    EXPECT_EQ(read->days().size(), 4 + Importer::maximumExceptionPeriodDays + 2);
    EXPECT_TRUE(read->days().contains(QStringLiteral("2025-01-02")));
    EXPECT_TRUE(read->days().contains(QStringLiteral("2024-05-02")));
    EXPECT_FALSE(read->days().contains(QStringLiteral("2024-05-01")));
    // This period comes after the reversed one, so finding it shows that reading went on.
    EXPECT_TRUE(read->days().contains(QStringLiteral("2030-05-01")));
}

TEST_F(ImporterTest, TasksAndTheirLinks)
{
    // Builds a TimeInfo with a Task inside. The task argument has to close the start tag itself:
    // it brings any attributes, then ">" and the content, and an empty argument stands for a bare
    // ">".
    const auto task = [](const QString &timeInfo, const QString &task = {}) {
        return QStringLiteral("<tqzt:TimeInfo %1><tqzt:Task %2</tqzt:Task></tqzt:TimeInfo>")
            .arg(timeInfo, task.isEmpty() ? QStringLiteral(">") : task);
    };
    // Five relations: three to branches that have tasks, one to an unknown id and one with no
    // predecessor at all.
    const QString links = QStringLiteral(
        "DurationFormat=\"7\"><tqzt:Predecessors>"
        "<tqzt:TaskRelation Predecessor=\"1\"/>"
        "<tqzt:TaskRelation Predecessor=\"2\" LagFormat=\"19\" LinkLag=\"50\"/>"
        "<tqzt:TaskRelation Predecessor=\"3\" LagFormat=\"7\" LinkLag=\"PT8H00M00S\"/>"
        "<tqzt:TaskRelation Predecessor=\"9\"/><tqzt:TaskRelation/>"
        "</tqzt:Predecessors>");
    const auto document = read(wrap(
        roots(branchXML(QStringLiteral("1"), QStringLiteral("A"),
                  task(QStringLiteral("Start=\"2024-02-29T10:30:00\" End=\"0001-01-01T00:00:00\""),
                      QStringLiteral("Cost=\"12.5\" Contact=\"Bob\">")))
            + branchXML(QStringLiteral("2"), QStringLiteral("B"),
                task(QStringLiteral("Start=\"1066-10-14T09:00:00\" End=\"garbage\"")))
            + branchXML(QStringLiteral("3"), QStringLiteral("C"),
                task(QStringLiteral("Start=\"2024-03-01T08:00:00\" Hidden=\"1\"")))
            + branchXML(QStringLiteral("4"), QStringLiteral("D"),
                task(QStringLiteral("Start=\"2024-03-04T08:00:00\""), links))
            + branchXML(
                QStringLiteral("5"), QStringLiteral("E"), task(QStringLiteral("Hidden=\"1\"")))),
        QStringLiteral("Time=\"ProjectManagement\"")));
    const auto &branches = document->rootBranches();
    ASSERT_EQ(branches.size(), 5);
    auto *a = qobject_cast<KPTaskNode *>(branches[0]->taskNode().get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(a->beginDate()),
        QStringLiteral("2024-02-29T10:30:00"));
    EXPECT_EQ(a->startFormatResolution(), 5);
    // The first day of year 1 means no end, and the task keeps its start all the same.
    EXPECT_FALSE(a->endDate());
    EXPECT_EQ(a->cost(), 12.5);
    EXPECT_EQ(a->contact(), QStringLiteral("Bob"));
    // Historic dates are kept; text that is no date gives none.
    auto *b = qobject_cast<KPTaskNode *>(branches[1]->taskNode().get());
    EXPECT_EQ(KPZentalyExporter::dateTimeToXMLDateTime(b->beginDate()),
        QStringLiteral("1066-10-14T09:00:00"));
    EXPECT_FALSE(b->endDate());
    EXPECT_TRUE(
        qobject_cast<KPTaskNode *>(branches[2]->taskNode().get())->taskStyle()->taskHidden());
    // Neither Start nor End: no task at all.
    EXPECT_EQ(branches[4]->taskNode(), nullptr);

    auto *d = qobject_cast<KPTaskNode *>(branches[3]->taskNode().get());
    EXPECT_EQ(d->durationFormat(), 7);
    const auto relations = d->relations();
    // The unknown predecessor and the missing one are dropped without disturbing the order of the
    // others.
    ASSERT_EQ(relations.size(), 3);
    EXPECT_EQ(relations[0]->predecessorTask(), a);
    // The source gives no link type, so this is the default.
    EXPECT_EQ(relations[0]->linkType(), KPTaskRelationNode::FinishToStart);
    EXPECT_EQ(relations[1]->predecessorTask(), b);
    EXPECT_EQ(relations[1]->durationFormat(), 19);
    // With lag format 19 the lag is a plain number and is stored unchanged.
    EXPECT_EQ(relations[1]->duration(), 50);
    EXPECT_EQ(relations[2]->durationFormat(), 7);
    // With lag format 7 the lag is written as a time span and stored in seconds: 8 hours are 8 *
    // 3600 = 28800.
    EXPECT_EQ(relations[2]->duration(), 28800);
}

TEST_F(ImporterTest, StandaloneCalendarAndResources)
{
    KPZTXMLDocumentImporter importer;
    // Calendars can be generated without building a document, but the data must have been accepted
    // first.
    ASSERT_TRUE(importer.isValidSourceData(wrap(QStringLiteral("<tqzt:Project/>")), nullptr));
    const auto calendar = importer.generateCalendar();
    ASSERT_TRUE(calendar);
    // An empty project still yields a calendar, one with no exception days.
    EXPECT_TRUE(calendar->days().isEmpty());
    // Without a document to receive them the resources are refused by the return value.
    EXPECT_FALSE(importer.importTaskResourcesToDocument(nullptr));
    // An importer that was never given data returns null instead of an empty calendar or project.
    KPZTXMLDocumentImporter empty;
    EXPECT_EQ(empty.generateCalendar(), nullptr);
    EXPECT_EQ(empty.generateProject(), nullptr);
}

} // namespace
