/*
 * Builds and finds the pieces of a Word document. Small builders assemble paragraphs, runs, fields
 * and bookmark or comment marks element by element, while larger pieces come from filled snippets
 * whose wanted element is cut loose from the snippet's document. The caller's Ids is passed by
 * reference through every snippet builder, so numbers keep rising over one run. For comments, get
 * the comments part first, add the texts, and write range marks and references only with the ids
 * that come back.
 */
#include "office/QNWordElements.h"

#include "core/OfficePartNames.h"
#include "foundation/system/KPStringPathExtension.h"
#include "office/KPExportXMLTemplateManager.h"
#include "office/QNOfficePackage.h"
#include "office/QNWordNamespaces.h"
#include "platform/Bundle.h"
#include "platform/XMLElement.h"

#include <QDateTime>
#include <QImage>
#include <cmath>

namespace QNWordElements {

namespace {
namespace wordelementsdetail {

    QString number(quint64 value) { return QString::number(value); }

    // The name and attribute names carry their prefix as plain text and no namespace is declared
    // here, so the tree that takes the element has to declare w and r.
    ElementPtr element(const QString &name, std::initializer_list<std::pair<QString, QString>> attributes = {})
    {
        auto result = platform::XMLElement::create(name);
        for (const auto &[attribute, value] : attributes)
            result->setAttribute(attribute, value);
        return result;
    }

    // The element of a filled snippet, detached from its document.
    ElementPtr detached(const ElementPtr &found)
    {
        // A null passes straight through, so a failed lookup can be handed on without a check of
        // its own.
        if (found)
            found->detach();
        return found;
    }

} // namespace wordelementsdetail
} // namespace

using namespace wordelementsdetail;

QNOfficePackagePart *wordDocumentPart(QNOfficePackage &package)
{
    return package.partForPath(QStringLiteral("/word/document.xml"));
}

QNOfficePackagePart *wordStylesPart(QNOfficePackage &package)
{
    return package.partForPath(QStringLiteral("/word/styles.xml"));
}

QNOfficePackagePart *wordCommentsPart(QNOfficePackage &package)
{
    // Producers other than Word may keep the comments under another name:
    // the document part's relationship tells where.
    QNOfficePackagePart *document = wordDocumentPart(package);
    // A package whose main document has another path is still found by content type; with several
    // matches the last one counts.
    if (!document) {
        const auto mains = package.partsForContentType(
            QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_DocumentMain));
        document = mains.isEmpty() ? nullptr : mains.last();
    }
    if (document) {
        // Relationship targets are relative to the folder of the part that holds them: for a
        // document at /word/document.xml, the target notes.xml means /word/notes.xml.
        const QString folder
            = QString::fromStdString(OfficePartNames::folderOfPartName(document->partPath().toStdString()));
        for (const auto &relationship :
            document->relationshipsForType(QString::fromLatin1(OfficePartNames::kRelationshipType_Comments))) {
            // An external target names something outside the package, so no part can match it.
            if (relationship.targetMode != QNOfficePackageRelationship::Internal)
                continue;
            if (QNOfficePackagePart *comments = package.partForPath(
                    KPStringPathExtension::stringByStandardizingPathForBasePath(relationship.targetPath, folder)))
                return comments;
        }
    }
    // The usual path is tried before anything is created, which keeps an existing but unrelated
    // comments part from being made a second time. Such a part is returned as it is, without a new
    // relationship.
    if (QNOfficePackagePart *comments = package.partForPath(QStringLiteral("/word/comments.xml")))
        return comments;
    const QString type = QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_Comments);
    const std::optional<QString> initial =
        KPExportXMLTemplateManager::sharedManager().templateNamed(QStringLiteral("DefaultComments.xml"));
    // When the snippet is missing the part is still created, only without initial content.
    QNOfficePackagePart *comments = initial
        ? package.createPartWithPath(QStringLiteral("/word/comments.xml"), type, initial->toUtf8())
        : package.createPartWithPath(QStringLiteral("/word/comments.xml"), type);
    // The new part is related from the document so that it belongs to it and the lookup above
    // finds it next time.
    if (document)
        document->createRelationshipForTarget(QStringLiteral("comments.xml"),
            QNOfficePackageRelationship::Internal, QString::fromLatin1(OfficePartNames::kRelationshipType_Comments));
    return comments;
}

