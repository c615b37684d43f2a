/*
 * Holds a comment's text in one of two forms chosen by the subtype: plain text lives in the title
 * property, rich text in an RTF part of the document's archive. Rich text is read by loadText on
 * first demand, kept in _text, and written by the save notification when _isDataDirty is set;
 * _isRefDirty marks citations that need merging into the text again. Reading, writing, picture
 * embedding and citation merging go through one codec shared by all notes. Attaching and detaching
 * carry the text between archive and node, so it outlives the stay in a document.
 */
#include "model/KPCommentNode.h"

#include "foundation/KPErrors.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/text/UniqueIds.h"
#include "foundation/text/WordRTFConverter.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBibliographySupport.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "platform/AlertPresenter.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"

#include <QFileInfo>
#include <QImage>
#include <QScopedValueRollback>
#include <QStringConverter>
#include <QTextDocument>

namespace {
namespace commentdetail {

    // Each form has its own set of property keys: floatingtext for plain text, branchtextnote for
    // rich. p_title and p_export choose between them.
    const QString plainTitleKey = QStringLiteral("floatingtext.text");
    const QString plainExportKey = QStringLiteral("floatingtext.export");
    const QString wrapwidthKey = QStringLiteral("floatingtext.wrapwidth");
    const QString richTitleKey = QStringLiteral("branchtextnote.text");
    const QString richExportKey = QStringLiteral("branchtextnote.export");
    const QString textmodeKey = QStringLiteral("branchtextnote.textmode");
    const QString richElement = QStringLiteral("branchtextnote");
    const QString citationPrefix = QStringLiteral("citation.");
    const QString citationOwnerKey = QStringLiteral("citation.owner");
    const QString plainElement = QStringLiteral("floatingtext");
    const QString linkedFilesElement = QStringLiteral("LinkedFiles.list");
    const QString localPrefix = QStringLiteral("local:");
    const QString mediaFolderMark = QStringLiteral("$MMCDIR");

    // Notes are Word RTF through the one RTF engine of the program; only
    // citations, which live above the model, come from whoever installs them.
    KPNoteTextCodec wordRTFCodec()
    {
        KPNoteTextCodec word;
        // The attribute map is left untouched, so a note read with this codec keeps empty
        // attributes.
        word.readRTF = [](const QByteArray &rtf, QVariantMap *)
            -> std::optional<platform::AttributedString> {
            platform::Error error;
            platform::AttributedString text
                = WordRTFConverter::attributedStringFromWordRTFData(rtf, &error);
            // Returning nothing lets loadText try the data as HTML or plain text next.
            if (!error.isNull())
                return std::nullopt;
            return text;
        };
        word.writeRTF = [](const platform::AttributedString &text, const QVariantMap &) {
            return WordRTFConverter::wordRTFWithDocumentAttributes(text);
        };
        word.embedIncludedPicture
            = [](const QByteArray &rtf, const QString &path, const QByteArray &image) {
                  return WordRTFConverter::replaceIncludePathWithWordImage(
                      rtf, path, QImage::fromData(image));
              };
        // mergeCitations stays unset here; the callers test for it and skip merging until a codec
        // with it is set.
        return word;
    }

    // Starts as the Word RTF codec on first use. The result is a reference, so assigning to it in
    // setTextCodec changes the codec for every note.
    KPNoteTextCodec &codec()
    {
        static KPNoteTextCodec installed = wordRTFCodec();
        return installed;
    }

    QString localized(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    bool isSpaceOrTab(QChar c)
    {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t');
    }

    QString trimSpacesAndTabs(const QString &text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isSpaceOrTab(text.at(begin)))
            ++begin;
        while (end > begin && isSpaceOrTab(text.at(end - 1)))
            --end;
        return text.mid(begin, end - begin);
    }

    bool isLineEnd(QChar c)
    {
        const char16_t u = c.unicode();
        return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028
            || u == 0x2029;
    }

