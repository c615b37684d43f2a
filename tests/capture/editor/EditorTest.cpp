/*
 * Runs the capture editor from end to end: pictures and text enter through the controller, are
 * edited in the panels the coordinator switches between, and leave through the Done button to a
 * fake client that records them. The fixture's constructor installs the editor factory, the
 * clients provider and an automatic answer to alerts before a test body runs, and its destructor
 * takes the global hooks away again. Tests then check the client's lists, the alert titles and the
 * coordinator's sources.
 */
#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureSourceItem.h"
#include "capture/KPDesktopCaptureController.h"
#include "capture/editor/KPCaptureEditor.h"
#include "capture/editor/KPCaptureImageEditor.h"
#include "capture/editor/KPCaptureMetaEditor.h"
#include "capture/editor/KPCaptureTextEditor.h"
#include "capture/editor/KPTextRecognizer.h"
#include "capture/editor/TestPictures.h"
#include "platform/AlertPresenter.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Item = KPCaptureSourceItem;

// A document window as the editor sees it: it offers the usual targets and
// keeps what it receives, or refuses it when told to.
struct FakeClient : KPCaptureClientInterface
{
    bool refuse = false;
    QList<KPCapturedResource> received;
    QList<int> receivedTypes;

    // The order matters to the tests: a picture sent without a chosen target is expected to arrive
    // as FloatingPicture, the first entry of its list. Types other than pictures and text get no
    // value at all rather than an empty list.
    std::optional<QList<int>> allowTargetsForType(int type) const override
    {
        if (type == Item::Image)
            return QList<int> { FloatingPicture, TopicImage, Attachment };
        if (type == Item::Text)
            return QList<int> { TextNote, FloatingComment, Comment };
        return std::nullopt;
    }
    int targetType() const override { return 0; }
    QString targetName() const override { return QStringLiteral("Plans"); }
    bool addCapturedResource(const KPCapturedResource &item, int type) override
    {
        if (refuse)
            return false;
        received.append(item);
        receivedTypes.append(type);
        return true;
    }
};

// Member order matters: client is declared before controller, so it is destroyed after it, and the
// raw pointer handed out by the clients provider stays valid for the controller's whole life.
struct EditorTest : ::testing::Test
{
    FakeClient client;
    KPDesktopCaptureController controller;
    QStringList alerts;

    EditorTest()
    {
        KPCaptureEditor::installFactory();
        coordinator()->setClientsProvider(
            [this] { return QList<KPCaptureClientInterface *> { &client }; });
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts.append(request.messageText);
                return 0;
            });
    }
    ~EditorTest() override
    {
        // Both hooks are set through static calls and outlive the fixture. The responder captures
        // this, so leaving it in place would let a later alert write into a destroyed list, and a
        // recognizer installed by one test would carry over into the next.
        platform::AlertPresenter::setScriptedResponder(nullptr);
        KPTextRecognizer::install(nullptr);
    }

    KPCaptureCoordinator *coordinator() { return controller.captureCoordinator(); }
    KPCaptureEditor *editor()
    {
        return static_cast<KPCaptureEditor *>(controller.existingCaptureEditor());
    }
    Item::Ptr itemOfType(int type)
    {
        for (const Item::Ptr &item : coordinator()->sources()) {
            if (item->resourceType() == type)
                return item;
        }
        return nullptr;
    }
    // Opens the editor on a picture alone.
    void capturePicture(const QImage &picture)
    {
        controller.captureImages({ picture }, { QStringLiteral("Shot") });
        QTest::qWait(1);
        // A failed ASSERT leaves only this helper, not the calling test, which would carry on with
        // its next line.
        ASSERT_TRUE(editor());
        ASSERT_EQ(editor()->currentEditor(), editor()->imageEditor());
    }
    void recognize()
    {
        // The spy must exist before recognition starts. wait() returns as soon as the signal comes
        // and counts only signals emitted while it runs, so the end has to arrive through the
        // event loop; the 60000 ms are just the upper limit.
        QSignalSpy ended(editor()->imageEditor(), &KPCaptureImageEditor::recognitionEnded);
        editor()->imageEditor()->recognize();
        ASSERT_TRUE(ended.wait(60000));
        EXPECT_FALSE(controller.modalSession());
    }
};

