/*
 * Writes a branch and its sub-branches as a PowerPoint file. exportDocument hands the work to one
 * Run, whose perform writes the branches as an XML outline, turns that into slide descriptions
 * with a style sheet, opens a template package and adds a slide for each description that names a
 * known branch. All slides are created before they are filled, because links between branches need
 * the names of the slide parts. Filling adds footer boxes, links, pictures and notes, in that
 * order. The Run calls back into KPPowerPointExport to sort attachments and to get link addresses.
 */
#include "importexport/KPPowerPointExport.h"

#include "core/OfficePartNames.h"
#include "core/PowerPointShapeNames.h"
#include "foundation/LIBXML.h"
#include "foundation/QNAlertPanel.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPPowerPointExporter.h"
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
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "styles/PMFloatingStyle.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <functional>

namespace PPT = QNPowerPointElements;
using PPT::ElementList;
using PPT::ElementPtr;

namespace {
namespace pptexportdetail {

    // Footer items are laid out at this resolution.
    constexpr float kDpiToMapPreviewExport = 96;

    QString qs(const char *text) { return QString::fromUtf8(text); }

    QString oneLine(QString text)
    {
        // The pair goes first so that it becomes one space; taken character by character, a CR LF
        // would leave two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (const QChar end : { QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029) })
            text.replace(end, QLatin1Char(' '));
        return text;
    }

    QString warningText(const char *key, const QString &value)
    {
        // The messages mark the value's place with %@, which QString::arg does not recognise,
        // hence the plain replacement.
        return KPWarningMessage(qs(key)).replace(QLatin1String("%@"), value);
    }

    // Makes a shape name from the node's uid, its kind and its layout numbers. The numbers depend
    // on the kind: a branch picture passes width and height, a floating item its x and y offset,
    // its frame width and 10.
    QString tag(const QString &uid, const char *kind, std::initializer_list<long> numbers)
    {
        return QString::fromStdString(PowerPointShapeNames::exportTag(uid.toStdString(), kind, numbers));
    }

    // Null for no match lets callers chain a query and a single pointer test.
    ElementPtr lastOf(const ElementList &list) { return list.isEmpty() ? nullptr : list.last(); }

    // The outline the shared slide sheet reads: a branch element per branch
    // with its uid and title, and an empty element per thing that gives a
    // branch a slide of its own.
    void writeOutline(KPBranchNode &branch, platform::XMLElement &parent)
    {
        auto element = parent.addElement(QStringLiteral("branch"));
        element->setAttribute(QStringLiteral("uid"), branch.uniqueId());
        element->setAttribute(QStringLiteral("title"), branch.title());
        // Written only for a branch that is switched off, so a missing attribute means the branch
        // is to be exported.
        if (!branch.includeInExport())
            element->setAttribute(QStringLiteral("export"), QStringLiteral("0"));
        // Notes give one element each, while attachments and connections give a single element
        // however many there are.
        for (qsizetype i = 0; i < branch.textnotes().size(); ++i)
            element->addElement(QStringLiteral("note"));
        if (!branch.attachments().isEmpty())
            element->addElement(QStringLiteral("reference"));
        if (branch.picture())
            element->addElement(QStringLiteral("picture"));
        if (branch.comment())
            element->addElement(QStringLiteral("comment"));
        if (!branch.connections().isEmpty())
            element->addElement(QStringLiteral("connection"));
        // Children are written even below a branch marked with export 0; nothing is dropped at
        // this stage.
        for (const auto &child : branch.branches())
            writeOutline(*child, *element);
    }

    // The working state of one export. It keeps references to the writer, the document and the
    // options, so it must not outlive the call that made it. The ids, the slide table and the
    // notes theme flag are never reset, so a Run serves for one perform.
    class Run
    {
    public:
        Run(KPPowerPointExport &writer, KPDocumentNode &document, const QVariantMap &options)
            : writer(writer), document(document), options(options)
        {
        }

        QByteArray perform(const QString &branchUID, const QImage &mapImage);

    private:
        bool prepareLayouts();
        bool addMapPreviewSlide(KPBranchNode &exported, const QImage &mapImage);
        void fillSlide(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout);
        QList<ElementPtr> footerItems(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout);
        void addLinks(QNOfficePackagePart &part, platform::XMLDocument &slide, KPBranchNode &branch,
            const QList<KPReferenceNode *> &hyperlinks);
        void addPictures(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout,
            const QList<KPReferenceNode *> &images, const QList<KPReferenceNode *> &videos);
        void addPicture(QNOfficePackagePart &part, const QImage &image, const QString &name, const QString &description);
        void copyNotesTheme();
        void setNotes(QNOfficePackagePart &part, KPBranchNode &branch);

