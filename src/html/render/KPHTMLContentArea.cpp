/*
 * Builds the HTML table that fills a page's content area: one row for the trail of parent topics
 * and one for the branch's objects. The rows and cells of the objects come from a placement map,
 * and each node is turned into markup according to its kind: note, picture or reference. Whatever
 * needs a file goes through the export, which answers with a site-relative path, or an empty one
 * when nothing was stored; the markup then falls back to text or is left out. The export and the
 * branch must be set on the area before rendering, or the object table stays empty.
 */
#include "html/render/KPHTMLExport.h"
#include "html/render/KPHTMLRenderers.h"
#include "html/ui/KPEHTButtonsDrawer.h"
#include "html/ui/KPEHTPlacement.h"

#include "foundation/graphics/NSImageMoviePoster.h"
#include "foundation/text/HTMLConverter.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/AttributedString.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>

using namespace KPHTMLHelper;

namespace {

// Raised whenever an area with a link definition is rendered, so the style ids run
// content_area_link_1, content_area_link_2 and so on. It is not reset between pages or runs.
int s_contentAreaLinkCounter = 0;
// The width the objects' cells share.
constexpr int kContentWidth = 640;
// The floor for a row's height in pixels: a row with only text gets height 40, and a taller
// picture raises the height for its whole row.
constexpr int kMinRowHeight = 40;

bool isLinkScheme(const QString &scheme)
{
    // The list is built once and holds lower-case names, which is why the scheme is lowered before
    // the lookup: "HTTP" matches. An empty scheme does not match, so a caller that accepts
    // relative addresses has to handle them itself.
    static const QStringList allowed {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("ftp")};
    return allowed.contains(scheme.toLower());
}

// An address a page may link to: the four schemes, or a relative one that
// stays inside the site.
bool isSafeAddress(const QString &address)
{
    // An empty address counts as invalid for QUrl, so an empty href or src is refused here and not
    // treated as a relative path.
    const QUrl url(address);
    if (!url.isValid())
        return false;
    // An address with a scheme must also name a host, so "http:page.htm" is refused. Mail
    // addresses are let off because a mailto URL has no host part.
    if (!url.scheme().isEmpty())
        return isLinkScheme(url.scheme())
               && (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 || !url.host().isEmpty());
    // "img/a.png" passes, while "/a.png" and "img/../a.png" do not. A bare fragment such as "#top"
    // has an empty path and passes too. The path is split before the test, so a name that merely
    // contains two dots, like "a..b.png", is still accepted.
    const QString path = url.path();
    return !path.startsWith(QLatin1Char('/')) && !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

// Copies the text and does not free it. A caller that got the string from an allocating libxml2
// call keeps ownership and must release it; null becomes a null QString.
QString xmlString(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Keeps what a note may show: no scripts, frames, objects or forms, no
// event handlers or styles that load, links only to safe addresses, and
// pictures only from the web (local ones have no file in the site).
void cleanNote(xmlNode *node)
{
    // These elements go together with everything inside them, so the visible text of a form is
    // lost along with its fields. Keep new entries in lower case, since the element name is
    // lowered before it is looked up.
    static const QStringList droppedElements {
        QStringLiteral("script"), QStringLiteral("style"), QStringLiteral("iframe"), QStringLiteral("frame"),
        QStringLiteral("object"), QStringLiteral("embed"), QStringLiteral("applet"), QStringLiteral("form"),
        QStringLiteral("input"), QStringLiteral("button"), QStringLiteral("base"), QStringLiteral("meta"),
        QStringLiteral("link"), QStringLiteral("title")};
    // The next sibling is read before the child is handled, because the child may be unlinked and
    // freed in this pass. Text nodes match neither branch and stay as they are.
    for (xmlNode *child = node->children; child;) {
        xmlNode *next = child->next;
        if (child->type == XML_COMMENT_NODE) {
            xmlUnlinkNode(child);
            xmlFreeNode(child);
        } else if (child->type == XML_ELEMENT_NODE) {
            const QString name = xmlString(child->name).toLower();
            if (droppedElements.contains(name)) {
                // Unlinking comes before freeing: xmlFreeNode releases the node and its subtree
                // but leaves the neighbours' pointers to it in place.
                xmlUnlinkNode(child);
                xmlFreeNode(child);
            } else {
                // As with the nodes, the following attribute is fetched first, since xmlRemoveProp
                // frees the current one.
                for (xmlAttr *attribute = child->properties; attribute;) {
                    xmlAttr *nextAttribute = attribute->next;
                    const QString attributeName = xmlString(attribute->name).toLower();
                    // The content comes back as an allocated copy with entities resolved, so the
                    // tests below see the address as a browser would. It is released as soon as
                    // the QString holds its own copy.
                    xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNode *>(attribute));
                    const QString text = xmlString(value);
                    xmlFree(value);
                    // Event handlers are found by their "on" prefix, not by a list. Addresses are
                    // trimmed before the test because white space around them does not change
                    // where a browser goes. A style is dropped whole as soon as it contains
                    // "url(", harmless declarations included.
                    bool drop = attributeName.startsWith(QLatin1String("on"))
                                || ((attributeName == QLatin1String("href") || attributeName == QLatin1String("src")
                                     || attributeName == QLatin1String("background"))
                                    && !isSafeAddress(text.trimmed()))
                                || (attributeName == QLatin1String("style") && text.contains(QLatin1String("url("), Qt::CaseInsensitive));
                    // A relative src such as "pic.png" passes the address test above, but for an
                    // image it is still dropped, as no such file was copied to the site. A
                    // relative href on a link is kept.
                    if (name == QLatin1String("img") && attributeName == QLatin1String("src")
                        && QUrl(text.trimmed()).scheme().isEmpty())
                        drop = true;
                    if (drop)
                        xmlRemoveProp(attribute);
                    attribute = nextAttribute;
                }
                // An image without a src, whether it never had one or has just lost it, is removed
                // entirely so that no broken picture shows. Other elements are kept and their
                // children cleaned in turn.
                if (name == QLatin1String("img") && !xmlHasProp(child, BAD_CAST "src")) {
                    xmlUnlinkNode(child);
                    xmlFreeNode(child);
                } else {
                    cleanNote(child);
                }
            }
        }
        child = next;
    }
}

// Searches depth first, through the node, its children and its following siblings, and returns the
// first body element. Null is a valid argument and gives null, which is also how the recursion
// ends on a childless node.
xmlNode *findBody(xmlNode *node)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST "body") == 0)
            return node;
        if (xmlNode *found = findBody(node->children))
            return found;
    }
    return nullptr;
}

