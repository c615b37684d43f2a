/*
 * Checks what a document reports about itself: name, title, subject, revision, dates, named option
 * lists, modification date and spell tag. The fixture tests share an inherited document, recorder
 * and undo manager, and close the open step before they ask whether a change can be undone. The
 * last test makes two documents of its own and so has to destroy them itself.
 */
#include "ChangeRecorder.h"

#include "dates/QNDateTime.h"
#include <QFile>
#include <QTemporaryDir>

namespace {
namespace documentsummarytest {

    class DocumentSummaryTest : public RecordedDocumentTest
    {
    };

} // namespace documentsummarytest
} // namespace

using namespace documentsummarytest;

TEST_F(DocumentSummaryTest, NamesComeFromTheTitleElseTheFirstBranch)
{
    EXPECT_EQ(document->documentName(), QStringLiteral(""));
    EXPECT_TRUE(document->documentTitle().isNull());
    EXPECT_EQ(document->documentSubject(), QStringLiteral(""));
    EXPECT_EQ(document->documentRevision(), 1);

    // Undo is off while the root goes in, so the setup leaves no step behind.
    document->disableUndo();
    auto root = makeBranch(QStringLiteral("root"));
    root->setTitle(QStringLiteral("Two\nlines"));
    document->addRootBranch(root);
    document->enableUndo();
    // Each source below outranks the one before: the first branch's title with its line break made
    // a space, then the file name without its last extension ("trip.v2.ztdx" gives "trip.v2"),
    // then the document's own title.
    EXPECT_EQ(document->documentName(), "Two lines");
    document->setWorkingPath(QStringLiteral("/home/ann/trip.v2.ztdx"));
    EXPECT_EQ(document->documentName(), "trip.v2");
    EXPECT_EQ(document->narrationString(), "trip.v2");
    document->setDocumentTitle(QStringLiteral("Plan"));
    EXPECT_EQ(document->documentName(), "Plan");
}

TEST_F(DocumentSummaryTest, StampsAreAnnouncedWithoutUndoSteps)
{
    // Emptied so that the messages taken below come from the revision alone.
    recorder.take();
    document->setDocumentRevision(4);
    EXPECT_EQ(document->documentRevision(), 4);
    EXPECT_FALSE(recorder.take().isEmpty());
    // The title change further down shows the contrast: it does leave a step.
    closeStep();
    EXPECT_FALSE(undo.canUndo());
    document->setDocumentTitle(QStringLiteral("Plan"));
    closeStep();
    EXPECT_TRUE(undo.canUndo());

    const auto saved = std::make_shared<QNDateTime>(QNDateTime::initWithYears(2024, 3, 4));
    const auto printed = std::make_shared<QNDateTime>(QNDateTime::initWithYears(2024, 5, 6));
    document->setSaveDate(saved);
    document->setPrintDate(printed);
    EXPECT_EQ(*document->saveDate(), *saved);
    EXPECT_EQ(*document->printDate(), *printed);
    EXPECT_FALSE(document->createDate());

    document->setDocumentSubject(QStringLiteral("s"));
    // Cleaning spares the title but takes the revision from 4 to 0, not back to the 1 of a new
    // document.
    document->cleanDocumentSettings();
    EXPECT_EQ(document->documentTitle(), "Plan");
    EXPECT_EQ(document->documentRevision(), 0);
    EXPECT_EQ(document->documentSubject(), QStringLiteral(""));
    EXPECT_FALSE(document->saveDate());
}

TEST_F(DocumentSummaryTest, OptionListsAreKeptByName)
{
    // The list is written through the returned reference, so naming "grid" is enough to create it.
    document->optionsForName(QStringLiteral("grid"))[QStringLiteral("width")] = 3;
    EXPECT_EQ(document->optionsForName(QStringLiteral("grid")).value(QStringLiteral("width")), 3);
    EXPECT_TRUE(document->userInterfaceOptions().isEmpty());
    document->setIgnoredWords({ QStringLiteral("zentaly") });
    EXPECT_EQ(document->ignoredWords(), QStringList({ "zentaly" }));
}

namespace {

TEST(DocumentOrigin, ModificationDateIsReadOnceAndSpellTagsDiffer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("d.ztdx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QDateTime stamp(QDate(2020, 1, 2), QTime(3, 4, 5));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(stamp, QFileDevice::FileModificationTime));
    file.close();

    auto first = std::make_shared<KPDocumentNode>();
    auto second = std::make_shared<KPDocumentNode>();
    // Without a path the date is about now; five seconds allow for a slow run.
    EXPECT_LE(qAbs(first->modificationDate().secsTo(QDateTime::currentDateTime())), 5);
    first->setWorkingPath(path);
    EXPECT_EQ(first->modificationDate(), stamp);
    // With the file gone, the stamp can come only from the value kept at the read above.
    QFile::remove(path);
    EXPECT_EQ(first->modificationDate(), stamp);

    EXPECT_NE(first->spellDocumentTag(), 0);
    EXPECT_EQ(first->spellDocumentTag(), first->spellDocumentTag());
    EXPECT_NE(first->spellDocumentTag(), second->spellDocumentTag());
    EXPECT_FALSE(first->isBaseTemplate());
    EXPECT_EQ(first->documentGenerator(), 0);
    first->destroy();
    second->destroy();
}

} // namespace