        KPPowerPointExport &writer;
        KPDocumentNode &document;
        const QVariantMap &options;
        // The layout and slide part pointers used during the run come from this package, so it is
        // kept until the run ends.
        std::unique_ptr<QNOfficePackage> package;
        QNOfficePackagePart *pictureLayout = nullptr;
        QNOfficePackagePart *textLayout = nullptr;
        // Shared by all shapes and slides of the run; a second set for some of them would lose
        // track of the ids already given out.
        PPT::Ids ids;
        // The slide part each branch got, by uid: every jump names the part made.
        QHash<QString, QString> slideFiles;
        bool notesThemeCopied = false;
    };

    // Each early exit returns an empty array, which is how the caller learns of a failure. A
    // template that cannot be opened also shows an alert.
    QByteArray Run::perform(const QString &branchUID, const QImage &mapImage)
    {
        if (document.rootBranches().isEmpty())
            return {};
        // An empty uid stands for the first root branch, which exists because of the check above.
        // A uid that finds no branch ends the export.
        KPBranchNode *exported = branchUID.isEmpty() ? document.rootBranches().first().get() : document.branchForId(branchUID);
        if (!exported)
            return {};

        auto outline = platform::XMLDocument::createWithRootElement(platform::XMLElement::create(QStringLiteral("map")));
        writeOutline(*exported, *outline->rootElement());
        const auto sheet = KPExportXMLTemplateManager::sharedManager().templateNamed(QStringLiteral("kp_to_powerpointxml.xsl"));
        if (!sheet)
            return {};
        using namespace KPExportOptions;
        const auto yesNo = [](bool on) { return on ? QStringLiteral("YES") : QStringLiteral("NO"); };
        platform::Error error;
        const auto result = LIBXML::objectFromXMLLibByApplyingXSLTString(*outline, *sheet,
            { { QStringLiteral("include_empty_branches"), yesNo(powerPointExportOption_InsertEmptySlides(options)) },
                { QStringLiteral("include_textnote_placeholders"), yesNo(powerPointExportOption_ExportTextNotes(options)) } },
            &error);
        if (!result || !result->rootElement())
            return {};

        // The folder and its contents are deleted when perform returns, so a path inside it must
        // not be kept any longer.
        const QTemporaryDir scratch;
        const QString templatePath = KPPowerPointExporter::templatePath(options, scratch.path());
        package = QNOfficePackage::officePackageWithFilePath(templatePath, &error);
        if (!package) {
            QNRunAlertPanel(QObject::tr("PowerPoint Export"),
                QObject::tr("Failed to open PowerPoint template file %1").arg(QFileInfo(templatePath).fileName()),
                QObject::tr("Close"));
            return {};
        }
        QNOfficePackagePart *presentation = package->partForPath(QStringLiteral("/ppt/presentation.xml"));
        if (!presentation)
            return {};
        // A template's main part becomes a presentation's.
        if (presentation->contentType() == qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_TemplateMain))
            presentation->setData(presentation->data(), qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_PresentationMain));
        // Has to come before the slide loop, which dereferences both layouts.
        if (!prepareLayouts())
            return {};
        // Added ahead of the branch slides. A missing map image merely leaves this slide out,
        // while a failure to add it ends the export.
        if (powerPointExportOption_ExportMapView(options) && !mapImage.isNull() && !addMapPreviewSlide(*exported, mapImage))
            return {};

