/*
 * Turns the paragraphs of a package's Word document part into plain or attributed text, style
 * names, links, picture bytes, notes and bookmark offsets. Constructing the reader picks the
 * document part, parses it and records which bookmarks enclose which elements; text extraction
 * then consults that record to leave out marked pieces. Links, pictures and notes start from a
 * relationship id, which leads to a target and, for embedded data, to the bytes of the part at
 * that path. The static helpers use none of this state. The reader keeps a reference to the
 * package, which must outlive it, and the bookmark record is not refreshed if the tree changes
 * later.
 */
#include "office/QNWordParagraphReader.h"

#include "core/OfficePartNames.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/text/WordRTFConverter.h"
#include "office/QNOfficePackage.h"
#include "office/QNWordElements.h"
#include "office/QNWordNamespaces.h"
#include "platform/XMLElement.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QSet>
#include <QTextListFormat>

namespace NS = QNWordNamespaces;
using platform::AttributedString;
using platform::XMLElement;
using ElementPtr = std::shared_ptr<XMLElement>;

// ---------------------------------------------------------------------------
// QNWordBookmarkIndex

QNWordBookmarkIndex::QNWordBookmarkIndex(const XMLElement &root)
{
    // A bookmark is a pair of empty markers joined by an id, and the two may sit under different
    // parents, so nesting in the tree does not show what it encloses. Positions in document order
    // are compared instead.
    QList<Start> starts;
    QHash<QString, qsizetype> lastEnd;
    QList<Visit> visits;
    qsizetype position = 0;
    // The walk begins at the root's children, so the root itself gets no position and bookmarks()
    // returns an empty list for it.
    for (const auto &child : root.childElements())
        walk(child, position, visits);
    for (const Visit &visit : std::as_const(visits)) {
        if (NS::isWordElement(*visit.element, QStringLiteral("bookmarkStart")))
            starts.append({ visit.first, NS::attribute(*visit.element, QStringLiteral("id")), visit.element });
        else if (NS::isWordElement(*visit.element, QStringLiteral("bookmarkEnd")))
            lastEnd.insert(NS::attribute(*visit.element, QStringLiteral("id")), visit.first);
    }

    // Visits are in document order: the bookmarks started before each one
    // and not yet ended are all that can enclose it.
    QList<qsizetype> open;
    // The starts were collected in document order, so the cursor only moves forward and each start
    // enters the open list once. The comparison is strict, which keeps a bookmarkStart from
    // enclosing itself.
    qsizetype cursor = 0;
    for (const Visit &visit : std::as_const(visits)) {
        while (cursor < starts.size() && starts.at(cursor).position < visit.first)
            open.append(cursor++);
        // Bookmarks whose end lies before this element can enclose nothing later either, so they
        // leave for good. A start with no end marker looks up -1, which is below every position,
        // and is dropped here as well.
        open.removeIf([&](qsizetype index) { return lastEnd.value(starts.at(index).id, -1) < visit.first; });

        // Markers that are direct children count as enclosing their parent, although by position
        // they lie inside it. This is what lets a paragraph that holds both its start and end
        // marker be found as bookmarked.
        QSet<QString> ownEnds;
        QList<ElementPtr> ownStarts;
        for (const auto &child : visit.element->childElements()) {
            if (NS::isWordElement(*child, QStringLiteral("bookmarkEnd")))
                ownEnds.insert(NS::attribute(*child, QStringLiteral("id")));
            else if (NS::isWordElement(*child, QStringLiteral("bookmarkStart")))
                ownStarts.append(child);
        }
        if (open.isEmpty() && ownStarts.isEmpty())
            continue;
        // The end must come after the element's last descendant, or be its own child. Take a
        // paragraph at 0 with bookmarkStart 1, run 2, text 3 and bookmarkEnd 4: the run spans 2 to
        // 3 and 4 > 3, so it is enclosed. The paragraph spans 0 to 4, and 4 > 4 fails, but the end
        // is its own child, so it is enclosed too.
        const auto ended = [&](const QString &id) { return lastEnd.value(id, -1) > visit.last || ownEnds.contains(id); };
        QList<ElementPtr> result;
        for (const qsizetype index : std::as_const(open)) {
            if (ended(starts.at(index).id))
                result.append(starts.at(index).element);
        }
        // Own starts lie inside the element and the open ones before it, so appending them second
        // keeps the result in document order.
        for (const auto &start : std::as_const(ownStarts)) {
            if (ended(NS::attribute(*start, QStringLiteral("id"))))
                result.append(start);
        }
        if (!result.isEmpty())
            _enclosing.insert(visit.element->xmlNodePointer(), result);
    }
}

