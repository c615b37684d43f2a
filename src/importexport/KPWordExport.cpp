/*
 * Builds a Word document without the converter: an XSLT sheet turns the document's XML into Word
 * content with placeholder elements, which are then replaced by real pictures, notes, comments,
 * fields and links. exportToWord settles the branch and the template and opens the package;
 * Export::run puts the sheet's content into the template's body, works through the placeholders
 * kind by kind and writes the changed parts back. These steps share the main part, its body and
 * one id generator, so run sets them up first, and it drops leftover placeholders last. An empty
 * byte array means that no document was made.
 */
#include "importexport/KPWordExport.h"

#include "foundation/LIBXML.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/text/WordRTFConverter.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPWordConverter.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "office/KPExportXMLTemplateManager.h"
#include "office/KPIEOffice.h"
#include "office/KPOfficeOutputFolder.h"
#include "office/QNOfficePackage.h"
#include "office/QNWordElements.h"
#include "office/QNWordNamespaces.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPWindowController.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>

namespace {
namespace wordexportdetail {

    using ElementPtr = std::shared_ptr<platform::XMLElement>;
    using NodePtr = std::shared_ptr<platform::XMLNode>;
    namespace NS = QNWordNamespaces;

    // Limits for pictures of branches, floating pictures and attachments; the second group is for
    // the map preview. Area and size are given in Sm units and become pixels at the dpi beside
    // them, so changing a dpi changes the pixel limits too.
    constexpr float kDpiToBranchImagesExport = 220.0f;
    constexpr float kMaxBranchImageAreaSm = 8.0f;
    const QSizeF kMaxBranchImageSize(10.0, 10.0);
    constexpr float kDpiToMapPreviewExport = 96.0f;
    constexpr float kMaxMapPrevieImageAreaSm = 91.0f;
    const QSizeF kMaxMapPrevieImageSize(17.0, 20.0);

    const char *const sheetName = "kp_to_wordxml.xsl";

    // The sheet gets its switches as these words, so a parameter must go through here and not be
    // passed as a boolean.
    QString yesNo(bool value)
    {
        return value ? QStringLiteral("YES") : QStringLiteral("NO");
    }

    long rounded(double value)
    {
        // Halves go away from zero: 12.5 gives 13 and -12.5 gives -13.
        return std::lround(value);
    }

    // Bookmark names hold no braces or hyphens, so the one a connection
    // field refers to is the id without them; the sheet names its target
    // bookmarks alike.
    QString relationTargetBookmark(const QString &uid)
    {
        // "{AB12-CD34}" gives the prefix followed by "AB12CD34". Upper and lower case stay as they
        // are, so both sides have to start from the same spelling of the id.
        QString name = uid;
        name.remove(QLatin1Char('{')).remove(QLatin1Char('}')).remove(QLatin1Char('-'));
        return QLatin1String(QNWordElements::KPWord_BOOKMARK_BRANCH_RELATION_TARGET_PREFIX) + name;
    }

    // A picture's size in points, as the reader finds pictures by it.
    QSizeF pointSize(const QImage &image)
    {
        // An image without a resolution counts as 72 dots per inch, so one pixel is one point. At
        // 150 dpi a picture 300 pixels wide gives 300 * 72 / 150 = 144 points. Width and height
        // use their own resolution.
        const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 72 / 0.0254;
        const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 72 / 0.0254;
        return QSizeF(image.width() * 72 / (dpmX * 0.0254), image.height() * 72 / (dpmY * 0.0254));
    }

    QString attribute(const platform::XMLElement &element, const char *name)
    {
        // A missing attribute and an empty one look alike to the callers.
        return element.attributeValue(QLatin1String(name)).value_or(QString());
    }

    // The built-in template stands in for a missing one; its body's sample
    // content is the converter's and goes, the section settings stay.
    void emptyTemplateBody(platform::XMLElement &body)
    {
        for (const auto &child : body.children()) {
            // Text between the elements is no element and goes as well. The test looks at direct
            // children of the body, so section settings held inside a paragraph go with that
            // paragraph.
            const auto element = child->asElement();
            if (!element || !NS::isWordElement(*element, QStringLiteral("sectPr")))
                child->detach();
        }
    }

