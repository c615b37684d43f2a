/*
 * Reads a PowerPoint package into a map with a branch for each slide it accepts. The importer
 * opens the package and hands it to a fresh Import, whose run takes the slides in order:
 * placeBranch finds the slide's place in the tree, then readSlide fills the branch. The tree comes
 * from a stack of bullet lists, where a slide leaves its bullets for later slides to claim by
 * title. `consumed` marks the shapes already read, so that the last sweep over a slide sees the
 * rest. Connections wait until the slides are read, since they may point forwards.
 */
#include "office/KPPPTDocumentImporter.h"

#include "core/OfficePartNames.h"
#include "foundation/text/DrawingMLText.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "office/KPIEOffice.h"
#include "office/KPOfficeOutputFolder.h"
#include "office/QNOfficePackage.h"
#include "office/QNPowerPointElements.h"
#include "office/QNPowerPointText.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "styles/PMFloatingStyle.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>

namespace PPT = QNPowerPointElements;
using PPT::ElementList;
using PPT::ElementPtr;

namespace {
namespace pptimportdetail {

    QString warningText(const char *key, const QString &value = {})
    {
        return KPWarningMessage(QString::fromUtf8(key)).replace(QLatin1String("%@"), value);
    }

    // Link targets come percent-encoded: "my%20plan.pdf" becomes "my plan.pdf".
    QString unescaped(const QString &text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

    // The bullets of one slide that no later slide has claimed yet, and the branch they belong
    // under. `parent` does not own the branch; the document's tree keeps it alive.
    struct Pending
    {
        QStringList list;
        KPBranchNode *parent;
    };

    // Serves a single call of run: `root`, `pending` and `connectionList` are not reset there. The
    // bare branch pointers it holds stay valid because `document` owns the tree.
    class Import
    {
    public:
        Import(QNOfficePackage &package, QString folder) : package(package), embeddedFolder(std::move(folder)) { }

        std::shared_ptr<KPDocumentNode> run(platform::Error *outError);

    private:
        std::shared_ptr<KPBranchNode> placeBranch(const QString &title);
        void readSlide(PPT::Slide &slide, KPBranchNode &branch);
        void readMedia(PPT::Slide &slide, KPBranchNode &branch, const ElementPtr &picture);
        // Keyed by the address of the XML node and not by the ElementPtr, so a shape that another
        // query finds again is still recognised.
        void consume(const ElementPtr &element) { consumed.insert(element->xmlNodePointer()); }
        void consume(const ElementList &list)
        {
            for (const auto &element : list)
                consume(element);
        }
        // Worked out at the first embedded file and then kept. By that time placeBranch has set
        // the root, whose title names the folder.
        QString folder()
        {
            if (embeddedFolder.isEmpty()) {
                const QString title = root ? root->title() : QString();
                embeddedFolder = KPOfficeOutputFolder::documentsFolder(
                    QStringLiteral("PowerPointImport"), title.isEmpty() ? QStringLiteral("Document") : title);
            }
            return embeddedFolder;
        }

        QNOfficePackage &package;
        QString embeddedFolder;
        std::shared_ptr<KPDocumentNode> document;
        std::shared_ptr<KPBranchNode> root;
        // Keyed by the slide's file name, such as "slide3.xml", the form to which connection
        // targets are cut as well.
        QHash<QString, KPBranchNode *> slideBranches;
        QList<std::tuple<KPBranchNode *, std::shared_ptr<KPConnectionNode>, QString>> connectionList;
        // Used as a stack: the last entry comes from the slide read most recently, and its bullets
        // are matched first.
        QList<Pending> pending;
        QSet<const void *> consumed;
        bool exported = false;
        platform::Error queryError;
    };

    // The first slide becomes the root. A later one claims the bullet with its title from the
    // topmost list, and the bullets before it become branches of their own, which keeps the order
    // of the list. With A, B and C pending, slide "B" makes a branch for A, takes the place of B
    // and leaves C. If slide "B" has bullets too, they go on top and are matched before C. A slide
    // whose title is not found goes to the end of the root's children.
    std::shared_ptr<KPBranchNode> Import::placeBranch(const QString &title)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        if (!root) {
            root = branch;
            document->insertBranch(root, -1);
            return branch;
        }
        while (!pending.isEmpty()) {
            Pending &top = pending.last();
            while (!top.list.isEmpty() && top.list.first() != title) {
                auto bullet = std::make_shared<KPBranchNode>();
                top.parent->insertBranch(bullet, -1);
                bullet->setTitle(top.list.first());
                if (exported)
                    bullet->warning(warningText("PPImportSlideForBranchNotFound", top.list.first()), {});
                top.list.removeFirst();
            }
            if (top.list.isEmpty()) {
                pending.removeLast();
                break;
            }
            top.list.removeFirst();
            // Copied out because `top` refers into `pending` and is no longer valid after
            // removeLast.
            KPBranchNode *parent = top.parent;
            if (top.list.isEmpty())
                pending.removeLast();
            parent->insertBranch(branch, -1);
            return branch;
        }
        root->insertBranch(branch, -1);
        return branch;
    }

