#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPSpellCheckingController.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

using namespace windowtest;

namespace {

// The window's map marks misspelt titles while checking as you type is on.
class MapSpellingTest : public WindowTest
{
protected:
    const QString key = QStringLiteral("KPDocumentContinuousSpellChecking");
    QVariant kept = platform::UserDefaults::standard().object(key);

    void SetUp() override
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
            GTEST_SKIP() << "no en_US dictionary installed";
        platform::UserDefaults::standard().removeObject(key);
        a->setTitle(QStringLiteral("Mispeled"));
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        platform::UserDefaults::standard().setObject(key, kept);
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

} // namespace
