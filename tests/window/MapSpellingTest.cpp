#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPSpellCheckingController.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"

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
    QVariant kept = platform::UserDefaults::standard().object(key);
    QVariant keptIgnored = platform::UserDefaults::standard().object(ignoredKey);

    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
            GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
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
        turnRunLoop();
        KPLayoutContext *context = controller->layoutContext();
        context->performLayoutIfNeeded();
        return context->branchCellForNode(a.get())->titleCell()->misspellRanges().size();
    }
};

TEST_F(MapSpellingTest, CheckingAsYouTypeSwitchesTheMarksOnAndOff)
{
    EXPECT_TRUE(controller->layoutContext()->showSpelling());
    EXPECT_EQ(marked(), 1);
    auto &spelling = KPSpellCheckingController::sharedController();
    spelling.setContinuousSpellChecking(false);
    EXPECT_FALSE(controller->layoutContext()->showSpelling());
    EXPECT_EQ(marked(), 0);
    spelling.setContinuousSpellChecking(true);
    EXPECT_EQ(marked(), 1);
}

// The words ignored in a document join the user's list when it is saved.
TEST_F(MapSpellingTest, IgnoredWordsAreKeptForTheUserWhenTheDocumentIsSaved)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setObject(ignoredKey, QStringList { QStringLiteral("Zentaly") });
    EXPECT_EQ(marked(), 1);
    KPSpellCheckingController::sharedController().ignoreWordInDocument(
        QStringLiteral("Mispeled"), node());
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(defaults.stringArray(ignoredKey), QStringList { QStringLiteral("Zentaly") });

    QTemporaryDir folder;
    platform::Error error;
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("map.ztdx")), &error))
        << error.localizedFailureReason.toStdString();
    EXPECT_EQ(defaults.stringArray(ignoredKey),
        QStringList({ QStringLiteral("Zentaly"), QStringLiteral("Mispeled") }));
}

} // namespace
