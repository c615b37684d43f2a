/*
 * Checks how the coordinator pairs a captured item with a client and a type of note. Items are
 * added first, and a reload then asks the provider for clients and fills in whatever is not chosen
 * yet: item, client, then a type that the client offers for that item. The two outlines show the
 * same state and can also change it, so the tests work both through the methods and through the
 * tree rows. Where outlines are used, view() is called before they are read.
 */
#include "CaptureTestSupport.h"

#include "capture/KPCaptureCoordinator.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace capturetest;

namespace {

using Item = KPCaptureSourceItem;

// Supplies one item of each kind and two clients with different offers. The coordinator comes
// last, so it is destroyed before the clients it points to.
class CaptureCoordinatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reads the member at each call, so a test can change the list and have the next reload
        // see it.
        coordinator.setClientsProvider([this] { return clients; });
    }

    Item::Ptr text = std::make_shared<Item>(QStringLiteral("words"), kTextFormat);
    Item::Ptr image = std::make_shared<Item>(QImage(2, 2, QImage::Format_RGB32));
    Item::Ptr sound = std::make_shared<Item>(QByteArray("RIFF"), kAudioWAVDataFormat);
    // With topics selected, and without: only a floating comment or picture.
    FakeClient first { QStringLiteral("First") };
    // The first list is offered for text and the second for pictures, so this client has a single
    // type for either.
    FakeClient second { QStringLiteral("Second"), { KPCaptureClientInterface::FloatingComment },
        { KPCaptureClientInterface::FloatingPicture } };
    // The order counts: a reload with nothing chosen takes the first entry.
    QList<KPCaptureClientInterface *> clients { &first, &second };
    KPCaptureCoordinator coordinator;
};

TEST_F(CaptureCoordinatorTest, SourcesAreListedOnceAndGroupedByKind)
{
    coordinator.addSourceResource(text);
    coordinator.addSourceResource(text);
    coordinator.addSourceResource(sound);
    EXPECT_EQ(coordinator.sources().size(), 2);
    const auto groups = coordinator.sourcesTopLevel();
    // The sound is in the source list but belongs to no group, so only the text's group appears.
    EXPECT_EQ(groups.keys(), QStringList { QStringLiteral("text") });

    KPCaptureCoordinator audioOnly;
    audioOnly.addSourceResource(sound);
    EXPECT_TRUE(audioOnly.sourcesTopLevel().isEmpty());
    // An item outside the list cannot be selected.
    audioOnly.setSelectedResource(text);
    // The request is ignored, so the selection stays null.
    EXPECT_EQ(audioOnly.selectedResource(), nullptr);
}

