/*
 * Drives the window controller's commands that annotate a topic: floating comments, comments, text
 * notes, links, attached files and images. A test selects a node, calls the command and reads the
 * result from the model or from the new selection. Dialogs are answered without a user: a queued
 * timer fills in the link panel, and a replaceable function stands in for the file chooser. Image
 * files go to a temporary folder, which the fixture sets before each test and takes back
 * afterwards. Two plain tests check the static helpers for comment offsets and file names.
 */
#include "window/WindowTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPReferenceTypeManager.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPToolManager.h"
#include "widgets/QNHyperlinkPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using windowtest::WindowTest;

// Adds to the window fixture a private images folder and helpers to answer the link panel. The
// folder setting and the file chooser are static and outlive a single test, so TearDown() has to
// reset both.
class AnnotationCommandsTest : public WindowTest
{
protected:
    // Made anew for each test and deleted with the fixture, along with what was written into it.
    QTemporaryDir images;

    void SetUp() override
    {
        WindowTest::SetUp();
        // Without a valid directory the path below would point elsewhere; a fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(images.isValid());
        KPWindowController::setExternalImagesFolder(images.filePath(QStringLiteral("External")));
    }
    void TearDown() override
    {
        KPWindowController::setExternalImagesFolder(QString());
        // A test's chooser captures a local variable by reference, so it must not stay installed
        // once that test is over.
        KPReferenceTypeManager::setFileChooser({});
        WindowTest::TearDown();
    }
    static QImage redSquare()
    {
        QImage image(8, 8, QImage::Format_RGB32);
        // A new QImage has uninitialised pixels; filling it gives every run the same picture.
        image.fill(Qt::red);
        return image;
    }
    QStringList imageFiles() const
    {
        // Read from disk on each call. Hidden files are included, so a file whose name begins with
        // a dot would be counted as well.
        return QDir(images.filePath(QStringLiteral("External")))
            .entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Answers the next link panel: records what it showed, then types the
    // link and label and presses OK, or cancels.
    void answerLinkPanel(QString *shown, const QString &link, const QString &label, bool ok = true)
    {
        // Call this before the command that opens the panel: the command blocks in the panel's
        // event loop, and that loop fires the timer. The arguments are captured by value because
        // this function has returned by then; what shown points to must live until the panel
        // closes.
        QTimer::singleShot(0, [=] {
            auto *panel = qobject_cast<QNHyperlinkPanel *>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            *shown = panel->urlTextField()->text();
            // The text is recorded above before it is replaced here.
            panel->urlTextField()->setText(link);
            panel->labelTextField()->setText(label);
            (ok ? panel->okButton() : panel->cancelButton())->click();
        });
    }
};

// A new floating comment sits left of and below its topic, clear of it.
TEST(FloatingCommentOffsetTest, ClearsTheTopicsCell)
{
    struct Case
    {
        QSizeF cell;
        QPointF offset;
    };
    // Half the cell plus 5, rounded up: 151 by 31 gives 80.5 and 20.5, so -81 and 21. A width of
    // 40 would give only 25, but the comment keeps 75 to the left. A default QSizeF is invalid,
    // with both sides -1, and gets the fixed offset.
    const Case cases[] = {
        { { 40, 20 }, { -75, 15 } },
        { { 300, 60 }, { -155, 35 } },
        { { 151, 31 }, { -81, 21 } },
        { QSizeF(), { -105, 105 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPWindowController::floatingCommentOffset(c.cell), c.offset) << c.cell.width();
}

TEST_F(AnnotationCommandsTest, AFloatingCommentFollowsTheSelectedTopicOrStandsAlone)
{
    select({ a.get() });
    // Cleared first, so the text checked below must come from this command.
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    controller->addFloatingComment(nullptr);
    EXPECT_EQ(
        KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("Floating comment was added"));
    // The new comment becomes the selection, which is how the test gets hold of it.
    auto *comment = qobject_cast<KPCommentNode *>(selected());
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(node()->comments().size(), 1);
    EXPECT_EQ(comment->floatingTargetNode(), a.get());
    EXPECT_TRUE(comment->isPlainText());
    EXPECT_EQ(comment->floatingStyle()->commentTextSize(), QSizeF(150, 22));
    // Even beside a narrow topic the comment starts at least 75 to the left.
    EXPECT_LT(comment->floatingStyle()->floatingTargetOffset().x(), -74);

    select({ node() });
    controller->addFloatingComment(nullptr);
    auto *alone = qobject_cast<KPCommentNode *>(selected());
    ASSERT_NE(alone, nullptr);
    EXPECT_NE(alone, comment);
    // With the document's own node selected there is no topic to follow, so the comment has no
    // target.
    EXPECT_EQ(alone->floatingTargetNode(), nullptr);
}

// The comment is edited by its tool; while no tool of that name is
// registered the command is offered greyed and does nothing.
TEST_F(AnnotationCommandsTest, CommentingNeedsTheCommentTool)
{
    const bool tool = KPToolManager::hasToolNamed(QStringLiteral("KPYellowNoteTool"));
    select({ a.get() });
    EXPECT_EQ(controller->validateAction(QStringLiteral("addComment")), tool);
    select({ node() });
    // This node takes no comment whether or not the tool is registered.
    EXPECT_FALSE(controller->validateAction(QStringLiteral("addComment")));
    // The rest describes the refusal, which occurs only without the tool.
    if (tool)
        return;
    select({ a.get() });
    // The count is static and may already be above zero, so only the difference is compared.
    const int beeps = KPWindowController::beepCount();
    controller->addComment(nullptr);
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_FALSE(a->comment());
}

TEST_F(AnnotationCommandsTest, TextNotesGoToTheSelectedTopic)
{
    select({ node() });
    // No topic is selected, so the text is dropped and the caller gets null.
    EXPECT_EQ(controller->addTextNoteWithString(QStringLiteral("lost")), nullptr);
    select({ b.get() });
    KPCommentNode *note = controller->addTextNoteWithString(QStringLiteral("Call the printer"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->parentNode(), b.get());
    EXPECT_EQ(note->textString(), QStringLiteral("Call the printer"));
}

// The URL handed over (a dropped link, the clipboard's) is in the panel when
// it opens; what the user leaves there becomes the link.
TEST_F(AnnotationCommandsTest, TheLinkPanelStartsWithTheURLItIsGiven)
{
    select({ a.get() });
    QString shown;
    answerLinkPanel(&shown, QStringLiteral("example.org/plan"), QString());
    controller->addHyperlinkAttachmentWithURL(QUrl(QStringLiteral("https://example.org/dropped")));
    EXPECT_EQ(shown, QStringLiteral("https://example.org/dropped"));
    ASSERT_EQ(a->attachments().size(), 1);
    const auto link = a->attachments().first();
    EXPECT_EQ(link->subtype(), KPReferenceNode::SubtypeWeb);
    // The title keeps the text as typed, while the target gains the https scheme that was left
    // out.
    EXPECT_EQ(link->title(), QStringLiteral("example.org/plan"));
    EXPECT_EQ(link->targetRef(), QStringLiteral("https://example.org/plan"));

    struct Case
    {
        QString typed;
        QString label;
        QString target;
        QString title;
    };
    // Links that bring a scheme of their own are kept unchanged. A label becomes the title;
    // without one the typed link does.
    const Case cases[] = {
        { QStringLiteral("ftp://files.example.org/a"), QStringLiteral("Files"),
            QStringLiteral("ftp://files.example.org/a"), QStringLiteral("Files") },
        { QStringLiteral("mailto:me@example.org"), QString(),
            QStringLiteral("mailto:me@example.org"), QStringLiteral("mailto:me@example.org") },
    };
    for (const Case &c : cases) {
        answerLinkPanel(&shown, c.typed, c.label);
        controller->addHyperlinkAttachmentWithURL(QUrl());
        // Given no URL, the panel opens empty and does not bring back the link handled before.
        EXPECT_TRUE(shown.isEmpty());
        const auto made = a->attachments().last();
        EXPECT_EQ(made->targetRef(), c.target);
        EXPECT_EQ(made->title(), c.title);
    }

    // Cancelled or left empty: nothing is added.
    const qsizetype count = a->attachments().size();
    answerLinkPanel(&shown, QStringLiteral("example.org"), QString(), false);
    controller->addHyperlinkAttachmentWithURL(QUrl());
    // Confirmed with OK, but a label without a link is not enough to add anything.
    answerLinkPanel(&shown, QString(), QStringLiteral("Label"));
    controller->addHyperlinkAttachmentWithURL(QUrl());
    EXPECT_EQ(a->attachments().size(), count);
}

TEST_F(AnnotationCommandsTest, AttachedFilesTakeTheKindOfTheirExtension)
{
    QString answer;
    KPReferenceTypeManager::setFileChooser(
        [&](const KPReferenceTypeManager::ChooserRequest &)
            -> std::optional<KPReferenceTypeManager::ChooserAnswer> {
            // An empty answer plays the user cancelling the chooser.
            if (answer.isEmpty())
                return std::nullopt;
            return KPReferenceTypeManager::ChooserAnswer { answer, QStringLiteral("/tmp") };
        });
    select({ b.get() });
    struct Case
    {
        // A pointer to the command, so one table can cover both the general and the sound command.
        void (KPWindowController::*command)(QObject *);
        QString path;
        qint32 subtype;
        QString title;
    };
    // The test creates none of these files, so the kind has to come from the extension; an unknown
    // one gives a plain file. Only the last extension leaves the title: plan.v2.xyz becomes
    // plan.v2.
    const Case cases[] = {
        { &KPWindowController::attachFile, QStringLiteral("/tmp/holiday.mp4"),
            KPReferenceNode::SubtypeVideo, QStringLiteral("holiday") },
        { &KPWindowController::attachFile, QStringLiteral("/tmp/plan.v2.xyz"),
            KPReferenceNode::SubtypeFile, QStringLiteral("plan.v2") },
        { &KPWindowController::attachSoundFile, QStringLiteral("/tmp/voice.mp3"),
            KPReferenceNode::SubtypeSound, QStringLiteral("voice") },
    };
    for (const Case &c : cases) {
        answer = c.path;
        (controller.get()->*c.command)(nullptr);
        const auto made = b->attachments().last();
        EXPECT_EQ(made->subtype(), c.subtype) << c.path.toStdString();
        EXPECT_EQ(made->title(), c.title);
    }
    const qsizetype count = b->attachments().size();
    answer.clear();
    controller->attachFile(nullptr);
    EXPECT_EQ(b->attachments().size(), count);
}

TEST(SafeFileNameStemTest, LeavesOneHarmlessNameOfTheOutsideText)
{
    const QString longName(300, QLatin1Char('x'));
    struct Case
    {
        QString name;
        QString stem;
    };
    // Separators and line breaks become underscores, and dots and spaces at the start go: the
    // second name first turns into .._.._.ssh_authorized_keys and then loses its two leading dots.
    // A name made only of dots leaves nothing, and 300 characters are cut to 200.
    const Case cases[] = {
        { QStringLiteral("Holiday"), QStringLiteral("Holiday") },
        { QStringLiteral("../../.ssh/authorized_keys"),
            QStringLiteral("_.._.ssh_authorized_keys") },
        { QStringLiteral("/etc/passwd"), QStringLiteral("_etc_passwd") },
        { QStringLiteral(".."), QString() },
        { QStringLiteral(" .hidden "), QStringLiteral("hidden") },
        { QStringLiteral("a\\b\nc"), QStringLiteral("a_b_c") },
        { longName, QString(200, QLatin1Char('x')) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KPWindowController::safeFileNameStem(c.name), c.stem) << c.name.toStdString();
}

// Image names come from outside (a clipboard item, a capture's title): the
// file stays in the images folder under a name of its own, and an existing
// file is never written over.
TEST_F(AnnotationCommandsTest, ImageAttachmentsNeverLeaveTheirFolderNorReplaceAFile)
{
    const QString folder = images.filePath(QStringLiteral("External"));
    // The test puts a file there before any attachment has been added, so it creates the folder
    // itself.
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile existing(folder + QStringLiteral("/Photo.tiff"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("another attachment's picture");
    existing.close();

    // The image is stored as TIFF under the stem Photo. That name is taken, so the file becomes
    // Photo 2.tiff, while the title keeps the name as given.
    const auto photo
        = controller->addAttachmentImage(redSquare(), a.get(), QStringLiteral("Photo.jpg"));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->subtype(), KPReferenceNode::SubtypePicture);
    EXPECT_EQ(photo->title(), QStringLiteral("Photo.jpg"));
    QFile kept(folder + QStringLiteral("/Photo.tiff"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("another attachment's picture"));

    const auto escaping
        = controller->addAttachmentImage(redSquare(), a.get(), QStringLiteral("../../evil.png"));
    ASSERT_TRUE(escaping);
    const auto unnamed = controller->addAttachmentImage(redSquare(), a.get());
    ASSERT_TRUE(unnamed);
    // The file that was there plus one for each of the three images; a name used twice would leave
    // fewer.
    EXPECT_EQ(imageFiles().size(), 4) << imageFiles().join(u',').toStdString();
    EXPECT_TRUE(imageFiles().contains(QStringLiteral("Photo 2.tiff")));
    EXPECT_TRUE(imageFiles().contains(QStringLiteral("_.._evil.tiff")));
    EXPECT_FALSE(QFile::exists(images.filePath(QStringLiteral("evil.tiff"))));
    for (const QString &file : imageFiles()) {
        // Photo.tiff holds plain text and cannot be decoded; the other files must be real
        // pictures.
        if (file != QStringLiteral("Photo.tiff"))
            EXPECT_FALSE(QImageReader(folder + u'/' + file).read().isNull()) << file.toStdString();
    }

    // Without a picture or without a topic nothing is attached, and the caller gets null.
    EXPECT_EQ(controller->addAttachmentImage(QImage(), a.get()), nullptr);
    EXPECT_EQ(controller->addAttachmentImage(redSquare(), nullptr), nullptr);
}

} // namespace
