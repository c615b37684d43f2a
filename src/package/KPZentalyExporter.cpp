/*
 * Writes a document node as a tree of "tqzt:" elements and holds the text notations that the task
 * half of the exporter uses too. generateIntermediateXMLElement drives the work: it numbers all
 * branches, writes the style attributes of the root, lets saveNode walk the branch tree, and then
 * adds the document's floating texts, task resources, project and summary. The number table must
 * be complete before the first branch is written and is passed down by const reference, so the
 * functions share no mutable state. Many attributes are left out when they hold their default, so
 * a missing attribute carries meaning.
 */
#include "package/KPZentalyExporter.h"

#include "foundation/graphics/ColorStrings.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPZTXMLNames.h"
#include "platform/Assertion.h"
#include "platform/AttributedString.h"
#include "platform/RichTextRTF.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QDate>
#include <QTimeZone>
#include <cmath>

namespace KPZentalyExporter {

// Ends with the colon, because XMLNode simply joins it to the local name.
const QString s_namespace = QStringLiteral("tqzt:");
const QString namespaceURI = QStringLiteral("urn:zentaly:intermediate:1");

namespace exporterdetail {

    const QString xsiURI = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

    void setInt(platform::XMLElement &element, const QString &name, qint64 value)
    {
        element.setAttribute(name, QString::number(value));
    }

    // Numbers each branch before its children, so a root A with children B and C, followed by a
    // root D, gets A=1, B=2, C=3, D=4. The next number comes from the table's size, so the table
    // must start empty and hold nothing but branches.
    void number(const QList<std::shared_ptr<KPBranchNode>> &branches, NodeNumbers &numbers)
    {
        for (const auto &branch : branches) {
            numbers.insert(branch.get(), numbers.size() + 1);
            number(branch->branches(), numbers);
        }
    }

    // An unknown scale type is written as "Standard" instead of failing.
    QString timeScaleName(qint32 type)
    {
        switch (type) {
        case KPDocumentTimeScaleHistoric:
            return QStringLiteral("Historic");
        case KPDocumentTimeScaleTaskManagement:
            return ztxml::TaskManagement;
        case KPDocumentTimeScaleProjectManagement:
            return ztxml::ProjectManagement;
        default:
            return QStringLiteral("Standard");
        }
    }

    // An invalid colour counts as clear, the same as one with zero alpha.
    bool isClear(const QColor &color)
    {
        return !color.isValid() || color.alpha() == 0;
    }

    // The note's text read from its part when it is not loaded yet (a plain
    // note answers its title).
    platform::AttributedString richText(KPCommentNode &comment)
    {
        return comment.text().value_or(platform::AttributedString());
    }

    QString plainText(KPCommentNode &comment)
    {
        return richText(comment).string();
    }

} // namespace exporterdetail

// Notations ---------------------------------------------------------------------------

QString attributeText(const QString &text)
{
    QString result = text;
    // Characters are replaced one for one, so the length stays the same and a CR LF pair gives two
    // blanks. The range 0x0A to 0x0D also takes in vertical tab and form feed; an ordinary tab is
    // kept.
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return result;
}

QString contentText(const QString &text)
{
    QString result = text;
    // Only the two Unicode separators are changed; line feeds already in the text stay as they
    // are.
    result.replace(QChar(0x2028), QLatin1Char('\n')).replace(QChar(0x2029), QLatin1Char('\n'));
    return result;
}

QString fontStringForFont(const QFont &font)
{
    // Bit 1 is bold and bit 2 italic, so bold italic gives 3.
    const int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0);
    // pointSizeF is -1 for a font sized in pixels, and the pixel size is then written in its
    // place. The fraction is cut off below: Arial at 10.5 points in bold gives "Arial,10,1".
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    // One pass: a family's own "%2" is text, not a place for the size.
    return QStringLiteral("%1,%2,%3").arg(
        font.family(), QString::number(int(points)), QString::number(style));
}

