/*
 * Tests reading and writing RIS, from the splitting of one line up to files exchanged with other
 * programs. Hand-written records pin down how tags map to attributes, and a round trip sends the
 * attributes of four kinds out and back to show which ones survive. Most reading goes through a
 * helper that reduces an import to one source or null, so tests assert on it before they use it.
 * The last test needs bibutils and python3 and fails when they are missing.
 */
#include "bibliography/BibliographyTestSupport.h"
#include "bibliography/KPBibliographyRIS.h"
#include "bibliography/KPBibliographySourceNode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Source = KPBibliographyRIS::Source;

// Null has two meanings here: the data did not hold exactly one record, or its one record was of a
// kind the importer does not know, for which it returns a null entry.
Source readOne(const QByteArray &ris)
{
    const auto read = KPBibliographyRIS::importRISData(ris);
    return read.size() == 1 ? read.first() : nullptr;
}

// stdout of a tool, or null when it cannot run.
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    // Marks the end of the input; a tool that reads its standard input to the end would otherwise
    // run into the timeout.
    process.closeWriteChannel();
    // A timeout or a non-zero exit code also gives null, so a caller's check for empty output
    // catches a tool that failed as well as one that is absent.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

TEST(BibliographyRISTest, SplitsTaggedLines)
{
    // A tag is a letter and one more character, then two blanks and a hyphen; the blank after the
    // hyphen may be missing. Blanks around the line and the value are trimmed, as is a trailing
    // carriage return. Case is kept, so "ti" stays "ti", except for the end marker: "er" comes
    // back as "ER".
    struct Case
    {
        const char *line;
        bool tagged;
        const char *tag;
        const char *value;
    } cases[] = {
        { "TI  - A title", true, "TI", "A title" },
        { "  T1  -   spaced  \r", true, "T1", "spaced" },
        { "ti  - lower", true, "ti", "lower" },
        { "ER  - ", true, "ER", "" },
        { "er  -", true, "ER", "" },
        { "PY  -", true, "PY", "" },
        { "PY -", false, "", "" },
        { "TI - one blank", false, "", "" },
        { "1I  - digit first", false, "", "" },
        { "plain text", false, "", "" },
    };
    for (const Case &c : cases) {
        // Fresh strings for each case, so a rejected line has to leave both empty and cannot pass
        // on leftovers from the line before.
        QString tag;
        QString value;
        EXPECT_EQ(KPBibliographyRIS::risString(QString::fromUtf8(c.line), &tag, &value), c.tagged)
            << c.line;
        EXPECT_EQ(tag, QString::fromUtf8(c.tag)) << c.line;
        EXPECT_EQ(value, QString::fromUtf8(c.value)) << c.line;
    }
    EXPECT_EQ(KPBibliographyRIS::RISProperty("TI", "T"), "TI  - T\n");
    // The kind is matched without regard to case, unlike the tags. A kind with no counterpart
    // gives an empty string, which the importer's null entries go with.
    EXPECT_EQ(KPBibliographyRIS::bibliographyTypeForRIS("ebook"), "Book");
    EXPECT_EQ(KPBibliographyRIS::bibliographyTypeForRIS("GEN"), QString());
}

TEST(BibliographyRISTest, WritesEachValueOnceAndEachPersonUnderItsRole)
{
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook,
        { { "title", "T" }, { "year", "2001" }, { "Author", typedPersons({ "Lee, Ann" }) },
            { "comments", "two\nlines" } });
    const auto misc = std::make_shared<KPBibliographySourceNode>();
    // The line break in the comments turns into a blank, because a RIS value sits on one line and
    // "lines" would otherwise stand there without a tag. The second source has no kind and writes
    // no record at all, not even an empty one.
    EXPECT_EQ(KPBibliographyRIS::exportRIS({ book, misc }),
        "TY  - BOOK\nAU  - Lee, Ann\nTI  - T\nPY  - 2001\nN1  - two lines\nER  - \n");

    const auto read = readOne(KPBibliographyRIS::exportRIS({ book }));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type(), "Book");
    EXPECT_EQ(personNames(read->attribute("Author")), QStringList { "Lee, Ann" });
    EXPECT_EQ(read->attribute("title").toString(), "T");
    EXPECT_EQ(read->attribute("publisher").toString(), "");
}

