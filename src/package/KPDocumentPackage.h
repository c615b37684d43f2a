#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class KPDocumentNode;
class KPNode;
class KPReferenceNode;

namespace platform {
struct Error;
class XMLDocument;
class XMLElement;
} // namespace platform

// The package side of a document node: a `ztdx` package is a zip container
// whose entries are the document's parts. The node keeps the container for
// its whole life; saving rewrites only the parts the node owns, so parts
// written by other components or other versions survive byte for byte.
//
//     platform::Error error;
//     auto node = KPDocumentPackage::initWithZipData(bytes, &error);
//     if (!node)
//         return fail(error.localizedFailureReason);
//     ...
//     const QByteArray saved = KPDocumentPackage::zipData(*node, &error);
//
// A damaged package opens with what can be read; what could not be read is
// reported as warnings on the document node. Main thread only.
class KPDocumentPackage
{
public:
    // Part and element names of the format.
    static const QString mainPartName; // "ZentalyData"
    static const QString rootElementName; // "TQDocument3"
    static const QString resourcesFolder; // "Resources"
    static const QString settingsFolder; // "ztsettings"
    // The fixed object ids, written and compared in this exact form.
    static const QString mainLegendId;
    static const QString mainStyleId;
    static const QString mainContainerId;
    // What the "origin" and "build" attributes say about this program.
    static const QString applicationIdentifier;
    static const QString applicationBuild;

    // Opening: null with the reason in outError when the bytes hold no
    // readable document.
    static std::shared_ptr<KPDocumentNode> initWithZipData(
        const QByteArray &data, platform::Error *outError);
    // The reason given for a file of no bytes.
    static QString emptyFileReason();
    // What opening could not read of a package whose main part it read: the
    // parts that are damaged (unreadable, repaired, or the one the file ends
    // inside), in package order, and whether the file ends before the
    // package does, taking unnamed parts with it. Saving over such a file
    // would make the loss permanent.
    struct Damage
    {
        QStringList parts;
        bool truncated = false;
        bool isEmpty() const { return parts.isEmpty() && !truncated; }
    };
    static Damage damage(const KPDocumentNode &node);
    // Records a part that could not be read, once.
    static void noteDamagedPart(KPDocumentNode &node, const QString &name);
    // Saving: the package bytes after writing every part the node owns; empty
    // with outError filled when a part cannot be made.
    static QByteArray zipData(KPDocumentNode &node, platform::Error *outError);
    // Brings the embedded icon items in line with the icons in use (an item
    // from the icon library for each that has none, none for an icon no
    // longer used), without an undo step; saving runs it first.
    static void refreshEmbeddedIcons(KPDocumentNode &node);

    // XML parts are parsed leniently: malformed markup is repaired where the
    // parser can, with the parser's complaint in outError beside the result.
    static std::shared_ptr<platform::XMLDocument> loadXMLData(
        const QByteArray &data, platform::Error *outError);
    // A new document with the empty root element every part uses.
    static std::shared_ptr<platform::XMLDocument> XMLDocument();

    // Parts by name, compared without regard to case.
    static bool hasDataNamed(const KPDocumentNode &node, const QString &name);
    // With match on, the name is a POSIX extended expression; the first entry
    // that matches is taken unless it is the expression itself.
    static QByteArray dataNamed(const KPDocumentNode &node, const QString &name, bool match = false,
        QString *matchedName = nullptr);
    static void removeDataNamed(KPDocumentNode &node, const QString &name);
    // Null data removes the part.
    static void setDataNamed(KPDocumentNode &node, const QByteArray &data, const QString &name);
    // Null without error for a missing part.
    static std::shared_ptr<platform::XMLDocument> xmlNamed(
        const KPDocumentNode &node, const QString &name, platform::Error *outError);
    // Stores nothing and answers false when outError already holds an error,
    // so that after the first failure of a save no later part is replaced.
    static bool setXmlNamed(KPDocumentNode &node, const platform::XMLDocument &document,
        const QString &name, platform::Error *outError);
    // The "<name>.plist" part as a dictionary; empty without error when the
    // part is missing, empty with "invalid content" when it is no dictionary.
    static QVariantMap plistNamed(
        const KPDocumentNode &node, const QString &name, platform::Error *outError);
    static bool setPlistNamed(KPDocumentNode &node, const QVariantMap &plist, const QString &name,
        platform::Error *outError);

    // The main part.
    static std::shared_ptr<platform::XMLElement> XMLElement(KPDocumentNode &node);
    static std::shared_ptr<platform::XMLDocument> XMLDocument(KPDocumentNode &node);
    static bool loadXML(
        KPDocumentNode &node, const platform::XMLElement &root, platform::Error *outError);
    // Repairs what reading left inconsistent; the document class runs it
    // after every read.
    static void validateContent(KPDocumentNode &node);
    static qint32 documentLayoutTag(const KPDocumentNode &node);
    // Without undo: opening converts old time scales.
    static void setTimeScaleType(KPDocumentNode &node, qint32 type);

