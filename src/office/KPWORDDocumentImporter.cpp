/*
 * Builds maps from Word documents in two ways. For the XML format, generateDocumentNode settles
 * the namespace prefixes, and Import::run then sends each paragraph of the body to readPictures or
 * readText, depending on whether it has text. Both work on `current`, the branch opened by the
 * latest heading, so the order of paragraphs decides where content goes, while prefixes of
 * bookmark names tell what it stands for. Connections are gathered by bookmark and get their
 * targets after the last paragraph. For the binary format an external program extracts the text,
 * which ends up in one note on the root.
 */
#include "office/KPWORDDocumentImporter.h"

#include "core/OfficePartNames.h"
#include "foundation/system/KPStringPathExtension.h"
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
#include "office/QNWordElements.h"
#include "office/QNWordNamespaces.h"
#include "office/QNWordParagraphReader.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "styles/PMFloatingStyle.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cmath>

namespace NS = QNWordNamespaces;
using platform::AttributedString;
using ElementPtr = std::shared_ptr<platform::XMLElement>;

namespace {
namespace wordimportdetail {

    using namespace QNWordElements;

    bool startsWith(const QString &name, const char *prefix) { return name.startsWith(QLatin1String(prefix)); }
    bool contains(const QString &name, const char *prefix) { return name.contains(QLatin1String(prefix)); }

    // The first line, its white space folded, cut to 50 characters.
    QString noteTitle(const QString &text)
    {
        qsizetype end = 0;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r')
            && text.at(end) != QChar(0x2029) && text.at(end) != QChar(0x2028))
            ++end;
        // The line end is taken along and left to the folding: "Plan\nmore" passes on "Plan\n".
        if (end < text.size())
            ++end;
        // The 50 characters are counted before the folding, with the line end among them.
        return KPStringPathExtension::stringByReplacingLineEndingsWithSpace(text.left(end).left(50));
    }

    // With empty text this gives an untitled note, which readPictures relies on: it adds the
    // picture and then sets the title.
    std::shared_ptr<KPCommentNode> addNote(KPBranchNode &branch, const AttributedString &text)
    {
        auto note = branch.addTextnote();
        note->setText(text);
        note->setTitle(noteTitle(text.string()));
        return note;
    }

    // What is known of one target bookmark: the branch that carries it and the connections that
    // lead to it. Either side may turn up first in the document, so both are collected under the
    // bookmark's name and joined at the end of run. `branch` stays null when no heading or title
    // carried the bookmark.
    struct Relation
    {
        KPBranchNode *branch = nullptr;
        QList<std::pair<KPBranchNode *, std::shared_ptr<KPConnectionNode>>> connections;
    };

    // One run of the import: the package's reader, the document being built
    // and where the next paragraphs go.
    class Import
    {
    public:
        Import(QNOfficePackage &package, QString embeddedFolder)
            : reader(package), package(package), embeddedFolder(std::move(embeddedFolder))
        {
        }

        std::shared_ptr<KPDocumentNode> run();

    private:
        void readPictures(const platform::XMLElement &paragraph, const QString &firstName);
        void readText(const platform::XMLElement &paragraph, const QList<ElementPtr> &bookmarks,
            const QString &firstName, const QString &text);
        void addBranch(const platform::XMLElement &paragraph, const QString &firstName, const QString &text, int level);
        void addConnection(const QString &text, const QString &bookmarkName, const QString &targetUid);
        void addFloatingPicture(const QByteArray &bytes, const QString &name, const QString &title, QPointF offset);
        void addEmbeddedFile(const QByteArray &bytes, const QString &name, const QString &description);
        void appendNoteText(const platform::XMLElement &paragraph);
        // Bookmarks without the target prefix are ignored. If two branches carry the same
        // bookmark, the later one replaces the earlier.
        void record(const QString &bookmarkName, KPBranchNode *branch)
        {
            if (startsWith(bookmarkName, KPWord_BOOKMARK_BRANCH_RELATION_TARGET_PREFIX))
                relations[bookmarkName].branch = branch;
        }

