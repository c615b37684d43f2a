#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPCitationsListController.h"
#include "bibliographyui/KPCitationsManager.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "scheduling/KPSchedulingSetup.h"
#include "widgets/KPTableView.h"

#include <QCoreApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// A document with two topics, three sources (a book, an article, a film) and
// a citations window.
class CitationsManagerTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> topic = std::make_shared<KPBranchNode>();
    std::shared_ptr<KPBranchNode> other = std::make_shared<KPBranchNode>();
    QList<std::shared_ptr<KPBibliographySourceNode>> sources;
    std::unique_ptr<KPCitationsManager> manager;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPPackageSetup::install();
        KPBibliographySetup::install();
        topic->setTitle(QStringLiteral("Trip"));
        other->setTitle(QStringLiteral("Other"));
        document->addRootBranch(topic);
        document->addRootBranch(other);
        for (const auto &[type, title] : QList<QPair<QString, QString>> {
                 { "Book", "Guide" }, { "JournalArticle", "Paper" }, { "Film", "Movie" } })
            sources << KPBibliographySourceNode::sourceWithTypeAttributes(
                type, { { "title", title } });
        document->setBibliographySources({ sources[0], sources[1], sources[2] });
        document->setUndoManager(&undo);
        manager = std::make_unique<KPCitationsManager>(document.get());
    }
    void TearDown() override
    {
        manager.reset();
        document->destroy();
    }
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay); }
    std::shared_ptr<KPCitationNode> cite(int source, const QString &owner)
    {
        auto citation
            = KPCitationNode::citationWithSourceIdForOwner(sources[source]->sourceId(), owner);
        document->addCitation(citation);
        return citation;
    }
    // Each citation as "title/owner title/pages".
    static QStringList describe(KPDocumentNode &node)
    {
        QStringList result;
        for (const auto &item : node.citations()) {
            auto *citation = static_cast<KPCitationNode *>(item.get());
            QString title;
            for (const auto &source : node.bibliographySources()) {
                auto *s = static_cast<KPBibliographySourceNode *>(source.get());
                if (s->sourceId() == citation->source())
                    title = s->attribute("title").toString();
            }
            auto *owner = dynamic_cast<KPBranchNode *>(node.nodeForId(citation->owner()));
            result << title + "/" + (owner ? owner->title() : "?") + "/" + citation->pages();
        }
        return result;
    }
    QStringList rows()
    {
        QStringList result;
        for (int row = 0; row < manager->itemsModel()->rowCount(); ++row)
            result << manager->itemsModel()->index(row, 0).data().toString();
        return result;
    }
};

} // namespace

TEST_F(CitationsManagerTest, TheDocumentsGroupComesFirstAndGoneOwnersAreLeftOut)
{
    cite(0, topic->uniqueId());
    cite(1, "gone");
    manager->updateControls();
    EXPECT_EQ(
        rows(), (QStringList { "Document: " + document->documentTitle(), "Topic: Trip", "Guide" }));
    EXPECT_EQ(document->bibliographySources().size(), 3);
    // Owners are group headings, lower than the source cards.
    const QList<int> heights { manager->citationTable()->rowHeight(0),
        manager->citationTable()->rowHeight(1), manager->citationTable()->rowHeight(2) };
    EXPECT_EQ(heights, (QList<int> { 32, 32, 48 }));

    // One owner's list keeps an owner that is gone, with an empty description;
    // a citation of a missing source shows a card and adds no source.
    manager->setCitationTargetId("gone");
    auto missing = KPCitationNode::citationWithSourceIdForOwner("NOSUCHSOURCE", "gone");
    document->addCitation(missing);
    manager->updateControls();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(rows()[0], "");
    EXPECT_EQ(document->bibliographySources().size(), 3);
    EXPECT_FALSE(
        manager->itemsModel()->flags(manager->itemsModel()->index(2, 1)) & Qt::ItemIsEditable);
}