    // The sheet sees each attachment's subtype and target, which are the
    // program's to say, not the XML's.
    void markAttachments(KPDocumentNode &document, const platform::XMLElement &root)
    {
        // Writes into the source XML and therefore has to run before the sheet is applied. An
        // element without an id, or whose id belongs to no reference node, stays unmarked.
        for (const auto &node : root.nodesForXPath(QStringLiteral("//attachment | //hyperlink"))) {
            const auto element = node->asElement();
            const QString uid = element ? attribute(*element, "OId") : QString();
            auto *reference = dynamic_cast<KPReferenceNode *>(
                uid.isEmpty() ? nullptr : document.nodeForId(uid));
            if (!reference)
                continue;
            element->setAttribute(
                QStringLiteral("zt_subtype"), QString::number(reference->subtype()));
            element->setAttribute(QStringLiteral("zt_button"),
                reference->htmlShowAsButton() ? QStringLiteral("1") : QStringLiteral("0"));
            element->setAttribute(QStringLiteral("zt_target"), reference->targetRef());
        }
    }

    QVariantMap sheetParameters(const QVariantMap &o, const QString &branchUid)
    {
        using namespace KPExportOptions;
        // The picture type is one number behind two switches: 1 asks for a hyperlink, 2 for the
        // picture in the document, and any other value turns both off, so the two can't be on
        // together.
        const int pictureType = wordExportOption_ExportAttachedPictureType(o);
        return {
            { QStringLiteral("branch_to_export_uid"), branchUid },
            { QStringLiteral("include_branchpicture_placeholders"),
                yesNo(wordExportOption_ExportBranchPictures(o)) },
            { QStringLiteral("include_textnote_placeholders"),
                yesNo(wordExportOption_ExportTextNotes(o)) },
            { QStringLiteral("include_branchcomments_markers"),
                yesNo(wordExportOption_ExportBranchComments(o)) },
            { QStringLiteral("include_branchfloatingcomments_markers"),
                yesNo(wordExportOption_ExportBranchFloatingComments(o)) },
            { QStringLiteral("include_branchfloatingpictures_markers"),
                yesNo(wordExportOption_ExportBranchFloatingPictures(o)) },
            { QStringLiteral("include_branchconnections"),
                yesNo(wordExportOption_ExportBranchConnections(o)) },
            { QStringLiteral("include_attached_text_as_hypelink"),
                yesNo(wordExportOption_ExportAttachedTextDocumentAsHyperlink(o)) },
            { QStringLiteral("include_attached_button_as_hypelink"),
                yesNo(wordExportOption_ExportAttachedButtonAsHyperlink(o)) },
            { QStringLiteral("include_attached_hypelink"),
                yesNo(wordExportOption_ExportAttachedHyperlink(o)) },
            { QStringLiteral("include_attached_flash_as_hypelink"),
                yesNo(wordExportOption_ExportAttachedFlashAsHyperlink(o)) },
            { QStringLiteral("include_attached_video_as_hypelink"),
                yesNo(wordExportOption_ExportAttachedVideoAsHyperlink(o)) },
            { QStringLiteral("include_attached_sound_as_hypelink"),
                yesNo(wordExportOption_ExportAttachedSoundAsHyperlink(o)) },
            { QStringLiteral("include_attached_image_as_hypelink"), yesNo(pictureType == 1) },
            { QStringLiteral("include_attached_image_in_document"), yesNo(pictureType == 2) },
        };
    }

    // One export: the template's parts, the run's ids and where the
    // placeholders go.
    class Export
    {
    public:
        // Document, branch and options are kept as references and have to outlive the object; the
        // folder is its own copy.
        Export(KPDocumentNode &document, KPBranchNode &branch, const QVariantMap &options,
            QString resourcesFolder)
            : document(document)
            , branch(branch)
            , options(options)
            , resourcesFolder(std::move(resourcesFolder))
        {
        }

        QByteArray run(QNOfficePackage &package, bool builtInTemplate,
            const KPConverterExport::MapPicture &mapPicture);