// A note's HTML through the HTML parser and back, cleaned; escaped text
// when the parser gives nothing.
QString noteHTML(const QString &fragment)
{
    // The fragment is wrapped in a full document so that there is a body to find afterwards. The
    // encoding is stated both in the meta element and in the parser call, to keep non-ASCII text
    // intact.
    const QByteArray bytes = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>" + fragment.toUtf8()
                             + "</body></html>";
    // The recover flag lets malformed markup still yield a tree, and the no-network flag stops the
    // parser from fetching anything. The document belongs to this function and is freed on both
    // ways out.
    htmlDocPtr document = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                         HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
    xmlNode *body = document ? findBody(xmlDocGetRootElement(document)) : nullptr;
    // Covers two cases: no document at all, and a document without a body. Only the second has
    // something to free.
    if (!body) {
        if (document)
            xmlFreeDoc(document);
        qWarning("a note could not be read as HTML; it is published as text");
        return QStringLiteral("<div>%1</div>").arg(escaped(fragment));
    }
    cleanNote(body);
    QString html;
    xmlBufferPtr buffer = xmlBufferCreate();
    // Only the children of the body are written out, so the wrapper added above does not end up in
    // the page. The buffer is emptied for each child; without that, the earlier children would be
    // appended again. An empty body gives "<div></div>".
    for (xmlNode *child = body->children; child; child = child->next) {
        xmlBufferEmpty(buffer);
        htmlNodeDump(buffer, document, child);
        html += xmlString(xmlBufferContent(buffer));
    }
    xmlBufferFree(buffer);
    xmlFreeDoc(document);
    return QStringLiteral("<div>%1</div>").arg(html);
}

// Writes width and height as quoted whole numbers, the form fitImages looks for later. The path is
// percent-encoded with its slashes kept, so "img/a b.png" becomes "img/a%20b.png", and is then
// escaped for the attribute.
QString imageElement(const QString &path, QSize size, const QString &alt)
{
    return QStringLiteral("<img alt=\"%1\" width=\"%2\" height=\"%3\" src=\"%4\">")
        .arg(escaped(alt))
        .arg(size.width())
        .arg(size.height())
        .arg(escaped(QString::fromLatin1(QUrl::toPercentEncoding(path, "/"))));
}