// Every attribute of every kind goes out and comes back, save those the
// RIS tables have no tag for: they are listed here with the reason.
TEST(BibliographyRISTest, EachKindWithEveryAttributeMakesARoundTrip)
{
    // The test expects these attributes to come back empty, so giving one of them a tag in the RIS
    // tables makes it fail until the name is taken off this list.
    const QMap<QString, QStringList> untagged {
        // RIS has tags for these (JO, IS, DA), but not in the tables other
        // reference managers share with us for these kinds.
        { "Book", { "stateprovince", "country" } },
        { "JournalArticle",
            { "issue", "journalname", "month", "day", "stateprovince", "country" } },
        { "InternetSite",
            { "internetsitetitle", "productioncompany", "month", "day", "yearaccessed",
                "monthaccessed", "ProducerName" } },
        // A film's writer and producer have no role tag of their own.
        { "Film", { "productioncompany", "productname", "Writer", "country", "medium" } },
    };
    for (const QString &type : { "Book", "JournalArticle", "InternetSite", "Film" }) {
        const auto source = KPBibliographySourceNode::sourceWithTypeAttributes(type);
        const QStringList all = source->attributes() + source->advanceAttributes();
        for (const QString &name : all) {
            // Type 1 marks a list of persons; other attributes take text.
            if (KPBibliographySourceNode::typeForAttributeName(name) == 1)
                source->setValueForAttribute(
                    typedPersons({ name + ", One", name + ", Two" }), name);
            else
                source->setValueForAttribute(QStringLiteral("v %1").arg(name), name);
        }
        const auto read = readOne(KPBibliographyRIS::exportRIS({ source }));
        ASSERT_TRUE(read) << type.toStdString();
        EXPECT_EQ(read->type(), type);
        for (const QString &name : all) {
            const bool expected = !untagged.value(type).contains(name);
            if (KPBibliographySourceNode::typeForAttributeName(name) == 1) {
                // Two persons for each role show that repeated tags add up and keep their order.
                // The attribute's name serves as the last name, which tells the roles apart.
                const QStringList want
                    = expected ? QStringList { name + ", One", name + ", Two" } : QStringList {};
                EXPECT_EQ(personNames(read->attribute(name)), want)
                    << type.toStdString() << " " << name.toStdString();
            } else {
                EXPECT_EQ(read->attribute(name).toString(), expected ? "v " + name : QString(""))
                    << type.toStdString() << " " << name.toStdString();
            }
        }
    }
}

TEST(BibliographyRISTest, ReadsRecordsWrittenByHand)
{
    // Two records, the first of a kind we lack; CRLF; a byte-order mark.
    const auto read = KPBibliographyRIS::importRISData(
        "\xEF\xBB\xBFTY  - GEN\r\nTI  - skipped\r\nER  - \r\nTY  - jour\r\nti  - lower case\r\n"
        "TI  - Kept\r\nau  - Nobody\r\nAU  - Lee, Ann\r\nA1  - Lee, Ann\r\nA2  - Kim, Bo\r\n"
        "ER  - \r\nTY  - BOOK\r\nTI  - unfinished\r\n");
    // Three records begin but two entries result: GEN leaves a null in its place, "jour" is read
    // as a journal article, and the last book has no ER line and is dropped.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], nullptr);
    ASSERT_TRUE(read[1]);
    EXPECT_EQ(read[1]->type(), "JournalArticle");
    // The lower-case "ti" and "au" lines are ignored; otherwise the title would be "lower case"
    // and "Nobody" would be an author.
    EXPECT_EQ(read[1]->attribute("title").toString(), "Kept");
    // AU, A1 and A2 all feed the authors of an article, and "Lee, Ann", given twice, is kept once.
    EXPECT_EQ(personNames(read[1]->attribute("Author")), (QStringList { "Lee, Ann", "Kim, Bo" }));

    // Bytes that are not valid UTF-8 reject the whole import with an empty list. A finished record
    // without a TY line is different: it still counts, as a null entry.
    EXPECT_TRUE(KPBibliographyRIS::importRISData("TY  - BOOK\nTI  - \xFF\xFE\nER  - \n").isEmpty());
    EXPECT_EQ(
        KPBibliographyRIS::importRISData("TI  - no kind\nER  - \n"), QList<Source> { nullptr });
}