    // The end of the line that holds the index, after its line end (a CR LF
    // pair counts as one).
    qsizetype endOfLine(const QString &text, qsizetype index)
    {
        // For "ab", CR, LF, "cd" and index 1 the loop stops at the CR at 2 and the result is 4,
        // the start of the next line. Without a further line end the result is the text's length.
        qsizetype at = index;
        while (at < text.size() && !isLineEnd(text.at(at)))
            ++at;
        if (at >= text.size())
            return text.size();
        if (text.at(at) == QLatin1Char('\r') && at + 1 < text.size()
            && text.at(at + 1) == QLatin1Char('\n'))
            return at + 2;
        return at + 1;
    }

    // Text the platform's text system would take for itself: HTML, or plain
    // text in UTF-8. RTF is left to the installed codec.
    std::optional<platform::AttributedString> detectedText(const QByteArray &data)
    {
        // RTF would pass the UTF-8 test below and show its control words as text, so it is refused
        // first.
        if (data.startsWith("{\\rtf") || data.startsWith("rtfd"))
            return std::nullopt;
        auto decoder = QStringDecoder(QStringDecoder::Utf8);
        const QString text = decoder(data);
        // Bytes that are not valid UTF-8 are not taken for text; loadText then reports an unknown
        // format.
        if (decoder.hasError())
            return std::nullopt;
        if (Qt::mightBeRichText(text)) {
            QTextDocument document;
            document.setHtml(text);
            return platform::AttributedString::fromTextDocument(document);
        }
        return platform::AttributedString(text);
    }

    QString withWindowsSeparators(QString path)
    {
        return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    }

} // namespace commentdetail
} // namespace

KPCommentNode::KPCommentNode()
{
    registerCommentProperties();
    _type = KindComment;
    _subtype = SubtypeRichText;
}

KPCommentNode::KPCommentNode(Uninitialised)
    : KPFloatingNode(Uninitialised {})
{
    registerCommentProperties();
    _type = KindComment;
    _subtype = SubtypeRichText;
}

KPCommentNode::~KPCommentNode() = default;

void KPCommentNode::registerCommentProperties()
{
    // Both constructors call this for each node; the flag lets the registration run once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    // Two keys lead to the same "title" property, one for each form of comment, and the export
    // flag is registered in the same way.
    PMReference::registerProperty(commentdetail::plainTitleKey, self, "title");
    PMReference::registerProperty(commentdetail::wrapwidthKey, self, "wrapwidth");
    PMReference::registerProperty(commentdetail::plainExportKey, self, "includeInExport");
    PMReference::registerProperty(commentdetail::richTitleKey, self, "title");
    PMReference::registerProperty(commentdetail::richExportKey, self, "includeInExport");
    PMReference::registerProperty(commentdetail::textmodeKey, self, "textmode");
    PMReference::registerProperty(QStringLiteral("branchtextnote.plaintext"), self, "textString",
        "setTextString", PMValueTypeString);
}

QString KPCommentNode::initialNodeName() const
{
    return isPlainText() ? commentdetail::plainElement : commentdetail::richElement;
}

void KPCommentNode::setTextCodec(const KPNoteTextCodec &codec)
{
    commentdetail::codec() = codec;
}

const KPNoteTextCodec &KPCommentNode::textCodec()
{
    return commentdetail::codec();
}

QString KPCommentNode::titleFromString(const QString &text)
{
    const QString trimmed = commentdetail::trimSpacesAndTabs(text);
    QString title;
    if (!trimmed.isEmpty()) {
        // The title runs to the end of the line that holds the tenth character, and to 30
        // characters at most. "Buy", "milk today" and "or else" on three lines give "Buy milk
        // today": the tenth character is the t of today, in the second line. A shorter text uses
        // its last character instead.
        const qsizetype covered = qMin<qsizetype>(10, trimmed.size());
        const qsizetype end = commentdetail::endOfLine(trimmed, covered - 1);
        title = commentdetail::trimSpacesAndTabs(
            KPStringPathExtension::stringByReplacingLineEndingsWithSpace(
                trimmed.left(qMin<qsizetype>(end, 30))));
    }
    // Text made of spaces and tabs alone ends up here as well and gets the localized placeholder.
    return title.isEmpty() ? commentdetail::localized("untitled") : title;
}