// Pictures and players wider than their cell are scaled down to it,
// keeping their proportions; the tallest picture's height after that (0 without any).
int fitImages(QString &html, int cellWidth)
{
    // The size patterns accept only quoted digits. A tag with width="50%", or with just one of the
    // two attributes, is copied unchanged and does not count towards the tallest height.
    static const QRegularExpression image(QStringLiteral("<(?:img|video)\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression width(QStringLiteral("\\bwidth=\"(\\d+)\""), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression height(QStringLiteral("\\bheight=\"(\\d+)\""), QRegularExpression::CaseInsensitiveOption);
    int tallest = 0;
    QString out;
    qsizetype from = 0;
    for (auto it = image.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        QString tag = match.captured();
        const auto w = width.match(tag);
        const auto h = height.match(tag);
        if (w.hasMatch() && h.hasMatch()) {
            int imageWidth = w.captured(1).toInt();
            int imageHeight = h.captured(1).toInt();
            // A picture of 1280 by 960 in a cell of 320 becomes 320 wide and 960 * 320 / 1280 =
            // 240 high. The product is taken in 64 bits so that large sizes do not overflow. A
            // cell width of 0 means no known limit, and sizes are left alone.
            if (imageWidth > cellWidth && cellWidth > 0) {
                imageHeight = int(qint64(imageHeight) * cellWidth / imageWidth);
                imageWidth = cellWidth;
                // The height's position was found in the unchanged tag, so it is replaced first.
                // That can shift the text after it, for instance when 960 shrinks to 240 while
                // 1280 stands behind it, so the width is searched again and the old position is
                // not used.
                tag.replace(h.capturedStart(), h.capturedLength(), QStringLiteral("height=\"%1\"").arg(imageHeight));
                const auto w2 = width.match(tag);
                tag.replace(w2.capturedStart(), w2.capturedLength(), QStringLiteral("width=\"%1\"").arg(imageWidth));
            }
            tallest = qMax(tallest, imageHeight);
        }
        // Copies the text between the previous tag and this one, then the tag, changed or not. The
        // rest after the last tag is added below the loop, so HTML without pictures comes out the
        // same.
        out += html.mid(from, match.capturedStart() - from) + tag;
        from = match.capturedEnd();
    }
    html = out + html.mid(from);
    return tallest;
}

// The address is escaped here, but the content is inserted as finished HTML, so callers must
// escape plain text first. Both go into one arg call, which fills the places in a single pass; in
// chained calls the "%20" of an encoded address could be taken for a place marker.
QString anchor(const QString &address, const QString &content)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(escaped(address), content);
}

// A link to a file of the site or beside it, by its relative path.
QString fileAnchor(const QString &path, const QString &content)
{
    // Slashes are kept while the rest is encoded: "../files/a b.pdf" gives "../files/a%20b.pdf".
    return anchor(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")), content);
}

} // namespace

