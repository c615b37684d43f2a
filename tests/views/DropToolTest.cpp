/*
 * Sends hand-made Qt drag events to a live map view and checks what the document holds afterwards.
 * A fixture turns a topic and a zone number into a widget pixel, enters the drag there and then
 * drops, so each drop takes the same route through the view as one from the window system. The
 * tests fill a QMimeData, drop it on a zone or on empty canvas, and read back pictures,
 * attachments, notes, styles and selection. State that outlives a single drop, such as the undo
 * stack, the current tool, the shared media catalog and the context's source branch, is cleared or
 * restored by the fixture or the test that set it. Results that arrive through the event loop are
 * checked after settle().
 */
#include "ViewsTestSupport.h"

#include "layout/KPBranchDropCell.h"
#include "layout/KPBranchGroupCell.h"
#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNode.h"
#include "platform/RichTextRTF.h"
#include "platform/SpellChecker.h"
#include "platform/UndoManager.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPDropTool.h"
#include "views/KPLocalPasteboardTypes.h"

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>

namespace droptooltest {

// The fill is needed because QImage's size constructor leaves the pixels uninitialised.
QImage imageOfSize(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    return image;
}

// Each test gets a fresh fixture, so documents, folders and undo stacks do not carry over between
// tests, while the tool manager does.
class DropToolTest : public TwoTopicsTest
{
protected:
    void SetUp() override
    {
        TwoTopicsTest::SetUp();
        // A known starting selection, so that a later check of lastNode() shows the drop itself
        // selected its target.
        controller.select(root);
        // A fatal failure here makes GoogleTest skip the test body, so no test writes files into a
        // folder that was not created.
        ASSERT_TRUE(folder.isValid());
        // The map's making is no step a drop's undo should take back.
        settle(int(KPDocumentNode::undoGroupingDelay * 1000) + 100);
        // Comes after the wait, which outlasts the grouping delay (seconds turned into
        // milliseconds, plus 100), so no group is still open when the stack is emptied. The check
        // that a single undo exhausts the stack depends on this.
        controller.doc.undoManager()->removeAllActions();
    }
    // The tool manager is shared by the whole process, so a tool left over from a test that stops
    // in mid-drag would reach the next one.
    void TearDown() override { KPToolManager::sharedManager().finalizeCurrentTool(); }
    KPMindMapView *map() const { return controller.mapView; }
    KPLayoutContext *context() const { return controller.context(); }
    // Null both when there is no current tool and when the current one is of another kind.
    KPDropTool *tool() const
    {
        return qobject_cast<KPDropTool *>(KPToolManager::sharedManager().currentTool());
    }
    // Thirty pixels in from the bottom left corner: a visible area of 800 by 600 at the origin has
    // bottom() 599 and gives (30, 569). The tests rely on no topic reaching that corner.
    QPoint emptyPoint() const
    {
        const QRect visible = map()->visibleRegion().boundingRect();
        return { visible.left() + 30, visible.bottom() - 30 };
    }
    // The middle of a drop zone of a topic, in the view's pixels.
    QPoint pointInZone(KPBranchNode *branch, int zone) const
    {
        // The cell's frame is read just below, so pending layout has to be done first or the point
        // would come from an outdated position.
        context()->performLayoutIfNeeded();
        KPBranchCell *cell = context()->branchCellForNode(branch);
        const QRectF area = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), zone);
        const QPointF inView = context()->convertPointFromCell(area.center(), cell);
        // The map converts rectangles, so the point travels as the corner of one with no size.
        // toPoint() rounds to the nearest pixel, which the centre of a zone can absorb.
        return map()->widgetRectFromView(QRectF(inView, QSizeF())).topLeft().toPoint();
    }
    // Qt hands moves and drops to the widget that accepted the drag's
    // entry, so every step enters again.
    Qt::DropAction dragOver(QMimeData *mime, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        QDragEnterEvent enter(
            at, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, mime, Qt::LeftButton, modifiers);
        // Starting from IgnoreAction means any other action read back was set by the map's
        // handler, not by the event's constructor, which picks a default from the offered actions.
        enter.setDropAction(Qt::IgnoreAction);
        QCoreApplication::sendEvent(map(), &enter);
        // An entry counts as taken when it is both accepted and given an action; an accepted one
        // left at IgnoreAction reads as refused.
        return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    }
    // Sends the drop even if the entry was refused, which Qt itself would not do, so a false
    // result means the drop was turned down as well.
    bool drop(QMimeData *mime, QPoint at, Qt::KeyboardModifiers modifiers = {})
    {
        dragOver(mime, at, modifiers);
        QDropEvent event(
            at, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, mime, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(map(), &event);
        return event.isAccepted();
    }
    // The file is flushed and closed by QFile's destructor on return, so the caller can use the
    // path at once. The default single byte is no valid document, so a type expected for such a
    // file has to come from its name.
    QString writeFile(const QString &name, const QByteArray &data = "x")
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }
    // QImage::save picks the format from the suffix, so the name has to end in one Qt can write,
    // such as ".png".
    QString writePicture(const QString &name)
    {
        const QString path = folder.filePath(name);
        imageOfSize(QSize(40, 30)).save(path);
        return path;
    }
    static void setFiles(QMimeData &mime, const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        mime.setUrls(urls);
    }

    // Deleted with its contents when the fixture is destroyed, so paths from it must not be used
    // beyond the test.
    QTemporaryDir folder;
};

