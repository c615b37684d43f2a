/*
 * Turns what a window shows into images, encoded TIFF, JPEG or PNG data, and one-page PDFs. A map
 * is laid out again in a KPLayoutContext of its own and painted through drawCanvas(); layouts
 * accepted by isComposedLayout() come from the window's print layout view as a KPComposedPicture,
 * which may need waiting behind a progress panel. Options travel in a map under the keys below,
 * and generateExportPictureWithOptions() is the step behind the encoded images. The panel is one
 * shared static session, so a begin needs its end.
 */
#include "window/KPMapPreview.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "webhost/KPHtmlLayoutView.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPWindowController.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <exception>

namespace KPMapPreview {

// Keys of the options map. The Include keys hold booleans that drawMaskForOptions() turns into
// mask bits; a missing one counts as false.
const QString IncludeBranchConnections = QStringLiteral("PictureExport_IncludeBranchConnections");
const QString IncludeFloatingPictures = QStringLiteral("PictureExport_IncludeFloatingPictures");
const QString IncludeFloatingComments = QStringLiteral("PictureExport_IncludeFloatingComments");
const QString IncludeObjectIndicator = QStringLiteral("PictureExport_IncludeObjectIndicator");
const QString IncludeCommentIndicator = QStringLiteral("PictureExport_IncludeCommentIndicator");
const QString PictureFormat = QStringLiteral("PictureExport_PictureFormat");
const QString PictureQuality = QStringLiteral("PictureExport_PictureQuality");
// Holds the unique id of the branch to picture; empty or absent means the whole map.
const QString RootBranch = QStringLiteral("PictureExport_RootBranch");
const QString NothingToExportMessage = QStringLiteral("Nothing to export");

} // namespace KPMapPreview

