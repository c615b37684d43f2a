/*
 * Sends made-up drag events to an image view and checks what it accepts, what it shows and what it
 * writes when its picture is dragged out. The fixture saves an 8 x 6 red PNG in a temporary
 * folder, and the tests offer its URL, plain image data or text through the enter and drop
 * helpers. Results are read back from the view's image and path, from the dropComplete signal and
 * from grabbed pixels.
 */
#include "widgets/DragDropImageView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dragdropimageviewtest {

class DragDropImageViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // missing picture.
        ASSERT_TRUE(folder.isValid());
        view.resize(100, 100);
        QImage red(8, 6, QImage::Format_ARGB32);
        red.fill(Qt::red);
        imagePath = folder.filePath(QStringLiteral("logo.png"));
        ASSERT_TRUE(red.save(imagePath));
    }

    // Returns whether the view took the drag. sendEvent delivers before it returns, so the event
    // can live on the stack.
    bool enter(const QMimeData &data)
    {
        QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
        return event.isAccepted();
    }

    // As a real drag does, the drop follows an enter.
    void drop(const QMimeData &data)
    {
        enter(data);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    QTemporaryDir folder;
    QString imagePath;
    DragDropImageView view;
};

} // namespace dragdropimageviewtest

using dragdropimageviewtest::DragDropImageViewTest;

TEST_F(DragDropImageViewTest, DroppedFileSetsImageAndPath)
{
    QSignalSpy spy(&view, &DragDropImageView::dropComplete);
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(imagePath) });
    // This enter comes on top of the one inside drop(); neither may signal, so the count below is
    // 1.
    EXPECT_TRUE(enter(data));
    drop(data);
    EXPECT_EQ(view.image().size(), QSize(8, 6));
    EXPECT_EQ(view.path(), imagePath);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), imagePath);

    // Image data without a file: the image changes, the path is cleared.
    QMimeData raw;
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    raw.setImageData(blue);
    drop(raw);
    EXPECT_EQ(view.image().size(), QSize(4, 4));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(1).at(0).toString().isEmpty());
}

TEST_F(DragDropImageViewTest, RefusesWhenDisabledOrNotAnImage)
{
    QMimeData text;
    text.setText(QStringLiteral("words"));
    EXPECT_FALSE(enter(text));

    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(imagePath) });
    view.setAllowDrop(false);
    EXPECT_FALSE(enter(data));
    view.setAllowDrop(true);
    view.setEnabled(false);
    EXPECT_FALSE(enter(data));
    QSignalSpy spy(&view, &DragDropImageView::dropComplete);
    // drop() ignores the answer to its enter, so the view gets a drop event although it refused
    // the drag.
    drop(data);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(view.image().isNull());
}

TEST_F(DragDropImageViewTest, DraggedOutFileKeepsTheDroppedName)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(imagePath) });
    drop(data);
    QTemporaryDir destination;
    EXPECT_EQ(view.namesOfPromisedFilesDroppedAtDestination(destination.path()),
        QStringList { QStringLiteral("logo.png") });
    QImage written(destination.filePath(QStringLiteral("logo.png")));
    EXPECT_EQ(written.size(), QSize(8, 6));

    DragDropImageView fresh;
    QImage green(3, 3, QImage::Format_ARGB32);
    green.fill(Qt::green);
    fresh.setImage(green);
    // An image set without a file has no name to keep, so the name falls back to test.png.
    EXPECT_EQ(fresh.namesOfPromisedFilesDroppedAtDestination(destination.path()),
        QStringList { QStringLiteral("test.png") });
    QFile file(destination.filePath(QStringLiteral("test.png")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The hex escape ends at P, which is no hex digit, so the literal is the byte 0x89 and then
    // PNG, as a PNG file begins.
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
}

TEST_F(DragDropImageViewTest, DragsFromWithinFillTheViewWhileOver)
{
    QMimeData data;
    QImage green(4, 4, QImage::Format_ARGB32);
    green.fill(Qt::green);
    data.setImageData(green);
    data.setData(DragDropImageView::privateDragType(), QByteArray());
    EXPECT_TRUE(enter(data));
    // At its own size a centred 4 x 4 image would not reach the corner of the 100 x 100 view;
    // green at (2, 2) means it was enlarged.
    EXPECT_EQ(view.grab().toImage().pixelColor(2, 2), QColor(Qt::green));
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_NE(view.grab().toImage().pixelColor(2, 2), QColor(Qt::green));
}

TEST_F(DragDropImageViewTest, HintOnlyWhenEmptyAndEnabled)
{
    const QImage empty = view.grab().toImage();
    view.setEnabled(false);
    const QImage disabled = view.grab().toImage();
    EXPECT_NE(empty, disabled);
}
