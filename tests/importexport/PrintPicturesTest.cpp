/*
 * Exports a small test map as pictures, PDF and RTF, and reads the bytes back with Qt's image
 * reader and the pdfinfo and pdftotext tools instead of trusting the exporter's own word. The
 * fixture installs the import and export services before the window is set up, and its tests then
 * work on that window's controller. Sizes pass through one fitting rule, checked first on plain
 * numbers and then on real output. The remaining tests cover an empty map, an oversized map and
 * the progress session, which is state shared through the preview class.
 */
#include "importexport/KPExportWriters.h"
#include "importexport/KPImportExportSetup.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPMapPreview.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using windowtest::branchTitled;

// What an outside PDF reader finds in the bytes: the pdfinfo line and the text.
struct PdfReading
{
    // Stays -1 when pdfinfo prints no page line, so a tool that fails to run can't pass for a
    // one-page document.
    int pages = -1;
    QString text;
};

// If the temporary file can't be written in full, the result is the default reading with -1 pages
// and no text, and the callers' checks fail on it.
PdfReading readPdf(const QByteArray &pdf)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("picture.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // Closing flushes the buffered bytes; the tools run as separate processes and could otherwise
    // see a truncated file.
    file.close();
    PdfReading reading;
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), { path });
    info.waitForFinished(30000);
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            reading.pages = line.mid(6).trimmed().toInt();
    QProcess text;
    // The dash sends the text to standard output, where it is read below.
    text.start(QStringLiteral("pdftotext"), { path, QStringLiteral("-") });
    text.waitForFinished(30000);
    reading.text = QString::fromUtf8(text.readAllStandardOutput());
    return reading;
}

// Data that can't be decoded gives an empty size, so callers can test for a failed export with the
// same call. The format comes from the content, since a buffer has no file name to go by.
QSize imageSize(const QByteArray &data, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (format)
        *format = reader.format();
    return reader.read().size();
}

class PrintPicturesTest : public windowtest::WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        // Installed ahead of the base set-up, so whatever that builds already finds the writers in
        // place.
        KPImportExportSetup::install(services.services());
        windowtest::WindowTest::SetUp();
    }
    // Starts from the all-inclusive options and overrides the quality, so a test can vary format
    // and quality with the rest unchanged.
    static QVariantMap options(int format, int quality = 80)
    {
        QVariantMap options = KPMapPreview::allInclusiveOptions(format);
        options.insert(KPMapPreview::PictureQuality, quality);
        return options;
    }
};

TEST(PrintPicturesFitTest, PicturesFitTheMaximumKeepingTheirProportions)
{
    const struct
    {
        QSizeF size, maximum, fitted;
    } cases[] = {
        { { 4000, 1000 }, { 2048, 2048 }, { 2048, 512 } },
        { { 4000, 1000 }, { 1000, 100 }, { 400, 100 } },
        { { 300, 200 }, { 2048, 2048 }, { 300, 200 } },
        { { 300, 200 }, { 0, 0 }, { 300, 200 } },
        { { 100, 900 }, { 2048, 300 }, { 100 / 3.0, 300 } },
    };
    for (const auto &row : cases) {
        const QSizeF fitted = KPMapPreview::fitSize(row.size, row.maximum);
        EXPECT_NEAR(fitted.width(), row.fitted.width(), 0.01) << row.size.width();
        EXPECT_NEAR(fitted.height(), row.fitted.height(), 0.01) << row.size.width();
    }
    QSizeF huge(40000, 10000);
    // The size is changed in place and the result tells whether it was. Here 16384 / 40000 is
    // 0.4096, which turns the height of 10000 into 4096.
    EXPECT_TRUE(KPMapPreview::capToMaximumSide(huge));
    EXPECT_EQ(huge, QSizeF(16384, 4096));
    QSizeF small(300, 200);
    EXPECT_FALSE(KPMapPreview::capToMaximumSide(small));
}

TEST_F(PrintPicturesTest, EachFormatReadsBackAtTheFittedSize)
{
    QString message;
    // Exported without a maximum to learn the map's own size, from which the expected fitted size
    // is worked out.
    const QByteArray whole = KPMapPreview::pictureForExportOptions(
        *controller, options(KPMapPreview::PNG), QSizeF(0, 0), &message);
    const QSize own = imageSize(whole);
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(message.isEmpty());
    const QSizeF maximum(100, 40);
    const QSize fitted = KPMapPreview::fitSize(QSizeF(own), maximum).toSize();
    const struct
    {
        int format;
        const char *reader;
    } cases[] = { { KPMapPreview::TIFF, "tiff" }, { KPMapPreview::JPEG, "jpeg" },
        { KPMapPreview::PNG, "png" } };
    for (const auto &row : cases) {
        const QByteArray data
            = KPMapPreview::pictureForExportOptions(*controller, options(row.format), maximum);
        QByteArray format;
        const QSize size = imageSize(data, &format);
        EXPECT_EQ(format, QByteArray(row.reader));
        // One pixel of tolerance allows for rounding, as the expected size starts from whole
        // pixels.
        EXPECT_NEAR(size.width(), fitted.width(), 1) << row.reader;
        EXPECT_NEAR(size.height(), fitted.height(), 1) << row.reader;
    }
    // JPEG quality follows the option.
    EXPECT_LT(KPMapPreview::pictureForExportOptions(
                  *controller, options(KPMapPreview::JPEG, 5), QSizeF(0, 0))
                  .size(),
        KPMapPreview::pictureForExportOptions(
            *controller, options(KPMapPreview::JPEG, 100), QSizeF(0, 0))
            .size());
    // A format code with no picture kind behind it yields empty bytes.
    EXPECT_TRUE(KPMapPreview::pictureForExportOptions(*controller, options(7), maximum).isEmpty());
}