    private:
        ElementPtr picture(const QImage &image, const QString &description,
            const QString &bookmarkName, float dpi, float maximumAreaSm, QSizeF maximumSizeSm,
            QString *relationshipID = nullptr);
        // An empty list removes the placeholder.
        void replace(const ElementPtr &placeholder, const QList<NodePtr> &nodes);
        // The placeholder becomes the picture's paragraph, or goes when there
        // is no picture; true for a picture.
        bool replaceWithPicture(const ElementPtr &placeholder, const QImage &image,
            const QString &description, const char *prefix, QPointF offset, const QString &uid);
        void replace(const ElementPtr &placeholder, const ElementPtr &node)
        {
            // A null element becomes an empty list, so a failed build removes the placeholder
            // instead of putting a null node into the tree.
            replace(placeholder, node ? QList<NodePtr> { node } : QList<NodePtr> {});
        }
        QList<ElementPtr> placeholders(const char *name) const;
        // The node of that id when it is the exported branch or below it.
        KPNode *exported(const QString &uid) const;
        QString hyperlinkPath(const platform::XMLElement &placeholder);

        void branchPictures();
        void textNotes();
        void branchComments(QNOfficePackage &package);
        void floatingComments();
        void floatingPictures();
        void connections();
        void renumberBookmarks();
        void hyperlinks();
        void attachedPictures();

        KPDocumentNode &document;
        KPBranchNode &branch;
        // A reference to the caller's map, so a temporary must not be passed unless the object is
        // used up in the same expression, as exportToWord does.
        const QVariantMap &options;
        QString resourcesFolder;
        // main and body are null until run has set them. The steps below use both without a test,
        // so none of them may be called before that.
        QNOfficePackagePart *main = nullptr;
        ElementPtr body;
        // One generator for the whole run: bookmarks of pictures, comments, connections and links
        // draw from it, and a second one could hand out the same id again.
        QNWordElements::Ids ids;
    };

    QByteArray Export::run(QNOfficePackage &package, bool builtInTemplate,
        const KPConverterExport::MapPicture &mapPicture)
    {
        using namespace KPExportOptions;
        // The parts are edited as XML trees and reach the package through setData at the end, so a
        // return before that leaves the part's data as the template had it.
        main = QNWordElements::wordDocumentPart(package);
        const auto mainXML = main ? main->XMLPartDocument() : nullptr;
        body = mainXML ? QNWordElements::wordDocumentBodyElement(*mainXML) : nullptr;
        QNOfficePackagePart *stylesPart = QNWordElements::wordStylesPart(package);
        const auto styles = stylesPart ? stylesPart->XMLPartDocument() : nullptr;
        if (!body)
            return {};
        // A template of the user's keeps its body, which ends up behind the exported content.
        if (builtInTemplate)
            emptyTemplateBody(*body);

        const auto sheet
            = KPExportXMLTemplateManager::sharedManager().templateNamed(QLatin1String(sheetName));
        const auto source = KPDocumentPackage::XMLDocument(document);
        if (!sheet || !source || !source->rootElement())
            return {};
        markAttachments(document, *source->rootElement());
        const auto result = LIBXML::objectFromXMLLibByApplyingXSLTString(
            *source, *sheet, sheetParameters(options, branch.uniqueId()));
        const auto resultRoot = result ? result->rootElement() : nullptr;
        // The first element below the result's root is a mere wrapper: its children become nodes
        // of the body, while further elements of the root are ignored.
        const auto content = resultRoot && !resultRoot->childElements().isEmpty()
            ? resultRoot->childElements().first()
            : nullptr;
        if (!content)
            return {};
        // The content goes before what the template's body holds; appending
        // and then putting the template's nodes back keeps this linear.
        const auto templateNodes = body->children();
        // The list is a copy taken beforehand, and its shared pointers keep the nodes alive while
        // they are out of the tree.
        for (const auto &node : templateNodes)
            node->detach();
        for (const auto &child : content->children()) {
            child->detach();
            body->addChild(child);
        }
        // Putting these back last also keeps the section settings at the end of the body, where
        // Word expects them.
        for (const auto &node : templateNodes)
            body->addChild(node);

        // Index at which the table of contents goes in: after the first node of the body, or after
        // the preview when there is one. A body of title, A, B becomes title, preview, contents,
        // page break, A, B. The min calls keep the index valid when the body holds fewer nodes.
        int next = 1;
        // mapPicture may be an empty function, which must not be called; the export then goes on
        // without a preview.
        if (wordExportOption_ExportMapView(options) && mapPicture) {
            const QImage map = QImage::fromData(mapPicture(QStringLiteral("image/png"),
                KPIEOffice::sizePixelFromSizeSm(kMaxMapPrevieImageSize, kDpiToMapPreviewExport),
                branch.uniqueId()));
            QString relationshipID;
            // An image that can't be decoded gives no paragraph, and next stays 1 so that no gap
            // is assumed.
            if (auto paragraph
                = picture(map, QStringLiteral("Map preview"), {}, kDpiToMapPreviewExport,
                    kMaxMapPrevieImageAreaSm, kMaxMapPrevieImageSize, &relationshipID)) {
                body->insertChild(paragraph, std::min(1, body->childCount()));
                next = 2;
            }
        }
        if (wordExportOption_ExportTableOfContents(options)) {
            // A level of 0 or less still gets a table of contents, three levels deep. The
            // numbering of the headings further down takes the level as it is, without this
            // fallback.
            const int level = wordExportOption_numberingUntilLevel(options);
            body->insertChild(QNWordElements::wordTOCParagraph(level > 0 ? level : 3),
                std::min(next, body->childCount()));
            auto pageBreak = platform::XMLElement::create(QStringLiteral("w:br"));
            pageBreak->setAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
            body->insertChild(
                QNWordElements::wordParagraph({}, { QNWordElements::wordRun(pageBreak) }),
                std::min(next + 1, body->childCount()));
        }

        // From here on the placeholders are replaced. The steps have to come after the sheet's
        // content is in the body, as they search there, and before the sweep below, which would
        // remove what they look for.
        branchPictures();
        textNotes();
        branchComments(package);
        floatingComments();
        floatingPictures();
        connections();
        renumberBookmarks();
        hyperlinks();
        attachedPictures();
        // A placeholder whose object is gone never reaches Word.
        for (const char *name : { "branchImagePlaceHolder", "branchNotePlaceHolder",
                 "branchCommentMarker", "floatingCommentMarker", "floatingPictureMarker",
                 "branchConnectionMarker", "hyperlinkPlaceholder", "attachedImagePlaceholder" }) {
            // This also takes placeholders a step has passed over, such as one for a picture that
            // is not directly in the body, or a note whose RTF part could not be added.
            for (const auto &placeholder : placeholders(name))
                placeholder->detach();
        }

        if (styles)
            QNWordElements::wordStyleSetNumberingForHeadingUpToLevel(
                *styles, wordExportOption_numberingUntilLevel(options));
        // The XML is turned into bytes here, so a change to the tree after this line would be
        // lost.
        main->setData(mainXML->XMLData());
        if (styles)
            stylesPart->setData(styles->XMLData());
        package.updateDocPropsWithDocument(&document);
        return package.getZipData();
    }