QString hexadecimalValueOfAnNSColor(const QColor &color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    // The factor lies just under 256, so 1.0 gives 255 without overflowing, while a component that
    // came from a byte gives that same byte back. qBound catches values outside 0 to 1.
    const auto byte
        = [](float component) { return quint8(qBound(0, int(component * 255.99998474121094f), 255)); };
    const quint8 alpha = byte(rgb.alphaF());
    // Alpha is written only when the colour is not opaque. Red 16, green 32, blue 48 gives
    // "#302010", and with alpha 128 it gives "#80302010"; the bytes run from blue to red.
    if (alpha == 255)
        return hexByteText("#", { byte(rgb.blueF()), byte(rgb.greenF()), byte(rgb.redF()) }, false);
    return hexByteText(
        "#", { alpha, byte(rgb.blueF()), byte(rgb.greenF()), byte(rgb.redF()) }, false);
}

QString colorToHex(const QColor &color, const QColor &defaultColor)
{
    // Both sides are compared as RGB, so the same colour given in another colour model still
    // counts as the default. Callers leave the attribute out when the result is empty.
    if (!color.isValid() || color.toRgb() == defaultColor.toRgb())
        return {};
    return hexadecimalValueOfAnNSColor(color);
}

QString dateTimeToXMLDateTime(const std::optional<QNDateTime> &date)
{
    // A missing date is written as the first day of year 1, so the attribute is always present and
    // well formed. No zone or offset is written with any date.
    if (!date)
        return QStringLiteral("0001-01-01T00:00:00");
    return QString::asprintf("%04lld-%02lld-%02lldT%02lld:%02d:%02d", date->year(), date->month(),
        date->day(), date->hour(), date->minute(), date->second());
}

QString dateToXMLDate(const std::optional<QNDateTime> &date)
{
    // The placeholder here is all zeros, unlike the year 1 of dateTimeToXMLDateTime, so a check
    // for a missing date must know which of the two wrote it.
    if (!date)
        return QStringLiteral("0000-00-00");
    return QString::asprintf("%04lld-%02lld-%02lld", date->year(), date->month(), date->day());
}

QString timeToXMLTime(const std::optional<QNDateTime> &date)
{
    // A missing time looks the same as a real midnight.
    if (!date)
        return QStringLiteral("00:00:00");
    return QString::asprintf("%02lld:%02d:%02d", date->hour(), date->minute(), date->second());
}

QString timeSpanToXMLduration(double seconds)
{
    // Fractions of a second are dropped towards zero, and NaN or infinity becomes 0, since
    // converting those to an integer is undefined.
    const qint64 whole = std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    // Hours are rounded down for negative spans so that minutes and seconds never go below zero;
    // only the hours carry the sign. 5400 seconds gives "PT1H30M00S", and -1800 gives hours -1 and
    // rest 1800, so "PT-1H30M00S", which adds up to minus half an hour.
    const qint64 hours = whole >= 0 ? whole / 3600 : -((-whole + 3599) / 3600);
    const qint64 rest = whole - hours * 3600;
    return QString::asprintf("PT%lldH%02lldM%02lldS", hours, rest / 60, rest % 60);
}

QString decimalString(double value)
{
    // 17 significant digits are enough to read any double back exactly. The 15-digit form is used
    // only when it is the same text, so 0.5 stays "0.5" while 0.1 is written as
    // "0.10000000000000001".
    return QString::number(value, 'g', 17) == QString::number(value, 'g', 15)
        ? QString::number(value, 'g', 15)
        : QString::number(value, 'g', 17);
}

QString shortDecimalString(float value)
{
    // Rounds to four decimals, then trims: 12.5 goes from "12.5000" to "12.5", and 3 from "3.0000"
    // through "3." to "3". The decimal point stops the loop, so the zeros of 100 are not eaten.
    QString text = QString::number(double(value), 'f', 4);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value can round to "-0", which is written as plain "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString flagString(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

// The document ------------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> XMLNode(
    const QString &localName, platform::XMLElement *parent)
{
    // A child is made through its parent, which appends it; without a parent the new element
    // stands alone and the caller owns it.
    if (parent)
        return parent->addElementDeclaringNamespace(s_namespace + localName, namespaceURI);
    return platform::XMLElement::create(s_namespace + localName, namespaceURI);
}