        // Each child element of the result's root describes one slide.
        const ElementList descriptions = PPT::elements(*result->rootElement(), QStringLiteral("*"));
        if (descriptions.isEmpty())
            return {};
        // The exported branches by uid, found once rather than by a walk per slide.
        QHash<QString, KPBranchNode *> branches;
        const std::function<void(KPBranchNode &)> index = [&](KPBranchNode &branch) {
            // A uid that occurs twice keeps the branch found first: value returns the pointer
            // already stored, and insert writes the same one back.
            branches.insert(branch.uniqueId(), branches.value(branch.uniqueId(), &branch));
            for (const auto &child : branch.branches())
                index(*child);
        };
        index(*exported);
        // Every slide part is made before any is filled, so jumps forward name real parts.
        QList<std::tuple<QNOfficePackagePart *, KPBranchNode *, bool>> made;
        for (const auto &description : descriptions) {
            const auto name = lastOf(PPT::elements(*description, QStringLiteral("p:cSld")));
            const QString slideName = name ? name->attributeValue(QStringLiteral("name")).value_or(QString()) : QString();
            // The slide name holds the uid with one extra character at each end, so a name of ten
            // characters gives the eight in the middle. An empty name gives an empty uid.
            const QString uid = slideName.mid(1, slideName.size() - 2);
            KPBranchNode *branch = branches.value(uid);
            // A description whose uid belongs to no exported branch gets no slide.
            if (!branch)
                continue;
            // Line breaks are taken out of the first paragraph of the first shape and out of all
            // text in the box named _KP_BulletList_. Other shapes keep their text as the style
            // sheet wrote it.
            for (const auto &text : PPT::elements(*description,
                     QStringLiteral("p:cSld/p:spTree/p:sp[1]/p:txBody/a:p[1]/a:r/a:t | "
                                    "p:cSld/p:spTree/p:sp[p:nvSpPr/p:cNvPr/@name='_KP_BulletList_']/p:txBody/descendant::a:t")))
                text->setStringValue(oneLine(text->stringValue()));
            QList<KPReferenceNode *> images, videos, links;
            KPPowerPointExport::attachmentsForBranchNode(*branch, options, images, videos, links);
            // The picture layout is chosen as soon as one thing is to be drawn: a branch picture
            // under option value 2, a linked floating picture, or an image or video sorted onto
            // the slide. addPictures draws nothing on a slide without this layout, so a new kind
            // of drawn content needs a test here as well.
            const bool picture = (branch->picture() && !branch->picture()->image().isNull()
                                     && powerPointExportOption_ExportBranchPictures(options) == 2)
                || (!document.picturesLinkedTo(branch).isEmpty() && powerPointExportOption_ExportFloatingPictures(options))
                || !images.isEmpty() || !videos.isEmpty();
            // The element leaves the style sheet's result to become the root of its own document.
            // The list was collected beforehand, so the loop is not disturbed.
            description->detach();
            auto slide = platform::XMLDocument::createWithRootElement(description);
            slide->setStandalone(true);
            QNOfficePackagePart *part = PPT::addSlide(*package, *slide, picture ? *pictureLayout : *textLayout, &error, &ids);
            if (!part)
                return {};
            // Stores the bare file name, so a part path ending in /slide4.xml becomes slide4.xml,
            // the form in which addLinks passes it on for a jump.
            slideFiles.insert(uid, QFileInfo(part->partPath()).fileName());
            made.append({ part, branch, picture });
        }
        for (const auto &[part, branch, picture] : std::as_const(made))
            fillSlide(*part, *branch, picture);
        package->updateDocPropsWithDocument(&document);
        return package->getZipData(&error);
    }

    // Adds the picture and the text layout under the package's last slide master. Both are needed:
    // without a master, or when either layout cannot be loaded, parsed or added, the result is
    // false and perform stops.
    bool Run::prepareLayouts()
    {
        const auto masters = package->partsForContentType(qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_SlideMaster));
        if (masters.isEmpty())
            return false;
        auto layout = [&](const char *name) -> QNOfficePackagePart * {
            const auto text = KPExportXMLTemplateManager::sharedManager().templateNamed(qs(name));
            const auto parsed = text ? platform::XMLDocument::fromData(text->toUtf8(), platform::XMLDocument::Strict) : nullptr;
            return parsed ? PPT::addLayout(*package, *parsed, *masters.last()) : nullptr;
        };
        pictureLayout = layout("KPPPTLayout2.xml");
        textLayout = layout("KPPPTLayout4.xml");
        return pictureLayout && textLayout;
    }

    // This slide comes from a layout and an empty slide of its own, not from the style sheet. It
    // is not entered in slideFiles, so a connection to the exported branch jumps to that branch's
    // own slide and not to the map.
    bool Run::addMapPreviewSlide(KPBranchNode &exported, const QImage &mapImage)
    {
        const auto masters = package->partsForContentType(qs(OfficePartNames::kContentType_Openxmlformats_Presentationml_SlideMaster));
        const auto layoutText = KPExportXMLTemplateManager::sharedManager().templateNamed(QStringLiteral("KPPPTLayout5.xml"));
        const auto slideText = KPExportXMLTemplateManager::sharedManager().templateNamed(QStringLiteral("PPTEmptySlideTemplate.xml"));
        const auto layoutDocument = layoutText ? platform::XMLDocument::fromData(layoutText->toUtf8()) : nullptr;
        const auto slideDocument = slideText ? platform::XMLDocument::fromData(slideText->toUtf8()) : nullptr;
        if (!layoutDocument || !slideDocument || masters.isEmpty())
            return false;
        QNOfficePackagePart *layout = PPT::addLayout(*package, *layoutDocument, *masters.last());
        QNOfficePackagePart *slide = layout ? PPT::addSlide(*package, *slideDocument, *layout, nullptr, &ids) : nullptr;
        if (!slide)
            return false;
        // The title is made one line here, because the clean-up in perform covers the style
        // sheet's slides alone.
        PPT::addShape(*slide,
            PPT::createTextShape(ids, platform::AttributedString(oneLine(exported.title())), qs(PowerPointShapeNames::kMapPreviewTitle),
                QStringLiteral("title"), 1, false));
        addPicture(*slide, mapImage, qs(PowerPointShapeNames::kMapPreviewPicture), QStringLiteral("Map preview"));
        return true;
    }

    void Run::addPicture(QNOfficePackagePart &part, const QImage &image, const QString &name, const QString &description)
    {
        // The image part comes first because the shape refers to it by relationship id. If no part
        // could be made, the shape is left out and the slide goes on without it.
        QNOfficePackageRelationship relationship;
        QNOfficePackagePart *imagePart = part.addImagePartWithImage(image, &relationship, QStringLiteral("ppt"));
        if (imagePart)
            PPT::addShape(part, PPT::createImageShape(ids, part, relationship.relationshipID, *imagePart, name, description));
    }

    // Collects the boxes in the order text notes, buttons, floating comments. They have no
    // position yet: fillSlide derives it from the place in this list, so a change of order moves
    // boxes on the slide.
    QList<ElementPtr> Run::footerItems(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout)
    {
        using namespace KPExportOptions;
        QList<ElementPtr> items;
        int lastIndex = 0;
        // 1 for a first box on a text slide without sub-branches, then 2, then 3.
        auto nextIndex = [&]() {
            // A branch without sub-branches starts at 1, then goes on with 2, 3, 3 on the text
            // layout and 3, 3 on the picture layout. With sub-branches the text layout gives 2, 3,
            // 3 and the picture layout 3 from the start. Buttons take no index, so they do not
            // move this count.
            const int index = lastIndex == 0 && branch.branches().isEmpty() ? 1
                : pictureLayout || lastIndex == 2 || lastIndex == 3      ? 3
                                                                          : 2;
            lastIndex = index;
            return unsigned(index);
        };
        if (powerPointExportOption_ExportTextNotes(options)) {
            for (const auto &note : branch.textnotes()) {
                auto *comment = qobject_cast<KPCommentNode *>(note.get());
                // A note that is no comment node, or has no text, is shown by its title.
                const auto text = comment ? comment->text() : std::nullopt;
                items.append(PPT::createTextShape(ids, text.value_or(platform::AttributedString(note->title())),
                    qs(PowerPointShapeNames::kBranchNotes), QStringLiteral("body"), nextIndex(), true));
            }
        }
        for (const auto &attachment : branch.attachments()) {
            // Only attachments marked as buttons are taken here. attachmentsForBranchNode skips
            // the same ones, so an attachment does not appear both as a button and as a link or
            // picture.
            if (!attachment->htmlShowAsButton())
                continue;
            QString target = attachment->targetRef();
            target.replace(QLatin1String("file:"), QLatin1String("file://"));
            items.append(PPT::createButtonShape(ids, part, target, attachment->title()));
        }
        if (powerPointExportOption_ExportFloatingComments(options)) {
            for (const auto &node : document.commentsLinkedTo(&branch)) {
                auto *comment = qobject_cast<KPCommentNode *>(node.get());
                if (!comment)
                    continue;
                const auto style = comment->floatingStyle();
                const QPointF offset = style->floatingTargetOffset();
                // The offset and the frame width travel in the shape's name, rounded to whole
                // numbers; the box itself is placed in the footer grid like the others.
                const QString name = tag(comment->uniqueId(), PowerPointShapeNames::kFloatingCommentKind,
                    { std::lround(offset.x()), std::lround(offset.y()), std::lround(style->floatingFrameWidth()), 10 });
                items.append(PPT::createTextShape(ids,
                    platform::AttributedString(comment->text() ? comment->text()->string() : comment->title()), name,
                    QStringLiteral("body"), nextIndex(), false));
            }
        }
        // A null entry would be dereferenced in fillSlide and would leave a gap in the grid.
        items.removeAll(nullptr);
        return items;
    }

    // Completes a slide that perform has created. Footer boxes and links are worked into the
    // slide's XML, which is stored back in the part before addPictures, since that method adds its
    // shapes through the part and not through this document.
    void Run::fillSlide(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout)
    {
        QList<KPReferenceNode *> images, videos, hyperlinks;
        KPPowerPointExport::attachmentsForBranchNode(branch, options, images, videos, hyperlinks);

        const QList<ElementPtr> items = footerItems(part, branch, pictureLayout);
        const auto slide = part.XMLPartDocument();
        if (!slide)
            return;
        QNOfficePackagePart *layout = PPT::Slide(part).slideLayout();
        const auto footer = layout ? PPT::layoutShapeByName(*layout, QStringLiteral("Footer")) : nullptr;
        // Zero when the layout, or a shape named Footer in it, is not found.
        const float footerY = footer ? float(PPT::shapeRect(*footer).y()) : 0;
        // Boxes are counted in threes: items 0, 1 and 2 get the pairs (0, 0), (1, 0) and (2, 0),
        // and item 4 gets (1, 1).
        for (qsizetype k = 0; k < items.size(); ++k)
            PPT::setShapeRect(*items.at(k), PPT::footerShapeRect(int(k % 3), int(k / 3), footerY, kDpiToMapPreviewExport));
        // The style sheet marks the place of the boxes with this element, which is not part of the
        // slide format and is removed even when there are no boxes.
        if (const auto place = lastOf(PPT::elements(*slide, QStringLiteral("/p:sld/p:cSld/p:spTree/slideFooterPlaceholder")))) {
            const auto tree = place->parent()->asElement();
            // Read before the element is detached, as it has no position afterwards. With the
            // placeholder at 5, three boxes go to 5, 6 and 7 and keep their order.
            int at = place->index();
            place->detach();
            for (const auto &item : items)
                tree->insertChild(item, at++);
        }
        addLinks(part, *slide, branch, hyperlinks);
        part.setXMLPartDocument(slide);
        addPictures(part, branch, pictureLayout, images, videos);
        // Called for each slide, but does its work for the first one alone.
        copyNotesTheme();
        setNotes(part, branch);
    }

    // One box holds the outside links, then the jumps of the connections.
    void Run::addLinks(QNOfficePackagePart &part, platform::XMLDocument &slide, KPBranchNode &branch,
        const QList<KPReferenceNode *> &hyperlinks)
    {
        const auto tree = lastOf(PPT::elements(slide, QStringLiteral("//p:spTree")));
        if (!tree)
            return;
        QList<ElementPtr> links;
        // Asking for an address can also write the attachment's bytes into the resources folder,
        // so it is done once per link.
        for (KPReferenceNode *link : hyperlinks) {
            // A link without a place to point at is left out rather than written empty.
            const QString url = writer.hyperlinkWithReferenceNode(*link);
            if (!url.isEmpty())
                links.append(PPT::createHyperlinkParagraph(part, url, link->title(), link->subtype()));
        }
        QList<ElementPtr> jumps;
        if (KPExportOptions::powerPointExportOption_ExportBranchConnectionsAsHyperlink(options)) {
            for (const auto &reference : branch.connections()) {
                auto *connection = qobject_cast<KPConnectionNode *>(reference.get());
                if (!connection)
                    continue;
                ElementPtr paragraph;
                const auto &related = connection->relatedLink();
                // A connection with a related file becomes an outside link to that file and not a
                // jump. It leaves the loop here even when the file gives no address, so the
                // warning about a missing target does not apply to it.
                if (related && related->subtype() == KPReferenceNode::SubtypeFile) {
                    const QString url = writer.hyperlinkWithReferenceNode(*related);
                    if (!url.isEmpty())
                        links.append(PPT::createHyperlinkParagraph(part, url, connection->title(), related->subtype()));
                    continue;
                }
                // Each jump names the part the target's slide got; a target without a slide is not linked.
                KPBranchNode *target = connection->targetNode();
                // A connection without a target and a target without a slide both give an empty
                // name, and so the warning below.
                const QString file = target ? slideFiles.value(target->uniqueId()) : QString();
                if (!file.isEmpty())
                    jumps.append(PPT::createInternalHyperlinkParagraph(part, file, connection->title()));
                else
                    connection->warning(warningText("PowerPointExportBranchConnectionTargetNotFound", connection->title()), {});
            }
        }
        links += jumps;
        links.removeAll(nullptr);
        // With nothing to list no box is made, so the slide does not get an empty one.
        const auto box = links.isEmpty() ? nullptr : PPT::createHyperlinkTextBox(ids, part);
        const auto body = box ? lastOf(PPT::elements(*box, QStringLiteral("p:txBody"))) : nullptr;
        if (!body)
            return;
        for (const auto &paragraph : std::as_const(links))
            body->addChild(paragraph);
        // Goes straight into the tree, because fillSlide still holds this document and stores it
        // afterwards.
        tree->addChild(box);
    }

    // Draws, in this order, the branch picture, the floating pictures, the attached images and the
    // videos. Something that cannot be drawn is passed over and the rest still goes onto the
    // slide.
    void Run::addPictures(QNOfficePackagePart &part, KPBranchNode &branch, bool pictureLayout,
        const QList<KPReferenceNode *> &images, const QList<KPReferenceNode *> &videos)
    {
        using namespace KPExportOptions;
        // perform gave this slide the text layout because it found nothing to draw.
        if (!pictureLayout)
            return;
        const auto &picture = branch.picture();
        if (picture && powerPointExportOption_ExportBranchPictures(options) == 2) {
            const QImage image = picture->image();
            if (!image.isNull()) {
                // The size comes from the picture's style, not from the image's pixels, and is
                // rounded for the shape's name: 120.4 by 79.5 becomes 120 and 80.
                const QSizeF size = picture->pictureStyle()->pictureSize();
                addPicture(part, image,
                    tag(picture->uniqueId(), PowerPointShapeNames::kBranchPictureKind,
                        { std::lround(size.width()), std::lround(size.height()) }),
                    QStringLiteral("Branch image"));
            }
        }
        if (powerPointExportOption_ExportFloatingPictures(options)) {
            for (const auto &node : document.picturesLinkedTo(&branch)) {
                auto *floating = qobject_cast<KPPictureNode *>(node.get());
                // A node of another class and a picture without image data both end as a null
                // image and are skipped without a warning.
                const QImage image = floating ? floating->image() : QImage();
                if (image.isNull())
                    continue;
                const auto style = floating->floatingStyle();
                const QPointF offset = style->floatingTargetOffset();
                addPicture(part, image,
                    tag(floating->uniqueId(), PowerPointShapeNames::kFloatingPictureKind,
                        { std::lround(offset.x()), std::lround(offset.y()), std::lround(style->floatingFrameWidth()), 10 }),
                    floating->title());
            }
        }
        for (KPReferenceNode *attachment : images) {
            if (attachment == picture.get())
                continue;
            const QImage image = QImage::fromData(attachment->targetData());
            const QString target = attachment->targetValue().toString();
            if (image.isNull()) {
                // The warning is recorded on the attachment itself, with its target as the text,
                // and the loop carries on.
                attachment->warning(warningText("PowerPointExportAttachedPictureNotFound", target), {});
                continue;
            }
            addPicture(part, image, attachment->title(), qs(PPT::kAttachmentDescription));
        }
        for (KPReferenceNode *video : videos) {
            const QString path = video->targetValue().toString();
            QNOfficePackageRelationship videoRelationship, previewRelationship, media;
            // Fills in two relationships, one for the video and one for its preview image; the
            // shape needs both ids.
            QNOfficePackagePart *preview =
                part.addVideoPartWithFilePath(path, &videoRelationship, &previewRelationship, QStringLiteral("ppt"));
            // A third relationship points at the file on disk as an external target. Without a
            // path it is not created, and its id is passed on in its initial state.
            if (!path.isEmpty())
                media = part.createRelationshipForTarget(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded),
                    QNOfficePackageRelationship::External, qs(OfficePartNames::kRelationshipType_Media));
            int shapeId = 0;
            const auto shape = preview ? PPT::createVideoShape(ids, part, videoRelationship.relationshipID,
                                             previewRelationship.relationshipID, *preview, video->title(),
                                             qs(PPT::kAttachmentDescription), media.relationshipID, &shapeId)
                                       : nullptr;
            if (shape) {
                // The timing refers to the shape by the id that createVideoShape has just put into
                // shapeId, so it cannot be added earlier.
                PPT::addVideoTiming(part, shapeId);
                PPT::addShape(part, shape);
            }
            // Tested apart from the shape, so a missing file is reported whether or not a shape
            // was made.
            if (path.isEmpty() || !QFileInfo::exists(path))
                video->warning(warningText("PowerPointExportAttachedVideoNotFound", path), {});
        }
    }

    // The notes master gets a theme of its own, once a run.
    void Run::copyNotesTheme()
    {
        if (notesThemeCopied)
            return;
        // Set before the parts are looked up, so a template without the theme or the notes master
        // is not searched again for each slide.
        notesThemeCopied = true;
        QNOfficePackagePart *theme = package->partForPath(QStringLiteral("/ppt/theme/theme1.xml"));
        QNOfficePackagePart *master = package->partForPath(QStringLiteral("/ppt/notesMasters/notesMaster1.xml"));
        if (!theme || !master)
            return;
        // Looks for the first free number from 2 upwards, stopping at 99: with theme1 to theme3 in
        // the package the copy becomes theme4.xml.
        int number = 2;
        while (number < 99 && package->partForPath(QStringLiteral("/ppt/theme/theme%1.xml").arg(number)))
            ++number;
        const QString file = QStringLiteral("theme%1.xml").arg(number);
        package->createPartWithPath(QStringLiteral("/ppt/theme/") + file, theme->contentType(), theme->data());
        // The last theme relationship goes before the new one is added, so a master that had one
        // theme still has one, now the copy.
        const auto themes = master->relationshipsForType(qs(OfficePartNames::kRelationshipType_PPT_Theme));
        if (!themes.isEmpty())
            master->deleteRelationshipWithID(themes.last().relationshipID);
        // The target is relative to the notes master's folder, so ../theme/theme4.xml leads to
        // /ppt/theme/theme4.xml.
        master->createRelationshipForTarget(QStringLiteral("../theme/") + file, QNOfficePackageRelationship::Internal,
            qs(OfficePartNames::kRelationshipType_PPT_Theme));
    }

    // Puts the title of the branch's comment into the slide's notes page. A branch without a
    // comment, or with an empty title, leaves that page as it was created.
    void Run::setNotes(QNOfficePackagePart &part, KPBranchNode &branch)
    {
        const QString text = branch.comment() ? branch.comment()->title() : QString();
        if (text.isEmpty())
            return;
        // The notes part is found by the slide's number: slide12.xml has the base name slide12,
        // the part after the first five characters is 12, and notesSlide12.xml is looked up.
        const int number = QFileInfo(part.partPath()).completeBaseName().mid(5).toInt();
        QNOfficePackagePart *notes = package->partForPath(QStringLiteral("/ppt/notesSlides/notesSlide%1.xml").arg(number));
        const auto xml = notes ? notes->XMLPartDocument() : nullptr;
        // Fills the last text run that matches. A notes page without such a run is not changed.
        const auto run = xml ? lastOf(PPT::elements(*xml, QStringLiteral("/p:notes/p:cSld/p:spTree/p:sp/p:txBody/a:p/a:r/a:t"))) : nullptr;
        if (!run)
            return;
        run->setStringValue(text);
        notes->setXMLPartDocument(xml);
    }

} // namespace pptexportdetail
} // namespace