TEST_F(CitationsManagerTest, DroppedSourcesArePlacedTypedDeletedUndoneSavedAndReopened)
{
    manager->setCitationTargetId(topic->uniqueId());
    cite(2, topic->uniqueId());
    closeStep();
    manager->updateControls();
    ASSERT_EQ(rows().size(), 2);

    // Two sources dropped on the film's citation row go before it, in order.
    auto *sourcesModel = manager->sourcesTable()->model();
    std::unique_ptr<QMimeData> drag(
        sourcesModel->mimeData({ sourcesModel->index(0, 0), sourcesModel->index(1, 0) }));
    auto *items = manager->itemsModel();
    // The owner's row is a card of one line: the card delegate finds no
    // second line or count among the model's own roles.
    EXPECT_TRUE(items->index(0, 0).data(KPCitationItemsModel::IsOwnerRole).toBool());
    EXPECT_FALSE(items->index(0, 0).data(KPBibliographySourcesModel::SecondLineRole).isValid());
    EXPECT_FALSE(items->index(0, 0).data(KPBibliographySourcesModel::CitationCountRole).isValid());
    EXPECT_TRUE(items->canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, items->index(1, 0)));
    EXPECT_TRUE(items->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, items->index(1, 0)));
    EXPECT_EQ(describe(*document), (QStringList { "Guide/Trip/", "Paper/Trip/", "Movie/Trip/" }));
    closeStep();

    // Pages only for the book.
    EXPECT_TRUE(items->setData(items->index(1, 1), "12-14", Qt::EditRole));
    EXPECT_FALSE(items->setData(items->index(2, 1), "3", Qt::EditRole));
    EXPECT_EQ(items->index(2, 1).data(KPCitationItemsModel::PlaceholderRole).toString(),
        "Not Applicable");
    closeStep();

    // A drop below the last row goes to the last citation's owner.
    EXPECT_TRUE(items->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    EXPECT_EQ(document->citations().size(), 5);
    closeStep();
    undo.undo();
    manager->updateControls();
    EXPECT_EQ(document->citations().size(), 3);

    manager->citationTable()->selectRow(2);
    manager->deleteCitation();
    EXPECT_EQ(describe(*document), (QStringList { "Guide/Trip/12-14", "Movie/Trip/" }));
    EXPECT_EQ(rows().size(), 3);
    closeStep();
    undo.undo();
    // The window hears the document: the citation is back on the next turn.
    QCoreApplication::processEvents();
    EXPECT_EQ(rows().size(), 4);

    platform::Error error;
    auto reopened
        = KPDocumentPackage::initWithZipData(KPDocumentPackage::zipData(*document, &error), &error);
    ASSERT_TRUE(reopened) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(
        describe(*reopened), (QStringList { "Guide/Trip/12-14", "Paper/Trip/", "Movie/Trip/" }));
    reopened->destroy();

    // Sources of another document are refused.
    auto stranger = std::make_shared<KPDocumentNode>();
    stranger->setBibliographySources(
        { KPBibliographySourceNode::sourceWithTypeAttributes("Book", { { "title", "X" } }) });
    KPBibliographySourcesModel strangerSources(stranger.get());
    std::unique_ptr<QMimeData> foreign(strangerSources.mimeData({ strangerSources.index(0) }));
    EXPECT_FALSE(items->canDropMimeData(foreign.get(), Qt::CopyAction, -1, -1, items->index(1, 0)));
    stranger->destroy();
}

