/*
 * Measures one piece of map text, sizes and places its cell, draws it and finds misspelt words in
 * it. Text, font, width and alignment are read from the node and its style into a request;
 * KPTextLines shapes it and keeps the used size, which the cell stores until its layout is
 * invalidated. Cell size, bounds and text origin follow from that size and the owner's box. Cells
 * count y upwards while laid-out lines count it downwards, so drawing and hit testing convert
 * through the text origin. Misspelt ranges index the text as last laid out.
 */
#include "layout/KPTextCell.h"

#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineBarCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPSpellCheckingController.h"
#include "model/KPTextNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace textcell_cpp {
// A title's text node hangs under its branch; a null node or another kind of parent gives null,
// which callers have to test.
KPBranchNode *titledBranch(KPNode *node)
{
    return node ? dynamic_cast<KPBranchNode *>(node->parentNode()) : nullptr;
}
// A label is never narrower.
constexpr double minimumLabelWidth = 40;

QFont decorated(QFont font, const PMTextAttributes &attributes)
{
    font.setUnderline(attributes.underline);
    font.setStrikeOut(attributes.strikethrough);
    return font;
}

Qt::Alignment lineAlignment(PMTextAlignment alignment)
{
    switch (alignment) {
    case PMTextAlignment::Center:
        return Qt::AlignHCenter;
    case PMTextAlignment::Right:
        return Qt::AlignRight;
    case PMTextAlignment::Justified:
        return Qt::AlignJustify;
    case PMTextAlignment::Left:
    case PMTextAlignment::Natural:
        break;
    }
    return Qt::AlignLeft;
}

// How far into the spare width an aligned block of lines stands.
double spareShare(PMTextAlignment alignment)
{
    // Left, natural and justified text take none of the spare width: of 30 spare, centred text
    // moves in 15 and right-aligned text 30.
    return alignment == PMTextAlignment::Center ? 0.5
        : alignment == PMTextAlignment::Right   ? 1.0
                                                : 0.0;
}
} // namespace textcell_cpp

using namespace textcell_cpp;

// Judged by the parent cell, whereas font() and alignment() ask the node.
bool KPTextCell::isConnection() const
{
    return dynamic_cast<KPConnectionCell *>(parent()) != nullptr;
}

bool KPTextCell::isFloating() const
{
    return node() && node()->isComment() && node()->isFloating();
}

QString KPTextCell::text()
{
    if (auto *connection = qobject_cast<KPConnectionNode *>(node()))
        return connection->title();
    if (node() && node()->isComment())
        return static_cast<KPReferenceNode *>(node())->title();
    KPBranchNode *branch = titledBranch(node());
    if (!branch)
        return {};
    // Over a timeline the central topic tells the dates it spans.
    if (context() && context()->isTimelineLayout() && !branch->parentBranch()
        && branch->beginDate())
        return branch->title() + QLatin1Char('\n') + KPTimelineBarCell::datesTextOfBranch(*branch);
    return branch->title();
}

QFont KPTextCell::font()
{
    if (node() && node()->isConnection()) {
        const auto style = connectionStyle();
        return decorated(
            style->connectionTextFont().value_or(QFont()), style->connectionTextAttributes());
    }
    if (node() && node()->isComment()) {
        const auto style = floatingStyle();
        return decorated(style->shownTextFont(), style->floatingTextAttributes());
    }
    KPBranchNode *branch = titledBranch(node());
    if (!branch || !context())
        return QFont();
    // The topic showing the title holds its branch's style.
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    if (topic && topic->node() == branch)
        return topic->styleValues().branchTextFont();
    auto style = context()->styleForBranch(branch);
    return style ? decorated(style->branchTextFont().value_or(QFont()),
                       style->branchTextAttributes())
                 : QFont();
}

// An alignment set in the text attributes wins over the style's default; a connection label with
// none is centred, and a title without branch or context stands left.
PMTextAlignment KPTextCell::alignment()
{
    if (node() && node()->isConnection())
        return connectionStyle()->connectionTextAttributes().alignment.value_or(
            PMTextAlignment::Center);
    // A floating text that keeps no alignment of its own stands as its
    // style's default, which the comment pane shows.
    if (node() && node()->isComment()) {
        const auto style = floatingStyle();
        return style->floatingTextAttributes().alignment.value_or(style->floatingTextAlignment());
    }
    KPBranchNode *branch = titledBranch(node());
    if (!branch || !context())
        return PMTextAlignment::Left;
    auto *topic = dynamic_cast<KPBranchCell *>(parent());
    if (topic && topic->node() == branch)
        return topic->styleValues().branchTextAlignment();
    auto style = context()->styleForBranch(branch);
    return style ? style->branchTextAttributes().alignment.value_or(style->branchTextAlignment())
                 : PMTextAlignment::Left;
}