// At most one flag is set in each row, and all three are compared, so a drag that also claims a
// second kind fails. The number of files matters: one picture file is a picture, two are files.
TEST_F(DropToolTest, WhatADragCarriesDecidesItsKind)
{
    const QString png = writePicture(QStringLiteral("one.png"));
    const QString other = writePicture(QStringLiteral("two.png"));
    const QString text = writeFile(QStringLiteral("plan.txt"));
    struct Case
    {
        const char *name;
        // A function instead of a ready object, because QMimeData is a QObject and cannot be
        // copied into the list. Each case fills its own fresh instance.
        std::function<void(QMimeData &)> fill;
        bool picture, file, text;
    };
    const QList<Case> cases {
        { "image", [](QMimeData &m) { m.setImageData(imageOfSize(QSize(5, 5))); }, true, false,
            false },
        { "own picture",
            [](QMimeData &m) { m.setData(KPPasteboardTypes::KPPictureNodePboardType, "id"); }, true,
            false, false },
        { "one picture file", [&](QMimeData &m) { setFiles(m, { png }); }, true, false, false },
        { "two picture files",
            [&](QMimeData &m) {
                setFiles(m, { png, other });
            },
            false, true, false },
        { "a document", [&](QMimeData &m) { setFiles(m, { text }); }, false, true, false },
        { "plain text", [](QMimeData &m) { m.setText(QStringLiteral("words")); }, false, false,
            true },
        { "rich text alone",
            [](QMimeData &m) { m.setData(QStringLiteral("text/rtf"), "{\\rtf1 words}"); }, false,
            false, true },
        { "HTML alone", [](QMimeData &m) { m.setHtml(QStringLiteral("<b>words</b>")); }, false,
            false, true },
        { "nothing known", [](QMimeData &m) { m.setData(QStringLiteral("x-unknown/x"), "1"); },
            false, false, false },
    };
    for (const Case &c : cases) {
        QMimeData mime;
        c.fill(mime);
        const KPDropTool::DropInfo info = KPDropTool::dropInfoForMimeData(&mime, nullptr);
        EXPECT_EQ(info.picture, c.picture) << c.name;
        EXPECT_EQ(info.file, c.file) << c.name;
        EXPECT_EQ(info.text, c.text) << c.name;
    }
}

// The two lower zones show what a drop there makes (a floating object, an
// attachment) with a picture drawn in the highlighted zone; the others none.
TEST_F(DropToolTest, TheLowerZonesShowTheirPicture)
{
    QMimeData picture;
    picture.setImageData(imageOfSize(QSize(20, 20)));
    // Zone 1 is the control: the same count must find no white there, which shows that the white
    // in 4 and 5 comes from the drawn picture and not from the map's background.
    for (const int zone : { 1, 4, 5 }) {
        dragOver(&picture, pointInZone(first, zone));
        settle();
        KPBranchCell *cell = context()->branchCellForNode(first);
        const QRectF area = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), zone);
        // toAlignedRect() rounds outwards and the inset then drops the zone's edge, whose pixels
        // may belong to a neighbour. Edges at 10.4 and 50.6 give columns 10 to 50, and 12 to 48
        // after the inset.
        const QRect inWidget = map()->widgetRectFromView(context()->convertRectFromCell(area, cell))
                                   .toAlignedRect()
                                   .adjusted(2, 2, -2, -2);
        const QImage shot = map()->grab().toImage();
        // The grabbed image is in device pixels while the loops run in widget pixels: at a ratio
        // of 2, widget column 30 is read at image column 60.
        const qreal ratio = shot.devicePixelRatio();
        int white = 0;
        for (int y = inWidget.top(); y <= inWidget.bottom(); ++y)
            for (int x = inWidget.left(); x <= inWidget.right(); ++x) {
                const QColor pixel = shot.pixelColor(int(x * ratio), int(y * ratio));
                // The comparison adds 1 or 0. A limit of 240 per channel instead of 255 still
                // counts pixels that smoothing has slightly darkened.
                white += pixel.red() > 240 && pixel.green() > 240 && pixel.blue() > 240;
            }
        EXPECT_EQ(white > 0, zone != 1) << "zone " << zone << ": " << white;
        EXPECT_EQ(KPBranchDropCell::zoneImageName(zone).isEmpty(), zone == 1);
    }
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(map(), &leave);
}

