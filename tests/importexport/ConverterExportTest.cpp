// The Word and PowerPoint exports over the converter, and the requests each
// converter host answers.
#include "ExportTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPTemplateControllerU.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliography/KPPersonItem.h"
#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/text/WordRTFConverter.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPExportPanelController.h"
#include "importexport/KPExportWriters.h"
#include "importexport/KPImportExportSetup.h"
#include "importexport/KPPowerPointExporter.h"
#include "importexport/KPWordConverter.h"
#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPIconNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "package/KPConverterHost.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "styles/PMFloatingStyle.h"
#include "support/MovieFixture.h"
#include "widgets/KPDesktopLauncher.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

namespace {

using namespace exporttest;

// The heading paragraphs of a .docx as python's zipfile and xml.etree read
// them, one "level title" a line, then the number of its media parts.
const QString headingsScript = QStringLiteral(
    "import sys, zipfile, xml.etree.ElementTree as E\n"
    "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "body = E.fromstring(z.read('word/document.xml')).find(W + 'body')\n"
    "for p in body.iter(W + 'p'):\n"
    "    s = p.find(W + 'pPr/' + W + 'pStyle')\n"
    "    if s is not None and s.get(W + 'val').startswith('Heading'):\n"
    "        print(s.get(W + 'val'), ''.join(t.text or '' for t in p.iter(W + 't')))\n"
    "print(len([n for n in z.namelist() if n.startswith('word/media/')]), 'media')\n");

// The working folders of that pattern in the temporary folder.
QStringList workFolders(const QString &pattern)
{
    return QDir(QDir::tempPath()).entryList({ pattern }, QDir::Dirs);
}

// Points the temporary folder at one of this test's own while it lives, so
// that work folders other programs running beside it make in the shared one
// are not counted as left behind by this run.
class OwnTemporaryFolder
{
public:
    OwnTemporaryFolder()
        : _saved(qgetenv("TMPDIR"))
        , _hadSaved(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", _folder.path().toLocal8Bit());
    }
    ~OwnTemporaryFolder()
    {
        if (_hadSaved)
            qputenv("TMPDIR", _saved);
        else
            qunsetenv("TMPDIR");
    }

private:
    QTemporaryDir _folder;
    QByteArray _saved;
    bool _hadSaved;
};

class ConverterExportTest : public windowtest::WindowTest
{
protected:
    QTemporaryDir dir;
    ScriptedPanels panels;
    AlertLog alerts;

    KPWindowServicesScope services;
    void SetUp() override
    {
        windowtest::WindowTest::SetUp();
        KPImportExportSetup::install(services.services());
        alerts.answer = 1; // do not open what was written
    }
    // A quick export of the kind to the path, confirmed as the user does;
    // the alerts it raised.
    QStringList quickExport(qint32 type, const QString &path)
    {
        alerts.alerts.clear();
        panels.savePath = path;
        panels.saveTag = type;
        KPExportPanelController sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        return alerts.alerts;
    }
    void exportWord(const QString &path)
    {
        KPExportPanelController sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        sheet.performWordExportToPath(path, {});
    }
};

TEST_F(ConverterExportTest, TheWordRunWritesAHeadingPerBranch)
{
    const QString path = dir.filePath(QStringLiteral("Root.docx"));
    {
        const OwnTemporaryFolder temporary;
        exportWord(path);
        // Nothing of the run stays in the temporary folder.
        EXPECT_EQ(workFolders(QStringLiteral("zentaly-export-*")), QStringList());
    }
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].section(QStringLiteral(" | "), 0, 0),
        QStringLiteral("Word Export has completed successfully"));
    const auto read = python(headingsScript, path);
    if (!read)
        GTEST_FAIL() << "python3 is not installed (tools/packages.txt)";
    EXPECT_TRUE(read->startsWith(QStringLiteral("Heading1 A\nHeading2 A1\nHeading1 B\n")))
        << read->toStdString();
}

// The picture of the map that goes into the document shows the exported
// branch alone, but the map in the window keeps its focus: exporting is no
// edit, so it leaves nothing to undo.
TEST_F(ConverterExportTest, ExportingABranchLeavesTheMapsFocusAlone)
{
    windowtest::turnRunLoop();
    select({ a.get() });
    document.undoManager()->removeAllActions();
    exportWord(dir.filePath(QStringLiteral("A.docx")));
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("A.docx"))));
    EXPECT_EQ(node()->focusedBranch(), nullptr);
    EXPECT_FALSE(document.undoManager()->canUndo())
        << document.undoManager()->undoActionName().toStdString();
}

// The icons a Word document shows travel inside it: the folder chosen for
// the attached files gets none of them, so a second export overwrites
// nothing and the document needs nothing beside it.
TEST_F(ConverterExportTest, TheWordRunKeepsItsIconsInsideTheDocument)
{
    auto icon = std::make_shared<KPIconNode>(QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000ICON}"));
    icon->addPictureData(pngBytes(Qt::blue, QSize(16, 16)), QStringLiteral("mine.png"));
    node()->addIconItem(icon);
    windowtest::branchTitledIn(node(), QStringLiteral("A"))
        ->setValueForPropertyName(QString(icon->uniqueId() + QStringLiteral(";idea")), QStringLiteral("branch.icons"));
    const QString folder = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Root.docx"));
    KPExportPanelController sheet;
    sheet.beginQuickExportSheetForWindowController(controller.get());
    sheet.performWordExportToPath(path, folder);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), QStringList { "Root.docx" });
    const auto read = python(headingsScript, path);
    ASSERT_TRUE(read) << "python3 is not installed";
    // The two icons of A are the document's pictures.
    EXPECT_FALSE(read->endsWith(QStringLiteral("\n0 media"))) << read->toStdString();
}

// The pictures of a .docx as python-docx reads them: "width x height" in EMU
// a line, in document order.
const QString pictureSizesScript = QStringLiteral(
    "import sys, docx\n"
    "for shape in docx.Document(sys.argv[1]).inline_shapes:\n"
    "    print('%d x %d' % (shape.width, shape.height))\n");

// Pictures are as large in Word as where the user sees them: a note's (16
// pixels shown 16 points square) as in the note, a topic's and a floating
// one as in the map, whether the map sized it (towards 128 pixels square) or
// the user did; a floating picture of a topic goes with it, though it has no
// title.
TEST_F(ConverterExportTest, PicturesKeepTheSizeTheMapShowsThem)
{
    a->addPicture()->addPictureData(pngBytes(Qt::red, QSize(40, 30)), QStringLiteral("photo.png"));
    auto floating = std::make_shared<KPPictureNode>();
    floating->addPictureData(pngBytes(Qt::green, QSize(20, 10)), QStringLiteral("aside.png"));
    floating->setFloatingTargetNode(b.get());
    node()->addPicture(floating);
    floating->pictureStyle()->setPictureSize(QSizeF(70, 35));
    platform::AttributedString note(QStringLiteral("Icon "));
    note.append(QString(platform::AttributedString::AttachmentCharacter),
        { { platform::AttributedString::Attachment,
            QVariant::fromValue(platform::TextAttachment {
                QStringLiteral("Picture0.png"), pngBytes(Qt::blue, QSize(16, 16)), {} }) } });
    note.append(QStringLiteral(" here"));
    b->addTextnote()->setText(note);
    windowtest::turnRunLoop();
    // What the map shows, a pixel 9525 EMU.
    const auto shown = [&](KPNode *picture) {
        KPLayoutCell *cell = controller->layoutContext()->cellForNode(picture);
        const QSizeF size = cell ? cell->frame().size() : QSizeF();
        return QStringLiteral("%1 x %2").arg(qRound64(size.width() * 9525)).arg(qRound64(size.height() * 9525));
    };
    const QString topicPicture = shown(a->picture().get());
    const QString floatingPicture = shown(floating.get());
    // 40 by 30 pixels shown 150 by 112, and the user's 70 by 35.
    EXPECT_EQ(topicPicture, QStringLiteral("1428750 x 1066800"));
    EXPECT_EQ(floatingPicture, QStringLiteral("666750 x 333375"));

    const QString path = dir.filePath(QStringLiteral("Pictures.docx"));
    exportWord(path);
    const auto read = python(pictureSizesScript, path, pythonWithDocx());
    ASSERT_TRUE(read) << "python3-docx is not installed (tools/packages.txt)";
    // The map picture first, then A's picture, then the note's (320 twips at
    // 635 EMU), then B's floating picture.
    const QStringList sizes = read->trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(sizes.size(), 4) << read->toStdString();
    EXPECT_EQ(sizes.mid(1), (QStringList { topicPicture, QStringLiteral("203200 x 203200"), floatingPicture }))
        << read->toStdString();
}

