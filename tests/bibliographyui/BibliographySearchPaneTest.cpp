#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPBibliographySourceWorldCat.h"
#include "model/KPDocumentNode.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTcpServer>
#include <gtest/gtest.h>

TEST(BibliographySearchPaneTest, TheMoreRowTellsWhatIsLeft)
{
    KPBibliographySearchResultsModel model;
    for (int i = 0; i < 10; ++i)
        model.sources.append(
            KPBibliographySourceNode::sourceWithTypeAttributes("Book", { { "title", "T" } }));
    model.total = 25;
    EXPECT_EQ(model.rowCount(), 11);
    EXPECT_EQ(model.index(10).data(KPBibliographySourcesModel::SecondLineRole).toString(),
        "10 items from 25");
    EXPECT_EQ(KPBibliographySearchResultsModel::moreText(24, 25), "Last item from 25");
    EXPECT_EQ(KPBibliographySearchResultsModel::moreText(20, 25), "5 items from 25");
    model.total = 10;
    EXPECT_EQ(model.rowCount(), 10);
    model.total = 0;
    EXPECT_FALSE(model.hasMoreRow());
}

TEST(BibliographySearchPaneTest, AFailedSearchSaysSoAndTheItemNeedsAnAddress)
{
    KPBibliographySetup::install();
    auto &defaults = platform::UserDefaults::standard();
    auto document = std::make_shared<KPDocumentNode>();
    {
        defaults.removeObject(KPBibliographyEngine::hostPatternKey);
        KPBibliographySourceManager manager(document.get());
        EXPECT_FALSE(manager.actionForIdentifier("BB_WorldCat")->isEnabled());
        EXPECT_FALSE(manager.actionForIdentifier("BB_WorldCat")->toolTip().isEmpty());
    }
    // A port nothing listens on: every host refuses.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    defaults.setString(
        KPBibliographyEngine::hostPatternKey, "http://127.0.0.1:" + QString::number(port) + "/h%1");
    {
        KPBibliographySourceManager manager(document.get());
        ASSERT_TRUE(manager.actionForIdentifier("BB_WorldCat")->isEnabled());
        KPBibliographySourceWorldCat *pane = manager.showSearch();
        pane->searchField()->setText("  keywords ");
        pane->startSearch();
        pane->startSearch(); // Return twice: one search
        EXPECT_EQ(pane->currentString(), "keywords");
        QDeadlineTimer deadline(5000);
        while (pane->engine()->inProgress() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(pane->statusText().startsWith("The search failed"))
            << pane->statusText().toStdString();
        EXPECT_EQ(pane->results()->rowCount(), 0);
        EXPECT_EQ(pane->engine()->hostIndex(), 2);
    }
    defaults.removeObject(KPBibliographyEngine::hostPatternKey);
    document->destroy();
}