Qt::Alignment KPTextCell::linesAlignment()
{
    return lineAlignment(alignment());
}

// Text is laid out 1000 wide at most. With word wrap on, a title takes its branch's wrap width:
// 250 stays 250, 1500 becomes 1000 and anything below 1 becomes 400. A node not held by a branch
// keeps 1000.
KPTextCell::MeasureRequest KPTextCell::measureRequest()
{
    MeasureRequest request { text(), font(), KPTextLines::containerWidth, false, linesAlignment() };
    KPBranchNode *branch = titledBranch(node());
    request.wraps = context() && context()->documentLayoutValues().wordWrap;
    if (request.wraps && branch) {
        const double wrap = branch->branchTextWrapWidth();
        request.width = wrap < 1 ? 400 : std::min(wrap, KPTextLines::containerWidth);
    }
    // Compared before the lines take the new text; afterwards the two would be equal and the
    // change would go unchecked.
    if (request.text != _lines.text())
        _reloadSpelling = true;
    return request;
}

void KPTextCell::finishMeasure(const QFont &font)
{
    _textSize = _lines.usedSize();
    // Lines without height get the font's height, rounded up, and, when they have no width either,
    // the document's minimum branch length, so that the cell does not collapse.
    if (_textSize.height() < 1) {
        _textSize.setHeight(std::ceil(QFontMetricsF(font).height()));
        if (_textSize.width() < 1 && context())
            _textSize.setWidth(context()->documentStyle().documentBranchMinLength());
    }
    _textLayoutValid = true;
}

void KPTextCell::recalculate()
{
    const MeasureRequest request = measureRequest();
    _lines.setText(request.text, request.font, request.width, request.wraps, request.alignment);
    finishMeasure(request.font);
}

std::optional<KPTextCell::MeasureRequest> KPTextCell::titleMeasureRequest()
{
    // Labels, floating texts and titles already measured are turned away; cellTextSize() measures
    // what is still stale.
    if (_textLayoutValid || !node() || node()->isComment() || node()->isConnection()
        || !titledBranch(node()))
        return std::nullopt;
    return measureRequest();
}

// Touches nothing but _lines. The font has to compare equal to the request's, or the next
// setText() with that request shapes the text again.
void KPTextCell::shapeRequest(const MeasureRequest &request, const QFont &font)
{
    _lines.measure(request.text, font, request.width, request.wraps, request.alignment);
}

// Call once shapeRequest() has finished: the used size is read from _lines, and marking the text
// valid spares cellTextSize() another measure.
void KPTextCell::takeShapedRequest(const MeasureRequest &request)
{
    finishMeasure(request.font);
}

QSizeF KPTextCell::cellTextSize()
{
    if (!_textLayoutValid)
        recalculate();
    return _textSize;
}

QSizeF KPTextCell::cellSize()
{
    if (isFloating())
        return floatingCellSize();
    // Comes before the label is wrapped: a stale measure runs recalculate(), which would put the
    // unwrapped lines back into _lines.
    const QSizeF measured = cellTextSize();
    if (isConnection() && _boxSize.width() > 0) {
        // A label wraps inside its box; the measured size stays the
        // unwrapped one, which chose the box.
        const double width = std::max(minimumLabelWidth, _boxSize.width());
        _lines.setText(text(), font(), width, true, linesAlignment());
        const QSizeF used = _lines.usedSize();
        // In a box of 120 × 30, lines using 96 × 45 give a label of 96 × 30; a box 25 wide wraps
        // at 40.
        return QSizeF(used.width() < 1 ? measured.width() : used.width(),
            std::min(used.height() < 1 ? measured.height() : used.height(), _boxSize.height()));
    }
    const QSizeF text = measured;
    // The owner's box sets the width; the text sets the height.
    if (_boxSize.width() > 0)
        return QSizeF(_boxSize.width(), std::min(text.height(), _boxSize.height()));
    return text;
}

// Rounding precedes the comparison, so going from 99.2 to 99.7 wide stores 100 the first time and
// answers false the second.
bool storeRoundedBox(QSizeF &box, QSizeF size)
{
    const QSizeF rounded(std::ceil(size.width()), std::ceil(size.height()));
    if (rounded == box)
        return false;
    box = rounded;
    return true;
}

