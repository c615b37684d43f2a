/*
 * Turns the notes, files and links listed under a branch into child nodes of that branch. One walk
 * over the resource list looks at the first element of each item and hands it to the reader for
 * its kind; each reader then takes its values from attributes or element text and adds at most one
 * node. The readers put fallbacks in place of absent names and count an absent include flag as
 * included. They report success even when they add nothing, so one unusable resource does not end
 * the import.
 */
#include "package/KPZTXMLDocumentImporter.h"

#include "foundation/text/WordRTFConverter.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPZTXMLNames.h"
#include "platform/AttributedString.h"
#include "platform/RichTextRTF.h"
#include "platform/XMLElement.h"

#include <QFileInfo>
#include <QTextDocument>

namespace ztxmlresourcesdetail {

// Gives the name after the last separator, for Windows and POSIX paths alike. Trailing separators
// go first, so "C:\docs\" becomes "C:/docs" and yields "docs". A text without a separator comes
// back whole, because lastIndexOf gives -1 and the cut then starts at 0. A lone "/" yields an
// empty name.
QString lastPathComponent(const QString &path)
{
    QString portable = path;
    portable.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (portable.endsWith(QLatin1Char('/')) && portable.size() > 1)
        portable.chop(1);
    return portable.mid(portable.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace ztxmlresourcesdetail

qint32 KPZTXMLDocumentImporter::hyperlinkType(const QString &text)
{
    if (text.startsWith(QLatin1String("file:")) || text.mid(1, 2) == QLatin1String(":\\")) {
        const QString path = text.mid(text.indexOf(QLatin1Char(':')) + 1);
        // This asks the local disk, so a folder is recognised only where it exists. Any other path
        // is classed by its suffix alone.
        if (QFileInfo(path).isDir())
            return KPReferenceNode::SubtypeFolder;
        return KPReferenceNode::referenceTypeForFileType(QFileInfo(path).suffix());
    }
    if (text.startsWith(QLatin1String("mailto:")))
        return KPReferenceNode::SubtypeMail;
    // A text that matches no form, such as "notes/plan.txt", gives 0, which importHyperlink treats
    // as a file.
    return text.contains(QLatin1String("://")) ? KPReferenceNode::SubtypeWeb : 0;
}

// Fails only when the list holds something other than blank text or a resource item. Nodes added
// for earlier items stay on the branch in that case. An absent list counts as success.
bool KPZTXMLDocumentImporter::importResources(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto list = findChildFrom(element, ztxml::BranchResources);
    if (!list)
        return true;
    for (const auto &child : list->children()) {
        // Blank text between the items is layout, not content.
        if (child->kind() == platform::XMLNode::Kind::Text
            && child->stringValue().trimmed().isEmpty())
            continue;
        const auto item = child->asElement();
        if (!item || !isNameOfElement(*item, ztxml::ResourceItem))
            return false;
        // Only the first element of an item is read; an item without elements is skipped.
        const auto elements = item->childElements();
        if (elements.isEmpty())
            continue;
        const auto &first = *elements.first();
        QString name = first.name();
        // The prefix is 5 characters long, so "tqzt:Picture" and a bare "Picture" both reach the
        // same reader. A name that no case below knows is passed over without failing the import.
        if (name.startsWith(QLatin1String("tqzt:")))
            name = name.mid(5);
        // The results of the readers are not looked at, so the loop goes on to the next item
        // whatever they return.
        if (name == QLatin1String("Attachment") || name == QLatin1String("Picture")
            || name == QLatin1String("Sound") || name == QLatin1String("TextLink")
            || name == QLatin1String("Video") || name == QLatin1String("Flash"))
            importAttachment(first, branch);
        else if (name == ztxml::Hyperlink || name == QLatin1String("Button"))
            importHyperlink(first, branch);
        else if (name == ztxml::RtfText)
            importRtf(first, branch);
        else if (name == QLatin1String("ASCIIText"))
            importASCII(first, branch);
        else if (name == QLatin1String("HTMLText"))
            importHTML(first, branch);
        else if (name == QLatin1String("Relation"))
            importRelation(first, branch);
    }
    return true;
}

bool KPZTXMLDocumentImporter::importAttachment(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    using ztxmlresourcesdetail::lastPathComponent;
    const auto path = attribute(element, ztxml::Path);
    const bool include
        = integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0;
    // The value of this attribute is passed to the host along with the data, and the reference the
    // host returns becomes both target and title source. The Name attribute plays no part here.
    if (const auto embedded = attribute(element, QStringLiteral("Embedded"))) {
        const QByteArray data = path ? resourceForPath(*path) : QByteArray();
        KPReferenceHost *host = KPReferenceHost::of(_documentNode.get());
        // Checked before the node is created, so a resource without data leaves no empty
        // attachment behind. The base class supplies no data; a subclass has to override
        // resourceForPath for this path to add anything.
        if (data.isEmpty() || !host)
            return true;
        const auto attachment = branch.addAttachmentWithType(KPReferenceNode::SubtypeFile);
        const QString ref = host->addInternalResource(data, *embedded);
        attachment->setTargetRef(ref);
        attachment->setTitle(lastPathComponent(ref));
        attachment->setIncludeInExport(include);
        return true;
    }
    QString target = path.value_or(QString());
    // A path written on another machine may not exist here. The bare file name is then looked up
    // in the external resource folder: with the folder "/in", "C:\docs\plan.pdf" is tried as
    // "/in/plan.pdf". If that is missing too, the original path is kept.
    if (!target.isEmpty() && !QFileInfo::exists(target) && !externalResourcePath().isEmpty()) {
        const QString inFolder
            = externalResourcePath() + QLatin1Char('/') + lastPathComponent(target);
        if (QFileInfo::exists(inFolder))
            target = inFolder;
    }
    const auto attachment = branch.addAttachmentWithType(KPReferenceNode::SubtypeFile);
    attachment->setTitle(
        attribute(element, ztxml::Name)
            .value_or(path ? lastPathComponent(*path) : QStringLiteral("Attachment")));
    attachment->setFilePath(target);
    attachment->setIncludeInExport(include);
    return true;
}

// Path wins over Url, and Url over Email; with none of them no link is added. The subtype and
// location start as web values, and the cases below change them only where the reference is
// something else.
bool KPZTXMLDocumentImporter::importHyperlink(
    const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto path = attribute(element, ztxml::Path);
    const auto url = attribute(element, ztxml::Url);
    const auto email = attribute(element, ztxml::Email);
    qint32 subtype = KPReferenceNode::SubtypeWeb;
    qint32 location = KPReferenceNode::LocationURL;
    QString reference;
    if (path) {
        switch (hyperlinkType(*path)) {
        case KPReferenceNode::SubtypeMail:
            subtype = KPReferenceNode::SubtypeMail;
            location = KPReferenceNode::LocationMail;
            break;
        case KPReferenceNode::SubtypeWeb:
            break;
        case KPReferenceNode::SubtypeFolder:
            subtype = KPReferenceNode::SubtypeFolder;
            location = KPReferenceNode::LocationFile;
            break;
        default:
            subtype = KPReferenceNode::SubtypeFile;
            location = KPReferenceNode::LocationFile;
            break;
        }
        reference = *path;
        // A file URL keeps its path; a web address stays whole, scheme and all.
        const qsizetype scheme = path->indexOf(QLatin1String("://"));
        if (subtype != KPReferenceNode::SubtypeWeb && scheme >= 0 && scheme + 3 < path->size())
            reference = path->mid(scheme + 3);
    } else if (url) {
        reference = *url;
        if (url->startsWith(QLatin1String("mailto:"))) {
            subtype = KPReferenceNode::SubtypeMail;
            location = KPReferenceNode::LocationMail;
        } else if (url->startsWith(QLatin1String("file://"))) {
            subtype = KPReferenceNode::SubtypeFile;
        }
    } else if (email) {
        subtype = KPReferenceNode::SubtypeMail;
        location = KPReferenceNode::LocationMail;
        reference = email->startsWith(QLatin1String("mailto:")) ? email->mid(7) : *email;
    } else {
        return true;
    }
    const auto link = branch.addAttachmentWithType(subtype);
    // Only a path supplies a fallback title; a link from Url or Email without a Name gets an empty
    // one.
    link->setTitle(
        attribute(element, ztxml::Name)
            .value_or(path ? ztxmlresourcesdetail::lastPathComponent(*path) : QString()));
    link->setHtmlShowAsButton(true);
    link->setTargetRef(KPReferenceNode::targetRefWithLocation(location, reference));
    link->setIncludeInExport(
        integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0);
    return true;
}

namespace ztxmlresourcesdetail {

// Shared last step of the three note readers, which settle the text and its fallbacks beforehand.
// It adds a note on every call, even for empty text.
void addNote(KPBranchNode &branch, const platform::AttributedString &text, const QString &title,
    bool include)
{
    const auto note = branch.addTextnote();
    note->setText(text);
    note->setTitle(title);
    note->setIncludeInExport(include);
}

} // namespace ztxmlresourcesdetail

// Prefers the formatted text and falls back to the PlainText attribute, so a note is added even
// when the RTF cannot be used.
bool KPZTXMLDocumentImporter::importRtf(const platform::XMLElement &element, KPBranchNode &branch)
{
    const auto path = attribute(element, ztxml::Path);
    const QString name = attribute(element, ztxml::Name)
                             .value_or(path ? ztxmlresourcesdetail::lastPathComponent(*path)
                                            : QStringLiteral("Attachment"));
    const QString plain = attribute(element, ztxml::PlainText).value_or(QString());
    platform::Error error;
    const QByteArray rtf = QByteArray::fromBase64(element.stringValue().toLatin1());
    // Damaged Base64 still decodes to bytes; only an RTF document is read as one.
    const bool isRTF = rtf.trimmed().startsWith("{\\rtf");
    const platform::AttributedString text = isRTF ? platform::RichTextRTF::attributedStringFromRTF(
                                                rtf, WordRTFConverter::citationFieldCodec(), &error)
                                                  : platform::AttributedString();
    // The plain text serves as a check on the conversion: if it has 120 characters and the RTF
    // gave 80, content was lost and the plain text is used. Without PlainText its size is 0, and
    // any RTF converted without error passes.
    const bool readable = isRTF && error.isNull() && text.length() >= plain.size();
    ztxmlresourcesdetail::addNote(branch, readable ? text : platform::AttributedString(plain), name,
        integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0);
    return true;
}

bool KPZTXMLDocumentImporter::importASCII(const platform::XMLElement &element, KPBranchNode &branch)
{
    QString text = element.stringValue();
    // Line breaks arrive as the literal text "<br>", so "a<br>b" becomes two lines parted by a
    // carriage return. The match is case-sensitive.
    text.replace(QLatin1String("<br>"), QString(QChar(0x0D)));
    ztxmlresourcesdetail::addNote(branch, platform::AttributedString(text),
        attribute(element, ztxml::Name).value_or(QStringLiteral("Attachment")),
        integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0);
    return true;
}

bool KPZTXMLDocumentImporter::importHTML(const platform::XMLElement &element, KPBranchNode &branch)
{
    std::shared_ptr<platform::XMLElement> html;
    // The loop does not stop at a match, so the last "html" child is the one used. The name is
    // compared without a prefix.
    for (const auto &child : element.childElements()) {
        if (child->name() == QLatin1String("html"))
            html = child;
    }
    platform::AttributedString text;
    if (html) {
        QTextDocument document;
        document.setHtml(html->XMLString());
        if (!document.isEmpty())
            text = platform::AttributedString::fromTextDocument(document);
    }
    // Reached with no text when there is no "html" child or when it renders to nothing. PlainText
    // then takes over, and without that attribute no note is added.
    if (text.length() == 0) {
        const auto plain = attribute(element, ztxml::PlainText);
        if (!plain)
            return true;
        text = platform::AttributedString(*plain);
    }
    ztxmlresourcesdetail::addNote(branch, text,
        attribute(element, ztxml::Name).value_or(QStringLiteral("Attachment")),
        integerAttribute(element, ztxml::IncludeInExport).value_or(1) != 0);
    return true;
}
