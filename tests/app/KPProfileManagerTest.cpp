/*
 * Checks how a skill level turns into feature switches, and how the level is read back from those
 * switches: one stored switch that differs from the advanced set reads as custom. Each manager
 * loads "KPUserProfileKey" when it is constructed, so a test that needs stored switches writes
 * them first. The fixture counts the announcements made before and after a change, and the static
 * functions of QNProfileManager supply the tables and names to compare with.
 */
#include "app/KPProfileManager.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// A manager over a clean "KPUserProfileKey", counting its announcements.
class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::UserDefaults::standard().removeObject(KPProfileManager::KPUserProfileKey);
        // The observers are in place before a test constructs its manager, so an announcement made
        // during construction would be counted too.
        auto &center = platform::NotificationCenter::defaultCenter();
        center.addObserver(&context, KPProfileManager::KPProfileWillChangeNotificationName, nullptr,
            [this](const platform::Notification &) { ++willChange; });
        center.addObserver(&context, KPProfileManager::KPProfileDidChangeNotificationName, nullptr,
            [this](const platform::Notification &) { ++didChange; });
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject(KPProfileManager::KPUserProfileKey);
    }

    QObject context;
    int willChange = 0;
    int didChange = 0;
};

TEST_F(ProfileTest, FirstRunIsAdvancedWithoutAnnouncement)
{
    KPProfileManager manager;
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
    EXPECT_EQ(QNProfileManager::defaultFeatureNames().size(), 46);
    // SimplifiedRibbon runs against the other switches: it is off for advanced users, and a later
    // test finds it on for beginners. The loop therefore expects true for 45 of the 46 names.
    for (const QString &name : QNProfileManager::defaultFeatureNames())
        EXPECT_EQ(manager.isFeatureEnabled(name), name != QStringLiteral("SimplifiedRibbon")) << name.toStdString();
    EXPECT_EQ(willChange + didChange, 0);
}

TEST_F(ProfileTest, ProfilesDifferInTheirTableColumns)
{
    const auto beginner = QNProfileManager::defaultProfileFeaturesForProfile(KPProfileBeginner);
    const auto intermediate = QNProfileManager::defaultProfileFeaturesForProfile(KPProfileIntermediate);
    EXPECT_EQ(std::count(beginner.begin(), beginner.end(), false), 29);
    QStringList offForIntermediate;
    // The names are collected in the map's own order, so the expected list has to stand in that
    // order too, which here is alphabetical.
    for (auto it = intermediate.begin(); it != intermediate.end(); ++it) {
        if (!it.value())
            offForIntermediate.append(it.key());
    }
    EXPECT_EQ(offForIntermediate,
        (QStringList { QStringLiteral("CustomProperties"), QStringLiteral("GanttView"), QStringLiteral("Review"),
            QStringLiteral("SimplifiedRibbon"), QStringLiteral("TopicLocking") }));
    // A number that stands for no profile gets the advanced table, not an empty one.
    EXPECT_EQ(QNProfileManager::defaultProfileFeaturesForProfile(7),
        QNProfileManager::defaultProfileFeaturesForProfile(KPProfileAdvanced));
}

TEST_F(ProfileTest, ChangingTheProfileAnnouncesOnceAndSameProfileNothing)
{
    KPProfileManager manager;
    EXPECT_TRUE(manager.setProfile(KPProfileBeginner));
    EXPECT_EQ(willChange, 1);
    EXPECT_EQ(didChange, 1);
    EXPECT_FALSE(manager.isFeatureEnabled(QStringLiteral("GanttView")));
    EXPECT_TRUE(manager.isFeatureEnabled(QStringLiteral("SimplifiedRibbon")));
    // The result is true here as well, so it does not tell whether anything changed; the counter
    // staying at 1 does.
    EXPECT_TRUE(manager.setProfile(KPProfileBeginner));
    EXPECT_EQ(didChange, 1);
    // Custom loads the advanced switches.
    manager.setProfile(KPProfileCustom);
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
    // Going from the beginner switches to the advanced ones is a real change, hence the second
    // announcement, although the level asked for was custom.
    EXPECT_EQ(didChange, 2);
}

