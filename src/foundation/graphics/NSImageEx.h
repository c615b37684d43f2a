#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QColor;

// Copies and compositions of pictures: scaled and faded, tinted, rotated
// and reflected copies, a fanned-out preview of several pictures, a text
// symbol drawn large, and bundle pictures chosen by screen resolution.
// A pixel counts as a point. Main thread only (the bundle cache and fonts).
namespace NSImageEx {

// The image drawn into a new one of that size at that opacity, smoothly.
QImage imageWithSizeFraction(const QImage &image, QSize size, float fraction);
QImage imageWithSize(const QImage &image, QSize size);

// Every painted pixel takes the colour and keeps its own opacity; an
// invalid colour gives an unchanged copy.
QImage imageTintedWithColor(const QImage &image, const QColor &color);

// Turned counter-clockwise about its centre into an image just large
// enough for it (whole pixels, rounded up).
QImage imageRotatedByDegrees(const QImage &image, qreal degrees);

// Mirrored top to bottom and faded: the strongest along the top edge,
// gone at `fraction` of the height.
QImage reflectedImage(const QImage &image, float fraction);

// Null for none, the image itself for one, else the images fanned out,
// each turned 5 degrees less and placed 5 points further right and up than
// the one before, the last upright.
QImage previewCombined(const QList<QImage> &images, QSize size);

// The first line of the text in 1024 by 1024: the font sized so the ink's
// larger side is about 1024, the line centred by its used width and its
// line box.
QImage imageFromSymbol(const QString &symbol);

// A picture file of the bundle's resource folder `directory` (the resource
// folder itself when empty). A name without extension is looked for with the
// extensions TIFF, tiff, TIF, tif, PNG, png, JPEG, jpeg, JPG, jpg, JPE,
// jpe, GIF, gif, svg in turn, each first with "@2x" on screens of scale
// above 1; its path is cached for the process. Null when none is found.
QImage imageNamedInDirectory(const QString &name, const QString &directory);
// The file that lookup takes in a folder for a screen scale, uncached;
// empty when there is none.
QString imagePathNamedInFolder(const QString &name, const QString &folder, qreal scale);

} // namespace NSImageEx
