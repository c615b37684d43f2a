#pragma once

#include <QComboBox>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QFont;

// A picture shown inside text at a chosen size; the outline's hover tag over
// the picture column shows a topic's picture through it.
//
//     KPImageTextAttachmentCell cell(picture);
//     cell.setSize({ 100, 50 });
//     cell.drawWithFrame(painter, frame);   // centred, upright, smooth
class KPImageTextAttachmentCell
{
public:
    explicit KPImageTextAttachmentCell(const QImage &image = {}) { setImage(image); }
    const QImage &image() const { return _image; }
    void setImage(const QImage &image) { _image = image.copy(); }
    QSizeF size() const { return _size; }
    // The empty size stands for the picture's own size.
    void setSize(QSizeF size) { _size = size; }
    QSizeF cellSize() const;
    bool wantsToTrackMouse() const { return false; }
    // The rectangle the picture takes in a frame: centred, whole points.
    QRectF imageRectInFrame(const QRectF &frame) const;
    void drawWithFrame(QPainter &painter, const QRectF &frame) const;

private:
    QImage _image;
    QSizeF _size;
};

// A pop-up whose title is drawn in a colour of its own (the outline's
// priority and completion cells follow their row's text colour); an invalid
// colour draws the platform's way.
class KPColoredPopUpButtonCell : public QComboBox
{
    Q_OBJECT

public:
    explicit KPColoredPopUpButtonCell(QWidget *parent = nullptr);
    QColor titleColor() const { return _titleColor; }
    void setTitleColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _titleColor;
};

// The text notes drawn under a title in the outline: note cards cut to a
// fixed height with a "Show more..." strip. Measuring, drawing and hit
// testing share these rules, so the strip that is drawn is the strip that
// takes clicks.
namespace QNOutlineTextNoteCell {
constexpr double inset = 3;
constexpr double collapsedHeight = 100;
constexpr double footer = 23;
constexpr double stripHeight = 17;
// The note's text height within a width (empty text counts as 20).
double textHeight(const QString &text, const QFont &font, double width);
// Whether a note of that text height is cut and shows the strip.
bool hasStrip(double textHeight);
// The note's whole height in the title cell.
double cellHeight(double textHeight, bool expanded);
// The card of a note drawn in a rectangle, and the strip at its foot.
QRectF cardRect(const QRectF &noteRect);
QRectF stripRect(const QRectF &noteRect);
void draw(QPainter &painter, const QRectF &rect, const QString &text, const QFont &font,
    double textHeight, bool expanded);
} // namespace QNOutlineTextNoteCell