    QList<ElementPtr> Export::placeholders(const char *name) const
    {
        QList<ElementPtr> found;
        // Searches the whole body at any depth. The matches are gathered before the caller starts,
        // so it can replace or detach them while it walks the list.
        for (const auto &node : body->nodesForXPath(QStringLiteral(".//") + QLatin1String(name))) {
            if (auto element = node->asElement())
                found.append(element);
        }
        return found;
    }

    KPNode *Export::exported(const QString &uid) const
    {
        KPNode *found = document.nodeForId(uid);
        // Climbs from the node to the root: the exported branch itself counts as exported, a node
        // in a sibling branch does not, and an unknown id ends in null at once.
        for (KPNode *node = found; node; node = node->parentNode()) {
            if (node == &branch)
                return found;
        }
        return nullptr;
    }

    void Export::replace(const ElementPtr &placeholder, const QList<NodePtr> &nodes)
    {
        // A placeholder that is no longer in a tree has no parent and is left alone, which makes a
        // second call for it harmless.
        const auto parent = placeholder->parent();
        const auto element = parent ? parent->asElement() : nullptr;
        if (!element)
            return;
        // The index is read at the moment of the change, because earlier replacements may have
        // moved the placeholder.
        if (nodes.isEmpty())
            placeholder->detach();
        else
            KPIEOffice::replaceChildAtIndex(*element, placeholder->index(), nodes);
    }