TEST_F(DropToolTest, TheFeedbackFollowsTheKindAndTheZoneUnderThePointer)
{
    QMimeData picture;
    picture.setImageData(imageOfSize(QSize(20, 20)));
    EXPECT_EQ(dragOver(&picture, emptyPoint()), Qt::CopyAction);
    // For a picture the zone decides the action: the first three copy, the two lower ones link.
    const struct
    {
        int zone;
        Qt::DropAction action;
    } zones[] = { { 1, Qt::CopyAction }, { 2, Qt::CopyAction }, { 3, Qt::CopyAction },
        { 4, Qt::LinkAction }, { 5, Qt::LinkAction } };
    for (const auto &z : zones) {
        EXPECT_EQ(dragOver(&picture, pointInZone(first, z.zone)), z.action) << "zone " << z.zone;
        // Fatal, because the next line dereferences the drop cell.
        ASSERT_TRUE(context()->branchCellForNode(first)->dropCell());
        EXPECT_EQ(context()->branchCellForNode(first)->dropCell()->highlightedDropZone(), z.zone);
    }
    // The overlay moves with the pointer and leaves with the drag.
    dragOver(&picture, pointInZone(second, 1));
    // The overlay belongs to the topic under the pointer, so entering another topic has to remove
    // it from the previous one without a leave event in between.
    EXPECT_EQ(context()->branchCellForNode(first)->dropCell(), nullptr);
    EXPECT_TRUE(context()->branchCellForNode(second)->dropCell());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(map(), &leave);
    EXPECT_EQ(context()->branchCellForNode(second)->dropCell(), nullptr);
    EXPECT_EQ(tool(), nullptr);

    QMimeData files;
    setFiles(files, { writeFile(QStringLiteral("a.txt")) });
    // Files link even on zone 1, where a picture copies, so neither the zone nor the kind settles
    // the action alone.
    EXPECT_EQ(dragOver(&files, pointInZone(first, 1)), Qt::LinkAction);
    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_EQ(dragOver(&text, pointInZone(first, 1)), Qt::CopyAction);
    QMimeData unknown;
    unknown.setData(QStringLiteral("x-unknown/x"), "1");
    EXPECT_EQ(dragOver(&unknown, pointInZone(first, 1)), Qt::IgnoreAction);
}

// A drag given up over a topic (Escape, or the pointer leaving the window)
// leaves neither the drop zones nor the topic's highlight on the screen:
// what the window shows is read from the screen, not painted afresh.
TEST_F(DropToolTest, ACancelledDragLeavesNothingDrawn)
{
    QMimeData picture;
    picture.setImageData(imageOfSize(QSize(20, 20)));
    // Lets the window reach the screen before the reference shot; otherwise the later comparison
    // would start from a half-painted map.
    settle(50);
    const auto shown = [this] {
        QWidget *window = map()->window();
        const QPoint at = map()->mapTo(window, QPoint());
        // grabWindow() takes its rectangle relative to the window, hence the map's origin mapped
        // into it. QWidget::grab() would not do, since it paints the widget anew and would hide
        // stale pixels.
        return map()
            ->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), map()->width(), map()->height())
            .toImage();
    };
    const QImage before = shown();
    dragOver(&picture, pointInZone(first, 4));
    settle(50);
    // Guards the final comparison: if the shot did not capture the overlay at all, before and
    // after would match whatever the map left behind.
    ASSERT_TRUE(shown() != before) << "the zones and the highlight show";
    EXPECT_FALSE(context()->highlights()->isEmpty());

    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(map(), &leave);
    settle(50);
    EXPECT_EQ(tool(), nullptr);
    EXPECT_TRUE(context()->highlights()->isEmpty());
    EXPECT_TRUE(shown() == before) << "the map shows as before the drag";
}

