/*
 * Turns a branch of a document and everything under it into styled text, and writes that text
 * either as one RTF file or as an RTFD package, a folder with the text and its pictures. A Builder
 * walks the tree depth first and appends headings, notes, links and pictures to one attributed
 * string. References to sections not yet numbered are settled after the walk, and wide pictures
 * get a smaller display size last. Writing is a separate step that takes the finished string, so
 * the same string can go to either format. Failures while writing reach the caller as false plus
 * one common error.
 */
#include "importexport/KPRTFExport.h"

#include "foundation/text/WordRTFConverter.h"
#include "importexport/KPExportFiles.h"
#include "importexport/KPExportOptions.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/RichTextRTF.h"
#include "platform/SaveFile.h"
#include "window/KPWindowController.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <array>
#include <cmath>

namespace {
namespace rtfexportdetail {

    using platform::AttributedString;

    // The size of the counter array. Index 0 belongs to the root, which shows no number, so levels
    // 1 to 9 can be numbered.
    constexpr int counterLevels = 10;
    // The longest side, in pixels, of the map picture put at the top of the text.
    constexpr int mapPreviewSide = 2048;
    // The document names no paper, so readers take RTF's own page: 8.5
    // inches wide with margins of 1.25 inches, 6 inches (8640 twips) between.
    constexpr int printableTwips = 12240 - 2 * 1800;

    // Pictures wider than the page between its margins are shown smaller,
    // not cut by the reader at the right edge.
    void fitPicturesToPrintableWidth(AttributedString &text)
    {
        // The runs are held in a list of their own because the loop changes the attributes of the
        // text they describe.
        const QList<AttributedString::Run> runs = text.runs();
        for (const AttributedString::Run &run : runs) {
            const QVariant value = run.attributes.value(AttributedString::Attachment);
            if (!value.canConvert<platform::TextAttachment>())
                continue;
            auto picture = value.value<platform::TextAttachment>();
            QSize twips = picture.twips;
            // Without a stated size a pixel counts as one point, which is 20 twips, so a picture
            // of 432 pixels just fills the 8640 twips. Data that cannot be decoded gives a width
            // of 0 and is passed over by the next test.
            if (twips.isEmpty())
                twips = QImage::fromData(picture.contents).size() * 20;
            if (twips.width() <= printableTwips)
                continue;
            // Only the display size changes; the picture's data keeps its full resolution. A
            // picture of 1000 by 500 pixels is 20000 by 10000 twips and becomes 8640 by 4320. The
            // lower bound of 1 keeps a very flat picture from rounding to no height.
            picture.twips = QSize(printableTwips,
                std::max(1, int(std::lround(double(twips.height()) * printableTwips / twips.width()))));
            text.addAttribute(AttributedString::Attachment, QVariant::fromValue(picture),
                run.location, run.length);
        }
    }

    // One source shared by the whole process, created empty on first use. Callers test it before
    // calling, since an empty std::function throws when it is called.
    KPRTFExport::MapPreviewSource &mapPreviewSource()
    {
        static KPRTFExport::MapPreviewSource source;
        return source;
    }

    // Fills in the error and returns false, so that a failing step of writeToPath can return the
    // call itself.
    bool writeFailed(platform::Error *outError)
    {
        platform::setError(outError, QStringLiteral("KPRTFExport"), 1,
            QStringLiteral("RTF Export failed"),
            QStringLiteral("Destination file cannot be written."));
        return false;
    }