using namespace pptexportdetail;

// Returns a reference to the option set itself, not a copy, so a change through it changes the
// set. The reference is for immediate use, because a document's option sets can move when further
// ones are added.
QVariantMap &KPPowerPointExport::exportOptionsForWindowController(KPWindowController &controller)
{
    static QVariantMap none;
    KPDocumentNode *document = controller.documentNode();
    if (!document) {
        // This map is shared by all calls without a document, so values that an earlier caller put
        // in are cleared first.
        none.clear();
        return none;
    }
    return KPExportOptions::exportOptionsForDocument(*document, QStringLiteral("export.powerpoint"));
}

QString KPPowerPointExport::defaultTemplateFile()
{
    return KPPowerPointExporter::defaultPowerPointTemplateFile();
}

QByteArray KPPowerPointExport::exportToPowerPoint(
    KPWindowController &controller, const QString &branchUID, const QString &resourcesPath)
{
    KPDocumentNode *document = controller.documentNode();
    if (!document)
        return {};
    const QVariantMap &options = exportOptionsForWindowController(controller);
    QImage mapImage;
    // The map is rendered only when it is wanted. Otherwise the image stays null and perform
    // leaves the map slide out.
    if (KPExportOptions::powerPointExportOption_ExportMapView(options))
        mapImage = KPMapPreview::generateMapImageForRootBranch(controller, document->branchForId(branchUID));
    return exportDocument(*document, options, branchUID, resourcesPath, mapImage);
}

