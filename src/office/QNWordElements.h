#pragma once

#include "office/KPIEOffice.h"
#include "platform/XMLDocument.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QNOfficePackage;
class QNOfficePackagePart;

namespace platform {
class XMLElement;
class XMLNode;
} // namespace platform

// The WordprocessingML building blocks of the native Word writer and reader:
// the parts of a Word package, element builders, the snippets that carry the
// program's own markup, and the bookmark-name prefixes by which the writer
// tags what it exports so that the reader finds it again. These prefixes are
// this writer's and reader's alone; the converter's bookmark codec is another.
namespace QNWordElements {

inline constexpr const char *KPWord_BOOKMARK_IMAGE_BRANCH_PREFIX = "_ZT3BP";
inline constexpr const char *KPWord_BOOKMARK_IMAGE_FLOATING_PREFIX = "_ZT3FP";
inline constexpr const char *KPWord_BOOKMARK_IMAGE_ATTACHED_PREFIX = "img_at";
inline constexpr const char *KPWord_BOOKMARK_IMAGE_NO_IMPORT_PREFIX = "img_noimp";
inline constexpr const char *KPWord_BOOKMARK_COMMENT_FLOATING_PREFIX = "cmt_fl";
inline constexpr const char *KPWord_BOOKMARK_BRANCH_CONNECTION_PREFIX = "cnt_br";
inline constexpr const char *KPWord_BOOKMARK_HYPERLINK_ATTACHED_PREFIX = "_ZT3AT";
inline constexpr const char *KPWord_BOOKMARK_BRANCH_RELATION_TARGET_PREFIX = "brt";
inline constexpr const char *KPWord_BOOKMARK_TEXT_NO_IMPORT_PREFIX = "txt_noimp";
inline constexpr const char *KPWord_BOOKMARK_BUTTON_ATTACHED_PREFIX = "btn_at";

inline constexpr const char *kXMLTrue = "true";
inline constexpr const char *kXMLFalse = "false";

// The ids one Word document hands out, each from 1001; every writer run has its own.
struct Ids
{
    KPIEOffice::BookmarkIds bookmarks;
    quint32 pictureObject = 1000;
    quint32 drawingObject = 1000;
    quint32 comment = 1000;
};

using ElementPtr = std::shared_ptr<platform::XMLElement>;
using NodePtr = std::shared_ptr<platform::XMLNode>;

// Parts of a Word package; null when missing. The comments part is the one
// the document part relates as its comments, else "/word/comments.xml"; it
// is made (from "DefaultComments.xml", related from the document part) when
// missing.
QNOfficePackagePart *wordDocumentPart(QNOfficePackage &package);
QNOfficePackagePart *wordStylesPart(QNOfficePackage &package);
QNOfficePackagePart *wordCommentsPart(QNOfficePackage &package);

ElementPtr wordDocumentBodyElement(const platform::XMLDocument &document);
ElementPtr wordStyleElementWithType(
    const platform::XMLDocument &styles, const QString &type, const QString &styleId);
ElementPtr wordStyleElementForHeadingLevel(const platform::XMLDocument &styles, int level);
// Heading levels above `level` (up to 9) lose their numbering.
void wordStyleSetNumberingForHeadingUpToLevel(platform::XMLDocument &styles, int level);

ElementPtr wordParagraph(const QString &style, const QList<NodePtr> &contents);
ElementPtr wordRun(const NodePtr &content);
ElementPtr wordText(const QString &text);
ElementPtr wordFldSimple(const QString &instruction, bool dirty);
ElementPtr wordTableOfContents(const QString &arguments, bool dirty);
ElementPtr wordTOCForDocument(int maxLevel);
ElementPtr wordTOCParagraph(int maxLevel);
ElementPtr wordAltChunk(const QString &relationshipID);
ElementPtr commentRangeStart(int id);
ElementPtr commentRangeEnd(int id);
ElementPtr commentReferenceRun(int id);
ElementPtr bookmarkStart(quint32 id, const QString &name);
ElementPtr bookmarkStart(quint32 id);
ElementPtr bookmarkEnd(quint32 id);

// Filled snippets; null when the snippet is missing or does not parse.
ElementPtr hyperlinkParagraph(Ids &ids, const QString &bookmarkName, const QString &path,
    const QString &tip, const QString &text);
ElementPtr branchConnectionElement(
    Ids &ids, const QString &targetBranchUid, const QString &title, const QString &offset);

// The pixel size a picture is written at: scaled down to the area, then to
// fit the size, never enlarged.
QSizeF pictureSize(QSizeF pixels, float maximumArea, QSizeF maximumSize);
// The inline picture paragraph of the image part's picture, sized as above, in EMU.
ElementPtr wordDocumentImage(Ids &ids, const QString &relationshipID, const QString &description,
    const QString &name, QNOfficePackagePart &imagePart, float maximumArea, QSizeF maximumSize,
    const QString &bookmarkName, float dpi);

// Appends a comment to the comments part; its id, or nothing when no comment
// could be added (so the caller writes no marks pointing at none).
std::optional<int> addCommentWithText(QNOfficePackagePart &commentsPart, Ids &ids, const QString &text);
// The same for many comments at once, the part stored once; each text's id
// or nothing, in order.
QList<std::optional<int>> addCommentsWithTexts(
    QNOfficePackagePart &commentsPart, Ids &ids, const QStringList &texts);

} // namespace QNWordElements