namespace mappreviewdetail {

using namespace KPMapPreview;

constexpr qint32 printLayout = 1000;

// False as well when no application object exists yet, so the functions that ask it return an
// empty result then.
bool onMainThread()
{
    return QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Callers that want no message pass null, so messages go through here instead of being assigned
// directly.
void say(QString *message, const QString &text)
{
    if (message)
        *message = text;
}

QString cappedMessage()
{
    // The number is formatted for the user's locale.
    return QStringLiteral("The picture was too large and was reduced to %1 pixels on its longer "
                          "side.")
        .arg(QLocale().toString(maximumPictureSide));
}

// The layout the window shows; in its print layout, the layout printed.
qint32 shownLayout(KPWindowController &window)
{
    const qint32 tag = window.documentLayout();
    // Without a print view the print tag itself is returned.
    if (tag == printLayout)
        if (KPPrintLayoutHosting *print = window.printLayoutView())
            return print->documentLayout();
    return tag;
}

// True for layouts whose picture comes ready from the print layout view instead of being drawn
// from a layout context. The type test is a range, so it depends on the order of the enumerators
// from timeline to yearwheel; outline and Gantt are recognised by tag.
bool isComposedLayout(qint32 tag)
{
    const qint32 type = KPDocumentLayoutTypeForTag(tag);
    return (type >= KPDocumentLayoutTypeTimeline && type <= KPDocumentLayoutTypeYearwheel)
        || tag == KPDocumentLayoutOutline || tag == KPDocumentLayoutGantt;
}

// A context of its own for a map picture: the window's layout (the mind map
// for the outline), the options' mask and focus, the window's filter.
std::unique_ptr<KPLayoutContext> pictureContext(
    KPWindowController &window, const QVariantMap &options)
{
    KPDocumentNode *document = window.documentNode();
    if (!document)
        return nullptr;
    qint32 tag = shownLayout(window);
    // A composed layout has no map to draw here, so the mind map stands in for it; the plain
    // timeline tag is kept.
    if (isComposedLayout(tag) && tag != KPDocumentLayoutTimeline)
        tag = KPDocumentLayoutMindmap;
    auto context = std::make_unique<KPLayoutContext>(document, tag);
    const QString root = options.value(RootBranch).toString();
    // An id that finds no branch leaves the context unfocused, and the whole map is pictured.
    if (KPBranchNode *branch = root.isEmpty() ? nullptr : document->branchForId(root))
        context->setOwnFocusedBranch(branch);
    context->setDrawMask(drawMaskForOptions(options));
    KPLayoutContext *shown = window.layoutContext();
    // The window's filter applies only while its context shows this same document.
    KPFilterNode *filter = shown && shown->document() == document ? shown->filter() : nullptr;
    // The context takes a shared pointer, so one is obtained from the node itself; a node that no
    // shared pointer owns gives null and is passed over.
    if (const std::shared_ptr<KPNode> held = filter ? filter->weak_from_this().lock() : nullptr)
        context->setFilter(std::static_pointer_cast<KPFilterNode>(held));
    // Both passes come last, so that they work with the focus, mask and filter set above.
    context->performFilter();
    context->performLayout();
    return context;
}

// Paints the source rectangle into an image of the target size. One scale, taken from the widths,
// serves both axes, so the target should keep the source's proportions: 1000 units shown on 500
// pixels give 0.5.
QImage drawContext(KPLayoutContext &context, const QRectF &source, const QSizeF &target)
{
    bool drawn = false;
    QImage image = KPComposedPicture::paintImage(target.toSize(), [&](QPainter &painter) {
        const double scale = target.width() / source.width();
        painter.scale(scale, scale);
        drawn = KPMapPreview::drawCanvas(painter, context, source);
    });
    // If drawing ended in an exception, a null image is returned instead of a half-painted one.
    return drawn ? image : QImage();
}

// The context of a map picture and the part of its canvas pictured (all
// cells, or only the drawn ones); null, after saying so, for an empty map.
std::unique_ptr<KPLayoutContext> mapPicture(KPWindowController &window, const QVariantMap &options,
    bool drawnCellsOnly, QRectF &source, QString *message)
{
    std::unique_ptr<KPLayoutContext> context = pictureContext(window, options);
    if (!context)
        return nullptr;
    // Exported images pass true and are cropped to the drawn cells; the PDF and the image of a
    // root branch take the bounds of all cells.
    source = drawnCellsOnly ? context->visibleCellsBounds() : context->cellsBounds();
    if (source.isEmpty()) {
        // This context is dropped here, so it is invalidated here; one that is returned must be
        // invalidated by the caller after drawing.
        context->invalidate();
        say(message, NothingToExportMessage);
        return nullptr;
    }
    return context;
}

// Encodes in memory and answers empty data when the writer fails. A negative quality leaves the
// writer's own default in place, as the TIFF and PNG callers do.
QByteArray encodeImage(const QImage &image, const char *format, int quality, bool progressive)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        return {};
    return data;
}

// A PDF of one page as large as the size, in points; the painter is set up
// in points from the top left.
template <typename Draw> QByteArray onePagePdf(const QSizeF &size, Draw draw)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // At 72 dots per inch one unit of the painter is one point, which makes the scale below 1.
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&pdf))
            return {};
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(pdf.logicalDpiX() / 72.0, pdf.logicalDpiY() / 72.0);
        draw(painter);
        painter.end();
    }
    return data;
}

} // namespace mappreviewdetail

namespace KPMapPreview {

namespace {

