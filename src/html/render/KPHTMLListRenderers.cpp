/*
 * Writes navigation lists as HTML with the CSS and script they need. For a tree, getHTMLAsString
 * stores the pictures, then takes the rows from linesFor, which keeps them between pages and has
 * appendHTMLForStrings build them again when linesFit finds a difference. Rows are held as pieces
 * split where the style's class name belongs, so one set serves pages with different names. A tree
 * with too many entries goes into a script file that pages share, and a cookie remembers which
 * blocks are open. The level list instead lets its link items render themselves and gathers one
 * style per level.
 */
#include "html/render/KPHTMLExport.h"
#include "html/render/KPHTMLRenderers.h"

#include "foundation/graphics/NSImageConvenientSaving.h"
#include "html/render/KPSiteFolder.h"
#include "platform/Bundle.h"

#include <QFileInfo>
#include <QPainter>
#include <QUrl>

using namespace KPHTMLHelper;

namespace {

// Counts up with each level list rendered and never goes back, so the style names made from it
// differ between lists.
int s_levelListCounter = 0;
qsizetype s_mostEntriesInPage = KPHTMLTreeList::kMostEntriesInPage;
// Source of the serial numbers that tell one build of the rows from another, across all tree
// lists.
int s_linesMade = 0;

// The text as a JavaScript string literal.
QString javaScriptString(const QString &text)
{
    QString quoted;
    // Room for the text, the two quotes and some escapes, so that a long tree seldom makes the
    // string grow.
    quoted.reserve(text.size() + text.size() / 8 + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': quoted += QLatin1String("\\\\"); break;
        case u'"': quoted += QLatin1String("\\\""); break;
        case u'\n': quoted += QLatin1String("\\n"); break;
        case u'\r': quoted += QLatin1String("\\r"); break;
        // Line ends to older script engines, even inside a string.
        case 0x2028: quoted += QLatin1String("\\u2028"); break;
        case 0x2029: quoted += QLatin1String("\\u2029"); break;
        default: quoted += c;
        }
    }
    quoted += QLatin1Char('"');
    return quoted;
}

const char *const kBoxLines = "MARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 0px;\nMARGIN-RIGHT: 0px;\n"
                              "PADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\nPADDING-LEFT: 0px;\nPADDING-BOTTOM: 0px;\n";
const char *const kBorderLines = "BORDER-TOP-STYLE: none;\nBORDER-RIGHT-STYLE: none;\nBORDER-LEFT-STYLE: none;\n"
                                 "BORDER-BOTTOM-STYLE: none;\n";

// A connector piece drawn dashed in the line colour, or a clear spacer.
QImage connector(QSize size, QLine line, const std::optional<QColor> &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be filled even when nothing is drawn on
    // it.
    image.fill(Qt::transparent);
    if (colour) {
        QPainter painter(&image);
        QPen pen(*colour, 1);
        pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.drawLine(line);
    }
    return image;
}

QString url(const QString &path)
{
    return escaped(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
}

// The script that opens and closes a block and keeps its state in the cookie.
QString cookieUpdate(const QString &cookie, char state)
{
    // The cookie is a run of entries such as "buttonA_0". For the id "buttonA", found at 0, the
    // position moves by 7 + 1 to 8, and the digit there is replaced; an id not found is appended.
    // The last else block is left open on purpose: the caller adds its closing brace.
    return QStringLiteral("    if (treecookie) {\n"
                          "      var pos = treecookie.indexOf(buttonId + '_');\n"
                          "      if (pos != -1 ) {\n"
                          "        pos += buttonId.length + 1;\n"
                          "        treecookie = treecookie.substring(0, pos) + '%2' + treecookie.substring(pos+1,treecookie.length);\n"
                          "        Set_Cookie(\"%1\", treecookie, expires);\n"
                          "      }\n"
                          "      else  {\n"
                          "        treecookie += buttonId + \"_%2\";\n"
                          "        Set_Cookie(\"%1\", treecookie, expires);\n"
                          "      }\n"
                          "    }\n"
                          "    else {\n"
                          "      var newEntry = buttonId + \"_%2\";\n"
                          "      Set_Cookie(\"%1\", newEntry, expires);\n")
        .arg(cookie, QChar::fromLatin1(state));
}

} // namespace

