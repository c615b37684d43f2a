/*
 * Draws changed copies of pictures with QPainter and finds bundle pictures by name. Most drawing
 * functions paint onto a clear premultiplied canvas and leave their input untouched. A bundle
 * lookup combines resource folder, directory and screen scale, tries candidate files in order and
 * loads the one found. Only paths of names without an extension are remembered; the picture itself
 * is read anew on each call.
 */
#include "foundation/graphics/NSImageEx.h"

#include "foundation/system/NSWorkspaceEx.h"
#include "platform/Bundle.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>
#include <cmath>

namespace NSImageEx {

namespace {
    namespace imageexdetail {

        constexpr QLatin1StringView highResolutionSuffix("@2x");

        QImage blank(QSize size)
        {
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }

        // An empty string means no such file, so callers can go on to the next candidate; a
        // directory does not count.
        QString existing(const QString &path)
        {
            return QFileInfo(path).isFile() ? path : QString();
        }

        // Strips at most one suffix: "icon@2x" and "icon" both give "icon".
        QString withoutSuffix(const QString &base)
        {
            return base.endsWith(highResolutionSuffix) ? base.chopped(highResolutionSuffix.size())
                                                       : base;
        }

        QString withSuffix(const QString &base)
        {
            return base.endsWith(highResolutionSuffix) ? base : base + highResolutionSuffix;
        }

    } // namespace imageexdetail
} // namespace

using namespace imageexdetail;

QImage imageWithSizeFraction(const QImage &image, QSize size, float fraction)
{
    QImage result = blank(size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(fraction);
    // Stretches to the whole canvas without keeping proportions: 100 by 50 drawn into 50 by 50 is
    // squeezed to half its width.
    painter.drawImage(result.rect(), image);
    return result;
}

QImage imageWithSize(const QImage &image, QSize size)
{
    return imageWithSizeFraction(image, size, 1);
}

QImage imageTintedWithColor(const QImage &image, const QColor &color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!color.isValid())
        return result;
    QPainter painter(&result);
    // SourceIn multiplies the colour's alpha by the alpha already there: opaque red on a pixel of
    // alpha 128 gives red at 128, and clear pixels stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    return result;
}

QImage imageRotatedByDegrees(const QImage &image, qreal degrees)
{
    // Pictures are y-down: a visual counter-clockwise turn is a negative one.
    QTransform turn;
    turn.rotate(-degrees);
    const QRectF bounds = turn.mapRect(QRectF(QPointF(), image.size()));
    // The small allowance stops rounding noise from adding a pixel: 100.0000001 becomes 100, while
    // a side of 141.42 still gets 142.
    QImage result = blank(QSize(qCeil(bounds.width() - 1e-6), qCeil(bounds.height() - 1e-6)));
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Painter transforms reach the drawn points in reverse order of the calls: the image is
    // centred on the origin, turned, then moved to the middle of the result.
    painter.translate(result.width() / 2.0, result.height() / 2.0);
    painter.rotate(-degrees);
    painter.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.drawImage(0, 0, image);
    return result;
}

QImage reflectedImage(const QImage &image, float fraction)
{
    QImage result = blank(image.size());
    QPainter painter(&result);
    const qreal band = image.height() * qreal(fraction);
    // The gradient is only a mask: its alpha counts, its white does not. With height 200 and
    // fraction 0.25 the alpha is 128 at the top, about 64 at row 25 and nothing from row 50 down.
    QLinearGradient fade(0, 0, 0, band);
    fade.setColorAt(0, QColor(255, 255, 255, 128));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(QRectF(0, 0, image.width(), band), fade);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.drawImage(0, 0, image.mirrored(false, true));
    return result;
}

QImage previewCombined(const QList<QImage> &images, QSize size)
{
    if (images.isEmpty())
        return {};
    if (images.size() == 1)
        return images.constFirst();
    QImage result = blank(size);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qsizetype n = images.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QImage &image = images.at(i);
        const qreal angle = qreal(n - 1 - i) * 5;
        const qreal c = qCos(qDegreesToRadians(angle));
        const qreal s = qSin(qDegreesToRadians(angle));
        const qreal w = image.width();
        const qreal h = image.height();
        // The box around the turned image decides the scale. A 100 by 100 image at 10 degrees
        // needs about 115.8 each way, so a 200 by 200 canvas scales it by about 1.73.
        const qreal bw = qAbs(w * c) + qAbs(h * s);
        const qreal bh = qAbs(h * c) + qAbs(w * s);
        // A null image has an empty box, which would make the scale divide by zero; it still
        // counts in the angles of the images before it.
        if (bw <= 0 || bh <= 0)
            continue;
        const qreal scale = qMin(size.width() / bw, size.height() / bh);
        const QSizeF drawn(w * scale, h * scale);
        painter.save();
        // Each one further right and up (y-down: up is less).
        painter.translate(size.width() / 2.0 + 5 * i, size.height() / 2.0 - 5 * i);
        painter.rotate(-angle);
        painter.translate(-drawn.width() / 2, -drawn.height() / 2);
        painter.drawImage(QRectF(QPointF(), drawn), image);
        painter.restore();
    }
    return result;
}