TEST_F(DropToolTest, PlainTextIsTextNeverAMove)
{
    // A picture drag from a topic is under way: the source branch is set.
    auto source = first->addPicture();
    source->addPictureData(pngOfSize(QSize(20, 20)), QStringLiteral("p.png"));
    // The context keeps this until it is set back, so it is cleared right after the drop and
    // before the later drops in this test.
    context()->setSourceBranch(first);
    QMimeData text;
    text.setText(QStringLiteral("Remember the tickets"));
    EXPECT_TRUE(drop(&text, emptyPoint()));
    context()->setSourceBranch(nullptr);
    EXPECT_EQ(first->picture(), source) << "text takes nothing from the source topic";
    // Fatal, since first() on an empty list must not be reached.
    ASSERT_EQ(controller.documentNode()->comments().size(), 1);
    auto *note = qobject_cast<KPCommentNode *>(controller.documentNode()->comments().first().get());
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isPlainText());
    EXPECT_EQ(note->title(), QStringLiteral("Remember the tickets"));
    EXPECT_EQ(note->floatingStyle()->commentTextSize(), QSizeF(150, 22));
    // The note's offset is the pointer itself, while a dropped image is shifted by half its size.
    // The point is worked out again after the drop, so the check also relies on the drop not
    // scrolling the map.
    const QPointF at
        = context()->convertPointToCell(map()->viewPointFromWidget(emptyPoint()), nullptr);
    EXPECT_EQ(note->floatingStyle()->floatingTargetOffset(), at);
    EXPECT_EQ(root->branches().size(), 2) << "no topic moved";
    EXPECT_EQ(tool(), nullptr) << "the tool ends with the drop";

    EXPECT_TRUE(drop(&text, pointInZone(second, 1)));
    ASSERT_EQ(second->textnotes().size(), 1);
    EXPECT_EQ(controller.selection()->lastNode(), second);

    // Text that is a web address takes another path than other text: on a topic it is handed to
    // the link panel, which the controller records in links, instead of becoming a note.
    QMimeData link;
    link.setText(QStringLiteral("https://example.org/trip"));
    EXPECT_TRUE(drop(&link, pointInZone(first, 1)));
    EXPECT_EQ(controller.selection()->lastNode(), first);
    EXPECT_TRUE(controller.links.isEmpty()) << "the panel waits for the drop to end";
    settle();
    EXPECT_EQ(controller.links, QList<QUrl> { QUrl(QStringLiteral("https://example.org/trip")) });
    EXPECT_TRUE(first->attachments().isEmpty()) << "the panel adds the link, once confirmed";
    EXPECT_FALSE(drop(&link, emptyPoint())) << "nothing on empty canvas takes a link";
    // A panel request would show up only once the event loop has run, so the unchanged count means
    // something only after this wait.
    settle();
    EXPECT_EQ(controller.links.size(), 1);
}

// A picture and a sound file of the media catalog.
class DropTestCatalog : public KPReferenceMediaCatalog
{
public:
    // Ids other than the two known ones give an invalid QVariant. The file paths name nothing that
    // exists, so picture data or a readable file has to come from the drag. The reference types 6
    // and 8 come back as attachment subtypes in the tests.
    QVariant itemForId(const QString &uid) override
    {
        const bool image = uid == QLatin1String("DOG");
        if (!image && uid != QLatin1String("SONG"))
            return {};
        return QVariantMap { { QStringLiteral("uniqueId"), uid },
            { QStringLiteral("name"), image ? QStringLiteral("Dog") : QStringLiteral("Song") },
            { QStringLiteral("isImage"), image },
            { QStringLiteral("filePath"),
                image ? QStringLiteral("/nowhere/dog.png") : QStringLiteral("/nowhere/song.mp3") },
            { QStringLiteral("referenceType"), image ? 6 : 8 } };
    }
    QString filePathForId(const QString &) override { return {}; }
    QString pcPathFromKPUID(const QString &) override { return {}; }
    QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
    void addToRecent(const QString &uid) override { recent << uid; }
    // Ids in the order they were reported, duplicates included, so a test can tell which drop
    // recorded an item.
    QStringList recent;
};

