#pragma once

#include "platform/AttributedString.h"
#include "views/KPTool.h"

#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class KPBibliographySourceNode;
class KPBranchCell;
class KPCitationNode;
class KPDocumentNode;
class KPBranchDropCell;
class KPBranchNode;
class KPPictureNode;
class KPReferenceNode;
class QMimeData;

// Takes system drags onto the map canvas: files and folders, pictures, text
// and links, and the map's own pictures dragged from one place to another.
// The map view makes it current while a drag is over the canvas and hands
// it the drag's moves and the drop; what a drop makes depends on what the
// drag carries, on the topic under the pointer and, for a picture over a
// topic, on the drop zone of that topic the pointer is in:
//
//     zone 1 upper middle, 2 left quarter, 3 right quarter: the topic's picture
//     zone 4 lower middle left: a floating picture tied to the topic
//     zone 5 lower middle right: an image attachment of the topic
//
// Text dropped is text (a note of the topic, or a floating text), never a
// move of anything. Everything a drop makes is one undo step.
class KPDropTool : public KPTool
{
    Q_OBJECT

public:
    // What the drag carries, at most one kind.
    struct DropInfo
    {
        const QMimeData *mime = nullptr;
        KPBranchNode *branch = nullptr;
        // The media catalog item the drag names (KPReferenceMediaCatalog's
        // map), or empty.
        QVariantMap mediaItem;
        bool text = false;
        bool picture = false;
        bool file = false;
    };

    using KPTool::KPTool;
    ~KPDropTool() override;

    bool activateTool() override;
    // The drop tool runs on drags, never on a mouse gesture: it ends at once.
    void startWithEvent(QEvent *event) override;
    void discardTool() override;

    Qt::DropAction draggingUpdated(QDropEvent *event) override;
    // KPDropToolPerform.cpp.
    bool performDragOperation(QDropEvent *event) override;

    static DropInfo dropInfoForMimeData(const QMimeData *mime, KPBranchNode *branch);
    // A dragged research note ("ztresearch:" text) once read: what it holds
    // (its picture with its title as text, its text, or its saved files;
    // none when nothing usable could be fetched) and, when it carries
    // citation information, the source it cites.
    struct ResearchNote
    {
        std::unique_ptr<QMimeData> contents;
        bool cites = false;
        QString sourceId;
        // The note's own source, in no document yet; may be null.
        std::shared_ptr<KPBibliographySourceNode> source;
        QString pages; // null: none given
    };
    // What a research note holds, at most one kind.
    struct ResearchKind
    {
        bool picture = false;
        bool files = false;
        bool text = false;
    };
    // Installed by the online services; without one a note drops as plain
    // text. Every drop target reads notes through it.
    struct ResearchReader
    {
        // What the note holds, known from the note itself without fetching,
        // so a drag is classified while it moves.
        std::function<ResearchKind(const QMimeData *mime)> kind;
        std::function<ResearchNote(const QMimeData *mime)> read;
    };
    static void setResearchReader(ResearchReader reader) { researchReader() = std::move(reader); }
    // Whether the drag is a research note the installed reader takes.
    static bool isResearchNote(const QMimeData *mime);
    // What the dragged research note holds; nothing for anything else.
    static ResearchKind researchNoteKind(const QMimeData *mime);
    static bool researchNoteHoldsPictureOrText(const QMimeData *mime);
    // What a research note holds (see the reader); nothing for anything else.
    static ResearchNote readResearchNote(const QMimeData *mime);
    // The citation of the note's source by its owner (the note or attachment
    // the drop made), added to the document: the document's source of that
    // id, else the note's own, which joins the document's sources. Null when
    // the note cites nothing or names no source to be found or added.
    static std::shared_ptr<KPCitationNode> citeResearchSource(
        KPDocumentNode *document, const ResearchNote &note, const QString &ownerId);
    // A catalog item's target: its file for an item of the user's, else
    // "mmc:" and its id.
    static QString targetRefForMediaItem(const QVariantMap &item);
    // The local files a drag lists, in order.
    static QStringList filePaths(const QMimeData *mime);
    // The web address a drag carries (its first listed one with a host, else
    // its text when that is one); empty when it carries plain text.
    static QUrl linkOfMimeData(const QMimeData *mime);
    // The text a drag carries: its plain text, else the words of its rich
    // text (RTF or HTML, as another program may hand over no plain text).
    static QString textOfMimeData(const QMimeData *mime);
    // The picture a drag carries as image data (or PNG bytes); null without.
    static QImage imageOfMimeData(const QMimeData *mime);
    // Rich text holding at least one picture that a drag carries as RTF (its
    // picture groups) or as HTML (pictures in "data:" addresses); none for
    // a drag without such pictures, which drops as its plain text.
    static std::optional<platform::AttributedString> richTextWithPictures(const QMimeData *mime);
    // The image as an embedded PNG attachment of the topic, titled with the
    // name (a new unique name when empty); null when it cannot be written.
    static std::shared_ptr<KPReferenceNode> addImageAttachment(
        const QImage &image, KPBranchNode *branch, const QString &name);
    // A file as an attachment of the subtype its extension gives (a folder:
    // a folder attachment), titled with its name; its bytes kept in the
    // package when asked.
    static std::shared_ptr<KPReferenceNode> addFileAttachment(
        KPBranchNode *branch, const QString &path, bool pack);

