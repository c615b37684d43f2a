#include "WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPPackageSetup.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNInfoTag.h"

#include <QBuffer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>

using namespace windowtest;

namespace outlinecolumnswindowtest {

// Icons of one colour each, named by their colour.
class SolidIcons : public KPDocumentIconsStorage
{
public:
    SolidIcons()
        : _before(installed())
    {
        install(this);
    }
    ~SolidIcons() override { install(_before); }
    bool hasIconForName(const QString &name) override { return QColor::isValidColorName(name); }
    QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
    QImage iconForName(const QString &name) override
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(QColor::fromString(name));
        return icon;
    }

private:
    KPDocumentIconsStorage *_before;
};

// The outline of the window's small map, its columns as the user meets them.
class OutlineColumnsWindowTest : public WindowTest
{
protected:
    KPOutlineMapView *outline = nullptr;

    void SetUp() override
    {
        // The column settings live in the package's containers.
        KPPackageSetup::install();
        WindowTest::SetUp();
        ASSERT_TRUE(showWindowOn(*controller, document));
        controller->switchToViewWithTag(KPLayoutContext::Outline);
        turnRunLoop();
        outline = controller->outlineView();
        ASSERT_TRUE(outline && outline->isVisible());
    }
    KPOutlineColumns columns() const
    {
        return KPOutlineColumns(node(), KPOutlineColumns::Mode::Outline);
    }
    // Drags the divider at a column's right edge across the header.
    void dragDivider(int column, int dx)
    {
        QHeaderView *header = outline->header();
        const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) - 1,
            header->height() / 2);
        dragWithLeftButton(header->viewport(), from, from + QPoint(dx, 0));
    }
    // Turns a column off or on as the header's menu does.
    void chooseInColumnMenu(const QString &title)
    {
        for (QAction *item : outline->columnMenu()->actions()) {
            if (item->text() == title) {
                item->trigger();
                turnRunLoop();
                return;
            }
        }
        ADD_FAILURE() << "no item " << title.toStdString();
    }
    // Rests the pointer on a cell as Qt does before it shows a tip.
    void hoverOver(KPBranchNode *branch, int column)
    {
        const QRect cell
            = outline->visualRect(outline->outlineModel()->indexForBranch(branch, column));
        ASSERT_FALSE(cell.isEmpty());
        QMouseEvent in(QEvent::MouseMove, cell.center(),
            outline->viewport()->mapToGlobal(cell.center()), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(outline->viewport(), &in);
    }
    // The top right corner of a cell on the screen, where its tag goes.
    QPoint topRightOf(KPBranchNode *branch, int column) const
    {
        const QRect cell
            = outline->visualRect(outline->outlineModel()->indexForBranch(branch, column));
        return outline->viewport()->mapToGlobal(QPoint(cell.x() + cell.width(), cell.y()));
    }
    int headerTextWidth(int column) const
    {
        return outline->header()->fontMetrics().horizontalAdvance(
            outline->model()->headerData(column, Qt::Horizontal).toString());
    }
};