std::shared_ptr<platform::XMLDocument> createXMLDocument()
{
    auto root = XMLNode(ztxml::Zentaly, nullptr);
    root->addNamespace(QStringLiteral("xsi"), exporterdetail::xsiURI);
    // schemaLocation takes pairs of namespace and location; here the namespace URI fills both
    // places.
    root->setAttribute(QStringLiteral("xsi:schemaLocation"),
        namespaceURI + QLatin1Char(' ') + namespaceURI, exporterdetail::xsiURI);
    return platform::XMLDocument::createWithRootElement(root);
}

std::shared_ptr<platform::XMLDocument> intermediateXMLDocument(KPDocumentNode &document)
{
    auto xml = createXMLDocument();
    generateIntermediateXMLElement(document, *xml->rootElement());
    return xml;
}

void generateIntermediateXMLElement(KPDocumentNode &document, platform::XMLElement &root)
{
    NodeNumbers numbers;
    // The whole tree is numbered before anything is written, because a task early in the document
    // may name a predecessor whose branch comes later.
    exporterdetail::number(document.rootBranches(), numbers);

    const auto style
        = PMStyle::styleWithContext<PMDocumentStyle>(document.defaultContext(), &document);
    const QColor page = style->documentPageColor();
    // A white page is the default and is not written.
    if (page.isValid() && page.toRgb() != QColor(Qt::white))
        root.setAttribute(ztxml::PageColor, hexadecimalValueOfAnNSColor(page));
    root.setAttribute(ztxml::WordWrapText, flagString(style->documentWordWrap()));
    // The gap is cut to a whole number before the comparison, so 25.6 counts as the default 25 and
    // is left out. The vertical gap and the minimum branch length, with default 8, work alike.
    const qint64 horizontal = qint64(style->documentGapHorizontal());
    if (horizontal != 25)
        exporterdetail::setInt(root, ztxml::HorizontalGap, horizontal);
    const qint64 vertical = qint64(style->documentGapVertical());
    if (vertical != 8)
        exporterdetail::setInt(root, ztxml::VerticalGap, vertical);
    const qint64 minimum = qint64(style->documentBranchMinLength());
    if (minimum != 8)
        exporterdetail::setInt(root, ztxml::MinimumBranchLength, minimum);
    if (!style->documentShowsBranchConnections())
        root.setAttribute(ztxml::ShowBranchConnections, QStringLiteral("0"));
    root.setAttribute(
        ztxml::Time, exporterdetail::timeScaleName(document.timeScaleType()));

    // Roots is written even when the document has no branches.
    const auto roots = XMLNode(ztxml::Roots, &root);
    for (const auto &branch : document.rootBranches())
        saveNode(branch.get(), roots.get(), numbers);
    saveDocumentResources(document, root);

    saveTaskResourcesInParent(document, root);
    // Project data is written only for the project management scale, although the tasks of the
    // branches and the task resources are written for every scale.
    if (document.timeScaleType() == KPDocumentTimeScaleProjectManagement)
        saveProject(KPProjectNode::projectOfDocument(&document), root);
    saveSummeryInfo(document, root);
}

QString getNodeId(const KPBranchNode *branch, const NodeNumbers &numbers)
{
    // Numbers start at 1, so 0 can stand for a branch that is not in the table.
    const qint64 number = numbers.value(branch, 0);
    return number > 0 ? QString::number(number) : QString();
}

