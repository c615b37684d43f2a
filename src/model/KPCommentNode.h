#pragma once

#include "model/KPFloatingNode.h"
#include "model/KPNodeObserving.h"
#include "platform/AttributedString.h"

#include <functional>
#include <optional>

class KPConnectionNode;

// Converts the stored text of rich notes. The layer that knows Word RTF and
// the bibliography installs it once at start-up; without it a note reads
// only HTML and plain-text parts and cannot write its text part.
struct KPNoteTextCodec
{
    // The text of Word RTF bytes and their document attributes; none when
    // the bytes cannot be read.
    std::function<std::optional<platform::AttributedString>(
        const QByteArray &rtf, QVariantMap *documentAttributes)>
        readRTF;
    std::function<QByteArray(
        const platform::AttributedString &text, const QVariantMap &documentAttributes)>
        writeRTF;
    // The RTF with the picture-include field of the path replaced by the
    // picture's bytes; unchanged when it has no such field.
    std::function<QByteArray(const QByteArray &rtf, const QString &path, const QByteArray &image)>
        embedIncludedPicture;
    // The text with the citations the note owns merged in at the position
    // (-1: none).
    std::function<platform::AttributedString(
        const platform::AttributedString &text, KPNode *note, qint64 insertPosition)>
        mergeCitations;
};

// A text note or a plain note. A rich note (subtype 11) is a branch's text
// note whose formatted text lives in a package part of its own, named by its
// target ("local:" and the part path), read on first use and written before
// each save while it changed. A plain note (subtype 10) keeps its text as its
// title: a branch's comment, or a floating text on the map (a child of the
// document node), which a connection may link to a branch.
//
//     auto note = branch->addTextnote();
//     note->setText(platform::AttributedString(QStringLiteral("Call the printer")));
//     note->title();                              // "Call the printer", now stored
class KPCommentNode : public KPFloatingNode,
                      public KPNodeObserving::DocumentNodeWillSave,
                      public KPNodeObserving::DocumentNodeChange,
                      public KPNodeObserving::BibliographySourceNodeChange,
                      public KPNodeObserving::NodeDidChangeProperty
{
    Q_OBJECT

public:
    static constexpr double defaultWrapwidth = 200;

    KPCommentNode();
    explicit KPCommentNode(Uninitialised);
    ~KPCommentNode() override;

    static void setTextCodec(const KPNoteTextCodec &codec);
    static const KPNoteTextCodec &textCodec();

    // A title made of the first lines of a text that cover ten characters,
    // at most thirty characters of them with white space folded; the
    // localized "untitled" when nothing is left.
    static QString titleFromString(const QString &text);

    // A rich copy takes the text along and gets a part of its own.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isComment() const override { return true; }
    bool isPlainText() const { return _subtype == SubtypePlainText; }
    void setPlainText(bool plainText);
    QString p_title() const override;
    QString p_export() const override;

    // A plain note's title, or a rich note's stored title; a rich note
    // without one derives it from its text and stores it.
    Q_INVOKABLE QString title() override;

    // The note's text, loaded from its part on first use; none when the part
    // cannot be read (the failure is reported and the next call tries again).
    std::optional<platform::AttributedString> text();
    void setText(const platform::AttributedString &text);
    // The characters of the held rich text; null when none is held.
    Q_INVOKABLE QString textString() const;
    Q_INVOKABLE void setTextString(const QString &text);
    // The characters last set, for counting without loading.
    const QString &textCache() const { return _textCache; }
    bool isDataDirty() const { return _isDataDirty; }

    const QVariantMap &attributes() const { return _attributes; }
    void setAttributes(const QVariantMap &attributes) { _attributes = attributes; }

    // Plain notes only.
    Q_INVOKABLE double wrapwidth();
    void setWrapwidth(double width);
    // Rich notes only.
    Q_INVOKABLE qint64 textmode();
    void setTextmode(qint64 mode);

    // Files whose pictures the text includes by path.
    QList<std::shared_ptr<KPReferenceNode>> relatedLinks() const { return _relatedLinks; }
    void setRelatedLinks(const QList<std::shared_ptr<KPReferenceNode>> &links);
    void addRelationLink(const std::shared_ptr<KPReferenceNode> &link);
    void deleteRelationLink(const std::shared_ptr<KPReferenceNode> &link);

    // Makes the connection even for no target.
    void setFloatingTargetNode(KPNode *target) override;

    void validateCitations() { validateCitationsWithInsertPosition(-1, false); }
    void validateCitationsWithInsertPosition(qint64 position, bool force);
    void markCitationsChanged() { _isRefDirty = true; }

    // The package path of the text part.
    QString RTFRepresentationName() const;

    void notifyChange(const QString &key) override;
    void notifiedOfDocumentNodeWillSaveOutError(
        KPDocumentNode *document, QNZipArchive *archive, platform::Error *outError) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    // A source this note cites, or one of its own citations, changed: the
    // citation texts are rendered again (a citation's at once).
    void notifiedOfBibliographySourceNodeChange(KPNode *source, const QString &key) override;
    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override;

    // "branchtextnote" naming its part in "rtfstream", or "floatingtext".
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

protected:
    QString connectionUndoName() const override { return QStringLiteral("_commentConnection"); }
    // "floatingtext" for a plain note, else "branchtextnote".
    QString initialNodeName() const override;
    void attachOwnedNodes(KPDocumentNode *document) override;
    void detachOwnedNodes() override;

private:
    static void registerCommentProperties();
    std::optional<platform::AttributedString> loadText();
    void storeText(const platform::AttributedString &text);
    void requirePlain(bool plain, const char *condition) const;

    std::optional<platform::AttributedString> _text;
    QVariantMap _attributes;
    QList<std::shared_ptr<KPReferenceNode>> _relatedLinks;
    bool _isRefDirty = false;
    bool _isDataDirty = true;
    // Set while the stored text is read: a notice sent meanwhile (a related
    // link let go) must not start a second read of the same text.
    bool _loadingText = false;
    QString _textCache;
    // The stored bytes of a text never read, kept while the note is out of
    // its document (undo can bring it back); its part is not saved meanwhile.
    QByteArray _detachedData;
};
