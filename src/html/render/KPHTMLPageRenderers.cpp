/*
 * Builds the HTML of a page, its bars and its picture buttons as strings. The page lets each part
 * write its markup and then reads that part's style blocks, so head, collected CSS and body are
 * only joined at the end. A bar works the same way with its navigation item, which is a group, a
 * tree list or a level list. The render context is passed down through the calls, takes in the
 * pictures and gives back the paths that the markup names. The page tells a bar which side it is
 * on before rendering it, because the bar's markup depends on that.
 */
#include "html/render/KPHTMLRenderers.h"

#include <QFileInfo>
#include <QPainter>

using namespace KPHTMLHelper;

namespace {

// Bars number their tree and level lists apart, for the whole run.
int s_treeStyleCounter = 0;
int s_levelListStyleCounter = 0;

// Rounds to a whole number, while the int() casts elsewhere cut the fraction off: 12.6 becomes
// "13" here and 12 there.
QString pixels(double value)
{
    return QString::number(value, 'f', 0);
}

// Moves what follows down by y. A height cannot be negative, so for y below zero the caller's
// fixed markup is written instead, and zero writes nothing. For example, 7.4 gives a block of 7px.
QString spacer(double y, const char *negative)
{
    if (y > 0)
        return QStringLiteral("<div style=\"HEIGHT: %1px\"><FONT size=\"1px\"></FONT></div>\n")
            .arg(pixels(y));
    if (y < 0)
        return QLatin1String(negative);
    return {};
}

} // namespace

// The base class lays out the children first, then the resulting height is raised to the minimum.
// It is never lowered: with a minimum of 450, a height of 300 becomes 450 and one of 600 stays.
void KPHTMLBar::autoPositionChildItems()
{
    KPBarDef::autoPositionChildItems();
    if (frame().height() < _minHeight) {
        QRectF f = frame();
        f.setHeight(_minHeight);
        setFrame(f);
    }
}

// Only groups are emptied. The group itself stays in the bar and can be filled again, and titles,
// tree lists and level lists are left as they are.
void KPHTMLBar::removePageItems()
{
    for (qsizetype i = 0; i < childCount(); ++i) {
        if (auto *group = qobject_cast<KPHTMLPageItemGroup *>(childItemAtIndex(i)))
            group->clearChildItems();
    }
}

