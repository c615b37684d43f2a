/*
 * Walks the loaded Windows object graph depth first and builds a new document node from it. Page
 * settings come first, then each root node with its properties and its sub branches, and last the
 * floating objects that hang on no node. A single Converter carries the settings, the target
 * document and the set of nodes already used through the whole walk. Trouble with a date, a text
 * note, an embedded file or the nesting depth becomes a warning on the branch, and the conversion
 * goes on.
 */
#include "winedition/KPWINMapConversion.h"

#include "dates/QNDateTimeWindowsStdTimeCreation.h"
#include "foundation/system/KPStringPathExtension.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/AttributedString.h"
#include "platform/Error.h"
#include "platform/RichTextRTF.h"
#include "platform/SaveFile.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "winedition/KPWINObjectModel.h"
#include "winedition/KPWINStdTimeValue.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace {

// Lives only for one convert() call: it holds references to the settings and to the new document,
// so both must outlive it. The converted set is shared by the root loop and the recursion, which
// is what keeps a node from appearing twice.
struct Converter
{
    const KPWINMapConversion &settings;
    KPDocumentNode &document;
    // Each Windows node becomes one branch, however often the graph names it.
    QSet<const KPWINNode *> converted;

    std::shared_ptr<KPBranchNode> makeBranch(const KPWINNode &node)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(node.title());
        // Relations name their targets by the Windows node's id.
        branch->setUniqueId(node.objectId());
        return branch;
    }

    // Adds the sub nodes of one node in their stored order. The depth is the level of the branch
    // passed in, with 1 for a root, so a child is made only while its parent's level is below
    // maxDepth: the deepest branch stands on level 100, counting the root.
    void addSubBranches(KPBranchNode &branch, const KPWINNode &node, int depth)
    {
        for (KPPersistentObject *entry : node.subNodes()) {
            auto *sub = kp_checked_cast<KPWINNode>(entry);
            if (!sub || converted.contains(sub))
                continue;
            // This test stands after the check for used nodes, so the warning appears only when a
            // real child is lost. Returning at once gives one warning for the branch, however many
            // children it has.
            if (depth >= KPWINMapConversion::maxDepth) {
                branch.warning(QStringLiteral("Branches nested deeper than %1 levels were left out.")
                                   .arg(KPWINMapConversion::maxDepth),
                               {});
                return;
            }
            // The node is marked before its own sub nodes are visited. A graph in which a node
            // lies below itself would otherwise recurse until the depth limit and repeat the node
            // on each level.
            converted.insert(sub);
            auto child = makeBranch(*sub);
            branch.insertBranch(child, -1);
            applyProperties(*child, *sub);
            addSubBranches(*child, *sub, depth + 1);
        }
    }

    // Gives no date in three cases. Exactly 0 means that no date is stored and passes without a
    // warning; infinite, not-a-number and huge values, and values the date creation throws on,
    // each leave a warning on the branch.
    std::optional<QNDateTime> dateOf(KPBranchNode &branch, const KPWINStdTimeValue &time, int resolution)
    {
        const double seconds = time.getTime();
        if (seconds == 0)
            return std::nullopt;
        // Day and week counts of the dates are held in seconds of 64 bits.
        if (!std::isfinite(seconds) || std::abs(seconds) >= 9.0e18) {
            branch.warning(QStringLiteral("A date of the Windows map could not be read."), {});
            return std::nullopt;
        }
        // The range check above does not cover what the calendar can hold, so a finite value can
        // still fail here. Catching it costs the map one date and not the whole import.
        try {
            return QNDateTimeWindowsStdTimeCreation::dateTimeWithWindowsStdTime(time, resolution);
        } catch (const std::exception &) {
            branch.warning(QStringLiteral("A date of the Windows map is outside the dates this map can hold."), {});
            return std::nullopt;
        }
    }

    void applyProperties(KPBranchNode &branch, const KPWINNode &node)
    {
        branch.setIncludeInExport(node.includeInExport());
        // Both callers add the children only after this method, so the branch has none yet when
        // its collapsed state is set.
        branch.setCollapsedRecursive(node.collapsed(), false);
        if (auto *image = qobject_cast<KPWINImageView *>(node.objectForType(KPWINImageView::staticMetaObject)))
            setPicture(*branch.addPicture(), *image);
        if (auto *icons = qobject_cast<KPWINIconView *>(node.objectForType(KPWINIconView::staticMetaObject)))
            branch.setIcons(icons->icons());
        if (const KPWINTimeInfo *time = node.timeInfo()) {
            if (auto begin = dateOf(branch, time->startTime(settings.timeScaleType), time->startFormatRes()))
                branch.setBeginDate(begin);
            // An overflowed end was stored as 0, which dateOf() would take for no date at all.
            // Asking for the overflow first turns that silent loss into a warning.
            if (time->endOverflowed())
                branch.warning(QStringLiteral("The end date of the Windows map could not be worked out."), {});
            else if (auto end = dateOf(branch, time->endTime(settings.timeScaleType), time->endFormatRes()))
                branch.setEndDate(end);
        }
        // The note is the comment's title itself, whole: a title worked
        // out of a text is cut at its first line, and the comment filter
        // reads the title.
        if (const QString note = node.textNote(); !note.isEmpty())
            branch.addComment()->setTitle(note);
        for (KPPersistentObject *entry : node.resourses())
            addResource(branch, entry);
        for (KPPersistentObject *external : node.externalObjects())
            addFloating(external, &branch, &node);
    }

    // Used for the picture inside a branch and for floating pictures. Image bytes held in the map
    // win over a path; without bytes, a path that isMMCPath() accepts becomes a target reference
    // and another non-empty path a file path. With neither, the picture keeps its title, size and
    // style but gets no image.
    static void setPicture(KPPictureNode &picture, const KPWINImageView &view)
    {
        if (const auto bytes = view.embeddedImageData()) {
            picture.addPictureData(*bytes, picture.uniqueId());
        } else {
            const QString path = view.imagePath();
            if (KPStringPathExtension::isMMCPath(path))
                picture.setTargetRef(path);
            else if (!path.isEmpty())
                picture.setFilePath(path);
        }
        picture.setTitle(view.name());
        picture.setIncludeInExport(view.includeInExport());
        auto style = picture.pictureStyle();
        style->setPictureSize(view.boundingRect().size());
        style->setPictureKeepAspect(view.maintainAspectRatio());
        style->setPictureOpacity(view.macOpacity());
    }

    // Turns the class of a link into the number used as attachment subtype: 3 for a URL, 4 for
    // mail, 1 or 2 for a file link, and 0 for the rest. A null link also gives 0, because
    // qobject_cast passes null through, so callers need no check of their own.
    static int linkType(const KPWINObjectLink *link)
    {
        if (qobject_cast<const KPWINUrlLink *>(link))
            return 3;
        if (qobject_cast<const KPWINMailLink *>(link))
            return 4;
        if (qobject_cast<const KPWINFileLink *>(link)) {
            // Only the last character decides, the disk is not asked: "C:\docs\" gives 1 and
            // "C:\docs\a.txt" gives 2.
            const QString target = link->linkTarget();
            return target.endsWith(u'\\') || target.endsWith(u'/') ? 1 : 2;
        }
        return 0;
    }

    // Compares labels and not classes, since text document, image, video and sound resources all
    // load as KPWINObjectRes. A CTextObjectRes takes its number from its link, and an unlisted
    // label gives 0.
    static int attachmentType(const KPWINObjectRes &resource)
    {
        const QString &label = resource.originalStorageLabel();
        if (label == u"CTextDocObjectRes")
            return 5;
        if (label == u"CImageObjectRes")
            return 6;
        if (label == u"CVideoObjectRes")
            return 7;
        if (label == u"CSoundObjectRes")
            return 8;
        if (label == u"CFlashObjectRes")
            return 9;
        if (label == u"CTextObjectRes")
            return linkType(resource.link());
        return 0;
    }

    // Writes an embedded file beside the imported one under a name of one
    // component that no file has yet; empty when it cannot be written.
    QString writeEmbedded(KPBranchNode &branch, const QString &storedPath, const QByteArray &bytes)
    {
        // Stored paths may use either separator, so backslashes are turned first and the last
        // component is kept: "C:\pics\logo.png" becomes "logo.png". A path ending in a separator
        // leaves an empty name and falls back to "attachment".
        QString name = QString(storedPath).replace(u'\\', u'/').section(u'/', -1);
        if (name.isEmpty() || name == u"." || name == u"..")
            name = QStringLiteral("attachment");
        const QDir folder(settings.embeddedFileFolder);
        if (settings.embeddedFileFolder.isEmpty() || !folder.exists()) {
            branch.warning(QStringLiteral("The file \"%1\" stored in the Windows map could not be written.").arg(name), {});
            return {};
        }
        const QFileInfo info(name);
        // completeBaseName() cuts at the last dot only, so the number goes before the final
        // suffix. If "logo.png" exists the next try is "logo_001.png", and "a.tar.gz" would become
        // "a.tar_001.gz".
        const QString base = info.completeBaseName(), suffix = info.suffix();
        QString candidate = name;
        for (int n = 1; folder.exists(candidate); ++n)
            candidate = QStringLiteral("%1_%2%3").arg(base).arg(n, 3, 10, QLatin1Char('0'))
                            .arg(suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
        // QSaveFile collects the bytes in a temporary file until the commit, so a short write or a
        // failed commit leaves no half file under the candidate name.
        QSaveFile file(folder.filePath(candidate));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
            || !platform::commitSaveFile(file)) {
            branch.warning(QStringLiteral("The file \"%1\" stored in the Windows map could not be written.").arg(name), {});
            return {};
        }
        return folder.filePath(candidate);
    }

    // Builds the reference text for a link, or an empty string when the link has no type here.
    // File and folder links share location 1, URLs get 2 and mail 3. Bytes stored in a file link
    // are written out first, and the new path replaces the stored one; if that fails no reference
    // is made, and writeEmbedded() has already warned.
    QString targetRefFromLink(KPBranchNode &branch, const KPWINObjectLink *link)
    {
        const int type = linkType(link);
        if (type == 0)
            return {};
        const int location = type <= 2 ? 1 : type == 3 ? 2 : 3;
        QString target = link->linkTarget();
        if (auto *file = qobject_cast<const KPWINFileLink *>(link)) {
            if (const auto bytes = file->linkData()) {
                target = writeEmbedded(branch, target, *bytes);
                if (target.isEmpty())
                    return {};
            }
        }
        return KPReferenceNode::targetRefWithLocation(location, target);
    }

    // Text notes and relations are handled first and return, because they become nodes of their
    // own kinds. What is left becomes an attachment.
    void addResource(KPBranchNode &branch, KPPersistentObject *entry)
    {
        auto *resource = kp_checked_cast<KPWINObjectRes>(entry);
        if (!resource)
            return;
        if (auto *text = qobject_cast<KPWINInternalTextObjectRes *>(resource)) {
            auto note = branch.addTextnote();
            // The pair "\r\n" must go before the single characters, or each Windows line end would
            // leave two spaces: "a\r\nb" becomes "a b".
            note->setTitle(QString(text->text()).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' '));
            QString problem;
            if (const auto body = text->attributedStringWithDocumentAttributes(&problem))
                note->setText(*body);
            // The note stays in the branch with its title even if its body could not be read; the
            // warning carries the note so that it can be found.
            if (!problem.isEmpty())
                branch.warning(KPWarningMessage(QStringLiteral("KPPImportInvalidTextNote")).replace(QLatin1String("%@"), problem),
                    { { QStringLiteral("referenceNode"), QVariant::fromValue(std::shared_ptr<KPNode>(note)) } });
            return;
        }
        if (qobject_cast<KPWINBranchRelationObjectRes *>(resource)) {
            auto connection = branch.addConnection();
            connection->setIncludeInExport(resource->includeInExport());
            connection->setTitle(resource->text());
            // A relation whose target did not load still gives a connection, just without a target
            // reference. An external relation gets its reference unchecked, as its target lies in
            // another file.
            if (auto *relation = qobject_cast<KPWINRelationLink *>(resource->link())) {
                if (relation->target())
                    connection->setTargetRef(KPReferenceNode::targetRefWithLocation(6, relation->linkTarget()));
            } else if (auto *external = qobject_cast<KPWINRelationLinkExternal *>(resource->link())) {
                connection->setTargetRef(KPReferenceNode::targetRefWithLocation(6, external->linkTarget()));
            }
            return;
        }
        const bool button = qobject_cast<KPWINButtonObjectRes *>(resource) != nullptr;
        // A button takes its number straight from the link, while other resources go by their
        // label first.
        const int subtype = button ? linkType(resource->link()) : attachmentType(*resource);
        auto attachment = branch.addAttachmentWithType(subtype);
        if (KPWINObjectLink *link = resource->link()) {
            const QString target = targetRefFromLink(branch, link);
            // A picture's own target is its image; where a click on it
            // leads is its related link. Installing that link makes any
            // node a linked connection: the picture stays a picture.
            KPReferenceNode *linked = attachment.get();
            if (subtype == KPReferenceNode::SubtypePicture) {
                linked = attachment->addRelatedLink().get();
                linked->setType(0);
                linked->setSubtype(linkType(link));
                attachment->setSubtype(KPReferenceNode::SubtypePicture);
            }
            if (!target.isEmpty())
                linked->setTargetRef(target);
        } else if (!button) {
            // Without a link the resource is its own file. Embedded bytes replace the path by that
            // of the written copy, and an empty path, also after a failed write, leaves the
            // attachment without a target.
            QString path = resource->path();
            if (const auto bytes = resource->resourceData())
                path = writeEmbedded(branch, path, *bytes);
            if (!path.isEmpty())
                attachment->setTargetRef(KPReferenceNode::targetRefWithLocation(1, path));
        }
        // A button of the Windows map stays one: HTML pages and the Office
        // exports show it as a button, not as a text link.
        if (button)
            attachment->setHtmlShowAsButton(true);
        attachment->setIncludeInExport(resource->includeInExport());
        attachment->setTitle(resource->text());
    }

    // Where a floating object sits: against the node it hangs on, or in a
    // mind-map document against the page turned upside down.
    QPointF floatingOffset(const QRectF &n, const KPWINNode *targetNode, QSizeF picture) const
    {
        if (targetNode) {
            const QRectF t = targetNode->boundingRect();
            // With a picture size the centres are used: the middle of the Windows rectangle, less
            // half the picture. For a target at (100, 50) sized 80 by 20, an object at (200, 100)
            // sized 40 by 30 and a picture of 20 by 10, the offset is (110, -40).
            if (picture.isValid())
                return {n.x() + n.width() / 2 - picture.width() / 2 - t.x(),
                        t.y() + 1.5 * t.height() - n.y() - n.height() / 2 - picture.height() / 2};
            // The same rectangles without a picture size give (100, -50), measured from the
            // object's left edge and its lower edge.
            return {n.x() - t.x(), t.y() + 1.5 * t.height() - n.y() - n.height()};
        }
        // The height turns the y axis over. On a page 1000 high the same object gives (220, 855).
        // In other documents an object that hangs on no node gets the offset (0, 0).
        if (settings.mindMapDocument)
            return {n.x() + n.width() / 2, settings.documentSize.height() - n.y() - 1.5 * n.height()};
        return {};
    }

    // Handles note texts and floating images and passes over other objects without a word. A null
    // target means that the object belongs to the document itself; target and targetNode must then
    // both be null.
    void addFloating(KPPersistentObject *entry, KPBranchNode *target, const KPWINNode *targetNode)
    {
        if (auto *note = qobject_cast<KPWINNoteTextView *>(entry)) {
            auto comment = std::make_shared<KPCommentNode>();
            comment->setPlainText(true);
            comment->setText(platform::AttributedString(note->text()));
            document.addComment(comment);
            comment->setFloatingTargetNode(target);
            auto style = comment->floatingStyle();
            const QRectF n = note->boundingRect();
            style->setCommentTextWidth(float(n.width()));
            style->setFloatingTargetOffset(floatingOffset(n, targetNode, QSizeF()));
            style->setFloatingLineColor(note->lineColor());
            style->setFloatingFrameColor(note->frameColor());
            style->setFloatingFrameWidth(float(note->frameWidth()));
            style->setFloatingLineWidth(float(note->lineWidth()));
        } else if (auto *image = qobject_cast<KPWINFloatingImageView *>(entry)) {
            auto picture = std::make_shared<KPPictureNode>();
            document.addPicture(picture);
            picture->setFloatingTargetNode(target);
            setPicture(*picture, *image);
            // setPicture() must have run before this, since the size it put into the style is the
            // one adjusted here. The offset then centres the adjusted size, which may differ from
            // the Windows rectangle.
            const QSize size = picture->adjustSize(picture->pictureStyle()->pictureSize().toSize());
            auto style = picture->floatingStyle();
            style->setFloatingTargetOffset(floatingOffset(image->boundingRect(), targetNode, QSizeF(size)));
            style->setFloatingLineColor(image->lineColor());
            style->setFloatingLineWidth(float(image->lineWidth()));
        }
    }
};

} // namespace