// Writes one branch and, through SubBranches, everything below it, so the recursion goes as deep
// as the map. The result is always true.
bool saveNode(KPBranchNode *branch, platform::XMLElement *parent, const NodeNumbers &numbers)
{
    ZT_ASSERT_PARAM(branch && parent);
    const auto element = XMLNode(ztxml::Branch, parent);
    element->setAttribute(ztxml::Id, getNodeId(branch, numbers));

    saveBranchText(*branch, *element);
    saveBranchPicture(*branch, *element);
    saveComment(*branch, *element);
    saveTimeInfo(*branch, *element, numbers);

    const auto style = PMStyle::styleWithContext<PMBranchStyle>(
        branch->documentNode() ? branch->documentNode()->defaultContext() : nullptr, branch);
    // The branch is exported unless the property says otherwise, so only the exception is written.
    if (!branch->boolPropertyOr(QStringLiteral("branch.export"), true))
        element->setAttribute(ztxml::IncludeInExport, QStringLiteral("0"));
    element->setAttribute(
        ztxml::Color, NSStringFromColor(style->branchFrameLineColor()));
    element->setAttribute(
        ztxml::BackgroundColor, NSStringFromColor(style->branchFrameFillColor()));
    element->setAttribute(ztxml::LineColor, NSStringFromColor(style->branchLineColor()));
    // 500 is both the value assumed for an unset priority and the one left out. PercentComplete
    // below has no such rule and is written even when it is 0.
    const qint32 priority = branch->intPropertyOr(QStringLiteral("branch.priority"), 500);
    if (priority != 500)
        exporterdetail::setInt(*element, ztxml::Priority, priority);
    exporterdetail::setInt(*element, ztxml::PercentComplete,
        branch->intPropertyOr(QStringLiteral("branch.percentcomplete"), 0));
    const QString icons = branch->stringPropertyOr(QStringLiteral("branch.icons"), QString());
    if (!icons.isEmpty())
        element->setAttribute(ztxml::Icons, attributeText(icons));

    saveBranchTaskResources(*branch, *element);
    saveBranchResources(branch, element.get());

    // SubBranches appears only when there are children, so a leaf has no empty one.
    if (!branch->branches().isEmpty()) {
        const auto sub = XMLNode(ztxml::SubBranches, element.get());
        for (const auto &child : branch->branches())
            saveNode(child.get(), sub.get(), numbers);
    }
    return true;
}

void saveBranchText(KPBranchNode &branch, platform::XMLElement &element)
{
    const auto text = XMLNode(ztxml::BranchText, &element);
    text->setStringValue(contentText(branch.title()));
    const auto style = PMStyle::styleWithContext<PMBranchStyle>(
        branch.documentNode() ? branch.documentNode()->defaultContext() : nullptr, &branch);
    // Black text and a clear background are the defaults and leave no attribute.
    const QColor color = style->branchTextColor();
    if (color.isValid() && color.toRgb() != QColor(Qt::black))
        text->setAttribute(ztxml::Color, hexadecimalValueOfAnNSColor(color));
    const QColor background = style->branchTextBackgroundColor();
    if (!exporterdetail::isClear(background))
        text->setAttribute(
            ztxml::BackgroundColor, hexadecimalValueOfAnNSColor(background));
    // The stored alignment code (0 left, 1 centre, 2 right, 3 justified), the
    // numbering the reader and the import sheets use.
    // Natural alignment has no stored code of its own: it is written as left.
    const quint32 code = PMStyle::ZTAlignmentFromTextAlignment(style->branchTextAlignment());
    // The code is unsigned, so this one test catches every value outside 0 to 3 and turns it into
    // 0.
    const qint32 alignment = code <= 3 ? qint32(code) : 0;
    if (alignment != 1)
        exporterdetail::setInt(*text, ztxml::Alignment, alignment);
    if (const auto font = style->branchTextFont())
        text->setAttribute(ztxml::Font, attributeText(fontStringForFont(*font)));
}

void saveBranchPicture(KPBranchNode &branch, platform::XMLElement &element)
{
    const auto &picture = branch.picture();
    if (!picture)
        return;
    const auto item = XMLNode(ztxml::BranchPicture, &element);
    const QString title = picture->title();
    if (!title.isEmpty())
        item->setAttribute(ztxml::Name, attributeText(title));
    // The original file path is preferred; the picture's target value is only the fallback, and
    // with neither there is no Path.
    QString path = picture->originalFilePath();
    if (path.isEmpty())
        path = picture->targetValue().toString();
    if (!path.isEmpty())
        item->setAttribute(ztxml::Path, attributeText(path));
    // The size is looked up with the picture as the styled node, not the branch, and is cut to
    // whole numbers.
    const auto style = PMStyle::styleWithContext<PMPictureStyle>(
        branch.documentNode() ? branch.documentNode()->defaultContext() : nullptr, picture.get());
    const QSizeF size = style->pictureSize();
    exporterdetail::setInt(*item, ztxml::Width, qint64(size.width()));
    exporterdetail::setInt(*item, ztxml::Height, qint64(size.height()));
}

