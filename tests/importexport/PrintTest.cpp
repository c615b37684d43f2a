#include "../webhost/Screenshots.h"
#include "app/KPActionRouter.h"
#include "foundation/graphics/NSImageEx.h"
#include "gantt/KPGanttHeaderView.h"
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttView.h"
#include "importexport/KPImportExportSetup.h"
#include "importexport/KPPrintLayoutView.h"
#include "importexport/KPPrintingView.h"
#include "importexport/KPPublisherDocumentView.h"
#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPConnectionInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPMindMapInspector.h"
#include "inspectors/KPPrintSettings.h"
#include "layout/KPLayoutContext.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPLegendNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOverviewInspector.h"
#include "webhost/KPHtmlLayoutView.h"
#include "widgets/DragDropImageView.h"
#include "window/KPMapPreview.h"
#include "window/KPShareViewController.h"
#include "window/KPWindowServices.h"
#include "window/WindowTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDrag>
#include <QMimeData>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using windowtest::branchTitled;

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPages(const QString &path)
{
    const QString info = runTool(QStringLiteral("pdfinfo"), { path });
    for (const QString &line : info.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The PDF's first page at one pixel a point, as pdftoppm draws it.
QImage firstPageAt72(const QString &pdf, const QTemporaryDir &folder)
{
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
            QStringLiteral("-singlefile"), pdf, folder.filePath(QStringLiteral("page")) });
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

// The printable area of the print view's sheet of that page, in sheet
// units.
QRectF printableArea(KPPrintLayoutView &view, int page)
{
    KPPrintingView *printing = view.printingView();
    const QPageLayout info = printing->printInfo();
    const QSizeF paper = info.fullRectPoints().size();
    const QMarginsF margins = info.margins(QPageLayout::Point);
    const int index = page - 1;
    const qint64 across = printing->pagesAcross();
    const QPointF cell((index % across) * (paper.width() + 2 * KPPrintLayoutView::sheetInset),
        (index / across) * (paper.height() + 2 * KPPrintLayoutView::sheetInset));
    return QRectF(cell
            + QPointF(KPPrintLayoutView::sheetInset + margins.left(),
                KPPrintLayoutView::sheetInset + margins.bottom()),
        printing->pageSize());
}

QTransform sheetToPixels(const KPPrintLayoutView &view, const QSize &pixels)
{
    const QRectF bounds = view.sheetBounds();
    return QTransform::fromScale(pixels.width() / bounds.width(), pixels.height() / bounds.height())
        .translate(-bounds.left(), -bounds.top());
}

// The printable areas of the print view's sheets, in the pixels of a grab
// of the view, grown by two pixels of smoothing on every side.
QList<QRect> printableAreasInPixels(KPPrintLayoutView &view, const QSize &pixels)
{
    QList<QRect> areas;
    for (int page = 1; page <= view.printingView()->pageCount(); ++page)
        areas.append(sheetToPixels(view, pixels)
                         .mapRect(printableArea(view, page))
                         .toAlignedRect()
                         .adjusted(-2, -2, 2, 2));
    return areas;
}

// Pixels of the two grabs that differ outside the printable areas.
int differingOutside(const QImage &a, const QImage &b, const QList<QRect> &areas)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const bool inside = std::any_of(areas.begin(), areas.end(),
                [x, y](const QRect &area) { return area.contains(x, y); });
            differing += !inside && std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24;
        }
    }
    return differing;
}

struct SheetComparison
{
    int inked = 0;
    int differing = 0;
};

// The sheet of the page in a grab of the print view against the page drawn
// alone as the view draws it: the inked pixels of the page alone and the
// pixels where the grab differs from it, inside the printable area.
SheetComparison compareSheetDrawnAlone(KPPrintLayoutView &view, const QImage &shown, int page)
{
    KPPrintingView *printing = view.printingView();
    const QRectF rect = printing->rectForPage(page);
    const QRectF area = printableArea(view, page);
    QImage alone(shown.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(sheetToPixels(view, shown.size()));
        painter.translate(area.topLeft() - rect.topLeft());
        painter.setClipRect(rect);
        printing->drawRect(painter, rect);
    }
    const QRect pixels
        = sheetToPixels(view, shown.size()).mapRect(area).toAlignedRect().adjusted(2, 2, -2, -2);
    SheetComparison comparison;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            comparison.inked += qGray(alone.pixel(x, y)) < 200;
            comparison.differing
                += std::abs(qGray(alone.pixel(x, y)) - qGray(shown.pixel(x, y))) > 48;
        }
    }
    return comparison;
}

class PrintTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPGanttSetup::install(services.services());
        KPImportExportSetup::install(services.services());
        windowtest::WindowTest::SetUp();
    }
    std::shared_ptr<PMDocumentStyle> style() { return node()->documentStyle(); }
    // Shows the window on its kanban board; its prints go into the PDF file
    // without a dialog until the print panel is given back.
    bool showBoardPrintingInto(const QString &pdf)
    {
        printPanelInto(pdf);
        if (!windowtest::showWindowOn(*controller, document))
            return false;
        controller->setDocumentLayout(KPDocumentLayoutKanbanPriority);
        return true;
    }
    // Prints go into the PDF file without a dialog until the panel is given back.
    static void printPanelInto(const QString &pdf)
    {
        KPPrintLayoutView::setPrintPanel([pdf](QPrinter &printer, QWidget *) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    // File ▸ Print into the PDF file.
    bool printInto(const QString &pdf)
    {
        printPanelInto(pdf);
        const bool printed = controller->performWindowCommand(QStringLiteral("printDocument"));
        KPPrintLayoutView::setPrintPanel(nullptr);
        return printed;
    }
    KPPrintLayoutView *printLayout()
    {
        return dynamic_cast<KPPrintLayoutView *>(controller->printLayoutView());
    }
    // A project from Monday 9 Dec 2024 whose task A1 lasts so many days.
    void planA1From9Dec2024(int days)
    {
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        qobject_cast<KPProjectNode *>(node()->project())
            ->setProjectStartDate(QNDateTime::initWithYears(2024, 12, 9, 8, 0, 0));
        auto *task = dynamic_cast<KPTaskNode *>(a1->ensuredTaskNode());
        task->setDuration(QNTimeSpanTask::initWithDuration(days * 8 * 3600));
        windowtest::turnRunLoop();
    }
};

TEST_F(PrintTest, TheGanttLayoutPlacesTheChartAtTheTablesLastColumn)
{
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    auto *task = dynamic_cast<KPTaskNode *>(a1->ensuredTaskNode());
    task->setDuration(QNTimeSpanTask::initWithDuration(3 * 8 * 3600));
    windowtest::turnRunLoop();

    KPPublisherDocumentView publisher(*controller);
    publisher.setCurrentDocumentLayout(KPDocumentLayoutGantt);
    KPOutlineMapView *table = publisher.outlineView();
    ASSERT_NE(table, nullptr);
    // A table widget wider than its columns, as the window's often is.
    table->resize(3000, 400);
    const QList<KPPublisherDocumentView::Placement> placements = publisher.composition();
    ASSERT_EQ(placements.size(), 2);
    EXPECT_EQ(placements[0].kind, KPPublisherDocumentView::Placement::Outline);
    EXPECT_EQ(placements[1].kind, KPPublisherDocumentView::Placement::Chart);
    const double columns = table->header()->length();
    ASSERT_GT(columns, 0);
    ASSERT_LT(columns, 3000);
    EXPECT_EQ(placements[0].rect.width(), columns);
    EXPECT_EQ(placements[1].rect.left(), columns);
    const QRectF frame = publisher.frame();
    EXPECT_EQ(frame.width(), std::round(columns + placements[1].rect.width()));
    EXPECT_EQ(frame.height(),
        std::round(std::max(placements[0].rect.height(), placements[1].rect.height())));
    EXPECT_GT(placements[0].rect.height(), table->header()->sizeHint().height());
    EXPECT_FALSE(publisher.printImage().isNull());
}

TEST_F(PrintTest, ThePublisherComposesTheLayoutsItHasViewsFor)
{
    int notices = 0;
    auto &center = platform::NotificationCenter::defaultCenter();
    const auto token
        = center.addObserver(controller.get(), KPPublisherDocumentView::ImageChangedNotification,
            nullptr, [&](const platform::Notification &) { ++notices; });
    KPPublisherDocumentView publisher(*controller);
    const struct
    {
        qint32 tag;
        bool composed;
    } cases[] = { { KPDocumentLayoutMindmap, true }, { KPDocumentLayoutTimeline, true },
        { KPDocumentLayoutOutline, true },
        // A page draws later: nothing at first (see AKanbanBoardPrintsAsItsPageDrawsIt).
        { KPDocumentLayoutTimelineWeb, false }, { KPDocumentLayoutKanbanCompletion, false },
        { KPDocumentLayoutFishbone, false }, { KPDocumentLayoutTimeline1, false } };
    for (const auto &row : cases) {
        publisher.setCurrentDocumentLayout(row.tag);
        notices = 0;
        const KPComposedPicture picture = publisher.printImage();
        EXPECT_EQ(!picture.isNull(), row.composed) << row.tag;
        EXPECT_EQ(notices, row.composed ? 1 : 0) << row.tag;
        if (!row.composed)
            continue;
        // The same layout again keeps the picture; another drops it.
        publisher.setCurrentDocumentLayout(row.tag);
        EXPECT_TRUE(publisher.hasPrintImage()) << row.tag;
        EXPECT_EQ(publisher.printImage().picture, picture.picture) << row.tag;
        EXPECT_EQ(notices, 1) << row.tag;
    }
    publisher.setCurrentDocumentLayout(KPDocumentLayoutMindmap);
    EXPECT_FALSE(publisher.hasPrintImage());
    center.removeObserver(token);
}

TEST_F(PrintTest, PagesTileThePrintLeftToRightThenDown)
{
    KPPublisherDocumentView publisher(*controller);
    publisher.setCurrentDocumentLayout(KPDocumentLayoutMindmap);
    KPPrintingView printing(*controller, &publisher);
    printing.setBasePageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(10, 20, 30, 40), QPageLayout::Point, QMarginsF()));
    style()->setPrintPageSpreadHorizontal(3);
    style()->setPrintPageSpreadVertical(2);
    const QSizeF page = printing.pageSize();
    const QSizeF a4 = QPageSize(QPageSize::A4).sizePoints();
    EXPECT_FLOAT_EQ(page.width(), a4.width() - 40);
    EXPECT_FLOAT_EQ(page.height(), a4.height() - 60);
    EXPECT_EQ(printing.pageCount(), 6);
    EXPECT_EQ(printing.printSize(), QSizeF(page.width() * 3, page.height() * 2));
    EXPECT_EQ(printing.rectForPage(1), QRectF(QPointF(0, 0), page));
    EXPECT_EQ(printing.rectForPage(5), QRectF(QPointF(page.width(), page.height()), page));
    EXPECT_TRUE(printing.rectForPage(7).isEmpty());
    EXPECT_TRUE(printing.rectForPage(0).isEmpty());

    // Fitting makes the picture as large as the print allows, centred.
    printing.scaleToFitPages();
    const QSizeF picture = printing.drawBounds().size();
    ASSERT_FALSE(picture.isEmpty());
    const double scale = style()->printMapScale();
    const QSizeF print = printing.printSize();
    EXPECT_FLOAT_EQ(scale,
        std::min(float(print.width() / picture.width()), float(print.height() / picture.height())));
    EXPECT_NEAR(style()->printMapOffsetX(), (print.width() - picture.width() * scale) / 2, 0.5);
    EXPECT_NEAR(style()->printMapOffsetY(), (print.height() - picture.height() * scale) / 2, 0.5);
    printing.actualSize();
    EXPECT_EQ(style()->printMapScale(), 1.0f);
}

// A document file can hold any page counts; the print keeps to the grid the
// settings allow, so a huge count neither floods the printer nor has the
// preview draw sheets without end.
TEST_F(PrintTest, StoredPageCountsKeepToTheAllowedGrid)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->togglePrintView(nullptr);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    KPPrintingView *printing = view->printingView();
    const QSizeF page = printing->pageSize();
    const struct
    {
        qint64 across, down;
        int pages;
        QSizeF print;
    } cases[] = { { 100000, 100000, 400, page * 20 }, { 0, -3, 1, page },
        { 3, 2, 6, QSizeF(page.width() * 3, page.height() * 2) } };
    for (const auto &c : cases) {
        style()->setIntegerForAttribute(c.across, QStringLiteral("print.page.hcount"));
        style()->setIntegerForAttribute(c.down, QStringLiteral("print.page.vcount"));
        EXPECT_EQ(printing->pageCount(), c.pages) << c.across;
        EXPECT_EQ(printing->printSize(), c.print) << c.across;
        EXPECT_FALSE(printing->rectForPage(c.pages).isEmpty()) << c.across;
        view->repaint();
        const double paperWidth = printing->printInfo().fullRectPoints().width();
        EXPECT_GE(view->sheetBounds().width(),
            printing->pagesAcross() * (paperWidth + 2 * KPPrintLayoutView::sheetInset))
            << c.across;
    }
    controller->togglePrintView(nullptr);
}