// Returns a document in each case; without a Windows node it is a new one with just the time scale
// set. Nodes are taken depth first, so one that is both a sub node of the first root and a later
// root ends up below the first root and is skipped in this loop.
std::shared_ptr<KPDocumentNode> KPWINMapConversion::convert(const KPWINDocumentNode *winDocumentNode) const
{
    auto document = std::make_shared<KPDocumentNode>();
    auto style = document->documentStyle();
    if (winDocumentNode) {
        style->setDocumentPageColor(winDocumentNode->bgColor());
        style->setDocumentGapHorizontal(float(winDocumentNode->horizontalGap()));
        style->setDocumentGapVertical(float(winDocumentNode->verticalGap()));
        style->setDocumentWordWrap(winDocumentNode->doWordWrapText());
        style->setDocumentShowsBranchConnections(winDocumentNode->showRelations());
    }
    document->setTimeScaleType(timeScaleType);
    if (!winDocumentNode)
        return document;
    Converter converter {*this, *document, {}};
    for (KPPersistentObject *entry : winDocumentNode->subNodes()) {
        auto *node = kp_checked_cast<KPWINNode>(entry);
        if (!node || converter.converted.contains(node))
            continue;
        converter.converted.insert(node);
        auto branch = converter.makeBranch(*node);
        document->addRootBranch(branch);
        const QRectF rect = node->boundingRect();
        // Windows y values grow downwards, here they are turned over: a node at (30, 40) in a
        // document 1000 high gets (30, 960).
        branch->branchStyle()->setBranchParentOffset(QPointF(rect.x(), documentSize.height() - rect.y()));
        converter.applyProperties(*branch, *node);
        converter.addSubBranches(*branch, *node, 1);
    }
    // The nodes' own external objects were added in applyProperties(); these belong to the
    // document and so have no branch to hang on.
    for (KPPersistentObject *entry : winDocumentNode->externalObjects())
        converter.addFloating(entry, nullptr, nullptr);
    return document;
}
