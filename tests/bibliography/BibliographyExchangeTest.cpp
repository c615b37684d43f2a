/*
 * Tests format detection, merging into a document and CSL JSON output. Detection is a plain table
 * of inputs, while the merge tests share a fixture that ties a document to a hand-driven clock and
 * an undo manager, so a test decides itself where an undo step ends. A merge is judged by its
 * returned counts, by the lists left in the document and by what undo brings back. The JSON test
 * also feeds the bytes to python3 and pandoc, so both have to be installed.
 */
#include "bibliography/BibliographyTestSupport.h"
#include "bibliography/KPBibliographyExchange.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace KPBibliographyExchange;

namespace {

// Two calls with the same title and year give separate objects with equal source ids, because the
// id is made from the texts. The merge tests lean on this to get duplicates and re-imported
// copies.
std::shared_ptr<KPBibliographySourceNode> exchangeBook(
    const QString &title, const QString &year = "2001")
{
    return KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeBook, { { "title", title }, { "year", year } });
}

// The clock is declared first, so it exists before the undo manager and the document and outlives
// them both. TearDown destroys the document while the undo manager it points to is still alive.
class BibliographyMergeTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();

    void SetUp() override
    {
        KPBibliographySetup::install();
        document->setUndoManager(&undo);
    }
    void TearDown() override { document->destroy(); }
    // Changes made without this call in between share one undo step. Moving the manual clock on by
    // the grouping delay closes the step without any real waiting.
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay); }
    QStringList titles() const
    {
        QStringList result;
        // The cast is unchecked, so the list may hold nothing but source nodes. List order is
        // kept, which makes the comparisons below check positions as well as contents.
        for (const auto &node : document->bibliographySources())
            result << static_cast<KPBibliographySourceNode *>(node.get())
                          ->attribute("title")
                          .toString();
        return result;
    }
};

} // namespace

TEST(BibliographyExchangeTest, RecognisesFormatsByContents)
{
    struct Case
    {
        QByteArray data;
        int format;
    } cases[] = {
        { "<?xml version=\"1.0\"?><b:Sources xmlns:b=\"urn:b\"/>", WordXML },
        { "<TQDocument3><bibliographysources/></TQDocument3>", ProgramXML },
        { "\xEF\xBB\xBF<TQDocument3/>", ProgramXML },
        { "<TQDocument3><unclosed></TQDocument3>", ProgramXML },
        { "<html/>", UnknownFormat },
        { "[{\"id\": \"a\"}]", CSLJSON },
        { "TY  - BOOK\nER  - \n", RIS },
        { "\xEF\xBB\xBFTY  - BOOK\r\nER  - \r\n", RIS },
        { "\nTY  - BOOK\nER  - \n", UnknownFormat },
        { "ty  - BOOK\n", UnknownFormat },
        { QByteArray("\x00\x01\x02PK\xFF", 7), UnknownFormat },
        { "", UnknownFormat },
    };
    // Detection looks at how the data begins and does not need well-formed XML: the unclosed
    // element still counts as ProgramXML. A byte-order mark is skipped, but a blank line before TY
    // or a lower-case "ty" rules out RIS. The binary case passes its length, 7 with the closing
    // zero, because its first byte is zero and a plain C string would end there.
    for (const Case &c : cases)
        EXPECT_EQ(detectFormat(c.data), c.format) << c.data.toStdString();
}

TEST_F(BibliographyMergeTest, AddCountsDuplicatesAndSkippedItems)
{
    const auto listed = exchangeBook("Listed");
    document->setBibliographySources({ listed });
    // Keeps the set-up out of the merge's undo step; otherwise the undo below would take "Listed"
    // away too.
    closeStep();
    // Five entries go in: the first "New" and "Other" are added, "Listed" matches the document,
    // the second "New" matches the one just added, and the null is skipped. That makes 2 + 2 + 1 =
    // 5.
    const auto counts = mergeSources(*document,
        { exchangeBook("New"), nullptr, exchangeBook("Listed"), exchangeBook("New"),
            exchangeBook("Other") },
        false);
    EXPECT_EQ(counts.added, 2);
    EXPECT_EQ(counts.duplicates, 2);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(titles(), (QStringList { "Listed", "New", "Other" }));
    EXPECT_EQ(countsMessage(counts),
        "Sources added : 2\nFound duplicates : 2\nSkipped (unknown type) : 1");
    closeStep();
    // One undo takes back both additions, so the whole merge has to be a single step.
    undo.undo();
    EXPECT_EQ(titles(), QStringList { "Listed" });
}