// The runs of a .docx whose text holds "note" as python-docx reads them:
// "text | font | size | italic | colour | in order" a line, "in order" when
// the run's properties come in the order of WordprocessingML's schema.
const QString noteRunsScript = QStringLiteral(
    "import sys, docx\n"
    "order = ['rStyle', 'rFonts', 'b', 'bCs', 'i', 'iCs', 'caps', 'smallCaps', 'strike', 'dstrike',\n"
    "    'outline', 'shadow', 'emboss', 'imprint', 'noProof', 'snapToGrid', 'vanish', 'webHidden',\n"
    "    'color', 'spacing', 'w', 'kern', 'position', 'sz', 'szCs', 'highlight', 'u', 'effect', 'bdr',\n"
    "    'shd', 'fitText', 'vertAlign', 'rtl', 'cs', 'em', 'lang']\n"
    "for p in docx.Document(sys.argv[1]).paragraphs:\n"
    "    for r in p.runs:\n"
    "        if 'note' not in r.text:\n"
    "            continue\n"
    "        rpr = r._r.rPr\n"
    "        places = [order.index(c.tag.split('}')[1]) for c in rpr] if rpr is not None else []\n"
    "        f = r.font\n"
    "        print(' | '.join(str(v) for v in (r.text.strip(), f.name, f.size.pt if f.size else None,\n"
    "            f.italic, f.color.rgb if f.color.type else None,\n"
    "            'in order' if places == sorted(places) else 'out of order')))\n");

// A note's runs keep their font, size, slant and colour in Word unless the
// user asks for plain notes (the default), which keeps all but font and size.
TEST_F(ConverterExportTest, NoteRunsKeepTheirFormattingUnlessPlainNotesAreAsked)
{
    platform::AttributedString text;
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(14);
    text.append(QStringLiteral("Serif note "),
        { { platform::AttributedString::Font, QVariant::fromValue(serif) } });
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPointSizeF(12);
    sans.setItalic(true);
    sans.setBold(true);
    text.append(QStringLiteral("Café note"),
        { { platform::AttributedString::Font, QVariant::fromValue(sans) },
            { platform::AttributedString::ForegroundColor, QColor(Qt::red) } });
    a->addTextnote()->setText(text);
    struct Case
    {
        bool plain;
        QString runs;
    };
    const Case cases[] = {
        { false,
            QStringLiteral("Serif note | DejaVu Serif | 14.0 | None | None | in order\n"
                           "Café note | DejaVu Sans | 12.0 | True | FF0000 | in order") },
        { true,
            QStringLiteral("Serif note | None | None | None | None | in order\n"
                           "Café note | None | None | True | FF0000 | in order") },
    };
    for (const Case &item : cases) {
        QVariantMap &word = KPExportOptions::exportOptionsForDocument(*node(), QStringLiteral("export.word"));
        word = KPExportOptions::wordExportOptions();
        EXPECT_TRUE(KPExportOptions::wordExportOption_ExportTextNotesClearFormatting(word));
        word.insert(QStringLiteral("WordExport_ExportTextNotesClearFormatting"), item.plain);
        const QString path = dir.filePath(item.plain ? QStringLiteral("Plain.docx") : QStringLiteral("Formatted.docx"));
        exportWord(path);
        const auto read = python(noteRunsScript, path, pythonWithDocx());
        ASSERT_TRUE(read) << "python3-docx is not installed (tools/packages.txt)";
        EXPECT_EQ(*read, item.runs) << item.plain;
    }
}

// A default Word export opened in an office suite: every entry of the table
// of contents links to a bookmark the document holds, one per heading.
TEST_F(ConverterExportTest, EveryContentsEntryLinksToItsHeadingInAnOfficeSuite)
{
    const QString path = dir.filePath(QStringLiteral("Contents.docx"));
    exportWord(path);
    std::string converted;
    std::string failure;
    ASSERT_TRUE(officesuite::convertBeside(path.toStdString(), "fodt", "fodt", converted, failure)) << failure;
    QFile file(QString::fromStdString(converted));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QStringList links;
    for (const auto &match : QRegularExpression(QStringLiteral("xlink:href=\"#(_Toc[^\"]+)\"")).globalMatch(text))
        links.append(match.captured(1));
    QStringList bookmarks;
    for (const auto &match :
        QRegularExpression(QStringLiteral("<text:bookmark(?:-start)? text:name=\"(_Toc[^\"]+)\"")).globalMatch(text))
        bookmarks.append(match.captured(1));
    // A, A1 and B below the root.
    EXPECT_EQ(links.size(), 3) << text.toStdString();
    for (const QString &link : links)
        EXPECT_TRUE(bookmarks.contains(link)) << link.toStdString();
}

// A document without a title of its own is titled after its root topic in
// Word; a title of its own wins.
TEST_F(ConverterExportTest, TheWordDocumentIsTitledAfterTheRootWithoutATitle)
{
    const QString script = QStringLiteral("import sys, docx\nprint(docx.Document(sys.argv[1]).core_properties.title)\n");
    const QString untitled = dir.filePath(QStringLiteral("Untitled.docx"));
    exportWord(untitled);
    EXPECT_EQ(python(script, untitled, pythonWithDocx()), QStringLiteral("Root"));
    node()->setValueForPropertyName(QStringLiteral("Plan of the year"), QStringLiteral("document.title"));
    const QString titled = dir.filePath(QStringLiteral("Titled.docx"));
    exportWord(titled);
    EXPECT_EQ(python(script, titled, pythonWithDocx()), QStringLiteral("Plan of the year"));
}

// The sources part of a .docx, one "tag type title | authors | url" a line,
// then whether a citation field names the book.
const QString sourcesScript = QStringLiteral(
    "import sys, zipfile, xml.etree.ElementTree as E\n"
    "B = '{http://schemas.openxmlformats.org/officeDocument/2006/bibliography}'\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "for s in E.fromstring(z.read('customXml/item1.xml')).findall(B + 'Source'):\n"
    "    v = lambda n: s.findtext(B + n) or ''\n"
    "    people = ['%s/%s' % (p.findtext(B + 'Last') or '', p.findtext(B + 'First') or '')\n"
    "              for p in s.findall(B + 'Author/' + B + 'Author/' + B + 'NameList/' + B + 'Person')]\n"
    "    print(v('Tag'), v('SourceType'), v('Title'), '|', ','.join(people), '|', v('URL'))\n"
    "print('CITATION Cat01' in z.read('word/document.xml').decode())\n");