TEST_F(DropToolTest, CatalogItemsAreDroppedAsPicturesOrAttachments)
{
    DropTestCatalog catalog;
    KPReferenceMediaCatalog *previous = KPReferenceMediaCatalog::shared();
    KPReferenceMediaCatalog::setShared(&catalog);
    // Runs even when a failed ASSERT returns early. It is declared after the catalog and so
    // destroyed before it, which means the shared pointer never refers to a dead local.
    const auto restore
        = qScopeGuard([previous] { KPReferenceMediaCatalog::setShared(previous); });
    // As the catalog drags them: the item, its file, and for a picture its image.
    const QString song = writeFile(QStringLiteral("song.mp3"));
    // The caller's temporary unique_ptr lives until the end of the full expression, so
    // item(...).get() stays valid for the whole drop() call.
    const auto item = [&](const char *uid, bool withImage) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData(KPPasteboardTypes::KPMCItemPboardType, uid);
        if (withImage)
            mime->setImageData(imageOfSize(QSize(30, 20)));
        // The song alone carries a file, so the picture item can be attached only from image data.
        if (QByteArray(uid) == "SONG")
            mime->setUrls({ QUrl::fromLocalFile(song) });
        return mime;
    };

    EXPECT_TRUE(drop(item("DOG", true).get(), pointInZone(first, 5)));
    EXPECT_EQ(first->attachments().size(), 1) << "an image attachment";
    EXPECT_TRUE(catalog.recent.isEmpty()) << "an attachment made is no recent item";
    EXPECT_FALSE(drop(item("DOG", false).get(), pointInZone(first, 5)))
        << "no image data to attach";
    // The entry comes from the refused drop, as the list was still empty after the successful one.
    EXPECT_EQ(catalog.recent, QStringList { "DOG" });

    // No image data here either, but zone 2 makes a topic picture, which is built from the catalog
    // item and takes its name as title.
    EXPECT_TRUE(drop(item("DOG", false).get(), pointInZone(second, 2)));
    ASSERT_TRUE(second->picture());
    EXPECT_EQ(second->picture()->title(), QStringLiteral("Dog"));
    EXPECT_EQ(context()->styleForBranch(second)->branchPicturePosition(), 8);

    EXPECT_FALSE(drop(item("SONG", false).get(), emptyPoint()))
        << "a file item needs a topic to attach to";
    EXPECT_TRUE(drop(item("SONG", false).get(), pointInZone(second, 1)));
    ASSERT_EQ(second->attachments().size(), 1);
    // The same 8 the catalog gives as the song's referenceType.
    EXPECT_EQ(second->attachments().first()->subtype(), 8);
    EXPECT_EQ(second->attachments().first()->title(), QStringLiteral("Song"));
}

// One and the same file has three outcomes: the topic's picture in zone 2, a floating picture tied
// to the topic in zone 4, an attachment in zone 5.
TEST_F(DropToolTest, APictureFileFillsTheZoneItIsDroppedOn)
{
    const QString png = writePicture(QStringLiteral("beach.png"));
    QMimeData mime;
    setFiles(mime, { png });
    EXPECT_TRUE(drop(&mime, pointInZone(first, 2)));
    ASSERT_TRUE(first->picture());
    EXPECT_EQ(context()->styleForBranch(first)->branchPicturePosition(), 8);
    // The title is the file name without its suffix: "beach.png" becomes "beach".
    EXPECT_EQ(first->picture()->title(), QStringLiteral("beach"));

    EXPECT_TRUE(drop(&mime, pointInZone(second, 4)));
    ASSERT_EQ(controller.documentNode()->pictures().size(), 1);
    auto *floating
        = qobject_cast<KPPictureNode *>(controller.documentNode()->pictures().first().get());
    EXPECT_EQ(floating->floatingTargetNode(), second);

    EXPECT_TRUE(drop(&mime, pointInZone(second, 5)));
    ASSERT_EQ(second->attachments().size(), 1);
    EXPECT_EQ(second->attachments().first()->subtype(), 6);
}

TEST_F(DropToolTest, FilesOnATopicAttachAndOnEmptyCanvasOnlyPictures)
{
    const QString doc = writeFile(QStringLiteral("notes.pdf"));
    const QString sub = folder.filePath(QStringLiteral("photos"));
    QDir().mkpath(sub);
    QMimeData mime;
    // One drag with a document and a directory; the attachments are expected in the order of the
    // URLs.
    setFiles(mime, { doc, sub });
    EXPECT_TRUE(drop(&mime, pointInZone(first, 1)));
    ASSERT_EQ(first->attachments().size(), 2);
    EXPECT_EQ(first->attachments().at(0)->subtype(),
        KPReferenceNode::referenceTypeForFileType(QStringLiteral("pdf")));
    // A directory gets a subtype of its own, yet is located as a file.
    EXPECT_EQ(first->attachments().at(1)->subtype(), 1);
    EXPECT_EQ(first->attachments().at(1)->targetLocation(), KPReferenceNode::LocationFile);

    platform::UndoManager *undo = controller.doc.undoManager();
    // The undo group has to close first, as in SetUp, so that undo() takes back the finished drop.
    settle(int(KPDocumentNode::undoGroupingDelay * 1000) + 100);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    EXPECT_TRUE(first->attachments().isEmpty()) << "one drop, one undo step";
    // With the stack emptied in SetUp, nothing may remain after one undo. Two separate steps for
    // the two attachments would leave one here.
    EXPECT_FALSE(undo->canUndo());

    EXPECT_FALSE(drop(&mime, emptyPoint())) << "a document on empty canvas is refused";
    QMimeData pictures;
    setFiles(
        pictures, { writePicture(QStringLiteral("a.png")), writePicture(QStringLiteral("b.png")) });
    // Two picture files count as files, not as a picture, yet empty canvas accepts them and makes
    // one floating picture of each.
    EXPECT_TRUE(drop(&pictures, emptyPoint()));
    EXPECT_EQ(controller.documentNode()->pictures().size(), 2);
}

