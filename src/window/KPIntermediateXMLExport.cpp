/*
 * Writes a document as intermediate XML, optionally transformed by an XSLT stylesheet.
 * exportDocument() loads the stylesheet, write() builds and transforms the XML, and replaceFile()
 * puts the bytes on disk; a failure travels back as false with a reason, which exportDocument()
 * shows in an alert.
 */
#include "window/KPIntermediateXMLExport.h"

#include "foundation/LIBXML.h"
#include "foundation/QNAlertPanel.h"
#include "package/KPZentalyExporter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "platform/XMLDocument.h"
#include "window/KPExportPanels.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace KPIntermediateXMLExport {

namespace {

    QString tr(const char *text)
    {
        return QCoreApplication::translate("KPIntermediateXMLExport", text);
    }

    // Stores the text if the caller wants one and returns false, so that a failing step can end in
    // a single return.
    bool fail(QString *reason, const QString &text)
    {
        if (reason)
            *reason = text;
        return false;
    }

} // namespace

bool replaceFile(const QString &path, const QByteArray &data, QString *reason)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s answer: a buffered
    // flush that ends short is not reported, and commit() would then put
    // the cut file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(reason, file.errorString());
    if (file.write(data) != data.size()) {
        // Read before cancelWriting(), which sets an error text of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        return fail(reason, error);
    }
    if (!platform::commitSaveFile(file))
        return fail(reason, file.errorString());
    return true;
}

QByteArray stylesheetNamed(const QString &name)
{
    return platform::Bundle::main().dataForResource(
        name, QStringLiteral("xsl"), QStringLiteral("XSL"));
}

bool write(
    KPDocumentNode &document, const QByteArray &stylesheet, const QString &path, QString *reason)
{
    std::shared_ptr<platform::XMLDocument> xml
        = KPZentalyExporter::intermediateXMLDocument(document);
    if (!xml)
        return fail(reason, tr("The document could not be written as XML."));
    // Empty data means no transformation, so a caller that needs a stylesheet must check for a
    // missing one itself.
    if (!stylesheet.isEmpty()) {
        platform::Error error;
        xml = LIBXML::objectFromXMLLibByApplyingXSLT(*xml, stylesheet, {}, &error);
        if (!xml)
            return fail(reason,
                error.localizedFailureReason.isEmpty() ? tr("The transformation failed.")
                                                       : error.localizedFailureReason);
    }
    // The XML is complete in memory before the file is opened, so a failed transformation does not
    // touch the old file.
    return replaceFile(path, xml->XMLData(platform::XMLNode::PrettyPrint), reason);
}

bool exportDocument(KPDocumentNode &document, const QString &stylesheetName, const QString &path)
{
    QString reason;
    bool written = false;
    if (stylesheetName.isEmpty()) {
        written = write(document, {}, path, &reason);
    } else {
        const QByteArray stylesheet = stylesheetNamed(stylesheetName);
        // A named stylesheet that comes back empty stops here: write() would take it as no
        // stylesheet and put plain intermediate XML in the file.
        written = !stylesheet.isEmpty() && write(document, stylesheet, path, &reason);
        if (stylesheet.isEmpty())
            reason = tr("The program's stylesheet \"%1\" is missing.").arg(stylesheetName);
    }
    if (!written) {
        qWarning("Could not write document out...");
        QNRunAlertPanel(tr("Failed to create the document"), reason, tr("OK"));
        return false;
    }
    KPExportPanels::current().revealFile(path);
    return true;
}

} // namespace KPIntermediateXMLExport