// Follows one selection through a first reload, a change from text to picture, and a choice made
// for the other client.
TEST_F(CaptureCoordinatorTest, ReloadChoosesTheFirstItemClientAndOfferedType)
{
    int sourceNotices = 0;
    int targetNotices = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    QObject context;
    center.addObserver(&context, KPCaptureCoordinator::SourceDidChangeNotification, &coordinator,
        [&](const platform::Notification &) { ++sourceNotices; });
    center.addObserver(&context, KPCaptureCoordinator::TargetDidChangeNotification, &coordinator,
        [&](const platform::Notification &) { ++targetNotices; });

    coordinator.addSourceResource(text);
    coordinator.addSourceResource(image);
    coordinator.reload();
    EXPECT_EQ(coordinator.selectedResource(), text);
    EXPECT_EQ(coordinator.selectedTarget(), &first);
    EXPECT_EQ(coordinator.selectedTargetType(), KPCaptureClientInterface::TextNote);
    // One notice of each sort for the whole step, although two items were added and the item,
    // client and type were all chosen in it.
    EXPECT_EQ(sourceNotices, 1);
    EXPECT_EQ(targetNotices, 1);

    // An image switches every client's offer; the text type is not offered
    // any more, so the next reload takes the first offered one.
    coordinator.setSelectedResource(image);
    const auto entries = coordinator.targetsTopLevel();
    ASSERT_EQ(entries.size(), 2);
    // The second client was given only FloatingPicture and reports 3, so 3 is that type. The text
    // note chosen before is not among 3, 4 and 5, and the reload therefore falls back to 3.
    EXPECT_EQ(entries[0].types, (QList<int> { 3, 4, 5 }));
    EXPECT_EQ(entries[1].types, (QList<int> { 3 }));
    coordinator.reload();
    EXPECT_EQ(coordinator.selectedTargetType(), KPCaptureClientInterface::FloatingPicture);

    // A check box of the other client's type selects both in one step.
    coordinator.view();
    coordinator.targetAction(&second, KPCaptureClientInterface::FloatingPicture);
    EXPECT_EQ(coordinator.selectedTarget(), &second);
    EXPECT_EQ(coordinator.selectedTargetType(), KPCaptureClientInterface::FloatingPicture);
    QList<std::pair<QString, bool>> checks;
    QTreeWidget *targets = coordinator.targetsView();
    // Flattens the tree into "client/type" with its check state. Clients are the top level and
    // their offered types the children, so the comparison also fixes the order of the rows.
    for (int top = 0; top < targets->topLevelItemCount(); ++top) {
        for (int row = 0; row < targets->topLevelItem(top)->childCount(); ++row) {
            const QTreeWidgetItem *item = targets->topLevelItem(top)->child(row);
            checks.append({ targets->topLevelItem(top)->text(0) + QLatin1Char('/') + item->text(0),
                item->checkState(0) == Qt::Checked });
        }
    }
    // Exactly one box is checked, although the first client offers the same type: the check
    // belongs to the pair of client and type.
    const QList<std::pair<QString, bool>> expected { { QStringLiteral("First/Floating Picture"),
                                                         false },
        { QStringLiteral("First/Topic Image"), false },
        { QStringLiteral("First/Attachment"), false },
        { QStringLiteral("Second/Floating Picture"), true } };
    EXPECT_EQ(checks, expected);
    // A client that is not listed is ignored.
    FakeClient stranger { QStringLiteral("Stranger") };
    coordinator.setSelectedTarget(&stranger);
    EXPECT_EQ(coordinator.selectedTarget(), &second);
}

TEST_F(CaptureCoordinatorTest, TheOutlinesFollowReloadsAndTheUsersChoice)
{
    coordinator.view();
    coordinator.addSourceResource(text);
    coordinator.reload();
    // Counts the item rows under all headings; the headings themselves don't count.
    auto shownSources = [this] {
        int rows = 0;
        for (int top = 0; top < coordinator.sourcesView()->topLevelItemCount(); ++top)
            rows += coordinator.sourcesView()->topLevelItem(top)->childCount();
        return rows;
    };
    EXPECT_EQ(shownSources(), 1);
    // A new item shows at the next reload only.
    coordinator.addSourceResource(image);
    EXPECT_EQ(shownSources(), 1);
    coordinator.reload();
    EXPECT_EQ(shownSources(), 2);

    // Choosing the image row in the outline selects it; a check box
    // clicked there selects the client and type.
    QTreeWidget *sources = coordinator.sourcesView();
    // Pictures come before text here, although the text was added first, so the image is the first
    // row under the first heading.
    QTreeWidgetItem *imageRow = sources->topLevelItem(0)->child(0);
    ASSERT_EQ(sources->topLevelItem(0)->text(0), QStringLiteral("Pictures"));
    // Making the row current stands in for the user's click.
    sources->setCurrentItem(imageRow);
    EXPECT_EQ(coordinator.selectedResource(), image);
    // This row exists only because selecting the image has already refilled the targets: a picture
    // has three types for the first client, while text has two.
    QTreeWidgetItem *attachment = coordinator.targetsView()->topLevelItem(0)->child(2);
    ASSERT_EQ(attachment->text(0), QStringLiteral("Attachment"));
    // The change made through the box may take effect on a later turn of the event loop, hence the
    // wait instead of a direct check.
    attachment->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return coordinator.selectedTargetType() == KPCaptureClientInterface::Attachment; },
        1000));

    coordinator.resetCoordinator();
    EXPECT_TRUE(coordinator.sources().isEmpty());
    EXPECT_EQ(coordinator.selectedResource(), nullptr);
    EXPECT_EQ(coordinator.selectedTarget(), nullptr);
    // -1 means that no type is chosen.
    EXPECT_EQ(coordinator.selectedTargetType(), -1);
    // The outline is emptied along with the list, without another reload.
    EXPECT_EQ(sources->topLevelItemCount(), 0);
}