        QNWordParagraphReader reader;
        QNOfficePackage &package;
        QString embeddedFolder;
        std::shared_ptr<KPDocumentNode> document;
        // The branch that receives the next paragraph's content. run points it at the root before
        // the first paragraph and addBranch moves it on, so the read methods use it without a null
        // check. The document's tree owns the branch.
        KPBranchNode *current = nullptr;
        // The paragraph that names the root, chosen before the main loop; readText recognises it
        // by its address.
        ElementPtr titleParagraph;
        QHash<QString, Relation> relations;
        // The comments part's comments by id, read once; the last of an id wins.
        ElementPtr commentForId(const QString &id);
        // No value means the part has not been read yet. An empty table means it was read or is
        // absent, and it is not tried again.
        std::optional<QHash<QString, ElementPtr>> comments;
    };

    ElementPtr Import::commentForId(const QString &id)
    {
        if (!comments) {
            comments.emplace();
            QNOfficePackagePart *part = wordCommentsPart(package);
            const auto xml = part ? part->XMLPartDocument() : nullptr;
            for (const auto &node : xml ? NS::nodes(*xml, QStringLiteral("/w:comments/w:comment"))
                                        : QList<std::shared_ptr<platform::XMLNode>>()) {
                if (const auto element = node->asElement())
                    comments->insert(NS::attribute(*element, QStringLiteral("id")), element);
            }
        }
        // An unknown id gives null, which addBranch checks for.
        return comments->value(id);
    }

    // Works in three passes: the title paragraph gives the root its bookmark and picture, then the
    // paragraphs are read in document order, and last the connections are tied to their branches.
    // The last pass must stay at the end, as a connection may name a heading further down.
    std::shared_ptr<KPDocumentNode> Import::run()
    {
        document = std::make_shared<KPDocumentNode>();
        auto root = std::make_shared<KPBranchNode>();
        document->insertBranch(root, -1);
        root->setTitle(QStringLiteral("Root"));
        current = root.get();
        const ElementPtr body = reader.documentRoot()
            ? NS::lastElement(*reader.documentRoot(), QStringLiteral("/w:document/w:body"))
            : nullptr;
        // A package without a readable body gives a map with the single branch "Root".
        if (!body)
            return document;

        QList<ElementPtr> contents;
        // Only direct children of the body are taken, so a paragraph inside a table cell is not in
        // the list.
        for (const auto &child : body->childElements()) {
            if (NS::isWordElement(*child, QStringLiteral("p")) || NS::isWordElement(*child, QStringLiteral("altChunk")))
                contents.append(child);
        }
        // The first paragraph in the "Title" style is chosen; later ones become notes in readText.
        for (const auto &paragraph : std::as_const(contents)) {
            if (NS::isWordElement(*paragraph, QStringLiteral("p"))
                && QNWordParagraphReader::styleNameOfWordParagraph(*paragraph) == QLatin1String("Title")) {
                titleParagraph = paragraph;
                break;
            }
        }
        if (titleParagraph) {
            const auto bookmarks = reader.bookmarks(*titleParagraph);
            if (!bookmarks.isEmpty())
                record(QNWordParagraphReader::bookmarkName(*bookmarks.first()), root.get());
            if (const auto picture = QNWordParagraphReader::branchImageElementForBranchParagraph(*titleParagraph)) {
                const QByteArray bytes = reader.branchImageData(*picture);
                if (!bytes.isEmpty()) {
                    auto node = root->addPicture();
                    const QString name = QNWordParagraphReader::branchImageName(*picture);
                    node->addPictureData(bytes, QStringLiteral("%1.%2").arg(node->uniqueId(), QFileInfo(name).suffix()));
                    node->setTitle(name);
                }
            }
        }

        for (const auto &paragraph : std::as_const(contents)) {
            const auto bookmarks = reader.bookmarks(*paragraph);
            // The first bookmark alone decides how a paragraph's text or pictures are treated,
            // apart from connections, for which readText goes through all the bookmarks.
            const QString firstName = bookmarks.isEmpty() ? QString() : QNWordParagraphReader::bookmarkName(*bookmarks.first());
            const QString text = reader.stringOfWordParagraph(*paragraph);
            // Without text, the pictures are read unless the bookmark excludes them from import.
            // An excluded paragraph, like one without pictures, still gives its attached text
            // notes.
            if (text.isEmpty()) {
                if (!QNWordParagraphReader::pictureNodes(*paragraph).isEmpty()
                    && !contains(firstName, KPWord_BOOKMARK_IMAGE_NO_IMPORT_PREFIX)) {
                    readPictures(*paragraph, firstName);
                } else {
                    for (const AttributedString &note : reader.attachedTextNotes(*paragraph))
                        addNote(*current, note);
                }
                continue;
            }
            // The text has to come first: a heading opens its branch here, and the pictures of the
            // same paragraph then float at that new branch and not at the one before.
            readText(*paragraph, bookmarks, firstName, text);
            for (const auto &picture : QNWordParagraphReader::pictureNodes(*paragraph))
                addFloatingPicture(reader.pictureData(*picture), QNWordParagraphReader::pictureName(*picture), {}, {});
        }

        // Each connection to a bookmark reaches the branch that carries it;
        // one to a bookmark no branch carries is dropped.
        for (const Relation &relation : std::as_const(relations)) {
            for (const auto &[owner, connection] : relation.connections) {
                if (relation.branch)
                    connection->setTargetNode(relation.branch);
                else
                    owner->removeReference(connection);
            }
        }
        return document;
    }