// Prepares the link style first, then the background, then writes the table from top to bottom.
// The style blocks are not part of the returned string; they are left in _styleBlocks.
QString KPHTMLContentArea::getHTMLAsString(KPHTMLRenderContext &context)
{
    // Emptied because the area object is used for one page after another; otherwise each page
    // would also carry the styles of those before it.
    _styleBlocks.clear();
    // When the link definition is missing or of another type, the pointer is null. The area then
    // has no link style and no trail, but the table is still complete.
    auto *link = qobject_cast<KPHTMLLink *>(linkDefinitionObject());
    if (link) {
        const QString styleId = QStringLiteral("content_area_link_%1").arg(++s_contentAreaLinkCounter);
        // The id is given to the link before its style blocks are read, and the same id is handed
        // to the current page below, so that both speak of the same style.
        link->usePredefinedStyle(styleId);
        link->setForceInline(true);
        link->setFrame(QRectF(0, link->frame().y(), 1, link->frame().height()));
        _styleBlocks += link->getStyleBlocksAsString();
        if (_export && _export->getCurrentMainPage())
            _export->getCurrentMainPage()->setContentAreaHyperlinkStyleIdentifier(styleId);
    }
    if (_export)
        _export->setReplacementColorForTransparentPngs(backgroundColor());

    QString style;
    QString imagePath;
    // Stays empty when the area uses no background image. An image that could not be stored leaves
    // imagePath empty as well, and both cases end in the plain style without a picture.
    const QString imageFile = useBackgroundImage() ? getAbsoluteFilePath(backgroundImage()) : QString();
    if (!imageFile.isEmpty())
        imagePath = context.addResourceToResourceFolder(2, imageFile);
    if (!imagePath.isEmpty()) {
        const QSize size = QImageReader(imageFile).size();
        const int placement = backgroundImagePlacement();
        // In placement 0 the image is centred only if it fits. With a frame 800 wide, an image of
        // 600 is centred and one of 1000 starts at the left, so that its left edge remains
        // visible.
        const QString position = placement == 0 && size.width() <= frame().width() ? QStringLiteral("top center")
                                                                                    : QStringLiteral("top left");
        // Placement 1 tiles the image over a fixed height of 1200; otherwise the table is as high
        // as the image. An image whose size cannot be read reports -1, which qMax turns into 0.
        // All four values go into one arg call because the encoded path may contain percent signs.
        style = QStringLiteral(
            "style=\"background-position: %1; background-image:url('%2'); BACKGROUND-REPEAT: %3; "
            "WIDTH: 100%; HEIGHT: %4px; VERTICAL-ALIGN: top;\" ")
                    .arg(placement == 1 ? QStringLiteral("top left") : position,
                        QString::fromLatin1(QUrl::toPercentEncoding(imagePath, "/")),
                        placement == 1 ? QStringLiteral("repeat") : QStringLiteral("no-repeat"),
                        QString::number(placement == 1 ? 1200 : qMax(0, size.height())));
    } else {
        // The page's content cell carries the area's colour.
        style = QStringLiteral("style=\"WIDTH: 100%; HEIGHT: %1px; VERTICAL-ALIGN: top;\"")
                    .arg(int(float(context.pageWidth()) / 1.33333f));
    }
    QString html = QStringLiteral("\n<!-- Start of ContentArea -->\n<table %1 border=\"0\" cellpadding=\"0\" cellspacing=\"0\">\n")
                       .arg(style);
    const int offsetX = whereAmILocatorOffsetX();
    const int offsetY = whereAmILocatorOffsetY();
    // An offset of 5 and a font size of 12 give 2 * 5 + 12 + 4 = 26. The row is written even when
    // no trail is shown, so the objects below keep their distance from the top.
    const int trailHeight = 2 * offsetY + (link ? link->fontSize() + 4 : 0);
    html += QStringLiteral("<tr><td valign=\"top\" height=\"%1\" style=\"padding-top: %2px; padding-left: %3px\">")
                .arg(trailHeight)
                .arg(offsetY)
                .arg(offsetX);
    if (showWhereAmILocator() && link)
        html += trailHTML(link, context);
    html += QStringLiteral("</td></tr>\n");
    // The area's margin and its left edge are each widened by 8: a top margin of 10 and an x of 0
    // give paddings of 18 and 8.
    html += QStringLiteral("<tr><td valign=\"top\" style=\"padding-top: %1px; padding-left: %2px;\">\n")
                .arg(getContentTopMargin() + 8)
                .arg(int(frame().x()) + 8);
    // This call returns a complete table even when there is no branch or export, so the cell
    // around it stays well formed.
    html += branchObjectsHTML();
    html += QStringLiteral("</td></tr></table>\n<!-- End of ContentArea -->\n");
    return html;
}

// Renders the trail with one link object, which is given a new text and target for each step and
// rendered at once. Its state after the call is that of the last step.
QString KPHTMLContentArea::trailHTML(KPHTMLLink *link, KPHTMLRenderContext &context)
{
    QString html = QStringLiteral("<SPAN style=\"FONT-SIZE: %1px; FONT-FAMILY: %2; FONT-WEIGHT: %3")
                       .arg(link->fontSize())
                       .arg(escaped(cssString(link->fontFace())))
                       .arg(link->fontWeight());
    if (link->fontItalic())
        html += QStringLiteral("; FONT-STYLE: italic");
    html += QStringLiteral("; COLOR: %1;\">").arg(getHTMLRepresentationForColor(link->textColor()));
    // The export fills this list before the page is rendered, root first and the page's own branch
    // last.
    const auto &trail = getWhereAmILocatorLinks();
    for (qsizetype i = 0; i < trail.size(); ++i) {
        // The separator goes before each step except the first, so three steps get two separators.
        if (i > 0)
            html += escaped(whereAmILocatorSeperatorText()) + QStringLiteral("&nbsp;\n");
        // The width is put back to 1 before each text is set, so that the width of one step cannot
        // carry over to the next.
        link->setFrame(QRectF(0, link->frame().y(), 1, link->frame().height()));
        link->setText(trail.at(i).text, true);
        link->setLinkId(trail.at(i).linkId);
        html += link->getHTMLAsString(context);
    }
    return html + QStringLiteral("&nbsp;</SPAN>\n");
}