// A sheet draws only the part of the map it shows, with the pixels the
// whole picture replayed on every sheet gives (how sheets were drawn before).
TEST_F(PrintTest, EachSheetDrawsOnlyItsPartOfTheMapWithTheSamePixels)
{
    for (int i = 0; i < 40; ++i)
        (i % 2 ? a : b)
            ->insertBranch(branchTitled(QStringLiteral("Topic %1 with a few words").arg(i)), -1);
    KPPublisherDocumentView publisher(*controller);
    publisher.setCurrentDocumentLayout(KPDocumentLayoutMindmap);
    KPPrintingView printing(*controller, &publisher);
    style()->setPrintPageSpreadHorizontal(2);
    style()->setPrintPageSpreadVertical(2);
    // No document line: it prints the time to the second, which may tick
    // between the two prints compared.
    style()->setPrintShowDocInfo(false);
    printing.setDocumentLayout();
    printing.scaleToFitPages();
    ASSERT_EQ(printing.pageCount(), 4);

    // The preview's sheets replay the whole map's picture on each.
    QTemporaryDir folder;
    const QString whole = folder.filePath(QStringLiteral("whole.pdf"));
    {
        QPdfWriter pdf(whole);
        pdf.setPageLayout(printing.printInfo());
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const double pointScale = pdf.logicalDpiX() / 72.0;
        for (int page = 1; page <= printing.pageCount(); ++page) {
            if (page > 1)
                pdf.newPage();
            const QRectF rect = printing.rectForPage(page);
            painter.save();
            painter.scale(pointScale, pointScale);
            painter.translate(-rect.topLeft());
            painter.setClipRect(rect);
            printing.drawRect(painter, rect);
            painter.restore();
        }
    }
    const QString cut = folder.filePath(QStringLiteral("cut.pdf"));
    {
        QPdfWriter pdf(cut);
        ASSERT_TRUE(printing.printPages(pdf));
    }
    EXPECT_LT(QFileInfo(cut).size(), QFileInfo(whole).size());
    const auto sheetText = [](const QString &pdf, int page) {
        return runTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                QString::number(page), pdf, QStringLiteral("-") });
    };
    for (int page = 1; page <= 4; ++page) {
        const QString text = sheetText(cut, page);
        EXPECT_FALSE(text.trimmed().isEmpty()) << "sheet " << page;
        EXPECT_EQ(text, sheetText(whole, page)) << "sheet " << page;
    }

    // Each quarter of the map drawn cut to it has the pixels of the whole
    // map drawn under the same clip.
    const QSizeF size = publisher.frame().size();
    ASSERT_FALSE(size.isEmpty());
    const auto drawn = [&publisher](const QRectF &shown, const QRectF &meeting) {
        return KPComposedPicture::paintImage((shown.size() * 3).toSize(), [&](QPainter &painter) {
            painter.scale(3, 3);
            painter.translate(-shown.topLeft());
            painter.setClipRect(shown);
            publisher.drawMeeting(painter, meeting);
        });
    };
    const QRectF all(QPointF(0, 0), size);
    const QSizeF quarter = size / 2;
    for (const QPointF &corner : { QPointF(0, 0), QPointF(quarter.width(), 0),
             QPointF(0, quarter.height()), QPointF(quarter.width(), quarter.height()) }) {
        const QRectF shown(corner, quarter);
        const QImage part = drawn(shown, shown);
        ASSERT_FALSE(part.isNull());
        EXPECT_TRUE(part == drawn(shown, all)) << corner.x() << "," << corner.y();
    }
}

TEST_F(PrintTest, AlignmentCodesPlaceItemsOnTheWholePrint)
{
    const QSizeF item(10, 20);
    const QSizeF area(200, 100);
    const struct
    {
        qint64 code;
        QPointF origin;
    } cases[] = { { 0, { 0, 0 } }, { 21, { 190, 40 } }, { 2, { 0, 80 } }, { 11, { 95, 40 } },
        { 110, { 0, 0 } }, { -11, { 0, 0 } }, { 22, { 190, 80 } } };
    for (const auto &row : cases)
        EXPECT_EQ(KPPrintingView::alignedOrigin(row.code, item, area), row.origin) << row.code;
}

// Sheets are marked where they meet their neighbours: a thin gray line along
// every edge that borders another sheet, none along the print's outer edges.
TEST_F(PrintTest, CutLinesMarkOnlyTheEdgesWhereSheetsMeet)
{
    KPPrintingView printing(*controller, nullptr);
    printing.setBasePageLayout(QPageLayout(QPageSize(QSizeF(50, 40), QPageSize::Point),
        QPageLayout::Portrait, QMarginsF(), QPageLayout::Point, QMarginsF()));
    style()->setPrintShowDocInfo(false);
    // At ten pixels a point the 0.1-point line is the outermost pixel.
    const auto sheet = [&printing](int page) {
        const QRectF rect = printing.rectForPage(page);
        QImage image((rect.size() * 10).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(10, 10);
        painter.translate(-rect.topLeft());
        printing.drawRect(painter, rect);
        return image;
    };
    // Left, top, right, bottom: is the middle of that edge gray?
    const auto marked = [](const QImage &image) {
        const int w = image.width(), h = image.height();
        const auto gray = [&image](int x, int y) { return image.pixelColor(x, y) != Qt::white; };
        return QList<bool> { gray(0, h / 2), gray(w / 2, 0), gray(w - 1, h / 2), gray(w / 2, h - 1) };
    };
    style()->setPrintPageSpreadHorizontal(1);
    style()->setPrintPageSpreadVertical(1);
    EXPECT_EQ(marked(sheet(1)), (QList<bool> { false, false, false, false }));

    style()->setPrintPageSpreadHorizontal(3);
    style()->setPrintPageSpreadVertical(3);
    const struct
    {
        int page;
        QList<bool> edges;
    } cases[] = { { 1, { false, false, true, true } }, { 5, { true, true, true, true } },
        { 6, { true, true, false, true } }, { 8, { true, true, true, false } },
        { 9, { true, true, false, false } } };
    for (const auto &c : cases) {
        const QImage image = sheet(c.page);
        EXPECT_EQ(marked(image), c.edges) << "sheet " << c.page;
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::white));
    }
}

// View > Show Print View empties the selection for the pages and gives
// back, on leaving, what was selected before, less what went meanwhile.
TEST_F(PrintTest, LeavingThePrintViewGivesTheSelectionBack)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    // The menu's commands go to the active window.
    QApplication::setActiveWindow(controller->window());
    QAction *item = controller->actionNamed(QStringLiteral("togglePrintView"));
    ASSERT_TRUE(item);
    select({ a.get(), b.get() });
    ASSERT_TRUE(KPActionRouter::shared().validateAction(item));
    item->trigger();
    windowtest::turnRunLoop();
    ASSERT_EQ(controller->documentLayout(), 1000);
    EXPECT_FALSE(controller->selectedBranch());
    root->removeBranch(b);
    ASSERT_TRUE(KPActionRouter::shared().validateAction(item));
    item->trigger();
    windowtest::turnRunLoop();
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutMindmap);
    EXPECT_EQ(controller->selection()->nodes().size(), 1);
    EXPECT_EQ(controller->selectedBranch(), a.get());
}

// Turning the paper fits the map to the turned pages; once the pages are
// turned, other print settings leave the placement the user made.
TEST_F(PrintTest, TurningThePaperFitsTheMapAgainOnce)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->togglePrintView(nullptr);
    ASSERT_TRUE(printLayout());
    KPPrintingView *printing = printLayout()->printingView();
    ASSERT_TRUE(printing);
    printing->setBasePageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(20, 20, 20, 20), QPageLayout::Point, QMarginsF()));
    style()->setPrintMapScale(0.25f);
    style()->setPrintMapOffsetX(7);
    ASSERT_EQ(style()->printMapScale(), 0.25f);
    ASSERT_EQ(printing->printInfo().orientation(), QPageLayout::Portrait);

    style()->setPrintPageOrientation(1);
    EXPECT_EQ(printing->printInfo().orientation(), QPageLayout::Landscape);
    const QSizeF print = printing->printSize();
    ASSERT_GT(print.width(), print.height());
    const QSizeF picture = printing->drawBounds().size();
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_FLOAT_EQ(style()->printMapScale(),
        std::min(float(print.width() / picture.width()), float(print.height() / picture.height())));

    style()->setPrintMapScale(0.25f);
    style()->setPrintPageSpreadHorizontal(2);
    style()->setPrintMapOffsetY(3);
    EXPECT_EQ(style()->printMapScale(), 0.25f);
    EXPECT_EQ(printing->printSize().width(), 2 * print.width()) << "the canvas follows the pages";
    controller->togglePrintView(nullptr);
}