void KPCommentNode::initWithNode(const KPNode &node)
{
    KPFloatingNode::initWithNode(node);
    // The const is cast away because asking the source for its text may load it.
    auto *source = qobject_cast<KPCommentNode *>(const_cast<KPNode *>(&node));
    if (!source)
        return;
    _attributes = source->_attributes;
    // A plain comment has no part in the archive, so nothing below applies to it.
    if (source->isPlainText())
        return;
    // The copy's text gets a part of its own, written at the next save.
    _text = source->text();
    if (_text)
        _textCache = _text->string();
    // Keeps the source's scheme up to and including the colon: "local:text/a.rtf" gives "local:".
    // With no colon, indexOf returns -1, the prefix is empty and "local:" is used.
    const QString prefix = source->_location == LocationUnknown
        ? commentdetail::localPrefix
        : source->_targetRef.left(source->_targetRef.indexOf(QLatin1Char(':')) + 1);
    _targetRef = (prefix.isEmpty() ? commentdetail::localPrefix : prefix) + QStringLiteral("text/")
        + UniqueIds::bracketedUUID() + QStringLiteral(".rtf");
    // The reference was assigned directly, so the location has to be brought in step by hand.
    updateLocation();
    _isDataDirty = true;
}

std::shared_ptr<KPNode> KPCommentNode::copy() const
{
    auto comment = std::make_shared<KPCommentNode>(Uninitialised {});
    comment->initWithNode(*this);
    return comment;
}

void KPCommentNode::setPlainText(bool plainText)
{
    setSubtype(plainText ? SubtypePlainText : SubtypeRichText);
}

QString KPCommentNode::p_title() const
{
    return _subtype == SubtypeRichText ? commentdetail::richTitleKey : commentdetail::plainTitleKey;
}

QString KPCommentNode::p_export() const
{
    return _subtype == SubtypePlainText ? commentdetail::plainExportKey
                                        : commentdetail::richExportKey;
}

QString KPCommentNode::title()
{
    // A stored value wins, even an empty one. Otherwise only a rich note can work out a title.
    const auto stored = propertyStorage()->propertyByName(p_title());
    if (stored && stored->hasValue())
        return stored->stringValue();
    if (isPlainText())
        return {};
    // May load the note. While a load is running text() gives nothing, so the title is empty then.
    const auto current = text();
    if (!current || current->isEmpty())
        return {};
    // Worked out, not stored: reading a note never changes the document.
    return titleFromString(current->string());
}

std::optional<platform::AttributedString> KPCommentNode::text()
{
    // For a plain comment the title is the text, so nothing is loaded or cached.
    if (isPlainText())
        return platform::AttributedString(title());
    if (_text)
        return _text;
    // Code called during loading may ask for the text again; giving nothing stops loadText from
    // entering itself.
    if (_loadingText)
        return std::nullopt;
    return loadText();
}

