#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

#include "platform/XMLDocument.h"

// The small XML files that the Office element builders fill with values,
// read once each from the converter's resource folder (found by file name
// anywhere below it, as the converter finds its own) and kept.
//
//     auto filled = KPExportXMLTemplateManager::sharedManager().filledTemplate(
//         QStringLiteral("CommentTemplate.xml"), { { QStringLiteral("__COMMENT_ID__"), id } });
class KPExportXMLTemplateManager
{
public:
    explicit KPExportXMLTemplateManager(const QString &templatesFolderPath);

    // Over the converter's folder of the program's resources; main thread only.
    static KPExportXMLTemplateManager &sharedManager();

    // The file's text; nothing when it cannot be read (and the next call tries again).
    std::optional<QString> templateNamed(const QString &name);

    // The template with each marker replaced by its value, escaped for XML
    // text and attributes, in the order given; markers the caller does not
    // know are emptied. A marker named in `verbatim` takes its value as
    // markup (an attribute the caller made). Parsed leniently; null when the
    // template is missing or the result does not parse.
    platform::XMLDocumentPtr filledTemplate(const QString &name,
        const QList<std::pair<QString, QString>> &values, const QSet<QString> &verbatim = {});

    static QString escapedForXML(const QString &value);

private:
    QString _templatesFolderPath;
    QHash<QString, QString> _templatesCache;
};