TEST_F(PrintTest, FilePrintWritesEveryPageWithTheDocumentLine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.pdf"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    style()->setPrintPageSpreadHorizontal(3);
    style()->setPrintPageSpreadVertical(2);
    style()->setPrintShowDocInfo(true);
    ASSERT_TRUE(printInto(path));
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(pdfPages(path), 6);
    KPPrintingView *printing = printLayout()->printingView();
    const QString text = runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    EXPECT_TRUE(text.contains(node()->documentName())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A1"))) << text.toStdString();
    EXPECT_FALSE(printing->documentInfoLine().isEmpty());
    // The day of the print is the user's today, not GMT's.
    ASSERT_TRUE(node()->printDate());
    const QDate local = QDate::currentDate();
    EXPECT_EQ(
        *node()->printDate(), QNDateTime::initWithYears(local.year(), local.month(), local.day()));
}

// Without a printer a print still keeps the margins of its page: the map,
// fitted to the printable page, leaves them blank on every side.
TEST_F(PrintTest, APrintKeepsTheMarginsOfItsPageSetup)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("print.pdf"));
    // A map far wider than high is fitted to the page's printable width.
    b->setTitle(QStringLiteral("A topic with a title long enough to make the whole map wide"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    ASSERT_TRUE(printInto(path));
    const QImage page = firstPageAt72(path, folder);
    ASSERT_FALSE(page.isNull());
    QRect inked;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 250)
                inked |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(inked.isEmpty());
    // A PDF page's own margins are 10 points a side.
    const QMarginsF margins
        = printLayout()->printingView()->printInfo().margins(QPageLayout::Point);
    EXPECT_EQ(margins, QMarginsF(10, 10, 10, 10));
    EXPECT_GE(inked.left(), 10);
    EXPECT_LE(inked.right(), page.width() - 10);
    EXPECT_GE(inked.top(), 10);
}

// The system's print dialog belongs to the window: a window closed while the
// dialog is open takes the dialog and the print layout with it, and the print
// ends as a cancel.
TEST_F(PrintTest, AWindowClosedDuringItsPrintDialogEndsThePrint)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPPrintLayoutView::setPrintPanel(nullptr);
    KPPrintLayoutView *print = printLayout();
    ASSERT_TRUE(print);
    QPointer<QPrintDialog> dialog;
    bool dialogWasOpen = false;
    QTimer::singleShot(0, [&] {
        dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        dialogWasOpen = !dialog.isNull();
        controller.reset();
    });
    QWidget *window = controller->window();
    EXPECT_FALSE(print->printDocument(window));
    EXPECT_TRUE(dialogWasOpen);
    EXPECT_FALSE(controller);
    EXPECT_TRUE(dialog.isNull()) << "the dialog was closed with its window";
}

// The paper chosen in the document pane is the paper of the print layout and
// of the printer, and another pane on the same document shows it.
TEST_F(PrintTest, ThePaperChosenInTheDocumentPaneIsThePrintedPaper)
{
    const QString letter = QPageSize(QPageSize::Letter).name();
    const QString legal = QPageSize(QPageSize::Legal).name();
    KPPrintSettings settings(controller.get());
    ASSERT_TRUE(settings.papers().contains(letter) && settings.papers().contains(legal));
    settings.setCurrentPaperName(letter);
    EXPECT_EQ(KPPrintSettings(controller.get()).currentPaperName(), letter);

    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    std::optional<QPageSize> printed;
    KPPrintLayoutView::setPrintPanel([&](QPrinter &printer, QWidget *) {
        printed = printer.pageLayout().pageSize();
        return false;
    });
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("printDocument")));
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->name(), letter);

    // A paper chosen while the print layout is there re-lays its pages.
    KPPrintingView *printing = printLayout()->printingView();
    ASSERT_TRUE(printing);
    settings.setCurrentPaperName(legal);
    EXPECT_EQ(printing->printInfo().pageSize().name(), legal);
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("printDocument")));
    KPPrintLayoutView::setPrintPanel(nullptr);
    EXPECT_EQ(printed->name(), legal);
}

TEST_F(PrintTest, ThePrintLayoutFitsAnyWindowWithoutDividingByZero)
{
    const QSizeF pages(2 * (595 + 8), 3 * (842 + 8));
    const KPPrintLayoutView::Fit none = KPPrintLayoutView::fitBounds(pages, QSizeF(0, 0));
    EXPECT_EQ(none.bounds, QRectF(-40, -40, pages.width() + 80, pages.height() + 80));
    EXPECT_TRUE(std::isfinite(none.scale));
    // A tall window: the extra width is split evenly left and right.
    const KPPrintLayoutView::Fit tall = KPPrintLayoutView::fitBounds(pages, QSizeF(900, 600));
    EXPECT_NEAR(tall.bounds.top(), -40, tall.scale);
    EXPECT_NEAR(-40 - tall.bounds.left(), tall.bounds.right() - (pages.width() + 40), 1e-6);
    EXPECT_NEAR(tall.bounds.width() / tall.scale, 900, 2);
}

TEST_F(PrintTest, EveryShownLayoutEntersThePrintViewAndBack)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    for (const qint32 tag : { qint32(KPDocumentLayoutTimeline), qint32(KPDocumentLayoutOutline),
             qint32(KPDocumentLayoutMindmap) }) {
        controller->setDocumentLayout(tag);
        ASSERT_EQ(controller->documentLayout(), tag);
        controller->togglePrintView(nullptr);
        ASSERT_EQ(controller->documentLayout(), 1000) << tag;
        KPPrintLayoutView *view = printLayout();
        ASSERT_EQ(controller->documentView(), view);
        EXPECT_EQ(view->documentLayout(), tag);
        view->repaint();
        EXPECT_TRUE(view->isAttached()) << tag;
        EXPECT_FALSE(view->printImage(tag).isNull()) << tag;
        // A window with no room left divides nothing by zero.
        view->resize(0, 0);
        view->repaint();
        EXPECT_FALSE(view->sheetBounds().isEmpty());
        controller->togglePrintView(nullptr);
        EXPECT_EQ(controller->documentLayout(), tag);
        EXPECT_FALSE(view->isAttached());
    }
}

// The View menu's print view shows the pages alone: an open overview goes
// and comes back with the map; one that was closed stays closed.
TEST_F(PrintTest, ThePrintViewHidesTheOverviewAndGivesItBack)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->toggleOverview(nullptr);
    KPOverviewInspector *overview = controller->overviewInspector();
    ASSERT_TRUE(overview->isVisible());
    QWidget *shown = overview->window();
    ASSERT_TRUE(shown);
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), 1000);
    EXPECT_FALSE(overview->isVisible());
    windowtest::waitForFades();
    EXPECT_FALSE(shown->isVisible()) << "gone from the screen once it faded out";
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutMindmap);
    EXPECT_TRUE(overview->isVisible());
    windowtest::waitForFades();
    EXPECT_TRUE(shown->isVisible());

    controller->toggleOverview(nullptr);
    controller->togglePrintView(nullptr);
    controller->togglePrintView(nullptr);
    EXPECT_FALSE(overview->isVisible());
    windowtest::waitForFades();
    EXPECT_FALSE(shown->isVisible());
}