// Needs the bar's side and frame to be settled. The style blocks belong to this call and are
// replaced by the next one, so the caller reads them right after the markup.
QString KPHTMLBar::getHTMLAsString(KPHTMLRenderContext &context)
{
    // Cleared before anything else, so that the early return for a bar without navigation does not
    // leave the blocks of an earlier page behind.
    _styleBlocks.clear();
    const QRectF bar = frame();
    auto *title = qobject_cast<KPHTMLText *>(childItemAtIndex(0));
    KPPageItemDef *navigation = nullptr;
    // Only the first two children are looked at and the first match wins. The title is optional,
    // so the navigation item may be at index 0 or 1; one further back is not found.
    for (int i = 0; i < 2 && !navigation; ++i) {
        KPPageItemDef *child = childItemAtIndex(i);
        if (qobject_cast<KPPageItemGroupDef *>(child) || qobject_cast<KPTreeListDef *>(child)
            || qobject_cast<KPLevelListDef *>(child))
            navigation = child;
    }
    const QString colour = getHTMLRepresentationForColor(backgroundColor());
    QString imagePath;
    if (hasBackgroundImage())
        imagePath = context.addResourceToResourceFolder(2, getAbsoluteFilePath(backgroundImage()));
    // The slash is kept so that folders still separate, and everything else unusual is encoded: "a
    // b/c.png" becomes "a%20b/c.png". A single quote becomes %27 and so cannot end the url('...')
    // around it.
    const QString imageUrl = QString::fromLatin1(QUrl::toPercentEncoding(imagePath, "/"));

    QString html = QStringLiteral("\n<!-- Start of Bar -->\n");
    // Only a left bar states its width. A top bar fills the table of page width that the page puts
    // around it.
    const QString widthPiece = _leftBar ? QStringLiteral(" WIDTH: %1px;").arg(width()) : QString();
    // Without navigation the bar is one block with its background, complete with its end comment,
    // and the title is not written.
    if (!navigation) {
        html += QStringLiteral("<DIV style=\"");
        if (!imagePath.isEmpty())
            html += QStringLiteral("background-image:url('%1'); ").arg(imageUrl);
        html += QStringLiteral("BACKGROUND-COLOR: %1; HEIGHT: %2px;").arg(colour).arg(height());
        html += widthPiece + QStringLiteral(" CLEAR: both; DISPLAY: block;\">\n</DIV>\n<!-- End of of Bar -->\n");
        return html;
    }
    QString background;
    if (!imagePath.isEmpty())
        background += QStringLiteral(" background-image:url('%1');").arg(imageUrl);
    // This piece also closes the style attribute and the tag, so it has to come after every other
    // style of the DIV it is joined to.
    background += QStringLiteral(" BACKGROUND-COLOR: %1; BACKGROUND-REPEAT: no-repeat\">\n").arg(colour);
    // The title is placed absolutely. Its offsets count from the bar's outer DIV, which is why
    // that DIV is written with position: relative in both branches below.
    const QString titleHtml = title && title->isVisible() ? title->getHTMLAsString(context) : QString();
    const QString inner = QStringLiteral("<DIV style=\"") + background;
    const QRectF item = navigation->frame();
    // Closes the three DIVs that both branches open: the outer one, the inner one that repeats the
    // background, and the padded one around the entries.
    const QString tail = QStringLiteral("</DIV></DIV></DIV>\n");

    if (auto *group = qobject_cast<KPHTMLPageItemGroup *>(navigation)) {
        const QPointF c = group->correctionOffset();
        int h = int(bar.height());
        // A top bar with entries goes by its minimum height, not by its frame. The minimum starts
        // at 0, and a height below 8 is not written at all, so such a bar grows with its entries.
        if (!_leftBar && group->childItemCount() > 0)
            h = _minHeight;
        html += h >= 8 ? QStringLiteral("<DIV style=\"position: relative; HEIGHT: %1px;").arg(h)
                       : QStringLiteral("<DIV style=\"position: relative;");
        html += widthPiece + QStringLiteral(" CLEAR: both; DISPLAY: block;") + background + titleHtml + inner;
        // The correction takes back the gaps that the entries bring along themselves. With the
        // item at x 10 and y 20 and buttons with gaps of 4 and 5, the spacer is 15px and the left
        // padding 6px.
        html += spacer(c.y() + item.y(), "<div style=\" \"><FONT size=\"1px\"></FONT></div>\n");
        html += QStringLiteral("<DIV style=\"PADDING-LEFT: %1px;").arg(pixels(c.x() + item.x()));
        // Without a width the DIV, being a block, runs on to the right edge of its parent.
        if (!group->extendToRightParentEdge())
            html += QStringLiteral(" WIDTH: %1px;").arg(pixels(item.width()));
        html += QStringLiteral("\">\n") + group->getHTMLAsString(context) + tail;
        // The group fills its style blocks while it renders, so they are read after its markup.
        _styleBlocks += group->getStyleBlocksAsString();
    } else {
        // Tree and level lists draw their entries themselves.
        auto *tree = qobject_cast<KPHTMLTreeList *>(navigation);
        auto *levels = qobject_cast<KPHTMLLevelList *>(navigation);
        // The surrounding DIV follows the definition's type, while the entries need the renderer's
        // type. A list that is only a definition gets the DIV with nothing in it.
        const bool isTree = qobject_cast<KPTreeListDef *>(navigation);
        const QString styleId = QStringLiteral("treestyle%1").arg(isTree ? ++s_treeStyleCounter : ++s_levelListStyleCounter);
        html += QStringLiteral("<DIV style=\"position: relative; HEIGHT: %1px;").arg(pixels(bar.height()));
        html += widthPiece + QStringLiteral(" CLEAR: both; DISPLAY: block;") + background + titleHtml + inner;
        html += spacer(item.y(),
            isTree ? "<div style=\"\"><FONT size=\"1px\"></FONT></div>\n"
                   : "<div style=\" \"><FONT size=\"1px\"></FONT></div>\n");
        // The padding adds to the width, so twice the left offset is taken off to leave the same
        // margin on the right: 200 wide at x 10 gives 180. A list narrower than its margins gets
        // 0, not a negative width. Entries that are too wide scroll.
        if (isTree)
            html += QStringLiteral("<DIV style=\"margin:0px; PADDING-LEFT: %1px; WIDTH: %2px; "
                                   "OVERFLOW: auto; OVERFLOW-X: auto; "
                                   "overflow: -moz-scrollbars-horizontal-auto;\">\n")
                        .arg(pixels(item.x()))
                        .arg(qMax(0, int(item.width() - 2 * item.x())));
        else
            html += QStringLiteral("<DIV style=\"PADDING-LEFT: %1px; WIDTH: %2px;\">")
                        .arg(pixels(item.x()), pixels(item.width()));
        if (tree) {
            // The class name is set before rendering, and the style blocks, which are a stored
            // string, are read after it.
            tree->usePredefinedStyle(styleId);
            html += tree->getHTMLAsString(context);
            _styleBlocks += tree->getStyleBlocksAsString();
        } else if (levels) {
            levels->usePredefinedStyle(styleId);
            html += levels->getHTMLAsString(context);
            _styleBlocks += levels->getStyleBlocksAsString();
        }
        html += tail;
    }
    html += QStringLiteral("<!-- End of of Bar -->\n");
    return html;
}