TEST_F(CitationsManagerTest, AddCitationFollowsTheSelectedRow)
{
    manager->setCitationTargetId(document->uniqueId());
    cite(2, topic->uniqueId());
    cite(1, other->uniqueId());
    manager->updateControls();
    // Rows: Document, Topic: Trip, Movie, Topic: Other, Paper.
    ASSERT_EQ(rows().size(), 5);

    // With an owner row selected: the owner of the first citation after it.
    manager->sourcesTable()->setCurrentIndex(manager->sourcesTable()->model()->index(0, 0));
    manager->citationTable()->selectRow(1);
    manager->addCitation();
    EXPECT_EQ(describe(*document), (QStringList { "Movie/Trip/", "Paper/Other/", "Guide/Trip/" }));

    // With a citation selected: right after it, for its owner.
    manager->sourcesTable()->setCurrentIndex(manager->sourcesTable()->model()->index(1, 0));
    manager->citationTable()->selectRow(manager->itemsModel()->rowForCitation(
        static_cast<KPCitationNode *>(document->citations()[0].get())));
    manager->addCitation();
    EXPECT_EQ(describe(*document),
        (QStringList { "Movie/Trip/", "Paper/Trip/", "Paper/Other/", "Guide/Trip/" }));

    // Nothing selected: for the target, the document.
    manager->citationTable()->clearSelection();
    manager->addCitation();
    EXPECT_EQ(document->citations().size(), 5);
    EXPECT_EQ(static_cast<KPCitationNode *>(document->citations().last().get())->owner(),
        document->uniqueId());
}

// The popover list of one owner's citations: a missing source leaves its row
// empty and is not made, pages are typed for books only, Delete removes a
// citation in one undo step, and each showing reads the document again.
TEST_F(CitationsManagerTest, TheCitationsListShowsOneOwnersCitationsWithTheirPages)
{
    auto book = cite(0, topic->uniqueId());
    book->setPages("4");
    cite(1, topic->uniqueId());
    document->addCitation(
        KPCitationNode::citationWithSourceIdForOwner("NOSUCHSOURCE", topic->uniqueId()));
    cite(2, other->uniqueId());
    closeStep();

    KPCitationsListController list;
    list.setDocument(document.get());
    list.setOwnerUID(topic->uniqueId());
    KPTableView *table = list.tableList();
    KPCitationsListModel *model = list.model();
    ASSERT_EQ(model->rowCount(), 3);
    using Column = KPCitationsListModel::Column;
    EXPECT_EQ(
        model->index(0, Column::TitleColumn).data().toString(), sources[0]->sourceDescription());
    EXPECT_EQ(
        model->index(1, Column::TitleColumn).data().toString(), sources[1]->sourceDescription());
    EXPECT_FALSE(model->index(2, Column::TitleColumn).data().isValid());
    EXPECT_EQ(document->bibliographySources().size(), 3);

    const struct
    {
        int row;
        QString pages;
        QString placeholder;
        bool editable;
    } expected[]
        = { { 0, "4", "e.g. 1,3", true }, { 1, "", "---", false }, { 2, "", "---", false } };
    for (const auto &row : expected) {
        const QModelIndex pages = model->index(row.row, Column::PageColumn);
        EXPECT_EQ(pages.data().toString(), row.pages) << row.row;
        EXPECT_EQ(pages.data(KPCitationItemsModel::PlaceholderRole).toString(), row.placeholder)
            << row.row;
        EXPECT_EQ(bool(model->flags(pages) & Qt::ItemIsEditable), row.editable) << row.row;
        EXPECT_EQ(bool(model->flags(pages) & Qt::ItemIsEnabled), row.editable) << row.row;
    }

    EXPECT_TRUE(model->setData(model->index(0, Column::PageColumn), "5-9", Qt::EditRole));
    EXPECT_FALSE(model->setData(model->index(1, Column::PageColumn), "2", Qt::EditRole));
    EXPECT_EQ(book->pages(), "5-9");
    closeStep();

    table->selectRow(1);
    list.deleteItem();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(document->citations().size(), 3);
    closeStep();
    undo.undo();
    EXPECT_EQ(document->citations().size(), 4);
    undo.undo();
    EXPECT_EQ(book->pages(), "4");

    // Shown, it reads the document again.
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    list.showWithPositioningView(&anchor);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(list.isActive());
    list.close(nullptr);
}