// The paper lies on the view with a soft shadow below it: the shadow fades
// out over a few points, darkest next to the paper.
TEST_F(PrintTest, ThePaperCastsASoftShadowBelowIt)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->togglePrintView(nullptr);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    style()->setPrintPageSpreadHorizontal(1);
    style()->setPrintPageSpreadVertical(1);
    view->resize(400, 560);
    QTest::qWait(20);
    const QImage shown = view->grab().toImage();
    const QSizeF paper = view->printingView()->printInfo().fullRectPoints().size();
    const QTransform toPixels = sheetToPixels(*view, shown.size());
    // Below the middle of the paper's bottom edge, one and two and a half
    // points down, and far out in the view.
    const qreal bottom = KPPrintLayoutView::sheetInset + paper.height();
    const auto grayAt = [&](qreal x, qreal y) {
        const QPoint at = toPixels.map(QPointF(x, y)).toPoint();
        return qGray(shown.pixel(
            qBound(0, at.x(), shown.width() - 1), qBound(0, at.y(), shown.height() - 1)));
    };
    const int background = qGray(shown.pixel(0, shown.height() - 1));
    const int near = grayAt(paper.width() / 2, bottom + 1);
    const int further = grayAt(paper.width() / 2, bottom + 2.5);
    EXPECT_LT(near, further);
    EXPECT_LT(further, background);
}

TEST_F(PrintTest, ArrowKeysAndDraggingMoveTheMapOnThePaper)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->togglePrintView(nullptr);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    style()->setPrintMapOffsetX(100);
    style()->setPrintMapOffsetY(50);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(style()->printMapOffsetX(), 101);
    QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(style()->printMapOffsetX(), 111);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(style()->printMapOffsetY(), 51);
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(style()->printMapOffsetX(), 110);
    EXPECT_EQ(style()->printMapOffsetY(), 41);

    // A drag moves the map by the distance on the paper.
    const QPoint start(view->width() / 2, view->height() / 2);
    const double unitsPerPixel = view->sheetBounds().width() / view->width();
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QTest::mouseMove(view, start + QPoint(20, 0));
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(20, 0));
    EXPECT_NEAR(style()->printMapOffsetX(), 110 + 20 * unitsPerPixel, 1);
    EXPECT_EQ(style()->printMapOffsetY(), 41);
}

} // namespace

// A kanban board prints as the board its page draws, fitted to the paper,
// not as pages that carry only their furniture.
TEST_F(PrintTest, AKanbanBoardPrintsAsItsPageDrawsIt)
{
    a->setPriority(1);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutKanbanPriority);
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), 1000);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    const QDeadlineTimer deadline(30000);
    while (view->printImage(KPDocumentLayoutKanbanPriority).isNull() && !deadline.hasExpired())
        QTest::qWait(50);
    const KPComposedPicture board = view->printImage(KPDocumentLayoutKanbanPriority);
    ASSERT_FALSE(board.isNull()) << "the page never drew";
    EXPECT_GT(board.size.width(), 600) << "the whole board, not the window's part of it";

    KPPrintingView *printing = view->printingView();
    const QRectF page = printing->rectForPage(1);
    ASSERT_FALSE(page.isEmpty());
    QImage image((page.size() * 2).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(2, 2);
        painter.translate(-page.topLeft());
        printing->drawRect(painter, page);
    }
    EXPECT_TRUE(saveScreenshot(image, QStringLiteral("print-kanban")));
    // The board's columns are there: the lanes' grey fills a good part of the page.
    qsizetype lane = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - 0xe9) <= 2 && std::abs(pixel.green() - 0xeb) <= 2
                && std::abs(pixel.blue() - 0xef) <= 2)
                ++lane;
        }
    }
    EXPECT_GT(lane, qsizetype(image.width()) * image.height() / 50)
        << "no board on the printed page";

    // The print pane shows and changes the board's print settings.
    KPPrintSettings pane(controller.get());
    ASSERT_TRUE(pane.printMapScale()) << "the pane reads nothing in the print view of a board";
    const double fitted = *pane.printMapScale();
    EXPECT_LT(fitted, 1.0) << "the board is wider than the paper";
    pane.printActualSizeAction();
    EXPECT_EQ(style()->printMapScale(), 1.0f);
    pane.printScaleToFitPagesAction();
    EXPECT_FLOAT_EQ(style()->printMapScale(), float(fitted));
    controller->togglePrintView(nullptr);
}

// A board printed once and changed since prints as it is now: its print page
// is loaded again for the change, once (on a real display the engine paints
// no new frame of a page kept out of sight, so the page's own redrawing left
// the old board in the print), and draws the new topic.
TEST_F(PrintTest, ABoardPrintedAgainShowsWhatChangedSince)
{
    QTemporaryDir folder;
    ASSERT_TRUE(showBoardPrintingInto(folder.filePath(QStringLiteral("board.pdf"))));
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view);
    const auto picture = [&] { return view->printImage(KPDocumentLayoutKanbanPriority); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picture().isNull(); }, 30000))
        << "the page never drew";
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("printDocument")));
    const QSizeF before = picture().size;

    KPHtmlLayoutView *page = view->documentPrintView()->webView();
    ASSERT_TRUE(page);
    int loads = 0;
    QObject::connect(page, &KPHtmlLayoutView::pageRequested, page, [&loads] { ++loads; });
    root->insertBranch(branchTitled(QStringLiteral("Packing list")), -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picture().size.height() > before.height(); }, 30000))
        << "the print still shows the board as it was";
    QTest::qWait(1500);
    EXPECT_EQ(loads, 1) << "a page that has drawn the change is not loaded again";
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("printDocument")));
    KPPrintLayoutView::setPrintPanel(nullptr);
    EXPECT_EQ(pdfPages(folder.filePath(QStringLiteral("board.pdf"))), 1);
}

// The window's own sidebar panes beside its print view.
class PrintPaneTest : public PrintTest
{
protected:
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        PrintTest::SetUp();
    }
    // The window shown in its print view, with its sidebar's document pane.
    KPMindMapInspector *printPane()
    {
        EXPECT_TRUE(windowtest::showWindowOn(*controller, document));
        controller->togglePrintView(nullptr);
        EXPECT_EQ(controller->documentLayout(), 1000);
        KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
        if (!manager)
            return nullptr;
        manager->setController(controller.get());
        return manager->inspectorOfClass<KPMindMapInspector>();
    }
    // The print section of the shown print pane, once its controls are read.
    QWidget *printSection()
    {
        KPMindMapInspector *pane = printPane();
        if (!pane)
            return nullptr;
        windowtest::turnRunLoop();
        platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
        QWidget *print = nullptr;
        for (const QString &title : pane->inspectorTitles()) {
            if (QWidget *found = pane->sectionWidget(title, KPMindMapInspector::PrintOptionsSection))
                print = found;
        }
        return print;
    }
};

// The print settings are the document pane's: the print view shows it, and
// leaving gives back the pane the user had, or no sidebar.
TEST_F(PrintPaneTest, ThePrintViewShowsTheDocumentPaneAndGivesThePaneBack)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    for (const qint32 before : { 2, KPInspectorManaging::hiddenInspectorType, 0 }) {
        SCOPED_TRACE(before);
        controller->activateInspector(before);
        controller->togglePrintView(nullptr);
        ASSERT_EQ(controller->documentLayout(), 1000);
        EXPECT_EQ(manager->activeInspectorType(), 0);
        controller->togglePrintView(nullptr);
        ASSERT_NE(controller->documentLayout(), 1000);
        EXPECT_EQ(manager->activeInspectorType(), before);
    }
}

