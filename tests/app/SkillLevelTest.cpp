/*
 * Checks how skill levels travel between the profile manager, the dialog page and the plain
 * chooser, then the helpers for the panel's size and address. The page receives one map of
 * switches per level plus the current ones, and its answer is matched against those maps to find
 * the level. The profile manager is shared and saved, so the fixture returns it to the advanced
 * level and saves that after each test.
 */
#include "app/KPProfileManager.h"
#include "app/KPSkillLevel.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

class SkillLevelTest : public ::testing::Test
{
protected:
    void SetUp() override { manager.setProfile(KPProfileAdvanced); }
    void TearDown() override
    {
        manager.setProfile(KPProfileAdvanced);
        manager.saveProfile();
    }
    static QVariantMap switchesOf(int level)
    {
        // Any level other than beginner and intermediate falls through to the advanced switches,
        // the custom level included.
        return KPSkillLevel::dialogData().value(QString::fromLatin1(
            level == KPProfileBeginner ? "beginner" : level == KPProfileIntermediate ? "intermediate" : "advanced")).toMap();
    }
    KPProfileManager &manager = KPProfileManager::sharedManager();
};

TEST_F(SkillLevelTest, ThePageReadsEveryLevelAndSetsOne)
{
    const QVariantMap data = KPSkillLevel::dialogData();
    EXPECT_EQ(data.value(QStringLiteral("showCustom")).toInt(), 0);
    EXPECT_EQ(data.value(QStringLiteral("features")).toMap(), switchesOf(KPProfileAdvanced));
    EXPECT_NE(switchesOf(KPProfileBeginner), switchesOf(KPProfileIntermediate));

    // The intermediate switches make that level current, and it is saved.
    EXPECT_TRUE(KPSkillLevel::applyResponse(switchesOf(KPProfileIntermediate)));
    EXPECT_EQ(manager.profile(), KPProfileIntermediate);
    // Changing the level in memory without saving and then loading again tells the two apart:
    // intermediate can only come back from what applyResponse() saved.
    manager.setProfile(KPProfileAdvanced);
    manager.initProfileManager();
    EXPECT_EQ(manager.profile(), KPProfileIntermediate);
    EXPECT_EQ(KPSkillLevel::dialogData().value(QStringLiteral("features")).toMap(), switchesOf(KPProfileIntermediate));

    // Switches of no level make the custom level current; a response that
    // is no dictionary (the page's Escape, "endmodal") changes nothing.
    QVariantMap mixed = switchesOf(KPProfileBeginner);
    // Flipping one beginner switch gives a combination that belongs to no level.
    mixed.insert(mixed.firstKey(), !mixed.first().toBool());
    EXPECT_TRUE(KPSkillLevel::applyResponse(mixed));
    EXPECT_EQ(manager.profile(), KPProfileCustom);
    EXPECT_EQ(KPSkillLevel::dialogData().value(QStringLiteral("features")).toMap(),
        switchesOf(KPProfileAdvanced));
    // Beginner differs from both the custom and the advanced level, so a change made by the
    // refused answers would show.
    KPSkillLevel::applyResponse(switchesOf(KPProfileBeginner));
    EXPECT_FALSE(KPSkillLevel::applyResponse(QVariant(true)));
    EXPECT_FALSE(KPSkillLevel::applyResponse(QStringLiteral("cancel")));
    EXPECT_EQ(manager.profile(), KPProfileBeginner);

    // The plain chooser applies what it shows.
    KPSkillLevelDialog dialog;
    EXPECT_EQ(dialog.chosenLevel(), KPProfileBeginner);
    dialog.setChosenLevel(KPProfileAdvanced);
    dialog.accept();
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
}

TEST_F(SkillLevelTest, PanelSizesAndThePageAddress)
{
    const struct
    {
        const char *value;
        QSize size;
    } cases[] = { { "800,500", { 800, 500 } }, { " 320 , 200 ", { 320, 200 } }, { "800", { 600, 400 } },
        { "1,2,3", { 600, 400 } }, { "a,b", { 600, 400 } }, { "", { 600, 400 } } };
    for (const auto &c : cases)
        EXPECT_EQ(KPSkillLevel::resizeValue(QString::fromLatin1(c.value)), c.size) << c.value;

    // Never below the minimum; the top and the horizontal centre stay.
    const QRect frame(100, 50, 682, 435);
    // The width grows by 200, from 682 to 882, so the left edge moves by half of that, from 100 to
    // 0. The height asked for, 300, is raised to the minimum of 350.
    EXPECT_EQ(KPSkillLevel::resizedFrame(frame, { 882, 300 }, { 400, 350 }), QRect(0, 50, 882, 350));

    const QUrl page = KPSkillLevel::pageURL(QUrl(QStringLiteral("file:///d/zentalydialogs/index.html?v=3")),
        QStringLiteral("de"), true, QStringLiteral("17"));
    // The query the address already had, v=3, is kept behind the component and before the added
    // values.
    EXPECT_EQ(page.query(), QStringLiteral("component=featureLevel&v=3&platform=linux&lan=de&theme=dark&rev=17"));
    EXPECT_EQ(QUrlQuery(KPSkillLevel::pageURL(QUrl(QStringLiteral("file:///i.html")), {}, false, {}))
                  .queryItemValue(QStringLiteral("lan")),
        QStringLiteral("en"));
}

} // namespace