    // Gives empty bytes both for a null image and for one the PNG writer refuses, so callers need
    // a single test.
    QByteArray pngData(const QImage &image)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.isNull() || !image.save(&buffer, "PNG"))
            return {};
        return png;
    }

    // Collects the text of one export. Numbering, picture names and open references all accumulate
    // in it, so a Builder serves one export only: walk the tree with addBranch, then call
    // replacePlaceholders once, then take the text.
    class Builder
    {
    public:
        Builder(const QVariantMap &options, const QString &resourcesPath)
            : _options(options)
            , _resourcesPath(resourcesPath)
            , _numberingUntil(KPExportOptions::rtfExportOption_NumberingUntil(options))
        {
            // Counters hold the number the next branch of their level will get, hence the start at
            // 1.
            _counters.fill(1);
            const bool hasArial = QFontDatabase::hasFamily(QStringLiteral("Arial"));
            _family = hasArial ? QStringLiteral("Arial")
                               : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
            _seeSection = platform::Bundle::main().localizedString(QStringLiteral("See section"));
        }

        AttributedString text;

        QFont font(qreal size, bool bold) const
        {
            QFont font(_family);
            font.setPointSizeF(size);
            font.setBold(bold);
            return font;
        }

        static AttributedString::Attributes paragraphAttributes(
            const QFont &font, Qt::Alignment alignment)
        {
            platform::ParagraphStyle style;
            style.alignment = alignment;
            return { { AttributedString::Font, QVariant::fromValue(font) },
                { AttributedString::Paragraph, QVariant::fromValue(style) } };
        }

        void addTextParagraph(const QString &string, const QFont &font, Qt::Alignment alignment)
        {
            const auto attributes = paragraphAttributes(font, alignment);
            text.append(string, attributes);
            text.append(QStringLiteral("\n"), attributes);
        }

        void endParagraph() { text.append(KPRTFExport::endParagraphString()); }

        // The picture's name is drawn only after the PNG exists, so an image that gives none
        // leaves no gap in the numbering. The size stays empty here and is worked out from the
        // pixels later.
        void addImage(const QImage &image)
        {
            const QByteArray png = pngData(image);
            if (png.isEmpty())
                return;
            const platform::TextAttachment attachment { nextImageName(), png, {} };
            text.append(QString(AttributedString::AttachmentCharacter),
                { { AttributedString::Attachment, QVariant::fromValue(attachment) } });
        }

        // The paragraph ends even when the image gave nothing, which leaves an empty line in the
        // text.
        void addImageParagraph(const QImage &image)
        {
            addImage(image);
            endParagraph();
        }

        // Rich text of the map (notes, comments) with its pictures renamed
        // into the export's one sequence.
        void addRichText(const AttributedString &rich)
        {
            // New names go into a copy, so the loop reads the runs of the unchanged original and
            // the note in the map keeps its own picture names.
            AttributedString renamed = rich;
            for (const AttributedString::Run &run : rich.runs()) {
                const QVariant value = run.attributes.value(AttributedString::Attachment);
                if (!value.canConvert<platform::TextAttachment>())
                    continue;
                auto picture = value.value<platform::TextAttachment>();
                picture.fileName = nextImageName();
                renamed.addAttribute(AttributedString::Attachment, QVariant::fromValue(picture),
                    run.location, run.length);
            }
            text.append(renamed);
        }

        void addBranch(KPBranchNode &branch);
        void replacePlaceholders();

    private:
        bool option(const char *key) const { return KPExportOptions::optionBool(_options, key); }
        void addAttachment(KPBranchNode &branch, KPReferenceNode &attachment);
        void addLink(KPReferenceNode &attachment);
        void addConnection(KPConnectionNode &connection, qint64 level);

        // Held by reference: the map passed to the constructor must outlive the Builder.
        const QVariantMap &_options;
        QString _resourcesPath;
        int _numberingUntil;
        // Indexed by level; the entries from 1 up to a branch's level together form its section
        // number.
        std::array<unsigned, counterLevels> _counters {};
        // Section numbers by branch id, each with its trailing space. An empty value marks a
        // branch that a connection has named but that has no number so far.
        QHash<QString, QString> _sections;
        // Where a connection named a branch before it had a number.
        QList<std::pair<qsizetype, QString>> _placeholders;
        QString _family;
        QString _seeSection;
        // Every picture of one export, whatever it shows, is "image<n>.png"
        // from 1 in text order: the same map gives the same package.
        unsigned _pictureCount = 0;

        QString nextImageName() { return QStringLiteral("image%1.png").arg(++_pictureCount); }
    };

    struct LevelStyle
    {
        qreal size;
        Qt::Alignment alignment;
    };

    LevelStyle levelStyle(qint64 level)
    {
        switch (level) {
        case 0:
            return { 24, Qt::AlignHCenter };
        case 1:
            return { 14, Qt::AlignLeft };
        case 2:
            return { 12, Qt::AlignLeft };
        case 3:
            return { 11, Qt::AlignLeft };
        default:
            return { 10, Qt::AlignLeft };
        }
    }

    // Writes a branch, then its children in order. An excluded branch returns before anything is
    // counted, so its whole subtree is missing from the text and the numbers of its siblings stay
    // consecutive.
    void Builder::addBranch(KPBranchNode &branch)
    {
        if (!branch.includeInExport())
            return;
        const qint64 level = branch.level();
        const LevelStyle style = levelStyle(level);
        // The second test keeps the level inside the counter array, however deep the options ask
        // for numbers.
        const bool numbered = level <= _numberingUntil && level < counterLevels;
        // A branch of level 0 gets no heading here: when it is the one exported,
        // attributedStringForBranch has already written its title.
        if (level > 0) {
            const QFont heading = font(style.size, true);
            if (numbered) {
                QStringList parts;
                // With counters 1 and 2 at 2 and 3, a branch of level 2 becomes "2.3 ". The number
                // is stored before the rest of the branch is written, so connections of this
                // branch or its descendants that point back to it find it at once.
                for (qint64 i = 1; i <= level; ++i)
                    parts.append(QString::number(_counters.at(size_t(i))));
                const QString section = parts.join(QLatin1Char('.')) + QLatin1Char(' ');
                _sections.insert(branch.uniqueId(), section);
                text.append(section, paragraphAttributes(heading, style.alignment));
            }
            addTextParagraph(branch.title(), heading, style.alignment);
        }
        if (option("RTFExport_ExportBranchPictures") && branch.picture()
            && branch.picture()->includeInExport())
            addImageParagraph(branch.picture()->image());
        if (option("RTFExport_ExportTextNotes")) {
            for (const auto &reference : branch.textnotes()) {
                auto *note = qobject_cast<KPCommentNode *>(reference.get());
                if (!note || !note->includeInExport())
                    continue;
                // A note without text still ends a paragraph, unlike the comments further down,
                // which are skipped when empty.
                if (const auto noteText = note->text())
                    addRichText(*noteText);
                endParagraph();
            }
        }
        for (const auto &reference : branch.attachments())
            addAttachment(branch, *reference);
        // Nodes linked to the branch are asked from the document rather than the branch. Their
        // class decides which option applies, and other kinds of node are ignored.
        if (KPDocumentNode *document = branch.documentNode()) {
            for (const auto &node : document->nodesLinkedTo(&branch)) {
                if (auto *comment = qobject_cast<KPCommentNode *>(node.get())) {
                    const auto commentText = comment->text();
                    if (option("RTFExport_ExportFloatingComments") && commentText
                        && !commentText->isEmpty()) {
                        addRichText(*commentText);
                        endParagraph();
                    }
                } else if (auto *picture = qobject_cast<KPPictureNode *>(node.get())) {
                    if (option("RTFExport_ExportFloatingPictures"))
                        addImageParagraph(picture->image());
                }
            }
        }
        if (option("RTFExport_ExportComments") && branch.comment()) {
            const auto commentText = branch.comment()->text();
            if (commentText && !commentText->isEmpty()) {
                addRichText(*commentText);
                endParagraph();
            }
        }
        if (option("RTFExport_ExportBranchConnections")) {
            for (const auto &reference : branch.connections()) {
                if (auto *connection = qobject_cast<KPConnectionNode *>(reference.get()))
                    addConnection(*connection, level);
            }
        }
        for (const auto &child : branch.branches())
            addBranch(*child);
        // Counting on waits until the children are written, because their numbers include this
        // level's counter. The level below starts again at 1 for the next sibling: after 2.3 and
        // its children the counter of level 3 is back at 1, so the next ones are 2.4 and 2.4.1.
        // Deeper levels need no reset here, since each was reset when its own parent ended.
        if (numbered) {
            ++_counters[size_t(level)];
            if (level + 1 < counterLevels)
                _counters[size_t(level + 1)] = 1;
        }
    }

    void Builder::addAttachment(KPBranchNode &branch, KPReferenceNode &attachment)
    {
        const qint32 subtype = attachment.subtype();
        // Relies on the order of the subtype values: those beyond Flash cannot be exported and
        // leave a warning on the branch instead of text. The switch below therefore sees only
        // values up to Flash.
        if (subtype > KPReferenceNode::SubtypeFlash) {
            branch.warning(
                KPWarningMessage(QStringLiteral("RTFExportAttachmentWasNotExported")), {});
            return;
        }
        switch (subtype) {
        case KPReferenceNode::SubtypeText:
            if (option("RTFExport_IncludeTextFiles"))
                addLink(attachment);
            return;
        case KPReferenceNode::SubtypePicture:
            if (!option("RTFExport_IncludeHyperlinks"))
                return;
            // Method 1 writes a link and method 2 puts the picture itself into the text, where
            // addImage encodes it anew as PNG. With another value nothing is written.
            if (KPExportOptions::rtfExportOption_PictureExportMethod(_options) == 1) {
                addLink(attachment);
            } else if (KPExportOptions::rtfExportOption_PictureExportMethod(_options) == 2) {
                const QByteArray data = attachment.targetData();
                if (!data.isEmpty())
                    addImageParagraph(QImage::fromData(data));
            }
            return;
        case KPReferenceNode::SubtypeVideo:
            if (option("RTFExport_IncludeVideoFiles"))
                addLink(attachment);
            return;
        case KPReferenceNode::SubtypeSound:
            if (option("RTFExport_IncludeSoundFiles"))
                addLink(attachment);
            return;
        case KPReferenceNode::SubtypeFlash:
            if (option("RTFExport_IncludeFlashFiles"))
                addLink(attachment);
            return;
        default:
            if (option("RTFExport_IncludeHyperlinks"))
                addLink(attachment);
            return;
        }
    }

    // Writes an attachment as one line of linked text. A file stored in the document is first
    // written to the resources folder, so that the link has something to point to; if there is no
    // folder, no data or the write fails, the link keeps its "local:" target.
    void Builder::addLink(KPReferenceNode &attachment)
    {
        QString target = attachment.targetRef();
        if (target.startsWith(QLatin1String("local:")) && !_resourcesPath.isEmpty()) {
            const QByteArray data = attachment.targetData();
            if (!data.isEmpty()) {
                // The 6 characters dropped are the "local:" prefix. The link takes what
                // writeNewFile returns rather than the name asked for.
                const QString name
                    = KPExportFiles::safeFileName(target.mid(6), QStringLiteral("attachment"));
                const QString written = KPExportFiles::writeNewFile(_resourcesPath, name, data);
                if (!written.isEmpty())
                    target = written;
            }
        }
        if (!target.isEmpty() && !target.contains(QLatin1Char(':')))
            target = (attachment.targetLocation() == KPReferenceNode::LocationMail
                             ? QStringLiteral("mailto:")
                             : QStringLiteral("file://"))
                + target;
        const QString title = attachment.title();
        QString line;
        // Both values go in with a single arg call, so a percent sequence in the title, such as
        // "%2", is not itself replaced.
        if (!title.isEmpty() && !target.isEmpty())
            line = QStringLiteral("%1 <%2>").arg(title, target);
        else
            line = title.isEmpty() ? target : title;
        if (line.isEmpty())
            return;
        AttributedString::Attributes attributes;
        if (!target.isEmpty())
            attributes.insert(AttributedString::Link, target);
        text.append(line, attributes);
        endParagraph();
    }

    // Writes a reference to the section of the branch at the other end. The level is that of the
    // branch the connection is listed under, and it decides whether a number is looked up at all.
    void Builder::addConnection(KPConnectionNode &connection, qint64 level)
    {
        KPBranchNode *target = connection.targetNode();
        if (!connection.includeInExport() || !target || !target->includeInExport())
            return;
        const QString id = target->uniqueId();
        QString section;
        bool placeholder = false;
        if (level <= _numberingUntil) {
            section = _sections.value(id);
            // The target comes later in the walk, or is never numbered. Its id fills the place for
            // now, and the position noted below lets replacePlaceholders find it again.
            if (section.isEmpty()) {
                section = id;
                placeholder = true;
                if (!_sections.contains(id))
                    _sections.insert(id, QString());
            }
        }
        const QString title = target->title();
        const QString lead = QStringLiteral("%1: %2: ").arg(title, _seeSection);
        // The position must be taken before the append: the current length plus the lead is
        // exactly where the id will begin.
        if (placeholder)
            _placeholders.append({ text.length() + lead.size(), id });
        text.append(lead + section + QLatin1Char(' ') + title,
            { { AttributedString::ForegroundColor, QColor(Qt::blue) } });
        endParagraph();
    }

    // Swaps each id written by addConnection for the section number now known. It must run after
    // the whole tree is written and before anything else changes the length of the text, since the
    // positions are plain offsets into it.
    void Builder::replacePlaceholders()
    {
        // From the end, so that the positions before stay where they were.
        for (auto it = _placeholders.crbegin(); it != _placeholders.crend(); ++it) {
            const auto &[position, id] = *it;
            // Read before the deletion, while the position still belongs to the id, so the number
            // keeps the colour of its line.
            const auto attributes = text.attributesAtIndex(position);
            text.deleteCharacters(position, id.size());
            const QString section = _sections.value(id);
            // A target outside the exported subtree or below the numbered levels has no section;
            // its id is simply removed.
            if (!section.isEmpty())
                text.insert(AttributedString(section, attributes), position);
        }
        _placeholders.clear();
    }

    // The attachment group of an RTF package, in code page 1252 bytes.
    QByteArray nextGraphicGroup(const QString &name, QSize twips)
    {
        return QByteArrayLiteral("{{\\NeXTGraphic ") + name.toLatin1() + " \\width"
            + QByteArray::number(twips.width()) + " \\height" + QByteArray::number(twips.height())
            + "}\xAC}";
    }

} // namespace rtfexportdetail
} // namespace