void storeDrawsText(bool &disableDrawing, bool draws, KPLayoutContext *context)
{
    if (disableDrawing == !draws)
        return;
    disableDrawing = !draws;
    if (context)
        context->setNeedsDisplay();
}

void KPTextCell::setBoxSize(QSizeF size)
{
    if (storeRoundedBox(_boxSize, size))
        layout();
}

void KPTextCell::invalidateLayout()
{
    KPLayoutCell::invalidateLayout();
    // The lines themselves are kept, so measuring again with an unchanged request finds them
    // through isSame().
    _textLayoutValid = false;
}

void KPTextCell::layout()
{
    const QSizeF size = cellSize();
    QPointF origin = storedFrame().topLeft();
    const auto *note = dynamic_cast<KPReferenceNode *>(node());
    // A floating text without a target takes its position from its style's offset; otherwise the
    // origin already stored stays and only the size changes.
    if (isFloating() && note && !note->floatingTargetNode())
        origin = floatingStyle()->floatingTargetOffset();
    setBoundsRect(QRectF(QPointF(0, 0), size));
    setFrameRect(QRectF(origin, size));
}

QColor KPTextCell::textColor()
{
    if (auto *topic = dynamic_cast<KPBranchCell *>(parent()))
        return topic->appearance().branchTextColor();
    if (isConnection()) {
        const QColor color = connectionStyle()->connectionTextColor();
        return color.isValid() ? color : QColor(Qt::black);
    }
    if (isFloating()) {
        const QColor color = floatingStyle()->floatingTextColor();
        return color.isValid() ? color : QColor(Qt::black);
    }
    return Qt::black;
}

QColor KPTextCell::textBackgroundColor()
{
    if (auto *topic = dynamic_cast<KPBranchCell *>(parent()))
        return topic->appearance().branchTextBackgroundColor();
    if (!isFloating())
        return {};
    // As the text style hands it out: only a colour one can see.
    const QColor color
        = floatingStyle()->colorAttribute(QStringLiteral("floatingtext.bgcolor"), QColor());
    return color.isValid() && color.alphaF() > 0.1 ? color : QColor();
}

void KPTextCell::drawLabelPlate(QPainter &painter)
{
    const QRectF bounds = storedBounds();
    painter.fillRect(bounds, Qt::white);
    auto *connection = static_cast<KPConnectionCell *>(parent());
    auto style = connectionStyle();
    const QColor frame = connection->isHighlighted() ? style->connectionHoverColor()
                                                     : style->connectionColor();
    if (frame.alpha() > 0)
        painter.strokePath([&] {
            QPainterPath path;
            path.addRect(bounds);
            return path;
        }(), QPen(frame, 1));
}

KPTextCell::TextOrigin KPTextCell::textOrigin()
{
    const QRectF bounds = storedBounds();
    if (isFloating()) {
        const QRectF frame = floatingFrame();
        const bool icon = floatingStyle()->floatingTextIconShow();
        // Text starts 5 in from the frame's left edge, or 21 with the icon, and 6 below its top
        // edge.
        return { frame.x() + (icon ? 18 : 2) + 3, frame.y() + frame.height() - 6 };
    }
    // The lines stand in the width they are given as they are aligned: a
    // label's in its box, 2 in from its plate's left and top edges.
    const double share = spareShare(alignment());
    if (isConnection()) {
        // _lines holds the wrapped label, while _textSize is the unwrapped measure. In a box 120
        // wide, a centred label using 90 has 30 spare and starts 2 + 15 = 17 in from the plate's
        // edge.
        const double spare = std::max(0.0, _boxSize.width() - _lines.usedSize().width());
        return { bounds.x() + 2 + std::floor(spare * share), bounds.y() + bounds.height() - 2 };
    }
    const double offset = std::max(0.0, (bounds.width() - _textSize.width()) * share);
    return { bounds.x() + offset, bounds.y() + bounds.height() };
}

void KPTextCell::setDrawsText(bool draws)
{
    storeDrawsText(_disableDrawing, draws, context());
}

void KPTextCell::draw(QPainter &painter)
{
    if (_disableDrawing)
        return;
    // Called for its effect: an invalidated text is measured again before its size places the
    // lines.
    cellTextSize();
    if (isFloating())
        drawFloating(painter);
    else if (isConnection())
        drawLabelPlate(painter);
    const TextOrigin origin = textOrigin();
    const QRectF bounds = storedBounds();
    // The rectangle ends at origin.top, since KPTextLines::draw() hangs the first line from the
    // rectangle's upper edge.
    _lines.draw(painter, QRectF(bounds.x(), bounds.y(), bounds.width(), origin.top - bounds.y()),
        origin.x, textColor(), textBackgroundColor());
    drawMisspellings(painter, origin);
}