TEST_F(DropToolTest, ATopicsOwnPictureMovesToAnotherTopicOrOntoTheCanvas)
{
    auto picture = first->addPicture();
    picture->addPictureData(pngOfSize(QSize(30, 30)), QStringLiteral("p.png"));
    QMimeData mime;
    // The drag holds both the node's id and its image. The id has to win: using the image would
    // create a second node, and the pointer comparisons below would fail.
    mime.setData(KPPasteboardTypes::KPPictureNodePboardType, picture->uniqueId().toUtf8());
    mime.setImageData(imageOfSize(QSize(30, 30)));
    context()->setSourceBranch(first);
    EXPECT_TRUE(drop(&mime, pointInZone(second, 3)));
    EXPECT_EQ(first->picture(), nullptr);
    EXPECT_EQ(second->picture(), picture);
    // Zone 3 gives position 12, where zone 2 gives 8 in the other tests.
    EXPECT_EQ(context()->styleForBranch(second)->branchPicturePosition(), 12);

    // The source branch is still the first topic although the picture now sits on the second, so
    // the drop cannot rely on the source branch alone to find what to move.
    EXPECT_TRUE(drop(&mime, emptyPoint()));
    EXPECT_EQ(second->picture(), nullptr);
    ASSERT_EQ(controller.documentNode()->pictures().size(), 1);
    EXPECT_EQ(controller.documentNode()->pictures().first(), picture);
    context()->setSourceBranch(nullptr);

    QMimeData stranger;
    // An id that matches no node, with no image beside it, leaves nothing to drop.
    stranger.setData(KPPasteboardTypes::KPPictureNodePboardType, "no-such-node");
    EXPECT_FALSE(drop(&stranger, emptyPoint()));
}

// Rich text holding pictures (RTF picture groups, HTML "data:" pictures):
// a topic takes the words as its title, and each picture that can be read
// becomes a floating picture tied to it, or at the pointer on empty canvas;
// rich text without pictures drops as its plain text.
TEST_F(DropToolTest, RichTextWithPicturesGivesTheTitleAndFloatingPictures)
{
    const QByteArray png = pngOfSize(QSize(30, 20));
    const QByteArray picture = platform::RichTextRTF::pictureGroupForImageData(png);
    // Marked as PNG, but its data cannot be read as one, so it must be skipped without spoiling
    // the pictures around it.
    const QByteArray notAPicture = "{\\pict\\pngblip 0badc0de}";
    const QString dataPicture
        = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    struct Case
    {
        const char *what;
        const char *format;
        QByteArray data;
        // Null stands for empty canvas, where no title is checked.
        KPBranchNode *target;
        QString title;
        int pictures;
    };
    // In the RTF case "Sea " and " view " meet where the picture group was taken out, which leaves
    // two spaces inside the title, while the trailing one is dropped. Of its three groups two can
    // be read. In the HTML case the web address is not turned into a picture, so one remains.
    const QList<Case> cases {
        { "RTF with two pictures and a broken one", "text/rtf",
            "{\\rtf1\\ansi Sea " + picture + " view " + notAPicture + picture + "}", first,
            QStringLiteral("Sea  view"), 2 },
        { "HTML with a data picture and a web one", "text/html",
            ("<p>Hill <img src=\"" + dataPicture + "\"><img src=\"https://example.org/a.png\"></p>")
                .toUtf8(),
            nullptr, QString(), 1 },
    };
    for (const Case &each : cases) {
        // The cases share one document, so each counts from where the last ended: the first goes
        // from 0 to 2, the second from 2 to 3.
        const qsizetype before = controller.documentNode()->pictures().size();
        QMimeData mime;
        mime.setData(QLatin1String(each.format), each.data);
        // Differs from the rich text on purpose: a title of "plain words" would show that the
        // wrong format was used.
        mime.setText(QStringLiteral("plain words"));
        const QPoint at = each.target ? pointInZone(each.target, 1) : emptyPoint();
        EXPECT_TRUE(drop(&mime, at)) << each.what;
        const auto &pictures = controller.documentNode()->pictures();
        ASSERT_EQ(pictures.size() - before, each.pictures) << each.what;
        for (qsizetype i = before; i < pictures.size(); ++i) {
            auto *made = qobject_cast<KPPictureNode *>(pictures.at(i).get());
            ASSERT_TRUE(made) << each.what;
            // For the canvas case this compares with null, meaning the picture is tied to no
            // topic.
            EXPECT_EQ(made->floatingTargetNode(), each.target) << each.what;
            EXPECT_FALSE(made->image().isNull()) << each.what;
            // Titled with the id it is stored under: a word the spelling
            // check passes over, with no extension to report.
            EXPECT_FALSE(made->title().contains(QLatin1Char('.'))) << made->title().toStdString();
            EXPECT_EQ(platform::SpellChecker::shared()
                          .checkSpelling(made->title(), 0, QStringLiteral("en_US"), 0)
                          .length,
                0)
                << made->title().toStdString();
        }
        if (each.target)
            EXPECT_EQ(each.target->title(), each.title) << each.what;
    }
    EXPECT_TRUE(second->textnotes().isEmpty());
    QMimeData words;
    words.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi Only words}");
    words.setText(QStringLiteral("Only words"));
    EXPECT_TRUE(drop(&words, pointInZone(second, 1)));
    EXPECT_EQ(second->title(), QStringLiteral("Second"));
    ASSERT_EQ(second->textnotes().size(), 1) << "no pictures: the plain text as a note";
}