using namespace rtfexportdetail;

// Returns the stored map itself rather than a copy. The controller must have a document.
QVariantMap &KPRTFExport::exportOptionsForWindowController(KPWindowController *controller)
{
    ZT_ASSERT_PARAM(controller && controller->documentNode());
    return KPExportOptions::exportOptionsForDocument(
        *controller->documentNode(), QStringLiteral("export.rtf"));
}

void KPRTFExport::setMapPreviewSource(MapPreviewSource source)
{
    mapPreviewSource() = std::move(source);
}

platform::AttributedString KPRTFExport::attributedStringForWindowController(
    KPWindowController *controller, KPBranchNode *branchToExport, const QVariantMap &,
    const QString &externalResourcesPath)
{
    ZT_ASSERT_PARAM(controller && branchToExport);
    const QVariantMap &options = exportOptionsForWindowController(controller);
    QByteArray map;
    // The source is asked for a picture only when the option is on, so an export without the map
    // does not pay for drawing it.
    if (KPExportOptions::rtfExportOption_ExportMapView(options) && mapPreviewSource())
        map = mapPreviewSource()(controller);
    return attributedStringForBranch(*branchToExport, options, externalResourcesPath, map);
}

// Composes the title, the optional map and the tree. The order of the last steps matters:
// replacePlaceholders needs the offsets as addBranch left them, while fitting the pictures changes
// attributes only.
platform::AttributedString KPRTFExport::attributedStringForBranch(KPBranchNode &branchToExport,
    const QVariantMap &exportOptions, const QString &externalResourcesPath,
    const QByteArray &mapPicture)
{
    Builder builder(exportOptions, externalResourcesPath);
    builder.addTextParagraph(branchToExport.title(), builder.font(24, false), Qt::AlignHCenter);
    if (KPExportOptions::rtfExportOption_ExportMapView(exportOptions) && !mapPicture.isEmpty()) {
        QImage map = QImage::fromData(mapPicture);
        // Larger maps shrink until the longer side is 2048, so 4096 by 1024 becomes 2048 by 512.
        // Smaller ones are not enlarged.
        if (map.width() > mapPreviewSide || map.height() > mapPreviewSide)
            map = map.scaled(
                mapPreviewSide, mapPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        builder.addImageParagraph(map);
    }
    builder.addBranch(branchToExport);
    builder.replacePlaceholders();
    fitPicturesToPrintableWidth(builder.text);
    // The explicit move is needed, since a member of a local object is otherwise copied on return.
    return std::move(builder.text);
}

platform::AttributedString KPRTFExport::endParagraphString()
{
    return platform::AttributedString(QStringLiteral("\n"));
}

QByteArray KPRTFExport::rtfdTextFromAttributedString(const platform::AttributedString &text)
{
    // Each picture becomes a word the writer passes through untouched, and
    // that word then the package's reference to the picture's file.
    using platform::AttributedString;
    AttributedString marked;
    QList<QByteArray> groups;
    // The random part keeps the token from matching words of the user's text. It consists of ASCII
    // letters and digits, which RTF needs no escapes for.
    const QString token = QStringLiteral("ztrtfd") + QUuid::createUuid().toString(QUuid::Id128)
        + QStringLiteral("n");
    for (const AttributedString::Run &run : text.runs()) {
        const QVariant attachment = run.attributes.value(AttributedString::Attachment);
        if (!attachment.canConvert<platform::TextAttachment>()) {
            marked.append(text.string().mid(run.location, run.length), run.attributes);
            continue;
        }
        // Without its attachment the word is ordinary text to the RTF writer, which therefore does
        // not embed the picture. The other attributes stay with it.
        auto attributes = run.attributes;
        attributes.remove(AttributedString::Attachment);
        const auto picture = attachment.value<platform::TextAttachment>();
        QSize twips = picture.twips;
        if (twips.isEmpty())
            twips = QImage::fromData(picture.contents).size() * 20;
        // A run may cover several attachment characters with equal attributes; each one gets its
        // own word and group.
        for (qsizetype i = 0; i < run.length; ++i) {
            marked.append(token + QString::number(groups.size()) + QLatin1Char('e'), attributes);
            groups.append(nextGraphicGroup(picture.fileName, twips));
        }
    }
    QByteArray rtf = platform::RichTextRTF::rtfFromAttributedString(
        marked, WordRTFConverter::citationFieldCodec());
    // The groups go in only now because the writer would have escaped their braces and
    // backslashes. The closing "e" ends the number, so the word for picture 1 is not found inside
    // that for picture 12.
    for (qsizetype i = groups.size() - 1; i >= 0; --i)
        rtf.replace((token + QString::number(i) + QLatin1Char('e')).toLatin1(), groups.at(i));
    return rtf;
}

bool KPRTFExport::writeToPath(const platform::AttributedString &text, const QString &path,
    int outputFormat, platform::Error *outError)
{
    // Every format other than OutputRTFD gives a single file. QSaveFile puts it in place only on
    // commit, so a return before that leaves an existing file as it was.
    if (outputFormat != OutputRTFD) {
        QSaveFile file(path);
        const QByteArray rtf = WordRTFConverter::wordRTFWithDocumentAttributes(text);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()
            || !platform::commitSaveFile(file)) {
            return writeFailed(outError);
        }
        return true;
    }
    // The package is made whole beside the target and then takes its place,
    // so a failure leaves whatever was there untouched.
    const QFileInfo target(path);
    // Being in the target's own folder, the staging folder can be renamed into place without
    // copying between volumes. Until auto-removal is switched off below, every early return
    // deletes it with its contents.
    QTemporaryDir staging(
        target.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX").arg(target.fileName())));
    if (!staging.isValid()) {
        return writeFailed(outError);
    }
    // Pictures of different notes may share a name: each file gets its own.
    using platform::AttributedString;
    AttributedString named;
    QSet<QString> used;
    bool written = true;
    for (const AttributedString::Run &run : text.runs()) {
        auto attributes = run.attributes;
        const QVariant value = attributes.value(AttributedString::Attachment);
        if (value.canConvert<platform::TextAttachment>()) {
            auto picture = value.value<platform::TextAttachment>();
            const QString safe
                = KPExportFiles::safeFileName(picture.fileName, QStringLiteral("attachment"));
            QString name = safe;
            // Names are compared in lower case because some file systems treat "A.png" and "a.png"
            // as one file. TXT.rtf is reserved for the text of the package.
            for (int attempt = 1; used.contains(name.toLower()) || name == QLatin1String("TXT.rtf");
                 ++attempt)
                name = KPExportFiles::numberedFileName(safe, attempt);
            used.insert(name.toLower());
            // The final name goes back into the text, so that the references written into TXT.rtf
            // match the files in the folder.
            picture.fileName = name;
            attributes.insert(AttributedString::Attachment, QVariant::fromValue(picture));
            QFile file(QDir(staging.path()).filePath(name));
            // Flushed here: a full disk shows only when the buffer goes out.
            written = written && file.open(QIODevice::WriteOnly)
                && file.write(picture.contents) == picture.contents.size() && file.flush();
        }
        named.append(text.string().mid(run.location, run.length), attributes);
    }
    QFile rtf(QDir(staging.path()).filePath(QStringLiteral("TXT.rtf")));
    // Must be made from the renamed text, not from the one passed in, whose picture names may
    // differ from those on disk.
    const QByteArray rtfData = rtfdTextFromAttributedString(named);
    written = written && rtf.open(QIODevice::WriteOnly) && rtf.write(rtfData) == rtfData.size()
        && rtf.flush();
    // Closed before the folder is moved, since some systems refuse to rename a folder that holds
    // an open file.
    rtf.close();
    if (!written) {
        return writeFailed(outError);
    }
    // An existing target is first moved aside under a unique hidden name, because a rename does
    // not replace a folder with contents. If that move fails, the target is still in its place.
    const QString old = target.exists() ? target.absoluteDir().filePath(
                            QStringLiteral(".%1-old-%2")
                                .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128)))
                                        : QString();
    if (!old.isEmpty() && !QDir().rename(path, old)) {
        return writeFailed(outError);
    }
    if (!QDir().rename(staging.path(), path)) {
        // The new package could not take its place, so the former one gets its name back before
        // the error is returned.
        if (!old.isEmpty())
            QDir().rename(old, path);
        return writeFailed(outError);
    }
    // The staging folder is now the export itself, so the temporary object gives up its claim to
    // delete it.
    staging.setAutoRemove(false);
    if (!old.isEmpty()) {
        // What stood at the path may have been a package or a single file, and each needs its own
        // way of removal.
        if (QFileInfo(old).isDir())
            QDir(old).removeRecursively();
        else
            QFile::remove(old);
    }
    return true;
}