// The map's own sources go into the Word document's sources part, where the
// citation fields find them, and a Word import brings them back.
TEST_F(ConverterExportTest, BibliographySourcesGoToWordAndComeBack)
{
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook,
        { { QStringLiteral("id"), QStringLiteral("Cat01") },
            { QStringLiteral("title"), QStringLiteral("Cats & <Dogs>") },
            { QStringLiteral("year"), QStringLiteral("2001") },
            { QStringLiteral("city"), QStringLiteral("Boston") },
            { QStringLiteral("publisher"), QStringLiteral("Acme") },
            { QStringLiteral("Author"),
                QVariant::fromValue(KPPersonList { KPPersonItem::personWithNames(
                                                       QStringLiteral("Ann"), QStringLiteral("Lee"), QStringLiteral("May")),
                    KPPersonItem::personWithString(QStringLiteral("Roe")) }) } });
    const auto site = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeInternetSite,
        { { QStringLiteral("id"), QStringLiteral("Web02") }, { QStringLiteral("title"), QStringLiteral("Site") },
            { QStringLiteral("url"), QStringLiteral("http://example.com/?a=1&b=2") } });
    ASSERT_TRUE(book && site);
    node()->addBibliographySource(book);
    node()->addBibliographySource(site);
    const auto cited = node()->rootBranches().constFirst()->branches().constFirst();
    node()->addCitation(KPCitationNode::citationWithSourceIdForOwner(QStringLiteral("Cat01"), cited->uniqueId()));

    const QString path = dir.filePath(QStringLiteral("Sources.docx"));
    exportWord(path);
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts[0].section(QStringLiteral(" | "), 0, 0),
        QStringLiteral("Word Export has completed successfully"));
    if (const auto read = python(sourcesScript, path)) {
        EXPECT_EQ(read->toStdString(),
            "Cat01 Book Cats & <Dogs> | Lee/Ann,Roe/ | \n"
            "Web02 InternetSite Site |  | http://example.com/?a=1&b=2\n"
            "True");
    }

    KPDOCXDocumentImporter importer;
    platform::Error error;
    ASSERT_TRUE(importer.setSourceData(contents(path), &error))
        << error.localizedFailureReason.toStdString();
    const auto imported = importer.generateDocumentNode();
    ASSERT_TRUE(imported);
    QStringList back;
    for (const auto &node : imported->bibliographySources()) {
        auto *source = qobject_cast<KPBibliographySourceNode *>(node.get());
        ASSERT_TRUE(source);
        QStringList people;
        for (const auto &person : source->attribute(QStringLiteral("Author")).value<KPPersonList>())
            people << person->stringRepresentation();
        back << QStringList { source->sourceId(), source->type(), source->attribute(QStringLiteral("title")).toString(),
                    source->attribute(QStringLiteral("year")).toString(),
                    source->attribute(QStringLiteral("city")).toString(),
                    source->attribute(QStringLiteral("publisher")).toString(),
                    source->attribute(QStringLiteral("url")).toString(), people.join(QLatin1Char(';')) }
                    .join(QLatin1Char('|'));
    }
    EXPECT_EQ(back,
        (QStringList { QStringLiteral("Cat01|Book|Cats & <Dogs>|2001|Boston|Acme||Lee, Ann May;Roe"),
            QStringLiteral("Web02|InternetSite|Site||||http://example.com/?a=1&b=2|") }));
    imported->destroy();
}

// The slide titles of a .pptx in presentation order, as python reads them.
const QString slidesScript = QStringLiteral(
    "import sys, re, zipfile, xml.etree.ElementTree as E\n"
    "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "names = sorted((n for n in z.namelist() if re.match(r'ppt/slides/slide\\d+\\.xml$', n)),\n"
    "               key=lambda n: int(re.findall(r'\\d+', n)[0]))\n"
    "for n in names:\n"
    "    texts = [t.text or '' for t in E.fromstring(z.read(n)).iter(A + 't')]\n"
    "    print(texts[0] if texts else '')\n");

// The shipped blank presentation is packed for the run: with no template
// chosen, a quick export writes a slide per branch.
TEST_F(ConverterExportTest, ThePowerPointRunWritesASlidePerBranch)
{
    const QString path = dir.filePath(QStringLiteral("Root.pptx"));
    const QStringList shown = quickExport(KPExportPanelController::PowerPoint, path);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].section(QStringLiteral(" | "), 0, 0),
        QStringLiteral("PowerPoint Export has completed successfully"));
    const auto read = python(slidesScript, path);
    if (!read)
        GTEST_FAIL() << "python3 is not installed (tools/packages.txt)";
    for (const char *title : { "A", "A1", "B" })
        EXPECT_TRUE(read->split(QLatin1Char('\n')).contains(QString::fromLatin1(title)))
            << title << "\n" << read->toStdString();
}

// The runs of the slides' note shapes as python reads them: "text | b | i"
// a line, then every character of the shapes' text that is no letter,
// digit, space or common punctuation.
const QString noteShapeRunsScript = QStringLiteral(
    "import sys, re, zipfile, xml.etree.ElementTree as E\n"
    "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
    "P = '{http://schemas.openxmlformats.org/presentationml/2006/main}'\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "odd = set()\n"
    "for n in sorted(n for n in z.namelist() if re.match(r'ppt/slides/slide\\d+\\.xml$', n)):\n"
    "    for sp in E.fromstring(z.read(n)).iter(P + 'sp'):\n"
    "        c = sp.find(P + 'nvSpPr/' + P + 'cNvPr')\n"
    "        if c is None or c.get('name') != 'Branch notes':\n"
    "            continue\n"
    "        for r in sp.iter(A + 'r'):\n"
    "            pr = r.find(A + 'rPr')\n"
    "            t = r.find(A + 't').text or ''\n"
    "            odd |= {ch for ch in t if not (ch.isalnum() or ch in ' .,')}\n"
    "            print(' | '.join((t.strip(), pr.get('b', '-'), pr.get('i', '-'))))\n"
    "print('odd:', ' '.join('U+%04X' % ord(ch) for ch in sorted(odd)))\n");

// A note's bold and italic reach the slide, and the picture in it leaves no
// mark in the slide's text.
TEST_F(ConverterExportTest, SlideNotesKeepTheirBoldAndItalicAndNoPictureMark)
{
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPointSizeF(12);
    bold.setBold(true);
    QFont italic = bold;
    italic.setBold(false);
    italic.setItalic(true);
    platform::AttributedString note;
    note.append(QStringLiteral("Strong "),
        { { platform::AttributedString::Font, QVariant::fromValue(bold) } });
    note.append(QString(platform::AttributedString::AttachmentCharacter),
        { { platform::AttributedString::Attachment,
            QVariant::fromValue(platform::TextAttachment {
                QStringLiteral("Picture0.png"), pngBytes(Qt::blue, QSize(16, 16)), {} }) } });
    note.append(QStringLiteral(" slanted"),
        { { platform::AttributedString::Font, QVariant::fromValue(italic) } });
    b->addTextnote()->setText(note);
    const QString path = dir.filePath(QStringLiteral("Notes.pptx"));
    ASSERT_EQ(quickExport(KPExportPanelController::PowerPoint, path).size(), 1);
    const auto read = python(noteShapeRunsScript, path);
    if (!read)
        GTEST_FAIL() << "python3 is not installed (tools/packages.txt)";
    EXPECT_EQ(*read, QStringLiteral("Strong | 1 | -\nslanted | - | 1\nodd:"));
}

// A folder for attached resources is asked for only when the exported topics
// have files embedded in the map: icons and pictures stay inside what is
// written, so a map with only those asks nothing.
TEST_F(ConverterExportTest, OnlyEmbeddedAttachmentsAskForAResourcesFolder)
{
    auto icon
        = std::make_shared<KPIconNode>(QStringLiteral("{A1B2C3D4-0000-4000-8000-00000000ICON}"));
    icon->addPictureData(pngBytes(Qt::blue, QSize(16, 16)), QStringLiteral("mine.png"));
    node()->addIconItem(icon);
    a->setValueForPropertyName(icon->uniqueId(), QStringLiteral("branch.icons"));
    a->addPicture()->addPictureData(pngBytes(Qt::red, QSize(20, 10)), QStringLiteral("photo.png"));
    struct Case
    {
        qint32 type;
        const char *file;
    };
    const Case cases[] = { { KPExportPanelController::Word, "Map.docx" },
        { KPExportPanelController::PowerPoint, "Map.pptx" },
        { KPExportPanelController::RTF, "Map.rtfd" },
        { KPExportPanelController::HTML, "Map.html" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        panels.folderStarts.clear();
        const QStringList shown = quickExport(c.type, dir.filePath(QString::fromLatin1(c.file)));
        EXPECT_TRUE(panels.folderStarts.isEmpty());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("has completed successfully")))
            << shown[0].toStdString();
    }

    auto words = b->addAttachmentWithType(KPReferenceNode::SubtypeText);
    words->addPictureData(QByteArrayLiteral("first words"), QStringLiteral("words.txt"));
    quickExport(KPExportPanelController::Word, dir.filePath(QStringLiteral("Attached.docx")));
    EXPECT_EQ(panels.folderStarts, QStringList { dir.path() });
}

// The desktop as the test sees it: an application for the file types named,
// a file manager that answers or not, every call remembered.
class RecordingDesktop : public KPDesktopLauncher
{
public:
    QStringList applications; // suffixes an application opens
    bool fileManager = true;
    QStringList calls;

    QString applicationForFile(const QString &path) override
    {
        return applications.contains(QFileInfo(path).suffix()) ? QStringLiteral("editor.desktop")
                                                               : QString();
    }
    bool openUrl(const QUrl &url) override
    {
        calls << QStringLiteral("open ") + url.toLocalFile();
        return true;
    }
    bool showItems(const QList<QUrl> &files) override
    {
        calls << QStringLiteral("show ") + files.value(0).toLocalFile();
        return fileManager;
    }
};

