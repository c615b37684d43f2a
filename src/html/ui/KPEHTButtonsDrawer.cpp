/*
 * Reads button styles from a folder and paints titled buttons from them. The public calls first go
 * through loadButtons(), which fills _buttons once, keyed by style name; later changes in the
 * folder are not noticed. drawButton() then combines the style's picture for the state with its
 * gaps, font and colour into a new image.
 */
#include "html/ui/KPEHTButtonsDrawer.h"

#include "platform/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

KPEHTButtonsDrawer::KPEHTButtonsDrawer(const QString &folder) : _folder(folder) {}

KPEHTButtonsDrawer &KPEHTButtonsDrawer::sharedButtonsDrawer()
{
    // Created on the first call and kept until the program ends, so the shipped styles are read
    // once for all callers.
    static KPEHTButtonsDrawer drawer(
        QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("Html/Buttons")));
    return drawer;
}

QStringList KPEHTButtonsDrawer::buttonNames()
{
    loadButtons();
    QStringList names = _buttons.keys();
    // The hash has no order of its own; sorting gives callers the same list each time.
    names.sort();
    return names;
}

int KPEHTButtonsDrawer::numberOfStatesForButton(const QString &name)
{
    loadButtons();
    const auto it = _buttons.constFind(name);
    // Counts the pictures that could be loaded, so a known style without a usable picture also
    // gives 0.
    return it == _buttons.cend() ? 0 : int(it->images.size());
}

std::optional<QFont> KPEHTButtonsDrawer::fontFromLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (fields.size() < 3)
        return std::nullopt;
    const double size = fields.at(1).trimmed().toDouble();
    // Written as a negated comparison so that a NaN is turned away as well; a size that is no
    // number reads as 0 and fails too. drawButton() then uses the application's font.
    if (!(size > 3))
        return std::nullopt;
    const int traits = fields.at(2).trimmed().toInt();
    QFont font(fields.at(0).trimmed());
    // The size is drawn 2 points larger than stored: a name with size 12 and traits 3 gives a bold
    // italic font of 14 points.
    font.setPointSizeF(size + 2);
    font.setBold(traits & 1);
    font.setItalic(traits & 2);
    return font;
}

namespace {

// "{{L, T}, {R, B}}": the four numbers in order, truncated; zeros where
// the text has fewer.
QRect gapsFromText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?"));
    int values[4] = {0, 0, 0, 0};
    int index = 0;
    for (auto it = number.globalMatch(text); it.hasNext() && index < 4; ++index) {
        const double value = it.next().captured().toDouble();
        // Bounded before the cast because converting a double beyond the range of int is
        // undefined.
        values[index] = std::isfinite(value) ? int(qBound(-1e6, value, 1e6)) : 0;
    }
    // The rectangle is just a holder for four numbers: its width is the right cap and its height
    // the bottom margin. "{{10, 4}, {12, 6}}" gives left 10, top 4, right 12, bottom 6.
    return QRect(values[0], values[1], values[2], values[3]);
}

} // namespace

void KPEHTButtonsDrawer::loadButtons()
{
    if (_loaded)
        return;
    // Set before reading, so a missing or empty folder is not searched again on every call.
    _loaded = true;
    const QDir folder(_folder);
    for (const QString &fileName : folder.entryList({QStringLiteral("*.btn")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        text.remove(QLatin1Char('\r'));
        const QStringList lines = text.split(QLatin1Char('\n'));
        if (lines.size() < 8)
            continue;
        Style style;
        style.font = fontFromLine(lines.at(0));
        bool ok = false;
        // The first character, the "#", is skipped without being looked at; text that is not
        // hexadecimal gives black.
        const uint rgb = lines.at(2).trimmed().mid(1).toUInt(&ok, 16);
        style.color = ok ? QColor(QRgb(0xFF000000u | (rgb & 0xFFFFFFu))) : QColor(Qt::black);
        style.gaps = gapsFromText(lines.at(3));
        for (qsizetype i = 7; i < lines.size(); ++i) {
            const QString picture = lines.at(i).trimmed();
            if (picture.isEmpty())
                continue;
            QImage image(folder.filePath(picture));
            if (!image.isNull())
                style.images.append(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        _buttons.insert(QFileInfo(fileName).completeBaseName(), style);
    }
}

QImage KPEHTButtonsDrawer::drawButton(const QString &name, const QString &title, float width, int state)
{
    loadButtons();
    const auto it = _buttons.constFind(name);
    // The index is checked against the pictures that were loaded, so the at() below stays in
    // range.
    if (it == _buttons.cend() || state < 0 || state >= it->images.size())
        return {};
    const Style &style = *it;
    const QImage &picture = style.images.at(state);
    const int pw = picture.width();
    const int ph = picture.height();
    const QFont font = style.font.value_or(QGuiApplication::font());
    const QFontMetricsF metrics(font);
    const int tw = int(std::ceil(metrics.horizontalAdvance(title) + 1));
    const int th = int(std::ceil(metrics.height()));
    // The caps are used as widths of rectangles and must not be negative. The top and bottom
    // margins only move the title and are taken as they are.
    const int left = qMax(0, style.gaps.x());
    const int top = style.gaps.y();
    const int right = qMax(0, style.gaps.width());
    const int bottom = style.gaps.height();
    const double requested = std::isfinite(width) ? width : 0;
    // The width asked for is that of the middle, without the caps: 100 with caps of 10 and 12
    // gives an image 122 wide. The maximum limits this middle part as well.
    const int content = qMin(requested < 20 ? tw : int(requested), kMaximumWidth);
    const int buttonWidth = left + content + right;

    // An image of zero size would be null and could not be painted on, hence at least one pixel
    // each way.
    QImage image(qMax(1, buttonWidth), qMax(1, ph), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source replaces the pixels with their alpha instead of blending them, so translucent parts
    // of the picture arrive unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, left, ph), picture, QRect(0, 0, left, ph));
    // A picture without a middle between its caps has nothing to repeat:
    // the caps alone are drawn.
    const int middle = pw - left - right;
    if (middle > 0) {
        // The last piece is cut to fit: a middle of 30 in a content of 70 is drawn as 30, 30 and
        // 10.
        for (int x = 0; x < content; x += middle) {
            const int piece = qMin(middle, content - x);
            painter.drawImage(QRect(left + x, 0, piece, ph), picture, QRect(left, 0, piece, ph));
        }
    }
    painter.drawImage(QRect(buttonWidth - right, 0, right, ph), picture, QRect(pw - right, 0, right, ph));

    const int space = ph - top - bottom;
    // With a picture 30 high, margins 4 and 6 and a title 14 high, the space is 20, so the title
    // sits 6 + 3 = 9 above the bottom edge. A title that does not fit rests on the bottom margin
    // and may reach into the top one.
    const int fromBottom = space > th ? bottom + int(std::floor((space - th) / 2.0)) : bottom;
    // A title wider than the content starts at the left cap and runs on to the right instead of
    // being centred.
    const int x = content > tw ? left + int(std::floor((content - tw) / 2.0)) : left;
    // The smoothed edges of the letters have to blend with the picture, which Source would not do.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(QRectF(x, ph - fromBottom - th, tw, th), Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.end();
    return image;
}
