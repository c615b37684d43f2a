/*
 * Checks what a screen reader gets from the map, by asking Qt's accessibility interfaces for
 * names, roles, actions and places. The fixture builds a small map with one of each kind of item
 * and finds the canvas's children by their spoken name. The tests cover the list of children and
 * its wording, the press action and hit testing, the switch to the text editor while a title is
 * typed, and announcements. The list of children depends on the current tool, so the helpers read
 * it anew on each call.
 */
#include "ViewsTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "styles/PMBoundaryStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPMapAccessibility.h"

#include <QAccessible>
#include <QLabel>
#include <QScopeGuard>

namespace mapaccessibilitytest {

// A centre, a topic with a sub-topic inside a boundary and two icons, a
// connection and a floating text.
class MapAccessibilityTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // Comes before anything can ask for the map's interface, because Qt caches the interface
        // it first makes for an object.
        KPMapAccessibility::install();
        root = controller.addRoot(QStringLiteral("Centre"));
        topic = controller.addChild(root, QStringLiteral("Plan"));
        deep = controller.addChild(topic, QStringLiteral("Detail"));
        other = controller.addChild(root, QStringLiteral("Other"));
        topic->branchStyle()->boundaryStyle()->setBoundaryShow(true);
        other->setIcons({ QStringLiteral("flag"), QStringLiteral("star") });
        // The connection is here to be left out: the expected children have no entry for it.
        topic->addConnection()->setTargetNode(other);
        auto note = std::make_shared<KPCommentNode>();
        note->setPlainText(true);
        note->setTitle(QStringLiteral("Remember"));
        controller.documentNode()->addComment(note);
        note->floatingStyle()->setFloatingTargetOffset(QPointF(-250, -120));
        floating = note.get();
        controller.show();
        controller.context()->performLayoutIfNeeded();
        settle();
    }
    // Qt's cache owns the returned interface, so callers must not delete it.
    QAccessibleInterface *canvas() const
    {
        return QAccessible::queryAccessibleInterface(controller.mapView);
    }
    // Maps each child's name to its description. Two children of the same name would end as one
    // entry, the later replacing the earlier, so the titles in the fixture have to differ.
    QMap<QString, QString> childrenByName() const
    {
        QMap<QString, QString> out;
        QAccessibleInterface *map = canvas();
        for (int i = 0; i < map->childCount(); ++i)
            out.insert(map->child(i)->text(QAccessible::Name),
                map->child(i)->text(QAccessible::Description));
        return out;
    }
    // Gives the first match in child order, or null when no child has the name, so a test asserts
    // on the result before using it.
    QAccessibleInterface *childNamed(const QString &name) const
    {
        QAccessibleInterface *map = canvas();
        for (int i = 0; i < map->childCount(); ++i)
            if (map->child(i)->text(QAccessible::Name) == name)
                return map->child(i);
        return nullptr;
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *topic = nullptr;
    KPBranchNode *deep = nullptr;
    KPBranchNode *other = nullptr;
    KPCommentNode *floating = nullptr;
};

// The library knows a tooltip for one of the two icons only.
class FlagTipIcons : public KPDocumentIconsStorage
{
public:
    // Every name counts as known, so the two icons differ in their tooltip alone.
    bool hasIconForName(const QString &) override { return true; }
    QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
    // The empty tooltip for "star" makes the spoken name fall back on the icon's own name, which
    // gives "Red Flag star " in the expected text.
    QString toolTipForName(const QString &name) const override
    {
        return name == QLatin1String("flag") ? QStringLiteral("Red Flag") : QString();
    }
};

