/*
 * Checks how the window controller takes in captured text and pictures, and how it passes on
 * online task commands. The capture tests follow one path: the resource type and the selection
 * decide the targets, the capture becomes a node or a topic's picture, and a citation links it to
 * a bibliography source that is reused for the same page. The task tests install an account and a
 * sync service that records commands, then watch the recorded list, the beep count and the footer
 * image. Account, sync service and alert responder are shared by the whole process and refer to
 * locals of a test, so each is uninstalled before that test ends.
 */
#include "WindowTestSupport.h"

#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPPictureNode.h"
#include "model/KPTaskSupport.h"
#include "model/KPTaskSyncSupport.h"
#include "platform/AlertPresenter.h"
#include "scheduling/KPOnlineAccount.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "window/KPDocumentFooterController.h"
#include "window/KPTaskSyncViewController.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

using namespace windowtest;

namespace {

using Source = KPCapturedResource;
class CaptureTargetTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // Installed before the base set-up, so whatever that creates already finds the
        // bibliography in place.
        KPBibliographySetup::install();
        WindowTest::SetUp();
    }
};

class TaskAccount : public KPOnlineAccount
{
public:
    // Switched in the middle of a test without installing the account again, which works because
    // the controller asks at each command.
    bool enabled = true;
    bool enableTaskSystem() const override { return enabled; }
    QString userName() const override { return QStringLiteral("Ann"); }
    QString userEmail() const override { return QStringLiteral("ann@example.org"); }
};

// A task service that records the commands its documents' links get.
class RecordingTaskSync : public KPTaskSyncSupport
{
public:
    // Writes straight into the list owned by the test, so the commands can still be read when the
    // link is gone. The list must outlive both the service and its links.
    class Link : public TaskSync
    {
    public:
        explicit Link(QList<int> *commands)
            : _commands(commands)
        {
        }
        void destroy() override { }
        void run(Command command) override { _commands->append(int(command)); }

    private:
        QList<int> *_commands;
    };
    explicit RecordingTaskSync(QList<int> *commands)
        : _commands(commands)
    {
    }
    bool isTaskSyncAvailable() const override { return true; }
    std::unique_ptr<TaskSync> taskSyncForDocumentNode(KPDocumentNode *) const override
    {
        // Each request makes a new link, but they share one list, so the record runs across all of
        // them in order.
        return std::make_unique<Link>(_commands);
    }

private:
    QList<int> *_commands;
};

TEST(CaptureTargetRules, PictureSizesAndOffsetsBesideTheTopic)
{
    // The ratio is kept while the longer side is brought down to 100 or up to 16. A 300 by 50
    // picture shrinks by 3 to 100 by 16.7, and 10 by 8 grows by 1.6 to 16 by 12.8. An empty size
    // stays empty.
    const struct
    {
        QSizeF image, shown;
    } sizes[] = {
        { { 300, 50 }, { 100, 50.0 / 3 } },
        { { 50, 300 }, { 50.0 / 3, 100 } },
        { { 50, 40 }, { 50, 40 } },
        // A thin strip keeps its size; only a picture small both ways grows.
        { { 60, 10 }, { 60, 10 } },
        { { 10, 8 }, { 16, 12.8 } },
        { { 0, 0 }, { 0, 0 } },
    };
    for (const auto &size : sizes) {
        const QSizeF shown = KPWindowController::capturedPictureSize(size.image);
        EXPECT_NEAR(shown.width(), size.shown.width(), 0.001) << size.image.width();
        EXPECT_NEAR(shown.height(), size.shown.height(), 0.001) << size.image.width();
    }
    // The second argument picks the side. Compared with 1, 4 only flips the sign of y, while 3
    // flips x and also moves it 100 further out, from 70 to -170.
    EXPECT_EQ(KPWindowController::capturedOffsetBesideCell({ 100, 40 }, 3), QPointF(-170, 28));
    EXPECT_EQ(KPWindowController::capturedOffsetBesideCell({ 100, 40 }, 4), QPointF(70, -28));
    EXPECT_EQ(KPWindowController::capturedOffsetBesideCell({ 100, 40 }, 1), QPointF(70, 28));
}