// Spelling ------------------------------------------------------------------------------------

void KPTextCell::updateSpelling()
{
    KPLayoutContext *layout = context();
    KPDocumentNode *document = layout ? layout->document() : nullptr;
    if (!document || !layout->showSpelling()) {
        _misspellRanges.clear();
        _reloadSpelling = true;
        if (_observingSpelling && layout)
            layout->removeSpellingCell(this);
        _observingSpelling = false;
        return;
    }
    // A text not measured yet keeps its reload flag and the ranges it had, and is checked at a
    // later request.
    if (!_reloadSpelling || !_textLayoutValid)
        return;
    const qint64 tag = document->spellDocumentTag();
    const QString language = KPSpellCheckingController::systemLanguageFromISO(
        layout->documentStyle().documentISOLanguage());
    platform::SpellChecker &checker = platform::SpellChecker::shared();
    if (!checker.hasIgnoredWords(tag)) {
        const QStringList ignored = document->ignoredWords();
        if (!ignored.isEmpty())
            checker.setIgnoredWords(ignored, tag);
    }
    // Checks the laid-out text instead of text(), so that the ranges match the positions
    // KPTextLines works with.
    _misspellRanges = checker.misspelledRanges(_lines.text(), language, tag);
    if (!_observingSpelling)
        layout->addSpellingCell(this);
    _observingSpelling = true;
    _reloadSpelling = false;
}

const QList<platform::TextRange> &KPTextCell::misspellRanges()
{
    updateSpelling();
    return _misspellRanges;
}

void KPTextCell::spellingChanged()
{
    // The old ranges stand until they are next asked for, which the redraw does.
    _reloadSpelling = true;
    if (context())
        context()->setNeedsDisplay();
}

std::optional<platform::TextRange> KPTextCell::misspeltRangeAtPoint(QPointF point)
{
    // misspellRanges() also brings the list up to date, so the loop below can read the member
    // directly.
    if (!_textLayoutValid || misspellRanges().isEmpty() || _lines.isEmpty()
        || !storedBounds().contains(point))
        return std::nullopt;
    const TextOrigin origin = textOrigin();
    // Turns the cell's point into one counted down from the text's top left: with the origin at 5,
    // 40, the point 25, 30 becomes 20, 10.
    const qsizetype index
        = _lines.characterAt(QPointF(point.x() - origin.x, origin.top - point.y()));
    for (const platform::TextRange &range : std::as_const(_misspellRanges))
        if (range.contains(index))
            return range;
    return std::nullopt;
}

QString KPTextCell::misspellWordAtPoint(QPointF point)
{
    const auto range = misspeltRangeAtPoint(point);
    return range ? _lines.text().mid(range->location, range->length) : QString();
}

void KPTextCell::correctSpelling(const QString &replacement, QPointF point)
{
    if (replacement.isNull())
        return;
    const auto range = misspeltRangeAtPoint(point);
    if (!range)
        return;
    // The ranges index the text as laid out, which begins with what the node
    // holds; a timeline's date line after it is no text of the node's.
    auto *title = qobject_cast<KPTextNode *>(node());
    auto *comment = qobject_cast<KPCommentNode *>(node());
    QString own = title ? title->text() : comment ? comment->title() : QString();
    // With a title of "Plan", 4 characters long, a range in the date line starts at 5 or later and
    // is refused. A node that is neither title nor comment leaves own empty and is refused here
    // too.
    if (range->location + range->length > own.size())
        return;
    own.replace(range->location, range->length, replacement);
    if (title)
        title->setText(own);
    else if (comment)
        comment->setTitle(own);
}