// Numbers the elements in pre-order. An element's first is its own position and its last is that
// of its final descendant, so a leaf has both equal and a subtree is one unbroken range.
void QNWordBookmarkIndex::walk(const ElementPtr &element, qsizetype &position, QList<Visit> &visits)
{
    // The entry is remembered by index because the recursive calls append to the list and may
    // reallocate it, which would leave a reference dangling.
    const qsizetype index = visits.size();
    visits.append({ element, position++, 0 });
    for (const auto &child : element->childElements())
        walk(child, position, visits);
    visits[index].last = position - 1;
}

QList<ElementPtr> QNWordBookmarkIndex::bookmarks(const XMLElement &element) const
{
    // The key is the address of the underlying node, so only elements of the tree the index was
    // built from can be looked up.
    return _enclosing.value(element.xmlNodePointer());
}

bool QNWordBookmarkIndex::hasSkipBookmark(const XMLElement &element) const
{
    const QString prefix = QString::fromLatin1(QNWordElements::KPWord_BOOKMARK_TEXT_NO_IMPORT_PREFIX);
    const auto enclosing = bookmarks(element);
    return std::any_of(enclosing.cbegin(), enclosing.cend(), [&](const ElementPtr &bookmark) {
        return NS::attribute(*bookmark, QStringLiteral("name")).startsWith(prefix);
    });
}

// ---------------------------------------------------------------------------
// QNWordParagraphReader

QNWordParagraphReader::QNWordParagraphReader(QNOfficePackage &package) : _package(package)
{
    const auto parts = package.partsForContentType(
        QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_DocumentMain));
    // With several main document parts the last one wins. Without a part or a parsable root, _root
    // and _index stay null, and the methods that use them return empty results instead of failing.
    _documentPart = parts.isEmpty() ? nullptr : parts.last();
    const auto document = _documentPart ? _documentPart->XMLPartDocument() : nullptr;
    _root = document ? document->rootElement() : nullptr;
    if (_root)
        _index = std::make_unique<QNWordBookmarkIndex>(*_root);
}

QNWordParagraphReader::~QNWordParagraphReader() = default;

QList<ElementPtr> QNWordParagraphReader::bookmarks(const XMLElement &element)
{
    return _index ? _index->bookmarks(element) : QList<ElementPtr>();
}

bool QNWordParagraphReader::hasSkipBookmark(const XMLElement &element)
{
    return _index && _index->hasSkipBookmark(element);
}

// The last pStyle that has a val wins; one without val leaves the earlier name in place. The
// result is the style id as written in the file, empty when there is none.
QString QNWordParagraphReader::styleNameOfWordParagraph(const XMLElement &paragraph)
{
    QString style;
    for (const auto &properties : NS::children(paragraph, QStringLiteral("pPr"))) {
        for (const auto &name : NS::children(*properties, QStringLiteral("pStyle"))) {
            if (NS::hasAttribute(*name, QStringLiteral("val")))
                style = NS::attribute(*name, QStringLiteral("val"));
        }
    }
    return style;
}