// A right click on a column's header offers the column menu; beyond the last
// column there is no column, so no menu opens.
TEST_F(OutlineColumnsWindowTest, TheHeaderOffersTheColumnMenuOnlyOverAColumn)
{
    QHeaderView *header = outline->header();
    const auto rightClick = [&](const QPoint &at) {
        // As the window delivers it: the press, then the context menu event.
        QTest::mousePress(header->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(
            QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
        QApplication::sendEvent(header->viewport(), &menuEvent);
        QTest::mouseRelease(header->viewport(), Qt::RightButton, {}, at);
        QWidget *shown = QApplication::activePopupWidget();
        if (shown)
            shown->close();
        return shown;
    };
    int last = -1;
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            last = column;
    ASSERT_GE(last, 0);
    const int end = header->sectionViewportPosition(last) + header->sectionSize(last);
    ASSERT_LT(end + 10, header->viewport()->width());
    EXPECT_EQ(rightClick(QPoint(end + 10, header->height() / 2)), nullptr);

    const int title = KPOutlineColumns::Title;
    const QPoint overTitle(
        header->sectionViewportPosition(title) + header->sectionSize(title) / 2,
        header->height() / 2);
    EXPECT_EQ(rightClick(overTitle), outline->columnMenu());
}

// A column turned on again has no stored width, so it fits its header and
// its cells instead of coming back at the width it first opened with.
TEST_F(OutlineColumnsWindowTest, AColumnTurnedOnAgainFitsWhatItShows)
{
    const int start = KPOutlineColumns::Start;
    ASSERT_TRUE(outline->isColumnShown(KPOutlineColumnStart));
    chooseInColumnMenu(QStringLiteral("Start Time"));
    ASSERT_FALSE(outline->isColumnShown(KPOutlineColumnStart));
    chooseInColumnMenu(QStringLiteral("Start Time"));
    ASSERT_TRUE(outline->isColumnShown(KPOutlineColumnStart));
    const int headerOnly = outline->columnWidth(start);
    EXPECT_LT(headerOnly, KPOutlineColumns::spec(start).initialWidth);
    EXPECT_GE(headerOnly, headerTextWidth(start) + 4);

    b->setBeginDate(QNDateTime::initWithYears(2026, 12, 28, 18, 45, 0));
    b->setStartFormatResolution(5);
    turnRunLoop();
    chooseInColumnMenu(QStringLiteral("Start Time"));
    chooseInColumnMenu(QStringLiteral("Start Time"));
    KPOutlineModel *model = outline->outlineModel();
    const QString shown = model->data(model->indexForBranch(b.get(), start)).toString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_GE(outline->columnWidth(start), outline->fontMetrics().horizontalAdvance(shown) + 6);
}

// Dragging a divider stops at the column's limits, and what the drag left is
// what the document keeps; the columns of pictures and marks do not move.
TEST_F(OutlineColumnsWindowTest, DraggingADividerKeepsToTheColumnsLimits)
{
    outline->setAutoHideEmptyColumns(false);
    turnRunLoop();
    const struct
    {
        int column;
        int dx;
        int width; // -1: as it was
    } drags[] = {
        { KPOutlineColumns::Start, -300, 45 },
        { KPOutlineColumns::Start, 500, 200 },
        { KPOutlineColumns::Title, -200, 150 },
        { KPOutlineColumns::Title, 60, 210 },
        { KPOutlineColumns::Picture, 80, -1 },
        { KPOutlineColumns::Icons, 80, -1 },
    };
    for (const auto &drag : drags) {
        const QString &identifier = KPOutlineColumns::spec(drag.column).identifier;
        SCOPED_TRACE(identifier.toStdString() + " by " + std::to_string(drag.dx));
        ASSERT_TRUE(outline->isColumnShown(identifier));
        const int before = outline->columnWidth(drag.column);
        dragDivider(drag.column, drag.dx);
        const int expected = drag.width < 0 ? before : drag.width;
        EXPECT_EQ(outline->columnWidth(drag.column), expected);
        if (drag.width >= 0)
            EXPECT_EQ(columns().widthOfColumn(identifier), expected);
    }
}

// The outline style colours the header row and the grid between the cells.
TEST_F(OutlineColumnsWindowTest, TheHeaderAndTheGridTakeTheOutlineStylesColours)
{
    const QColor headerColor(200, 30, 30);
    const QColor headerText(0, 220, 0);
    const QColor grid(20, 40, 230);
    const auto style = PMStyle::styleWithStyle<PMOutlineStyle>(node()->style());
    style->setOutlineTitleRowColor(headerColor);
    style->setOutlineTitleRowTextColor(headerText);
    style->setOutlineGridlineColor(grid);
    turnRunLoop();
    outline->repaint();

    const QImage header = outline->header()->grab().toImage();
    const QRect title(outline->header()->sectionViewportPosition(KPOutlineColumns::Title), 0,
        outline->header()->sectionSize(KPOutlineColumns::Title), header.height());
    // The style's own shading of a header keeps its hue.
    const QColor corner = header.pixelColor(title.left() + 4, title.bottom() - 3);
    EXPECT_GT(corner.red(), corner.green() + 100) << corner.name().toStdString();
    EXPECT_GT(corner.red(), corner.blue() + 100) << corner.name().toStdString();
    bool greenText = false;
    for (int x = title.left(); x <= title.right() && !greenText; ++x)
        for (int y = 0; y < header.height() && !greenText; ++y) {
            const QColor pixel = header.pixelColor(x, y);
            greenText = pixel.green() > 150 && pixel.red() < 100;
        }
    EXPECT_TRUE(greenText) << "the title is written in the style's text colour";

    const QRect cell = outline->visualRect(
        outline->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Title));
    ASSERT_FALSE(cell.isEmpty());
    const QImage cells = outline->viewport()->grab().toImage();
    EXPECT_EQ(cells.pixelColor(cell.center().x(), cell.bottom()), grid);
    EXPECT_EQ(cells.pixelColor(cell.right(), cell.center().y()), grid);
}

// A topic's icons stand side by side, 17 points apart and centred in the
// icons column, which widens to hold them all.
TEST_F(OutlineColumnsWindowTest, TheIconsColumnShowsEveryIconCentred)
{
    SolidIcons icons;
    b->setIcons({ QStringLiteral("red"), QStringLiteral("lime"), QStringLiteral("blue") });
    turnRunLoop();
    ASSERT_TRUE(outline->isColumnShown(KPOutlineColumnIcons));
    const QRect cell = outline->visualRect(
        outline->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Icons));
    ASSERT_GE(cell.width(), 3 * 17);
    outline->repaint();
    const QImage shown = outline->viewport()->grab().toImage();
    const auto leftmost = [&](const QColor &colour) {
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (shown.pixelColor(x, cell.center().y()) == colour)
                return x;
        return -1;
    };
    const int red = leftmost(Qt::red);
    ASSERT_GE(red, 0);
    EXPECT_EQ(leftmost(QColor(0, 255, 0)), red + 17);
    EXPECT_EQ(leftmost(Qt::blue), red + 34);
    const int left = red - cell.left();
    const int right = cell.right() - (red + 34 + 15);
    EXPECT_LE(std::abs(left - right), 2) << left << " " << right;
}