TEST_F(CaptureTargetTest, TargetsFollowTheResourceAndTheSelection)
{
    // No resource gives no answer at all, which differs from the empty list that sounds and videos
    // get below.
    EXPECT_EQ(controller->allowTargetsForType(Source::None), std::nullopt);
    select({ a.get() });
    EXPECT_EQ(controller->allowTargetsForType(Source::Image), (QList<int> { 3, 4, 5 }));
    EXPECT_EQ(controller->allowTargetsForType(Source::Text), (QList<int> { 0, 1, 2 }));
    // Sounds and videos are offered nothing rather than dropped on arrival.
    EXPECT_EQ(controller->allowTargetsForType(Source::Audio), QList<int> {});
    EXPECT_EQ(controller->allowTargetsForType(Source::Video), QList<int> {});
    select({ node() });
    // With the document node selected instead of a topic, each type keeps just one of its three
    // targets.
    EXPECT_EQ(controller->allowTargetsForType(Source::Image), QList<int> { 3 });
    EXPECT_EQ(controller->allowTargetsForType(Source::Text), QList<int> { 1 });
    EXPECT_EQ(controller->targetType(), 0);
}

TEST_F(CaptureTargetTest, CapturesBecomeNodesCitingWhereTheyCameFrom)
{
    select({ a.get() });
    Source text;
    text.resourceType = Source::Text;
    text.resource = QStringLiteral("Seen on the web");
    text.metadata = { { Source::kMetaKeyTitle, QStringLiteral("Trip ideas") },
        { Source::kMetaKeyURL, QStringLiteral("https://example.org/trip") } };
    // The comment is tied to the topic selected at this moment and then becomes the selection
    // itself, so the next capture has to select its topic again.
    ASSERT_TRUE(controller->addCapturedResource(text, KPCaptureClientInterface::FloatingComment));
    ASSERT_EQ(node()->comments().size(), 1);
    auto *comment = qobject_cast<KPCommentNode *>(node()->comments().first().get());
    EXPECT_EQ(comment->title(), QStringLiteral("Seen on the web"));
    EXPECT_EQ(comment->floatingTargetNode(), a.get());
    EXPECT_EQ(controller->selection()->firstNode(), comment);

    ASSERT_EQ(node()->bibliographySources().size(), 1);
    auto *source
        = qobject_cast<KPBibliographySourceNode *>(node()->bibliographySources().first().get());
    EXPECT_EQ(source->type(), KPBibliographyTypeInternetSite);
    EXPECT_EQ(source->attribute(QStringLiteral("title")).toString(), QStringLiteral("Trip ideas"));
    EXPECT_EQ(source->attribute(QStringLiteral("internetsitetitle")).toString(),
        QStringLiteral("Trip ideas"));
    ASSERT_EQ(node()->citations().size(), 1);
    auto *citation = qobject_cast<KPCitationNode *>(node()->citations().first().get());
    // The citation is kept in the document's list and names the comment it belongs to by unique
    // id.
    EXPECT_EQ(citation->owner(), comment->uniqueId());

    // The same page again reuses its source; a picture becomes the topic's.
    Source image;
    image.resourceType = Source::Image;
    QImage pixels(300, 50, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    image.resource = pixels;
    // Equal metadata is what makes the two captures count as one page: the sources stay at one
    // while the citations go up to two.
    image.metadata = text.metadata;
    select({ b.get() });
    ASSERT_TRUE(controller->addCapturedResource(image, KPCaptureClientInterface::TopicImage));
    ASSERT_TRUE(b->picture());
    // The node keeps the full pixels; the limit of 100 applies to the size at which a floating
    // picture is shown.
    EXPECT_EQ(b->picture()->image().size(), QSize(300, 50));
    EXPECT_EQ(node()->bibliographySources().size(), 1);
    EXPECT_EQ(node()->citations().size(), 2);

    // Without a web address the source is an article.
    image.metadata.remove(Source::kMetaKeyURL);
    // Cleared first, so the text read below can only come from this capture.
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    // There is no new select() here: a topic image leaves its topic selected, so this picture is
    // tied to b.
    ASSERT_TRUE(controller->addCapturedResource(image, KPCaptureClientInterface::FloatingPicture));
    EXPECT_EQ(
        KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("Floating picture was added"));
    ASSERT_EQ(node()->pictures().size(), 1);
    auto *picture = qobject_cast<KPPictureNode *>(node()->pictures().first().get());
    EXPECT_EQ(picture->floatingTargetNode(), b.get());
    EXPECT_NEAR(picture->pictureStyle()->pictureSize().width(), 100, 0.001);
    // The title is the same as before, but without the address it does not match the web source,
    // so a second one is added.
    ASSERT_EQ(node()->bibliographySources().size(), 2);
    EXPECT_EQ(qobject_cast<KPBibliographySourceNode *>(node()->bibliographySources().last().get())
                  ->type(),
        KPBibliographyTypeJournalArticle);

    // What the window cannot take adds nothing.
    Source sound;
    sound.resourceType = Source::Audio;
    sound.resource = QByteArray("RIFF");
    EXPECT_FALSE(controller->addCapturedResource(sound, KPCaptureClientInterface::TextNote));
    // A type the window does take is still refused when the target is meant for another type.
    EXPECT_FALSE(controller->addCapturedResource(text, KPCaptureClientInterface::TopicImage));
}

// A captured picture lands beside the topics, not on one: tied to a topic
// in a column of close siblings, or on a canvas the map fills.
TEST_F(CaptureTargetTest, ACapturedPictureCoversNoTopic)
{
    // The window is shown so that there are laid-out cells to measure.
    ASSERT_TRUE(showWindowOn(*controller, document));
    // The siblings above the target reach further out than it does.
    for (int i = 0; i < 8; ++i)
        b->insertBranch(branchTitled(i < 4 ? QStringLiteral("A sibling with a long title %1").arg(i)
                                           : QStringLiteral("Sibling %1").arg(i)),
            -1);
    KPLayoutContext *context = controller->layoutContext();
    Source image;
    image.resourceType = Source::Image;
    QImage pixels(200, 200, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    image.resource = pixels;
    // Returns the titles of the topics whose boxes overlap the picture, so an empty list means it
    // covers none. A picture without a cell gives a text instead, or a missing picture would pass
    // as well placed.
    const auto covered = [&](KPNode *picture) {
        // Several rounds, because a layout pass can leave more work for the event loop, and the
        // frames must have settled before they are compared.
        for (int turn = 0; turn < 3; ++turn) {
            turnRunLoop();
            context->performLayoutIfNeeded();
        }
        KPLayoutCell *cell = context->cellForNode(picture);
        if (!cell)
            return QStringList { QStringLiteral("no picture drawn") };
        // Picture and topics sit in different parent cells, so both frames are converted to the
        // same outermost space before they are intersected.
        const QRectF frame = cell->convertRectToCell(cell->bounds(), nullptr);
        QStringList topics;
        for (KPBranchNode *branch : node()->allBranches()) {
            KPBranchCell *topic = context->branchCellForNode(branch);
            if (topic && topic->convertRectToCell(topic->boxFrame(), nullptr).intersects(frame))
                topics << branch->title();
        }
        return topics;
    };
    // The cast gives both entries one type, which the braced list needs. A null target stands for
    // the document node being selected, and the picture is then tied to nothing.
    for (KPBranchNode *target : { b->branches()[4].get(), static_cast<KPBranchNode *>(nullptr) }) {
        controller->setSelection(target ? KPSelection::selectionWithNode(target)
                                        : KPSelection::selectionWithNode(node()));
        ASSERT_TRUE(
            controller->addCapturedResource(image, KPCaptureClientInterface::FloatingPicture));
        // Both rounds add to the same document, so the newest picture is the last one.
        KPNode *picture = node()->pictures().last().get();
        EXPECT_EQ(qobject_cast<KPPictureNode *>(picture)->floatingTargetNode(), target);
        EXPECT_EQ(covered(picture), QStringList()) << (target ? "tied" : "free");
    }
}

TEST_F(CaptureTargetTest, AFloatingCommentInTheOutlineStaysUnplacedAndIsTold)
{
    // The layout is set on the document and on the window, and the check below makes sure the
    // window took it before anything is captured.
    node()->setDocumentLayout(100);
    controller->setDocumentLayout(100);
    ASSERT_EQ(controller->documentLayout(), 100);
    QStringList told;
    // Answers the alert at once, so the test does not wait for a user, and keeps its text. It
    // holds a reference to a local list and is therefore removed right after the capture.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        told << request.messageText;
        return 0;
    });
    Source text;
    text.resourceType = Source::Text;
    text.resource = QStringLiteral("note");
    EXPECT_TRUE(controller->addCapturedResource(text, KPCaptureClientInterface::FloatingComment));
    platform::AlertPresenter::setScriptedResponder({});
    // Comparing the whole list also proves that just one alert came up.
    EXPECT_EQ(told, QStringList { QStringLiteral("Text was added as a floating comment.") });
    EXPECT_EQ(node()->comments().size(), 1);
}