// The same last-one-wins search over the character styles (rStyle) of the paragraph's direct runs,
// for paragraphs recognised by a run style instead of a paragraph style.
QString QNWordParagraphReader::styleNameOfSpecialParagraph(const XMLElement &paragraph)
{
    QString style;
    for (const auto &run : NS::children(paragraph, QStringLiteral("r"))) {
        for (const auto &properties : NS::children(*run, QStringLiteral("rPr"))) {
            for (const auto &name : NS::children(*properties, QStringLiteral("rStyle"))) {
                if (NS::hasAttribute(*name, QStringLiteral("val")))
                    style = NS::attribute(*name, QStringLiteral("val"));
            }
        }
    }
    return style;
}

// Looks only at runs that are direct children, so a reference inside a hyperlink element is not
// seen.
bool QNWordParagraphReader::hasComments(const XMLElement &paragraph)
{
    for (const auto &run : NS::children(paragraph, QStringLiteral("r"))) {
        for (const auto &reference : NS::children(*run, QStringLiteral("commentReference"))) {
            if (NS::hasAttribute(*reference, QStringLiteral("id")))
                return true;
        }
    }
    return false;
}

QString QNWordParagraphReader::bookmarkName(const XMLElement &bookmark)
{
    return NS::attribute(bookmark, QStringLiteral("name"));
}

// Joins the text pieces of the direct runs with nothing between them. Text inside hyperlink
// elements is left out, whereas attributedStringOfWordParagraph() descends into them. The skip
// test is made for each text piece, so a bookmark around part of a run removes just that part.
QString QNWordParagraphReader::stringOfWordParagraph(const XMLElement &paragraph)
{
    QString text;
    for (const auto &run : NS::children(paragraph, QStringLiteral("r"))) {
        for (const auto &piece : NS::children(*run, QStringLiteral("t"))) {
            if (!hasSkipBookmark(*piece))
                text += piece->stringValue();
        }
    }
    return text;
}

namespace {
// The instruction of the paragraph's first field run.
QString firstInstruction(const XMLElement &paragraph)
{
    for (const auto &run : NS::children(paragraph, QStringLiteral("r"))) {
        const auto instructions = NS::children(*run, QStringLiteral("instrText"));
        if (!instructions.isEmpty())
            return instructions.first()->stringValue();
    }
    return {};
}
} // namespace

// Takes the text after the \o switch of a HYPERLINK field and not the address before it: HYPERLINK
// \l "x" \o "abc" gives abc. A field without \o gives an empty string.
QString QNWordParagraphReader::hyperlink(const XMLElement &paragraph)
{
    const QString instruction = firstInstruction(paragraph);
    if (!instruction.contains(QLatin1String("HYPERLINK")))
        return {};
    const qsizetype at = instruction.indexOf(QLatin1String("\\o"));
    if (at < 0)
        return {};
    // Everything up to the end of the instruction is taken. Trimming comes first, since a blank
    // outside the quotes would otherwise stop the loops below from reaching them; blanks inside
    // the quotes are kept.
    QString target = instruction.mid(at + 2).trimmed();
    while (!target.isEmpty() && (target.front() == QLatin1Char('"') || target.front() == QLatin1Char('\'')))
        target.remove(0, 1);
    while (!target.isEmpty() && (target.back() == QLatin1Char('"') || target.back() == QLatin1Char('\'')))
        target.chop(1);
    return target;
}

// Cuts the word starting with brt out of a REF field: " REF brt12 \h " gives brt12. The brt stays
// part of the result.
QString QNWordParagraphReader::connectionTargetUid(const XMLElement &paragraph)
{
    const QString instruction = firstInstruction(paragraph);
    if (!instruction.contains(QLatin1String("REF")))
        return {};
    const qsizetype at = instruction.indexOf(QLatin1String("brt"));
    if (at < 0)
        return {};
    // With no blank after the word, the length -1 makes mid() return the rest of the instruction.
    const qsizetype space = instruction.indexOf(QLatin1Char(' '), at);
    return instruction.mid(at, space < 0 ? -1 : space - at);
}

QList<ElementPtr> QNWordParagraphReader::pictureNodes(const XMLElement &element)
{
    QList<ElementPtr> pictures;
    for (const auto &node : NS::nodes(element, QStringLiteral(".//pic:pic"))) {
        if (auto picture = node->asElement())
            pictures.append(picture);
    }
    return pictures;
}