// A reload keeps the row the user had in the targets, wherever the check
// is; every row shows the program's own picture, with no icon theme too.
TEST_F(CaptureCoordinatorTest, AReloadKeepsTheTargetRowAndEveryRowHasItsPicture)
{
    coordinator.view();
    coordinator.addSourceResource(text);
    coordinator.addSourceResource(image);
    coordinator.reload();
    QTreeWidget *targets = coordinator.targetsView();
    // First, its text note (checked) and attachment; Second, its comment.
    QTreeWidgetItem *other = targets->topLevelItem(1)->child(0);
    // The row must be unchecked, otherwise the test could not tell the current row from the
    // checked one.
    ASSERT_NE(other->checkState(0), Qt::Checked);
    targets->setCurrentItem(other);
    coordinator.reload();
    ASSERT_EQ(targets->topLevelItemCount(), 2);
    // Looked up again by position, since a reload may replace the row objects.
    EXPECT_EQ(targets->currentItem(), targets->topLevelItem(1)->child(0));
    EXPECT_EQ(coordinator.selectedTarget(), &first) << "selecting a row checks nothing";

    for (QTreeWidget *outline : { coordinator.sourcesView(), targets }) {
        for (int top = 0; top < outline->topLevelItemCount(); ++top) {
            QTreeWidgetItem *heading = outline->topLevelItem(top);
            // The two outlines carry pictures at different levels: the targets on their headings,
            // the sources on the rows below. The flag picks the check and keeps the inner loop
            // from running for the targets.
            const bool sources = outline == coordinator.sourcesView();
            if (!sources)
                EXPECT_FALSE(heading->icon(0).isNull()) << heading->text(0).toStdString();
            for (int row = 0; sources && row < heading->childCount(); ++row)
                EXPECT_FALSE(heading->child(row)->icon(0).isNull())
                    << heading->child(row)->text(0).toStdString();
        }
    }
}

// Two different gaps: with no client there is neither target nor type, while a client that offers
// nothing is still selected but leaves the type at -1.
TEST_F(CaptureCoordinatorTest, NoClientOrNoOfferLeavesNoTargetType)
{
    clients.clear();
    coordinator.addSourceResource(text);
    coordinator.reload();
    EXPECT_EQ(coordinator.selectedTarget(), nullptr);
    EXPECT_EQ(coordinator.selectedTargetType(), -1);

    FakeClient picky { QStringLiteral("Picky"), {}, {} };
    clients = { &picky };
    coordinator.reload();
    EXPECT_EQ(coordinator.selectedTarget(), &picky);
    EXPECT_EQ(coordinator.selectedTargetType(), -1);
}

TEST_F(CaptureCoordinatorTest, AClosedWindowIsNoTarget)
{
    // A client that is also a QObject, as a window is, so that its destruction can be noticed.
    class WindowClient : public QObject, public FakeClient
    {
    public:
        WindowClient()
            : FakeClient(QStringLiteral("Window"))
        {
        }
    };
    auto window = std::make_unique<WindowClient>();
    clients = { window.get() };
    coordinator.addSourceResource(text);
    coordinator.reload();
    ASSERT_EQ(coordinator.selectedTarget(), window.get());
    window.reset();
    // The selection is null at once, with no reload in between. The list still holds the old
    // address, so no reload may follow here.
    EXPECT_EQ(coordinator.selectedTarget(), nullptr);
}

} // namespace