    // Embedded files: entries of the folder "Resources", referred to as
    // "local:Resources/<name>".
    static bool isInternalResource(const QString &reference);
    // The entry paths of the folder "Resources" as the package was opened.
    static const QSet<QString> &embeddedResources(KPDocumentNode &node);
    static QByteArray internalResourceForName(KPDocumentNode &node, const QString &name);
    static void setInternalResource(
        KPDocumentNode &node, const QByteArray &data, const QString &name);
    static void removeInternalResourceForName(KPDocumentNode &node, const QString &name);
    // Stores the bytes under a free name made from the preferred one and
    // answers its reference.
    static QString addInternalResource(
        KPDocumentNode &node, const QByteArray &data, const QString &preferedName);
    // The entry paths ("Resources/...") that the document's references use.
    static QSet<QString> internalResourcePaths(KPDocumentNode &node);
    // The objects that use embedded files, each once and in this order: of
    // every branch its embedded attachments, the related links of its text
    // notes, its embedded picture and the icon items of its icons; the
    // floating pictures; the icon items of the legend's icons. An icon the
    // installed icon library lacks is logged and warned about on the
    // document (with the icon and its user); with embedIcons, a library icon
    // the document holds no item for is embedded first.
    static QList<KPNode *> internalResources(KPDocumentNode &node, bool embedIcons = true);
    // The attachments of all branches whose target is a linked file.
    static QList<KPReferenceNode *> externalResources(KPDocumentNode &node);

    // Additional folders: the folders of linked files (the dictionary's
    // operations are the document node's). Only the folder paths are stored
    // in the main part.
    static QVariantMap &additionalFolders(KPDocumentNode &node);

    // A local file for a resource the converter asks about. A "file:" path
    // that no longer exists is looked for beside the converter's input file
    // (inputFilePath) under its last 1, 2 ... components; anything else, and
    // what cannot be found, is answered unchanged (a "file:" one without its
    // prefix). The media catalog and the preview requests are answered by
    // the converter host, which holds those services.
    static QString pathForResource(const QString &resource, const QString &inputFilePath);
    // The same with the services this program holds: a media-catalog
    // reference ("$MMCDIR..." or "mmc:<id>") answers the catalog item's file
    // (none when the installed catalog lacks it); "kpcvt://MindMapPreview/"
    // the document's preview and "kpcvt://BranchIcons/<name>" the icon of
    // the installed icon library, written to a new temporary file as JPEG
    // for "image/jpg", TIFF for "image/tiff" or "image/tif", else PNG (none
    // when it cannot be written; the text unchanged when there is no
    // picture).
    static QString pathForResource(KPDocumentNode *node, const QString &resource,
        const QString &inputFilePath, const QString &mimeType);

    // Side parts.
    static std::shared_ptr<platform::XMLDocument> styleXMLDocumentForStyleName(
        KPDocumentNode &node, const QString &name);
    // Type 2 "preview.jpg", 3 "preview.png", any other "preview"; null data
    // removes that part.
    static void setPreviewData(KPDocumentNode &node, const QByteArray &data, qint32 type);
    // The bytes of the first preview (or thumbnail) part that exists.
    static QByteArray previewData(const KPDocumentNode &node);
    static QByteArray thumbnailData(const KPDocumentNode &node);
    // The legend part; none when the legend is empty and the package has no
    // such part. The citations and bibliography-source parts are made with a
    // new id at every call.
    static std::shared_ptr<platform::XMLDocument> legendXML(KPDocumentNode &node);
    static std::shared_ptr<platform::XMLDocument> citationsXML(KPDocumentNode &node);
    static std::shared_ptr<platform::XMLDocument> bibliographySourcesXML(KPDocumentNode &node);
    // The sources of a document in the bibliography part's form; an item that
    // cannot be read is left out.
    static QList<std::shared_ptr<KPNode>> bibliographySourcesFromXML(
        const platform::XMLDocument &document, KPNode *parent = nullptr);

    // The settings container of that name read from its part, else a new
    // empty one, with the document as parent; the document node asks for it
    // once and holds it (KPDocumentNode::ztSettingsForName).
    static std::shared_ptr<KPNode> ztSettingsContainer(KPDocumentNode &node, const QString &name);
    static QStringList knownSettingsNames();

private:
    static void loadZTSettings(KPDocumentNode &node);
    static std::shared_ptr<KPNode> readZTSettings(KPDocumentNode &node, const QString &name);
    static void loadSideParts(KPDocumentNode &node);
    static KPNode *embeddedIconForCensus(
        KPDocumentNode &node, const QString &icon, KPNode *user, bool embedIcons);
    // The library icon's embedded item, made without an undo step.
    static KPNode *embedLibraryIconUnrecorded(KPDocumentNode &node, const QString &icon);
    static void saveSideParts(KPDocumentNode &node, platform::Error *outError);
    static void reportUnusedResources(KPDocumentNode &node);
    static void reportDamagedParts(KPDocumentNode &node);
    static QString storedDocumentType(KPDocumentNode &node);
    static void loadAdditionalFolders(KPDocumentNode &node, const platform::XMLElement &list);
    static std::shared_ptr<platform::XMLElement> additionalFoldersXMLElement(KPDocumentNode &node);
    static void validateAdditionalFolders(KPDocumentNode &node);
};