namespace {
// Yields an empty string both when the path matches nothing and when the attribute is missing, so
// callers cannot tell the two apart. The attributes read here carry no namespace, so they are
// looked up by plain name.
QString pictureProperty(const XMLElement &context, const QString &xpath, const QString &attribute)
{
    const auto element = NS::lastElement(context, xpath);
    return element ? element->attributeValue(attribute).value_or(QString()) : QString();
}
} // namespace

QString QNWordParagraphReader::pictureName(const XMLElement &picture)
{
    return pictureProperty(picture, QStringLiteral("pic:nvPicPr/pic:cNvPr"), QStringLiteral("name"));
}

QString QNWordParagraphReader::pictureDescription(const XMLElement &picture)
{
    return pictureProperty(picture, QStringLiteral("pic:nvPicPr/pic:cNvPr"), QStringLiteral("descr"));
}

// Searches at any depth below the paragraph, while pictureName() expects the pic:pic element
// itself.
QString QNWordParagraphReader::branchImageName(const XMLElement &paragraph)
{
    return pictureProperty(paragraph, QStringLiteral(".//a:graphic/a:graphicData/pic:pic/pic:nvPicPr/pic:cNvPr"),
        QStringLiteral("name"));
}

QString QNWordParagraphReader::branchImageDescription(const XMLElement &paragraph)
{
    return pictureProperty(paragraph, QStringLiteral(".//a:graphic/a:graphicData/pic:pic/pic:nvPicPr/pic:cNvPr"),
        QStringLiteral("descr"));
}

// Returns the target as the relationship stores it. For an external link that is the address
// itself; partDataForRelationship() resolves it to a path inside the package.
QString QNWordParagraphReader::linkTextForId(const QString &relationshipID) const
{
    if (!_documentPart || relationshipID.isEmpty())
        return {};
    const QNOfficePackageRelationship *relationship = _documentPart->relationshipForID(relationshipID);
    return relationship ? relationship->targetPath : QString();
}

QByteArray QNWordParagraphReader::partDataForRelationship(const QString &relationshipID) const
{
    const QString target = linkTextForId(relationshipID);
    if (target.isEmpty())
        return {};
    // Relationship targets are relative to the folder of the part that owns them. For a document
    // part at /word/document.xml the folder is /word; a part at the top level gives an empty
    // folder, replaced by "/". _documentPart cannot be null here, because linkTextForId() would
    // have returned an empty target.
    const QString folder = _documentPart->partPath().section(QLatin1Char('/'), 0, -2);
    const QString path = KPStringPathExtension::stringByStandardizingPathForBasePath(
        target, folder.isEmpty() ? QStringLiteral("/") : folder);
    QNOfficePackagePart *part = _package.partForPath(path);
    return part ? part->data() : QByteArray();
}

QByteArray QNWordParagraphReader::pictureData(const XMLElement &picture) const
{
    const auto blip = NS::lastElement(picture, QStringLiteral("pic:blipFill/a:blip"));
    return blip ? partDataForRelationship(NS::relationshipAttribute(*blip, QStringLiteral("embed"))) : QByteArray();
}

QByteArray QNWordParagraphReader::branchImageData(const XMLElement &paragraph) const
{
    // DrawingML is tried first and the older VML picture only when no blip exists. A blip whose
    // part cannot be found therefore gives empty data and does not fall through to VML.
    if (const auto blip = NS::lastElement(paragraph, QStringLiteral(".//a:graphic/a:graphicData/pic:pic//a:blip")))
        return partDataForRelationship(NS::relationshipAttribute(*blip, QStringLiteral("embed")));
    if (const auto image = NS::lastElement(paragraph, QStringLiteral("w:r/w:pict/v:shape/v:imagedata")))
        return partDataForRelationship(NS::relationshipAttribute(*image, QStringLiteral("id")));
    return {};
}

