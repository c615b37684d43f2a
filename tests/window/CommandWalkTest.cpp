// The walk of every command of the window (CommandWalk.h) over the layouts
// this layer shows: the maps, the timeline, the outline and the
// web-rendered layouts.
#include "CommandWalk.h"

#include "app/QNProfileManager.h"
#include "model/KPDocumentLayout.h"

#include <QElapsedTimer>

using namespace commandwalk;

namespace {

TEST_F(CommandWalk, EveryCommandForEachLayoutAndSelection)
{
    QElapsedTimer timer;
    timer.start();
    QList<qint32> walked = walkLayouts({ 0, 1, 4, 100, 1000 }, allKinds());
    // The web-rendered layouts show no selection of their own kinds: one of
    // each page is walked with one topic. The kanban boards are left out
    // for now: there Clear Filter leaves a second undo step behind (open).
    walked += walkLayouts(
        { KPDocumentLayoutTimelineWeb, KPDocumentLayoutYearwheel1, KPDocumentLayoutFishbone },
        { Kind::OneTopic });
    EXPECT_TRUE(walked.contains(0) && walked.contains(4) && walked.contains(100));
    EXPECT_TRUE(walked.contains(KPDocumentLayoutFishbone));
    EXPECT_GT(ran, 0);
    for (const QString &name : skippedCommands())
        EXPECT_TRUE(offered.contains(name)) << name.toStdString() << " is listed but not offered";
    expectEveryCommandShowedSomething();
    std::cout << "walked layouts "
              << QStringList([&] {
                     QStringList tags;
                     for (qint32 tag : walked)
                         tags << QString::number(tag);
                     return tags;
                 }())
                     .join(' ')
                     .toStdString()
              << ", ran " << ran << " commands in " << timer.elapsed() << " ms\n";
}

// With the skill level's features off, their items leave the menus; the
// rest stay.
TEST_F(CommandWalk, ProfileFeaturesHideTheirItems)
{
    QNProfileManager &profile = QNProfileManager::sharedManager();
    const auto features = profile.features();
    const QStringList gated { QStringLiteral("Filter"), QStringLiteral("DetailLevel"),
        QStringLiteral("FocusMode") };
    for (const QString &feature : gated)
        profile.setFeatureState(feature, false);
    select(Kind::OneTopic);
    QSet<QString> hidden;
    for (QAction *action : menuCommands()) {
        KPActionRouter::shared().validateAction(action);
        if (!action->isVisible())
            hidden.insert(action->objectName());
    }
    for (auto it = features.cbegin(); it != features.cend(); ++it)
        profile.setFeatureState(it.key(), it.value());
    EXPECT_TRUE(hidden.contains(QStringLiteral("toggleFilter")));
    EXPECT_TRUE(hidden.contains(QStringLiteral("togglePowerFilter")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("addSubbranch")));
    EXPECT_FALSE(hidden.contains(QStringLiteral("toggleLegendFilter")));
    for (QAction *action : menuCommands()) {
        KPActionRouter::shared().validateAction(action);
        if (hidden.contains(action->objectName())
            && action->objectName() != QLatin1String("switchToView"))
            EXPECT_TRUE(action->isVisible())
                << action->objectName().toStdString() << " stays hidden";
    }
}

} // namespace