    ElementPtr Export::picture(const QImage &image, const QString &description,
        const QString &bookmarkName, float dpi, float maximumAreaSm, QSizeF maximumSizeSm,
        QString *relationshipID)
    {
        if (image.isNull())
            return nullptr;
        // The image becomes a part of the package first, since the paragraph refers to it by the
        // relationship id made here. Without a part there is no paragraph, and *relationshipID
        // stays as it was.
        QNOfficePackageRelationship relationship;
        QNOfficePackagePart *part
            = main->addImagePartWithImage(image, &relationship, QStringLiteral("word"));
        if (!part)
            return nullptr;
        if (relationshipID)
            *relationshipID = relationship.relationshipID;
        // A picture without a name of its own, such as the map preview, gets one from the
        // relationship id: for rId7 it is the prefix, an underscore and "rId7".
        const QString name = bookmarkName.isEmpty()
            ? QLatin1String(QNWordElements::KPWord_BOOKMARK_IMAGE_NO_IMPORT_PREFIX)
                + QLatin1Char('_') + relationship.relationshipID
            : bookmarkName;
        return QNWordElements::wordDocumentImage(ids, relationship.relationshipID, description,
            QFileInfo(part->partPath()).fileName(), *part,
            KPIEOffice::areaPixelFromAreaSm(maximumAreaSm, dpi),
            KPIEOffice::sizePixelFromSizeSm(maximumSizeSm, dpi), name, dpi);
    }

    QString pictureBookmark(
        const char *prefix, const QImage &image, QPointF offset, const QString &uid);

    bool Export::replaceWithPicture(const ElementPtr &placeholder, const QImage &image,
        const QString &description, const char *prefix, QPointF offset, const QString &uid)
    {
        // The bookmark name is worked out from the image's size, so a null image is sorted out
        // first.
        ElementPtr paragraph = image.isNull()
            ? nullptr
            : picture(image, description, pictureBookmark(prefix, image, offset, uid),
                kDpiToBranchImagesExport, kMaxBranchImageAreaSm, kMaxBranchImageSize);
        // Here a picture that could not be added also removes its placeholder. The result tells
        // the two outcomes apart, which attachedPictures needs for its warning.
        replace(placeholder, paragraph);
        return bool(paragraph);
    }

    QString pictureBookmark(
        const char *prefix, const QImage &image, QPointF offset, const QString &uid)
    {
        // The name carries what is needed to find the picture again: size in points, offset and
        // id. A picture of 300 by 150 pixels at 150 dpi without an offset gives
        // prefix_144_72_0_0_uid. The order of the fields is a format and must not change on one
        // side alone.
        const QSizeF size = pointSize(image);
        return QStringLiteral("%1_%2_%3_%4_%5_%6")
            .arg(QLatin1String(prefix))
            .arg(rounded(size.width()))
            .arg(rounded(size.height()))
            .arg(rounded(offset.x()))
            .arg(rounded(offset.y()))
            .arg(uid);
    }

    void Export::branchPictures()
    {
        for (const auto &placeholder : placeholders("branchImagePlaceHolder")) {
            // The replacement is a whole paragraph, which belongs directly in the body; a
            // placeholder nested deeper is left for the sweep at the end of run.
            if (placeholder->parent() != body)
                continue;
            // The cast of a null node is null again, so an unknown id, a node outside the exported
            // branch and a node of another type all end as "no picture".
            auto *owner = dynamic_cast<KPBranchNode *>(exported(attribute(*placeholder, "uid")));
            const auto node = owner ? owner->picture() : nullptr;
            replaceWithPicture(placeholder, node ? node->image() : QImage(),
                owner ? QStringLiteral("Image for branch ") + owner->title() : QString(),
                QNWordElements::KPWord_BOOKMARK_IMAGE_BRANCH_PREFIX, {},
                owner ? owner->uniqueId() : QString());
        }
    }

    void Export::textNotes()
    {
        for (const auto &placeholder : placeholders("branchNotePlaceHolder")) {
            if (placeholder->parent() != body)
                continue;
            auto *note = dynamic_cast<KPCommentNode *>(exported(attribute(*placeholder, "uid")));
            // The class also stands for other kinds of comment, hence the check of the type beside
            // the cast.
            if (!note || note->type() != KPReferenceNode::KindComment)
                continue;
            // A note without text still yields an RTF part, an empty one.
            const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(
                note->text().value_or(platform::AttributedString()));
            QNOfficePackageRelationship relationship;
            if (!main->addRTFPartWithRTFData(rtf, &relationship, QStringLiteral("rtf")))
                continue;
            // The note is not converted to Word XML here. The chunk points at the RTF part, and
            // Word takes in its text when it opens the document.
            replace(placeholder, QNWordElements::wordAltChunk(relationship.relationshipID));
        }
    }