std::optional<platform::AttributedString> KPCommentNode::loadText()
{
    // Puts the flag back on every return, also when the data cannot be read.
    const QScopedValueRollback loading(_loadingText, true);
    KPDocumentNode *document = documentNode();
    // Undo stays off for the whole load, so both ways out below have to turn it on again.
    if (document)
        document->disableUndo();
    const KPNoteTextCodec &codec = commentdetail::codec();
    QByteArray data = targetData();
    std::optional<platform::AttributedString> loaded;
    QVariantMap attributes;
    // Reading is no change: the stored part stays as it is unless the text
    // read differs from what it holds (pictures or citations merged in).
    bool differsFromStored = false;
    bool takesInLinks = false;
    // A missing or empty part is an empty note and not an unreadable one, so no alert is shown.
    if (data.isEmpty()) {
        loaded = platform::AttributedString();
    } else if (!data.startsWith("rtfd") && codec.readRTF) {
        // Each pass works on the RTF left by the one before, so several pictures add up in data
        // before it is parsed once.
        for (const auto &link : std::as_const(_relatedLinks)) {
            QString path = link->originalFilePath();
            if (path.isEmpty() || !codec.embedIncludedPicture)
                continue;
            // Only the leading mark is cut off; "$MMCDIR/a.png" is looked up as "/a.png".
            if (path.startsWith(commentdetail::mediaFolderMark))
                path = path.mid(commentdetail::mediaFolderMark.size());
            const QByteArray image = link->targetData();
            if (!image.isEmpty())
                data = codec.embedIncludedPicture(data, path, image);
        }
        loaded = codec.readRTF(data, &attributes);
        if (loaded && codec.mergeCitations) {
            const platform::AttributedString merged = codec.mergeCitations(*loaded, this, -1);
            // Merging that changes nothing leaves the note clean, so opening it does not cause its
            // part to be written again.
            differsFromStored = !(merged == *loaded);
            loaded = merged;
        }
        takesInLinks = loaded && !_relatedLinks.isEmpty();
        differsFromStored = differsFromStored || takesInLinks;
    }
    // Also reached by data starting with "rtfd" and when the codec has no reader, since the branch
    // above is skipped for both.
    if (!loaded)
        loaded = commentdetail::detectedText(data);
    // _text stays unset on this path, so a later call tries to read again.
    if (!loaded) {
        platform::AlertRequest request;
        request.messageText = commentdetail::localized("Unrecognized_format_message");
        request.informativeText = RTFRepresentationName();
        request.buttons = { { commentdetail::localized("OK"), 1 } };
        platform::AlertPresenter::run(request);
        if (document)
            document->enableUndo();
        return std::nullopt;
    }
    // Kept so that the writer gets them back at the next save.
    _attributes = attributes;
    // Reading the stored text is no change: no notice goes out, so no
    // window counts it as an edit. The stored bytes stay as they are unless
    // reading had to change the text (merged citations, pictures taken in).
    _text = *loaded;
    _textCache = _text->string();
    // An earlier dirty mark is kept; reading can add one but does not take it away.
    _isDataDirty = _isDataDirty || differsFromStored;
    // Their pictures are part of the text now. Letting the links go is
    // heard by the note's observers, who find the text already held.
    if (takesInLinks)
        setRelatedLinks({});
    // Turned on only now, because setRelatedLinks registers an undo step of its own.
    if (document)
        document->enableUndo();
    return _text;
}

void KPCommentNode::setText(const platform::AttributedString &text)
{
    if (isPlainText()) {
        // Compared before writing, so setting the same text causes neither a property change nor a
        // notice.
        if (title() == text.string())
            return;
        setTitle(text.string());
        notifyChange(QStringLiteral("text"));
        return;
    }
    if (_text && *_text == text)
        return;
    const platform::AttributedString old = _text.value_or(platform::AttributedString());
    // The closure holds the old text by value and goes back through setText, which registers the
    // opposite step in turn.
    registerUndo(commentdetail::localized("Note Text"),
        [old](KPReferenceNode &node) { static_cast<KPCommentNode &>(node).setText(old); });
    _text = text;
    // A note edited without a title of its own keeps the one its text gives now.
    const auto stored = propertyStorage()->propertyByName(p_title());
    // An empty text stores no title, since titleFromString would return the placeholder for it.
    if ((!stored || !stored->hasValue() || stored->stringValue().isEmpty()) && !text.isEmpty())
        setTitle(titleFromString(text.string()));
    _textCache = text.string();
    _isDataDirty = true;
    notifyChange(QStringLiteral("text"));
}

QString KPCommentNode::textString() const
{
    // Gives the text already held and loads nothing, so a rich note that has not been read yet
    // returns a null string.
    return _text ? _text->string() : QString();
}

void KPCommentNode::setTextString(const QString &text)
{
    setText(platform::AttributedString(text.isNull() ? QStringLiteral("") : text));
}

void KPCommentNode::requirePlain(bool plain, const char *condition) const
{
    // Shared check for accessors that apply to one form only: true demands a plain comment, false
    // a rich one.
    if (isPlainText() != plain)
        platform::failedParameterAssertion(condition, __FILE__, __LINE__);
}