QString KPHTMLContentArea::noteWithPicturesHTML(const platform::AttributedString &note)
{
    // Each picture of the note stands as a marker through the HTML
    // conversion and cleaning, then becomes an image stored in the site; a
    // picture that cannot be read is left out.
    platform::AttributedString text = note;
    // Holds the finished tag for each marker number. A picture that could not be stored gets an
    // empty entry, which keeps the list index and the marker number equal.
    QStringList images;
    // The 32 hex digits of a fresh UUID keep the marker from matching anything in the note, and
    // plain letters and digits pass through conversion and cleaning unchanged. The closing "z"
    // ends the number, so the marker for 1 is not found inside the one for 10.
    const QString marker = QStringLiteral("zt") + QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex())
                           + QStringLiteral("p%1z");
    // Runs from the end to the start because a marker is longer than the one character it
    // replaces; going forward would shift the positions not yet visited. The last picture of the
    // note therefore gets number 0.
    for (qsizetype i = text.length() - 1; i >= 0; --i) {
        // U+FFFC is the object replacement character, which holds the place of an attachment in
        // the text.
        if (text.string().at(i) != QChar(0xFFFC))
            continue;
        const auto attachment = text.attributesAtIndex(i)
                                    .value(platform::AttributedString::Attachment)
                                    .value<platform::TextAttachment>();
        // Data that is no readable image gives a null QImage. The tag then stays empty, but the
        // placeholder is still replaced by a marker.
        const QImage image = QImage::fromData(attachment.contents);
        QString tag;
        if (!image.isNull()) {
            const QString name = QFileInfo(attachment.fileName).completeBaseName();
            const QString path = _export->addImage(image, name.isEmpty() ? QStringLiteral("picture") : name, QString(),
                                                   KPHTMLExport::ImagesFolder);
            if (!path.isEmpty())
                tag = imageElement(path, image.size(), name);
        }
        text.deleteCharacters(i, 1);
        text.insert(platform::AttributedString(marker.arg(images.size())), i);
        images.append(tag);
    }
    // Cleaning runs while the pictures are still markers. Finished image tags have relative
    // addresses, and cleanNote would remove them.
    QString html = noteHTML(HTMLConverter::htmlStringWithEncoding(text, QStringConverter::Utf8, false, true));
    // An empty tag simply deletes its marker from the text.
    for (qsizetype n = 0; n < images.size(); ++n)
        html.replace(marker.arg(n), images.at(n));
    return html;
}