// Panels that answer as scripted but hand written files to the desktop as
// the program's own panels do.
class DesktopPanels : public ScriptedPanels
{
public:
    void revealFile(const QString &path) override { KPExportPanels::revealFile(path); }
    void openFile(const QString &path) override { KPExportPanels::openFile(path); }
};

// Yes to opening what was written: the file goes to the application the
// desktop names for its type; with none it is shown selected in the file
// manager, and its folder opens when no file manager answers. The exchange
// XML is shown selected.
TEST_F(ConverterExportTest, AWrittenFileOpensInItsApplicationOrIsShownSelected)
{
    RecordingDesktop desktop;
    const KPDesktopLauncher::Scope scope(&desktop);
    DesktopPanels desktopPanels;
    alerts.answer = 0; // Yes
    KPExportOptions::exportOptionsForDocument(*node(), QStringLiteral("export.rtf"))
        .insert(QStringLiteral("RTFExport_OutputFormat"), 1);
    const QString rtf = dir.filePath(QStringLiteral("Map.rtf"));
    const QString xml = dir.filePath(QStringLiteral("Map.xml"));
    struct Case
    {
        const char *name;
        QStringList applications;
        bool fileManager;
        qint32 type;
        QStringList calls;
    };
    const Case cases[] = {
        { "an application for the type", { QStringLiteral("rtf") }, true,
            KPExportPanelController::RTF, { QStringLiteral("open ") + rtf } },
        { "none: shown selected", {}, true, KPExportPanelController::RTF,
            { QStringLiteral("show ") + rtf } },
        { "no file manager either: the folder", {}, false, KPExportPanelController::RTF,
            { QStringLiteral("show ") + rtf, QStringLiteral("open ") + dir.path() } },
        { "the exchange XML is shown", { QStringLiteral("xml") }, true,
            KPExportPanelController::ZentalyXML, { QStringLiteral("show ") + xml } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        desktop.applications = c.applications;
        desktop.fileManager = c.fileManager;
        desktop.calls.clear();
        desktopPanels.savePath = c.type == KPExportPanelController::RTF ? rtf : xml;
        desktopPanels.saveTag = c.type;
        KPExportPanelController sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        ASSERT_TRUE(QFileInfo::exists(desktopPanels.savePath));
        EXPECT_EQ(desktop.calls, c.calls);
    }
}

TEST_F(ConverterExportTest, AFailedRunShowsAnAlertAndKeepsTheOldFile)
{
    struct Case
    {
        qint32 type;
        const char *set;
        const char *prefix;
        const char *file;
        QString alert;
    };
    for (const Case &c :
        { Case { KPExportPanelController::Word, "export.word", "WordExport", "Root.docx",
              QStringLiteral("Could not export to Word | Failed to write docx file") },
            Case { KPExportPanelController::PowerPoint, "export.powerpoint", "PowerPointExport",
                "Root.pptx",
                QStringLiteral(
                    "Could not export to PowerPoint | Failed to write PowerPoint document") } }) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the user's earlier export");
        old.close();
        QVariantMap &set = node()->optionsForName(QString::fromLatin1(c.set));
        const QString prefix = QString::fromLatin1(c.prefix);
        set.insert(prefix + QStringLiteral("_UseCustomTemplate"), true);
        set.insert(prefix + QStringLiteral("_CustomTemplateFile"),
            dir.filePath(QStringLiteral("gone.dotx")));
        alerts.alerts.clear();
        // Quick export, the format chosen in its save panel.
        panels.savePath = path;
        panels.saveTag = c.type;
        KPExportPanelController sheet;
        sheet.beginQuickExportSheetForWindowController(controller.get());
        EXPECT_EQ(alerts.alerts, QStringList { c.alert });
        EXPECT_EQ(contents(path), QByteArray("the user's earlier export"));
    }
}

// A context as the worker leaves it when it posts a request: the input in
// the request's property, read back after the host's answer.
class RequestContext
{
public:
    RequestContext()
        : context(KPCvtContextCreate())
    {
    }
    ~RequestContext() { KPCvtContextRelease(context); }
    Q_DISABLE_COPY_MOVE(RequestContext)
    QString string(const char *name) const
    {
        return QString::fromUtf8(KPCvtGetPropertyStr(context, name, "<none>"));
    }
    QByteArray data(const char *name) const
    {
        return KPConverterHost::propertyData(context, name).value_or("<none>");
    }
    KPCvtContext *context;
};

TEST_F(ConverterExportTest, EachHostAnswersItsOwnRequests)
{
    KPPowerPointDocumentImporter importer;
    const QList<qint64> importerCodes { 0x7FFFFF02, 0x7FFFFF03, 0x7FFFFF04, 0x7FFFFF05, 0x7FFFFF06,
        0x7FFFFF09, 0x7FFFFF0A };
    const QList<qint64> wordCodes { 0x7FFFFF02, 0x7FFFFF03, 0x7FFFFF05, 0x7FFFFF07, 0x7FFFFF08 };
    const QList<qint64> powerPointCodes { 0x7FFFFF02, 0x7FFFFF03, 0x7FFFFF05, 0x7FFFFF0B,
        0x7FFFFF0C };
    const KPConverterHost::Loop loops[]
        = { importer.hostLoop(), KPWordConverter::wordHostLoop(*node(), {}),
              KPPowerPointExporter::powerPointHostLoop(*node(), {}) };
    const QList<qint64> *answered[] = { &importerCodes, &wordCodes, &powerPointCodes };
    for (int host = 0; host < 3; ++host) {
        for (qint64 code = 0x7FFFFF02; code <= 0x7FFFFF0E; ++code)
            EXPECT_EQ(loops[host].answers.contains(code), answered[host]->contains(code))
                << host << " " << code;
    }
    EXPECT_TRUE(loops[0].acknowledgeUnanswered);
    EXPECT_TRUE(loops[0].releaseContext);
    EXPECT_FALSE(loops[1].acknowledgeUnanswered || loops[1].releaseContext);
}