// The print pane in the sidebar shows each of its labels whole, the long
// ones above the controls they name.
TEST_F(PrintPaneTest, ThePrintPaneShowsItsLabelsWhole)
{
    QWidget *print = printSection();
    ASSERT_TRUE(print);
    ASSERT_TRUE(print->isVisible());
    QStringList cut;
    for (const QLabel *label : print->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->text().isEmpty()
            && label->width() < label->sizeHint().width())
            cut << label->text();
    }
    EXPECT_TRUE(cut.isEmpty()) << "cut: " << cut.join(QStringLiteral(", ")).toStdString();
    controller->togglePrintView(nullptr);
}

// The print pane's logo well shows the stored logo, and a press on it
// starts dragging the logo out, as from any picture well.
TEST_F(PrintPaneTest, ThePrintLogoIsDraggedOutOfItsWell)
{
    QTemporaryDir folder;
    const QString logo = folder.filePath(QStringLiteral("logo.png"));
    QImage picture(8, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo));
    platform::UserDefaults::standard().setString(KPPrintSettings::PrintLogoPathKey, logo);
    const struct ForgetLogo {
        ~ForgetLogo()
        {
            platform::UserDefaults::standard().removeObject(KPPrintSettings::PrintLogoPathKey);
        }
    } forget;
    QWidget *print = printSection();
    ASSERT_TRUE(print);
    auto *well = print->findChild<DragDropImageView *>();
    ASSERT_TRUE(well);
    ASSERT_EQ(well->image().size(), QSize(8, 4));
    QTest::mousePress(well, Qt::LeftButton, {}, well->rect().center());
    // The platform has ended the drag at once; Qt lets the object go later.
    const QList<QDrag *> drags = well->findChildren<QDrag *>();
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(qvariant_cast<QImage>(drags[0]->mimeData()->imageData()).size(), QSize(8, 4));
    QTest::mouseRelease(well, Qt::LeftButton);
    controller->togglePrintView(nullptr);
}

// In the print view of an outline (which, like boards and Gantt charts, draws
// through no layout context of the window) the print pane shows the stored
// scale and its Fit to Pages fits the print to the pages.
TEST_F(PrintPaneTest, ThePrintPaneShowsAndFitsTheScaleOfAnOutlinesPrint)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutOutline);
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), 1000);
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    auto *pane = manager->inspectorOfClass<KPMindMapInspector>();
    ASSERT_TRUE(pane);
    manager->setActiveInspectorType(2);
    controller->setSelection(KPSelection::selectionWithNode(node()));
    windowtest::turnRunLoop();
    const QString title = QStringLiteral("Print Preview");
    ASSERT_TRUE(pane->inspectorViewForTitle(title));
    style()->setPrintMapScale(0.5f);
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    QWidget *print = pane->sectionWidget(title, KPMindMapInspector::PrintOptionsSection);
    ASSERT_TRUE(print);
    const QList<QDoubleSpinBox *> scales = print->findChildren<QDoubleSpinBox *>();
    ASSERT_FALSE(scales.isEmpty());
    EXPECT_DOUBLE_EQ(scales.first()->value(), 0.5) << "the pane shows the print's scale";

    QPushButton *fit = nullptr;
    for (QPushButton *button : print->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Fit to Pages"))
            fit = button;
    }
    ASSERT_TRUE(fit);
    ASSERT_TRUE(fit->isEnabled());
    fit->click();
    const float fitted = style()->printMapScale();
    EXPECT_NE(fitted, 0.5f);
    style()->setPrintMapScale(0.5f);
    printLayout()->printingView()->scaleToFitPages();
    EXPECT_EQ(style()->printMapScale(), fitted) << "the pane fits as the print view does";
    controller->togglePrintView(nullptr);
}

// A4 changed to A8 in the print pane's paper pop-up: the print view lays
// out A8 pages and the map is fitted to them, not left where A4 had it.
TEST_F(PrintPaneTest, AnotherPaperReloadsThePagesAndFitsTheMapToThem)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPPrintSettings(controller.get()).setCurrentPaperName(QPageSize(QPageSize::A4).name());
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), 1000);
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    auto *pane = manager->inspectorOfClass<KPMindMapInspector>();
    ASSERT_TRUE(pane);
    const QString title = QStringLiteral("Print Preview");
    ASSERT_TRUE(pane->inspectorViewForTitle(title));
    platform::RunLoop::runFor(KPInspectorController::updateControlsDelay + 0.05);
    QWidget *print = pane->sectionWidget(title, KPMindMapInspector::PrintOptionsSection);
    ASSERT_TRUE(print);
    const QString a8 = QPageSize(QPageSize::A8).name();
    QComboBox *papers = nullptr;
    for (QComboBox *box : print->findChildren<QComboBox *>()) {
        if (box->findText(a8) >= 0)
            papers = box;
    }
    ASSERT_TRUE(papers);
    KPPrintingView *printing = printLayout()->printingView();
    ASSERT_TRUE(printing);
    const float onA4 = style()->printMapScale();

    papers->setCurrentIndex(papers->findText(a8));
    Q_EMIT papers->textActivated(a8);
    windowtest::turnRunLoop();
    EXPECT_EQ(printing->printInfo().pageSize().name(), a8);
    const float onA8 = style()->printMapScale();
    EXPECT_LT(onA8, onA4) << "the map was not fitted to the smaller paper";
    printing->scaleToFitPages();
    EXPECT_EQ(style()->printMapScale(), onA8) << "the map is fitted to the A8 pages";
    controller->togglePrintView(nullptr);
}

// The legend is printed only for a document that has legend items, and the
// print view takes its picture when it is entered.
TEST_F(PrintPaneTest, TheLegendIsTakenWhenThePrintViewIsEntered)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    style()->setPrintLegendShow(true);
    controller->togglePrintView(nullptr);
    ASSERT_TRUE(printLayout() && printLayout()->printingView());
    EXPECT_TRUE(printLayout()->printingView()->legendImage().isNull());
    controller->togglePrintView(nullptr);

    node()->addLegendItem(KPLegendNode::itemWithColor(QColor(Qt::red), QStringLiteral("Urgent")));
    windowtest::turnRunLoop();
    controller->togglePrintView(nullptr);
    ASSERT_EQ(controller->documentLayout(), 1000);
    ASSERT_TRUE(printLayout()->printingView());
    EXPECT_FALSE(printLayout()->printingView()->legendImage().isNull());
    controller->togglePrintView(nullptr);
}