    // One bookmark name decides for all pictures of the paragraph. The prefix may stand anywhere
    // in it, unlike in readText, which looks only at the start. The tests run in order, so the
    // first prefix found settles the case.
    void Import::readPictures(const platform::XMLElement &paragraph, const QString &firstName)
    {
        for (const auto &picture : QNWordParagraphReader::pictureNodes(paragraph)) {
            const QByteArray bytes = reader.pictureData(*picture);
            QString name = QNWordParagraphReader::pictureName(*picture);
            if (name.isEmpty())
                name = QStringLiteral("Picture");
            // An empty description falls back on the name, which is "Picture" at the least, so the
            // title is not left empty.
            QString description = QNWordParagraphReader::pictureDescription(*picture);
            if (description.isEmpty())
                description = name;
            if (contains(firstName, KPWord_BOOKMARK_IMAGE_BRANCH_PREFIX)) {
                auto node = current->addPicture();
                node->addPictureData(bytes, name);
                node->setTitle(description);
            } else if (contains(firstName, KPWord_BOOKMARK_IMAGE_FLOATING_PREFIX)) {
                addFloatingPicture(bytes, name, description, QNWordParagraphReader::offsetFromBookmark(firstName));
            } else if (contains(firstName, KPWord_BOOKMARK_IMAGE_ATTACHED_PREFIX)) {
                addEmbeddedFile(bytes, name, description);
            } else {
                // A picture in body text joins the branch's last note.
                std::shared_ptr<KPCommentNode> note;
                if (!current->textnotes().isEmpty())
                    note = std::dynamic_pointer_cast<KPCommentNode>(current->textnotes().last());
                // Also reached when the last note is not a KPCommentNode and the cast gave null.
                if (!note)
                    note = addNote(*current, {});
                AttributedString text = note->text().value_or(AttributedString());
                // The picture enters the text as a single attachment character whose attribute
                // carries the bytes. Its name comes from the document, so it is reduced to one
                // file name component first.
                const platform::TextAttachment attachment { KPOfficeOutputFolder::safeComponent(name), bytes, {} };
                text.append(QString(AttributedString::AttachmentCharacter),
                    { { AttributedString::Attachment, QVariant::fromValue(attachment) } });
                note->setText(text);
                // Only an untitled note takes a title here; one begun by a text paragraph keeps
                // the line it was named after.
                if (note->title().isEmpty())
                    note->setTitle(noteTitle(text.string()));
            }
        }
    }

    // Owned by the document and anchored at the current branch. Without bytes the node is still
    // made, with its title and offset but no picture data. Pictures found in a paragraph with text
    // come with no title and a zero offset.
    void Import::addFloatingPicture(const QByteArray &bytes, const QString &name, const QString &title, QPointF offset)
    {
        auto picture = std::make_shared<KPPictureNode>();
        document->addPicture(picture);
        picture->setFloatingTargetNode(current);
        if (!bytes.isEmpty())
            picture->addPictureData(bytes, name);
        if (!title.isEmpty())
            picture->setTitle(title);
        picture->floatingStyle()->setFloatingTargetOffset(offset);
    }

    void Import::addEmbeddedFile(const QByteArray &bytes, const QString &name, const QString &description)
    {
        // The name serves as the fallback link too: without bytes or a usable folder the
        // attachment points to the bare name.
        const QString link = KPOfficeOutputFolder::saveEmbeddedObject(*current, embeddedFolder, name, bytes, name);
        auto attachment = current->addAttachment();
        attachment->setTitle(description);
        KPIEOffice::linkAttachment(*attachment, link, KPIEOffice::hyperlinkType(link), false);
    }

