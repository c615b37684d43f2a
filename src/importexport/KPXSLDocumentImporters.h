#pragma once

#include "package/KPZTXMLDocumentImporter.h"

#include <memory>

class QNZipArchive;

// Importers of other programs' XML: each checks the root element, turns the
// document into the exchange dialect with its style sheet (resources/XSL,
// type "xsl") and leaves the building to KPZTXMLDocumentImporter.
//
//     KPOPMLDocumentImporter importer;
//     if (importer.setSourceData(bytes, &error))
//         document = importer.generateDocumentNode();
//
// Main thread only.
class KPXSLDocumentImporter : public KPZTXMLDocumentImporter
{
public:
    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
    // The built document, completed from the source once.
    std::shared_ptr<KPDocumentNode> generateDocumentNode() override;

    // The named sheet of the resource folder; empty when missing.
    static QByteArray styleSheetNamed(const QString &name);

protected:
    KPXSLDocumentImporter(QString type, QString root, QString sheet, bool tidy = false);

    // Runs the sheet over a parsed document; keeps and answers whether a
    // result was made.
    bool transform(const platform::XMLDocument &source, platform::Error *outError);
    const QString &type() const { return _type; }
    // What the source holds that its sheet cannot say in the exchange
    // dialect, given to the built document; nothing here.
    virtual void completeFromSource(KPDocumentNode &, const platform::XMLElement &) {}

private:
    std::shared_ptr<platform::XMLDocument> _source;
    bool _completed = false;
    QString _type;
    QString _root;
    QString _sheet;
    bool _tidy;
};

class KPVisualMindDocumentImporter : public KPXSLDocumentImporter
{
public:
    static const QString VisualMindDocumentType;
    KPVisualMindDocumentImporter();
    static QString iconName() { return QStringLiteral("i_xml"); }
};

class KPOPMLDocumentImporter : public KPXSLDocumentImporter
{
public:
    static const QString OPMLDocumentType;
    KPOPMLDocumentImporter();
    static QString iconName() { return QStringLiteral("i_opml"); }
    QStringList extensions() const override { return { QStringLiteral("opml") }; }

protected:
    // A root made for an untitled outline is named after the file.
    void completeFromSource(KPDocumentNode &document, const platform::XMLElement &opml) override;
};

class KPFreeMindDocumentImporter : public KPXSLDocumentImporter
{
public:
    static const QString FreeMindDocumentType;
    KPFreeMindDocumentImporter();
    static QString iconName() { return QStringLiteral("i_freemind"); }
    QStringList extensions() const override { return { QStringLiteral("mm") }; }

protected:
    // The map's sides and folded nodes, which the exchange dialect cannot
    // carry.
    void completeFromSource(KPDocumentNode &document, const platform::XMLElement &map) override;
};

// Opens Project files as task maps in the Gantt layout.
class KPProjectDocumentImporter : public KPXSLDocumentImporter
{
public:
    static const QString KPFormatProjectXML;
    KPProjectDocumentImporter();
    static QString iconName() { return QStringLiteral("i_msproject"); }
    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
};

// Mindjet maps: plain XML, or a zip archive with "Document.xml" whose other
// entries the map's "mmarch://" paths name.
class KPMindJetDocumentImporter : public KPXSLDocumentImporter
{
public:
    static const QString MindJetDocumentType;
    KPMindJetDocumentImporter();
    ~KPMindJetDocumentImporter() override;
    static QString iconName() { return QStringLiteral("i_mindmanager"); }
    QStringList extensions() const override
    {
        return { QStringLiteral("mmap"), QStringLiteral("xmmap") };
    }
    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
    QString findLocalPath(const QString &path) const override;
    QByteArray resourceForPath(const QString &path) const override;

    // The layout a map asks for by its sub-topic growth: 2 left-right, 5
    // top-down, else 0.
    static qint32 documentLayout(const platform::XMLDocument &map);

private:
    bool isValidXMLDocument(const QByteArray &data, platform::Error *outError);

    std::unique_ptr<QNZipArchive> _zipDoc;
};