// The print view edits no topic or connection: entering it drops the
// selection, the format panes hold nothing there even when something is
// selected again, and leaving the view gives the dropped selection back.
TEST_F(PrintPaneTest, TheTopicAndConnectionPanesStayEmptyInThePrintView)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    auto connection = a->addConnection();
    connection->setTargetNode(b.get());
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    auto *topics = manager->inspectorOfClass<KPBranchInspector>();
    auto *lines = manager->inspectorOfClass<KPConnectionInspector>();
    ASSERT_TRUE(topics && lines);
    manager->setActiveInspectorType(2);
    struct Case
    {
        KPNode *selected;
        KPInspectorController *pane;
        std::function<QList<KPNode *>()> held;
    };
    const QList<Case> cases {
        { b.get(), topics,
            [&] { return QList<KPNode *>(topics->branches().begin(), topics->branches().end()); } },
        { connection.get(), lines,
            [&] {
                return QList<KPNode *>(lines->connections().begin(), lines->connections().end());
            } },
    };
    for (const Case &c : cases) {
        controller->setSelection(KPSelection::selectionWithNode(c.selected));
        windowtest::turnRunLoop();
        controller->togglePrintView(nullptr);
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->documentLayout(), 1000);
        EXPECT_FALSE(controller->selection()->containsNode(c.selected))
            << "entering clears the selection";
        controller->setSelection(KPSelection::selectionWithNode(c.selected));
        windowtest::turnRunLoop();
        EXPECT_TRUE(c.held().isEmpty()) << c.pane->inspectorTitle().toStdString();
        EXPECT_FALSE(c.pane->isApplicable()) << c.pane->inspectorTitle().toStdString();
        controller->setSelection(nullptr);
        controller->togglePrintView(nullptr);
        windowtest::turnRunLoop();
        EXPECT_TRUE(controller->selection()->containsNode(c.selected))
            << "leaving gives back the selection held before";
        windowtest::turnRunLoop();
        EXPECT_EQ(c.held(), QList<KPNode *> { c.selected });
    }
}

// A page not drawn yet: the share sheet shows no preview rather than wait for
// one under the progress panel, whose events could close and free the very
// sheet being updated; the preview comes on a later try.
TEST_F(PrintTest, TheSharePreviewOfAPageStillLoadingComesLaterWithoutWaiting)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutYearwheel1);
    bool eventsRan = false;
    QTimer::singleShot(0, [&] { eventsRan = true; });
    KPShareViewController sheet(controller.get());
    sheet.setType(KPShareViewController::KPShareImageType);
    EXPECT_FALSE(eventsRan);
    EXPECT_FALSE(sheet.hasCachedPreview());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sheet.hasCachedPreview(); }, 30000));
}

// The picture export of a year wheel is the wheel its page draws, as a
// picture and as a PDF, and a save keeps the page's picture as its preview.
TEST_F(PrintTest, AYearWheelExportsAsThePictureItsPageDraws)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutYearwheel1);
    QString message;
    const QByteArray png = KPMapPreview::pictureForExportOptions(
        *controller, KPMapPreview::allInclusiveOptions(KPMapPreview::PNG), QSizeF(), &message);
    ASSERT_FALSE(png.isEmpty()) << message.toStdString();
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();
    const QImage wheel = QImage::fromData(png, "PNG");
    ASSERT_FALSE(wheel.isNull());
    EXPECT_GT(wheel.width(), 300);
    const QByteArray pdf = KPMapPreview::pictureForExportOptions(
        *controller, KPMapPreview::allInclusiveOptions(KPMapPreview::PDF), QSizeF(), &message);
    EXPECT_TRUE(pdf.startsWith("%PDF")) << message.toStdString();

    auto *page = qobject_cast<KPHtmlLayoutView *>(controller->documentView());
    ASSERT_TRUE(page);
    const QDeadlineTimer deadline(20000);
    while (page->snapshotImage().isNull() && !deadline.hasExpired())
        QTest::qWait(50);
    const QImage preview = KPMapPreview::fastDocumentPreview(*controller);
    EXPECT_FALSE(preview.isNull()) << "the stored preview is the page's picture";
}

// A fishbone's page draws a picture too, but a save of a fishbone keeps
// none of it in the file, nor the one of the layout shown before: the file
// holds the program's picture of a fishbone.
TEST_F(PrintTest, AFishboneSavesTheProgramsPictureOfAFishbone)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->savePreviewImages();
    const QByteArray map = KPDocumentPackage::previewData(*node());
    ASSERT_FALSE(map.isEmpty());
    controller->setDocumentLayout(KPDocumentLayoutFishbone);
    auto *page = qobject_cast<KPHtmlLayoutView *>(controller->documentView());
    ASSERT_TRUE(page);
    const QDeadlineTimer deadline(20000);
    while (page->snapshotImage().isNull() && !deadline.hasExpired())
        QTest::qWait(50);
    ASSERT_FALSE(page->snapshotImage().isNull());
    EXPECT_TRUE(KPMapPreview::fastDocumentPreview(*controller).isNull());
    controller->savePreviewImages();
    const QImage stored = QImage::fromData(KPDocumentPackage::previewData(*node()), "PNG");
    EXPECT_NE(KPDocumentPackage::previewData(*node()), map);
    EXPECT_EQ(stored.size(),
        NSImageEx::imageNamedInDirectory(
            QStringLiteral("preview_fishbone"), QStringLiteral("Images"))
            .size());
}

// After a print of the board, the window's print objects stay with the
// board; a year wheel exported then is still the wheel its page draws.
TEST_F(PrintTest, AYearWheelExportsAfterTheWindowPrintedItsBoard)
{
    QTemporaryDir folder;
    ASSERT_TRUE(showBoardPrintingInto(folder.filePath(QStringLiteral("board.pdf"))));
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("printDocument")));
    KPPrintLayoutView::setPrintPanel(nullptr);
    ASSERT_TRUE(printLayout() && printLayout()->isAttached());

    controller->setDocumentLayout(KPDocumentLayoutYearwheel1);
    QString message;
    const QByteArray png = KPMapPreview::pictureForExportOptions(
        *controller, KPMapPreview::allInclusiveOptions(KPMapPreview::PNG), QSizeF(), &message);
    ASSERT_FALSE(png.isEmpty()) << message.toStdString();
    EXPECT_GT(QImage::fromData(png, "PNG").width(), 300);
}