TEST_F(EditorTest, EditedCapturesGoToTheClientAndARefusalKeepsTheEditorOpen)
{
    QMimeData clipboard;
    clipboard.setText(QStringLiteral("Notes from a page"));
    ASSERT_TRUE(controller.captureTextFromPasteboard(&clipboard));
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    controller.captureImages({ picture }, { QStringLiteral("Plan") });
    QTest::qWait(1);
    ASSERT_TRUE(editor() && editor()->isVisible());
    const Item::Ptr text = itemOfType(Item::Text);
    const Item::Ptr image = itemOfType(Item::Image);
    ASSERT_TRUE(text && image);
    EXPECT_EQ(editor()->currentItem(), text);
    EXPECT_TRUE(editor()->doneButton()->isEnabled());

    // Crop and turn the picture.
    ASSERT_TRUE(coordinator()->chooseResource(image));
    ASSERT_EQ(editor()->currentEditor(), editor()->imageEditor());
    QNIKImageView *view = editor()->imageEditor()->imageView();
    QPainterPath selection;
    selection.addRect(0, 0, 30, 20);
    view->setSelection(selection);
    editor()->imageEditor()->segmentAction(101);
    editor()->imageEditor()->segmentAction(103);
    // Segment 101 crops the 40 x 20 picture to the 30 x 20 selection, then 103 makes a quarter
    // turn that swaps the sides to 20 x 30.
    EXPECT_EQ(view->currentImage().size(), QSize(20, 30));

    // Away to the text, edit it, and back: both keep their edits.
    ASSERT_TRUE(coordinator()->chooseResource(text));
    ASSERT_EQ(editor()->currentEditor(), editor()->textEditor());
    EXPECT_EQ(
        editor()->textEditor()->textView()->toPlainText(), QStringLiteral("Notes from a page"));
    QTest::keyClicks(editor()->textEditor()->textView(), QStringLiteral(" (read)"));
    ASSERT_TRUE(coordinator()->chooseResource(image));
    EXPECT_EQ(view->currentImage().size(), QSize(20, 30));
    // This reads the item, not the view: switching to the text has written the edited picture into
    // it.
    EXPECT_EQ(image->image().size(), QSize(20, 30));
    ASSERT_TRUE(coordinator()->chooseResource(text));
    EXPECT_EQ(editor()->textEditor()->textView()->toPlainText(),
        QStringLiteral("Notes from a page (read)"));
    ASSERT_TRUE(coordinator()->chooseResource(image));

    // A title typed and not yet left goes with the item.
    editor()->metaEditor()->titleField()->selectAll();
    QTest::keyClicks(editor()->metaEditor()->titleField(), QStringLiteral("Floor plan"));

    client.refuse = true;
    editor()->doneButton()->click();
    EXPECT_TRUE(client.received.isEmpty());
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_TRUE(controller.isEditorActive());
    EXPECT_EQ(coordinator()->sources().size(), 2);

    client.refuse = false;
    editor()->doneButton()->click();
    // Only the current item, the picture, is delivered, although the text is dropped from the
    // sources as well when the editor closes. The two ASSERTs guard first() on an empty list and
    // std::get on the wrong alternative.
    ASSERT_EQ(client.received.size(), 1);
    const KPCapturedResource &sent = client.received.first();
    ASSERT_TRUE(std::holds_alternative<QImage>(sent.resource));
    EXPECT_EQ(std::get<QImage>(sent.resource).size(), QSize(20, 30));
    EXPECT_EQ(sent.metadata.value(kMetaKeyTitle).toString(), QStringLiteral("Floor plan"));
    EXPECT_EQ(client.receivedTypes.first(), KPCaptureClientInterface::FloatingPicture);
    EXPECT_FALSE(editor()->isVisible());
    EXPECT_FALSE(controller.isEditorActive());
    EXPECT_TRUE(coordinator()->sources().isEmpty());
}

TEST_F(EditorTest, TheSidebarHiddenByTheUserStaysHiddenAtTheNextOpening)
{
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    capturePicture(picture);
    EXPECT_TRUE(editor()->isSidebarVisible());
    // The sidebar and the panel area share the window's whole width.
    editor()->resize(1000, 700);
    QTest::qWait(1);
    const QWidget *area = editor()->container()->parentWidget();
    EXPECT_EQ(editor()->container()->geometry().right(), area->rect().right());
    EXPECT_EQ(editor()->coordinatorContainer()->height(), area->height());
    EXPECT_EQ(editor()->container()->x(), editor()->coordinatorContainer()->width());
    // Without animation the new geometry holds at once and is checked with no wait;
    // toggleSidebar() below is given 300 ms first.
    editor()->hideSidebarWithAnimation(false);
    EXPECT_EQ(editor()->container()->geometry(), area->rect());
    editor()->cancelButton()->click();
    EXPECT_FALSE(controller.isEditorActive());

    capturePicture(picture);
    EXPECT_FALSE(editor()->isSidebarVisible());
    editor()->toggleSidebar();
    QTest::qWait(300);
    EXPECT_TRUE(editor()->isSidebarVisible());
    EXPECT_GE(editor()->minimumWidth(), editor()->imageEditor()->view()->minimumWidth());
}

