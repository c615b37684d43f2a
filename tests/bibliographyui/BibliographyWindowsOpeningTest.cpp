#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPBibliographyWindowsSetup.h"
#include "bibliographyui/KPCitationsManager.h"
#include "window/KPBibliographyOpening.h"

#include <QAction>
#include <QMainWindow>

using namespace windowtest;

namespace {

class BibliographyWindowsOpeningTest : public WindowTest
{
protected:
    void SetUp() override
    {
        KPBibliographySetup::install();
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        KPBibliographyOpening::install({}, {});
        WindowTest::TearDown();
    }
    bool enabled(const char *name)
    {
        QAction *action = controller->actionNamed(QString::fromLatin1(name));
        return action && KPActionRouter::shared().validateAction(action);
    }
    template<typename Dialog>
    QList<Dialog *> dialogs() const
    {
        return controller->window()->findChildren<Dialog *>(QString(), Qt::FindDirectChildrenOnly);
    }
};

TEST_F(BibliographyWindowsOpeningTest, TheCommandsWaitForTheWindowsAndOpenOneOfEachPerWindow)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    // Without the windows' layer nothing is offered.
    EXPECT_FALSE(enabled("showBibliographyManager"));
    EXPECT_FALSE(enabled("showCitations"));

    KPBibliographyWindowsSetup::install();
    EXPECT_TRUE(enabled("showBibliographyManager"));
    // Citing needs a source first.
    EXPECT_FALSE(enabled("showCitations"));
    node()->setBibliographySources({ KPBibliographySourceNode::sourceWithTypeAttributes(
        QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } }) });
    EXPECT_TRUE(enabled("showCitations"));

    controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
    controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
    ASSERT_EQ(dialogs<KPBibliographySourceManager>().size(), 1);
    EXPECT_TRUE(dialogs<KPBibliographySourceManager>().first()->isVisible());
    EXPECT_EQ(dialogs<KPBibliographySourceManager>().first()->document(), node());
    dialogs<KPBibliographySourceManager>().first()->close();

    // From the menu bar the citations are the document's; an item that
    // carries a topic cites that topic.
    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    EXPECT_EQ(citations->citationTarget(), node()->uniqueId());
    citations->close();
    QAction item;
    item.setProperty("representedObject", QVariant::fromValue(static_cast<KPNode *>(a.get())));
    controller->showCitations(&item);
    EXPECT_EQ(dialogs<KPCitationsManager>().size(), 1);
    EXPECT_EQ(citations->citationTarget(), a->uniqueId());
    EXPECT_TRUE(citations->isVisible());
    citations->close();
}

} // namespace