double KPCommentNode::wrapwidth()
{
    requirePlain(true, "self.subtype == KPReferenceCommentPlainTextType");
    return doublePropertyOr(commentdetail::wrapwidthKey, defaultWrapwidth);
}

void KPCommentNode::setWrapwidth(double width)
{
    requirePlain(true, "self.subtype == KPReferenceCommentPlainTextType");
    // A width of 0 is stored as no value, and wrapwidth() then returns the default width.
    setValueForPropertyName(width == 0 ? QVariant() : QVariant(width), commentdetail::wrapwidthKey);
}

qint64 KPCommentNode::textmode()
{
    requirePlain(false, "self.subtype == KPReferenceCommentRichTextType");
    return integerPropertyOr(commentdetail::textmodeKey, 0);
}

void KPCommentNode::setTextmode(qint64 mode)
{
    requirePlain(false, "self.subtype == KPReferenceCommentRichTextType");
    setValueForPropertyName(mode == 0 ? QVariant() : QVariant(mode), commentdetail::textmodeKey);
}

void KPCommentNode::setRelatedLinks(const QList<std::shared_ptr<KPReferenceNode>> &links)
{
    if (links == _relatedLinks)
        return;
    // A link let go is heard at once; the list is walked as it was.
    const auto old = _relatedLinks;
    for (const auto &link : old) {
        if (!links.contains(link))
            link->setParentNode(nullptr);
    }
    // Undo runs through this same method, so the parents of the links are put back along with the
    // list.
    registerUndo(QStringLiteral("_setRelatedLinks"),
        [old](KPReferenceNode &node) { static_cast<KPCommentNode &>(node).setRelatedLinks(old); });
    _relatedLinks = links;
    for (const auto &link : std::as_const(_relatedLinks))
        link->setParentNode(this);
    notifyChange(QStringLiteral("relatedLinks"));
}

void KPCommentNode::addRelationLink(const std::shared_ptr<KPReferenceNode> &link)
{
    if (!link || _relatedLinks.contains(link))
        return;
    setRelatedLinks(_relatedLinks + QList<std::shared_ptr<KPReferenceNode>> { link });
}

void KPCommentNode::deleteRelationLink(const std::shared_ptr<KPReferenceNode> &link)
{
    if (!_relatedLinks.contains(link))
        return;
    // Changing a copy leaves _relatedLinks as it was, so setRelatedLinks sees a difference and can
    // record the old list.
    auto links = _relatedLinks;
    links.removeAll(link);
    setRelatedLinks(links);
}

void KPCommentNode::setFloatingTargetNode(KPNode *target)
{
    addConnection()->setTargetNode(target);
}

void KPCommentNode::validateCitationsWithInsertPosition(qint64 position, bool force)
{
    // Without force, a note whose citations are not marked is left alone.
    if (!force && !_isRefDirty)
        return;
    const KPNoteTextCodec &codec = commentdetail::codec();
    if (codec.mergeCitations && !isPlainText()) {
        if (const auto current = text()) {
            const platform::AttributedString merged
                = codec.mergeCitations(*current, this, position);
            // Goes through setText only when merging changed something, so an unchanged note gets
            // no undo step and no notice.
            if (!(merged == *current))
                setText(merged);
        }
    }
    _isRefDirty = false;
}

QString KPCommentNode::RTFRepresentationName() const
{
    // A note without a reference still needs a name for its part: id X gives "X-recovery.rtf".
    if (_targetRef.isEmpty())
        return QStringLiteral("%1-recovery.rtf").arg(const_cast<KPCommentNode *>(this)->uniqueId());
    return targetReferenceId();
}

void KPCommentNode::notifyChange(const QString &key)
{
    // General observers hear of the change first, then those that listen for comments.
    KPReferenceNode::notifyChange(key);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::CommentNodeChange::notifiedOfCommentNodeChange, this, key);
}

