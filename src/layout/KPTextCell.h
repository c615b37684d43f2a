#pragma once

#include "layout/KPLayoutCell.h"
#include "layout/KPSelectionCell.h"
#include "platform/SpellChecker.h"

#include <QFont>
#include <QLineF>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

enum class PMTextAlignment;

// One piece of map text laid out with Qt's text layout: measured at a width,
// drawn from the top edge of a rectangle down (y grows upwards in cells).
class KPTextLines
{
public:
    // The text system's container: no map text is wider.
    static constexpr double containerWidth = 1000;

    // Lays the text out at the width, each line aligned within it; the used
    // size is rounded up. The same text, font, width and wrapping as last
    // time keep the lines already laid out: a cell is measured again on every
    // invalidation, and shaping is most of what measuring costs.
    void setText(const QString &text, const QFont &font, double width, bool wrap,
        Qt::Alignment alignment = Qt::AlignLeft);
    // The same measure on any thread, keeping only the used size: the lines
    // are laid out again on the main thread when first drawn or asked for,
    // since a layout holds font engines of the thread that shaped it. Two
    // threads never measure one object at once.
    void measure(const QString &text, const QFont &font, double width, bool wrap,
        Qt::Alignment alignment = Qt::AlignLeft);
    // Lines stand aligned to one another within the widest; the used size
    // and every position below are those of that block, from its left edge.
    QSizeF usedSize() const { return _used; }
    // Where the block's left edge stands in the width the lines were laid
    // out at, as their alignment places them there.
    double alignedLeft() const { return _left; }
    bool isEmpty() const { return _lineCount == 0; }
    QString text() const { return _text; }
    // A valid background fills each line's text behind its glyphs.
    void draw(QPainter &painter, const QRectF &bounds, double x, const QColor &color,
        const QColor &background = QColor()) const;
    // Where the text runs downwards from its top left corner: the index of
    // the character under a point, -1 off the text; and the lines under a
    // range of characters, one per line it touches, 1 above the line's foot.
    qsizetype characterAt(QPointF point) const;
    QList<QLineF> underlines(const platform::TextRange &range) const;

private:
    bool isSame(const QString &text, const QFont &font, double width, bool wrap,
        Qt::Alignment alignment) const;
    void remember(const QString &text, const QFont &font, double width, bool wrap,
        Qt::Alignment alignment);
    std::unique_ptr<QTextLayout> shaped() const;
    // The lines as last measured, laid out now if only their size was kept.
    const QTextLayout *lines() const;

    mutable std::unique_ptr<QTextLayout> _layout;
    bool _measured = false;
    QString _text;
    QSizeF _used;
    int _lineCount = 0;
    // Where the block's left edge lies in the layout's own lines.
    double _left = 0;
    QFont _font;
    double _width = 0;
    bool _wrap = false;
    Qt::Alignment _alignment;
};

// What the map's text cells share of their owner's hold on them: the box
// the owner gives, rounded up on both sides (answers whether it changed),
// and whether the text shows (a change asks the view to draw again).
bool storeRoundedBox(QSizeF &box, QSizeF size);
void storeDrawsText(bool &disableDrawing, bool draws, KPLayoutContext *context);

// One piece of map text, measured with wrapping and drawn line by line from
// the top edge down (y grows upwards in the cell): the title of a topic; the
// label of a connection, which wraps inside the box its connection gives it
// and draws on a white plate framed in the connection's colour; or a
// floating text note, framed and filled as its floating style says, with a
// speech-bubble icon, placed by its stored offset and resized by the
// selection's knobs.
class KPTextCell : public KPLayoutCell, public KPSelectionCell_Resizing
{
public:
    using KPLayoutCell::KPLayoutCell;

    bool isConnection() const;
    bool isFloating() const;
    // A floating text's size for its unwrapped text width, the size its
    // wrapped lines use and whether the icon shows: as wide as the text
    // runs, a margin of 14, 16 more for the icon, at least 20 high with the
    // icon.
    static QSizeF floatingSize(double textWidth, QSizeF used, bool icon);

    // Floating texts: "targetOffset" and "textWidth".
    QVariantMap resizing_state() override;
    void resizing_setState(const QVariantMap &state) override;
    void resizing_setFrame(const QRectF &frame, int tracksX, int tracksY) override;

    // The measured size of the text at the layout width, each side rounded up.
    QSizeF cellTextSize();
    QSizeF cellSize();
    QSizeF boxSize() const { return _boxSize; }
    // Rounds both sides up; a new box lays the cell out again.
    void setBoxSize(QSizeF size);
    QString text();
    // The font with the underline and strike-through of the text style.
    QFont font();
    // How the lines stand to one another and in the cell's width.
    PMTextAlignment alignment();
    Qt::Alignment linesAlignment();

    // A title measured in three steps, so that a layout pass can shape many
    // titles on worker threads: the request, read on the main thread (none
    // when the text is measured already or is not a topic's title); the
    // shaping, on any thread, with a copy of the font that no other thread
    // uses; and the result, taken on the main thread, where the next measure
    // finds it.
    struct MeasureRequest
    {
        QString text;
        QFont font;
        double width = 0;
        bool wraps = false;
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    std::optional<MeasureRequest> titleMeasureRequest();
    void shapeRequest(const MeasureRequest &request, const QFont &font);
    void takeShapedRequest(const MeasureRequest &request);

    // A floating text linked to a branch shows only while the branch's
    // topic does.
    bool isVisible() const override;
    bool hitTest(QPointF point) override;
    void invalidateLayout() override;
    void draw(QPainter &painter) override;
    // An editor over the text hides it, so that no copy shows through.
    void setDrawsText(bool draws);
    bool drawsText() const { return !_disableDrawing; }

    // Spelling, while the context shows it: the misspelt words are checked
    // when first needed after the text changed, and underlined in red dots.
    // The word under a local point, or a null string; its correction is
    // written to the node (a title's text or a floating text's title).
    QString misspellWordAtPoint(QPointF point);
    void correctSpelling(const QString &replacement, QPointF point);
    // A word was ignored: checks again and redraws.
    void spellingChanged();
    const QList<platform::TextRange> &misspellRanges();

protected:
    void layout() override;

private:
    // Where the text's lines start: the left edge and the top, the lines
    // running down from there.
    struct TextOrigin
    {
        double x = 0;
        double top = 0;
    };
    TextOrigin textOrigin();
    // Checks the laid-out text when it changed since the last check.
    void updateSpelling();
    std::optional<platform::TextRange> misspeltRangeAtPoint(QPointF point);
    void drawMisspellings(QPainter &painter, TextOrigin origin);
    void recalculate();
    MeasureRequest measureRequest();
    void finishMeasure(const QFont &font);
    QColor textColor();
    // The text style's background behind the lines; invalid for none.
    QColor textBackgroundColor();
    void drawLabelPlate(QPainter &painter);
    // KPTextCellFloating.cpp.
    QSizeF floatingCellSize();
    double floatingWrapWidth();
    QRectF floatingFrame();
    void drawFloating(QPainter &painter);

    KPTextLines _lines;
    QSizeF _textSize;
    QSizeF _boxSize;
    bool _textLayoutValid = false;
    bool _disableDrawing = false;
    QList<platform::TextRange> _misspellRanges;
    bool _observingSpelling = false;
    // Also set while spelling is off, so that switching it on checks an
    // unchanged text. Checking waits for the ranges to be needed: a large
    // map checks the topics it draws, not every topic it measures.
    bool _reloadSpelling = true;
};