    // The cells drawn are those that meet the canvas rectangle `meeting`.
    bool drawCanvasMeeting(
        QPainter &painter, KPLayoutContext &context, const QRectF &source, const QRectF &meeting)
    {
        painter.save();
        // Flips the axes: the canvas has y going up, the painter y going down. The source's lower
        // left corner lands at (0, height) and its upper edge at y 0.
        painter.translate(0, source.height());
        painter.scale(1, -1);
        painter.translate(-source.x(), -source.y());
        bool drawn = true;
        try {
            // An exception must not skip restore() below, which would leave the caller's painter
            // flipped; it is turned into false.
            context.drawRect(painter, source, meeting);
        } catch (const std::exception &) {
            drawn = false;
        }
        painter.restore();
        return drawn;
    }

} // namespace

bool drawCanvas(QPainter &painter, KPLayoutContext &context, const QRectF &source)
{
    return drawCanvasMeeting(painter, context, source, source);
}

// Draws the same picture as the overload above but limits the cells to those in the shown part,
// which is given from the picture's top left.
bool drawCanvas(
    QPainter &painter, KPLayoutContext &context, const QRectF &source, const QRectF &shown)
{
    // The shown part in canvas coordinates, y up as the canvas has it.
    const QRectF meeting(shown.left() + source.x(), source.y() + source.height() - shown.bottom(),
        shown.width(), shown.height());
    return drawCanvasMeeting(painter, context, source, meeting);
}

// Starts from the page background, which no option turns off, and adds one bit for each option
// that is true.
qint32 drawMaskForOptions(const QVariantMap &options)
{
    qint32 mask = KPLayoutContext::DrawPageBackground;
    if (options.value(IncludeFloatingPictures).toBool())
        mask |= KPLayoutContext::DrawFloatingPictures;
    if (options.value(IncludeBranchConnections).toBool())
        mask |= KPLayoutContext::DrawBranchConnections;
    if (options.value(IncludeObjectIndicator).toBool())
        mask |= KPLayoutContext::DrawAttachmentMarks;
    if (options.value(IncludeCommentIndicator).toBool())
        mask |= KPLayoutContext::DrawNoteMarks;
    if (options.value(IncludeFloatingComments).toBool())
        mask |= KPLayoutContext::DrawFloatingComments;
    return mask;
}

// Options with every Include key on. The quality of 0 does not reach the JPEG previews below,
// which hand their own value to the encoder.
QVariantMap allInclusiveOptions(int format, const QString &rootUID)
{
    QVariantMap options { { IncludeBranchConnections, true }, { IncludeFloatingPictures, true },
        { IncludeFloatingComments, true }, { IncludeObjectIndicator, true },
        { IncludeCommentIndicator, true }, { PictureFormat, format }, { PictureQuality, 0 } };
    if (!rootUID.isEmpty())
        options.insert(RootBranch, rootUID);
    return options;
}

// Shrinks a size to fit the maximum and keeps its proportions; it never enlarges. A maximum width
// of 0 or less means no limit. 4000 by 1000 in 2048 by 2048 has the ratio 1.953125 and becomes
// 2048 by 512.
QSizeF fitSize(const QSizeF &size, const QSizeF &maximum)
{
    if (maximum.width() <= 0)
        return size;
    double width = size.width();
    double height = size.height();
    if (maximum.width() < width) {
        const float ratio = float(width / maximum.width());
        width = maximum.width();
        height = height / ratio;
    }
    // Tests the height left by the first step, so a picture too large both ways is reduced a
    // second time if still too high.
    if (height > maximum.height()) {
        const float ratio = float(height / maximum.height());
        width = width / ratio;
        height = maximum.height();
    }
    return QSizeF(width, height);
}

// Brings the size within maximumPictureSide and answers whether it had to, so that callers can
// tell the user.
bool capToMaximumSide(QSizeF &size)
{
    if (size.width() <= maximumPictureSide && size.height() <= maximumPictureSide)
        return false;
    size = fitSize(size, QSizeF(maximumPictureSide, maximumPictureSide));
    // Rounded down to whole pixels, so that a later rounding cannot pass the limit.
    size = QSizeF(std::min(std::floor(size.width()), double(maximumPictureSide)),
        std::min(std::floor(size.height()), double(maximumPictureSide)));
    return true;
}

// Gets the composed picture of a layout; a negative tag means the one shown. It asks the print
// view at once and, unless waiting is forbidden, asks again while a progress panel is up. The
// result is null without a print view, off the main thread, after a cancel, when time runs out, or
// when the window closes meanwhile.
KPComposedPicture imageForLayout(KPWindowController &window, qint32 tag, Waiting waiting)
{
    KPPrintLayoutHosting *print = window.printLayoutView();
    if (!print || !mappreviewdetail::onMainThread())
        return {};
    const qint32 layout = tag < 0 ? mappreviewdetail::shownLayout(window) : tag;
    KPComposedPicture picture = print->printImage(layout);
    if (!picture.isNull() || waiting == Waiting::Never)
        return picture;
    // A layout still settling composes once its events have run; a page
    // draws its picture when it has loaded, which takes longer.
    beginModalSession(QCoreApplication::translate("KPMapPreview", "Image processing..."));
    const bool page = KPHtmlLayoutView::isWebLayoutTag(layout);
    // Only a web page is retried, for up to 20 seconds; other layouts get one more try after a
    // round of events.
    QDeadlineTimer deadline(page ? 20000 : 0);
    // The session runs events, and one of them may close the window, and
    // its print layout with it.
    const QPointer<KPWindowController> open(&window);
    picture = print->printImage(layout);
    // Without widgets there is no panel, runModalSession() answers abort at once, and the try
    // above remains the last.
    while (picture.isNull() && runModalSession() == ModalContinueResponse) {
        // Checked after events have run and before the window is used again; the print view is
        // fetched anew because the old pointer may be stale.
        if (!open || !(print = window.printLayoutView()))
            break;
        picture = print->printImage(layout);
        if (!page || deadline.hasExpired())
            break;
        if (picture.isNull()) {
            // Pauses 20 milliseconds between tries in a local event loop, so that the page goes on
            // loading instead of being blocked by a sleep.
            QEventLoop wait;
            QTimer::singleShot(20, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    endModalSession();
    return picture;
}

namespace {

    // State of the one progress panel. The QPointer turns null if the panel is deleted elsewhere,
    // and runModalSession() then reports an abort.
    struct ModalSession
    {
        QPointer<QNProgressPanel> panel;
        bool aborted = false;
    };

    ModalSession &currentSession()
    {
        static ModalSession session;
        return session;
    }

} // namespace

// Opens the panel, or takes over one that is still open with a new label and a cleared abort flag.
// Answers null when there are no widgets.
QNProgressPanel *beginModalSession(const QString &label)
{
    ModalSession &session = currentSession();
    // Without widgets (a command-line run) there is nothing to show.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    if (!session.panel) {
        session.panel = new QNProgressPanel;
        session.panel->setWindowModality(Qt::ApplicationModal);
        QObject::connect(session.panel->cancelButton(), &QPushButton::clicked, session.panel,
            [] { abortModalSession(); });
    }
    session.aborted = false;
    session.panel->labelTextField()->setText(label.isEmpty()
            ? QCoreApplication::translate("KPMapPreview", "Image Preparing...")
            : label);
    // An empty range makes a progress bar show activity without a percentage, as the duration is
    // unknown.
    session.panel->progressIndicator()->setRange(0, 0);
    session.panel->prepare();
    session.panel->show();
    session.panel->raise();
    return session.panel;
}

// Runs one round of pending events and tells the caller whether to go on; long work calls it
// repeatedly to keep the panel responsive.
int runModalSession()
{
    ModalSession &session = currentSession();
    if (!session.panel || session.aborted)
        return ModalAbortResponse;
    QCoreApplication::processEvents();
    // Asked again because a click on Cancel is delivered while the events above are processed.
    return session.aborted ? ModalAbortResponse : ModalContinueResponse;
}

// Only sets the flag; the panel stays until the code that began the session sees the abort and
// ends it.
void abortModalSession()
{
    currentSession().aborted = true;
}

void endModalSession()
{
    ModalSession &session = currentSession();
    // Deleted at once: a deferred deletion would outlive an application
    // that quits before its event loop turns again.
    delete session.panel.data();
    session.panel = nullptr;
}

QNProgressPanel *modalSession()
{
    return currentSession().panel;
}

KPComposedPicture imageForOutline(KPWindowController &window)
{
    return imageForLayout(window, KPDocumentLayoutOutline);
}

KPComposedPicture imageForGantt(KPWindowController &window)
{
    return imageForLayout(window, KPDocumentLayoutGantt);
}

// Makes the export image of the layout shown, no larger than maxImageSize (a width of 0 or less
// sets no limit) and never beyond maximumPictureSide. Composed layouts scale their ready picture;
// maps are laid out and drawn at the target size. A null image comes with a message when there is
// nothing to export.
QImage generateExportPictureWithOptions(KPWindowController &window, const QVariantMap &options,
    const QSizeF &maxImageSize, QString *message, Waiting waiting)
{
    using namespace mappreviewdetail;
    // Cleared first, so that a text left from an earlier call is not taken for this one's.
    say(message, QString());
    if (!onMainThread() || !window.documentNode())
        return {};
    const qint32 tag = shownLayout(window);
    if (isComposedLayout(tag)) {
        const KPComposedPicture picture = imageForLayout(window, tag, waiting);
        if (picture.isNull()) {
            say(message, NothingToExportMessage);
            return {};
        }
        QSizeF size = picture.size;
        // A picture below the limit both ways keeps its exact size, without the rounding up that
        // follows.
        const bool smaller
            = size.width() < maxImageSize.width() && size.height() < maxImageSize.height();
        if (maxImageSize.width() > 0 && !smaller) {
            size = fitSize(size, maxImageSize);
            // 3000 by 1000 within 2048 by 2048 gives 2048 by 682.67, rounded up to 683. A Gantt
            // size stays fractional until toSize() rounds it.
            if (tag != KPDocumentLayoutGantt)
                size = QSizeF(std::ceil(size.width()), std::ceil(size.height()));
        }
        if (capToMaximumSide(size))
            say(message, cappedMessage());
        return picture.toImage(size.toSize());
    }
    QRectF source;
    std::unique_ptr<KPLayoutContext> context = mapPicture(window, options, true, source, message);
    if (!context)
        return {};
    QSizeF target = fitSize(source.size(), maxImageSize);
    if (target.isEmpty())
        target = maxImageSize;
    if (capToMaximumSide(target))
        say(message, cappedMessage());
    // Whole pixels are settled before drawing, because drawContext() derives its scale from this
    // width.
    QImage image = drawContext(
        *context, source, QSizeF(std::round(target.width()), std::round(target.height())));
    context->invalidate();
    return image;
}

// Draws the map as a PDF page of the same size as the cells' bounds, one canvas unit to a point:
// 800 by 600 units make a page of 800 by 600 points. No size limit applies.
QByteArray generatePDFPreviewWithOptions(
    KPWindowController &window, const QVariantMap &options, QString *message)
{
    using namespace mappreviewdetail;
    say(message, QString());
    if (!onMainThread())
        return {};
    QRectF bounds;
    std::unique_ptr<KPLayoutContext> context = mapPicture(window, options, false, bounds, message);
    if (!context)
        return {};
    const QByteArray pdf = onePagePdf(bounds.size(),
        [&](QPainter &painter) { KPMapPreview::drawCanvas(painter, *context, bounds); });
    context->invalidate();
    return pdf;
}

QByteArray generatePDFPreviewWithRootUID(KPWindowController &window, const QString &rootUID)
{
    return generatePDFPreviewWithOptions(window, allInclusiveOptions(PDF, rootUID));
}

// Reads the format from the options and returns the encoded picture. A format that is missing, no
// number or out of range gives empty data and an empty message. The size limit applies to the
// image formats only.
QByteArray pictureForExportOptions(KPWindowController &window, const QVariantMap &options,
    const QSizeF &maxImageSize, QString *message)
{
    using namespace mappreviewdetail;
    bool known = false;
    const int format = options.value(PictureFormat).toInt(&known);
    if (!known || format < TIFF || format > PDF) {
        say(message, QString());
        return {};
    }
    if (format == PDF) {
        const qint32 tag = shownLayout(window);
        // Maps are drawn straight into the PDF; composed layouts go on below and draw their ready
        // picture onto a page of its size.
        if (!isComposedLayout(tag))
            return generatePDFPreviewWithOptions(window, options, message);
        const KPComposedPicture picture = imageForLayout(window, tag);
        if (picture.isNull()) {
            say(message, NothingToExportMessage);
            return {};
        }
        say(message, QString());
        return onePagePdf(picture.size,
            [&](QPainter &painter) { picture.draw(painter, QRectF(QPointF(0, 0), picture.size)); });
    }
    const QImage image = generateExportPictureWithOptions(window, options, maxImageSize, message);
    if (image.isNull())
        return {};
    switch (format) {
    case TIFF:
        return encodeImage(image, "tiff", -1, false);
    case JPEG:
        // JPEG has no alpha channel, hence the conversion. The quality is rounded and kept within
        // 0 to 100: 84.6 gives 85 and 140 gives 100.
        return encodeImage(image.convertToFormat(QImage::Format_RGB32), "jpeg",
            qBound(0, int(std::lround(options.value(PictureQuality).toDouble())), 100), false);
    // PDF has returned above, so what is left of the accepted range is written as PNG.
    default:
        return encodeImage(image, "png", -1, false);
    }
}

QByteArray generateJPGPreviewWithMaxImageSize(
    KPWindowController &window, const QSizeF &maxImageSize, const QString &rootUID)
{
    const QImage image = generateExportPictureWithOptions(
        window, allInclusiveOptions(JPEG, rootUID), maxImageSize);
    if (image.isNull())
        return {};
    // Uses the fixed quality 80 and progressive scans, whatever the options map says.
    return mappreviewdetail::encodeImage(
        image.convertToFormat(QImage::Format_RGB32), "jpeg", 80, true);
}

QByteArray generateJPGPreview(KPWindowController &window)
{
    return generateJPGPreviewWithMaxImageSize(window, QSizeF(2048, 2048));
}

QByteArray generatePNGPreviewWithMaxImageSize(
    KPWindowController &window, const QSizeF &maxImageSize, const QString &rootUID)
{
    const QImage image
        = generateExportPictureWithOptions(window, allInclusiveOptions(PNG, rootUID), maxImageSize);
    return image.isNull() ? QByteArray() : mappreviewdetail::encodeImage(image, "png", -1, false);
}

// Joins the parts with an underscore only when there is a subtype: "img_" with name "a" and
// subtype "b" gives "img_a_b", without a subtype "img_a".
QString previewCacheKey(const QString &prefix, qint32 tag)
{
    QString subtype;
    const QString name = KPDocumentLayoutNameAndSubtypeForTag(tag, &subtype);
    return subtype.isEmpty() ? QString(prefix + name)
                             : QString(prefix + name + QLatin1Char('_') + subtype);
}

// Answers the preview of the shown layout, from the window's cache if it has one. Otherwise maps
// are drawn, outline and Gantt are grabbed from the screen, and web layouts give their last
// snapshot, so no case waits for a page to load.
QImage fastDocumentPreview(KPWindowController &window)
{
    using namespace mappreviewdetail;
    const qint32 tag = shownLayout(window);
    const QString key = previewCacheKey(QStringLiteral("img_"), tag);
    QHash<QString, QVariant> &cache = window.cachedPreview();
    if (const auto cached = cache.constFind(key); cached != cache.cend())
        return cached->value<QImage>();
    if (!onMainThread())
        return {};
    QImage image;
    switch (KPDocumentLayoutTypeForTag(tag)) {
    case KPDocumentLayoutTypeMap:
        image = generateExportPictureWithOptions(
            window, allInclusiveOptions(PNG), QSizeF(2048, 2048));
        break;
    case KPDocumentLayoutTypeOutline:
    case KPDocumentLayoutTypeGantt:
        // What the user sees of it: the scroll view around the document view.
        if (QWidget *view = window.documentView()) {
            QWidget *shown = view;
            // Climbs to the nearest scroll area; if there is none, the view itself is grabbed.
            for (QWidget *up = view->parentWidget(); up; up = up->parentWidget()) {
                if (qobject_cast<QAbstractScrollArea *>(up)) {
                    shown = up;
                    break;
                }
            }
            image = shown->grab().toImage();
        }
        break;
    case KPDocumentLayoutTypeTimeline:
    case KPDocumentLayoutTypeKanban:
    case KPDocumentLayoutTypeYearwheel:
        // A page's picture is the one it last drew.
        if (auto *web = qobject_cast<KPHtmlLayoutView *>(window.documentView()))
            image = web->snapshotImage();
        break;
    default:
        // A fishbone keeps no preview in the file.
        break;
    }
    // A null image is not stored, so the next call tries again.
    if (image.isNull())
        cache.remove(key);
    else
        cache.insert(key, image);
    return image;
}

// Pictures one branch, or the whole map when the branch is null, at the natural size of its cells;
// a size over the limit is reduced without a message.
QImage generateMapImageForRootBranch(KPWindowController &window, KPBranchNode *branch)
{
    using namespace mappreviewdetail;
    if (!onMainThread() || !window.documentNode())
        return {};
    QRectF bounds;
    std::unique_ptr<KPLayoutContext> context = mapPicture(window,
        allInclusiveOptions(PNG, branch ? branch->uniqueId() : QString()), false, bounds, nullptr);
    if (!context)
        return {};
    QSizeF size = bounds.size();
    capToMaximumSide(size);
    QImage image = drawContext(*context, bounds, size);
    context->invalidate();
    return image;
}

} // namespace KPMapPreview