void KPHTMLPage::removePageItems()
{
    if (auto *left = qobject_cast<KPHTMLBar *>(leftBar()))
        left->removePageItems();
    if (auto *top = qobject_cast<KPHTMLBar *>(topBar()))
        top->removePageItems();
}

// Changes the bars as it goes: it sets their side and may raise the left bar's minimum height, and
// both stay set after the call.
QString KPHTMLPage::getHTMLAsString(KPHTMLRenderContext &context)
{
    auto *top = qobject_cast<KPHTMLBar *>(topBar());
    auto *left = qobject_cast<KPHTMLBar *>(leftBar());
    auto *area = qobject_cast<KPHTMLContentArea *>(contentArea());
    const int pageWidth = width();
    // The height comes from the context's page width in a ratio of 4 to 3, so 800 gives 600. The
    // table widths below use the page's own width.
    const int baseHeight = int(float(context.pageWidth()) / 1.33333f);
    int contentHeight = baseHeight;
    if (top) {
        top->setLeftBar(false);
        contentHeight = baseHeight - top->height();
    }
    if (left) {
        left->setLeftBar(true);
        // With a height of 600 and a top bar of 100, the left bar gets a minimum of 500. A larger
        // minimum is kept. The value is applied in autoPositionChildItems(), so it counts from the
        // bar's next layout.
        if (left->minHeight() < contentHeight)
            left->setMinHeight(contentHeight);
    }

    QString styles;
    QString html = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n <HEAD>\n");
    html += QStringLiteral("<TITLE>%1</TITLE>\n").arg(escaped(_pageTitle));
    html += QStringLiteral("<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\n");
    html += QStringLiteral("<META name=\"description\" content=\"%1\">\n").arg(escaped(siteDescriptionMetaData()));
    html += QStringLiteral("<META name=\"keywords\" content=\"%1 %2\">\n")
                .arg(escaped(siteKeywordsMetaData()), escaped(_pageSpecificKeywords));
    // The style blocks are known once the body is made; they go between
    // this head and the rest.
    const QString head = html + QStringLiteral("<style type=\"text/css\">");
    // The string starts anew here and now holds only what follows the style blocks.
    html = QStringLiteral("</style>\n");
    html += QStringLiteral(" <script type=\"text/javascript\" src=\"obj_embed_functions.js\"></script>\n </HEAD>\n");
    html += QStringLiteral(" <BODY style=\"margin: 0px; width:%1px; height:100%; padding:0px; FONT-FAMILY: Arial; \">\n")
                .arg(pageWidth);
    if (top) {
        html += QStringLiteral("<table cellpadding=0 cellspacing=0 style=\"width:%1px;\"><tr><td>").arg(pageWidth);
        html += top->getHTMLAsString(context) + QStringLiteral("</td></tr></table>");
        // Has to follow the bar's rendering, which clears and refills these blocks.
        styles += top->getStyleBlocksAsString();
    }
    html += QStringLiteral("<table cellpadding=0 cellspacing=0 style=\"width:%1px;\"><tr style=\"height: 100%\">").arg(pageWidth);
    // Stays 0 without a left bar, so the content cell gets the whole page width. With a page of
    // 800 and a bar of 180 it gets 620.
    int leftWidth = 0;
    if (left) {
        // The cell has the bar's colour too, so the column stays coloured where the cell is taller
        // than the bar's own DIV.
        html += QStringLiteral("<td width=\"%1\" valign=\"top\" style=\"BACKGROUND-COLOR: %2;\">")
                    .arg(left->width())
                    .arg(getHTMLRepresentationForColor(left->backgroundColor()));
        html += left->getHTMLAsString(context) + QStringLiteral("</td>");
        styles += left->getStyleBlocksAsString();
        leftWidth = left->width();
    }
    const QString areaColour = getHTMLRepresentationForColor(area ? area->backgroundColor() : QColor(Qt::white));
    html += QStringLiteral("<td width=\"%1\" height=\"100%\" valign=\"top\" style=\"BACKGROUND-COLOR: %2;")
                .arg(pageWidth - leftWidth)
                .arg(areaColour);
    // On a site map page a frame stands in place of the content area's markup. The area is not
    // rendered then, so its background picture is written here.
    if (_isSiteMap) {
        QString image;
        if (area && area->useBackgroundImage())
            image = context.addResourceToResourceFolder(2, area->getAbsoluteFilePath(area->backgroundImage()));
        // A path is only set when there is an area, so the area needs no second test here.
        // Placement 1 repeats the picture, any other value shows it once.
        if (!image.isEmpty())
            html += QStringLiteral(" background-image:url('%1'); background-position: left top; BACKGROUND-REPEAT: %2;")
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(image, "/")),
                             area->backgroundImagePlacement() == 1 ? QStringLiteral("repeat") : QStringLiteral("no-repeat"));
        html += QStringLiteral("\">");
        // The frame does not scroll, so the size given to setSiteMapImageWidth() has to hold the
        // whole map.
        html += QStringLiteral("<IFRAME frameborder=\"0\" style=\"border-width:0px; margin:0px; \" WIDTH=\"%1\" HEIGHT=\"%2\" "
                               "SRC=\"_sitemap.htm\" scrolling=\"no\"></IFRAME>\n")
                    .arg(_siteMapImageWidth)
                    .arg(_siteMapImageHeight);
    } else {
        // The content area draws its own background.
        html += QStringLiteral("\">");
        if (area) {
            html += area->getHTMLAsString(context);
            styles += area->getStyleBlocksAsString();
        }
    }
    html += QStringLiteral("</td></tr></table></BODY>\n</HTML>\n");
    // The styles land inside the style element that the head leaves open. A link's blocks close
    // and reopen that element around a script, so they only work in this place.
    return head + styles + html;
}