// Another program may hand over rich text with no plain text beside it:
// it drops as it would with one, its words standing for the plain text.
TEST_F(DropToolTest, RichTextAloneDropsAsRichTextWithItsWords)
{
    const QByteArray picture
        = platform::RichTextRTF::pictureGroupForImageData(pngOfSize(QSize(30, 20)));
    QMimeData withPicture;
    withPicture.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi Sea " + picture + " view}");
    const qsizetype before = controller.documentNode()->pictures().size();
    // Checks the entry by itself, since drop() discards the action and a real drag refused here
    // would never get as far as a drop.
    EXPECT_EQ(dragOver(&withPicture, pointInZone(first, 1)), Qt::CopyAction);
    EXPECT_TRUE(drop(&withPicture, pointInZone(first, 1)));
    EXPECT_EQ(first->title(), QStringLiteral("Sea  view"));
    EXPECT_EQ(controller.documentNode()->pictures().size(), before + 1);

    QMimeData words;
    // The nested bold group must yield its word without the markup around it.
    words.setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi Only {\\b words}}");
    EXPECT_TRUE(drop(&words, pointInZone(second, 1)));
    ASSERT_EQ(second->textnotes().size(), 1);
    EXPECT_EQ(second->title(), QStringLiteral("Second"));

    QMimeData html;
    html.setHtml(QStringLiteral("<p>Call <b>home</b></p>"));
    const qsizetype comments = controller.documentNode()->comments().size();
    EXPECT_TRUE(drop(&html, emptyPoint()));
    ASSERT_EQ(controller.documentNode()->comments().size(), comments + 1);
    // The new note is the last comment; the size check above keeps last() from picking an older
    // one.
    auto *note = qobject_cast<KPCommentNode *>(controller.documentNode()->comments().last().get());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->title(), QStringLiteral("Call home"));
}

TEST_F(DropToolTest, DroppedPicturesAreSizedWithinTheirLimits)
{
    const struct
    {
        QSize natural;
        // The box given to adjustSize() for the expected value. dropPictureSize() is handed the
        // picture alone, so it has to reach the same result from the natural size.
        QSize asked;
    } cases[] = { { { 400, 200 }, { 100, 100 } }, { { 10, 300 }, { 100, 100 } },
        { { 10, 50 }, { 16, 16 } }, { { 50, 40 }, { 0, 0 } } };
    for (const auto &c : cases) {
        auto picture = std::make_shared<KPPictureNode>();
        picture->addPictureData(pngOfSize(c.natural), QStringLiteral("s.png"));
        // QSize::isEmpty() is true for 0 by 0, so the 50 by 40 picture is expected to keep its own
        // size; the others go through adjustSize().
        const QSize expected = c.asked.isEmpty() ? c.natural : picture->adjustSize(c.asked);
        EXPECT_EQ(KPDropTool::dropPictureSize(picture.get()), expected) << c.natural.width();
    }
}