TEST_F(ConverterExportTest, HostAnswersConvertTextAndFindPictures)
{
    QStringList asked;
    const KPConverterExport::MapPicture window
        = [&](const QString &type, const QSizeF &size, const QString &uid) {
              asked << QStringLiteral("%1 %2x%3 %4")
                           .arg(type)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(uid);
              return QByteArray("PICTURE");
          };
    KPPowerPointDocumentImporter importer;
    const auto word = KPWordConverter::wordHostLoop(*node(), window);
    const auto windowless = KPWordConverter::wordHostLoop(*node(), {});
    const auto powerPoint = KPPowerPointExporter::powerPointHostLoop(*node(), window);
    const auto imports = importer.hostLoop();
    const QString notFound = KPConverterHost::notFoundPicturePath();
    ASSERT_FALSE(notFound.isEmpty());
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    QImage photo(8, 8, QImage::Format_RGB32);
    photo.fill(Qt::red);
    ASSERT_TRUE(photo.save(jpeg, "JPEG"));
    const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(
        platform::AttributedString(QStringLiteral("From RTF")));
    const QString movie = dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(moviefixture::writeMovie(movie, { QColor(200, 30, 40), QColor(20, 40, 220) }, 64, 48));

    struct Case
    {
        const char *name;
        const KPConverterHost::Loop &loop;
        qint64 code;
        const char *property;
        QByteArray input;
        std::function<void(const RequestContext &)> check;
    };
    const QList<Case> cases {
        { "a map picture of a branch from the window", word, KPCVT_REQUEST_MISSING_IMAGE,
            "MissingImageURI", "kpcvt://MindMapPreview/B-1",
            [&](const RequestContext &c) {
                EXPECT_EQ(c.data("MissingImage"), "PICTURE");
                EXPECT_EQ(asked.value(0), QStringLiteral("image/png 1024x1024 B-1"));
            } },
        { "no window, no map picture", windowless, KPCVT_REQUEST_MISSING_IMAGE, "MissingImageURI",
            "kpcvt://MindMapPreview/",
            [](const RequestContext &c) { EXPECT_EQ(c.data("MissingImage"), "<none>"); } },
        { "a picture nobody has", word, KPCVT_REQUEST_MISSING_IMAGE, "MissingImageURI",
            "file:/gone/x.png",
            [&](const RequestContext &c) { EXPECT_EQ(c.string("MissingImageURI"), notFound); } },
        { "the slide host re-encodes pictures", powerPoint, KPCVT_REQUEST_MISSING_IMAGE,
            "MissingImageURI", "file:" + jpeg.toUtf8(),
            [&](const RequestContext &c) {
                EXPECT_TRUE(c.data("MissingImage").startsWith("\x89PNG"));
            } },
        { "a video's picture is its first frame", powerPoint, KPCVT_REQUEST_MISSING_IMAGE,
            "MissingImageURI", "kpcvt://VideoPreview/file:" + movie.toUtf8(),
            [](const RequestContext &c) {
                const QImage frame = QImage::fromData(c.data("MissingImage"), "PNG");
                ASSERT_EQ(frame.size(), QSize(64, 48))
                    << "no frame: Qt Multimedia's GStreamer back end needs gstreamer1.0-plugins-base and -good";
                EXPECT_GT(qRed(frame.pixel(32, 24)), 150);
                EXPECT_LT(qBlue(frame.pixel(32, 24)), 100);
            } },
        { "and falls back on the missing picture", powerPoint, KPCVT_REQUEST_MISSING_IMAGE,
            "MissingImageURI", "file:/gone/x.png",
            [&](const RequestContext &c) { EXPECT_EQ(c.string("MissingImageURI"), notFound); } },
        { "importers have no map yet", imports, KPCVT_REQUEST_MISSING_IMAGE, "MissingImageURI",
            "file:/gone/x.png",
            [&](const RequestContext &c) { EXPECT_EQ(c.string("MissingImageURI"), notFound); } },
        { "a media-library path the catalog lacks", word, KPCVT_REQUEST_MISSING_FILE, "MissingFile",
            "$MMCDIR\\Icons\\gone.png",
            [](const RequestContext &c) {
                EXPECT_EQ(c.string("MissingFile"), QStringLiteral("$MMCDIR\\Icons\\gone.png"));
            } },
        { "a plain path, cleaned", powerPoint, KPCVT_REQUEST_MISSING_FILE, "MissingFile",
            "/a/b/../c.png",
            [](const RequestContext &c) {
                EXPECT_EQ(c.string("MissingFile"), QStringLiteral("/a/c.png"));
            } },
        { "HTML to a Word document", word, KPCVT_REQUEST_HTML2WORDML, "Html2WordML",
            "<p>Note <b>text</b></p>",
            [](const RequestContext &c) {
                const auto docx = QNZipArchive::initWithData(c.data("Html2WordML"));
                ASSERT_TRUE(docx);
                EXPECT_TRUE(docx->dataByPath(QStringLiteral("word/document.xml")).contains("text"));
            } },
        { "RTF to a Word document", word, KPCVT_REQUEST_RTF2WORDML, "Rtf2WordML", rtf,
            [](const RequestContext &c) {
                const auto docx = QNZipArchive::initWithData(c.data("Rtf2WordML"));
                ASSERT_TRUE(docx);
                EXPECT_TRUE(
                    docx->dataByPath(QStringLiteral("word/document.xml")).contains("From RTF"));
            } },
        { "no RTF clears the request", word, KPCVT_REQUEST_RTF2WORDML, "Rtf2WordML", {},
            [](const RequestContext &c) { EXPECT_EQ(c.data("Rtf2WordML"), "<none>"); } },
        { "HTML to plain text", powerPoint, KPCVT_REQUEST_HTML2UTF8, "HtmlML2UTF8",
            "<p>Caf\xc3\xa9 <i>au</i> lait</p>",
            [](const RequestContext &c) {
                EXPECT_EQ(
                    QString::fromUtf8(c.data("HtmlML2UTF8")), QStringLiteral("Caf\u00e9 au lait"));
            } },
        { "RTF to plain text", powerPoint, KPCVT_REQUEST_RTF2UTF8, "Rtf2UTF8", rtf,
            [](const RequestContext &c) { EXPECT_EQ(c.data("Rtf2UTF8"), "From RTF"); } },
        { "slide text to HTML", imports, KPCVT_REQUEST_WORDML2HTML, "WordML2Html",
            "<w:document><w:body><p:txBody><a:p><a:r><a:t>Slide "
            "&lt;text&gt;</a:t></a:r></a:p></p:txBody></w:body></w:document>",
            [](const RequestContext &c) {
                const QByteArray data = c.data("WordML2Html");
                // Strict XHTML: no style element, no deprecated ones.
                EXPECT_TRUE(data.contains("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict"))
                    << data.constData();
                EXPECT_FALSE(data.contains("<style")) << data.constData();
                QTextDocument html;
                html.setHtml(QString::fromUtf8(data));
                EXPECT_EQ(html.toPlainText().simplified(), QStringLiteral("Slide <text>"));
            } },
        { "a bulleted slide line keeps one bullet", imports, KPCVT_REQUEST_WORDML2HTML, "WordML2Html",
            "<w:document><w:body><p:txBody><a:p><a:pPr><a:buChar char=\"-\"/></a:pPr><a:r><a:t>Item"
            "</a:t></a:r></a:p></p:txBody></w:body></w:document>",
            [](const RequestContext &c) {
                const QByteArray data = c.data("WordML2Html");
                EXPECT_FALSE(data.contains("<ul") || data.contains("<li")) << data.constData();
                QTextDocument html;
                html.setHtml(QString::fromUtf8(data));
                // HTML folds the tabs around the bullet into spaces.
                EXPECT_EQ(html.toPlainText().simplified(), QStringLiteral("- Item"));
            } },
        { "no slide text clears the request", imports, KPCVT_REQUEST_WORDML2HTML, "WordML2Html",
            "<w:document/>",
            [](const RequestContext &c) { EXPECT_EQ(c.data("WordML2Html"), "<none>"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RequestContext request;
        if (!c.input.isEmpty()) {
            if (QByteArray(c.property).startsWith("Missing"))
                KPCvtSetPropertyStr(request.context, c.property, c.input.constData());
            else
                KPConverterHost::setPropertyData(request.context, c.property, c.input);
        }
        ASSERT_TRUE(c.loop.answers.contains(c.code));
        c.loop.answers.value(c.code)(request.context);
        c.check(request);
    }
}

TEST_F(ConverterExportTest, OptionSetsBecomeConverterProperties)
{
    RequestContext word;
    KPWordConverter::setWordOptionProperties(word.context, {});
    const auto wordInt
        = [&](const char *name) { return KPCvtGetPropertyInt(word.context, name, -9); };
    for (const char *name :
        { "msword-branch-textnotes", "msword-branch-connections", "msword-mindmap_preview",
            "msword-table_of_contents", "msword-display_name_of_objects" })
        EXPECT_EQ(wordInt(name), 1) << name;
    for (const char *name :
        { "msword-bibliography", "msword-citations", "msword-include_title_page",
            "msword-attached-image_as_hypelink", "msword-attached-image_in_document" })
        EXPECT_EQ(wordInt(name), 0) << name;
    EXPECT_EQ(wordInt("msword-numbering_until"), 2);
    EXPECT_EQ(word.string("msword-default_doc_language"), QStringLiteral("<none>"));
    KPWordConverter::setWordOptionProperties(word.context,
        { { QStringLiteral("WordExport_ExportAttachedPictureType"), 2 },
            { QStringLiteral("WordExport_ExportBibliography"), 1 },
            { QStringLiteral("WordExport_ExportTextNotes"), false } });
    EXPECT_EQ(wordInt("msword-attached-image_in_document"), 1);
    EXPECT_EQ(wordInt("msword-attached-image_as_hypelink"), 0);
    EXPECT_EQ(wordInt("msword-citations"), 1);
    EXPECT_EQ(wordInt("msword-branch-textnotes"), 0);

    // The branch to export and the filter, one text or a list, in order.
    for (const QVariant &filter : { QVariant(QStringLiteral("u1")),
             QVariant(QStringList { QStringLiteral("u1"), QStringLiteral("u2") }) }) {
        RequestContext common;
        KPConverterExport::setCommonProperties(common.context, QStringLiteral("/w/map.ZTDX"),
            QStringLiteral("/out/x.docx"), "application/msword-docx", QStringLiteral("/t.dotx"),
            { { QStringLiteral("selectedRootBranch"), QStringLiteral("root") },
                { QStringLiteral("branchesFilter"), filter } });
        EXPECT_EQ(common.string("InputFileFormat"), QStringLiteral("application/zentaly"));
        EXPECT_EQ(common.string("RootBranchToExport"), QStringLiteral("root"));
        const QStringList expected = filter.toStringList();
        ASSERT_EQ(
            KPCvtGetPropertyCount(common.context, "FilteredBranchesToExport"), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            EXPECT_EQ(QString::fromUtf8(KPCvtGetPropertyStrWithIndex(
                          common.context, "FilteredBranchesToExport", i, "")),
                expected[i]);
    }

    RequestContext slides;
    KPPowerPointExporter::setPowerPointOptionProperties(slides.context, {});
    const auto slideInt
        = [&](const char *name) { return KPCvtGetPropertyInt(slides.context, name, -9); };
    for (const char *name :
        { "powerpoint-branch-textnotes", "powerpoint-empty-slide", "powerpoint-numbering" })
        EXPECT_EQ(slideInt(name), 1) << name;
    for (const char *name : { "powerpoint-mindmap_preview", "powerpoint-attached-video_in_document",
             "powerpoint-attached-image_as_hypelink" })
        EXPECT_EQ(slideInt(name), 0) << name;

    // A named template the bundle lacks gives the shipped blank
    // presentation, packed into the run's folder; the run's resources folder
    // wins over the set's.
    const QTemporaryDir scratch;
    const QString blank = KPPowerPointExporter::templatePath(
        { { QStringLiteral("PowerPointExport_TemplateFile"), QStringLiteral("Nowhere.potx") } },
        scratch.path());
    EXPECT_EQ(blank, QDir(scratch.path()).filePath(QStringLiteral("Blank.potx")));
    const auto packed = QNZipArchive::initWithData(contents(blank));
    ASSERT_TRUE(packed);
    EXPECT_FALSE(packed->dataByPath(QStringLiteral("ppt/presentation.xml")).isEmpty());
    const QVariantMap set { { QStringLiteral("PowerPointExport_OutputResourcePath"),
        QStringLiteral("/set") } };
    EXPECT_EQ(KPPowerPointExporter::runOptions(set, QStringLiteral("/run"))
                  .value(QStringLiteral("PowerPointExport_OutputResourcePath")),
        QStringLiteral("/run"));
    EXPECT_FALSE(KPPowerPointExporter::runOptions(set, {}).contains(
        QStringLiteral("PowerPointExport_OutputResourcePath")));
}

TEST_F(ConverterExportTest, ConverterImportersCheckThePackageFirst)
{
    QNZipArchive other;
    other.setDataForFilePath("<x/>", QStringLiteral("content.xml"));
    QNZipArchive word;
    word.setDataForFilePath("<w:document/>", QStringLiteral("WORD/Document.xml"));
    struct Case
    {
        QByteArray data;
        bool valid;
        QString reason;
    };
    for (const Case &c :
        { Case { "no zip", false, QStringLiteral("Unsupported format or broken document content") },
            Case { other.getZipData(), false, QStringLiteral("Unsupported format") },
            Case { word.getZipData(), true, QString() } }) {
        KPDOCXDocumentImporter importer;
        platform::Error error;
        EXPECT_EQ(importer.isValidSourceData(c.data, &error), c.valid);
        EXPECT_EQ(error.localizedFailureReason, c.reason);
    }
}

// The importers' own converter properties, read off a context they fill.
template <class Importer> class PropertiesOf : public Importer
{
public:
    using Importer::setExtraProperties;
};

TEST_F(ConverterExportTest, ConverterImportersSendTheirOwnProperties)
{
    PropertiesOf<KPPowerPointDocumentImporter> slides;
    RequestContext unshown;
    slides.setExtraProperties(unshown.context);
    // Bullets stay text until the panel has been loaded once.
    EXPECT_EQ(KPCvtGetPropertyInt(unshown.context, "powerpoint-bullets-branches", -9), 0);
    ASSERT_TRUE(slides.settingsPanel());
    RequestContext loaded;
    slides.setExtraProperties(loaded.context);
    EXPECT_EQ(KPCvtGetPropertyInt(loaded.context, "powerpoint-bullets-branches", -9), 1);

    for (const QString &name : { QStringLiteral("Report"), QString() }) {
        PropertiesOf<KPDOCXDocumentImporter> word;
        word.setSourceName(name);
        RequestContext context;
        word.setExtraProperties(context.context);
        EXPECT_EQ(context.string("import-default_title"),
            name.isEmpty() ? QStringLiteral("<none>") : name);
    }
}

// An older package's rich-text notes each hold a picture of the same name:
// opened, every note shows its own picture in its text.
TEST_F(ConverterExportTest, AnOlderPackagesNotePicturesComeBackIntoTheirNotes)
{
    QNZipArchive older;
    older.setDataForFilePath("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document uid=\"{D}\" "
                             "title=\"Notes\"><timescale type=\"standard\"/>"
                             "<branch uid=\"{B1}\"><title>First</title><note uid=\"{N1}\" "
                             "title=\"one\" target=\"local:n1.rtfd\"/></branch>"
                             "<branch uid=\"{B2}\"><title>Second</title><note uid=\"{N2}\" "
                             "title=\"two\" target=\"local:n2.rtfd\"/></branch>"
                             "</document>",
        QStringLiteral("contents.xml"));
    const std::pair<const char *, QColor> notes[] = { { "n1", Qt::red }, { "n2", Qt::blue } };
    for (const auto &[name, colour] : notes) {
        const QString folder = QString::fromLatin1(name) + QStringLiteral(".rtfd/");
        older.setDataForFilePath(
            QByteArrayLiteral(
                "{\\rtf1\\ansi Look {{\\NeXTGraphic image.png \\width320 \\height320}\xAC}"
                " here\\par}"),
            folder + QStringLiteral("TXT.rtf"));
        older.setDataForFilePath(
            pngBytes(colour, QSize(8, 8)), folder + QStringLiteral("image.png"));
    }
    KPDocument imported;
    platform::Error error;
    ASSERT_TRUE(
        imported.readFromData(older.getZipData(), KPDocument::ZentalyMacDocumentType, &error))
        << error.localizedFailureReason.toStdString();
    const auto roots = imported.documentNode()->rootBranches();
    ASSERT_EQ(roots.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(notes[i].first);
        ASSERT_EQ(roots.at(i)->textnotes().size(), 1);
        auto *note = qobject_cast<KPCommentNode *>(roots.at(i)->textnotes().constFirst().get());
        ASSERT_TRUE(note);
        const auto text = note->text();
        ASSERT_TRUE(text);
        const qsizetype at
            = text->string().indexOf(platform::AttributedString::AttachmentCharacter);
        ASSERT_GE(at, 0) << text->string().toStdString();
        const QImage picture = QImage::fromData(text->attributesAtIndex(at)
                                                    .value(platform::AttributedString::Attachment)
                                                    .value<platform::TextAttachment>()
                                                    .contents);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.pixelColor(4, 4), notes[i].second);
    }
}

TEST_F(ConverterExportTest, AnOlderPackageImportsWithItsBranches)
{
    // The converter writes the older package from this map.
    const QString package = dir.filePath(QStringLiteral("map.ztdx"));
    const QString older = dir.filePath(QStringLiteral("map.ztd"));
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(KPDocumentPackage::zipData(*node(), nullptr));
    file.close();
    KPCvtContext *context = KPCvtContextCreate();
    KPConverterExport::setCommonProperties(context, package, older, "application/zentalymac",
        QDir(KPConverterExport::resourcesFolder()).filePath(QStringLiteral("ztd/template.ztd")),
        {});
    ASSERT_EQ(KPConverterHost::run(context, {}), 0)
        << KPCvtGetPropertyStr(context, "KPCvt_Error", "");
    KPCvtContextRelease(context);

    KPDocument imported;
    platform::Error error;
    {
        const OwnTemporaryFolder temporary;
        ASSERT_TRUE(
            imported.readFromData(contents(older), KPDocument::ZentalyMacDocumentType, &error))
            << error.localizedFailureReason.toStdString();
        EXPECT_EQ(workFolders(QStringLiteral("zentaly-import-*")), QStringList());
    }
    ASSERT_EQ(imported.documentNode()->rootBranches().size(), 1);
    const auto importedRoot = imported.documentNode()->rootBranches().constFirst();
    EXPECT_EQ(importedRoot->title(), QStringLiteral("Root"));
    QStringList titles;
    for (const auto &child : importedRoot->branches())
        titles << child->title();
    EXPECT_EQ(titles, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));

    // A package the converter cannot read fails with its reason.
    QNZipArchive broken;
    broken.setDataForFilePath("<document", QStringLiteral("contents.xml"));
    KPDocument failed;
    error = {};
    EXPECT_FALSE(
        failed.readFromData(broken.getZipData(), KPDocument::ZentalyMacDocumentType, &error));
    EXPECT_FALSE(error.localizedFailureReason.isEmpty());
}

} // namespace

namespace {

TEST_F(ConverterExportTest, AdditionalFoldersGoBesideThePackageUnderSafeNames)
{
    const QString linked = dir.filePath(QStringLiteral("linked.txt"));
    QFile file(linked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("linked");
    file.close();
    QVariantMap &info = KPDocumentPackage::additionalFolders(*node());
    info.insert(QStringLiteral("//folders//"),
        QStringList { QStringLiteral("../up/docs"), QStringLiteral("gone") });
    info.insert(QStringLiteral("../up/docs"),
        QVariantMap { { QStringLiteral("files"),
                          QStringList { linked, QStringLiteral("/gone/one.txt"),
                              QStringLiteral("/gone/two.txt"), QStringLiteral("local:kept.txt"),
                              QStringLiteral("/held/../../note.txt") } },
            { QStringLiteral("datas"),
                QVariantMap { { QStringLiteral("/held/../../note.txt"), QByteArray("held") } } } });
    info.insert(QStringLiteral("gone"),
        QVariantMap { { QStringLiteral("selected"), 1 },
            { QStringLiteral("path"), dir.filePath(QStringLiteral("no-folder")) } });

    struct Case
    {
        const char *name;
        int answer; // the button every alert gets: 0 Continue, 1 Skip All, 2 Cancel
        QStringList alerts;
        bool converted;
    };
    const QString file1
        = QStringLiteral("File /gone/one.txt not found. | Do you want to continue export anyway?");
    const QString file2
        = QStringLiteral("File /gone/two.txt not found. | Do you want to continue export anyway?");
    const QString folder
        = QStringLiteral("Folder %1 not found. | Do you want to continue export anyway?")
              .arg(dir.filePath(QStringLiteral("no-folder")));
    for (const Case &c : { Case { "continue", 0, { file1, file2, folder }, true },
             // Skip All passes over the second file; the folder's alert has
             // no such button, and its second one is Cancel.
             Case { "skip all", 1, { file1, folder }, false },
             Case { "cancel", 2, { file1 }, false } }) {
        SCOPED_TRACE(c.name);
        alerts.alerts.clear();
        alerts.answer = c.answer;
        QStringList copied;
        bool converted = false;
        const auto run = [&] {
            KPConverterExport::exportThroughPackage(*node(),
                dir.filePath(QStringLiteral("out.docx")),
                { "KPWordExportException", QStringLiteral("Failed to write docx file"),
                    [&](const QString &package, const QString &output) {
                        converted = true;
                        QDirIterator files(
                            QFileInfo(package).path(), QDir::Files, QDirIterator::Subdirectories);
                        while (files.hasNext())
                            copied
                                << QDir(QFileInfo(package).path()).relativeFilePath(files.next());
                        copied.sort();
                        QFile out(output);
                        return out.open(QIODevice::WriteOnly) && out.write("docx") == 4;
                    } });
        };
        if (c.converted) {
            run();
            // The keys' separators and dots make no path out of the working folder.
            EXPECT_EQ(copied,
                (QStringList { QStringLiteral("_up_docs/linked.txt"),
                    QStringLiteral("_up_docs/note.txt"), QStringLiteral("out.ztdx") }));
            EXPECT_EQ(contents(dir.filePath(QStringLiteral("out.docx"))), QByteArray("docx"));
        } else {
            try {
                run();
                ADD_FAILURE() << "no failure";
            } catch (const KPConverterExportException &failure) {
                EXPECT_STREQ(failure.name(), "KPWordExportException");
                EXPECT_STREQ(failure.what(), "Cancelled by user");
            }
        }
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(alerts.alerts, c.alerts);
    }
}

// The missing-file alert's buttons speak the strings table's words, "Skip
// All Warnings" as much as the others; an entry missing from the table shows
// here as the sentinel.
TEST_F(ConverterExportTest, TheMissingFileAlertsButtonsComeFromTheStringsTable)
{
    QVariantMap &info = KPDocumentPackage::additionalFolders(*node());
    info.insert(QStringLiteral("//folders//"), QStringList { QStringLiteral("docs") });
    info.insert(QStringLiteral("docs"),
        QVariantMap {
            { QStringLiteral("files"), QStringList { QStringLiteral("/gone/one.txt") } } });
    alerts.answer = 2; // Cancel
    EXPECT_THROW(
        KPConverterExport::exportThroughPackage(*node(), dir.filePath(QStringLiteral("out.docx")),
            { "KPWordExportException", QStringLiteral("Failed to write docx file"),
                [](const QString &, const QString &) { return false; } }),
        KPConverterExportException);
    const platform::Bundle &bundle = platform::Bundle::main();
    const QString absent = QStringLiteral("<not in the table>");
    ASSERT_EQ(alerts.buttons.size(), 1);
    EXPECT_EQ(alerts.buttons[0],
        (QStringList { bundle.localizedString(QStringLiteral("Continue")),
            bundle.localizedString(QStringLiteral("Skip All Warnings"), absent),
            bundle.localizedString(QStringLiteral("Cancel")) }));
}

// Embedded attachments go out into the resources folder when the package
// copy is written, and the copy links them there; the open map keeps them.
// Without a resources folder the package is the map's own.
TEST_F(ConverterExportTest, EmbeddedFilesGoToTheResourcesFolderFromACopy)
{
    auto words = root->addAttachmentWithType(KPReferenceNode::SubtypeText);
    words->addPictureData(QByteArrayLiteral("first words"), QStringLiteral("words.txt"));
    const QString embedded = words->targetRef();
    ASSERT_TRUE(embedded.startsWith(QStringLiteral("local:"))) << embedded.toStdString();
    const QString resources = dir.filePath(QStringLiteral("out resources"));
    struct Case
    {
        const char *name;
        quint32 options;
        QString folder;
        bool extracted;
    };
    for (const Case &c : { Case { "extract", KPReferenceHost::SaveOptionExtractResources, resources, true },
             Case { "extract and catalog", KPReferenceHost::SaveOptionExtractResources
                         | KPReferenceHost::SaveOptionMediaCatalogAsFolders,
                 resources, true },
             Case { "no folder", KPReferenceHost::SaveOptionExtractResources, QString(), false },
             Case { "no option", 0, resources, false } }) {
        SCOPED_TRACE(c.name);
        QDir(resources).removeRecursively();
        QString target;
        KPConverterExport::exportThroughPackage(*node(), dir.filePath(QStringLiteral("out.docx")),
            { "KPWordExportException", QStringLiteral("Failed to write docx file"),
                [&](const QString &package, const QString &output) {
                    platform::Error error;
                    auto copy = KPDocumentPackage::initWithZipData(contents(package), &error);
                    if (copy && !copy->rootBranches().isEmpty()
                        && !copy->rootBranches().constFirst()->attachments().isEmpty())
                        target = copy->rootBranches().constFirst()->attachments().constLast()->targetRef();
                    if (copy)
                        copy->destroy();
                    QFile out(output);
                    return out.open(QIODevice::WriteOnly) && out.write("docx") == 4;
                },
                c.options, c.folder });
        const QString written = QDir(resources).filePath(QStringLiteral("words.txt"));
        if (c.extracted) {
            EXPECT_EQ(contents(written), QByteArray("first words"));
            EXPECT_EQ(target, QStringLiteral("file:") + written);
        } else {
            EXPECT_FALSE(QFileInfo::exists(written));
            EXPECT_EQ(target, embedded);
        }
        // The open map is not touched by the copy's save options.
        EXPECT_EQ(words->targetRef(), embedded);
        EXPECT_EQ(node()->saveOptions(), 0u);
        EXPECT_EQ(KPDocumentPackage::internalResourceForName(*node(), QStringLiteral("words.txt")),
            QByteArray("first words"));
    }
}

// A Word document that links a picture on this computer asks whether to
// read it; keeping the links is the answer when nobody can be asked.
TEST_F(ConverterExportTest, LinkedPicturesOfAWordDocumentAreReadOnlyWhenTheUserAgrees)
{
    QImage pixel(2, 1, QImage::Format_RGB32);
    pixel.fill(Qt::red);
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(pixel.save(photo));
    // The bundle's Word template with one heading and a picture linked
    // outside the document.
    const auto document = [&](const QString &target) {
        const QDir folder(QDir(KPConverterExport::resourcesFolder()).filePath(QStringLiteral("word-template")));
        QNZipArchive word;
        QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            word.setDataForFilePath(contents(path), folder.relativeFilePath(path));
        }
        word.setDataForFilePath(
            "<?xml version=\"1.0\"?><w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
            "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Linked</w:t></w:r></w:p>"
            "<w:p><w:r><w:drawing><wp:inline><a:graphic><a:graphicData><pic:pic><pic:nvPicPr>"
            "<pic:cNvPr id=\"1\" name=\"photo\"/></pic:nvPicPr><pic:blipFill><a:blip r:link=\"rIdL\"/>"
            "</pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
            "</w:body></w:document>",
            QStringLiteral("word/document.xml"));
        const QString relationships = QStringLiteral("word/_rels/document.xml.rels");
        QByteArray links = contents(folder.filePath(relationships));
        links.replace("</Relationships>",
            QStringLiteral("<Relationship Id=\"rIdL\" Type=\"http://schemas.openxmlformats.org/"
                           "officeDocument/2006/relationships/image\" Target=\"%1\" "
                           "TargetMode=\"External\"/></Relationships>")
                .arg(target)
                .toUtf8());
        word.setDataForFilePath(links, relationships);
        return word.getZipData();
    };
    const QString question = QStringLiteral(
        "The document links to pictures on this computer. | Do you want to read the linked "
        "pictures into the map? Files that are not pictures stay links.");
    struct Case
    {
        const char *name;
        QString target;
        int answer; // 0 keeps the links, 1 reads the pictures
        bool asked;
        bool picture;
    };
    const QString local = QUrl::fromLocalFile(photo).toString();
    for (const Case &c : { Case { "keep links", local, 0, true, false },
             Case { "read pictures", local, 1, true, true },
             Case { "remote link", QStringLiteral("http://example.com/photo.png"), 1, false, false } }) {
        SCOPED_TRACE(c.name);
        alerts.alerts.clear();
        alerts.answer = c.answer;
        KPDOCXDocumentImporter importer;
        platform::Error error;
        ASSERT_TRUE(importer.setSourceData(document(c.target), &error))
            << error.localizedFailureReason.toStdString();
        const auto map = importer.generateDocumentNode();
        ASSERT_TRUE(map) << importer.lastError().localizedFailureReason.toStdString();
        EXPECT_EQ(alerts.alerts, c.asked ? QStringList { question } : QStringList {});
        KPBranchNode *branch = nullptr;
        for (KPBranchNode *each : map->allBranches())
            if (each->title() == QStringLiteral("Linked"))
                branch = each;
        ASSERT_TRUE(branch);
        EXPECT_EQ(branch->picture() != nullptr, c.picture);
        EXPECT_EQ(branch->attachments().isEmpty(), c.picture);
        map->destroy();
    }
}

// A document window of the application's own, as the program opens it.
class ConverterExportWindow : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    std::unique_ptr<KPAppController> application;
    QPointer<KPDocument> document;
    QPointer<QWidget> window;
    KPWindowController *controller = nullptr;

    void SetUp() override
    {
        if (KPTemplateControllerU::hasSharedController())
            delete &KPTemplateControllerU::sharedController();
        delete &KPAppController::sharedController();
        application = std::make_unique<KPAppController>();
        KPWindowSetup::install(*application);
        application->applicationWillFinishLaunching();
        const QString path = folder.filePath(QStringLiteral("map.ztdx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        document = application->openDocument(path);
        ASSERT_TRUE(document);
        window = application->windowForDocument(document);
        ASSERT_TRUE(window);
        window->show();
        controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
    }
    void TearDown() override
    {
        application.reset();
        if (KPTemplateControllerU::hasSharedController())
            delete &KPTemplateControllerU::sharedController();
    }
};

// An export waits for its worker in an event loop of its own, on the stack
// of the window's command, using the window and its document meanwhile: a
// window closed in that loop (by a timer, a queued command) is freed, and
// its document with it, only once the export has ended.
TEST_F(ConverterExportWindow, AWindowClosedDuringAConversionGoesAfterIt)
{
    bool closed = false;
    QTimer::singleShot(0, window, [&] { closed = window->close(); });
    const QString docx = folder.filePath(QStringLiteral("map.docx"));
    EXPECT_NO_THROW(KPWordConverter::saveAsDOCXFile(*controller->documentNode(), docx,
        folder.path(), {}, KPConverterExport::mapPictureOf(controller)));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(QFileInfo(docx).size() > 0);
    EXPECT_TRUE(window);
    EXPECT_TRUE(document);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window && !document; }));
}