ElementPtr wordDocumentBodyElement(const platform::XMLDocument &document)
{
    return QNWordNamespaces::lastElement(document, QStringLiteral("/w:document/w:body"));
}

ElementPtr wordStyleElementWithType(const platform::XMLDocument &styles, const QString &type, const QString &styleId)
{
    // The loop does not stop at a match, so with duplicate style ids the last definition wins;
    // null when none matches or the document has no root.
    ElementPtr found;
    const auto root = styles.rootElement();
    if (!root)
        return found;
    for (const auto &style : QNWordNamespaces::children(*root, QStringLiteral("style"))) {
        if (QNWordNamespaces::attribute(*style, QStringLiteral("type")) == type
            && QNWordNamespaces::attribute(*style, QStringLiteral("styleId")) == styleId)
            found = style;
    }
    return found;
}

// Heading styles are found by their id, not their display name: level 2 looks for the paragraph
// style "Heading2".
ElementPtr wordStyleElementForHeadingLevel(const platform::XMLDocument &styles, int level)
{
    return wordStyleElementWithType(styles, QStringLiteral("paragraph"), QStringLiteral("Heading%1").arg(level));
}

void wordStyleSetNumberingForHeadingUpToLevel(platform::XMLDocument &styles, int level)
{
    // Nine is the deepest heading level, so from there on nothing is left to strip. With level 3
    // the loop below visits Heading9 down to Heading4 and leaves Heading1 to Heading3 numbered.
    if (level >= 9)
        return;
    for (int heading = 9; heading > level; --heading) {
        const ElementPtr style = wordStyleElementForHeadingLevel(styles, heading);
        if (!style)
            continue;
        // Missing styles, properties or numbering are skipped one heading at a time, so a gap does
        // not end the loop.
        const auto properties = QNWordNamespaces::children(*style, QStringLiteral("pPr"));
        if (properties.isEmpty())
            continue;
        const auto numbering = QNWordNamespaces::children(*properties.last(), QStringLiteral("numPr"));
        if (!numbering.isEmpty())
            numbering.last()->detach();
    }
}

ElementPtr wordParagraph(const QString &style, const QList<NodePtr> &contents)
{
    auto paragraph = element(QStringLiteral("w:p"));
    // The properties go in before any content because w:pPr has to be the first child of a
    // paragraph. Without a style no properties element is written.
    if (!style.isEmpty())
        paragraph->addElement(QStringLiteral("w:pPr"))
            ->addChildElement(QStringLiteral("w:pStyle"), { { QStringLiteral("w:val"), style } });
    // Null entries are dropped, so the result of a builder that may give null can be listed
    // directly.
    for (const NodePtr &content : contents) {
        if (content)
            paragraph->addChild(content);
    }
    return paragraph;
}

ElementPtr wordRun(const NodePtr &content)
{
    auto run = element(QStringLiteral("w:r"));
    if (content)
        run->addChild(content);
    return run;
}

ElementPtr wordText(const QString &text)
{
    auto result = element(QStringLiteral("w:t"));
    result->setStringValue(text);
    return result;
}

// The field is written without a result inside. A dirty field asks Word to work the result out
// when it opens the document.
ElementPtr wordFldSimple(const QString &instruction, bool dirty)
{
    return element(QStringLiteral("w:fldSimple"),
        { { QStringLiteral("w:instr"), instruction },
            { QStringLiteral("w:dirty"), QString::fromLatin1(dirty ? kXMLTrue : kXMLFalse) } });
}

ElementPtr wordTableOfContents(const QString &arguments, bool dirty)
{
    return wordFldSimple(QStringLiteral("TOC ") + arguments, dirty);
}

// A maximum level of 3 gives the instruction TOC \o '1-3' \h \z, which collects headings 1 to 3 as
// links. It is marked dirty because the entries are not known here.
ElementPtr wordTOCForDocument(int maxLevel)
{
    return wordFldSimple(QStringLiteral("TOC \\o '1-%1' \\h \\z").arg(maxLevel), true);
}

ElementPtr wordTOCParagraph(int maxLevel)
{
    return wordParagraph(QStringLiteral("TOC1"), { wordTOCForDocument(maxLevel) });
}