    void Export::branchComments(QNOfficePackage &package)
    {
        const auto markers = placeholders("branchCommentMarker");
        // The comments part is asked for when there is at least one marker, so an export without
        // comments does not touch it.
        QNOfficePackagePart *comments
            = markers.isEmpty() ? nullptr : QNWordElements::wordCommentsPart(package);
        QStringList texts;
        // Texts are gathered in the order of the markers, and added is read by the same index;
        // skipping a marker here would attach the comments to the wrong places.
        for (const auto &marker : markers)
            texts << attribute(*marker, "title");
        // Without a comments part the list still has one empty entry per marker, so the loop below
        // removes the markers and adds no marks.
        const QList<std::optional<int>> added = comments
            ? QNWordElements::addCommentsWithTexts(*comments, ids, texts)
            : QList<std::optional<int>>(markers.size());
        for (qsizetype i = 0; i < markers.size(); ++i) {
            const auto &marker = markers[i];
            // The marker sits two levels below the child of the paragraph that the range starts
            // at: marker, its parent, run, paragraph. These are looked up before the marker is
            // detached, as it has no parent afterwards.
            const auto parent = marker->parent();
            const auto run = parent ? parent->parent() : nullptr;
            const auto paragraph = run ? run->parent() : nullptr;
            const auto container = paragraph ? paragraph->asElement() : nullptr;
            marker->detach();
            // No marks point at a comment that was never added.
            if (!added[i] || !container)
                continue;
            const int id = *added[i];
            // The range starts just before the marker's run and ends at the end of the paragraph,
            // with the reference behind it. The index is read anew for each marker, because a mark
            // inserted for an earlier one shifts the runs.
            container->insertChild(QNWordElements::commentRangeStart(id), run->index());
            container->addChild(QNWordElements::commentRangeEnd(id));
            container->addChild(QNWordElements::commentReferenceRun(id));
        }
    }

    void Export::floatingComments()
    {
        for (const auto &marker : placeholders("floatingCommentMarker")) {
            const QString uid = attribute(*marker, "uid");
            auto *comment = dynamic_cast<KPCommentNode *>(document.nodeForId(uid));
            if (!comment) {
                marker->detach();
                continue;
            }
            const quint32 id = ids.bookmarks.generateBookmarkId();
            const QPointF offset = comment->floatingStyle()->floatingTargetOffset();
            // The two zeros stand where a picture's name has its width and height, so both kinds
            // of name have their offset in the same fields. An offset of (30, 12) gives
            // prefix_0_0_30_12_uid.
            const QString name
                = QStringLiteral("%1_0_0_%2_%3_%4")
                      .arg(QLatin1String(QNWordElements::KPWord_BOOKMARK_COMMENT_FLOATING_PREFIX))
                      .arg(rounded(offset.x()))
                      .arg(rounded(offset.y()))
                      .arg(uid);
            // An empty paragraph sets the comment apart from the text before it. The bookmark
            // starts inside the second paragraph and ends after it, so it covers the whole text;
            // start and end must carry the same id.
            replace(marker,
                QList<NodePtr> { QNWordElements::wordParagraph({}, {}),
                    QNWordElements::wordParagraph({},
                        { QNWordElements::bookmarkStart(id, name),
                            QNWordElements::wordRun(
                                QNWordElements::wordText(attribute(*marker, "title"))) }),
                    QNWordElements::bookmarkEnd(id) });
        }
    }

    void Export::floatingPictures()
    {
        for (const auto &marker : placeholders("floatingPictureMarker")) {
            const QString uid = attribute(*marker, "uid");
            auto *node = dynamic_cast<KPPictureNode *>(document.nodeForId(uid));
            // A missing node gives a null image, which removes the marker. The offset goes into
            // the bookmark name and does not move the picture on the page.
            replaceWithPicture(marker, node ? node->image() : QImage(),
                node ? QStringLiteral("Floating picture ") + node->title() : QString(),
                QNWordElements::KPWord_BOOKMARK_IMAGE_FLOATING_PREFIX,
                node ? node->floatingStyle()->floatingTargetOffset() : QPointF(), uid);
        }
    }

