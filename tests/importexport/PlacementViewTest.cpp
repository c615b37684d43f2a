/*
 * Stores two text notes side by side in a branch's placement option, lets the view lay them out,
 * then drags the gap between them and reads the option back. The drag has to travel the whole path
 * from mouse events through the view's records to the document, so the final widths come from the
 * document and not from the view.
 */
#include "importexport/KPEHTPlacementView.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "platform/AttributedString.h"

#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The editor in a scroll area as the HTML pane shows it: a width drag with
// the mouse shares the row between two notes, reports the change once, and
// the document keeps it.
TEST(PlacementView, MouseDragsShareARowAndTheDocumentKeepsIt)
{
    auto document = std::make_shared<KPDocumentNode>();
    document->disableUndo();
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    QStringList ids;
    for (const char *text : { "Left note", "Right note" }) {
        auto note = branch->addTextnote();
        note->setText(platform::AttributedString(QString::fromLatin1(text)));
        ids << note->uniqueId();
    }
    // The option is keyed by branch id. Within it "index" gives the order of the notes, and each
    // note id maps to its own settings. Both notes carry row 0, which is what puts them next to
    // each other with a gap that can be dragged.
    document->optionsForName(QStringLiteral("export.html.placement"))
        .insert(branch->uniqueId(),
            QVariantMap { { QStringLiteral("index"), ids },
                { ids[0], QVariantMap { { QStringLiteral("row"), 0 } } },
                { ids[1], QVariantMap { { QStringLiteral("row"), 0 } } } });

    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    auto *view = new KPEHTPlacementView;
    // The scroll area takes ownership of the view and deletes it on leaving the test, before the
    // branch and document declared earlier are released.
    scroll.setWidget(view);
    scroll.resize(420, 200);
    scroll.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scroll));
    // Grabbed before options and branch are set, as the blank picture to compare with.
    const QImage empty = view->grab().toImage();

    view->setExportOptions({ { QStringLiteral("HTMLExportOption_IncludeTextNotes"), 1 },
        { QStringLiteral("HTMLExportOption_IncludeComments"), 1 } });
    view->setBranchNode(branch.get());
    EXPECT_NE(view->grab().toImage(), empty) << "the boxes are drawn";
    const auto &records = view->model().records();
    ASSERT_EQ(records.size(), 7); // band, gap, box, gap, box, gap, band
    // Record 3 is the gap between the two boxes; records 1 and 5 are the outer gaps.
    const QPoint gap = records.at(3).rect.center().toPoint();
    const qreal span = records.at(4).rect.right() - records.at(2).rect.left();
    // Measured from the left box's left edge to the right box's right edge, so a drop at a quarter
    // of the span gives widths 25 and 75.
    const QPoint quarter(int(records.at(2).rect.left() + span / 4), gap.y());

    QSignalSpy changed(view, &KPEHTPlacementView::layoutChanged);
    QTest::mousePress(view, Qt::LeftButton, {}, gap);
    QTest::mouseMove(view, quarter);
    // Sent directly with the left button held, so the view gets a dragging move whatever the
    // platform makes of the simulated cursor.
    QMouseEvent move(QEvent::MouseMove, quarter, view->mapToGlobal(quarter), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, quarter);
    EXPECT_EQ(changed.count(), 1);
    const QVariantMap stored = document->optionsForName(QStringLiteral("export.html.placement"))
                                   .value(branch->uniqueId())
                                   .toMap();
    EXPECT_EQ(stored.value(ids[0]).toMap().value(QStringLiteral("width")), 25);
    EXPECT_EQ(stored.value(ids[1]).toMap().value(QStringLiteral("width")), 75);
    document->destroy();
}

} // namespace