QByteArray KPPowerPointExport::exportDocument(KPDocumentNode &document, const QVariantMap &options,
    const QString &branchUID, const QString &resourcesPath, const QImage &mapImage)
{
    // Has to be set before the run starts, because the Run calls hyperlinkWithReferenceNode on
    // this object, which reads it.
    _outResourcePath = resourcesPath;
    return Run(*this, document, options).perform(branchUID, mapImage);
}

// Returns the address a link should have, or an empty string when there is nothing to point at;
// addLinks then leaves the link out. For an attachment kept in the document it writes the bytes to
// a file first, so the call can change the disk.
QString KPPowerPointExport::hyperlinkWithReferenceNode(KPReferenceNode &attachment)
{
    const QString value = attachment.targetValue().toString();
    switch (attachment.targetLocation()) {
    case KPReferenceNode::LocationFile:
        return value.isEmpty() ? QString() : QUrl::fromLocalFile(value).toString(QUrl::FullyEncoded);
    case KPReferenceNode::LocationURL:
        return value;
    case KPReferenceNode::LocationMail:
        // A value with a colon is taken to have its scheme already; others get mailto: in front.
        return value.contains(QLatin1Char(':')) ? value : QStringLiteral("mailto:%1").arg(value);
    case KPReferenceNode::LocationLocal: {
        // Without a resources folder there is nowhere to write the bytes, so the attachment cannot
        // be linked.
        if (_outResourcePath.isEmpty())
            return {};
        QString name = QFileInfo(value).fileName();
        QByteArray bytes = attachment.targetData();
        // A picture whose name has no suffix is converted, so that its name and its content agree:
        // photo is written as photo.png with PNG bytes.
        if (attachment.type() == KPReferenceNode::KindPicture && QFileInfo(name).suffix().isEmpty()) {
            bytes = ConvenientSaving::PNGRepresentation(QImage::fromData(bytes));
            name += QStringLiteral(".png");
        }
        if (bytes.isEmpty())
            return {};
        // A file there is reused only when it holds the same bytes; another
        // attachment of the same name gets a free name.
        const QString path = KPOfficeOutputFolder::fileWithBytes(_outResourcePath, name, bytes);
        // The link follows the path that came back, as the file's name may differ from the one
        // asked for.
        return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }
    default:
        return {};
    }
}