    void Export::connections()
    {
        for (const auto &marker : placeholders("branchConnectionMarker")) {
            auto *connection
                = dynamic_cast<KPConnectionNode *>(document.nodeForId(attribute(*marker, "uid")));
            // Related links are left out, and so is a connection without a target: both end as a
            // null target and lose their marker.
            KPBranchNode *target
                = connection && !connection->relatedLink() ? connection->targetNode() : nullptr;
            // A field to a branch left out of the document would point nowhere.
            if (!target || !exported(target->uniqueId())) {
                marker->detach();
                continue;
            }
            const auto style = connection->connectionStyle();
            const QPointF second = style->connectionOffset2();
            const QPointF first = style->connectionOffset1();
            // The second offset comes before the first: with a first offset of (10, 20) and a
            // second of (30, 40) the text is "30_40_10_20". Swapping them would exchange the two
            // ends of the curve for whoever reads the field.
            const QString offset = QStringLiteral("%1_%2_%3_%4")
                                       .arg(rounded(second.x()))
                                       .arg(rounded(second.y()))
                                       .arg(rounded(first.x()))
                                       .arg(rounded(first.y()));
            // The field's text is what the connection is read back from, so an
            // untitled connection shows its target's title rather than nothing.
            QString title = connection->title();
            if (title.isEmpty() || title == connection->defaultTitle())
                title = target->title();
            replace(marker,
                QNWordElements::branchConnectionElement(
                    ids, relationTargetBookmark(target->uniqueId()), title, offset));
        }
    }

    void Export::renumberBookmarks()
    {
        // Gathers the ends by their old id in one pass, so that the starts need no search of their
        // own. Several ends may share an id, hence the multi-hash.
        QMultiHash<QString, ElementPtr> ends;
        for (const auto &node : NS::nodes(*body, QStringLiteral(".//w:bookmarkEnd"))) {
            if (auto end = node->asElement())
                ends.insert(NS::attribute(*end, QStringLiteral("id")), end);
        }
        for (const auto &node : NS::nodes(*body, QStringLiteral(".//w:bookmarkStart"))) {
            const auto start = node->asElement();
            const QString old = start ? NS::attribute(*start, QStringLiteral("id")) : QString();
            // Ids that begin with "!!!" are provisional. A start and an end with "!!!5" both get
            // the same fresh number, while bookmarks made by the steps before, or brought by the
            // template, keep theirs.
            if (!old.startsWith(QLatin1String("!!!")))
                continue;
            const QString id = QString::number(ids.bookmarks.generateBookmarkId());
            start->setAttribute(QStringLiteral("w:id"), id);
            for (const auto &end : ends.values(old))
                end->setAttribute(QStringLiteral("w:id"), id);
        }
    }

    // A file embedded in the document goes beside the Word file, into the
    // resources folder: a file there with the same bytes is taken as it is,
    // any other keeps its bytes and the new one gets a free name.
    QString embeddedFileURL(KPReferenceNode &attachment, const QString &folder)
    {
        // An empty result makes hyperlinks drop the placeholder, so without a folder or without
        // data there is no link at all rather than a dead one.
        const QByteArray bytes = attachment.targetData();
        if (folder.isEmpty() || bytes.isEmpty())
            return {};
        const QString name = KPOfficeOutputFolder::safeComponent(
            QFileInfo(attachment.targetReferenceId()).fileName());
        QFile existing(QDir(folder).filePath(name));
        // The sizes are compared first, so a file of another length is not read. Taking an equal
        // file as it is keeps repeated exports from piling up copies.
        if (existing.open(QIODevice::ReadOnly) && existing.size() == bytes.size()
            && existing.readAll() == bytes)
            return QUrl::fromLocalFile(existing.fileName()).toString();
        const QString path = KPOfficeOutputFolder::writeFile(folder, name, bytes);
        return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
    }

    QString Export::hyperlinkPath(const platform::XMLElement &placeholder)
    {
        auto *attachment
            = dynamic_cast<KPReferenceNode *>(document.nodeForId(attribute(placeholder, "uid")));
        // Decided by the node and not by the XML: an embedded file has to be written out before
        // anything can link to it. Other attachments use the target the sheet passed on.
        if (attachment && attachment->targetLocation() == KPReferenceNode::LocationLocal)
            return embeddedFileURL(*attachment, resourcesFolder);
        QString target = attribute(placeholder, "target");
        if (!target.startsWith(QLatin1String("file://")))
            target.replace(QLatin1String("file:"), QLatin1String("file://"));
        return target;
    }