TEST_F(PrintPicturesTest, TheExportsPictureTheMapThroughTheInstalledWriters)
{
    // Checked first because the writer is fetched and called directly below.
    ASSERT_TRUE(KPExportWriters::hasWriter(KPExportWriters::Picture));
    QString reason;
    const QByteArray png = KPExportWriters::pictureWriter()(
        controller.get(), options(KPMapPreview::PNG), QSizeF(100, 40), &reason);
    const QSize size = imageSize(png);
    // Proportions are kept, so one side reaching its maximum is enough; the other may stay below
    // it.
    EXPECT_TRUE(size.width() == 100 || size.height() == 40) << reason.toStdString();

    // The RTF text leads with the map's picture.
    KPBranchNode *root = document.documentNode()->rootBranches().first().get();
    const KPExportWriters::RTFResult rtf
        = KPExportWriters::rtfWriter()(controller.get(), root, QString(), false, QString());
    ASSERT_TRUE(rtf.ok) << rtf.reason.toStdString();
    EXPECT_TRUE(rtf.rtf.contains("\\pict")) << rtf.rtf.left(300).toStdString();
}

TEST_F(PrintPicturesTest, PdfIsTheMapAsTextOrTheComposedLayoutOnOnePage)
{
    for (const qint32 tag : { qint32(KPDocumentLayoutMindmap), qint32(KPDocumentLayoutOutline) }) {
        controller->setDocumentLayout(tag);
        const QByteArray pdf = KPMapPreview::pictureForExportOptions(
            *controller, options(KPMapPreview::PDF), QSizeF(0, 0));
        // Stops here on anything but a PDF, before the outside tools are run on it.
        ASSERT_TRUE(pdf.startsWith("%PDF")) << tag;
        const PdfReading reading = readPdf(pdf);
        EXPECT_EQ(reading.pages, 1) << tag;
        // Finding the topic title with pdftotext shows that it was written as text and not merely
        // as pixels.
        EXPECT_TRUE(reading.text.contains(QStringLiteral("A1"))) << tag;
    }
    // The outline's picture comes from the print composition.
    EXPECT_FALSE(KPMapPreview::imageForOutline(*controller).isNull());
    // The loop ended on the outline, so the preview and the branch image are made while that
    // layout is current.
    EXPECT_FALSE(KPMapPreview::generateJPGPreview(*controller).isEmpty());
    EXPECT_FALSE(KPMapPreview::generateMapImageForRootBranch(*controller, a.get()).isNull());
}

TEST_F(PrintPicturesTest, AnEmptyMapHasNothingToExport)
{
    KPDocument empty;
    ASSERT_TRUE(empty.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    // Declared after the document it shows, so the window is destroyed first.
    KPWindowController window;
    window.setDocument(&empty);
    for (const int format : { 0, 1, 2, 3 }) {
        // Fresh for each format, so a message left by the previous one can't satisfy the check.
        QString message;
        EXPECT_TRUE(
            KPMapPreview::pictureForExportOptions(window, options(format), QSizeF(0, 0), &message)
                .isEmpty());
        EXPECT_EQ(message, KPMapPreview::NothingToExportMessage) << format;
    }
}

TEST_F(PrintPicturesTest, AnUnscaledPictureOfAHugeMapIsCapped)
{
    // 900 topics in one branch make the unscaled map longer than the largest side a picture may
    // have.
    for (int i = 0; i < 900; ++i)
        b->insertBranch(branchTitled(QStringLiteral("Topic %1").arg(i)), -1);
    controller->setDocumentLayout(KPDocumentLayoutRight);
    QString message;
    const QByteArray png = KPMapPreview::pictureForExportOptions(
        *controller, options(KPMapPreview::PNG), QSizeF(0, 0), &message);
    const QSize size = imageSize(png);
    EXPECT_EQ(std::max(size.width(), size.height()), KPMapPreview::maximumPictureSide);
    // The message is set although a picture was returned: here it reports the capping, so a caller
    // can't take a message alone as a failed export.
    EXPECT_FALSE(message.isEmpty());
}

} // namespace

// The panel of a picture that waits: Cancel aborts the session, and no
// panel is left once a picture was asked for.
TEST_F(PrintPicturesTest, TheProgressPanelRunsUntilCancelled)
{
    QNProgressPanel *panel = KPMapPreview::beginModalSession();
    ASSERT_TRUE(panel);
    EXPECT_EQ(KPMapPreview::modalSession(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->labelTextField()->text(), QStringLiteral("Image Preparing..."));
    // Keeps returning the continue response until Cancel is clicked, and the abort response from
    // then on.
    EXPECT_EQ(KPMapPreview::runModalSession(), KPMapPreview::ModalContinueResponse);
    panel->cancelButton()->click();
    EXPECT_EQ(KPMapPreview::runModalSession(), KPMapPreview::ModalAbortResponse);
    KPMapPreview::endModalSession();
    EXPECT_FALSE(KPMapPreview::modalSession());
    // With no session open the answer is abort as well, so a loop that runs while told to continue
    // ends.
    EXPECT_EQ(KPMapPreview::runModalSession(), KPMapPreview::ModalAbortResponse);

    KPDocument empty;
    ASSERT_TRUE(empty.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPWindowController window;
    window.setDocument(&empty);
    // The returned image is ignored; what counts is that a request on an empty document leaves no
    // session behind.
    KPMapPreview::imageForLayout(window, KPDocumentLayoutOutline);
    EXPECT_FALSE(KPMapPreview::modalSession());
}