    void setActiveDropBranch(KPBranchNode *branch);
    KPBranchNode *activeDropBranch() const { return _activeDropBranch; }
    KPBranchDropCell *activeDropBranchCell() const;
    KPBranchCell *activeBranchCell() const;
    // The zone of the active drop branch under a point in view coordinates,
    // shown highlighted; 0 outside every zone or without an active branch.
    int highlightDropZoneAtPoint(QPointF viewPoint);

    // Zone 1 → 4, 2 → 8, 3 → 12, any other → 0.
    static qint64 picturePositionForDropZone(int zone);
    // A dropped picture's size: at most 100 by 100 and at least 16 by 16,
    // fitted to its image by the picture; the natural size in between.
    static QSize dropPictureSize(KPPictureNode *picture);
    // The topic's picture made of the image, stored in the package under a
    // new name and sized as a dropped picture (the name when there is no
    // title); null when the image cannot be written.
    static std::shared_ptr<KPPictureNode> addPictureOfImage(
        KPBranchNode *branch, const QImage &image, const QString &title);
    QPointF initialFloatingOffsetForBranch(KPBranchNode *branch) const;

protected:
    // The image as PNG bytes; empty when it cannot be written.
    static QByteArray pngData(const QImage &image);
    // Adds the picture to the map's floating pictures, tied to the topic or
    // centred on the point (view coordinates), and selects it.
    void addFloatingPicture(
        const std::shared_ptr<KPPictureNode> &picture, QPointF viewPoint, KPBranchNode *branch);
    // The image as an embedded PNG attachment of the topic; a picture
    // dragged from a topic leaves that topic. Null when nothing was made.
    std::shared_ptr<KPReferenceNode> addAttachmentImage(
        const QImage &image, KPBranchNode *branch, const QString &name);

private:
    // The rich text a drag carries as RTF, else as HTML; empty without.
    static platform::AttributedString richTextOfMimeData(const QMimeData *mime);
    // Whether it carries any, without reading it: a drag's every move asks.
    static bool carriesRichText(const QMimeData *mime);
    // Cites the research note's source for what its drop made.
    void citeResearch(const ResearchNote &research, KPNode *owner);
    static ResearchReader &researchReader()
    {
        static ResearchReader reader;
        return reader;
    }
    struct Drop;
    bool dropMediaItem(Drop &drop);
    bool dropFiles(Drop &drop);
    bool dropPictureNode(Drop &drop);
    bool dropImage(Drop &drop);
    bool dropRichText(Drop &drop, const platform::AttributedString &text);
    bool dropText(Drop &drop);

    QPointer<KPBranchNode> _activeDropBranch;
};