// A printed Gantt layout: the time scale stays off the table beside it, so
// the table's last heading ("Cost") reads whole, and the week the chart's
// first day cuts shows no cut caption (no "De" beside "Dec 9, '24").
TEST_F(PrintTest, AGanttPrintKeepsItsTimeScaleToTheChart)
{
    // A Monday: the chart begins the day before, so its first week shows one day.
    planA1From9Dec2024(10);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gantt.pdf"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    ASSERT_TRUE(printInto(path));

    // The words pdftotext finds, with their boxes in points.
    const QString words = runTool(
        QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, QStringLiteral("-") });
    const QRegularExpression word(
        QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<std::pair<QRectF, QString>> found;
    for (const QRegularExpressionMatch &match : word.globalMatch(words))
        found.append({ QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                           QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())),
            match.captured(5) });
    const auto cost = std::find_if(found.cbegin(), found.cend(),
        [](const auto &entry) { return entry.second == QLatin1String("Cost"); });
    ASSERT_NE(cost, found.cend()) << words.toStdString();
    // The time scale's upper captions share a line above the heading's:
    // none runs into the next.
    QList<QRectF> captions;
    for (const auto &[box, text] : found) {
        if (box.bottom() < cost->first.bottom() - 1)
            captions.append(box);
    }
    std::sort(captions.begin(), captions.end(),
        [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    ASSERT_GE(captions.size(), 3) << words.toStdString();
    for (qsizetype i = 1; i < captions.size(); ++i)
        EXPECT_LE(captions[i - 1].right(), captions[i].left() + 0.5) << words.toStdString();

    // The heading is drawn whole, its upper half too, where the time
    // scale's first cell lay over it.
    const QImage page = firstPageAt72(path, folder);
    ASSERT_FALSE(page.isNull());
    int upperInk = 0;
    const QRect heading = cost->first.toAlignedRect();
    for (int y = heading.top(); y < heading.center().y(); ++y) {
        for (int x = heading.left(); x <= heading.right(); ++x)
            upperInk += qGray(page.pixel(x, y)) < 200;
    }
    EXPECT_GT(upperInk, 3);
}

// A Gantt layout over two landscape pages keeps each sheet to its own part:
// the print view shows each sheet as printing that page alone draws it (no
// table drawn a second time by its neighbour), and the printed pages keep
// their margins blank and share the chart between them.
TEST_F(PrintTest, AGanttLayoutOverTwoPagesDrawsEachSheetsPartOnlyThere)
{
    planA1From9Dec2024(60);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    style()->setPrintPageOrientation(1);
    style()->setPrintPageSpreadHorizontal(2);
    windowtest::turnRunLoop();

    controller->togglePrintView(nullptr);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    view->resize(1400, 600);
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The first sheet's printable area, drawn by its page alone as the view
    // draws it.
    const SheetComparison first = compareSheetDrawnAlone(*view, shown, 1);
    EXPECT_GT(first.inked, 200);
    EXPECT_LT(first.differing, 10) << "of " << first.inked << " inked pixels";
    controller->togglePrintView(nullptr);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("gantt.pdf"));
    ASSERT_TRUE(printInto(path));
    ASSERT_EQ(pdfPages(path), 2);
    const QString text = runTool(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    for (const QString &word : { QStringLiteral("A1"), QStringLiteral("Cost") })
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(word))), 1)
            << word.toStdString() << text.toStdString();
    runTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), path,
            folder.filePath(QStringLiteral("page")) });
    for (const QString &name : { QStringLiteral("page-1.png"), QStringLiteral("page-2.png") }) {
        const QImage sheet(folder.filePath(name));
        ASSERT_FALSE(sheet.isNull()) << name.toStdString();
        // The margins are 10 points; the gray line where the pages join lies
        // just inside the printable area.
        QRect ink;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                if (qGray(sheet.pixel(x, y)) < 230)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_GE(ink.left(), 9) << name.toStdString();
        EXPECT_LE(ink.right(), sheet.width() - 10) << name.toStdString();
        // The chart runs on over the second page, not a sliver of it.
        EXPECT_GT(ink.width(), sheet.width() / 2) << name.toStdString();
    }
}

// The print view draws the Gantt layout through a table and a chart made
// for printing: the chart and its header draw their printed form, and the
// table fitted to the picture stores nothing in the document.
TEST_F(PrintTest, TheGanttPrintsThroughATableAndChartMadeForPrinting)
{
    planA1From9Dec2024(20);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    document.undoManager()->removeAllActions();
    document.undoManager()->markClean();
    ASSERT_FALSE(document.isDocumentEdited());

    controller->togglePrintView(nullptr);
    windowtest::turnRunLoop();
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->documentPrintView());
    view->grab();
    KPPublisherDocumentView *composition = view->documentPrintView();
    KPGanttView *chart = composition->chartView();
    ASSERT_TRUE(chart && chart->headerView());
    EXPECT_TRUE(chart->neededForPrinting());
    EXPECT_TRUE(chart->headerView()->neededForPrinting());
    ASSERT_TRUE(composition->outlineView());
    EXPECT_TRUE(composition->outlineView()->neededForPrinting());
    // The window's own chart is no printed one.
    auto *shown = controller->window()->findChild<KPGanttView *>();
    EXPECT_TRUE(!shown || !shown->neededForPrinting());
    controller->togglePrintView(nullptr);
    windowtest::turnRunLoop();
    EXPECT_FALSE(document.isDocumentEdited());
}

// A map never placed on paper is fitted to it the first time the print
// layout is set up, by the print dialog or by the print view: neither the
// dialog cancelled nor the view left again is an edit of the user's.
TEST_F(PrintTest, FittingAMapToThePaperFirstIsNoEdit)
{
    const std::vector<std::pair<const char *, std::function<void(KPWindowController &)>>> ways {
        { "print dialog cancelled",
            [](KPWindowController &window) {
                KPPrintLayoutView::setPrintPanel([](QPrinter &, QWidget *) { return false; });
                window.performWindowCommand(QStringLiteral("printDocument"));
                KPPrintLayoutView::setPrintPanel(nullptr);
            } },
        { "print view entered and left",
            [](KPWindowController &window) {
                window.togglePrintView(nullptr);
                windowtest::turnRunLoop();
                window.togglePrintView(nullptr);
            } },
    };
    for (const auto &[way, show] : ways) {
        controller = std::make_unique<KPWindowController>();
        style()->setPrintMapScale(1.0f);
        style()->setPrintMapOffsetX(0.0f);
        style()->setPrintMapOffsetY(0.0f);
        document.undoManager()->removeAllActions();
        document.undoManager()->markClean();
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        windowtest::turnRunLoop();
        ASSERT_FALSE(document.isDocumentEdited());
        ASSERT_FALSE(controller->window()->isWindowModified());
        show(*controller);
        windowtest::turnRunLoop();
        EXPECT_NE(style()->printMapScale(), 1.0f) << way << ": the map was fitted";
        EXPECT_FALSE(document.undoManager()->canUndo()) << way;
        EXPECT_FALSE(document.isDocumentEdited()) << way;
        EXPECT_FALSE(controller->window()->isWindowModified()) << way;
    }
}

// The print view of a map over two sheets draws each sheet's part of the
// map on that sheet only: nothing on the margins, between the sheets or
// on the window beside them, also once the map is moved towards the
// paper's edge with the keyboard and past it.
TEST_F(PrintTest, ThePrintViewOfAMapDrawsEachSheetsPartOnlyOnThatSheet)
{
    for (int i = 0; i < 12; ++i)
        (i % 2 ? a : b)->insertBranch(branchTitled(QStringLiteral("Topic %1").arg(i)), -1);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    style()->setPrintPageSpreadHorizontal(2);
    windowtest::turnRunLoop();
    controller->togglePrintView(nullptr);
    KPPrintLayoutView *view = printLayout();
    ASSERT_TRUE(view && view->printingView());
    view->resize(1200, 600);
    view->setFocus();
    KPPrintingView *printing = view->printingView();
    printing->scaleToFitPages();

    const auto grab = [view] {
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    // The same view with the map moved far off the paper: blank sheets.
    const auto blank = [this, &grab] {
        const float x = style()->printMapOffsetX();
        style()->setPrintMapOffsetX(1e6f);
        const QImage image = grab();
        style()->setPrintMapOffsetX(x);
        return image;
    };
    const QImage shown = grab();
    const QList<QRect> areas = printableAreasInPixels(*view, shown.size());
    ASSERT_EQ(areas.size(), 2);
    EXPECT_EQ(differingOutside(shown, blank(), areas), 0);

    // Each sheet shows what its page draws alone.
    for (int page = 1; page <= 2; ++page) {
        const SheetComparison sheet = compareSheetDrawnAlone(*view, shown, page);
        EXPECT_GT(sheet.inked, 50) << "page " << page;
        EXPECT_LT(sheet.differing, 10) << "page " << page << ", of " << sheet.inked << " inked";
    }

    // Moved on until it runs past the second sheet's edge.
    for (int i = 0; i < 50; ++i)
        QTest::keyClick(view, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(differingOutside(grab(), blank(), areas), 0);
}
