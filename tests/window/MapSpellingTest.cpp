/*
 * Checks the spelling marks on a topic's title as the map lays them out, and the three things that
 * change them: the context menu, the checking switch and the list of ignored words. The tests
 * change the model or the shared spelling controller, then count the marks through a helper that
 * first brings layout up to date. The preference and the ignored words are stored user defaults,
 * so the fixture keeps both and restores them after the window is torn down.
 */
#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPSpellCheckingController.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QMenu>

#include <QFileInfo>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// The window's map marks misspelt titles while checking as you type is on.
class MapSpellingTest : public WindowTest
{
protected:
    const QString key = QStringLiteral("KPDocumentContinuousSpellChecking");
    const QString ignoredKey = QStringLiteral("ignoredwords");
    // Both values are read at construction, before SetUp or a test body can change them.
    QVariant kept = platform::UserDefaults::standard().object(key);
    QVariant keptIgnored = platform::UserDefaults::standard().object(ignoredKey);

    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, though TearDown still
        // runs.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
            GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
        // With the key absent the default applies, and the tests expect that to be checking
        // switched on.
        platform::UserDefaults::standard().removeObject(key);
        a->setTitle(QStringLiteral("Mispeled"));
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        platform::UserDefaults::standard().setObject(key, kept);
        platform::UserDefaults::standard().setObject(ignoredKey, keptIgnored);
    }
    qsizetype marked()
    {
        // Pending work runs first and layout second, so the count reflects the latest title and
        // settings. Only the title of the first topic is counted, one range for each marked word.
        turnRunLoop();
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        return context->branchCellForNode(a.get())->titleCell()->misspellRanges().size();
    }
    // The texts of the menu a right click on the topic's title pops up.
    QMenu *rightClickTitleOf(KPBranchNode *branch)
    {
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        KPTextCell *title = context->branchCellForNode(branch)->titleCell();
        KPMindMapView *view = controller->mapView();
        const QPoint at = view->widgetRectFromView(context->convertRectFromCell(title->bounds(), title))
                              .center()
                              .toPoint();
        // The press alone is expected to bring up the menu, and no release is sent. The result is
        // the open menu itself, or null if another tool is current; the caller has to hide it
        // before going on.
        QTest::mousePress(view, Qt::RightButton, {}, at);
        auto *tool = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
        return tool ? tool->menu() : nullptr;
    }
    static QStringList texts(const QMenu *menu)
    {
        QStringList list;
        // Separators become "-" so that a test can check where the groups of the menu begin and
        // end.
        for (const QAction *item : menu->actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    }
    static void choose(QMenu *menu, const QString &text)
    {
        for (QAction *item : menu->actions()) {
            if (item->text() == text) {
                // The menu is hidden before the item acts, as when a user picks it. Only the first
                // item with the text is triggered, and a missing one is recorded as a failure
                // without ending the test.
                menu->hide();
                item->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
};

// A right click on a misspelt word of a title offers the dictionary's
// guesses above "Ignore Spelling"; a guess replaces the word, ignoring it
// takes the mark away. Words of a script the language does not cover are
// never marked.
TEST_F(MapSpellingTest, TheContextMenuCorrectsOrIgnoresAMisspeltTitle)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    EXPECT_EQ(marked(), 1);
    QMenu *menu = rightClickTitleOf(a.get());
    ASSERT_TRUE(menu);
    QStringList items = texts(menu);
    const qsizetype ignore = items.indexOf(QStringLiteral("Ignore Spelling"));
    // At least one guess and a separator must come first, hence 2; a missing item gives -1 and
    // fails here too. The upper bound of 13 allows twelve guesses and the separator.
    ASSERT_GE(ignore, 2) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(ignore, 13);
    // With three guesses, for example, they take 0 to 2, the separator 3, "Ignore Spelling" 4 and
    // the second separator 5, so the topic's own items start at 6 and the size must exceed 6.
    EXPECT_TRUE(items.mid(0, ignore - 1).contains(QStringLiteral("Misspelled")));
    EXPECT_EQ(items.at(ignore - 1), QStringLiteral("-"));
    EXPECT_EQ(items.at(ignore + 1), QStringLiteral("-"));
    EXPECT_GT(items.size(), ignore + 2) << "the topic's own menu follows";
    choose(menu, QStringLiteral("Misspelled"));
    turnRunLoop();
    EXPECT_EQ(a->title(), QStringLiteral("Misspelled"));
    EXPECT_EQ(marked(), 0);

    a->setTitle(QStringLiteral("Mispeled"));
    // The mark returns with the old spelling, which shows that correcting a word does not ignore
    // it.
    EXPECT_EQ(marked(), 1);
    menu = rightClickTitleOf(a.get());
    ASSERT_TRUE(menu);
    choose(menu, QStringLiteral("Ignore Spelling"));
    turnRunLoop();
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(a->title(), QStringLiteral("Mispeled"));

    // Right on a word that is spelt right: the topic's menu alone.
    menu = rightClickTitleOf(b.get());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(texts(menu).contains(QStringLiteral("Ignore Spelling")));
    // Nothing was chosen, so the menu has to be closed by hand.
    menu->hide();
    turnRunLoop();

    a->setTitle(QStringLiteral("北京大学 東京タワー"));
    EXPECT_EQ(marked(), 0);
}

TEST_F(MapSpellingTest, CheckingAsYouTypeSwitchesTheMarksOnAndOff)
{
    EXPECT_TRUE(controller->layoutContext()->showSpelling());
    EXPECT_EQ(marked(), 1);
    auto &spelling = KPSpellCheckingController::sharedController();
    spelling.setContinuousSpellChecking(false);
    // The layout context must follow the switch at once, before the event loop turns; the marks
    // are counted after a turn.
    EXPECT_FALSE(controller->layoutContext()->showSpelling());
    EXPECT_EQ(marked(), 0);
    spelling.setContinuousSpellChecking(true);
    EXPECT_EQ(marked(), 1);
}

// The words ignored in a document join the user's list when it is saved.
TEST_F(MapSpellingTest, IgnoredWordsAreKeptForTheUserWhenTheDocumentIsSaved)
{
    auto &defaults = platform::UserDefaults::standard();
    // A word already on the list shows later that saving adds to the list instead of replacing it.
    defaults.setObject(ignoredKey, QStringList { QStringLiteral("Zentaly") });
    EXPECT_EQ(marked(), 1);
    KPSpellCheckingController::sharedController().ignoreWordInDocument(
        QStringLiteral("Mispeled"), node());
    EXPECT_EQ(marked(), 0);
    // Ignoring takes the mark away at once but leaves the stored list alone until the save below.
    EXPECT_EQ(defaults.stringArray(ignoredKey), QStringList { QStringLiteral("Zentaly") });

    QTemporaryDir folder;
    platform::Error error;
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("map.ztdx")), &error))
        << error.localizedFailureReason.toStdString();
    // The document's word comes after the one already stored.
    EXPECT_EQ(defaults.stringArray(ignoredKey),
        QStringList({ QStringLiteral("Zentaly"), QStringLiteral("Mispeled") }));
}

} // namespace