// The id must belong to a relationship of the part this element is written into; nothing here
// checks that.
ElementPtr wordAltChunk(const QString &relationshipID)
{
    return element(QStringLiteral("w:altChunk"), { { QStringLiteral("r:id"), relationshipID } });
}

// The start mark, the end mark and the reference run of one comment must carry the same id, the
// one given when its text was added.
ElementPtr commentRangeStart(int id)
{
    return element(QStringLiteral("w:commentRangeStart"), { { QStringLiteral("w:id"), QString::number(id) } });
}

ElementPtr commentRangeEnd(int id)
{
    return element(QStringLiteral("w:commentRangeEnd"), { { QStringLiteral("w:id"), QString::number(id) } });
}

ElementPtr commentReferenceRun(int id)
{
    return wordRun(element(QStringLiteral("w:commentReference"), { { QStringLiteral("w:id"), QString::number(id) } }));
}

// Word pairs a bookmark's start and end by id alone, so the end needs the same id and takes no
// name.
ElementPtr bookmarkStart(quint32 id, const QString &name)
{
    return element(QStringLiteral("w:bookmarkStart"), { { QStringLiteral("w:id"), number(id) }, { QStringLiteral("w:name"), name } });
}

// The default name comes from the id, so unique ids give unique names: 1001 becomes
// "Bookmark_1001".
ElementPtr bookmarkStart(quint32 id)
{
    return bookmarkStart(id, QStringLiteral("Bookmark_") + number(id));
}

ElementPtr bookmarkEnd(quint32 id)
{
    return element(QStringLiteral("w:bookmarkEnd"), { { QStringLiteral("w:id"), number(id) } });
}

ElementPtr hyperlinkParagraph(
    Ids &ids, const QString &bookmarkName, const QString &path, const QString &tip, const QString &text)
{
    // The bookmark id is drawn before the snippet is known to exist, so a null result still uses
    // one up.
    const auto document = KPExportXMLTemplateManager::sharedManager().filledTemplate(
        QStringLiteral("WordHyperlinkTemplate.xml"),
        { { QStringLiteral("__HYPERLINK_BOOKMARK_ID__"), number(ids.bookmarks.generateBookmarkId()) },
            { QStringLiteral("__HYPERLINK_BOOKMARK_NAME__"), bookmarkName },
            { QStringLiteral("__HYPERLINK_PATH__"), path }, { QStringLiteral("__HYPERLINK_TIP__"), tip },
            { QStringLiteral("__HYPERLINK_TEXT__"), text } });
    return document ? detached(document->rootElement()) : nullptr;
}

ElementPtr branchConnectionElement(Ids &ids, const QString &targetBranchUid, const QString &title, const QString &offset)
{
    // Two ids are drawn. The first is kept in a variable because it fills two markers that must
    // agree; drawing again for the second marker would give another number.
    const QString bookmark = number(ids.bookmarks.generateBookmarkId());
    const QString connectionBookmark = number(ids.bookmarks.generateBookmarkId());
    const auto document = KPExportXMLTemplateManager::sharedManager().filledTemplate(
        QStringLiteral("WordBranchConnection.xml"),
        { { QStringLiteral("__BOOKMARK_ID__"), bookmark }, { QStringLiteral("__BOOKMARK_NUMBER__"), bookmark },
            { QStringLiteral("__TARGET_BRANCH_UID__"), targetBranchUid },
            { QStringLiteral("__TARGET_BRANCH_TITLE__"), title },
            { QStringLiteral("__CONNECTION_BOOKMARK_ID__"), connectionBookmark },
            { QStringLiteral("__CONNECTION_OFFSET__"), offset } });
    return document ? detached(document->rootElement()) : nullptr;
}

QSizeF pictureSize(QSizeF pixels, float maximumArea, QSizeF maximumSize)
{
    // An empty size, with a side of zero or less, is returned untouched; this also keeps the
    // divisions below from dividing by zero.
    if (pixels.isEmpty())
        return pixels;
    const double area = pixels.width() * pixels.height();
    if (maximumArea > 0 && area > maximumArea) {
        // Keeps the aspect while bringing the area down to the limit. For 4000 by 1000 and an area
        // of 1000000, the width is the root of 4000000, so 2000, and the height 2000 * 1000 /
        // 4000, so 500.
        const double width = std::sqrt(double(maximumArea) * pixels.width() / pixels.height());
        pixels = QSizeF(width, width * pixels.height() / pixels.width());
    }
    if (maximumSize.width() > 0 && maximumSize.height() > 0) {
        // The side that overshoots most decides. Fitting 2000 by 500 into 600 by 400 gives ratios
        // of 3.33 and 1.25, so both sides are divided by 3.33 to make 600 by 150. A limit that is
        // not positive on both sides is ignored.
        const double ratio = std::max(pixels.width() / maximumSize.width(), pixels.height() / maximumSize.height());
        if (ratio > 1)
            pixels /= ratio;
    }
    return pixels;
}

