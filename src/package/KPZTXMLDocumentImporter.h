#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"
#include "package/KPDocumentImporter.h"
#include "platform/Error.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class KPBranchNode;
class KPCalendarNode;
class KPDocumentNode;
class KPNode;
class KPPictureNode;
class KPProjectNode;
class KPTaskNode;
class KPWeekDayNode;

namespace platform {
class XMLDocument;
class XMLElement;
} // namespace platform

// Reads an intermediate XML document (root "tqzt:Zentaly", see
// KPZentalyExporter) into a new document node. XML importers of other
// programs derive from it: they turn their own XML into the dialect and
// leave the building to this class.
//
//     KPZTXMLDocumentImporter importer;
//     platform::Error error;
//     if (!importer.isValidSourceData(bytes, &error))
//         return fail(error);
//     std::shared_ptr<KPDocumentNode> document = importer.generateDocumentNode();
//
// Outside XML is parsed without network, DTD loading or external entities.
// An importer reads one file once. Main thread only.
class KPZTXMLDocumentImporter : public KPDocumentImporter
{
public:
    // The document type names this importer reads.
    static const QString KPFormatZTXML;
    static const QString KPXMLDocument;
    // Exception periods longer than this many days are cut to it.
    static constexpr qint64 maximumExceptionPeriodDays = 3660;

    KPZTXMLDocumentImporter();
    ~KPZTXMLDocumentImporter() override;
    Q_DISABLE_COPY_MOVE(KPZTXMLDocumentImporter)

    static QString iconName() { return QStringLiteral("i_zentalyxml"); }
    virtual QStringList extensions() const { return { QStringLiteral("xml") }; }
    bool isAsynchonus() const { return true; }

    // Parses the data; keeps it when its root is "tqzt:Zentaly".
    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
    // The document read; the same node on later calls; null on failure.
    std::shared_ptr<KPDocumentNode> generateDocumentNode() override;
    // The generated node once it has finished loading.
    std::shared_ptr<KPDocumentNode> documentNode() override;

    // The element name checks; subclasses may use another prefix.
    virtual bool isNameOfElement(const platform::XMLElement &element, const QString &name) const;
    virtual QString getFullElementName(const QString &name) const;
    std::shared_ptr<platform::XMLElement> findChildFrom(
        const platform::XMLElement &element, const QString &name) const;

    // The value notations.
    static QColor colorFromString(const QString &text);
    static std::optional<QFont> fontFromXMLString(const QString &text);
    static std::optional<QNDateTime> xmlTimeToDateTime(const QString &text);
    static std::optional<QNDateTime> xmlDatedateToDateTime(const QString &text);
    static std::optional<QNDateTime> xmlDateTimeToDateTime(const QString &text);
    static std::optional<QNTimeSpanTask> xmlTimeSpanToTimeSpanTask(const QString &text);
    // The link class of a path: 4 e-mail, 3 web, 1 folder, a file subtype, or 0.
    static qint32 hyperlinkType(const QString &text);

    // Resource hooks: a local file for a path named by the document, and the
    // data of an embedded resource (none in this class).
    virtual QString findLocalPath(const QString &path) const;
    virtual QByteArray resourceForPath(const QString &path) const;
    // Whether a file is at the path (a relative one beside the source).
    bool isFileAt(const QString &path) const;
    // Tells the user of a picture the document names but no file holds.
    void warnMissingPicture(const QString &path, KPNode &owner) const;

    // Project information sheets: a calendar or resource list read alone.
    std::shared_ptr<KPCalendarNode> generateCalendar();
    std::shared_ptr<KPProjectNode> generateProject();
    bool importTaskResourcesToDocument(KPDocumentNode *document);

protected:
    // Import steps: YES to go on, NO to stop.
    bool importChildNodes(
        const platform::XMLElement &element, KPBranchNode *parent, const QString &elementName);
    bool importNode(const platform::XMLElement &element, KPBranchNode *parent);
    bool importBrunchText(const platform::XMLElement &element, KPBranchNode &branch);
    bool importBranchPicture(const platform::XMLElement &element, KPBranchNode &branch);
    bool importBranchBoundary(const platform::XMLElement &element, KPBranchNode &branch);
    bool importComment(const platform::XMLElement &element, KPBranchNode &branch);
    bool importExternal(
        const platform::XMLElement &element, KPNode &node, const QString &elementName);
    bool importFloatingPicture(const platform::XMLElement &element, KPNode &node);
    bool importFloatingComment(const platform::XMLElement &element, KPNode &node);
    bool importRelation(const platform::XMLElement &element, KPBranchNode &branch);

    // Project data (KPZTXMLDocumentImporterTasks.cpp).
    bool importTimeInfo(const platform::XMLElement &element, KPBranchNode &branch);
    bool importTask(const platform::XMLElement &timeInfo, KPBranchNode &branch);
    bool importTaskResources(const platform::XMLElement &root, KPDocumentNode &document);
    bool importBranchResourceAssignments(const platform::XMLElement &element, KPBranchNode &branch);
    bool importProject(KPProjectNode &project, const platform::XMLElement &element);
    bool importCalendar(KPCalendarNode &calendar, const platform::XMLElement &element);
    bool importCalendarData(KPCalendarNode *calendar, const platform::XMLElement &weekDays);
    bool importWeekDayWorkingTimes(KPWeekDayNode &day, const platform::XMLElement &element);
    void importFurtherCalendars(KPProjectNode &project, const platform::XMLElement &element);
    void resolveTaskLinks();

    // Notes, attachments and links (KPZTXMLDocumentImporterResources.cpp).
    bool importResources(const platform::XMLElement &element, KPBranchNode &branch);
    bool importAttachment(const platform::XMLElement &element, KPBranchNode &branch);
    bool importHyperlink(const platform::XMLElement &element, KPBranchNode &branch);
    bool importRtf(const platform::XMLElement &element, KPBranchNode &branch);
    bool importASCII(const platform::XMLElement &element, KPBranchNode &branch);
    bool importHTML(const platform::XMLElement &element, KPBranchNode &branch);

    // The integer a text begins with (0 when none), bounded far beyond any
    // real value so that sums of them cannot overflow.
    static qint64 leadingInteger(const QString &text);
    // Attribute readers: absent attributes give nothing.
    static std::optional<QString> attribute(
        const platform::XMLElement &element, const QString &name);
    static std::optional<qint64> integerAttribute(
        const platform::XMLElement &element, const QString &name);
    static std::optional<double> decimalAttribute(
        const platform::XMLElement &element, const QString &name);
    static std::optional<bool> flagAttribute(
        const platform::XMLElement &element, const QString &name);

    std::shared_ptr<platform::XMLDocument> _intermediateXmlDoc;
    // Branch number as written to the unique id of the branch read for it.
    QHash<QString, QString> _intermediateXmlNodeNames;
    // Task unique id to the elements of its Predecessors.
    QHash<QString, QList<std::shared_ptr<platform::XMLElement>>> _predecessors;
    // Branch unique id to the Relation records read for it, in order.
    QHash<QString, QList<QVariantMap>> _lostConnections;
    QStringList _lostConnectionOrder;

    bool _generated = false;
    QMutex _lock;

private:
    bool hasIntermediateRoot() const;
    void resolveConnections();
    void readRootSettings(const platform::XMLElement &root);
    // Size (the given one, else the natural size fitted) and opacity.
    void applyPictureStyle(
        KPPictureNode &picture, const platform::XMLElement &element, const QSize &natural);
};