TEST_F(ProfileTest, StoredSwitchesLoadOverAdvancedDefaults)
{
    // Stored before the manager exists, because the manager reads the key in its constructor. With
    // just GanttView stored, the other switches take their advanced values, and this one
    // difference makes the profile custom.
    platform::UserDefaults::standard().setObject(
        KPProfileManager::KPUserProfileKey, QVariantMap { { QStringLiteral("GanttView"), false } });
    KPProfileManager manager;
    EXPECT_EQ(manager.profile(), KPProfileCustom);
    EXPECT_FALSE(manager.isFeatureEnabled(QStringLiteral("GanttView")));
    EXPECT_TRUE(manager.isFeatureEnabled(QStringLiteral("Review")));
    // An unknown or empty feature name counts as enabled, so a misspelt name hides nothing and
    // raises no error.
    EXPECT_TRUE(manager.isFeatureEnabled(QStringLiteral("NoSuchFeature")));
    EXPECT_TRUE(manager.isFeatureEnabled(QString()));
}

TEST_F(ProfileTest, BlockedFeatureIsOffEverywhereAndNotSaved)
{
    KPProfileManager manager;
    // Both setters refuse an empty name by returning false.
    EXPECT_FALSE(manager.setBlockedFeature(QString(), true));
    EXPECT_FALSE(manager.setFeatureState(QString(), true));
    manager.setBlockedFeature(QStringLiteral("Legend"), true);
    EXPECT_FALSE(manager.isFeatureEnabled(QStringLiteral("Legend")));
    // Advanced switches with the blocked one off still count as advanced.
    manager.setDefaultFeaturesForProfile(KPProfileAdvanced);
    EXPECT_EQ(manager.profile(), KPProfileAdvanced);
    // Saving leaves the blocked feature out altogether instead of writing it as off: 46 switches
    // less "Legend" makes 45. A block therefore does not turn into a stored choice of the user.
    manager.saveProfile();
    const QVariantMap stored = platform::UserDefaults::standard().dictionary(KPProfileManager::KPUserProfileKey);
    EXPECT_EQ(stored.size(), 45);
    EXPECT_FALSE(stored.contains(QStringLiteral("Legend")));
    // Clearing the profile resets the switches but does not lift the block.
    manager.clearProfile();
    EXPECT_FALSE(manager.isFeatureEnabled(QStringLiteral("Legend")));
}

TEST_F(ProfileTest, NamesAndLayouts)
{
    // Names are matched without regard to case, and a name that matches none, such as "expert",
    // gives custom.
    EXPECT_EQ(QNProfileManager::profileForName(QStringLiteral("Advanced")), KPProfileAdvanced);
    EXPECT_EQ(QNProfileManager::profileForName(QStringLiteral("Beginner")), KPProfileBeginner);
    EXPECT_EQ(QNProfileManager::profileForName(QStringLiteral("custom")), KPProfileCustom);
    EXPECT_EQ(QNProfileManager::profileForName(QStringLiteral("expert")), KPProfileCustom);
    EXPECT_EQ(QNProfileManager::profileNameForProfile(KPProfileIntermediate), QStringLiteral("intermediate"));
    // In the other direction there is no fallback: a number without a name gives a null string.
    EXPECT_TRUE(QNProfileManager::profileNameForProfile(4).isNull());

    KPProfileManager manager;
    manager.setProfile(KPProfileIntermediate);
    // Tags and types are asked about separately, and the intermediate level closes tag 200 and
    // type 2 while tag 401 stays open.
    EXPECT_FALSE(manager.isLayoutTagAvailable(200));
    EXPECT_FALSE(manager.isLayoutTypeAvailable(2));
    EXPECT_TRUE(manager.isLayoutTagAvailable(401));
    for (int tag : { 0, 1, 600 })
        EXPECT_TRUE(manager.isLayoutTagAvailable(tag)) << tag;
    // Blocking the feature closes tag 5 without the profile being set again, so layouts follow
    // blocks as well as levels.
    manager.setBlockedFeature(QStringLiteral("WBSView"), true);
    EXPECT_FALSE(manager.isLayoutTagAvailable(5));
}

TEST_F(ProfileTest, DocumentCheckFindsHiddenFeaturesInUse)
{
    KPProfileManager manager;
    EXPECT_FALSE(manager.isDisabledFeaturesUsedForDocument(nullptr));
    auto document = std::make_shared<KPDocumentNode>();
    manager.setProfile(KPProfileBeginner);
    EXPECT_FALSE(manager.isDisabledFeaturesUsedForDocument(document.get()));
    // The answer needs both halves: content that uses a feature, and a level that hides it. The
    // empty document passes at beginner level, the legend item makes it fail there, and the
    // intermediate level, which has legends on, lets the same document pass again.
    document->addLegendItemWithType(KPLegendNode::ColorItem, 0);
    EXPECT_TRUE(manager.isDisabledFeaturesUsedForDocument(document.get()));
    manager.setProfile(KPProfileIntermediate);
    EXPECT_FALSE(manager.isDisabledFeaturesUsedForDocument(document.get()));
}

} // namespace