    void Export::hyperlinks()
    {
        const bool names = KPExportOptions::wordExportOption_DisplayNameOfObjects(options);
        for (const auto &placeholder : placeholders("hyperlinkPlaceholder")) {
            const QString target = hyperlinkPath(*placeholder);
            if (target.isEmpty()) {
                placeholder->detach();
                continue;
            }
            // The characters listed are kept, so the structure of the address survives: "dir/a
            // b.pdf" becomes "dir/a%20b.pdf" with its slash intact. The unencoded target is handed
            // on beside it.
            const QString path
                = QString::fromUtf8(QUrl::toPercentEncoding(target, "!$&'()*+,;=:@/?~-._"));
            // With the display name option off, the target itself is the text of the link.
            replace(placeholder,
                QNWordElements::hyperlinkParagraph(ids,
                    attribute(*placeholder, "name_prefix") + attribute(*placeholder, "uid"), path,
                    target, names ? attribute(*placeholder, "title") : target));
        }
    }

    void Export::attachedPictures()
    {
        for (const auto &placeholder : placeholders("attachedImagePlaceholder")) {
            const QString uid = attribute(*placeholder, "uid");
            auto *attachment = dynamic_cast<KPReferenceNode *>(document.nodeForId(uid));
            // Bytes that are no readable image give a null image, so the placeholder goes and the
            // warning below tells the user which target is affected.
            const bool placed = replaceWithPicture(placeholder,
                attachment ? QImage::fromData(attachment->targetData()) : QImage(),
                attachment ? QStringLiteral("Attached picture") + attachment->title() : QString(),
                QNWordElements::KPWord_BOOKMARK_IMAGE_ATTACHED_PREFIX, {}, uid);
            // Without the attachment's node there is nothing to hang a warning on, and the picture
            // is left out silently.
            if (!placed && attachment)
                attachment->warning(
                    KPWarningMessage(QStringLiteral("WordExportAttachedPictureNotFound"))
                        .replace(QLatin1String("%@"), attachment->targetRef()),
                    {});
        }
    }

} // namespace wordexportdetail
} // namespace

namespace KPWordExport {

using namespace wordexportdetail;

QString defaultTemplateFile()
{
    return QStringLiteral("Template 1_word.docx");
}

QByteArray exportToWord(KPDocumentNode &document, KPBranchNode *branchToExport,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture,
    const QString &resourcesFolder)
{
    KPBranchNode *branch = branchToExport;
    // Without a chosen branch the first one of the document is exported; a document with no
    // branches gives an empty result and no alert.
    if (!branch && !document.branches().isEmpty())
        branch = document.branches().first().get();
    if (!branch)
        return {};
    // Has to live until run is done: it may hold the template, and its path is needed for the test
    // below.
    const QTemporaryDir scratch;
    const QString path
        = KPWordConverter::wordTemplatePath(exportOptions, defaultTemplateFile(), scratch.path());
    platform::Error error;
    auto package
        = path.isEmpty() ? nullptr : QNOfficePackage::officePackageWithFilePath(path, &error);
    // Covers an empty path as well as a file that is no readable package. The user is told here,
    // so the caller gets just the empty result.
    if (!package) {
        const platform::Bundle &bundle = platform::Bundle::main();
        QNRunAlertPanel(bundle.localizedString(QStringLiteral("Word Export")),
            bundle.localizedString(QStringLiteral("Failed to open Word template file %@"))
                .replace(QLatin1String("%@"), QFileInfo(path).fileName()),
            bundle.localizedString(QStringLiteral("Close")));
        return {};
    }
    // A template inside the scratch folder was packed from the built-in one. The test for an empty
    // scratch path matters: every path starts with an empty string, so without it a failed
    // temporary folder would have a user's own template emptied.
    const bool builtIn = !scratch.path().isEmpty() && path.startsWith(scratch.path());
    return Export(document, *branch, exportOptions, resourcesFolder)
        .run(*package, builtIn, mapPicture);
}

QByteArray exportToWordForWindowController(KPWindowController *controller,
    KPBranchNode *branchToExport, const QVariantMap &exportOptions, const QString &resourcesFolder)
{
    KPDocumentNode *document = controller ? controller->documentNode() : nullptr;
    if (!document)
        return {};
    // The controller is needed just for its document and its map picture; the rest is the same
    // export as without a window.
    return exportToWord(*document, branchToExport, exportOptions,
        KPConverterExport::mapPictureOf(controller), resourcesFolder);
}

std::optional<platform::AttributedString> attributtedStringFromWordParagraphs(const QByteArray &)
{
    return std::nullopt;
}

} // namespace KPWordExport
