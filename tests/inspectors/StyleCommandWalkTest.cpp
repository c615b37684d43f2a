// The walk of every command of the window (tests/window/CommandWalk.h) over
// a map with the window's looks installed: the looks, their gallery pop-ups
// and the style files are answered here. The sidebar's panes are left out,
// as in the window's own walk.
#include "window/CommandWalk.h"

#include "inspectors/KPStyleWindowCommands.h"
#include "model/KPDocumentLayout.h"
#include "window/KPWindowServices.h"

using namespace commandwalk;

namespace {

class StyleCommandWalk : public CommandWalk
{
protected:
    void SetUp() override
    {
        services->addResponder(QStringLiteral("styles"),
            [](KPWindowController &window) { return new KPStyleWindowCommands(window); });
        CommandWalk::SetUp();
    }
    KPWindowServicesScope services;
};

TEST_F(StyleCommandWalk, EveryCommandOfAMapWithTheLooks)
{
    const QList<qint32> walked
        = walkLayouts({ KPDocumentLayoutMindmap }, { Kind::Nothing, Kind::OneTopic });
    ASSERT_EQ(walked, QList<qint32> { KPDocumentLayoutMindmap });
    EXPECT_GT(ran, 0);
    for (const char *command : { "showDocumentStyles", "showColorStyles", "showBranchShapes",
             "showRootShape", "loadCustomStyle", "createCustomStyle" })
        EXPECT_TRUE(offered.contains(QString::fromLatin1(command))) << command;
    expectEveryCommandShowedSomething();
}

} // namespace