// Accepts either a container with altChunk children or an altChunk itself. Chunks with no data or
// with RTF that fails to convert are passed over, so the list can be shorter than the number of
// chunks and its indexes need not match theirs.
QList<AttributedString> QNWordParagraphReader::attachedTextNotes(const XMLElement &element) const
{
    // This list owns the child elements while sources holds plain pointers to them, so it must
    // live until the loop below is done.
    QList<ElementPtr> chunks = NS::children(element, QStringLiteral("altChunk"));
    QList<const XMLElement *> sources;
    for (const auto &chunk : chunks)
        sources.append(chunk.get());
    if (sources.isEmpty() && NS::isWordElement(element, QStringLiteral("altChunk")))
        sources.append(&element);
    QList<AttributedString> notes;
    for (const XMLElement *chunk : sources) {
        const QByteArray rtf = partDataForRelationship(NS::relationshipAttribute(*chunk, QStringLiteral("id")));
        if (rtf.isEmpty())
            continue;
        platform::Error error;
        const AttributedString text = WordRTFConverter::attributedStringFromWordRTFData(rtf, &error);
        if (error.isNull())
            notes.append(text);
    }
    return notes;
}

// On/off properties are on by their mere presence: an element without val, such as <w:b/>, is not
// false. The value is upper-cased first, so "off" and "False" count as well.
bool QNWordParagraphReader::wmlIsFalse(const XMLElement &element)
{
    if (!NS::hasAttribute(element, QStringLiteral("val")))
        return false;
    const QString value = NS::attribute(element, QStringLiteral("val")).toUpper();
    return value == QLatin1String("0") || value == QLatin1String("OFF") || value == QLatin1String("FALSE");
}

// Reads digits until the first character that is not hexadecimal and uses the low 24 bits: FF8000
// gives 255, 128, 0, while FF alone gives 0, 0, 255. An empty string, or a leading "#", gives
// black.
QColor QNWordParagraphReader::colorFromHexString(const QString &text)
{
    quint32 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const int digit = u >= '0' && u <= '9' ? u - '0'
            : u >= 'a' && u <= 'f'             ? u - 'a' + 10
            : u >= 'A' && u <= 'F'             ? u - 'A' + 10
                                               : -1;
        if (digit < 0)
            break;
        value = (value << 4) | quint32(digit);
    }
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Builds the attributes of one run from its rPr element. Where a property is repeated the last
// child counts, and properties that are absent add no attribute, so the caller can tell "not set"
// from a default.
AttributedString::Attributes QNWordParagraphReader::runPropertiesAttributes(const XMLElement &properties)
{
    AttributedString::Attributes attributes;
    const auto last = [&](const char *name) { return NS::lastChild(properties, QString::fromLatin1(name)); };
    if (const auto colour = last("color")) {
        const QString value = NS::attribute(*colour, QStringLiteral("val"));
        // "auto" leaves the choice of colour to the application, so it must not reach the hex
        // reader, which would take its leading "a" as a digit.
        if (NS::hasAttribute(*colour, QStringLiteral("val")) && value != QLatin1String("auto"))
            attributes.insert(AttributedString::ForegroundColor, colorFromHexString(value));
    }
    const auto fonts = last("rFonts");
    const bool ascii = fonts && NS::hasAttribute(*fonts, QStringLiteral("ascii"));
    const auto bold = last("b");
    const auto italic = last("i");
    const auto size = last("sz");
    // One font attribute carries family, size, bold and italic together. If any of them is given,
    // the application font fills in the rest; if none is, no font is set at all.
    if (ascii || bold || italic || size) {
        QFont font = QGuiApplication::font();
        if (ascii)
            font.setFamily(NS::attribute(*fonts, QStringLiteral("ascii")));
        if (size)
            font.setPointSizeF(std::clamp(NS::attribute(*size, QStringLiteral("val")).toInt() / 2, 6, 4000));
        if (bold)
            font.setBold(!wmlIsFalse(*bold));
        if (italic)
            font.setItalic(!wmlIsFalse(*italic));
        attributes.insert(AttributedString::Font, font);
    }
    if (const auto vertical = last("vertAlign")) {
        const QString value = NS::attribute(*vertical, QStringLiteral("val"));
        if (value == QLatin1String("superscript"))
            attributes.insert(AttributedString::Superscript, 1);
        else if (value == QLatin1String("subscript"))
            attributes.insert(AttributedString::Superscript, -1);
    }
    if (const auto underline = last("u"); underline && NS::hasAttribute(*underline, QStringLiteral("val"))) {
        const QString value = NS::attribute(*underline, QStringLiteral("val"));
        static const QHash<QString, int> styles {
            { QStringLiteral("single"), 1 }, { QStringLiteral("thick"), 2 }, { QStringLiteral("double"), 9 } };
        // Values not in the table, "none" among them, add no underline, yet a colour given with
        // them is still recorded below.
        if (styles.contains(value))
            attributes.insert(AttributedString::Underline, styles.value(value));
        const QString colour = NS::attribute(*underline, QStringLiteral("color"));
        if (NS::hasAttribute(*underline, QStringLiteral("color")) && colour != QLatin1String("auto"))
            attributes.insert(QString::fromLatin1(kUnderlineColorAttribute), colorFromHexString(colour));
    }
    return attributes;
}