// Escape cancels the editor from its fields and its picture, as the Cancel
// button does, and sends nothing.
TEST_F(EditorTest, EscapeCancelsTheEditor)
{
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Functions rather than widgets, because the panels can be reached only after capturePicture()
    // has opened the editor. The second pass also shows that it opens again after an Escape.
    const QList<std::function<QWidget *()>> focused {
        [this] { return editor()->metaEditor()->titleField(); },
        [this] { return editor()->imageEditor()->imageView(); },
    };
    for (const auto &widget : focused) {
        capturePicture(picture);
        QTest::keyClick(widget(), Qt::Key_Escape);
        EXPECT_FALSE(controller.isEditorActive());
        EXPECT_FALSE(editor()->isVisible());
    }
    EXPECT_TRUE(client.received.isEmpty());
}

TEST_F(EditorTest, DoneWaitsForATargetChosenInTheSidebar)
{
    bool offered = false;
    // Replaces the fixture's provider. The lambda reads offered on each call, so reload() sees the
    // client as soon as the flag is true.
    coordinator()->setClientsProvider([&] {
        return offered ? QList<KPCaptureClientInterface *> { &client }
                       : QList<KPCaptureClientInterface *> {};
    });
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    capturePicture(picture);
    EXPECT_FALSE(editor()->doneButton()->isEnabled());

    // A document window opens (the coordinator reloads) and is chosen.
    offered = true;
    coordinator()->reload();
    EXPECT_TRUE(editor()->doneButton()->isEnabled());
    // Attachment is the last picture target the client lists, so receiving it proves that the
    // choice, not the default FloatingPicture, was used.
    coordinator()->targetAction(&client, KPCaptureClientInterface::Attachment);
    editor()->doneButton()->click();
    EXPECT_EQ(client.receivedTypes, QList<int> { KPCaptureClientInterface::Attachment });
}

TEST_F(EditorTest, RecognisedLinesBecomeOneNewTextItem)
{
    capturePicture(twoLinesOfText());
    editor()->metaEditor()->titleField()->setText(QStringLiteral("Sign"));
    // setText() clears a line edit's modified flag, and commitEditing() goes by that flag, so it
    // is set by hand as if the title had been typed.
    editor()->metaEditor()->titleField()->setModified(true);
    editor()->metaEditor()->commitEditing();
    recognize();
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_EQ(coordinator()->sources().size(), 2);
    const Item::Ptr read = itemOfType(Item::Text);
    ASSERT_TRUE(read);
    // Each recognised line ends in a line break, the last one too. The new item also takes over
    // the picture's title and becomes the current one, which brings up the text panel.
    EXPECT_EQ(read->attributedString()->string(), QStringLiteral("Hello capture\nSecond line\n"));
    EXPECT_EQ(read->metadata().value(kMetaKeyTitle).toString(), QStringLiteral("Sign"));
    EXPECT_EQ(editor()->currentItem(), read);
    EXPECT_EQ(editor()->currentEditor(), editor()->textEditor());
}

TEST_F(EditorTest, ABlankPictureOrAFailureGivesAnAlertAndNoItem)
{
    QImage blank(300, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    capturePicture(blank);
    recognize();
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Recognition Unsuccessful") });
    EXPECT_EQ(coordinator()->sources().size(), 1);

    struct Failing : KPTextRecognizer
    {
        Result recognize(const QImage &, const std::atomic_bool &) override
        {
            return { {}, QStringLiteral("The recognition data is missing.") };
        }
    };
    KPTextRecognizer::install(std::make_shared<Failing>());
    alerts.clear();
    recognize();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(coordinator()->sources().size(), 1);
}

TEST_F(EditorTest, CancelledRecognitionAddsNothingWhenItsResultComesLate)
{
    // Ignores its cancel flag and blocks until release is set, so its result is sure to come after
    // the cancel. This works only because recognition runs off the test's thread: on it, the loop
    // would never let the test go on to set release.
    struct Slow : KPTextRecognizer
    {
        std::atomic_bool release = false;
        Result recognize(const QImage &, const std::atomic_bool &) override
        {
            while (!release)
                QThread::msleep(1);
            return { QStringLiteral("late\n"), {} };
        }
    };
    auto slow = std::make_shared<Slow>();
    KPTextRecognizer::install(slow);
    capturePicture(twoLinesOfText());
    editor()->imageEditor()->recognize();
    ASSERT_TRUE(controller.modalSession());
    controller.modalSession()->cancelButton()->click();
    EXPECT_FALSE(editor()->imageEditor()->isRecognizing());
    slow->release = true;
    QTest::qWait(50);
    EXPECT_EQ(coordinator()->sources().size(), 1);
    EXPECT_TRUE(alerts.isEmpty());

    // Closing the editor cancels a recognition as well: nothing reopens it.
    slow->release = false;
    // release had to be false again, or this second run could finish before the window is closed.
    editor()->imageEditor()->recognize();
    editor()->closeWindow();
    EXPECT_FALSE(controller.modalSession());
    // Needed even though the editor is closed: without it the worker would loop for ever.
    slow->release = true;
    QTest::qWait(50);
    EXPECT_FALSE(controller.isEditorActive());
    EXPECT_TRUE(coordinator()->sources().isEmpty());
}

} // namespace
