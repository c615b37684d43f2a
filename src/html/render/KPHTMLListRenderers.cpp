#include "html/render/KPHTMLExport.h"
#include "html/render/KPHTMLRenderers.h"

#include "platform/Bundle.h"

#include <QFileInfo>
#include <QPainter>

using namespace KPHTMLHelper;

namespace {

int s_levelListCounter = 0;

const char *const kBoxLines = "MARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 0px;\nMARGIN-RIGHT: 0px;\n"
                              "PADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\nPADDING-LEFT: 0px;\nPADDING-BOTTOM: 0px;\n";
const char *const kBorderLines = "BORDER-TOP-STYLE: none;\nBORDER-RIGHT-STYLE: none;\nBORDER-LEFT-STYLE: none;\n"
                                 "BORDER-BOTTOM-STYLE: none;\n";

// A connector piece drawn dashed in the line colour, or a clear spacer.
QImage connector(QSize size, QLine line, const std::optional<QColor> &colour)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
    const QString suffix = colour ? QLatin1Char('_') + getHTMLRepresentationForColor(*colour).mid(1) : QString();
    const QSize tall(1, 16);
    _vlineImage = generator.addImage(connector(tall, QLine(0, 0, 0, 15), colour), QStringLiteral("vline") + suffix, {}, 2);
    _vlineStartImage = generator.addImage(connector(tall, QLine(0, 8, 0, 15), colour), QStringLiteral("vlinestart") + suffix, {}, 2);
    _vlineEndImage = generator.addImage(connector(tall, QLine(0, 0, 0, 7), colour), QStringLiteral("vlineend") + suffix, {}, 2);
    _hlineImage = generator.addImage(connector(QSize(10, 16), QLine(0, 8, 9, 8), colour), QStringLiteral("hline") + suffix, {}, 2);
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
    css += QStringLiteral("\nA.foldertext_%1 {\nMARGIN-BOTTOM: 0px;\nMARGIN-TOP: 0px;\nMARGIN-LEFT: 0px;\nMARGIN-RIGHT: 0px;\n"
                          "PADDING-TOP: 0px;\nPADDING-RIGHT: 0px;\nPADDING-LEFT: 1px;\nPADDING-BOTTOM: 0px;\n")
               .arg(c)
           + QLatin1String(kBorderLines);
    css += QStringLiteral("FONT-SIZE: %1px;\nFONT-WEIGHT: %2;\nFONT-FAMILY: %3;\n")
               .arg(QString::number(double(fontSize()), 'f', 6))
               .arg(fontWeight())
               .arg(cssString(fontFace()));
    if (fontItalic())
        css += QStringLiteral("FONT-STYLE: italic;\n");
    css += QLatin1String(fontUnderline() ? "TEXT-DECORATION: underline;\n" : "TEXT-DECORATION: none;\n");
    css += QStringLiteral("COLOR: %1;\nPOSITION: absolute;\nLEFT: 40px;\nTOP: 2px;\nWHITE-SPACE: nowrap;\n}\n")
               .arg(getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:VISITED {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(textColor()));
    css += QStringLiteral("\nA.foldertext_%1:HOVER {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(hoveredTextColor()));
    css += QStringLiteral("\nA.foldertext_%1:ACTIVE {\nCOLOR: %2;\n}\n").arg(c, getHTMLRepresentationForColor(pressedTextColor()));
    for (const char *selector : {"\nIMG.vline_", "\nIMG.hline_", "\nIMG.folder_"})
        css += QLatin1String(selector) + c + QStringLiteral(" {\n") + QLatin1String(kBoxLines) + QLatin1String(kBorderLines)
               + QStringLiteral("POSITION: absolute;\n}\n");
    css += QStringLiteral("\nIMG.expandbutton_") + c + QStringLiteral(" {\n") + QLatin1String(kBoxLines)
           + QLatin1String(kBorderLines) + QStringLiteral("POSITION: absolute;\nLEFT: -4px;\nTOP: 4px;\n}\n");
    return css;
}

QString KPHTMLTreeList::getHTMLAsString(KPHTMLRenderContext &context)
{
    auto *generator = dynamic_cast<KPHTMLExport *>(&context);
    const QString cookie = generator && !generator->getCookieName().isEmpty() ? generator->getCookieName()
                                                                                : QStringLiteral("kp_cookie_1234567890");
    _objectIdOfThisPage = generator && generator->getCurrentMainPage() ? generator->getCurrentMainPage()->pageId() : QString();
    _blockIdentifiers.clear();
    _blockIdentifiersOnPathToCurrentPage.clear();
    _blockIdentifierOfCurrentPage.clear();
    _styleBlocks = generateStyleBlocks(_styleIDToUse);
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
    html += cookieUpdate(cookie, '1') + QStringLiteral("    }\n  }\n  else  {\n");
    html += QStringLiteral("    button.src='%1';\n    block.style.display='none';\n").arg(_expandButtonImage);
    html += cookieUpdate(cookie, '0') + QStringLiteral("    }\n  }\n}\n//--></script>\n");

    _pageReached = false;
    _escapedStyleId = escaped(_styleIDToUse);
    if (treeStrings())
        appendHTMLForStrings(html, *treeStrings(), context, {}, 0);
    html += QStringLiteral("<BR>");

    html += QStringLiteral("<script type=\"text/javascript\"><!--\nvar treecookie = Get_Cookie(\"%1\");\n").arg(cookie);
    for (const QString &block : std::as_const(_blockIdentifiers)) {
        const QString &id = block;
        const QString toggle = QStringLiteral("ExpandCollapseBlock(\"button%1\",\"block%1\");\n").arg(id);
        if (_blockIdentifiersOnPathToCurrentPage.contains(block) || block == _blockIdentifierOfCurrentPage) {
            html += QStringLiteral("  ") + toggle;
            continue;
        }
        html += QStringLiteral("if (treecookie) {\n  var pos = treecookie.indexOf(\"button%1_\");\n  if (pos != -1) {\n"
                               "    pos += %2;\n    if (treecookie.charAt(pos) == '1') {\n      ")
                    .arg(id)
                    .arg(id.size() + 7)
                + toggle + QStringLiteral("    };\n  };\n};\n");
    }
    html += QStringLiteral("//--></script>\n");
    return html;
}

// Appends in place: every page carries the whole tree, and returning each
// level's text to its parent would copy it once per level.
void KPHTMLTreeList::appendHTMLForStrings(QString &html, const KPStringTree &strings, KPHTMLRenderContext &context,
                                          const QString &prefix, int level)
{
    if (level == 0)
        _pageReached = false;
    const qsizetype count = strings.childCount();
    const int x = 19 * level;
    const QString &c = _escapedStyleId;
    // A picture that could not be stored is left out, not linked to nothing.
    auto image = [&](const char *kind, const QString &path, int left) {
        if (path.isEmpty())
            return QString();
        return QStringLiteral("<IMG CLASS=\"%1_%2\" alt=\"\" src=\"%3\" style=\"LEFT:%4px\" >")
            .arg(QLatin1String(kind), c, url(path))
            .arg(left);
    };
    for (qsizetype i = 0; i < count; ++i) {
        const KPStringTree &entry = *strings.childAtIndex(i);
        const QString key = entry.linkId();
        // Ids in the page stay plain characters whatever the branch id holds.
        // Every page carries the whole tree: each id is made once a run.
        auto known = _elementIds.constFind(key);
        if (known == _elementIds.constEnd())
            known = _elementIds.insert(key, QString::fromLatin1(QUrl::toPercentEncoding(key)).replace(QLatin1Char('%'), QLatin1Char('_')));
        const QString &id = *known;
        if (!_pageReached && !key.isEmpty() && key == _objectIdOfThisPage) {
            _pageReached = true;
            _blockIdentifierOfCurrentPage = id;
        }
        html += QStringLiteral("<DIV CLASS=\"folderline_%1\">").arg(c) + prefix;
        if (count > 1) {
            const QString &line = i == 0 ? (level == 0 ? _vlineStartImage : _vlineImage)
                                  : i == count - 1 ? _vlineEndImage
                                                   : _vlineImage;
            html += image("vline", line, x);
        } else if (level > 0) {
            html += image("vline", _vlineEndImage, x);
        }
        html += image("hline", _hlineImage, x + 2) + image("folder", _iconImage, x + 10);
        const bool hasChildren = entry.childCount() > 0;
        if (hasChildren) {
            html += QStringLiteral("<IMG id=\"button%1\" CLASS=\"expandbutton_%2\" alt=\"\" src=\"%3\" style=\"LEFT:%4px\" "
                                   "onClick=\" ExpandCollapseBlock('button%1', 'block%1') \">")
                        .arg(id, c, url(_expandButtonImage))
                        .arg(x - 4);
            _blockIdentifiers.append(id);
        }
        html += QStringLiteral("<A href=\"%1\" CLASS=\"foldertext_%2\" style=\"LEFT:%3px\" >")
                    .arg(escaped(linkTarget(context, key)), c)
                    .arg(x + 36);
        html += escaped(entry.string()).replace(QLatin1Char(' '), QLatin1String("&nbsp;")) + QStringLiteral("</A></DIV>\n");
        if (hasChildren) {
            const bool onPath = !_pageReached;
            if (onPath)
                _blockIdentifiersOnPathToCurrentPage.append(id);
            QString inner = prefix;
            if (i != count - 1)
                inner += image("vline", _vlineImage, x);
            html += QStringLiteral("<DIV id=\"block%1\" style=\"DISPLAY: none;\">").arg(id);
            appendHTMLForStrings(html, entry, context, inner, level + 2);
            html += QStringLiteral("</DIV>\n");
            if (!_pageReached && onPath)
                _blockIdentifiersOnPathToCurrentPage.removeLast();
        }
    }
}

QString KPHTMLLevelList::getHTMLAsString(KPHTMLRenderContext &context)
{
    _styleBlocks.clear();
    if (childCount() == 0 || !qobject_cast<KPHTMLLink *>(childItemAtIndex(0)))
        return {};
    const int value = ++s_levelListCounter;
    QString html = QStringLiteral("\n<!-- Start of LevelList -->\n");
    bool styled[kLevels] = {false, false, false};
    for (qsizetype i = 0; i < childCount(); ++i) {
        auto *entry = qobject_cast<KPHTMLLink *>(childItemAtIndex(i));
        if (!entry)
            continue;
        const int level = qBound(0, childItemLevelAtIndex(i), kLevels - 1);
        entry->setLeftMargin(int(entry->frame().x()));
        entry->usePredefinedStyle(QStringLiteral("level_%1_liststyle_%2").arg(level + 1).arg(value));
        html += entry->getHTMLAsString(context) + QLatin1Char('\n');
        if (!styled[level]) {
            styled[level] = true;
            _styleBlocks += entry->getStyleBlocksAsString();
        }
    }
    return html + QStringLiteral("<!-- End of LevelList -->\n");
}