    // Tries the roles of a paragraph in a fixed order and stops at the first that fits: title,
    // heading, floating comment, button or hyperlink, connection, and plain note text last. A
    // paragraph in a heading style therefore opens a branch even if its bookmark has one of the
    // other prefixes.
    void Import::readText(const platform::XMLElement &paragraph, const QList<ElementPtr> &bookmarks,
        const QString &firstName, const QString &text)
    {
        const QString style = QNWordParagraphReader::styleNameOfWordParagraph(paragraph);
        if (style == QLatin1String("Title")) {
            // Compared by address, since other paragraphs may have the same style and the same
            // text.
            if (titleParagraph && titleParagraph.get() == &paragraph)
                current->setTitle(text);
            else
                addNote(*current, reader.attributedStringOfWordParagraph(paragraph));
            return;
        }
        const int level = QNWordParagraphReader::branchLevelFromHeadingStyle(style);
        // A level below 1 means that the style is no branch heading.
        if (level >= 1) {
            addBranch(paragraph, firstName, text, level);
            return;
        }
        if (startsWith(firstName, KPWord_BOOKMARK_COMMENT_FLOATING_PREFIX)) {
            auto comment = std::make_shared<KPCommentNode>();
            comment->setPlainText(true);
            comment->setText(AttributedString(text));
            document->addComment(comment);
            comment->setTitle(text);
            comment->setFloatingTargetNode(current);
            comment->floatingStyle()->setFloatingTargetOffset(QNWordParagraphReader::offsetFromBookmark(firstName));
            return;
        }
        const bool button = startsWith(firstName, KPWord_BOOKMARK_BUTTON_ATTACHED_PREFIX);
        if (button || startsWith(firstName, KPWord_BOOKMARK_HYPERLINK_ATTACHED_PREFIX)) {
            auto attachment = current->addAttachment();
            // Only the last component without its final suffix is shown: "docs/report.v2.pdf"
            // gives "report.v2".
            attachment->setTitle(QFileInfo(text.section(QLatin1Char('/'), -1)).completeBaseName());
            const QString link = QNWordParagraphReader::hyperlink(paragraph);
            // A paragraph without a link still makes an attachment, with a title and no target.
            if (!link.isEmpty())
                KPIEOffice::linkAttachment(*attachment, link, KPIEOffice::hyperlinkType(link), button);
            if (button)
                attachment->setHtmlShowAsButton(true);
            return;
        }
        const QString targetUid = QNWordParagraphReader::connectionTargetUid(paragraph);
        const bool isTarget = startsWith(targetUid, KPWord_BOOKMARK_BRANCH_RELATION_TARGET_PREFIX);
        for (const auto &bookmark : bookmarks) {
            const QString name = QNWordParagraphReader::bookmarkName(*bookmark);
            if (startsWith(name, KPWord_BOOKMARK_BRANCH_CONNECTION_PREFIX)) {
                // The connection's own bookmark supplies the offsets and the link supplies the
                // target. With such a bookmark the paragraph ends here even if the link leads to
                // no branch, so its text does not turn into a note.
                if (isTarget)
                    addConnection(text, name, targetUid);
                return;
            }
        }
        if (isTarget) {
            // No connection bookmark was found, so the target's name is also the one searched for
            // offsets.
            addConnection(text, targetUid, targetUid);
            return;
        }
        appendNoteText(paragraph);
    }

    // Climbs from the current branch to the nearest ancestor whose level is smaller than the
    // heading's. With `current` at level 3, a heading of level 2 passes the branches at 3 and 2
    // and goes under the one at level 1. Equal levels are passed as well, which makes two headings
    // of one level siblings. The climb ends in any case at a branch without a parent.
    void Import::addBranch(const platform::XMLElement &paragraph, const QString &firstName, const QString &text, int level)
    {
        KPBranchNode *parent = current;
        while (parent->level() >= level && parent->parentBranch())
            parent = parent->parentBranch();
        auto branch = std::make_shared<KPBranchNode>();
        parent->insertBranch(branch, -1);
        branch->setTitle(text);
        // Connections find the branch through this entry, whether they were read before the
        // heading or come after it.
        record(firstName, branch.get());
        if (QNWordParagraphReader::styleNameOfSpecialParagraph(paragraph) == QLatin1String("CommentReference")
            || QNWordParagraphReader::hasComments(paragraph)) {
            const auto ids = NS::nodes(paragraph, QStringLiteral("w:r/w:commentReference/@w:id"));
            if (!ids.isEmpty()) {
                const ElementPtr found = commentForId(ids.last()->stringValue());
                const ElementPtr last = found ? NS::lastChild(*found, QStringLiteral("p")) : nullptr;
                const AttributedString comment = last ? reader.attributedStringOfWordParagraph(*last) : AttributedString();
                if (!comment.isEmpty()) {
                    // A comment node the branch already has is reused, so it does not get a second
                    // one.
                    auto node = branch->comment() ? branch->comment() : branch->addComment();
                    node->setText(comment);
                }
            }
        }
        // Text and pictures after this heading now go to the new branch, until the next heading
        // moves `current` again.
        current = branch.get();
    }