void saveComment(KPBranchNode &branch, platform::XMLElement &element)
{
    if (!branch.comment())
        return;
    // An empty comment is left out before the element is made, so no Comment without text appears.
    const QString text = branch.commentText();
    if (text.isEmpty())
        return;
    const auto comment = XMLNode(ztxml::Comment, &element);
    comment->setStringValue(contentText(text));
    const auto style = PMStyle::styleWithContext<PMBranchStyle>(
        branch.documentNode() ? branch.documentNode()->defaultContext() : nullptr, &branch);
    // Place and size come from the branch's style, although the text belongs to its comment.
    const QPointF offset = style->branchCommentOffset();
    const QSizeF size = style->branchCommentSize();
    exporterdetail::setInt(*comment, ztxml::Left, qint64(offset.x()));
    exporterdetail::setInt(*comment, ztxml::Top, qint64(offset.y()));
    exporterdetail::setInt(*comment, ztxml::Width, qint64(size.width()));
    exporterdetail::setInt(*comment, ztxml::Height, qint64(size.height()));
}

void saveTextNote(KPCommentNode *note, platform::XMLElement *item)
{
    ZT_ASSERT_PARAM(note && item);
    const auto rtf = XMLNode(ztxml::RtfText, item);
    const platform::AttributedString rich = exporterdetail::richText(*note);
    const QString text = rich.string();
    // The note as its own part stores it, formatting and all.
    const KPNoteTextCodec &codec = KPCommentNode::textCodec();
    // A codec that is set also receives the note's attributes; the plain RTF writer sees only the
    // rich text.
    const QByteArray data = codec.writeRTF ? codec.writeRTF(rich, note->attributes())
                                           : platform::RichTextRTF::rtfFromAttributedString(rich);
    // Base64 turns the RTF bytes into plain ASCII, so no byte of them can clash with the XML, and
    // fromLatin1 loses nothing.
    rtf->setStringValue(QString::fromLatin1(data.toBase64()));
    const QString title = note->title();
    if (!title.isEmpty())
        rtf->setAttribute(ztxml::Name, attributeText(title));
    // The readers of the other programs' formats take the note from here:
    // its line breaks stay (an attribute keeps them as character references).
    if (!text.isEmpty())
        rtf->setAttribute(ztxml::PlainText, contentText(text));
}

void saveHyperlink(KPReferenceNode &link, platform::XMLElement &item)
{
    // A mail link keeps the bare address as its reference id, so the scheme is added here.
    const QString target = link.subtype() == KPReferenceNode::SubtypeMail
        ? QStringLiteral("mailto:") + link.targetReferenceId()
        : link.targetValue().toUrl().toString();
    // A mail link without an address comes out as just "mailto:" and is treated like an empty
    // target.
    if (target.isEmpty() || target == QLatin1String("mailto:"))
        return;
    const auto element = XMLNode(ztxml::Hyperlink, &item);
    element->setAttribute(ztxml::Url, target);
    const QString title = link.title();
    if (!title.isEmpty())
        element->setAttribute(ztxml::Name, attributeText(title));
    if (!link.includeInExport())
        exporterdetail::setInt(*element, ztxml::IncludeInExport, 0);
}