TEST(BibliographyRISTest, AmbiguousTagsReadByKind)
{
    // An empty first line hides nothing; IS and VL land on what the kind shows.
    const auto site = readOne("TY  - ELEC\nVL  - \nVL  - 2.1\nER  - \n");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->attribute("version").toString(), "2.1");
    // Both IS lines find a place of their own, 3 as the number of volumes and 2nd as the edition.
    // VL means the volume for a book, whereas for the site above it was the version.
    const auto book = readOne("TY  - BOOK\nIS  - 3\nIS  - 2nd\nVL  - 4\nER  - \n");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->attribute("numbervolumes").toString(), "3");
    EXPECT_EQ(book->attribute("edition").toString(), "2nd");
    EXPECT_EQ(book->attribute("volume").toString(), "4");
    EXPECT_EQ(book->attribute("version").toString(), "");

    // "ID" is the record's own reference: it neither sets nor blocks SN.
    const auto numbered = readOne("TY  - BOOK\nID  - ref7\nSN  - 978-3\nER  - \n");
    ASSERT_TRUE(numbered);
    EXPECT_EQ(numbered->attribute("standardnumber").toString(), "978-3");

    // A film's AU is a performer, A1 a director, PB a distributor.
    const auto film = readOne("TY  - MPCT\nAU  - X\nA1  - Y\nPB  - Z\nER  - \n");
    ASSERT_TRUE(film);
    EXPECT_EQ(personNames(film->attribute("Performer")), QStringList { "X" });
    EXPECT_EQ(personNames(film->attribute("Director")), QStringList { "Y" });
    EXPECT_EQ(personNames(film->attribute("Distributor")), QStringList { "Z" });
}

TEST(BibliographyRISTest, OtherProgramsReadOurRISAndWeReadTheirs)
{
    if (QStandardPaths::findExecutable("ris2xml").isEmpty())
        GTEST_FAIL() << "bibutils is not installed (tools/packages.txt)";
    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook,
        { { "title", "Über Bücher" }, { "year", "2001" },
            { "Author", typedPersons({ "Lee, Ann", "Kim, Bo" }) } });
    const auto article = KPBibliographySourceNode::sourceWithTypeAttributes(
        KPBibliographyTypeJournalArticle,
        { { "title", "Second" }, { "year", "1999" }, { "Author", typedPersons({ "Roe, Jo" }) } });
    // The folder is deleted when this object goes out of scope, so it has to live until ris2xml
    // has read the file.
    QTemporaryDir folder;
    const QString path = folder.filePath("ours.ris");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(KPBibliographyRIS::exportRIS({ book, article }));
    // Closing flushes the data to disk before another process opens the file by its path.
    file.close();
    const QByteArray mods = run("ris2xml", { path }, {});
    ASSERT_FALSE(mods.isEmpty());
    // The script prints one line for each record, with title, date and persons joined by bars, so
    // the check does not depend on how the tool lays out its XML. It strips a byte-order mark
    // before parsing.
    const QByteArray summary = run("python3",
        { "-c",
            "import sys, xml.etree.ElementTree as E\n"
            "n = {'m': 'http://www.loc.gov/mods/v3'}\n"
            "root = E.fromstring(sys.stdin.buffer.read().lstrip(b'\\xef\\xbb\\xbf'))\n"
            "for r in root.findall('m:mods', n):\n"
            "  people = ['%s, %s' % (p.find(\"m:namePart[@type='family']\", n).text,"
            " p.find(\"m:namePart[@type='given']\", n).text) for p in r.findall('m:name', n)]\n"
            "  print('|'.join([r.find('m:titleInfo/m:title', n).text,"
            " r.find('.//m:dateIssued', n).text] + people))\n" },
        mods);
    EXPECT_EQ(
        QString::fromUtf8(summary), "Über Bücher|2001|Lee, Ann|Kim, Bo\nSecond|1999|Roe, Jo\n");

    const QByteArray bibtex = "@book{k1,\n author = {Lee, Ann and Kim, Bo},\n title = {A Title},\n"
                              " year = {2003},\n publisher = {P}\n}\n";
    // The inner call runs first: BibTeX becomes MODS XML, and that becomes RIS. Should the first
    // tool fail, the second gets empty input and the next check reports it.
    const QByteArray theirs = run("xml2ris", {}, run("bib2xml", {}, bibtex));
    ASSERT_TRUE(theirs.startsWith("\xEF\xBB\xBF")) << "the test no longer covers a byte-order mark";
    const auto read = readOne(theirs);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type(), "Book");
    EXPECT_EQ(read->attribute("title").toString(), "A Title");
    EXPECT_EQ(read->attribute("year").toString(), "2003");
    EXPECT_EQ(read->attribute("publisher").toString(), "P");
    // The entry has a key, k1, but no standard number; the key must not end up in that attribute.
    EXPECT_EQ(read->attribute("standardnumber").toString(), "");
    EXPECT_EQ(personNames(read->attribute("Author")), (QStringList { "Lee, Ann", "Kim, Bo" }));
}
