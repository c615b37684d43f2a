#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QString>
#include <memory>

class QNOfficePackage;
class QNOfficePackagePart;

namespace platform {
class XMLElement;
}

// The bookmarks enclosing each element of one Word document: those started
// before it (or by its own children) and ended after it (or by its own
// children). Built by one walk over the document and one sweep over what it
// found, so reading a whole document stays linear in its size (times the
// few bookmarks open at any one place).
class QNWordBookmarkIndex
{
public:
    explicit QNWordBookmarkIndex(const platform::XMLElement &root);

    // The enclosing bookmarks' start elements in document order.
    QList<std::shared_ptr<platform::XMLElement>> bookmarks(const platform::XMLElement &element) const;
    // Whether one of them marks text that import skips.
    bool hasSkipBookmark(const platform::XMLElement &element) const;

private:
    struct Start
    {
        qsizetype position;
        QString id;
        std::shared_ptr<platform::XMLElement> element;
    };
    struct Visit
    {
        std::shared_ptr<platform::XMLElement> element;
        qsizetype first;
        qsizetype last;
    };
    void walk(const std::shared_ptr<platform::XMLElement> &element, qsizetype &position, QList<Visit> &visits);

    // Only elements inside some bookmark have an entry.
    QHash<const void *, QList<std::shared_ptr<platform::XMLElement>>> _enclosing;
};

// The colour of a run's underline, beside the standard text attributes.
inline constexpr const char *kUnderlineColorAttribute = "UnderlineColor";

// Reads what the native Word writer put into the paragraphs of one package:
// texts, styles, links, pictures, notes and the numbers coded in bookmark
// names. Relationship ids resolve through the package's (last) Word
// document part; each reader has its own package, nothing is shared.
class QNWordParagraphReader
{
public:
    explicit QNWordParagraphReader(QNOfficePackage &package);
    ~QNWordParagraphReader();
    Q_DISABLE_COPY_MOVE(QNWordParagraphReader)

    QNOfficePackagePart *documentPart() const { return _documentPart; }
    // The parsed document of the document part; null without one.
    std::shared_ptr<platform::XMLElement> documentRoot() const { return _root; }

    QList<std::shared_ptr<platform::XMLElement>> bookmarks(const platform::XMLElement &element);
    bool hasSkipBookmark(const platform::XMLElement &element);

    QString stringOfWordParagraph(const platform::XMLElement &paragraph);
    platform::AttributedString attributedStringOfWordParagraph(const platform::XMLElement &paragraph);
    // The target of a relationship of the document part; empty when none.
    QString linkTextForId(const QString &relationshipID) const;
    // Bytes of the part a picture (pic:pic) or a paragraph's picture shows.
    QByteArray pictureData(const platform::XMLElement &picture) const;
    QByteArray branchImageData(const platform::XMLElement &paragraph) const;
    // The rich-text chunks (altChunk) of the element, read from their RTF parts.
    QList<platform::AttributedString> attachedTextNotes(const platform::XMLElement &element) const;

    static QString styleNameOfWordParagraph(const platform::XMLElement &paragraph);
    static QString styleNameOfSpecialParagraph(const platform::XMLElement &paragraph);
    static bool hasComments(const platform::XMLElement &paragraph);
    static QString bookmarkName(const platform::XMLElement &bookmark);
    static QString hyperlink(const platform::XMLElement &paragraph);
    static QString connectionTargetUid(const platform::XMLElement &paragraph);
    static QList<std::shared_ptr<platform::XMLElement>> pictureNodes(const platform::XMLElement &element);
    static QString pictureName(const platform::XMLElement &picture);
    static QString pictureDescription(const platform::XMLElement &picture);
    static QString branchImageName(const platform::XMLElement &paragraph);
    static QString branchImageDescription(const platform::XMLElement &paragraph);
    static platform::AttributedString::Attributes runPropertiesAttributes(const platform::XMLElement &properties);
    static bool wmlIsFalse(const platform::XMLElement &element);
    static QColor colorFromHexString(const QString &text);
    // The next sibling paragraph tagged as a branch picture before the next title or heading.
    static std::shared_ptr<platform::XMLElement> branchImageElementForBranchParagraph(
        const platform::XMLElement &paragraph);
    // -1 for no heading style, 9 for "Heading" with no number or 0.
    static int branchLevelFromHeadingStyle(const QString &style);
    static QPoint offsetFromBookmark(const QString &name);
    static QPoint offset2FromBookmark(const QString &name);

private:
    void appendParagraphContents(const platform::XMLElement &element, platform::AttributedString &text, bool &listItem);
    QByteArray partDataForRelationship(const QString &relationshipID) const;

    QNOfficePackage &_package;
    QNOfficePackagePart *_documentPart = nullptr;
    std::shared_ptr<platform::XMLElement> _root;
    std::unique_ptr<QNWordBookmarkIndex> _index;
};