    std::shared_ptr<KPDocumentNode> Import::run(platform::Error *outError)
    {
        document = std::make_shared<KPDocumentNode>();
        const auto presentations = package.partsForContentType(
            QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Presentationml_PresentationMain));
        // Without a presentation part the list is empty, and the result is a document with one
        // untitled root.
        const QList<QNOfficePackagePart *> slides =
            presentations.isEmpty() ? QList<QNOfficePackagePart *>() : PPT::slides(package, *presentations.last());
        for (qsizetype i = 0; i < slides.size(); ++i) {
            PPT::Slide slide(*slides.at(i));
            if (!slide.root() || slide.slideName() == QLatin1String(PPT::kMapPreviewSlideName))
                continue;
            // Node addresses from the previous slide say nothing about the shapes of this one.
            consumed.clear();
            // The title placeholder is preferred; a slide without one lends its first shape with a
            // text body. Whichever is used gets consumed below, or its text would come back as a
            // note.
            ElementPtr title = [&] {
                const auto titled = PPT::elements(*slide.root(),
                    QStringLiteral("//p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type='title'][1]"), &queryError);
                if (!titled.isEmpty())
                    return titled.last();
                const auto texts = PPT::elements(*slide.root(), QStringLiteral("//p:spTree/p:sp[p:txBody][1]"), &queryError);
                return texts.isEmpty() ? nullptr : texts.last();
            }();
            QString text;
            if (title) {
                consume(title);
                text = PPT::commentText(*title);
            }
            // The number is the position in the package's slide list, counted from 0 with skipped
            // slides included: after a preview slide at 0, an untitled slide at 1 becomes "Slide
            // 1".
            if (text.isEmpty())
                text = QStringLiteral("Slide %1").arg(i);
            const auto branch = placeBranch(text);
            slideBranches.insert(slides.at(i)->partPath().section(QLatin1Char('/'), -1), branch.get());
            readSlide(slide, *branch);
            // `queryError` is shared by the queries of title and shapes, so one check after the
            // slide covers them all. The part of the tree built so far is then given up.
            if (!queryError.isNull())
                break;
        }
        if (!queryError.isNull()) {
            platform::setError(outError, QStringLiteral("PPTX Import"), 1,
                QStringLiteral("The presentation could not be read."), queryError.localizedDescription);
            return nullptr;
        }
        if (!root) {
            root = std::make_shared<KPBranchNode>();
            document->insertBranch(root, -1);
        }
        // Bullets still unclaimed after the last slide become branches too, each with a warning,
        // so no text of a list is lost.
        for (const Pending &entry : std::as_const(pending)) {
            for (const QString &bullet : entry.list) {
                auto branch = std::make_shared<KPBranchNode>();
                entry.parent->insertBranch(branch, -1);
                branch->setTitle(bullet);
                branch->warning(warningText("PPImportSlideForBranchNotFound", bullet), {});
            }
        }
        // Resolved only now, as a slide may link to one that comes after it. A target that was not
        // imported, such as the skipped preview slide, has no entry, and its connection is taken
        // away again.
        for (const auto &[owner, connection, target] : std::as_const(connectionList)) {
            if (KPBranchNode *branch = slideBranches.value(target))
                connection->setTargetNode(branch);
            else
                owner->removeReference(connection);
        }
        return document;
    }