    // `bookmarkName` is only read for the two offsets, while `targetUid` is the key that leads to
    // the branch.
    void Import::addConnection(const QString &text, const QString &bookmarkName, const QString &targetUid)
    {
        auto connection = current->addConnection();
        connection->setTitle(text);
        const QPoint offset1 = QNWordParagraphReader::offsetFromBookmark(bookmarkName);
        const QPoint offset2 = QNWordParagraphReader::offset2FromBookmark(bookmarkName);
        connection->connectionStyle()->setConnectionOffset1(QPointF(offset1));
        connection->connectionStyle()->setConnectionOffset2(QPointF(offset2));
        // The subscript makes the entry if the target's heading has not been read yet; record
        // fills in its branch later.
        relations[targetUid].connections.append({ current, connection });
    }

    // Body paragraphs in a row build one note, joined by line breaks. "First" and then "Second"
    // under one heading give the note "First\nSecond", still titled "First", as the title is set
    // only when the note is made. A paragraph with attached text notes is different: each of these
    // becomes a note of its own.
    void Import::appendNoteText(const platform::XMLElement &paragraph)
    {
        const QList<AttributedString> chunks = reader.attachedTextNotes(paragraph);
        if (!chunks.isEmpty()) {
            for (const AttributedString &chunk : chunks)
                addNote(*current, chunk);
            return;
        }
        const AttributedString text = reader.attributedStringOfWordParagraph(paragraph);
        std::shared_ptr<KPCommentNode> note;
        if (!current->textnotes().isEmpty())
            note = std::dynamic_pointer_cast<KPCommentNode>(current->textnotes().last());
        if (!note) {
            addNote(*current, text);
            return;
        }
        AttributedString joined = note->text().value_or(AttributedString());
        joined.append(QStringLiteral("\n"));
        joined.append(text);
        note->setText(joined);
    }

} // namespace wordimportdetail
} // namespace

// The default folder is fixed here, before the document's title is known, so it carries the name
// "Root".
KPWORDDocumentImporter::KPWORDDocumentImporter(std::unique_ptr<QNOfficePackage> package)
    : _wordPackage(std::move(package)),
      _embeddedFileFolder(KPOfficeOutputFolder::documentsFolder(QStringLiteral("WordImport"), QStringLiteral("Root")))
{
}

KPWORDDocumentImporter::~KPWORDDocumentImporter() = default;

std::unique_ptr<KPWORDDocumentImporter> KPWORDDocumentImporter::importerWithWordXMLDocumentData(
    const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    auto package = QNOfficePackage::officePackageWithData(data, &error);
    if (!package) {
        platform::setError(outError, QStringLiteral("KPWORDDocumentImporter"), 1,
            error.localizedFailureReason.isEmpty() ? error.localizedDescription : error.localizedFailureReason,
            QStringLiteral("failed to open Word zip arhcive"));
        return nullptr;
    }
    return std::unique_ptr<KPWORDDocumentImporter>(new KPWORDDocumentImporter(std::move(package)));
}

// Lists the declarations of an element before those of its children, and children in document
// order. The caller depends on this order, because it decides which binding of a prefix counts as
// the first.
void KPWORDDocumentImporter::allNamespacesForXMLElement(
    const platform::XMLElement &element, QList<std::pair<QString, QString>> &namespaces)
{
    namespaces += element.orderedNamespaceDeclarations();
    for (const auto &child : element.childElements())
        allNamespacesForXMLElement(*child, namespaces);
}

