#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class PMContextNode;
class PMStorage;

namespace platform {
struct Error;
class XMLDocument;
} // namespace platform

// A style document: a look for a map, kept as one group of property values
// per part of a document's style ("shared.styles", "mindmap.styles" ...),
// read from and written to a file of the type "styles" (a "TQDocument3" root
// with one "stylegroup" element per part, named by its "n" attribute).
//
//     platform::Error error;
//     ZTStyleDocument style(path, ZTStyleDocument::type(), &error);
//     if (!error.isNull()) ...
//     auto mindmap = style.styleForName(QStringLiteral("mindmap.styles"));
//
// A style document holds layout groups only: writing leaves out the common
// and user parts and every part that does not belong to the style's layout
// (which its user part names). Main thread only.
class ZTStyleDocument
{
public:
    // "styles": the one type name and extension of style documents.
    static QString type();
    static QStringList styleFileTypes() { return { type() }; }
    // The colour schemes of the bundle, read once; empty while missing.
    static QVariantList defaultColorStyles();

    ZTStyleDocument() = default;
    // Reads a file; the document exists also when reading failed, which the
    // error tells.
    ZTStyleDocument(const QString &path, const QString &typeName, platform::Error *outError);
    ZTStyleDocument(const QByteArray &data, const QString &typeName, platform::Error *outError);
    // The style of an open document: its own common, user and shared parts
    // (not copies) and a copy of each layout part it has.
    explicit ZTStyleDocument(PMContextNode *document);

    const QMap<QString, std::shared_ptr<PMStorage>> &styles() const { return _sheets; }
    // No storage removes the group.
    void setStyleForName(const std::shared_ptr<PMStorage> &style, const QString &name);
    // The name's extension must be "styles".
    std::shared_ptr<PMStorage> styleForName(const QString &name) const;
    // The part names without ".styles".
    QStringList layouts() const;

    const QString &documentPath() const { return _documentURL; }
    const QString &styleName() const { return _styleName; }
    void setStyleName(const QString &name) { _styleName = name; }
    const QImage &thumbnail() const { return _thumbnail; }
    void setThumbnail(const QImage &image) { _thumbnail = image; }

    std::shared_ptr<platform::XMLDocument> XMLDocument() const;
    std::shared_ptr<platform::XMLDocument> ZTXMLPSEDocument() const;
    // Fails, writing nothing, when there is no group to write; the old file
    // survives any failure.
    bool saveToURL(
        const QString &path, const QString &typeName, platform::Error *outError = nullptr) const;

    // Whether a part belongs in the file of a style for a layout family.
    static bool needInXMLRepresentationStyleWithName(const QString &part, const QString &layout);
    // The layout family the style's user part names; empty without one.
    QString layoutOfStyle() const;

private:
    bool _loadData(const QByteArray &data, const QString &typeName, platform::Error *outError);
    std::shared_ptr<platform::XMLDocument> document(bool PSE) const;

    QString _documentURL;
    QMap<QString, std::shared_ptr<PMStorage>> _sheets;
    QString _styleName;
    QImage _thumbnail;
};
