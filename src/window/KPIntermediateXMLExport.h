#pragma once

#include <QByteArray>
#include <QString>

class KPDocumentNode;

// The XML exports of a whole document: the intermediate XML as it is, or
// turned into another program's XML by one of the bundle's stylesheets
// ("XSL/Project XML.xsl", "XSL/opml.xsl"). The window's export commands and
// the export sheet's runs write through here:
//
//     if (KPIntermediateXMLExport::exportDocument(*node, QStringLiteral("opml"), path))
//         ...; // written and shown in the file manager
//
// The file is replaced whole or not at all. Main thread only.
namespace KPIntermediateXMLExport {

// Replaces the file with the data, whole or not at all: a write that ends
// short (a full disk) leaves the old file as it was. Shared by every export
// that writes one file.
bool replaceFile(const QString &path, const QByteArray &data, QString *reason = nullptr);

// The bundle's stylesheet of that name; empty when it is missing.
QByteArray stylesheetNamed(const QString &name);

// Writes the intermediate XML, transformed by the stylesheet when one is
// given, pretty printed. False with a reason when the stylesheet fails or
// the file cannot be written (the old file is then left as it was).
bool write(KPDocumentNode &document, const QByteArray &stylesheet, const QString &path,
    QString *reason = nullptr);

// Writes with the named bundle stylesheet (none for an empty name); shows
// the written file in the file manager, or alerts with the reason.
bool exportDocument(KPDocumentNode &document, const QString &stylesheetName, const QString &path);

} // namespace KPIntermediateXMLExport