std::shared_ptr<KPDocumentNode> KPWORDDocumentImporter::generateDocumentNode()
{
    // Producers declare namespaces on inner elements too, at times binding a
    // prefix afresh; read as one document, the first binding of a prefix
    // holds for every name written with it.
    const auto parts = _wordPackage->partsForContentType(
        QString::fromLatin1(OfficePartNames::kContentType_Openxmlformats_Wordprocessingml_DocumentMain));
    // With no document part, or one without XML, the step is skipped and Import meets the missing
    // body itself.
    const auto xml = parts.isEmpty() ? nullptr : parts.last()->XMLPartDocument();
    if (const auto root = xml ? xml->rootElement() : nullptr) {
        QList<std::pair<QString, QString>> namespaces;
        allNamespacesForXMLElement(*root, namespaces);
        // Comes before Import, so that its lookups of names such as "w:body" meet the settled
        // prefixes.
        root->replaceNamespaceDeclarationsOfTree(namespaces);
    }
    return wordimportdetail::Import(*_wordPackage, _embeddedFileFolder).run();
}

// ---------------------------------------------------------------------------
// KPWORDBINARYDocumentImporter

QString &KPWORDBINARYDocumentImporter::converterProgram()
{
    // One string shared by the whole process: assigning through the returned reference changes the
    // program for all later imports.
    static QString program = QStringLiteral("antiword");
    return program;
}

// Passes the bytes to the converter in a temporary file and gathers its standard output as UTF-8.
// The text is complete before the importer exists, so generateDocumentNode has nothing left that
// can fail on the converter's side.
std::unique_ptr<KPWORDBINARYDocumentImporter> KPWORDBINARYDocumentImporter::importerWithWordBinaryDocumentData(
    const QByteArray &data, platform::Error *outError)
{
    // The time is in milliseconds, 30 seconds in all; 64 << 20 makes 67,108,864 bytes. Both limits
    // hold for the whole run and not for a single read.
    constexpr int timeLimit = 30000;
    constexpr qint64 outputLimit = qint64(64) << 20;
    // Returns a null pointer constant, so that `return fail(…)` fills in the error and gives an
    // empty result in one step.
    const auto fail = [&](const QString &reason) {
        platform::setError(outError, QStringLiteral("KPWORDBINARYDocumentImporter"), 1,
            QStringLiteral("The Word document could not be read."),
            QStringLiteral("failed to open Word binary file. ") + reason);
        return nullptr;
    };
    QTemporaryFile input;
    // The flush matters because another process opens the file by name and would not see bytes
    // still held in this one's buffer. The file is deleted when `input` goes out of scope, so
    // `input` has to outlive the converter.
    if (!input.open() || input.write(data) != data.size() || !input.flush())
        return fail(QStringLiteral("Its bytes could not be handed to the text reader."));
    QProcess process;
    // Width 0 makes antiword put a whole paragraph on one line; wrapped lines would otherwise cut
    // the title short and break up the note.
    process.start(converterProgram(), { QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0"), input.fileName() });
    if (!process.waitForStarted())
        return fail(QStringLiteral("The text reader \"%1\" is not installed.").arg(converterProgram()));
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    while (process.state() != QProcess::NotRunning) {
        // Each wait lasts 100 ms at most, so the limits are checked even while the converter
        // prints nothing.
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
        if (output.size() > outputLimit || timer.elapsed() > timeLimit) {
            process.kill();
            // The wait lets the killed process end before `process` and `input` are destroyed.
            process.waitForFinished();
            return fail(QStringLiteral("The text reader took too long or gave too much text."));
        }
    }
    // Picks up output that came in between the last read and the end of the process.
    output += process.readAllStandardOutput();
    // A crash and a nonzero exit code both count as failure, even if some text arrived. What the
    // converter wrote to standard error becomes the reason.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return fail(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    return std::unique_ptr<KPWORDBINARYDocumentImporter>(
        new KPWORDBINARYDocumentImporter(AttributedString(QString::fromUtf8(output))));
}

std::shared_ptr<KPDocumentNode> KPWORDBINARYDocumentImporter::generateDocumentNode()
{
    const QString &text = _attrString.string();
    qsizetype end = 0;
    // Plain spaces are passed over, but any other white space, such as a tab or a line break, ends
    // the title: "Annual report\nPart 1" gives "Annual report". An empty text gives an empty
    // title.
    while (end < text.size() && (text.at(end) == QLatin1Char(' ') || !text.at(end).isSpace()))
        ++end;
    auto document = std::make_shared<KPDocumentNode>();
    auto root = std::make_shared<KPBranchNode>();
    document->insertBranch(root, -1);
    root->setTitle(text.left(end));
    auto note = root->addTextnote();
    // The note holds the full text, with the words used as the title still at its start.
    note->setText(_attrString);
    return document;
}
