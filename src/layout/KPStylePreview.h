#pragma once

#include <QtGlobal>

class KPDocumentNode;
class QImage;

// The picture of a style in the style gallery: a sketch of a layout drawn in
// a document's styles, not a rendering of its map.
//
//     const QImage preview = KPStylePreview::styleThumbnail(*node, node->documentLayout());
namespace KPStylePreview {

// 256 × 192, for the throw-away document of a style file: drawing widens the
// line and frame widths of the styles it uses. Map layouts sketch the central
// topic and six main topics, the Gantt chart its grid and bar, the other
// layouts that have a sketch a frame; the rest are left blank.
QImage styleThumbnail(KPDocumentNode &document, qint32 layoutTag);

} // namespace KPStylePreview