    // Shapes with a known role are read first and consumed one by one; the sweep near the end
    // treats what is left as foreign content. The order therefore matters: a shape that is read
    // but not consumed would be imported twice or reported as ignored. The slide's own bullets
    // make no branches here but wait in `pending` for the slides that follow.
    void Import::readSlide(PPT::Slide &slide, KPBranchNode &branch)
    {
        const ElementList bullets = slide.bulletShapes(exported);
        consume(bullets);
        if (!bullets.isEmpty()) {
            QStringList list = PPT::bulletList(*bullets.last());
            // An empty paragraph would otherwise turn into an untitled branch.
            list.removeAll(QString());
            if (!list.isEmpty())
                pending.append({ list, &branch });
        }

        if (const ElementPtr picture = slide.branchImage()) {
            consume(picture);
            const QByteArray bytes = slide.dataForRelationId(PPT::imageRelationId(*picture));
            if (!bytes.isEmpty()) {
                auto node = branch.addPicture();
                const QString name = PPT::imageName(*picture);
                // Stored under the node's id with the suffix of the image's name, so equal image
                // names on different slides stay apart.
                node->addPictureData(bytes, QStringLiteral("%1.%2").arg(node->uniqueId(), QFileInfo(name).suffix()));
                const QSize size = PPT::sizeFromKPExportTag(name);
                if (!size.isEmpty())
                    node->pictureStyle()->setPictureSize(QSizeF(size));
                node->setTitle(PPT::imageDescription(*picture));
            }
        }
        for (const auto &picture : slide.floatingImages()) {
            consume(picture);
            const QByteArray bytes = slide.dataForRelationId(PPT::imageRelationId(*picture));
            if (bytes.isEmpty())
                continue;
            const QString name = PPT::imageName(*picture);
            // The name in the export tag comes first, then the plain image name, then a localized
            // default, so the stored picture has a name in each case.
            QString stored = PPT::nameFromKPExportTag(name);
            if (stored.isEmpty())
                stored = name.isEmpty() ? platform::Bundle::main().localizedString(QStringLiteral("floating picture")) : name;
            auto node = std::make_shared<KPPictureNode>();
            // A floating picture belongs to the document; the branch is only the anchor its offset
            // is measured from. The comments below are handled the same way.
            document->addPicture(node);
            node->setFloatingTargetNode(&branch);
            node->addPictureData(bytes, stored);
            node->setTitle(PPT::imageDescription(*picture));
            node->floatingStyle()->setFloatingTargetOffset(QPointF(PPT::offsetFromKPExportTag(name)));
        }
        for (const auto &shape : slide.floatingComments()) {
            consume(shape);
            auto comment = std::make_shared<KPCommentNode>();
            document->addComment(comment);
            comment->setTitle(PPT::commentText(*shape));
            comment->setFloatingTargetNode(&branch);
            const QString name = PPT::shapeName(*shape);
            if (!name.isEmpty())
                comment->floatingStyle()->setFloatingTargetOffset(QPointF(PPT::offsetFromKPExportTag(name)));
        }
        for (const auto &shape : slide.connectionShapes()) {
            consume(shape);
            for (const auto &paragraph : PPT::connections(*shape)) {
                // "/ppt/slides/slide4.xml" is cut to "slide4.xml", the key under which run stored
                // that slide's branch. The target node is set at the end of run.
                const QString target = slide.pathForRelationId(PPT::paragraphLinkId(*paragraph)).section(QLatin1Char('/'), -1);
                if (target.isEmpty())
                    continue;
                auto connection = branch.addConnection();
                const QString title = PPT::paragraphText(*paragraph);
                if (!title.isEmpty())
                    connection->setTitle(title);
                connectionList.append({ &branch, connection, target });
            }
        }
        for (const auto &paragraph : slide.attachments()) {
            consume(paragraph);
            const QString target = unescaped(slide.pathForRelationId(PPT::paragraphLinkId(*paragraph)));
            if (target.isEmpty())
                continue;
            auto attachment = branch.addAttachment();
            attachment->setTitle(PPT::paragraphText(*paragraph));
            KPIEOffice::linkAttachment(*attachment, target, KPIEOffice::hyperlinkType(target), false);
        }
        ElementList media = slide.mediaAttachments();
        media += slide.wildMediaAttachments();
        for (const auto &picture : std::as_const(media)) {
            // A picture found by both media queries, or already read as the branch's image or a
            // floating one, must not become a further attachment.
            if (consumed.contains(picture->xmlNodePointer()))
                continue;
            consume(picture);
            readMedia(slide, branch, picture);
        }
        for (const auto &shape : slide.buttons()) {
            consume(shape);
            const QString target = unescaped(slide.pathForRelationId(PPT::buttonRelationId(*shape)));
            if (target.isEmpty())
                continue;
            auto attachment = branch.addAttachment();
            attachment->setTitle(PPT::buttonName(*shape));
            attachment->setHtmlShowAsButton(true);
            const int type = KPIEOffice::hyperlinkType(target);
            // Types 1, 3 and 4 are kept for a button; any other is linked as type 2.
            KPIEOffice::linkAttachment(*attachment, target, type == 4 || type == 3 ? type : type == 1 ? 1 : 2, false);
        }

        // The leading "//" also reaches shapes nested in groups. Text shapes become notes of the
        // branch, while pictures and shapes without text only leave a warning on the document.
        for (const auto &element : PPT::elements(*slide.root(), QStringLiteral("//p:sp | //p:pic | //p:graphicFrame"), &queryError)) {
            if (consumed.contains(element->xmlNodePointer()))
                continue;
            if (PPT::shapeName(*element) == QLatin1String(PPT::kLinkTextBoxName))
                continue;
            if (element->localName() == QLatin1String("pic")) {
                document->warning(warningText("PPImportPictureIgnored"), {});
                continue;
            }
            // Text is looked up for "sp" elements alone, so a graphic frame always arrives with an
            // empty list and is reported as ignored.
            const auto body = element->localName() == QLatin1String("sp")
                ? PPT::elements(*element, QStringLiteral("p:txBody"))
                : ElementList();
            if (body.isEmpty()) {
                document->warning(warningText("PPImportShapeIgnored"), {});
                continue;
            }
            const platform::AttributedString text =
                DrawingMLText::paragraphsToText(*body.last(), QNPowerPointText::linkResolver(&slide.part()));
            auto note = branch.addTextnote();
            note->setText(text);
            note->setTitle(KPCommentNode::titleFromString(text.string()));
        }

        // The notes are found by number: "slide12.xml" has the base name "slide12", whose text
        // from index 5 on is "12", so notesSlide12.xml is read.
        const QString base = QFileInfo(slide.part().partPath()).completeBaseName();
        const int number = base.mid(5).toInt();
        if (QNOfficePackagePart *notes = package.partForPath(QStringLiteral("/ppt/notesSlides/notesSlide%1.xml").arg(number))) {
            if (const auto xml = notes->XMLPartDocument()) {
                // Only the body placeholder holds the speaker's text; other shapes of the notes
                // page stay out of the comment.
                const auto body = PPT::elements(*xml,
                    QStringLiteral("/p:notes/p:cSld/p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type='body'][1]/p:txBody"));
                const QString text = body.isEmpty() ? QString() : DrawingMLText::paragraphsToString(*body.last());
                if (!text.isEmpty())
                    branch.addComment()->setTitle(text);
            }
        }
    }

