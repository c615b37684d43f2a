/*
 * Reads a button definition file into font, colour, gaps and state pictures, and makes new images
 * from them. Loading starts from the defaults, takes the lines in order and stops at the first one
 * that will not do; each state picture is cut into caps and middle as it is loaded. One kind of
 * image covers a given size with the middle, the other is sized for a text and can carry that
 * text. A state without a picture yields null images of both kinds.
 */
#include "html/render/KPTemplateButton.h"

#include "html/render/KPHTMLHelper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStringDecoder>

void KPTemplateButtonInfo::initializeStructures()
{
    _fontUnderline = false;
    _buttonFont = QFont(QStringLiteral("Arial"));
    _buttonFont.setPointSize(12);
    _textColor = QColor(Qt::black);
    _stringAlignmentHrz = _stringAlignmentVert = 1;
    _renderType = 0;
    _textGaps = QMargins(10, 10, 10, 10);
    _cornerWidth = 10;
    _minButtonWidth = 30;
    for (KPHTMLButtonStruct &button : _buttonArray)
        button.reset();
}

// A path that is no file leaves the object as it was; after that check the old definition is gone.
// When the hover picture fails, the normal one is already loaded and stays enabled.
bool KPTemplateButtonInfo::loadButtonFromFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    initializeStructures();
    _filename = info.fileName();
    _filePath = info.absolutePath();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Decoding runs when the result becomes a QString, so the type must be spelled out: with auto,
    // hasError() would be asked before anything was decoded.
    const QString text = utf8(file.readAll());
    if (utf8.hasError())
        return false;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.size() < 10)
        return false;

    const QStringList font = lines[0].split(QLatin1Char('\t'));
    if (font.size() < 3)
        return false;
    // Style 5 is 1 + 4, bold and underlined. The underline is kept apart from the font and put
    // back when a text is drawn.
    const int style = font[2].trimmed().toInt();
    _buttonFont = QFont(font[0]);
    _buttonFont.setPointSize(std::max(1, font[1].trimmed().toInt()));
    _buttonFont.setBold(style & 1);
    _buttonFont.setItalic(style & 2);
    _fontUnderline = style & 4;

    const QStringList alignment = lines[1].split(QLatin1Char(','));
    if (alignment.size() < 2)
        return false;
    _stringAlignmentHrz = alignment[0].trimmed().toInt();
    _stringAlignmentVert = alignment[1].trimmed().toInt();

    const std::optional<QColor> colour = KPHTMLHelper::getColorForHTMLRepresentation(lines[2].trimmed());
    if (!colour)
        return false;
    _textColor = *colour;

    const QStringList gaps = lines[3].split(QLatin1Char(','));
    if (gaps.size() != 4)
        return false;
    const auto gap = [&gaps](int index) { return int(gaps[index].trimmed().toDouble()); };
    _textGaps = QMargins(gap(0), gap(1), gap(2), gap(3));

    _cornerWidth = lines[4].trimmed().toInt();
    _minButtonWidth = lines[5].trimmed().toInt();
    _renderType = lines[6].trimmed().toInt();

    const QDir folder(_filePath);
    for (int state = 0; state < 3; ++state) {
        const QString picture = folder.filePath(lines[7 + state].trimmed());
        if (!QFileInfo(picture).isFile())
            return false;
        _buttonArray[state].setButtonPath(picture);
        if (!loadBitmap(_buttonArray[state]))
            return false;
    }
    return true;
}

const KPHTMLButtonStruct &KPTemplateButtonInfo::getButtonForButtonState(int state) const
{
    return _buttonArray[state == Normal ? 0 : state == Hover ? 1 : 2];
}

bool KPTemplateButtonInfo::loadBitmap(KPHTMLButtonStruct &button) const
{
    // updateImage() refuses a disabled record, so the flag is set before the picture is known to
    // be good; reset() takes it back.
    button.setEnabled(true);
    button.setImage(QImage(button.buttonPath()));
    if (!button.image().isNull() && button.image().width() != 0)
        return updateImage(button);
    button.reset();
    return false;
}

bool KPTemplateButtonInfo::updateImage(KPHTMLButtonStruct &button) const
{
    if (!button.enabled() || button.image().isNull() || button.buttonPath().isEmpty())
        return false;
    const QImage &image = button.image();
    const int w = image.width();
    const int h = image.height();
    const int cw = _cornerWidth;
    button.setImageLeft(image.copy(0, 0, cw, h));
    // A picture 100 wide with caps of 10 gives a middle of 80 from x = 10; one narrower than both
    // caps gets width 0, not a negative one.
    button.setImageCenter(image.copy(cw, 0, std::max(0, w - 2 * cw), h));
    button.setImageRight(image.copy(w - cw, 0, cw, h));
    return true;
}

QImage KPTemplateButtonInfo::getImage(int state, QSize size) const
{
    return createImage(getButtonForButtonState(state), size);
}

QImage KPTemplateButtonInfo::createImage(const KPHTMLButtonStruct &button, QSize size) const
{
    if (!button.enabled() || button.image().isNull() || size.isEmpty())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    const QImage &middle = button.imageCenter();
    const int cw = _cornerWidth;
    // Only the middle is drawn: the caps are the caller's to add.
    if (!middle.isNull() && middle.width() > 0) {
        QPainter painter(&result);
        painter.setClipRect(QRect(cw, 0, size.width() - cw, size.height()));
        if (_renderType != 0) {
            // For a size 200 wide, a cap of 10 and a middle of 80, the tiles start at 10, 90 and
            // 170. The width test above keeps the step from being 0, with which the loop would not
            // end.
            for (int x = cw; x <= size.width(); x += middle.width())
                painter.drawImage(QPoint(x, 0), middle);
        } else {
            // With a size 100 wide and caps of 10, the target is 85 wide and ends at 95, five into
            // the right cap's space.
            painter.drawImage(QRect(cw, 0, size.width() - 2 * cw + 5, size.height()), middle);
        }
    }
    return result;
}

QImage KPTemplateButtonInfo::getImage(int state, const QString &text, bool showText) const
{
    const KPHTMLButtonStruct &button = getButtonForButtonState(state);
    if (!button.enabled() || button.image().isNull())
        return {};
    QFont font = _buttonFont;
    font.setUnderline(_fontUnderline);
    // An advance of 45.6 with gaps of 10 and 10 gives 65; an empty text gives 20 and so the
    // default smallest width of 30.
    const int width = std::max(
        _minButtonWidth, int(_textGaps.left() + _textGaps.right() + QFontMetricsF(font).horizontalAdvance(text)));
    const int height = button.image().height();
    if (width <= 0 || height <= 0)
        return {};
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    if (showText) {
        QPainter painter(&result);
        painter.setFont(font);
        painter.setPen(_textColor.isValid() ? _textColor : QColor(Qt::black));
        painter.drawText(QRect(_textGaps.left(), _textGaps.top() - 1, width - _textGaps.left() - _textGaps.right() - 1,
                             height - _textGaps.top() - _textGaps.bottom() - 1),
            Qt::TextSingleLine, text);
    }
    return result;
}