ElementPtr wordDocumentImage(Ids &ids, const QString &relationshipID, const QString &description,
    const QString &name, QNOfficePackagePart &imagePart, float maximumArea, QSizeF maximumSize,
    const QString &bookmarkName, float dpi)
{
    // The bytes are decoded just to learn the pixel size; data that is no readable image gives 0
    // by 0.
    const QImage image = QImage::fromData(imagePart.data());
    const QSizeF size = pictureSize(QSizeF(image.size()), maximumArea, maximumSize);
    const auto emu = [dpi](double pixels) { return QString::number(std::lround(KPIEOffice::emuFromPixel(float(pixels), dpi))); };
    const auto document = KPExportXMLTemplateManager::sharedManager().filledTemplate(
        QStringLiteral("ImageTemplate.xml"),
        { { QStringLiteral("__IMAGE_BOOKMARK_NAME__"), bookmarkName }, { QStringLiteral("__IMAGE_NAME__"), name },
            { QStringLiteral("__IMAGE_DESCRIPTION__"), description },
            { QStringLiteral("__IMAGE_WIDTH__"), emu(size.width()) },
            { QStringLiteral("__IMAGE_HEIGHT__"), emu(size.height()) },
            { QStringLiteral("__IMAGE_RELATIONSHIP_ID__"), relationshipID },
            { QStringLiteral("__PICTURE_OBJECT_ID__"), number(++ids.pictureObject) },
            { QStringLiteral("__DRAWING_OBJECT_ID__"), number(++ids.drawingObject) },
            { QStringLiteral("__IMAGE_BOOKMARK_ID__"), number(ids.bookmarks.generateBookmarkId()) } });
    if (!document)
        return nullptr;
    // This snippet is a whole document, so its last body paragraph is taken instead of the root
    // element.
    return detached(QNWordNamespaces::lastElement(*document, QStringLiteral("/w:document/w:body/w:p")));
}

std::optional<int> addCommentWithText(QNOfficePackagePart &commentsPart, Ids &ids, const QString &text)
{
    // The list has one entry per text even on failure, so taking the first is valid here.
    return addCommentsWithTexts(commentsPart, ids, { text }).constFirst();
}

QList<std::optional<int>> addCommentsWithTexts(
    QNOfficePackagePart &commentsPart, Ids &ids, const QStringList &texts)
{
    // Every entry starts as "no id", so an early return or a skipped text needs no further
    // marking.
    QList<std::optional<int>> added(texts.size());
    const auto target = commentsPart.XMLPartDocument();
    if (!target || !target->rootElement())
        return added;
    bool changed = false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The number is taken before the snippet is filled. A text that fails leaves a gap in the
        // ids, but no id is given out twice.
        const int id = int(++ids.comment);
        const auto comment = KPExportXMLTemplateManager::sharedManager().filledTemplate(
            QStringLiteral("CommentTemplate.xml"),
            { { QStringLiteral("__COMMENT_AUTHOR__"), QString() },
                { QStringLiteral("__COMMENT_DATE_TIME__"),
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) },
                { QStringLiteral("__COMMENT_INITIALS__"), QString() },
                { QStringLiteral("__COMMENT_TEXT__"), texts[i] },
                { QStringLiteral("__COMMENT_ID__"), QString::number(id) } });
        const auto root = comment ? comment->rootElement() : nullptr;
        // The snippet's root is only a wrapper; its first child element is the comment itself.
        const auto children = root ? root->childElements() : QList<ElementPtr>();
        if (children.isEmpty())
            continue;
        target->rootElement()->addChild(children.first());
        added[i] = id;
        changed = true;
    }
    // Stored once: the part's bytes replace its parsed document.
    if (changed)
        commentsPart.setData(target->XMLData());
    return added;
}

} // namespace QNWordElements