void KPCommentNode::attachOwnedNodes(KPDocumentNode *document)
{
    for (const auto &link : std::as_const(_relatedLinks))
        link->attachToDocumentNode(document);
    // Back in a document, the note stores its text again: a text read is
    // written at the next save, bytes never read go back as they were.
    KPReferenceHost *host = KPReferenceHost::of(document);
    if (host && !_detachedData.isNull()) {
        const QString part = RTFRepresentationName();
        // Bytes already in the archive win; the ones taken along fill the part only when it is
        // empty.
        if (KPReferenceHost::liveData(host->resourceArchive(), part).isEmpty())
            host->resourceArchive().setDataForFilePath(_detachedData, part);
        // Dropped once used, so a later attach cannot bring old bytes back.
        _detachedData.clear();
    }
}

void KPCommentNode::detachOwnedNodes()
{
    for (const auto &link : std::as_const(_relatedLinks))
        link->detachFromDocumentNode();
    // A note that leaves its document takes its text along and leaves no
    // part behind that nothing names.
    KPDocumentNode *document = documentNode();
    KPReferenceHost *host = KPReferenceHost::of(document);
    // The archive is left alone while the document is being destroyed, and for notes that have no
    // local part of their own.
    if (!host || document->destroying() || isPlainText() || _location != LocationLocal
        || _targetRef.isEmpty())
        return;
    const QString part = RTFRepresentationName();
    QNZipArchive &archive = host->resourceArchive();
    // Text that was read lives on in _text, so the raw bytes are taken only for a note never read.
    // This has to happen before the part is removed.
    if (!_text)
        _detachedData = KPReferenceHost::liveData(archive, part);
    archive.removeFilePath(part);
}

void KPCommentNode::notifiedOfDocumentNodeWillSaveOutError(
    KPDocumentNode *, QNZipArchive *archive, platform::Error *outError)
{
    if (isPlainText() || !archive)
        return;
    const QString part = RTFRepresentationName();
    if (!_isDataDirty) {
        if (!KPReferenceHost::liveData(*archive, part).isEmpty())
            return;
        // A clean note whose part is gone from the archive, as after leaving a document and coming
        // back, is written again.
        _isDataDirty = true;
    }
    validateCitations();
    const auto current = text();
    // A note that cannot be read keeps its stored part, because nothing is written over it.
    if (!current)
        return;
    QByteArray data;
    // An empty text needs no writer: empty data is stored, which loadText reads back as an empty
    // note.
    if (!current->isEmpty()) {
        const KPNoteTextCodec &codec = commentdetail::codec();
        if (!codec.writeRTF) {
            // Keeping the note dirty keeps its text for a later save.
            if (outError)
                *outError = KPErrors::errorWithFailureReason(QStringLiteral("no rich text writer"));
            return;
        }
        data = codec.writeRTF(*current, _attributes);
    }
    archive->setDataForFilePath(data, part);
    // Cleared only after the data has been handed to the archive; each early return above leaves
    // the mark set.
    _isDataDirty = false;
}

void KPCommentNode::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    if (key != QLatin1String("citations") && key != QLatin1String("bibliographySources"))
        return;
    // A note not yet read needs no mark, since loadText merges the citations itself.
    if (!isPlainText() && _text && !_text->isEmpty() && _location == LocationLocal)
        _isRefDirty = true;
}

void KPCommentNode::notifiedOfBibliographySourceNodeChange(KPNode *source, const QString &)
{
    KPDocumentNode *document = documentNode();
    KPBibliographySupport *support = KPBibliographySupport::installed();
    // Only a note that cites this source is marked; the note's own id is the owner looked up.
    if (document && source && support
        && document->citationsForSourceAndOwner(support->sourceId(source), uniqueId()))
        _isRefDirty = true;
}

void KPCommentNode::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    // Passes on only changes to properties whose name starts with "citation.", and none of the
    // note's own.
    if (!node || node == this || !property || !property->ref()
        || !property->ref()->propertyName().startsWith(commentdetail::citationPrefix))
        return;
    KPDocumentNode *document = documentNode();
    // The node must be a citation known to the document and owned by this note.
    if (!document || document->indexForCitation(node) < 0
        || node->stringPropertyOr(commentdetail::citationOwnerKey, {}) != uniqueId())
        return;
    _isRefDirty = true;
    // Forced, so the text follows the citation at once and does not wait for the next check.
    validateCitationsWithInsertPosition(-1, true);
}