TEST_F(BibliographyMergeTest, ReplaceLeavesNoCitationOfADroppedSource)
{
    const auto kept = exchangeBook("Kept");
    const auto dropped = exchangeBook("Dropped");
    document->setBibliographySources({ kept, dropped });
    const auto keptCitation
        = KPCitationNode::citationWithSourceIdForOwner(kept->sourceId(), "owner");
    const auto droppedCitation
        = KPCitationNode::citationWithSourceIdForOwner(dropped->sourceId(), "owner");
    document->addCitations({ keptCitation, droppedCitation });
    closeStep();

    // The imported copy of "Kept" has its id, so its citation stays bound.
    const auto counts = mergeSources(*document, { exchangeBook("Kept"), nullptr }, true);
    // When replacing, a source the document already lists counts as added, since the old list
    // gives way to the new one.
    EXPECT_EQ(counts.added, 1);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(counts.citationsRemoved, 1);
    EXPECT_EQ(titles(), QStringList { "Kept" });
    EXPECT_EQ(document->citations(), KPDocumentNode::NodeList { keptCitation });
    // The line on citations comes last, and the exact message in the test above shows that it is
    // absent when none were removed.
    EXPECT_TRUE(countsMessage(counts).endsWith("\nCitations removed : 1"));

    closeStep();
    undo.undo();
    // Sources and citations return together, so dropping the citations belongs to the same undo
    // step as the replacement.
    EXPECT_EQ(titles(), (QStringList { "Kept", "Dropped" }));
    EXPECT_EQ(document->citations().size(), 2);

    // Replace with nothing readable empties the list, still one step.
    closeStep();
    undo.redo();
    closeStep();
    const auto none = mergeSources(*document, { nullptr }, true);
    EXPECT_EQ(none.skipped, 1);
    EXPECT_TRUE(document->bibliographySources().isEmpty());
    EXPECT_TRUE(document->citations().isEmpty());
}

TEST(BibliographyExchangeTest, CSLJSONReadsInOtherPrograms)
{
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook,
        { { "title", "Über \"Quotes\"" }, { "year", "2001" }, { "publisher", "P" },
            { "Author", typedPersons({ "Lee, Ann May", "Kim, Bo" }) } });
    const auto site
        = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeInternetSite,
            { { "title", "Site" }, { "year", "about 1990" },
                { "url", "https://example.org/a?b=c&d" } });
    // The third source is a bare base node without a kind. It is left out, which is why two items
    // are expected.
    const QByteArray data
        = CSLJSONData({ book, site, std::make_shared<KPBibliographySourceNode>() });

    const QJsonArray items = QJsonDocument::fromJson(data).array();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(first["type"].toString(), "book");
    EXPECT_EQ(first["id"].toString(), book->sourceId());
    EXPECT_EQ(first["author"].toArray()[0].toObject()["given"].toString(), "Ann May");
    // A year that is a number becomes date-parts, here [[2001]], while "about 1990" is kept as
    // literal text.
    EXPECT_EQ(first["issued"].toObject()["date-parts"].toArray()[0].toArray()[0].toInt(), 2001);
    EXPECT_EQ(items[1].toObject()["issued"].toObject()["literal"].toString(), "about 1990");
    EXPECT_EQ(detectFormat(data), CSLJSON);

    QProcess python;
    python.start("python3",
        { "-c",
            "import json,sys\nfor i in json.load(sys.stdin):\n"
            "  print(i['title'], [a['family'] for a in i.get('author', [])])" });
    python.write(data);
    // json.load reads to the end of its input, so python would wait until the timeout if the
    // channel stayed open.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
        "Über \"Quotes\" ['Lee', 'Kim']\nSite []\n");

    // A missing pandoc fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    ASSERT_FALSE(QStandardPaths::findExecutable("pandoc").isEmpty())
        << "pandoc is not installed (tools/packages.txt)";
    QProcess pandoc;
    pandoc.start("pandoc", { "-f", "csljson", "-t", "biblatex" });
    pandoc.write(data);
    pandoc.closeWriteChannel();
    ASSERT_TRUE(pandoc.waitForFinished(60000));
    const QString biblatex = QString::fromUtf8(pandoc.readAllStandardOutput());
    // Only fragments are compared, which leaves pandoc free to choose its entry key and layout.
    EXPECT_TRUE(biblatex.contains("@book{")) << biblatex.toStdString();
    EXPECT_TRUE(biblatex.contains("Lee, Ann May and Kim, Bo")) << biblatex.toStdString();
    EXPECT_TRUE(biblatex.contains("date = {2001}")) << biblatex.toStdString();
}