void saveBranchResources(KPBranchNode *branch, platform::XMLElement *element)
{
    ZT_ASSERT_PARAM(branch && element);
    // BranchResources is written for every branch, even with nothing in it. Text notes come first,
    // then hyperlinks, then the floating texts tied to the branch, each in a ResourceItem of its
    // own.
    const auto resources = XMLNode(ztxml::BranchResources, element);
    for (const auto &note : branch->textnotes()) {
        if (auto *comment = qobject_cast<KPCommentNode *>(note.get()))
            saveTextNote(comment, XMLNode(ztxml::ResourceItem, resources.get()).get());
    }
    for (const auto &link : branch->attachments()) {
        // Attachments that are not hyperlinks are skipped here.
        if (link->isHyperlink())
            saveHyperlink(*link, *XMLNode(ztxml::ResourceItem, resources.get()));
    }
    // Floating texts are found through the document, so a branch outside one ends here with its
    // notes and links already written.
    KPDocumentNode *document = branch->documentNode();
    if (!document)
        return;
    for (const auto &node : document->commentsLinkedTo(branch)) {
        const auto item = XMLNode(ztxml::ResourceItem, resources.get());
        saveFloatingComment(qobject_cast<KPCommentNode *>(node.get()), *item);
    }
}

// The floating texts of no topic, where the reader takes them from, so that a
// map written and read back keeps them; nothing when there are none.
void saveDocumentResources(KPDocumentNode &document, platform::XMLElement &root)
{
    std::shared_ptr<platform::XMLElement> resources;
    for (const auto &node : document.comments()) {
        auto *comment = qobject_cast<KPCommentNode *>(node.get());
        // The reader ties such texts to the document node.
        const KPNode *target = comment ? comment->floatingTargetNode() : nullptr;
        // A text tied to a branch is left to saveBranchResources, which keeps it from being
        // written twice. Empty texts are skipped before the item is made.
        if (!comment || (target && target != &document)
            || exporterdetail::plainText(*comment).isEmpty())
            continue;
        if (!resources)
            resources = XMLNode(ztxml::DocumentResources, &root);
        saveFloatingComment(comment, *XMLNode(ztxml::ResourceItem, resources.get()));
    }
}

void saveFloatingComment(KPCommentNode *comment, platform::XMLElement &item)
{
    if (!comment)
        return;
    // Both callers rely on this test: a null or empty comment adds nothing to the item.
    const QString text = exporterdetail::plainText(*comment);
    if (text.isEmpty())
        return;
    const auto element = XMLNode(ztxml::FloatingComment, &item);
    element->setStringValue(contentText(text));
    KPDocumentNode *document = comment->documentNode();
    const auto style = PMStyle::styleWithContext<PMFloatingStyle>(
        document ? document->defaultContext() : nullptr, comment, QStringLiteral("floatingtext"));
    if (const auto font = style->floatingTextFont())
        element->setAttribute(ztxml::Font, attributeText(fontStringForFont(*font)));
    element->setAttribute(
        ztxml::LineColor, NSStringFromColor(style->floatingLineColor()));
    element->setAttribute(ztxml::Name, attributeText(comment->title()));
    // An attached text's offset from its branch; a free one's own place,
    // which the reader gives it back.
    const auto [xKey, yKey] = style->placeKeys();
    // 24 is used for a coordinate that was never stored; the keys come from the style, so they
    // follow the kind of place the text has.
    exporterdetail::setInt(*element, ztxml::Left, comment->intPropertyOr(xKey, 24));
    exporterdetail::setInt(*element, ztxml::Top, comment->intPropertyOr(yKey, 24));
    exporterdetail::setInt(*element, ztxml::Width, qint64(style->floatingFrameWidth()));
}

bool saveSummeryInfo(KPDocumentNode &document, platform::XMLElement &root)
{
    const auto info = XMLNode(QStringLiteral("SummeryInfo"), &root);
    // This is the day of writing, not a date of the document, so the same map written on two days
    // differs here.
    const QNDateTime today = QNDateTime::today();
    info->setAttribute(QStringLiteral("CurrentDate"),
        QString::asprintf(
            "%04d-%02d-%02d", int(today.year()), int(today.month()), int(today.day())));
    const QString title = document.stringPropertyOr(QStringLiteral("document.title"), QString());
    if (!title.isEmpty())
        info->setAttribute(QStringLiteral("Title"), attributeText(title));
    return true;
}

} // namespace KPZentalyExporter