std::shared_ptr<platform::XMLElement> KPCommentNode::XMLElement()
{
    if (!isPlainText() && _text && _targetRef.isEmpty()) {
        // A new note's part is named by its id at the root of the package.
        KPDocumentNode *document = documentNode();
        if (document)
            document->disableUndo();
        // Has to be set before the element is made, because rtfstream below is taken from it; id X
        // gives "local:X". Undo is off around it, as saving is no edit.
        setTargetRef(commentdetail::localPrefix + uniqueId());
        if (document)
            document->enableUndo();
    }
    auto element = KPReferenceNode::XMLElement();
    if (isPlainText()) {
        element = elementRenamed(element, commentdetail::plainElement);
    } else {
        element = elementRenamed(element, commentdetail::richElement);
        // The file holds backslashes, so "text/a.rtf" is written as "text\a.rtf"; reading turns
        // them back.
        element->setAttribute(
            QStringLiteral("rtfstream"), commentdetail::withWindowsSeparators(targetReferenceId()));
        auto linked = platform::XMLElement::create(commentdetail::linkedFilesElement);
        for (const auto &link : std::as_const(_relatedLinks)) {
            if (auto child = link->XMLElement())
                linked->addChild(child);
        }
        if (linked->childCount() > 0)
            element->addChild(linked);
    }
    return addPropertyListToXMLElement(element);
}

bool KPCommentNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    const QString name = element.name();
    if (name == commentdetail::richElement) {
        _type = KindComment;
        _subtype = SubtypeRichText;
        const auto lists = element.elementsForName(commentdetail::linkedFilesElement);
        if (!lists.isEmpty()) {
            // Of several lists the last one counts. A link that cannot be read is left out and the
            // others still load.
            for (const auto &child : lists.constLast()->childElements()) {
                auto link = std::make_shared<KPReferenceNode>(Uninitialised {});
                platform::Error linkError;
                if (link->initWithParentXMLElement(this, *child, &linkError))
                    _relatedLinks.append(link);
            }
        }
        const auto stream = element.attributeValue(QStringLiteral("rtfstream"));
        // A rich note has to name its part; without the attribute the whole note is refused.
        if (!stream)
            return false;
        const QString path = QString(*stream).replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Cleared before the HTML case, where setText marks the note dirty again so that the RTF
        // is written at the next save. Otherwise the part stays unread until the text is asked
        // for.
        _isDataDirty = false;
        KPReferenceHost *host = KPReferenceHost::of(documentNode());
        // Filled only for a part ending in html, in any letter case, with a host to read it from.
        // Anything else leaves it empty and is treated as an ordinary part.
        const QByteArray html
            = QFileInfo(path).suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0
                && host
            ? host->packageData(path)
            : QByteArray();
        if (!html.isEmpty()) {
            // An old HTML part is read once and written back as RTF.
            QTextDocument document;
            document.setHtml(QString::fromUtf8(html));
            // Cuts off the suffix but keeps its dot: "notes/a.html" becomes "local:notes/a.rtf".
            setTargetRef(commentdetail::localPrefix
                + path.left(path.size() - QFileInfo(path).suffix().size()) + QStringLiteral("rtf"));
            setText(platform::AttributedString::fromTextDocument(document));
        } else {
            // Assigned directly and not through setTargetRef, so the location is updated by hand.
            _targetRef = commentdetail::localPrefix + path;
            updateLocation();
        }
    } else if (name == commentdetail::plainElement) {
        _type = KindComment;
        _subtype = SubtypePlainText;
        if (parent && parent->isBranch()) {
            // A plain comment found under a branch is moved to the document as its parent and then
            // linked to the branch, as floating nodes are.
            setParentNode(parent->documentNode());
            setFloatingTargetNode(parent);
        }
    } else {
        return true;
    }
    loadAllProperties();
    return true;
}