void KPHTMLTreeList::createImages(KPHTMLExport &generator)
{
    const std::optional<QColor> colour = useLines() ? std::optional<QColor>(lineColor()) : std::nullopt;
    // The colour becomes part of the name, as in "vline_ff0000", so that pieces for different line
    // colours are named apart. Clear spacers have no suffix.
    const QString suffix = colour ? QLatin1Char('_') + getHTMLRepresentationForColor(*colour).mid(1) : QString();
    // The pieces are 16 pixels high like a row, so they join up from row to row. The start piece
    // runs from the middle (8) down, the end piece from the top to 7, and the horizontal one
    // crosses at 8.
    const QSize tall(1, 16);
    _vlineImage = generator.addImage(connector(tall, QLine(0, 0, 0, 15), colour), QStringLiteral("vline") + suffix, {}, 2);
    _vlineStartImage = generator.addImage(connector(tall, QLine(0, 8, 0, 15), colour), QStringLiteral("vlinestart") + suffix, {}, 2);
    _vlineEndImage = generator.addImage(connector(tall, QLine(0, 0, 0, 7), colour), QStringLiteral("vlineend") + suffix, {}, 2);
    _hlineImage = generator.addImage(connector(QSize(10, 16), QLine(0, 8, 9, 8), colour), QStringLiteral("hline") + suffix, {}, 2);
    // Emptied first, so that a list without an icon, or with one that cannot be read, does not go
    // on showing the icon of an earlier call.
    _iconImage.clear();
    if (const auto icon = iconFile(); icon && !icon->isEmpty()) {
        const QString path = getAbsoluteFilePath(*icon);
        const QImage image(path);
        if (!image.isNull())
            _iconImage = generator.addImage(image, QFileInfo(path).completeBaseName(), {}, 2);
    }
    const platform::Bundle &bundle = platform::Bundle::main();
    _expandButtonImage = generator.addResourceToResourceFolder(
        2, bundle.pathForResource(QStringLiteral("expandbutton"), QStringLiteral("png"), QStringLiteral("Html/img")));
    _collapseButtonImage = generator.addResourceToResourceFolder(
        2, bundle.pathForResource(QStringLiteral("collapsebutton"), QStringLiteral("png"), QStringLiteral("Html/img")));
}

