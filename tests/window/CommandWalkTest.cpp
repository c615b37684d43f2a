// The walk of every command of the window (CommandWalk.h) over the layouts
// this layer shows: the maps, the timeline, the outline and the
// web-rendered layouts.
#include "CommandWalk.h"

#include "app/QNProfileManager.h"
#include "model/KPDocumentLayout.h"

#include <QElapsedTimer>

using namespace commandwalk;

namespace {

// Each group of layouts is a test of its own so that ctest runs them side
// by side.
class LayoutWalk : public CommandWalk
{
protected:
    // Walks the layouts with the selections and reports what ran.
    void walkAndReport(const QList<qint32> &layouts, const QList<Kind> &kinds)
    {
        QElapsedTimer timer;
        timer.start();
        const QList<qint32> walked = walkLayouts(layouts, kinds);
        EXPECT_EQ(walked, layouts);
        EXPECT_GT(ran, 0);
        expectEveryCommandShowedSomething();
        QStringList tags;
        for (qint32 tag : walked)
            tags << QString::number(tag);
        std::cout << "walked layouts " << tags.join(' ').toStdString() << ", ran " << ran
                  << " commands in " << timer.elapsed() << " ms\n";
    }
};

TEST_F(LayoutWalk, MindMapWithEachSelection)
{
    walkAndReport({ KPDocumentLayoutMindmap }, allKinds());
    // The menus are the same in every layout: one walk checks the list of
    // commands it passes over against what the window offers.
    for (const QString &name : skippedCommands())
        EXPECT_TRUE(offered.contains(name)) << name.toStdString() << " is listed but not offered";
}

TEST_F(LayoutWalk, TopDownWithEachSelection)
{
    walkAndReport({ KPDocumentLayoutTopdown }, allKinds());
}

TEST_F(LayoutWalk, TimelineWithEachSelection)
{
    walkAndReport({ KPDocumentLayoutTimeline }, allKinds());
}

TEST_F(LayoutWalk, OutlineWithEachSelection)
{
    walkAndReport({ KPDocumentLayoutOutline }, allKinds());
}

// The web-rendered layouts show no selection of their own kinds: each
// page is walked with one topic, the three kanban boards as well.
TEST_F(LayoutWalk, WebLayoutsWithOneTopic)
{
    walkAndReport({ KPDocumentLayoutTimelineWeb, KPDocumentLayoutKanbanPriority,
                      KPDocumentLayoutKanbanCompletion, KPDocumentLayoutKanbanResources,
                      KPDocumentLayoutYearwheel1, KPDocumentLayoutFishbone },
        { Kind::OneTopic });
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