// Returns an image element for the drawn button, or an empty string if there is no button style or
// one of its pictures cannot be drawn or stored. The caller shows the text in that case.
QString KPHTMLContentArea::makeButtonWithText(const QString &text)
{
    KPEHTButtonsDrawer &drawer = KPEHTButtonsDrawer::sharedButtonsDrawer();
    const QStringList styles = drawer.buttonNames();
    // A style the drawer does not know, or none at all, is replaced by the first one it offers.
    // With no styles on offer the name stays empty.
    QString style = btnFile().value_or(QString());
    if (!styles.contains(style))
        style = styles.value(0);
    if (style.isEmpty())
        return {};
    // One set of pictures per text and run: pages that show the same text
    // share them.
    const int states = drawer.numberOfStatesForButton(style);
    // Three or more states use the first three pictures, two states the first two, and anything
    // less a single picture without suffix. The position in this list is also the state number
    // passed to the drawer.
    const QStringList suffixes = states >= 3 ? QStringList { QStringLiteral("_n"), QStringLiteral("_h"), QStringLiteral("_a") }
        : states == 2                      ? QStringList { QStringLiteral("_n"), QStringLiteral("_h") }
                                           : QStringList { QString() };
    QStringList paths;
    for (qsizetype state = 0; state < suffixes.size(); ++state) {
        const QString name = text + suffixes.at(state);
        // The button is drawn on each call, but addImage knows the name as a key and returns the
        // stored path without encoding the picture again.
        const QImage image = drawer.drawButton(style, text, 0, int(state));
        const QString path = image.isNull() ? QString() : _export->addImage(image, name, name, KPHTMLExport::ImagesFolder);
        if (path.isEmpty())
            return {};
        // Percent-encoding also covers the single quote, so a path can stand inside the quoted
        // script strings below.
        paths << escaped(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    }
    QString html = QStringLiteral("<img style=\"cursor: hand;\" alt=\"%1\" src=\"%2\"").arg(escaped(text), paths.at(0));
    // Leaving the button brings back the first picture. Releasing the mouse button does so too,
    // even while the pointer is still over it.
    if (paths.size() > 1)
        html += QStringLiteral(" onmouseover=\"src='%1'\" onmouseout=\"src='%2'\"").arg(paths.at(1), paths.at(0));
    if (paths.size() > 2)
        html += QStringLiteral(" onmousedown=\"src='%1'\" onmouseup=\"src='%2'\"").arg(paths.at(2), paths.at(0));
    return html + QStringLiteral(">");
}

// Takes the file twice: source is the local path used to read a poster, stored the path inside the
// site that the page refers to. An empty result means the subtype has no player, and the caller
// writes a plain link.
QString KPHTMLContentArea::mediaHTML(KPReferenceNode *reference, const QString &source, const QString &stored)
{
    // Players rather than plug-in embeds, which no browser shows any more;
    // the link under the player keeps the file reachable where the browser
    // cannot play it.
    const QString address = escaped(QString::fromLatin1(QUrl::toPercentEncoding(stored, "/")));
    const QString title = reference->title().isEmpty() ? QFileInfo(source).fileName() : reference->title();
    const QString caption = QStringLiteral("<br>") + fileAnchor(stored, escaped(title));
    switch (reference->subtype()) {
    case KPReferenceNode::SubtypeVideo: {
        // The poster's pixel size becomes the size of the player, which fitImages later scales
        // like a picture: 1280 by 720 in a cell of 640 ends up as 640 by 360. Without a stored
        // poster there is no size to give, and the case goes on to the audio element.
        const QImage poster = ConvenientSaving::posterImageFromMovie(source);
        const QString posterPath = poster.isNull()
            ? QString()
            : _export->addImage(poster, QFileInfo(source).completeBaseName(), reference->uniqueId() + QStringLiteral("_poster"),
                KPHTMLExport::ImagesFolder);
        // The two numbers are filled in first and the encoded paths last, in one call, so that no
        // later arg searches the percent signs of the paths.
        if (!posterPath.isEmpty())
            return QStringLiteral("<div><video controls preload=\"none\" width=\"%1\" height=\"%2\" poster=\"%3\" src=\"%4\"></video>%5</div>")
                .arg(poster.width())
                .arg(poster.height())
                .arg(escaped(QString::fromLatin1(QUrl::toPercentEncoding(posterPath, "/"))), address, caption);
        [[fallthrough]];
    }
    case KPReferenceNode::SubtypeSound:
        return QStringLiteral("<div><audio controls preload=\"none\" src=\"%1\"></audio>%2</div>").arg(address, caption);
    case KPReferenceNode::SubtypeFlash:
        return QStringLiteral("<div><embed width=\"200\" height=\"200\" src=\"%1\">%2</div>").arg(address, caption);
    default:
        return {};
    }
}

// Decides in a fixed order: connections to another branch, then references to a file on disk, then
// the remaining targets by their location. Where a link has no usable target, the title or button
// is still shown, just without the link.
QString KPHTMLContentArea::referenceHTML(KPReferenceNode *reference)
{
    const QString title = reference->title();
    const qint32 kind = reference->type();
    const qint32 subtype = reference->subtype();
    const bool attachment = kind == KPReferenceNode::KindReference;
    // A button is used if the object asks for one itself, or if the area puts all objects of its
    // kind on buttons.
    const bool asButton = reference->htmlShowAsButton()
        || (attachment && subtype == KPReferenceNode::SubtypeSound && placeSoundOnButtons())
        || (attachment && subtype == KPReferenceNode::SubtypeText && placeTextDocumentsOnButtons())
        || (kind == KPReferenceNode::KindConnection && placeBranchConnectionsOnButtons());
    // What stands for the object: its text, or its drawn button (the text
    // when no button can be drawn).
    auto shown = [&](const QString &text) {
        const QString button = asButton ? makeButtonWithText(text) : QString();
        return button.isEmpty() ? escaped(text) : button;
    };
    if (kind == KPReferenceNode::KindConnection) {
        // Without a page name for the target there is nothing to link to, so only the text or
        // button is written.
        const QString page = _export->fileNameForLinkId(reference->targetReferenceId());
        return page.isEmpty() ? shown(title) : fileAnchor(page, shown(title));
    }
    // A picture as a reference of its own shows only when it is linked to a
    // file: it is then published as an attachment's picture is.
    const bool picture = kind == KPReferenceNode::KindPicture;
    const bool linkedFile = reference->targetLocation() == KPReferenceNode::LocationFile;
    // Other kinds, and pictures without a linked file, give an empty string, which the object
    // table turns into an empty paragraph.
    if (!attachment && !(picture && linkedFile))
        return {};
    if (linkedFile) {
        const QString source = reference->locateFileWithPath(reference->targetReferenceId());
        // The export remembers files by their source path, so a file that several objects refer to
        // is copied once.
        const QString stored = _export->addResourceToResourceFolder(KPHTMLExport::SiteRoot, source);
        if (stored.isEmpty()) {
            qWarning("the linked file of \"%s\" is missing or no regular file; its title is published", qPrintable(title));
            return escaped(title);
        }
        // QImageReader can tell the size without decoding the whole picture. If it cannot, the
        // link shows the title in place of the image.
        if (picture || subtype == KPReferenceNode::SubtypePicture) {
            const QSize size = QImageReader(source).size();
            return fileAnchor(
                stored, size.isValid() ? imageElement(stored, size, title) : escaped(title));
        }
        const QString media = mediaHTML(reference, source, stored);
        return media.isEmpty() ? fileAnchor(stored, shown(title)) : media;
    }
    // An untitled object still needs something to click on, hence the fixed word. File targets
    // returned earlier and do not use this label.
    const QString label = title.isEmpty() ? QStringLiteral("link") : title;
    switch (reference->targetLocation()) {
    case KPReferenceNode::LocationLocal: {
        // The embedded data is stored anew on each call, and the address can lead to a folder
        // beside the site. An empty address means it could not be written.
        const QString address = _export->addEmbeddedFile(reference->targetReferenceId(), reference->targetData());
        return address.isEmpty() ? shown(label) : fileAnchor(address, shown(label));
    }
    case KPReferenceNode::LocationBranch: {
        const QString page = _export->fileNameForLinkId(reference->targetReferenceId());
        return page.isEmpty() ? shown(label) : fileAnchor(page, shown(label));
    }
    default: {
        // Web and mail addresses only; any other target shows as text.
        QString address = reference->targetRef();
        // A title that starts with "http:" serves as the address only when no target is set. It
        // then goes through the same scheme check as a real target.
        if (address.isEmpty() && title.startsWith(QLatin1String("http:")))
            address = title;
        const QUrl url(address);
        if (!url.isValid() || !isLinkScheme(url.scheme()))
            return shown(label);
        return anchor(QString::fromUtf8(url.toEncoded()), shown(label));
    }
    }
}

// Walks the placement's keys in order, gathers neighbouring keys into rows, renders the objects of
// a row, and writes the row once its height is known.
QString KPHTMLContentArea::branchObjectsHTML()
{
    static const QString emptyTable
        = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" border=\"0\" width=\"100%\">");
    KPBranchNode *branch = _branchNode;
    // The helpers below use the export without testing it, so this check has to come first.
    if (!branch || !_export)
        return emptyTable + QStringLiteral("</table>");

    // Tries the node as a note, a picture and a reference in turn. An unknown kind, a note without
    // text or a picture that could not be stored gives an empty string.
    auto elementHTML = [&](KPNode *node) -> QString {
        if (auto *comment = qobject_cast<KPCommentNode *>(node)) {
            const auto text = comment->text();
            return text ? noteWithPicturesHTML(*text) : QString();
        }
        if (auto *picture = qobject_cast<KPPictureNode *>(node)) {
            const QImage image = picture->image();
            // Stored under the picture's own id, so a picture that appears on several pages shares
            // one file.
            const QString path = image.isNull()
                ? QString()
                : _export->addImage(image, picture->title(), picture->uniqueId(), KPHTMLExport::ImagesFolder);
            return path.isEmpty() ? QString() : imageElement(path, image.size(), picture->title());
        }
        if (auto *reference = qobject_cast<KPReferenceNode *>(node))
            return referenceHTML(reference);
        return {};
    };

    // The placement says which objects go in which row, how wide and how
    // aligned; objects nobody placed yet get a row each.
    const QVariantMap placement = KPEHTPlacement::placementForNode(branch, _export->exportOptions());
    // "index" lists the object ids in display order; each id is itself a key of the placement and
    // leads to a map with row, width and alignment.
    const QStringList keys = placement.value(QStringLiteral("index")).toStringList();
    KPDocumentNode *document = branch->documentNode();
    QString html = emptyTable;
    for (qsizetype i = 0; i < keys.size();) {
        const int row = placement.value(keys.at(i)).toMap().value(QStringLiteral("row")).toInt();
        qsizetype end = i + 1;
        // A row takes in the following keys as long as their row number is not higher. Rows 0, 0,
        // 1 make two groups, and so do 2, 1, 3, because the 1 joins the 2 before it. A missing
        // number reads as 0 and also stays with the group before it.
        while (end < keys.size()
               && placement.value(keys.at(end)).toMap().value(QStringLiteral("row")).toInt() <= row)
            ++end;
        struct Cell
        {
            int width;
            QString align, valign, content;
        };
        QList<Cell> cells;
        int groupHeight = kMinRowHeight;
        for (qsizetype k = i; k < end; ++k) {
            const QVariantMap entry = placement.value(keys.at(k)).toMap();
            // The width is a percentage of the shared content width: 50 gives 320 pixels and 33
            // gives 211, rounded down. A missing width gives 0, with which pictures keep their
            // size.
            Cell cell { entry.value(QStringLiteral("width")).toInt() * kContentWidth / 100,
                        entry.value(QStringLiteral("align"), QStringLiteral("left")).toString(),
                        entry.value(QStringLiteral("valign"), QStringLiteral("top")).toString(), QString() };
            // A hidden object keeps its cell, only without content, so the objects beside it do
            // not move.
            if (entry.value(QStringLiteral("hidden")).toInt() == 0) {
                // The id is looked for in the branch first, then among the document's pictures and
                // comments. An id found nowhere leaves the cell empty.
                KPNode *node = branch->nodeForId(keys.at(k));
                if (!node && document)
                    node = document->pictureForId(keys.at(k));
                if (!node && document)
                    node = document->commentForId(keys.at(k));
                if (node)
                    cell.content = elementHTML(node);
            }
            // fitImages changes the content in place, so it has to run before the cell is copied
            // into the list.
            groupHeight = qMax(groupHeight, fitImages(cell.content, cell.width));
            cells.append(cell);
        }
        // A row with several cells gets a table of its own, so that its column widths do not
        // affect the other rows. A single cell goes straight into the outer table.
        const bool inner = cells.size() > 1;
        html += inner ? QStringLiteral("<tr><td>") + emptyTable + QStringLiteral("<tr>") : QStringLiteral("<tr>");
        // Written in a second loop because the height is that of the tallest picture in the whole
        // row. The content is part of the last arg call, so percent signs in a note are not
        // mistaken for place markers.
        for (const Cell &cell : std::as_const(cells))
            html += QStringLiteral("<td width=\"%1\" height=\"%2\" align=\"%3\" valign=\"%4\">%5</td>")
                        .arg(cell.width)
                        .arg(groupHeight)
                        .arg(escaped(cell.align), escaped(cell.valign), cell.content.isEmpty() ? QStringLiteral("<p></p>") : cell.content);
        html += inner ? QStringLiteral("</tr></table></td></tr>") : QStringLiteral("</tr>");
        // end is at least i + 1, so the outer loop moves on with each turn.
        i = end;
    }
    // A branch without objects still gets one row, so the table is not left empty.
    if (keys.isEmpty())
        html += QStringLiteral("<tr><td></td></tr>");
    return html + QStringLiteral("</table>");
}