void KPTextCell::drawMisspellings(QPainter &painter, TextOrigin origin)
{
    if (misspellRanges().isEmpty())
        return;
    QPainterPath lines;
    for (const platform::TextRange &range : _misspellRanges) {
        for (const QLineF &line : _lines.underlines(range)) {
            lines.moveTo(origin.x + line.x1(), origin.top - line.y1());
            lines.lineTo(origin.x + line.x2(), origin.top - line.y2());
        }
    }
    QPen pen(Qt::red, 1, Qt::CustomDashLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setDashPattern({ 1, 2 });
    painter.strokePath(lines, pen);
}

// _measured keeps a fresh object from passing as already measured; any difference in width,
// however small, shapes the text again.
bool KPTextLines::isSame(const QString &text, const QFont &font, double width, bool wrap,
    Qt::Alignment alignment) const
{
    return _measured && width == _width && wrap == _wrap && alignment == _alignment
        && text == _text && font == _font;
}

void KPTextLines::remember(
    const QString &text, const QFont &font, double width, bool wrap, Qt::Alignment alignment)
{
    _measured = true;
    _text = text;
    _font = font;
    _width = width;
    _wrap = wrap;
    _alignment = alignment;
    _layout = shaped();
    // Aligned lines stand apart from the layout's left edge by what their
    // alignment leaves them of the layout width; the block they make up
    // begins at the leftmost.
    QRectF used;
    for (int i = 0; i < _layout->lineCount(); ++i)
        used = used.united(_layout->lineAt(i).naturalTextRect());
    // Kept apart so that isEmpty() still answers after measure() drops the layout.
    _lineCount = _layout->lineCount();
    _left = used.left();
    _used = QSizeF(std::ceil(used.width()), std::ceil(used.height()));
}

std::unique_ptr<QTextLayout> KPTextLines::shaped() const
{
    // A text layout draws nothing for a line feed; the line separator breaks
    // the line in its place and keeps every character where it was.
    QString text = _text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, _font);
    QTextOption option(_alignment);
    option.setWrapMode(_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    // Keeps the shaping data after endLayout(), so drawing and position queries need not shape
    // again.
    layout->setCacheEnabled(true);
    double y = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read
        // and the next line created.
        line.setLineWidth(_width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

void KPTextLines::setText(
    const QString &text, const QFont &font, double width, bool wrap, Qt::Alignment alignment)
{
    // A match with an earlier measure() leaves the lines unshaped; lines() makes them when needed.
    if (!isSame(text, font, width, wrap, alignment))
        remember(text, font, width, wrap, alignment);
}

void KPTextLines::measure(
    const QString &text, const QFont &font, double width, bool wrap, Qt::Alignment alignment)
{
    if (isSame(text, font, width, wrap, alignment))
        return;
    remember(text, font, width, wrap, alignment);
    _layout.reset();
}

// Null until something was measured. Though const, it may fill _layout, so two threads must not
// call it on one object together.
const QTextLayout *KPTextLines::lines() const
{
    if (!_layout && _measured)
        _layout = shaped();
    return _layout.get();
}

qsizetype KPTextLines::characterAt(QPointF point) const
{
    const QTextLayout *layout = lines();
    if (!layout || point.x() < 0)
        return -1;
    // Callers count from the block's left edge, the layout from that of its full width: with _left
    // at 450, 20 becomes 470.
    point.rx() += _left;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (point.y() < line.y() || point.y() >= line.y() + line.height())
            continue;
        // A short line in a centred or right-aligned block begins further in, so a point beside it
        // hits nothing.
        const double left = line.cursorToX(line.textStart());
        if (point.x() < left || point.x() >= left + line.naturalTextWidth())
            return -1;
        const int cursor = line.xToCursor(point.x(), QTextLine::CursorOnCharacter);
        // Held to the line's last character, so that a hit never spills over into the next line.
        return std::min<qsizetype>(cursor, line.textStart() + line.textLength() - 1);
    }
    return -1;
}

QList<QLineF> KPTextLines::underlines(const platform::TextRange &range) const
{
    QList<QLineF> result;
    const QTextLayout *layout = this->lines();
    if (!layout)
        return result;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Cuts the range to this line: characters 5 to 15 over lines of ten give 5 to 10 and 10 to
        // 15, ends not included.
        const qsizetype start = std::max<qsizetype>(range.location, line.textStart());
        const qsizetype end
            = std::min<qsizetype>(range.end(), line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const double y = line.y() + line.height() - 1;
        result << QLineF(
            line.cursorToX(int(start)) - _left, y, line.cursorToX(int(end)) - _left, y);
    }
    return result;
}

void KPTextLines::draw(QPainter &painter, const QRectF &bounds, double x, const QColor &color,
    const QColor &background) const
{
    const QTextLayout *layout = lines();
    if (!layout)
        return;
    painter.save();
    // The text system runs downwards: flip back around the top edge.
    painter.translate(0, bounds.y() + bounds.height());
    // With bounds from y 10 to 40, text y 0 lands on 40 and text y 18 on 22.
    painter.scale(1, -1);
    // Takes out the alignment's shift inside the layout, which x already accounts for.
    x -= _left;
    if (background.isValid()) {
        for (int i = 0; i < layout->lineCount(); ++i)
            painter.fillRect(layout->lineAt(i).naturalTextRect().translated(x, 0), background);
    }
    painter.setPen(color);
    layout->draw(&painter, QPointF(x, 0));
    painter.restore();
}