    void Import::readMedia(PPT::Slide &slide, KPBranchNode &branch, const ElementPtr &picture)
    {
        const QString relationship = PPT::mediaAttachmentRelationId(*picture);
        const QString target = slide.pathForRelationId(relationship);
        const QUrl url(target);
        const QString path = url.isValid() && !url.scheme().isEmpty() ? url.path() : unescaped(target);
        if (path.isEmpty())
            return;
        // A target such as "../media/media1.mp4" is a part inside the package: its bytes are saved
        // to the output folder and the attachment links to that file. If no path could be chosen,
        // the relative target itself stays as the link.
        const QString link = path.startsWith(QLatin1String("../"))
            ? KPOfficeOutputFolder::saveEmbeddedObject(
                  branch, folder(), path, slide.dataForRelationId(relationship), path)
            : path;
        auto attachment = branch.addAttachment();
        attachment->setTitle(PPT::imageName(*picture));
        KPIEOffice::linkAttachment(*attachment, link, KPIEOffice::hyperlinkType(target), false);
    }

} // namespace pptimportdetail
} // namespace

KPPPTDocumentImporter::KPPPTDocumentImporter(std::unique_ptr<QNOfficePackage> package)
    : _wordPackage(std::move(package))
{
}

KPPPTDocumentImporter::~KPPPTDocumentImporter() = default;

std::unique_ptr<KPPPTDocumentImporter> KPPPTDocumentImporter::importerWithPPTXMLDocumentData(
    const QByteArray &data, platform::Error *outError)
{
    // Collected here first, because its text becomes the description inside this importer's own
    // error.
    platform::Error error;
    auto package = QNOfficePackage::officePackageWithData(data, &error);
    if (!package) {
        platform::setError(outError, QStringLiteral("KPPPTDocumentImporter"), 1,
            error.localizedFailureReason.isEmpty() ? error.localizedDescription : error.localizedFailureReason,
            QStringLiteral("failed to open PowerPoint zip arhcive"));
        return nullptr;
    }
    return std::unique_ptr<KPPPTDocumentImporter>(new KPPPTDocumentImporter(std::move(package)));
}

std::shared_ptr<KPDocumentNode> KPPPTDocumentImporter::generateDocumentNode(platform::Error *outError)
{
    // A new Import for each call gives each call its own document. A repeated call also saves the
    // embedded files again, under the next free names.
    return pptimportdetail::Import(*_wordPackage, _embeddedFileFolder).run(outError);
}