// Sorts a branch's attachments into those drawn on the slide and those linked from it. It appends
// without clearing, so callers pass empty lists. perform uses it to choose the layout and
// fillSlide to fill the slide, so both calls have to give the same answer for the same options.
void KPPowerPointExport::attachmentsForBranchNode(KPBranchNode &branch, const QVariantMap &options,
    QList<KPReferenceNode *> &images, QList<KPReferenceNode *> &videos, QList<KPReferenceNode *> &hyperlinks)
{
    using namespace KPExportOptions;
    auto byMethod = [&](KPReferenceNode *node, int method, QList<KPReferenceNode *> &onSlide) {
        // Method 2 puts the node on the slide, 0 leaves it out, and other values make it a link.
        if (method == 2)
            onSlide.append(node);
        else if (method != 0)
            hyperlinks.append(node);
    };
    // The value 1 sorts the branch picture by the same method as attached pictures; the value 2 is
    // dealt with in addPictures.
    if (powerPointExportOption_ExportBranchPictures(options) == 1 && branch.picture())
        byMethod(branch.picture().get(), powerPointExportOption_PictureExportMethod(options), images);
    for (const auto &attachment : branch.attachments()) {
        if (attachment->htmlShowAsButton())
            continue;
        switch (attachment->subtype()) {
        case KPReferenceNode::SubtypePicture:
            byMethod(attachment.get(), powerPointExportOption_PictureExportMethod(options), images);
            break;
        case KPReferenceNode::SubtypeVideo:
            byMethod(attachment.get(), powerPointExportOption_VideoExportMethod(options), videos);
            break;
        case KPReferenceNode::SubtypeText:
            if (powerPointExportOption_IncludeTextFiles(options))
                hyperlinks.append(attachment.get());
            break;
        case KPReferenceNode::SubtypeSound:
            if (powerPointExportOption_IncludeSoundFiles(options))
                hyperlinks.append(attachment.get());
            break;
        case KPReferenceNode::SubtypeFlash:
            if (powerPointExportOption_IncludeFlashFiles(options))
                hyperlinks.append(attachment.get());
            break;
        default:
            // Subtypes 0 to 4 without a case of their own follow the hyperlink option. A subtype
            // outside that range is left out.
            if (attachment->subtype() >= 0 && attachment->subtype() <= 4 && powerPointExportOption_IncludeHyperlinks(options))
                hyperlinks.append(attachment.get());
            break;
        }
    }
}

// Gives the zero-based place of the first slide whose name contains the uid, or -1 when there is
// none. It looks for the uid inside the name because the name has a further character at each end.
int KPPowerPointExport::slideNumberWithId(const QString &uid, const ElementList &slides)
{
    for (qsizetype i = 0; i < slides.size(); ++i) {
        const auto cSld = lastOf(PPT::elements(*slides.at(i), QStringLiteral("p:cSld")));
        if (cSld && cSld->attributeValue(QStringLiteral("name")).value_or(QString()).contains(uid))
            return int(i);
    }
    return -1;
}