TEST_F(DropToolTest, AnImageDroppedOnEmptyCanvasIsCentredOnThePointer)
{
    QMimeData mime;
    mime.setImageData(imageOfSize(QSize(40, 30)));
    EXPECT_TRUE(drop(&mime, emptyPoint()));
    ASSERT_EQ(controller.documentNode()->pictures().size(), 1);
    auto *picture
        = qobject_cast<KPPictureNode *>(controller.documentNode()->pictures().first().get());
    const QPointF at
        = context()->convertPointToCell(map()->viewPointFromWidget(emptyPoint()), nullptr);
    // The pointer is rounded down first and half of the 40 by 30 image taken off after: a pointer
    // at (100.6, 50.2) gives (80, 35).
    EXPECT_EQ(picture->floatingStyle()->floatingTargetOffset(),
        QPointF(std::floor(at.x()) - 20, std::floor(at.y()) - 15));
    EXPECT_EQ(controller.selection()->lastNode(), picture);
}

TEST_F(DropToolTest, APictureTiedToALeftSideTopicStartsFurtherLeft)
{
    // More children, so that the layout puts topics on both sides of the root; the loop below then
    // takes the first one found on each side.
    for (int i = 0; i < 4; ++i)
        controller.addChild(root, QStringLiteral("More %1").arg(i));
    context()->performLayoutIfNeeded();
    KPBranchNode *left = nullptr;
    KPBranchNode *right = nullptr;
    for (const auto &child : root->branches()) {
        const int side = context()->branchGroupCellForNode(child.get())->storedLayoutType();
        if (side == KPBranchGroupCell::VerticalLeft && !left)
            left = child.get();
        if (side == KPBranchGroupCell::VerticalRight && !right)
            right = child.get();
    }
    ASSERT_TRUE(left && right);
    QMimeData mime;
    mime.setImageData(imageOfSize(QSize(40, 30)));
    for (KPBranchNode *topic : { left, right }) {
        // Measured before the drop, since the expected offset depends on the box as it stood then.
        const QSizeF box = context()->branchCellForNode(topic)->frame().size();
        const double dx = std::ceil(0.7 * box.width());
        const double dy = std::ceil(0.7 * box.height());
        EXPECT_TRUE(drop(&mime, pointInZone(topic, 4)));
        auto *picture
            = qobject_cast<KPPictureNode *>(controller.documentNode()->pictures().last().get());
        EXPECT_EQ(picture->floatingTargetNode(), topic);
        // A box of 101 by 35 gives dx 71 and dy 25, so the right topic's picture starts at (71,
        // 25) and the left one's at (-171, 25). The distance down is the same on both sides.
        EXPECT_EQ(picture->floatingStyle()->floatingTargetOffset(),
            topic == left ? QPointF(-(dx + 100), dy) : QPointF(dx, dy));
    }
}

// A picture dropped beside a topic goes where it covers no topic: here the
// topics above the target reach further out than the target does.
TEST_F(DropToolTest, APictureDroppedBesideATopicCoversNoOtherTopic)
{
    KPBranchNode *target = nullptr;
    for (int i = 0; i < 6; ++i) {
        // Five long titles and then a short one. The target is left holding the last child, whose
        // box is narrower than those of its siblings, so a spot just beside it can lie under them.
        target = controller.addChild(
            first, i < 5 ? QStringLiteral("A sub-topic with a long title %1").arg(i)
                  : QStringLiteral("Last"));
    }
    context()->performLayoutIfNeeded();
    QMimeData mime;
    mime.setImageData(imageOfSize(QSize(60, 60)));
    EXPECT_TRUE(drop(&mime, pointInZone(target, 4)));
    auto *picture
        = qobject_cast<KPPictureNode *>(controller.documentNode()->pictures().last().get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->floatingTargetNode(), target);
    // The new picture needs its cell and final frame before it can be compared with the topics.
    context()->performLayoutIfNeeded();
    KPLayoutCell *cell = context()->cellForNode(picture);
    ASSERT_TRUE(cell);
    // Picture and topics are all converted to the same null-cell coordinates; frames local to
    // different cells could not be compared.
    const QRectF frame = cell->convertRectToCell(cell->bounds(), nullptr);
    for (KPBranchNode *branch : controller.documentNode()->allBranches()) {
        KPBranchCell *topic = context()->branchCellForNode(branch);
        // Branches without a cell are passed over. The target itself is checked too, and boxes
        // that merely touch the picture's edge pass, because QRectF::intersects() needs a real
        // overlap.
        EXPECT_FALSE(topic && topic->convertRectToCell(topic->boxFrame(), nullptr).intersects(frame))
            << branch->title().toStdString();
    }
}

} // namespace droptooltest