QImage imageFromSymbol(const QString &symbol)
{
    constexpr int side = 1024;
    QFont font = QGuiApplication::font();
    font.setPixelSize(32);
    // The ink of the glyphs, not the line box, decides the size.
    const QRectF measured = QFontMetricsF(font).tightBoundingRect(symbol);
    const qreal larger = qMax(measured.width(), measured.height());
    QImage result = blank({ side, side });
    if (larger <= 0)
        return result;
    // Scales up from the trial size of 32: ink 24 pixels across gives 32 * 1024 / 24, rounded up
    // to 1366.
    font.setPixelSize(qCeil(32 * side / larger));

    QTextLayout layout(symbol, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return result;
    }
    // The generous width keeps a symbol on one line; text that still wraps is cut, since no second
    // line is created.
    line.setLineWidth(10000);
    layout.endLayout();
    // The first line placed as the y-up text system places it: across by
    // its used width, up so that its line box sits in the middle.
    const qreal ly = line.y();
    const qreal lh = line.height();
    const qreal gy = line.ascent();
    const qreal x = std::floor((side - line.naturalTextWidth()) / 2);
    // For a line at 0, 1200 high with ascent 900, y is -688 and the baseline 812, so the box runs
    // from -88 to 1112, centred on 512.
    const qreal y = (side - (ly + lh)) / 2 + (lh - gy) - ly - gy;
    // y is the text's origin with y up; its baseline lies ly + gy above it.
    const qreal baseline = side - (y + ly + gy);
    QPainter painter(&result);
    // Drawing adds the line's own y and ascent to this point, so both are taken off first.
    line.draw(&painter, QPointF(x, baseline - ly - gy));
    return result;
}

QString imagePathNamedInFolder(const QString &name, const QString &folder, qreal scale)
{
    const QDir dir(folder);
    const QFileInfo info(name);
    if (!info.suffix().isEmpty()) {
        const QString base = info.completeBaseName();
        const QString extension = QLatin1Char('.') + info.suffix();
        if (scale > 1) {
            if (const QString found = existing(dir.filePath(withSuffix(base) + extension));
                !found.isEmpty())
                return found;
        }
        return existing(dir.filePath(withoutSuffix(base) + extension));
    }
    static const QStringList types { QStringLiteral("TIFF"), QStringLiteral("tiff"),
        QStringLiteral("TIF"), QStringLiteral("tif"), QStringLiteral("PNG"), QStringLiteral("png"),
        QStringLiteral("JPEG"), QStringLiteral("jpeg"), QStringLiteral("JPG"), QStringLiteral("jpg"),
        QStringLiteral("JPE"), QStringLiteral("jpe"), QStringLiteral("GIF"), QStringLiteral("gif"),
        QStringLiteral("svg") };
    for (const QString &type : types) {
        if (scale > 1) {
            if (const QString found = existing(dir.filePath(withSuffix(name) + u'.' + type));
                !found.isEmpty())
                return found;
        }
        if (const QString found = existing(dir.filePath(withoutSuffix(name) + u'.' + type));
            !found.isEmpty())
            return found;
    }
    return {};
}

QImage imageNamedInDirectory(const QString &name, const QString &directory)
{
    const QString folder = QDir(platform::Bundle::main().resourcePath()).filePath(directory);
    const qreal scale = NSWorkspaceEx::mainScreenScale();
    if (!QFileInfo(name).suffix().isEmpty())
        return QImage(imagePathNamedInFolder(name, folder, scale));
    static QHash<QString, QString> paths;
    const QString key = QDir(directory).filePath(name);
    auto found = paths.find(key);
    // An empty entry is searched again, so a file that appears later is still found; a path once
    // found is not checked again.
    if (found == paths.end() || found->isEmpty())
        found = paths.insert(key, imagePathNamedInFolder(name, folder, scale));
    return found->isEmpty() ? QImage() : QImage(*found);
}

} // namespace NSImageEx