// Gaps, class name and style blocks come from the last container, not from the pattern, so a
// reused button has to lose them.
void KPHTMLButton::copyAgainFrom(const KPPageItemDef &pattern)
{
    KPButtonDef::copyAgainFrom(pattern);
    _xGap = _yGap = 0;
    _styleIDToUse.clear();
    _styleBlocks.clear();
}

// State 0 is the normal picture, 1 the hovered one and any other value the pressed one. The result
// is empty when the style has no such picture, when it cannot be read or when the button has no
// area; callers must check for that.
QString KPHTMLButton::createPrestretchedButton(KPHTMLRenderContext &context, int state, bool drawText)
{
    const std::optional<QString> source = state == 0 ? defaultImagePath() : state == 1 ? hoveredImagePath() : pressedImagePath();
    if (!source || source->isEmpty())
        return {};
    const QString path = getAbsoluteFilePath(*source);
    const QSize size = globalRect().size().toSize();
    const QString text = drawText ? getTextEllipsesForText(this->text(), qfont(), size.width()) : QString();
    const QString key = QStringLiteral("button\n%1\n%2x%3\n%4\n%5").arg(path).arg(size.width()).arg(size.height()).arg(state).arg(text);
    const QImage picture(path);
    if (picture.isNull() || picture.width() == 0 || picture.height() == 0 || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the finished image is handed to the context.
        QPainter painter(&image);
        const int w = picture.width();
        const int h = picture.height();
        // The outer quarters keep their width and only the middle is stretched sideways; the
        // height is stretched throughout. A picture 100 wide on a button of 200 gives caps of 25
        // and a middle of 50 drawn 150 wide.
        const int cap = w / 4;
        const int width = size.width();
        const int height = size.height();
        // Source mode replaces pixels together with their transparency. Where the caps overlap on
        // a narrow button, the right one covers the left instead of blending with it.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(0, 0, cap, height), picture, QRect(0, 0, cap, h));
        // A button narrower than its caps keeps the caps only.
        if (width - 2 * cap > 0)
            painter.drawImage(QRect(cap, 0, width - 2 * cap, height), picture, QRect(cap, 0, w - 2 * cap, h));
        painter.drawImage(QRect(width - cap, 0, cap, height), picture, QRect(w - cap, 0, cap, h));
        if (!text.isEmpty()) {
            // Text has to blend with the picture below it, so the mode goes back to normal
            // painting.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            const QColor colour = state == 0 ? textColor() : state == 1 ? hoveredTextColor() : pressedTextColor();
            painter.setPen(colour.isValid() ? colour : QColor(Qt::black));
            QFont qfont = this->qfont();
            qfont.setUnderline(fontUnderline());
            painter.setFont(qfont);
            painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, text);
        }
    }
    return context.addImage(image, QFileInfo(path).completeBaseName(), key, 2);
}