TEST_F(CaptureTargetTest, OnlineTasksFlipOneByOneAndNeedAnAccount)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    TaskAccount account;
    KPOnlineAccount::install(&account);
    const KPTaskSupport *tasks = KPTaskSupport::installed();
    ASSERT_TRUE(tasks);
    KPNode *first = a->ensuredTaskNode();
    KPNode *second = b->ensuredTaskNode();
    // The two tasks start out different, so a toggle that set both to one value would fail: the
    // first goes from on to off, the second from off to on.
    tasks->setOnlineTask(first, true);
    select({ a.get(), b.get() });
    controller->toggleOnlineTasks(nullptr);
    EXPECT_FALSE(tasks->isOnlineTask(first));
    EXPECT_TRUE(tasks->isOnlineTask(second));

    // The count is a running total, so each check compares it with a value read shortly before.
    int beeps = KPWindowController::beepCount();
    controller->updateOnlineTasks(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps);
    account.enabled = false;
    controller->updateOnlineTasks(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    // Having no account is treated like an account with its task system off: the command beeps.
    KPOnlineAccount::install(nullptr);
    beeps = KPWindowController::beepCount();
    controller->updateOnlineTasks(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
}

TEST_F(CaptureTargetTest, TaskCommandsReachTheDocumentsLinkByTheirTags)
{
    node()->setTimeScaleType(KPDocumentTimeScaleTaskManagement);
    TaskAccount account;
    KPOnlineAccount::install(&account);
    QList<int> commands;
    KPTaskSyncSupport::install(std::make_unique<RecordingTaskSync>(&commands));
    QAction item;
    // The tag travels in the action's data and is the command number itself, so 0 to 3 arrive
    // unchanged while 4 and -1 are dropped.
    for (int tag : { 0, 1, 2, 3, 4, -1 }) {
        item.setData(tag);
        controller->updateOnlineTasks(&item);
    }
    EXPECT_EQ(commands, QList<int>({ 0, 1, 2, 3 })) << "tags outside the commands do nothing";
    // The menu's entries carry their tags as a property.
    commands.clear();
    for (QAction *entry : controller->window()->findChildren<QAction *>(QStringLiteral("updateOnlineTasks")))
        controller->updateOnlineTasks(entry);
    // Sorted because child objects need not come in menu order; what matters is that each command
    // turns up once.
    std::sort(commands.begin(), commands.end());
    EXPECT_EQ(commands, QList<int>({ 0, 1, 2, 3 }));

    // The footer item shows whether incoming changes wait, until a command runs.
    KPTaskSyncViewController *footer = controller->taskSyncController();
    // Lays the views out again so that the footer picks up its items before its right side is
    // read.
    controller->viewsManager()->relayout(true);
    const auto *right = controller->viewsManager()->footerController()->controllersForAlignment(
        KPDocumentFooterController::Right);
    EXPECT_TRUE(right && right->contains(footer)) << "a synchronised project shows the item in its footer";
    EXPECT_EQ(footer->syncTitle()->text(), QStringLiteral("Synchronize All Tasks..."));
    const struct
    {
        const char *key;
        const char *image;
    } notices[] = {
        { "task.sync", "taskdist_sync" },
        { "tasksyncout", "taskdist_sync" },
        { "tasksyncin", "taskdist_pending" },
        { "task.syncenable", "taskdist_pending" },
    };
    for (const auto &notice : notices) {
        // Reset before each notice, so a pending mark left by the one before cannot make the next
        // check pass.
        controller->setHasTaskSyncPendingChanges(false);
        node()->notifyTaskSyncChange(QLatin1String(notice.key));
        EXPECT_EQ(footer->imageName(), QLatin1String(notice.image)) << notice.key;
        EXPECT_EQ(footer->syncButton()->property("imageName").toString(), QLatin1String(notice.image));
    }
    // The last notice left the pending image showing. The click adds a fifth command to the four
    // from the menu and brings the normal image back.
    footer->syncButton()->click();
    EXPECT_EQ(commands.size(), 5);
    EXPECT_EQ(footer->imageName(), QStringLiteral("taskdist_sync"));
    node()->taskSyncBrowser(true);
    KPTaskSyncSupport::install(nullptr);

    // The Task System window: shown through what the online layer installs.
    int shown = 0;
    bool showable = true;
    KPWindowServicesScope services;
    services->showTaskSystemWindow = [&] {
        // Counts attempts, including those that report failure, so the total is 2 after the
        // refused one.
        ++shown;
        return showable;
    };
    int beeps = KPWindowController::beepCount();
    controller->showOnlineTasks(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(KPWindowController::beepCount(), beeps);
    showable = false;
    controller->showOnlineTasks(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1) << "a window that cannot show beeps";
    account.enabled = false;
    controller->showOnlineTasks(nullptr);
    // Still 2: with the task system off the controller stops before it calls the service.
    EXPECT_EQ(shown, 2) << "nothing is shown while the task system is off";
    KPOnlineAccount::install(nullptr);
}

} // namespace