// Appends the element's runs in document order, calling itself for hyperlinks. A child inside a
// skip bookmark is dropped with all it contains. listItem is only ever set to true, so the caller
// must initialise it.
void QNWordParagraphReader::appendParagraphContents(const XMLElement &element, AttributedString &text, bool &listItem)
{
    for (const auto &child : element.childElements()) {
        if (hasSkipBookmark(*child))
            continue;
        if (NS::isWordElement(*child, QStringLiteral("r"))) {
            const auto piece = NS::lastChild(*child, QStringLiteral("t"));
            const QString value = piece ? piece->stringValue() : QString();
            if (value.isEmpty())
                continue;
            const auto properties = NS::lastChild(*child, QStringLiteral("rPr"));
            text.append(value, properties ? runPropertiesAttributes(*properties) : AttributedString::Attributes());
        } else if (NS::isWordElement(*child, QStringLiteral("hyperlink"))) {
            // The link's text is gathered separately so that its length is known when the link
            // attribute is laid over it. The separate flag keeps properties inside the hyperlink
            // from turning the whole paragraph into a list item.
            AttributedString linked;
            bool ignored = false;
            appendParagraphContents(*child, linked, ignored);
            if (linked.isEmpty())
                continue;
            // The offset has to be taken before the append: with 5 characters already there and a
            // link text of 3, the attribute covers 3 characters from 5.
            const qsizetype start = text.length();
            text.append(linked);
            const QString target = linkTextForId(NS::relationshipAttribute(*child, QStringLiteral("id")));
            // A hyperlink without a resolvable relationship, such as one that points to a bookmark
            // in the document, keeps its text but gets no link.
            if (!target.isEmpty())
                text.addAttribute(AttributedString::Link, target, start, linked.length());
        } else if (NS::isWordElement(*child, QStringLiteral("pPr")) && !NS::children(*child, QStringLiteral("numPr")).isEmpty()) {
            listItem = true;
        }
    }
}

AttributedString QNWordParagraphReader::attributedStringOfWordParagraph(const XMLElement &paragraph)
{
    AttributedString text;
    bool listItem = false;
    appendParagraphContents(paragraph, text, listItem);
    if (!listItem)
        return text;
    platform::ParagraphStyle style;
    // The existing paragraph style must be read before the marker goes in, because afterwards
    // index 0 is the marker's tab. An empty list paragraph has no index 0 and starts from a
    // default style.
    if (!text.isEmpty()) {
        const QVariant first = text.attributesAtIndex(0).value(AttributedString::Paragraph);
        if (first.canConvert<platform::ParagraphStyle>())
            style = first.value<platform::ParagraphStyle>();
    }
    // numPr only tells that the paragraph is in a list; its level and numbering are not read, so
    // each list paragraph becomes a first-level bullet.
    style.listStyle = QTextListFormat::ListDisc;
    style.listLevel = 1;
    text.insert(AttributedString(QStringLiteral("\t\u2022\t")), 0);
    // The length is taken after the insertion so that the style covers marker and text alike:
    // "abc" becomes 6 characters, all with the list style.
    text.addAttribute(AttributedString::Paragraph, QVariant::fromValue(style), 0, text.length());
    return text;
}