QString KPHTMLButton::getHTMLAsString(KPHTMLRenderContext &context)
{
    QString html = QStringLiteral("\n<!-- Start Button -->\n");
    // Made anew at each call, as the container may have changed the class name and the gaps. The
    // gaps become the top and right margins of the picture.
    _styleBlocks = QStringLiteral("\nIMG.%1 {\n MARGIN: %2px %3px 0px 0px;\n PADDING-RIGHT: 0px;\n PADDING-LEFT: 0px;\n"
                                  " PADDING-BOTTOM: 0px;\n PADDING-TOP: 0px;\n BORDER-TOP-STYLE: none;\n BORDER-RIGHT-STYLE: none;\n"
                                  " BORDER-LEFT-STYLE: none;\n BORDER-BOTTOM-STYLE: none;\n}\n")
                       .arg(_styleIDToUse)
                       .arg(_yGap)
                       .arg(_xGap);
    const QString normal = createPrestretchedButton(context, 0, true);
    const QString hover = createPrestretchedButton(context, 1, true);
    const QString pressed = createPrestretchedButton(context, 2, true);
    const QString target = linkTarget(context, linkId());
    const QRectF f = frame();
    const QString shown = getTextEllipsesForText(text(), qfont(), int(f.width()));
    // The full text is only given where the shown text was cut; otherwise alt stays empty.
    const QString alt = shown == text() ? QString() : text();
    html += QStringLiteral("<a href=\"%1\" style=\" FLOAT: LEFT; \">").arg(escaped(target));
    // Encoded for the URL first, then escaped for the attribute. The encoding also turns a single
    // quote into %27, so a path cannot end the script strings below.
    auto src = [](const QString &path) { return escaped(QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))); };
    if (!_styleIDToUse.isEmpty())
        html += QStringLiteral("<IMG CLASS=\"%1\"").arg(escaped(_styleIDToUse));
    else
        html += QStringLiteral("<IMG style=\"PADDING-RIGHT: 0px; PADDING-LEFT: 0px; PADDING-BOTTOM: 0px; MARGIN: %1px %2px 0px 0px; "
                               "BORDER-TOP-STYLE: none; PADDING-TOP: 0px; BORDER-RIGHT-STYLE: none; BORDER-LEFT-STYLE: none; "
                               "BORDER-BOTTOM-STYLE: none\"")
                    .arg(_yGap)
                    .arg(_xGap);
    html += QStringLiteral(" alt=\"%1\" width=\"%2\" align=\"middle\"").arg(escaped(alt), pixels(f.width()));
    // A picture that could not be made leaves the text, never an empty source.
    if (!normal.isEmpty())
        html += QStringLiteral(" src=\"%1\"").arg(src(normal));
    // The link is followed on a click on the picture too; the preview
    // follows none.
    if (!context.isPreView()) {
        QString script = target;
        // Backslashes must be doubled before quotes are escaped. The other way round, the
        // backslash put before a quote would be doubled too, and the quote would end the script
        // string.
        script.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        html += QStringLiteral(" onclick=\"javascript:window.location.href='%1'\" ").arg(escaped(script));
    }
    // Hovering needs the normal picture as well, to return to when the pointer leaves. Releasing
    // the mouse shows the hover picture, since the pointer is still over the button.
    if (!normal.isEmpty() && !hover.isEmpty())
        html += QStringLiteral(" onmouseover=\"this.src='%1'\" onmouseout=\"this.src='%2'\" onmouseup=\"this.src='%1'\"")
                    .arg(src(hover), src(normal));
    if (!pressed.isEmpty())
        html += QStringLiteral(" onmousedown=\"this.src='%1'\"").arg(src(pressed));
    html += QStringLiteral(">");
    if (normal.isEmpty())
        html += escaped(shown);
    html += QStringLiteral("</a>\n<!-- End Button -->\n");
    return html;
}
