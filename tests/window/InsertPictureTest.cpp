/*
 * Drives the insert command from its action through the file dialog to the pixels on the map. A
 * picture of known size and colour is written to a temporary folder and chosen in the dialog; the
 * resulting node, selection, announcement, cell size and drawn colour are then checked in turn.
 */
#include "WindowTestSupport.h"

#include "layout/KPLayoutCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPPictureNode.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPMindMapView.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

using namespace windowtest;

namespace {

using InsertPictureTest = WindowTest;

// Insert > Picture from File, the file chosen in its dialog, puts a picture
// of the image's size on the map, drawn with the image's pixels.
TEST_F(InsertPictureTest, APictureFromAFileHasTheImagesSizeOnTheMap)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("swatch.png"));
    // The sides differ, so swapped width and height would show. PNG keeps the colour exactly,
    // which the pixel comparison at the end relies on.
    QImage image(192, 96, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 40));
    ASSERT_TRUE(image.save(path));

    QMainWindow *window = controller->window();
    window->resize(900, 640);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    turnRunLoop();
    QAction *insert = controller->actionNamed(QStringLiteral("addPicture"));
    ASSERT_TRUE(insert);
    insert->trigger();
    // Triggering the action returns with the dialog still open, so it can be found among the
    // window's children.
    auto *dialog = window->findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    dialog->selectFile(path);
    // Cleared just before accepting, so the text read below can only come from the insertion.
    KPAccessibilityAnnouncer::clearLastAnnouncement();
    // QFileDialog declares accept() protected; calling it through QDialog is allowed and, being
    // virtual, still runs the file dialog's own version.
    static_cast<QDialog *>(dialog)->accept();
    turnRunLoop();
    EXPECT_EQ(
        KPAccessibilityAnnouncer::lastAnnouncement(), QStringLiteral("Floating picture was added"));

    ASSERT_EQ(node()->pictures().size(), 1);
    auto *picture = qobject_cast<KPPictureNode *>(node()->pictures().first().get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(selected(), picture);
    KPLayoutContext *context = controller->layoutContext();
    context->performLayoutIfNeeded();
    KPLayoutCell *cell = context->cellForNode(picture);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->bounds().size(), QSizeF(192, 96));

    KPMindMapView *view = controller->mapView();
    const QRectF drawn
        = view->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell));
    const QImage shown = view->grab().toImage();
    // The centre is sampled because it lies well inside the picture, away from its edges.
    EXPECT_EQ(shown.pixelColor(drawn.center().toPoint()), QColor(200, 30, 40));
}

} // namespace