// Walks forward through the siblings, passing over nodes that are not elements. The style test
// comes before the bookmark test, so a title or heading ends the search even if it carries a
// matching bookmark, and a picture of the next branch is never returned.
ElementPtr QNWordParagraphReader::branchImageElementForBranchParagraph(const XMLElement &paragraph)
{
    const QString prefix = QString::fromLatin1(QNWordElements::KPWord_BOOKMARK_IMAGE_BRANCH_PREFIX);
    for (auto sibling = paragraph.nextSibling(); sibling; sibling = sibling->nextSibling()) {
        const auto element = sibling->asElement();
        if (!element)
            continue;
        const QString style = styleNameOfWordParagraph(*element);
        if (style == QLatin1String("Title") || style.startsWith(QLatin1String("Heading")))
            return nullptr;
        const auto start = NS::lastChild(*element, QStringLiteral("bookmarkStart"));
        if (start && bookmarkName(*start).startsWith(prefix))
            return element;
    }
    return nullptr;
}

// "Heading3" gives 3. The bare word "Heading" has 7 characters and gives -1, while "Heading0" and
// a suffix that is no number, as in "HeadingX", both read as 0 and give 9.
int QNWordParagraphReader::branchLevelFromHeadingStyle(const QString &style)
{
    if (style.size() <= 7 || !style.startsWith(QLatin1String("Heading")))
        return -1;
    const int level = QStringView(style).mid(7).toInt();
    return level == 0 ? 9 : level;
}

namespace {
// x and y count the components from 1. The caller must have checked that there are enough of them,
// since at() requires a valid index; a component that is not a number gives 0.
QPoint pointOf(const QStringList &components, int x, int y)
{
    return QPoint(components.at(x - 1).toInt(), components.at(y - 1).toInt());
}
} // namespace

// The coordinates are the fifth and sixth parts between underscores: a tagged name that splits
// into a, b, 1, 2, 30, 40 gives (30, 40). Underscores within the prefix count too, so changing a
// prefix can shift the positions. Other names, or fewer than six parts, give (0, 0), which looks
// the same as a stored zero offset.
QPoint QNWordParagraphReader::offsetFromBookmark(const QString &name)
{
    using namespace QNWordElements;
    const char *prefixes[] = { KPWord_BOOKMARK_IMAGE_BRANCH_PREFIX, KPWord_BOOKMARK_IMAGE_FLOATING_PREFIX,
        KPWord_BOOKMARK_IMAGE_ATTACHED_PREFIX, KPWord_BOOKMARK_COMMENT_FLOATING_PREFIX,
        KPWord_BOOKMARK_BRANCH_CONNECTION_PREFIX };
    const bool tagged = std::any_of(std::begin(prefixes), std::end(prefixes),
        [&](const char *prefix) { return name.startsWith(QLatin1String(prefix)); });
    const QStringList components = name.split(QLatin1Char('_'));
    return tagged && components.size() >= 6 ? pointOf(components, 5, 6) : QPoint();
}

// Only branch connections carry a second point, in parts three and four: the same six parts as
// above would give (1, 2). Six parts are required here too, so both points are read or neither is.
QPoint QNWordParagraphReader::offset2FromBookmark(const QString &name)
{
    const QStringList components = name.split(QLatin1Char('_'));
    return name.startsWith(QLatin1String(QNWordElements::KPWord_BOOKMARK_BRANCH_CONNECTION_PREFIX))
            && components.size() >= 6
        ? pointOf(components, 3, 4)
        : QPoint();
}