// The pointer resting on a picture shows its tag at the cell's top right:
// the picture fitted into 100 by 100, on white. Leaving the cell lets the tag
// fade.
TEST_F(OutlineColumnsWindowTest, ThePointerOnAPictureShowsItsTag)
{
    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    a->addPicture()->setTargetRef(
        KPReferenceHost::of(node())->addInternalResource(png, QStringLiteral("wide.png")));
    turnRunLoop();
    ASSERT_TRUE(outline->isColumnShown(KPOutlineColumnPicture));

    hoverOver(a.get(), KPOutlineColumns::Picture);
    QNInfoTag *tag = QNInfoTag::sharedInstance();
    ASSERT_TRUE(tag->isVisible());
    EXPECT_EQ(tag->window(), outline->window());
    EXPECT_EQ(tag->size().width(), 100 + 8);
    EXPECT_EQ(tag->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(tag->tagWindow()->pos(), topRightOf(a.get(), KPOutlineColumns::Picture));
    const QImage shown = tag->tagWindow()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    QMouseEvent away(QEvent::MouseMove, QPointF(2, 2),
        outline->viewport()->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QApplication::sendEvent(outline->viewport(), &away);
    EXPECT_TRUE(tag->tagWindow()->isFadingOut());
}

} // namespace outlinecolumnswindowtest