TEST_F(MapAccessibilityTest, TheCanvasListsTopicsTextsAndShownBoundariesWithWhatTheyAre)
{
    FlagTipIcons icons;
    KPDocumentIconsStorage *before = KPDocumentIconsStorage::installed();
    KPDocumentIconsStorage::install(&icons);
    // The installed storage is shared by the whole process, so it is put back even when an ASSERT
    // leaves the test early. The guard is declared after icons and therefore runs before icons is
    // destroyed.
    const auto restore = qScopeGuard([before] { KPDocumentIconsStorage::install(before); });
    QAccessibleInterface *map = canvas();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->role(), QAccessible::Canvas);
    EXPECT_EQ(map->text(QAccessible::Name), QStringLiteral("Mind Map"));
    // The depth decides the wording: "Plan" hangs on the centre and is a "Topic", while "Detail"
    // one step further is "Topic level 2". A space follows each icon's name, hence the one at the
    // end. Comparing the whole map makes an extra name fail as well as a missing one.
    const QMap<QString, QString> expected {
        { "Centre", "Central Topic" },
        { "Plan", "Topic" },
        { "Detail", "Topic level 2" },
        { "Other Applied icons: Red Flag star ", "Topic" },
        { "boundary, Plan", "boundary" },
        { "Remember", "Floating Comment" },
    };
    EXPECT_EQ(childrenByName(), expected) << "no connection, icon group or selection frame";
    QAccessibleInterface *centre = childNamed(QStringLiteral("Centre"));
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->parent(), map);
    // The same cell is looked up twice, as its index must not depend on which query found it.
    EXPECT_EQ(map->indexOfChild(centre), map->indexOfChild(childNamed(QStringLiteral("Centre"))));
    // rect() is in screen coordinates, so the map's own rectangle is moved to the screen before
    // they are compared.
    EXPECT_TRUE(QRect(controller.mapView->mapToGlobal(QPoint()), controller.mapView->size())
                    .intersects(centre->rect()));
}

TEST_F(MapAccessibilityTest, PressSelectsOnceAndHitTestingFindsTheTopmostCell)
{
    // Starting from the document makes the first press a real change of the selection.
    controller.select(controller.documentNode());
    QAccessibleInterface *plan = childNamed(QStringLiteral("Plan"));
    ASSERT_TRUE(plan);
    QAccessibleActionInterface *actions = plan->actionInterface();
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    int changes = 0;
    QObject watcher;
    // Adds one for a call whose argument is true and nothing for a call with false.
    KPViewSelection::observe(
        controller.context(), &watcher, [&](bool selection) { changes += selection; });
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(controller.selection()->lastNode(), topic);
    EXPECT_TRUE(plan->state().selected);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(changes, 1) << "pressing a selected cell changes nothing";
    // Compares pointers: the focus child must be the very interface that was found by name above.
    EXPECT_EQ(canvas()->focusChild(), plan);

    const QPoint centreOfPlan = controller.mapView->mapToGlobal(controller.pointOfBranch(topic));
    // childAt() takes screen coordinates. The boundary around "Plan" covers this point too, so the
    // order of the hit test matters.
    QAccessibleInterface *hit = canvas()->childAt(centreOfPlan.x(), centreOfPlan.y());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text(QAccessible::Name), QStringLiteral("Plan"))
        << "the topic, not its boundary behind";
}

TEST_F(MapAccessibilityTest, WhileATitleIsTypedTheEditorIsTheOnlyChild)
{
    controller.select(topic);
    QTest::keyClicks(controller.mapView, QStringLiteral("x"));
    auto *tool = qobject_cast<KPBranchTitleTool *>(KPToolManager::sharedManager().currentTool());
    ASSERT_TRUE(tool);
    QAccessibleInterface *map = canvas();
    ASSERT_EQ(map->childCount(), 1);
    // The one child belongs to the text widget itself and not to the cell being edited.
    EXPECT_EQ(map->child(0)->object(), tool->textView());
    KPToolManager::sharedManager().discardCurrentTool();
    // The canvas is asked again after the discard, when the map's cells have to be back.
    EXPECT_GT(canvas()->childCount(), 1);
}

TEST_F(MapAccessibilityTest, AnnouncementsSpeakThroughANotificationLabel)
{
    KPAccessibilityAnnouncer::announce(controller.mapView, QStringLiteral("New topic was added"));
    KPAccessibilityAnnouncer *announcer = KPAccessibilityAnnouncer::forWidget(controller.mapView);
    ASSERT_TRUE(announcer && announcer->label());
    // A QLabel without a parent would be its own window(), so this shows that the label sits in
    // the window of the map.
    EXPECT_EQ(announcer->label()->window(), &controller.window);
    QAccessibleInterface *label = QAccessible::queryAccessibleInterface(announcer->label());
    ASSERT_TRUE(label);
    // A plain QLabel answers with the role StaticText, so this shows that the label has an
    // interface of its own.
    EXPECT_EQ(label->role(), QAccessible::Notification);
    EXPECT_EQ(label->text(QAccessible::Name), QStringLiteral("New topic was added"));
}

} // namespace mapaccessibilitytest
