/*
 * Writes the markup and CSS of texts, links and the groups that hold links or buttons. A group
 * makes a class name at each rendering, hands it to its children together with the gaps, collects
 * their markup and keeps one set of style blocks for them. A link makes its CSS only when asked
 * and stores the rules as pieces between the class names, so that a new name costs no more than a
 * join. Gaps and class name therefore have to be set before a child is asked for markup or CSS.
 */
#include "html/render/KPHTMLRenderers.h"

#include <cmath>

using namespace KPHTMLHelper;

namespace {

// Class names stay unique for the whole run, so two groups on one page,
// or one group on two renderings, never share a rule.
int s_linkGroupCounter = 0;
int s_buttonGroupCounter = 0;

QString number(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

// The DIV is placed absolutely, so it needs a positioned element around it, which the bar
// provides.
QString KPHTMLText::getHTMLAsString(const KPHTMLRenderContext &) const
{
    const QRectF &f = frame();
    const int margin = horizontalTextMargin();
    const int size = fontSize();
    // The margin is taken off on both sides: x 10, width 200 and margin 5 give left 15 and width
    // 190. The font name is prepared for CSS first and then escaped, because the style sits in an
    // attribute.
    QString html = QStringLiteral("<DIV style=\"left: %1px;  width: %2px; top: %3px; height: %4px; position: absolute; "
                                  "font-family: %5; font-size: %6px;")
                       .arg(number(f.x() + margin), number(f.width() - 2 * margin), number(f.y()),
                            number(f.height()), escaped(cssString(fontFace())), QString::number(size));
    if (fontItalic())
        html += QLatin1String(" font-style: italic; ");
    if (fontUnderline())
        html += QLatin1String(" text-decoration: underline; ");
    html += QStringLiteral(" font-weight: %1;").arg(fontWeight());
    html += QStringLiteral(" COLOR: %1;").arg(getHTMLRepresentationForColor(textColor()));
    const int alignment = textAlignment();
    // Any alignment other than 0 and 2 is centred here, while a link with an unknown alignment
    // gets no rule at all.
    html += QStringLiteral(" TEXT-ALIGN: %1;")
                .arg(alignment == 2 ? QStringLiteral("right") : alignment == 0 ? QStringLiteral("left") : QStringLiteral("center"));
    // Centres one line of text: a height of 40 and a font size of 20 give 10px above it.
    html += QStringLiteral(" PADDING-TOP: %1px;").arg(number((f.height() - size) / 2));
    html += QLatin1String(" MARGIN: 0px 0px 0px 0px; BORDER-TOP-STYLE: none; BORDER-BOTTOM-STYLE: none; "
                          "BORDER-LEFT-STYLE: none; BORDER-RIGHT-STYLE: none;\">");
    const int width = int(f.width());
    html += QStringLiteral("<span style=\"width:%1px;overflow:hidden;white-space:nowrap;\">%2</span>")
                .arg(width)
                .arg(escaped(getTextEllipsesForText(text(), qfont(), width)));
    html += QLatin1String("</DIV>");
    return html;
}

// Drops what the last container set. The stored style pieces may stay, since they are compared
// with the link's current values before they are used again.
void KPHTMLLink::copyAgainFrom(const KPPageItemDef &pattern)
{
    KPLinkDef::copyAgainFrom(pattern);
    _xGap = _yGap = _leftMargin = 0;
    _forceInline = false;
    _styleIDToUse.clear();
    _styleBlocks.clear();
}

// Clearing the blocks makes the next request build them under the new name.
void KPHTMLLink::usePredefinedStyle(const QString &styleId)
{
    _styleIDToUse = styleId;
    _styleBlocks.clear();
}

// An empty string means not made yet. The setters for gaps, margin and inline display do not clear
// it, so they have to be called before usePredefinedStyle() or before the first request.
const QString &KPHTMLLink::getStyleBlocksAsString()
{
    if (_styleBlocks.isEmpty())
        _styleBlocks = generateStyleBlocks(_styleIDToUse);
    return _styleBlocks;
}

QString KPHTMLLink::getHTMLAsString(const KPHTMLRenderContext &context)
{
    // The style blocks are made when the container asks for them: a group
    // needs those of its last link only.
    const int width = int(frame().width());
    const int height = int(frame().height());
    const QString shown = getTextEllipsesForText(text(), qfont(), width);
    // The tooltip carries the full text only where the shown text was cut.
    const QString title = shown == text() ? QString() : text();
    // Put together in one go: every page has a link per listed branch.
    return QLatin1String("<A CLASS=\"") + escaped(_styleIDToUse) + QLatin1String("\" style=\"width:")
           + QString::number(width) + QLatin1String("px;height:") + QString::number(height)
           + QLatin1String("px;overflow:hidden;white-space:nowrap; padding-top: 0px; vertical-align: middle;\" href=\"")
           + escaped(linkTarget(context, linkId())) + QLatin1String("\" title=\"") + escaped(title) + QLatin1String("\">")
           + escaped(shown) + QLatin1String("</A>");
}

// The values are in the order of the struct's members, which has to be kept. The vertical gap goes
// in only through the top margin: a gap of 6, a height of 20 and a font size of 12 give 6 + 4 =
// 10.
KPHTMLLink::StyleInputs KPHTMLLink::styleInputs() const
{
    return {fontSize(), fontFace(), _forceInline, _leftMargin, textAlignment(), _yGap + (frame().height() - fontSize()) / 2,
            _xGap, textColor(), hoveredTextColor(), pressedTextColor(), fontWeight(), fontItalic(), fontUnderline()};
}

QString KPHTMLLink::generateStyleBlocks(const QString &styleId)
{
    // Every group on every page gets a class of its own, but the rules are
    // those of the last rendering but for the class name: they are made
    // once, in the pieces between the names.
    StyleInputs inputs = styleInputs();
    // Whatever the rules depend on has to be a member of StyleInputs. A value left out would not
    // be noticed here, and the old pieces would be used on.
    if (_stylePieces.isEmpty() || !(inputs == _styleInputs)) {
        _stylePieces = styleBlockPieces(inputs);
        _styleInputs = std::move(inputs);
    }
    // The five pieces leave four places for the name: the base rule, :VISITED, :HOVER and :ACTIVE.
    return _stylePieces.join(styleId);
}

// The states come in the order visited, hover, active. Rules of equal weight win by coming later,
// so the hover colour also shows on visited links and the active colour shows over both.
QStringList KPHTMLLink::styleBlockPieces(const StyleInputs &in)
{
    QStringList pieces {QStringLiteral("\nA.")};
    QString css = QStringLiteral(" {\n  FONT-SIZE: %1px;\n  FONT-FAMILY: %2;\n")
                      .arg(QString::number(double(in.size), 'f', 6), cssString(in.face));
    // An inline link gets no FLOAT and so stays in the flow of the text around it.
    if (in.forceInline)
        css += QLatin1String("  DISPLAY: inline;\n");
    else
        css += QLatin1String("  FLOAT: left;\n") + QLatin1String(in.leftMargin < 1 ? "  DISPLAY: block;\n" : "  DISPLAY: inline;\n");
    switch (in.alignment) {
    case 0: css += QLatin1String("  TEXT-ALIGN: left;\n"); break;
    case 1: css += QLatin1String("  TEXT-ALIGN: center;\n"); break;
    case 2: css += QLatin1String("  TEXT-ALIGN: right;\n"); break;
    default: break;
    }
    css += QStringLiteral("  MARGIN-TOP: %1px;\n  MARGIN-BOTTOM: 0px;\n  MARGIN-RIGHT: %2px;\n  MARGIN-LEFT: %3px;\n")
               .arg(number(in.marginTop))
               .arg(in.xGap)
               .arg(in.leftMargin);
    css += QLatin1String("  PADDING-LEFT: 1px;\n  PADDING-RIGHT: 0px;\n  BORDER-RIGHT-STYLE: none;\n  BORDER-LEFT-STYLE: none;\n"
                         "  BORDER-TOP-STYLE: none;\n  BORDER-BOTTOM-STYLE: none;\n");
    const QString colour = getHTMLRepresentationForColor(in.colour);
    css += QStringLiteral("  COLOR: %1;\n  FONT-WEIGHT: %2;\n").arg(colour).arg(in.weight);
    if (in.italic)
        css += QLatin1String("  FONT-STYLE: italic;\n");
    css += QLatin1String(in.underline ? "  TEXT-DECORATION: underline;\n" : "  TEXT-DECORATION: none;\n");
    css += QLatin1String("}\n");
    css += QLatin1String("\nA.");
    pieces << css;
    // This piece closes the style element and starts a script that writes the hover rule, except
    // for Internet Explorer up to major version 5. The next piece reopens the element, so the
    // blocks have to be placed inside an open style element.
    pieces << QStringLiteral(":VISITED {\n  COLOR: %1;\n}\n").arg(colour)
                  + QLatin1String("</style>\n<SCRIPT LANGUAGE=JavaScript type=\"text/javascript\"><!--\n"
                                  "var startOfVersionNumber = navigator.appVersion.indexOf('MSIE', 0) + 4;"
                                  "var endOfVersionNumber = navigator.appVersion.indexOf(';', startOfVersionNumber) - 1;"
                                  "var versionNumber = parseInt(navigator.appVersion.substring(startOfVersionNumber,endOfVersionNumber));"
                                  "if (navigator.appName != 'Microsoft Internet Explorer' || versionNumber > 5) {\n"
                                  "document.writeln('<style type=\\\"text/css\\\">');\n"
                                  "document.writeln('A.");
    pieces << QStringLiteral(":HOVER {');\n") + QStringLiteral("document.writeln('  COLOR: %1;');\n").arg(getHTMLRepresentationForColor(in.hovered))
                  + QLatin1String("document.writeln('}')\n"
                                  "document.writeln('<'); // break up style end tag to avoid incorrect validation error\n"
                                  "document.writeln('/style>');\n}\n--></SCRIPT>\n<style type=\"text/css\">\n"
                                  "\nA.");
    pieces << QStringLiteral(":ACTIVE {\n  COLOR: %1;\n}\n").arg(getHTMLRepresentationForColor(in.pressed));
    return pieces;
}

QString KPHTMLPageItemGroup::getHTMLAsString(KPHTMLRenderContext &context)
{
    // Cleared before the test for children, so an empty group gives neither markup nor old styles.
    _styleBlocks.clear();
    if (childItemCount() == 0)
        return {};
    static const char *const kChildMessage =
        "Only Buttons and Links are supported as child items of a PageItemGroup object in HTML export";
    QString styleId;
    KPPageItemDef *first = childItemAtIndex(0);
    // The first child decides the name for the whole group. If it is neither a button nor a link,
    // the name stays empty and the loop still writes the supported children.
    if (qobject_cast<KPHTMLButton *>(first))
        styleId = QStringLiteral("buttongroupstyle_%1").arg(++s_buttonGroupCounter);
    else if (qobject_cast<KPHTMLLink *>(first))
        styleId = QStringLiteral("linkgroupstyle_%1").arg(++s_linkGroupCounter);
    else
        qWarning("%s", kChildMessage);
    const int gapX = childItemGapX();
    const int gapY = childItemGapY();
    // Ends earlier floats and keeps a distance above the entries: a gap of 4 gives 10px.
    QString html = QStringLiteral("<div style=\"display:block; clear:both; overflow:hidden; width:40px; height:%1px;\">&nbsp;</div>")
                       .arg(gapY + 6);
    for (qsizetype i = 0; i < childItemCount(); ++i) {
        KPPageItemDef *child = childItemAtIndex(i);
        if (auto *button = qobject_cast<KPHTMLButton *>(child)) {
            button->setButtonXGap(gapX, gapY);
            button->usePredefinedStyle(styleId);
            html += button->getHTMLAsString(context);
            // A button makes its blocks while rendering, so they are read afterwards. Each button
            // replaces those of the one before; in a group of buttons they are the same, as name
            // and gaps are shared.
            _styleBlocks = button->getStyleBlocksAsString();
        } else if (auto *link = qobject_cast<KPHTMLLink *>(child)) {
            link->setLinkXGap(gapX, gapY);
            link->usePredefinedStyle(styleId);
            html += link->getHTMLAsString(context);
            // The links share one class, so the last one's font, colours and size speak for all of
            // them.
            if (i == childItemCount() - 1)
                _styleBlocks = link->getStyleBlocksAsString();
        } else {
            qWarning("%s", kChildMessage);
        }
    }
    // The entries float, so this block clears them; without it the surrounding DIV would not grow
    // to their height.
    html += QLatin1String("<div style=\"display:block; clear:both; overflow:hidden; width:40px; height:6px;\">&nbsp;</div>");
    return html;
}

// What the bar adds to the group's position to make up for the margins of the entries. With a
// vertical gap of 5, links are moved up by 7 and buttons by 5; buttons are also moved left by the
// horizontal gap. Any other first child gives no offset.
QPointF KPHTMLPageItemGroup::correctionOffset() const
{
    KPPageItemDef *first = childItemAtIndex(0);
    if (qobject_cast<KPHTMLButton *>(first))
        return {double(-childItemGapX()), double(-childItemGapY())};
    if (qobject_cast<KPHTMLLink *>(first))
        return {0, double(-2 - childItemGapY())};
    return {};
}