// The export sheet's run, from its save panel to the question after it, may
// turn the event loop more than once (progress, questions): a window closed
// in any of those turns stays until the run has ended.
TEST_F(ConverterExportWindow, AWindowClosedDuringItsExportRunGoesAfterTheRun)
{
    exporttest::ScriptedPanels panels;
    exporttest::AlertLog alerts;
    panels.savePath = folder.filePath(QStringLiteral("run.docx"));
    panels.saveTag = KPExportPanelController::Word;
    bool stayed = false;
    const KPExportWriters::DocumentWriter previous
        = KPExportWriters::documentWriter(KPExportWriters::Word);
    KPExportWriters::setDocumentWriter(KPExportWriters::Word,
        [&](KPWindowController *, KPBranchNode *, const QString &path, const QString &,
            const QVariantMap &, QString *) {
            EXPECT_TRUE(window->close());
            QTest::qWait(100);
            stayed = !window.isNull() && !document.isNull();
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write("docx") == 4;
        });
    {
        KPExportPanelController sheet;
        sheet.beginQuickExportSheetForWindowController(controller);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet.isExporting(); }));
    }
    KPExportWriters::setDocumentWriter(KPExportWriters::Word, previous);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window && !document; }));
}

// A question's own loop may end before the window's code that asked it goes
// on: a window closed while the question is answered (here in the answer's
// own wait) is freed only once that code has run.
TEST_F(ConverterExportWindow, AWindowClosedWhileItsQuestionIsAnsweredGoesAfterTheAsker)
{
    bool stayed = false;
    bool asked = false;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &) {
        asked = true;
        EXPECT_TRUE(window->close());
        QTest::qWait(100);
        stayed = !window.isNull();
        return 0;
    });
    const qint32 current = controller->documentNode()->timeScaleType();
    controller->setDocumentMode(current == KPDocumentTimeScaleHistoric
            ? KPDocumentTimeScaleTaskManagement
            : KPDocumentTimeScaleHistoric);
    platform::AlertPresenter::setScriptedResponder({});
    ASSERT_TRUE(asked);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window && !document; }));
}

// While its question about unsaved changes is up, and once closed until it
// is freed, a window takes no command without a target: a Close or a Save
// of that moment (queued, from a shortcut) neither asks the question again
// inside the first nor saves the map the user is telling not to save.
TEST_F(ConverterExportWindow, AClosingWindowTakesNoCommand)
{
    const QString path = document->fileName();
    const auto contents = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    controller->documentNode()->rootBranches().constFirst()->setTitle(QStringLiteral("Edited"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document->isDocumentEdited(); }, 5000));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    int asked = 0;
    QStringList reached;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &) {
        if (++asked == 1) {
            for (const char *command : { "saveDocument", "performClose" }) {
                if (KPActionRouter::shared().sendAction(command, nullptr, nullptr))
                    reached << QString::fromLatin1(command);
            }
        }
        return 2; // Don't Save
    });
    EXPECT_TRUE(window->close());
    ASSERT_TRUE(window);
    EXPECT_FALSE(KPActionRouter::shared().sendAction("saveDocument", nullptr, nullptr));
    platform::AlertPresenter::setScriptedResponder({});
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(reached.isEmpty()) << reached.join(u' ').toStdString();
    EXPECT_EQ(contents(), before) << "the closed map was saved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window && !document; }));
}

} // namespace
