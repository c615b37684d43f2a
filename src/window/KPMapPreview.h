#pragma once

#include "window/KPPrintLayoutHosting.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

class KPBranchNode;
class KPLayoutContext;
class QNProgressPanel;
class QPainter;
class KPWindowController;

// Every picture of a document that leaves its window: the pictures and PDF
// of the picture export, the previews, and the map images conversions embed.
// Map layouts are drawn through a layout context of their own; the outline,
// the Gantt chart and the timelines through the window's print composition
// (KPPrintLayoutHosting), so they need the print layout installed.
//
//     QVariantMap options { { KPMapPreview::PictureFormat, 2 },
//                           { KPMapPreview::IncludeBranchConnections, true } };
//     QString message;
//     QByteArray png = KPMapPreview::pictureForExportOptions(
//         window, options, QSizeF(2048, 2048), &message);
//
// A maximum size whose width is not positive means no scaling; a picture is
// still never more than maximumPictureSide pixels on a side (one pixel per
// point), and a picture cut to that size says so in the message. An empty
// map gives no picture and the message NothingToExportMessage. Main thread
// only.
namespace KPMapPreview {

// The picture export's option keys.
extern const QString IncludeBranchConnections; // "PictureExport_IncludeBranchConnections"
extern const QString IncludeFloatingPictures; // "PictureExport_IncludeFloatingPictures"
extern const QString IncludeFloatingComments; // "PictureExport_IncludeFloatingComments"
extern const QString IncludeObjectIndicator; // "PictureExport_IncludeObjectIndicator"
extern const QString IncludeCommentIndicator; // "PictureExport_IncludeCommentIndicator"
extern const QString PictureFormat; // "PictureExport_PictureFormat": 0 TIFF, 1 JPEG, 2 PNG, 3 PDF
extern const QString PictureQuality; // "PictureExport_PictureQuality": JPEG quality in percent
extern const QString RootBranch; // "PictureExport_RootBranch": unique id of the branch alone

extern const QString NothingToExportMessage; // "Nothing to export"
constexpr int maximumPictureSide = 16384;

enum Format { TIFF = 0, JPEG = 1, PNG = 2, PDF = 3 };

// The layout context's draw mask for the options: always 1, and 2 floating
// pictures, 4 connections, 8 object indicators, 16 comment indicators, 64
// floating comments when included.
qint32 drawMaskForOptions(const QVariantMap &options);
// Every inclusion on, the format and the root branch given.
QVariantMap allInclusiveOptions(int format, const QString &rootUID = QString());

// A picture of the size fitted into the maximum: narrowed to the maximum
// width, then lowered to the maximum height, keeping its proportions (ratios
// in single precision). A maximum width not above 0 keeps the size.
QSizeF fitSize(const QSizeF &size, const QSizeF &maximum);
// Within maximumPictureSide on both sides; true when it had to be cut.
bool capToMaximumSide(QSizeF &size);

// Draws the canvas rectangle (y up) of a laid-out context with its top left
// at the painter's origin, y down; false when the map could not be drawn.
bool drawCanvas(QPainter &painter, KPLayoutContext &context, const QRectF &source);
// The same, with only the cells that meet the part shown (in the painter's
// coordinates, as drawn): what the whole drawing shows inside that part.
bool drawCanvas(
    QPainter &painter, KPLayoutContext &context, const QRectF &source, const QRectF &shown);

// Whether a layout still composing is waited for, under the progress panel
// (whose session turns the event loop), or answered at once with no picture,
// for a caller that tries again later and must not run events meanwhile.
enum class Waiting { WhileComposing, Never };

// The picture of the window's current layout, or null (the message says
// why when one is given).
QImage generateExportPictureWithOptions(KPWindowController &window, const QVariantMap &options,
    const QSizeF &maxImageSize, QString *message = nullptr,
    Waiting waiting = Waiting::WhileComposing);
// The picture encoded in the options' format; empty when there is no
// picture or the format is none of the four.
QByteArray pictureForExportOptions(KPWindowController &window, const QVariantMap &options,
    const QSizeF &maxImageSize, QString *message = nullptr);
// Vector PDF of the map (the outline is drawn as the mind map), one page as
// large as the map.
QByteArray generatePDFPreviewWithOptions(
    KPWindowController &window, const QVariantMap &options, QString *message = nullptr);
QByteArray generatePDFPreviewWithRootUID(KPWindowController &window, const QString &rootUID);
// Progressive JPEG at quality 80, every inclusion on.
QByteArray generateJPGPreviewWithMaxImageSize(
    KPWindowController &window, const QSizeF &maxImageSize, const QString &rootUID = QString());
// 2048 by 2048 at most.
QByteArray generateJPGPreview(KPWindowController &window);
QByteArray generatePNGPreviewWithMaxImageSize(
    KPWindowController &window, const QSizeF &maxImageSize, const QString &rootUID = QString());

// The compositions of the print layout: the outline, the Gantt chart, the
// given layout (the current one for -1); null without a print layout, when
// the layout composes nothing, or when the window closed during the wait.
KPComposedPicture imageForOutline(KPWindowController &window);
KPComposedPicture imageForGantt(KPWindowController &window);
KPComposedPicture imageForLayout(
    KPWindowController &window, qint32 tag = -1, Waiting waiting = Waiting::WhileComposing);

// The cache key of a picture of the layout: the prefix, the layout's name and,
// for the kanban and year-wheel tags, "_" and the subtype ("img_mindmap",
// "data_kanban_completion").
QString previewCacheKey(const QString &prefix, qint32 tag);
// The picture stored with a save, taken from the window's preview cache
// when there: the map at 2048 points at most with every inclusion, the
// visible part of the outline or Gantt chart; null for the other layouts.
QImage fastDocumentPreview(KPWindowController &window);

// The map laid out with the branch as its focus, at its own size.
QImage generateMapImageForRootBranch(KPWindowController &window, KPBranchNode *branch);

// The progress panel of a picture that has to wait, one for the application:
// application-modal, with a Cancel button that aborts the session.
constexpr int ModalContinueResponse = -1002;
constexpr int ModalAbortResponse = -1001;
// Opens the panel with the label (empty: "Image Preparing...") and starts
// the session; the panel of a session already open is reused.
QNProgressPanel *beginModalSession(const QString &label = QString());
// Turns the event loop once: ModalContinueResponse, or ModalAbortResponse
// once the session was aborted (or none is open).
int runModalSession();
void abortModalSession();
// Closes the panel and forgets the session.
void endModalSession();
QNProgressPanel *modalSession();

} // namespace KPMapPreview