QString KPHTMLTreeList::generateStyleBlocks(const QString &c) const
{
    QString css = QStringLiteral("\nDIV.folderline_%1 {\nMARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 10px;\nMARGIN-RIGHT: 0px;\n"
                                 "PADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\nPADDING-LEFT: 0px;\nPADDING-BOTTOM: 0px;\n")
                      .arg(c)
                  + QLatin1String(kBorderLines)
                  + QStringLiteral("HEIGHT: 16px;\nCLEAR: none;\nDISPLAY: BLOCK;\nPOSITION: relative;\n}\n");
    // This rule stays open over the next statements, which add the font and decoration; its
    // closing brace comes with the colour and position.
    css += QStringLiteral("\nA.foldertext_%1 {\nMARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 0px;\nMARGIN-RIGHT: 0px;\n"
                          "PADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\nPADDING-LEFT: 1px;\nPADDING-BOTTOM: 0px;\n")
               .arg(c)
           + QLatin1String(kBorderLines);
    // The font face is filled in last: a face name containing something like "%1" would otherwise
    // be taken for a placeholder by a later arg call.
    css += QStringLiteral("FONT-SIZE: %1px;\nFONT-WEIGHT: %2;\nFONT-FAMILY: %3;\n")
               .arg(QString::number(double(fontSize()), 'f', 6))
               .arg(fontWeight())
               .arg(cssString(fontFace()));
    if (fontItalic())
        css += QStringLiteral("FONT-STYLE: italic;\n");
    css += QLatin1String(fontUnderline() ? "TEXT-DECORATION: underline;\n" : "TEXT-DECORATION: none;\n");
    css += QStringLiteral("COLOR: %1;\nPOSITION: absolute;\nLEFT: 40px;\nTOP: 2px;\nWHITE-SPACE: nowrap;\n}\n")
               .arg(getHTMLRepresentationForColor(textColor()));
    // The order of the three states matters. Their selectors weigh the same, so the later rule
    // wins: hovering overrides visited, and pressing overrides hovering.
    css += QStringLiteral("\nA.foldertext_%1:VISITED {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:HOVER {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(hoveredTextColor()));
    css += QStringLiteral("\nA.foldertext_%1:ACTIVE {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(pressedTextColor()));
    for (const char *selector : {"\nIMG.vline_", "\nIMG.hline_", "\nIMG.folder_"})
        css += QLatin1String(selector) + c + QStringLiteral(" {\n") + QLatin1String(kBoxLines) + QLatin1String(kBorderLines)
               + QStringLiteral("POSITION: absolute;\n}\n");
    // The left offset is only a default, as each row sets its own LEFT in the style attribute.
    css += QStringLiteral("\nIMG.expandbutton_") + c + QStringLiteral(" {\n") + QLatin1String(kBoxLines)
           + QLatin1String(kBorderLines) + QStringLiteral("POSITION: absolute;\nLEFT: -4px;\nTOP: 4px;\n}\n");
    return css;
}

QString KPHTMLTreeList::getHTMLAsString(KPHTMLRenderContext &context)
{
    // Null when the context is not a KPHTMLExport. Then no pictures are stored, no page counts as
    // the current one, the fallback cookie name is used and the rows always stay in the page.
    auto *generator = dynamic_cast<KPHTMLExport *>(&context);
    const QString cookie = generator && !generator->getCookieName().isEmpty() ? generator->getCookieName()
                                                                                : QStringLiteral("kp_cookie_1234567890");
    _objectIdOfThisPage = generator && generator->getCurrentMainPage() ? generator->getCurrentMainPage()->pageId() : QString();
    _blockIdentifiersOnPathToCurrentPage.clear();
    _blockIdentifierOfCurrentPage.clear();
    _styleBlocks = generateStyleBlocks(_styleIDToUse);
    // Must come before linesFor: the picture paths are written into the rows and also decide
    // whether the kept rows still fit.
    if (generator)
        createImages(*generator);

    // The toggle works in any browser: elements are found by id.
    QString html = QStringLiteral("<script type=\"text/javascript\"><!--\n");
    html += QStringLiteral("function Get_Cookie(name) {\n"
                           "  var start = document.cookie.indexOf(name+\"=\");\n"
                           "  var len = start+name.length+1;\n"
                           "  if ((!start) && (name != document.cookie.substring(0,name.length))) return null;\n"
                           "  if (start == -1) return null;\n"
                           "  var end = document.cookie.indexOf(\";\",len);\n"
                           "  if (end == -1) end = document.cookie.length;\n"
                           "  return unescape(document.cookie.substring(len,end));\n"
                           "}\n"
                           "function Set_Cookie(name,value,expires,path,domain,secure) {\n"
                           "  document.cookie = name + \"=\" +escape(value) + \n"
                           "  ( (expires) ? \";expires=\" + expires.toGMTString() : \"\") + \n"
                           "  ( (path) ? \";path=\" + path : \"\") + \n"
                           "  ( (domain) ? \";domain=\" + domain : \"\") + \n"
                           "  ( (secure) ? \";secure\" : \"\");\n"
                           "}\n");
    // A toggle, not a setter: calling it twice for a block closes the block again. The opening
    // script further down therefore has to call it at most once for each block. The expiry lies 56
    // days of 86400000 milliseconds ahead and is renewed with every click.
    html += QStringLiteral("function ExpandCollapseBlock(buttonId, blockId) {\n"
                           "  var today = new Date();\n"
                           "  var expires = new Date(today.getTime() + (56 * 86400000));\n"
                           "  var treecookie = Get_Cookie(\"%1\");\n"
                           "  var button = document.getElementById(buttonId);\n"
                           "  var block = document.getElementById(blockId);\n"
                           "  if (!button || !block) return;\n"
                           "  if (block.style.display == 'none') {\n"
                           "    button.src='%2';\n"
                           "    block.style.display='block';\n")
                .arg(cookie, _collapseButtonImage);
    // Closes the else block that cookieUpdate left open, then the branch that shows the block, and
    // starts the one that hides it.
    html += cookieUpdate(cookie, '1') + QStringLiteral("    }\n  }\n  else  {\n");
    html += QStringLiteral("    button.src='%1';\n    block.style.display='none';\n").arg(_expandButtonImage);
    html += cookieUpdate(cookie, '0') + QStringLiteral("    }\n  }\n}\n//--></script>\n");

    _escapedStyleId = escaped(_styleIDToUse);
    const Lines &lines = linesFor(context);
    // The file is used only above the limit; a tree of exactly that many entries stays in the
    // page. An empty path from sharedFile also leads back to rows in the page.
    const QString shared = generator && qsizetype(lines.written.size()) > s_mostEntriesInPage ? sharedFile(*generator) : QString();
    // The shared lines carry the class name of the page that wrote them.
    if (!shared.isEmpty())
        _styleBlocks = generateStyleBlocks(_lines.sharedStyle);
    // Joining puts the style name into every gap between two pieces, which is where a class name
    // is due.
    if (shared.isEmpty())
        html += lines.text.pieces.join(_escapedStyleId);
    else
        html += QStringLiteral("<script type=\"text/javascript\" charset=\"UTF-8\" src=\"%1\"></script>").arg(url(shared));
    html += QStringLiteral("<BR>");

    // The current page's entry (the first of its link id) and the entries
    // enclosing it are opened on every visit.
    std::vector<qsizetype> path;
    const auto current = _objectIdOfThisPage.isEmpty() ? lines.firstOfLink.constEnd()
                                                       : lines.firstOfLink.constFind(_objectIdOfThisPage);
    // Walks up the parent indexes until -1. With entry 5 under 2 under 0, path becomes 0, 2, 5,
    // while the list of enclosing ids gets those of 0 and 2 only, outermost first.
    if (current != lines.firstOfLink.constEnd()) {
        const Lines::Entry &entry = lines.written[size_t(*current)];
        _blockIdentifierOfCurrentPage = entry.id;
        for (qsizetype up = *current; up >= 0; up = lines.written[size_t(up)].parent)
            path.insert(path.begin(), up);
        for (qsizetype up = entry.parent; up >= 0; up = lines.written[size_t(up)].parent)
            _blockIdentifiersOnPathToCurrentPage.prepend(lines.written[size_t(up)].id);
    }
    html += QStringLiteral("<script type=\"text/javascript\"><!--\nvar treecookie = Get_Cookie(\"%1\");\n").arg(cookie);
    if (shared.isEmpty()) {
        // blocks, opened and openedByCookie run in parallel. An open block gets the plain call,
        // any other the call that first asks the cookie, so each block gets one call here.
        for (qsizetype i = 0; i < lines.blocks.size(); ++i) {
            const QString &block = lines.blocks.at(i);
            const bool open = block == _blockIdentifierOfCurrentPage || _blockIdentifiersOnPathToCurrentPage.contains(block);
            html += open ? lines.opened.at(i) : lines.openedByCookie.at(i);
        }
    } else {
        // Only the way to this page is written here; the shared file opens
        // the other blocks the cookie says were left open.
        QStringList opened;
        // Entries without children have no block and are skipped. The ids collected here tell the
        // shared script which blocks are open already, as a second toggle would close them.
        for (const qsizetype index : path) {
            const qsizetype block = lines.written[size_t(index)].block;
            if (block < 0)
                continue;
            html += lines.opened.at(block);
            opened << QLatin1Char('"') + lines.blocks.at(block) + QLatin1Char('"');
        }
        // The function is defined by the shared script, whose element was written earlier in the
        // page, so it exists when this line runs.
        html += QStringLiteral("OpenTreeBlocksFromCookie(treecookie, [%1]);\n").arg(opened.join(QLatin1Char(',')));
    }
    html += QStringLiteral("//--></script>\n");
    return html;
}

void KPHTMLTreeList::setMostEntriesInPage(qsizetype entries)
{
    // Applies to every tree list rendered from now on, not to a single one.
    s_mostEntriesInPage = entries;
}

bool KPHTMLTreeList::saveImage(const QImage &image, KPSiteFolder &folder, const QString &name)
{
    const QByteArray data = ConvenientSaving::GIFRepresentation(image);
    // A picture that gives no GIF data adds no file and counts as a failure.
    return !data.isEmpty() && folder.addRegularFile(name, data);
}

bool KPHTMLTreeList::saveImage(const QImage &image, const QString &path)
{
    return ConvenientSaving::saveAsGIFToFile(image, path);
}

QString KPHTMLTreeList::sharedFile(KPHTMLExport &generator)
{
    // The serial changes with every build of the rows. Pages that use the same rows thus ask with
    // the same key, and rebuilt rows ask with a new one.
    const QString key = QStringLiteral("!@#$%_____tree_____") + QString::number(_lines.serial);
    return generator.addSharedFile(QStringLiteral("tree.js"), key, KPHTMLExport::FilesFolder, [&] {
        const Lines &lines = _lines;
        // Set inside the builder, so it names the style of the page whose call made the text.
        // getHTMLAsString reads it to write matching rules on the other pages.
        _lines.sharedStyle = _styleIDToUse;
        // Written where the script element stands, so its addresses are the
        // page's: every page is in the site's root.
        QString script = QStringLiteral("document.write(") + javaScriptString(lines.text.pieces.join(_escapedStyleId))
                         + QStringLiteral(");\nfunction OpenTreeBlocksFromCookie(treecookie, opened) {\n  var blocks = [");
        // The ids need no escaping here, as appendHTMLForStrings leaves only plain characters in
        // them.
        for (qsizetype i = 0; i < lines.blocks.size(); ++i)
            script += (i ? QStringLiteral(",\"") : QStringLiteral("\"")) + lines.blocks.at(i) + QLatin1Char('"');
        // The 7 stands for "button" and the underscore around the id: for the id "A1" the entry is
        // "buttonA1_1", and its digit is at 2 + 7 = 9.
        script += QStringLiteral("];\n"
                                 "  if (!treecookie) return;\n"
                                 "  for (var i = 0; i < blocks.length; ++i) {\n"
                                 "    var id = blocks[i];\n"
                                 "    if (opened.indexOf(id) != -1) continue;\n"
                                 "    var pos = treecookie.indexOf(\"button\" + id + \"_\");\n"
                                 "    if (pos != -1 && treecookie.charAt(pos + id.length + 7) == '1')\n"
                                 "      ExpandCollapseBlock(\"button\" + id, \"block\" + id);\n"
                                 "  }\n"
                                 "}\n");
        // UTF-8 has to match the charset given on the script element in getHTMLAsString.
        return script.toUtf8();
    });
}

void KPHTMLTreeList::Piecewise::add(const Piecewise &other)
{
    // Text on both sides of the seam belongs together, so the first piece is glued to the last one
    // and no new gap arises: a, b plus c, d gives a, bc, d. Both sides need at least one piece.
    pieces.last() += other.pieces.first();
    for (qsizetype i = 1; i < other.pieces.size(); ++i)
        pieces.append(other.pieces.at(i));
}

QStringList KPHTMLTreeList::imagePaths() const
{
    // The collapse picture is missing because no row contains it; it occurs only in the toggle
    // script, which is written anew for each page.
    return {_vlineImage, _vlineStartImage, _vlineEndImage, _hlineImage, _iconImage, _expandButtonImage};
}

bool KPHTMLTreeList::linesFit(const Lines &lines, KPHTMLRenderContext &context) const
{
    const QList<KPStringTree::Ptr> entries = treeStrings() ? treeStrings()->children() : QList<KPStringTree::Ptr>();
    // A preview has other link targets, and other picture paths would leave old addresses in the
    // rows, so either difference forces a new build.
    if (!lines.made || lines.preview != context.isPreView() || lines.images != imagePaths()
        || entries.size() != lines.entries.size())
        return false;
    // The pages of a run share one tree of the map; the entries before it
    // (home, site map) are made anew for each page.
    qsizetype leaf = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const KPStringTree &now = *entries.at(i);
        const KPStringTree &then = *lines.entries.at(i);
        // The same node counts as unchanged without a look inside, so a tree must not be altered
        // in place while its rows are kept.
        if (&now == &then)
            continue;
        // A different node passes only if neither it nor the old one has children; a branch made
        // anew always leads to a rebuild, even with equal titles.
        if (now.childCount() > 0 || then.childCount() > 0 || now.string() != then.string()
            || now.linkId() != then.linkId() || linkTarget(context, now.linkId()) != lines.leafTargets.value(leaf++))
            return false;
    }
    return true;
}

const KPHTMLTreeList::Lines &KPHTMLTreeList::linesFor(KPHTMLRenderContext &context)
{
    if (linesFit(_lines, context))
        return _lines;
    // Everything is reset first, since the recursion below appends to the entries and blocks and
    // stores indexes into them. The returned reference stays good until the next rebuild.
    _lines = Lines();
    _lines.serial = ++s_linesMade;
    _lines.preview = context.isPreView();
    _lines.images = imagePaths();
    if (treeStrings()) {
        _lines.entries = treeStrings()->children();
        for (const KPStringTree::Ptr &entry : std::as_const(_lines.entries)) {
            if (entry->childCount() == 0)
                _lines.leafTargets << linkTarget(context, entry->linkId());
        }
        appendHTMLForStrings(_lines.text, *treeStrings(), context, {}, 0, -1);
    }
    // Both forms of the opening call are prepared once per block, so that a page merely picks one
    // of them.
    for (const QString &id : std::as_const(_lines.blocks)) {
        const QString toggle = QStringLiteral("ExpandCollapseBlock(\"button%1\",\"block%1\");\n").arg(id);
        _lines.opened << QStringLiteral("  ") + toggle;
        _lines.openedByCookie << QStringLiteral("if (treecookie) {\n  var pos = treecookie.indexOf(\"button%1_\");\n  if (pos != -1) {\n"
                                                "    pos += %2;\n    if (treecookie.charAt(pos) == '1') {\n      ")
                                     .arg(id)
                                     .arg(id.size() + 7)
                                 + toggle + QStringLiteral("    };\n  };\n};\n");
    }
    _lines.made = true;
    return _lines;
}

void KPHTMLTreeList::appendHTMLForStrings(Piecewise &html, const KPStringTree &strings, KPHTMLRenderContext &context,
                                          const Piecewise &prefix, int level, qsizetype parent)
{
    const qsizetype count = strings.childCount();
    // Each nesting adds 2 to the level and so 38 pixels: a child of a top entry has level 2 and x
    // 38, which puts its text at 38 + 36 = 74.
    const int x = 19 * level;
    // A picture that is not there (no icon, one that could not be stored) is
    // left out, not linked to nothing: an empty source is no address, and a
    // browser asks for the page itself in its place. Each is placed on its
    // own, so leaving one out moves nothing.
    auto image = [&](Piecewise &into, const char *kind, const QString &path, int left) {
        if (path.isEmpty())
            return;
        into.add(QLatin1String("<IMG CLASS=\"") + QLatin1String(kind) + QLatin1Char('_'));
        into.addClassName();
        into.add(QLatin1String("\" alt=\"\" src=\"") + url(path) + QLatin1String("\" style=\"LEFT:") + QString::number(left)
                 + QLatin1String("px\" >"));
    };
    for (qsizetype i = 0; i < count; ++i) {
        const KPStringTree &entry = *strings.childAtIndex(i);
        const QString key = entry.linkId();
        // Ids in the page stay plain characters whatever the branch id holds.
        auto known = _elementIds.constFind(key);
        // Percent-encoding followed by replacing the percent signs turns "a b" into "a_20b".
        if (known == _elementIds.constEnd())
            known = _elementIds.insert(key, QString::fromLatin1(QUrl::toPercentEncoding(key)).replace(QLatin1Char('%'), QLatin1Char('_')));
        // Refers into _elementIds, which the recursion may enlarge and thereby move. It must not
        // be used after the recursive call.
        const QString &id = *known;
        // Kept as an index because written grows during the recursion, which would invalidate a
        // reference to the entry.
        const qsizetype self = qsizetype(_lines.written.size());
        _lines.written.push_back({id, parent});
        // Only the first entry of a link id is recorded, and none for an empty id.
        if (!key.isEmpty() && !_lines.firstOfLink.contains(key))
            _lines.firstOfLink.insert(key, self);
        html.add(QStringLiteral("<DIV CLASS=\"folderline_"));
        html.addClassName();
        html.add(QStringLiteral("\">"));
        html.add(prefix);
        // The very first top entry has nothing above it and gets the lower half; a first entry
        // further down gets the full line, as it joins its parent's row. The last gets the upper
        // half. A single entry needs a line only below another level.
        if (count > 1) {
            const QString &line = i == 0 ? (level == 0 ? _vlineStartImage : _vlineImage)
                                  : i == count - 1 ? _vlineEndImage
                                                   : _vlineImage;
            image(html, "vline", line, x);
        } else if (level > 0) {
            image(html, "vline", _vlineEndImage, x);
        }
        image(html, "hline", _hlineImage, x + 2);
        image(html, "folder", _iconImage, x + 10);
        const bool hasChildren = entry.childCount() > 0;
        if (hasChildren) {
            html.add(QLatin1String("<IMG id=\"button") + id + QLatin1String("\" CLASS=\"expandbutton_"));
            html.addClassName();
            html.add(QLatin1String("\" alt=\"\" src=\"") + url(_expandButtonImage) + QLatin1String("\" style=\"LEFT:")
                     + QString::number(x - 4) + QLatin1String("px\" onClick=\" ExpandCollapseBlock('button") + id
                     + QLatin1String("', 'block") + id + QLatin1String("') \">"));
            // The index is taken before the append, so it is the place the id is about to get.
            // Blocks are numbered parent before child, so outer ones are opened first.
            _lines.written[size_t(self)].block = _lines.blocks.size();
            _lines.blocks.append(id);
        }
        html.add(QLatin1String("<A href=\"") + escaped(linkTarget(context, key)) + QLatin1String("\" CLASS=\"foldertext_"));
        html.addClassName();
        html.add(QLatin1String("\" style=\"LEFT:") + QString::number(x + 36) + QLatin1String("px\" >"));
        // Blanks are replaced after escaping, otherwise the ampersand of the inserted entity would
        // itself be escaped.
        html.add(escaped(entry.string()).replace(QLatin1Char(' '), QLatin1String("&nbsp;")) + QStringLiteral("</A></DIV>\n"));
        if (hasChildren) {
            // A copy, so that the line added for the children does not show up in the rows of
            // later siblings. It is added only if more siblings follow, as it has to pass by the
            // child rows to reach them.
            Piecewise inner = prefix;
            if (i != count - 1)
                image(inner, "vline", _vlineImage, x);
            // The block starts hidden; the script at the end of the page opens it where needed.
            html.add(QLatin1String("<DIV id=\"block") + id + QLatin1String("\" style=\"DISPLAY: none;\">"));
            appendHTMLForStrings(html, entry, context, inner, level + 2, self);
            html.add(QStringLiteral("</DIV>\n"));
        }
    }
}

QString KPHTMLLevelList::getHTMLAsString(KPHTMLRenderContext &context)
{
    // Cleared before the early return, so that an empty result does not leave the styles of an
    // earlier call behind.
    _styleBlocks.clear();
    // The first item decides for the whole list: if it is no link, nothing is written. Later items
    // that are no links are just left out.
    if (childCount() == 0 || !qobject_cast<KPHTMLLink *>(childItemAtIndex(0)))
        return {};
    const int value = ++s_levelListCounter;
    QString html = QStringLiteral("\n<!-- Start of LevelList -->\n");
    bool styled[kLevels] = {false, false, false};
    for (qsizetype i = 0; i < childCount(); ++i) {
        auto *entry = qobject_cast<KPHTMLLink *>(childItemAtIndex(i));
        if (!entry)
            continue;
        // Levels outside the range are moved to the nearest one, so the index into styled stays
        // valid.
        const int level = qBound(0, childItemLevelAtIndex(i), kLevels - 1);
        entry->setLeftMargin(int(entry->frame().x()));
        // Entries of one level share a name: at level 0 in the fourth list it is
        // "level_1_liststyle_4". It has to be set before the entry writes its HTML.
        entry->usePredefinedStyle(QStringLiteral("level_%1_liststyle_%2").arg(level + 1).arg(value));
        html += entry->getHTMLAsString(context) + QLatin1Char('\n');
        // As the name is shared, one set of rules per level is enough. The first entry of the
        // level supplies it, margin included, for those that follow.
        if (!styled[level]) {
            styled[level] = true;
            _styleBlocks += entry->getStyleBlocksAsString();
        }
    }
    return html + QStringLiteral("<!-- End of LevelList -->\n");
}
