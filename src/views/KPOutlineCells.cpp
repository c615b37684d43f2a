/*
 * Draws a picture centred in a frame, a combo box with a coloured title, and the card of a text
 * note. For a note, the result of textHeight feeds cellHeight for the space it needs, hasStrip for
 * the cut and draw for the painting. cardRect and stripRect work from the same note rectangle, so
 * a caller that tests clicks has to pass the rectangle it drew with.
 */
#include "views/KPOutlineCells.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "foundation/graphics/ShadowEx.h"
#include "platform/Bundle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTextDocument>
#include <QTextOption>
#include <QToolTip>
#include <cmath>

// A size with a zero or negative side counts as empty, so {100, 0} falls back to the picture's own
// size. With no picture either, the result is an invalid size.
QSizeF KPImageTextAttachmentCell::cellSize() const
{
    if (!_size.isEmpty())
        return _size;
    return _image.isNull() ? QSizeF() : QSizeF(_image.size());
}

// The offset is floored: a picture 20 wide in a frame of 25 starts 2 in, not 2.5. Nothing is
// shrunk to fit, so one 25 wide in a frame of 20 starts 3 to the left of it.
QRectF KPImageTextAttachmentCell::imageRectInFrame(const QRectF &frame) const
{
    const QSizeF size = cellSize();
    return { frame.x() + std::floor((frame.width() - size.width()) / 2),
        frame.y() + std::floor((frame.height() - size.height()) / 2), size.width(), size.height() };
}

void KPImageTextAttachmentCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (_image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(imageRectInFrame(frame), _image);
    painter.restore();
}

KPColoredPopUpButtonCell::KPColoredPopUpButtonCell(QWidget *parent)
    : QComboBox(parent)
{
    setFrame(false);
}

void KPColoredPopUpButtonCell::setTitleColor(const QColor &color)
{
    _titleColor = color;
    update();
}

void KPColoredPopUpButtonCell::paintEvent(QPaintEvent *event)
{
    if (!_titleColor.isValid()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The complex control draws the frame and arrow without the current text, so the title appears
    // once, in _titleColor.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The title centred vertically in the colour of the row.
    const QRect text
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(_titleColor);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, currentText());
}

namespace QNOutlineTextNoteCell {

double textHeight(const QString &text, const QFont &font, double width)
{
    if (text.isEmpty())
        return 20;
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setPlainText(text);
    // Kept at 1 or more, since a negative text width turns wrapping off in QTextDocument.
    document.setTextWidth(std::max(1.0, width - 2 * inset));
    return std::ceil(document.size().height());
}

bool hasStrip(double textHeight)
{
    // A card is cut once its text with the card's margins passes the
    // collapsed height; that one test draws the strip and takes its clicks.
    return textHeight + 12 > collapsedHeight;
}

// A text 50 high gives 50 + 6 + 23 = 79; cardRect takes off 12 and the strip 17, leaving 50 for
// the text. A text 150 high gives 123 collapsed and 179 expanded.
double cellHeight(double textHeight, bool expanded)
{
    const double card = textHeight + 2 * inset;
    return (expanded ? card : std::min(card, collapsedHeight)) + footer;
}

QRectF cardRect(const QRectF &noteRect)
{
    QRectF card = noteRect.adjusted(inset, inset, -inset, -inset);
    // The card ends 9 above the foot of the note, which leaves room for the curl that draw() hangs
    // 6 below it.
    card.setHeight(card.height() - 6);
    return card;
}

QRectF stripRect(const QRectF &noteRect)
{
    const QRectF card = cardRect(noteRect);
    return { card.left(), card.bottom() - stripHeight, card.width(), stripHeight };
}

void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
    double textHeight, bool expanded)
{
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF card = cardRect(rect);
    const double bottom = card.bottom();
    // The curl's soft shadow under the card.
    QPainterPath curl;
    curl.moveTo(card.left() + 4, bottom);
    curl.lineTo(card.left() + 4, bottom + 6);
    // Both control points sit at the bottom centre of the card, so the lower edge arches: 6 below
    // the card at the ends, 1.5 in the middle.
    curl.cubicTo(QPointF(card.center().x(), bottom), QPointF(card.center().x(), bottom),
        QPointF(card.right() - 4, bottom + 6));
    curl.lineTo(card.right() - 4, bottom);
    curl.lineTo(card.left(), bottom);
    curl.closeSubpath();
    const QColor shade = QColor::fromRgbF(0.3f, 0.3f, 0.3f, 0.5f);
    NSBezierPathEx::drawBlurWithColor(painter, curl, shade, 3);
    // The card lifts off the row on a soft shadow all round.
    QPainterPath sheet;
    sheet.addRect(card);
    Shadow::withOffset({ 0, 0 }, 4, shade).drawUsingPath(painter, sheet);
    const QColor paper = QColor::fromRgbF(1.0f, 1.0f, 0.93f, 1.0f);
    painter.fillRect(card, paper);
    // The area stops above the strip and drawText clips to it, which is what cuts a collapsed
    // note.
    const QRectF textArea = card.adjusted(8, 0, -8, -stripHeight);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textArea, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    // The test ignores expanded, so a long note keeps its strip when open and can be collapsed
    // again.
    if (hasStrip(textHeight)) {
        const QRectF strip = stripRect(rect);
        painter.fillRect(strip, paper);
        QPen dash(Qt::lightGray);
        KPLineStyle::applyDashStyle(dash, 2);
        painter.setPen(dash);
        painter.drawLine(
            QPointF(strip.left(), strip.top() + 0.5), QPointF(strip.right(), strip.top() + 0.5));
        QFont small = QToolTip::font();
        small.setPointSizeF(10);
        painter.setFont(small);
        painter.setPen(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
        const QString label = platform::Bundle::main().localizedString(
            expanded ? QStringLiteral("Show less") : QStringLiteral("Show more..."));
        painter.drawText(strip.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    painter.restore();
}

} // namespace QNOutlineTextNoteCell
