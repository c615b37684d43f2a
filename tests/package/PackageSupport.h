#pragma once

#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPWarning.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace packagetest {

inline QByteArray readFixture(const QString &name)
{
    QFile file(QDir(QStringLiteral(ZT_FIXTURES "/package")).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every live entry of a package, by name.
inline QMap<QString, QByteArray> partsOf(const QByteArray &package)
{
    QMap<QString, QByteArray> parts;
    const auto archive = QNZipArchive::initWithData(package);
    if (!archive)
        return parts;
    for (const auto &item : archive->items()) {
        if (!item.isDeleted())
            parts.insert(item.name(), archive->dataByPath(item.name()));
    }
    return parts;
}

// Fresh ids are made on every save; the node ids are compared on their own.
inline QByteArray withoutIds(QByteArray xml)
{
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    return QString::fromUtf8(xml).replace(id, QStringLiteral("{ID}")).toUtf8();
}

// The branch tree as "title [id]" lines, indented by level.
inline QStringList outline(KPDocumentNode &document)
{
    QStringList lines;
    for (KPBranchNode *branch : document.allBranches())
        lines << QString(branch->level() * 2, QLatin1Char(' ')) + branch->title()
                + QStringLiteral(" ") + branch->uniqueId();
    return lines;
}

inline QStringList warningMessages(const KPNode &node)
{
    QStringList messages;
    for (const auto &warning : node.warnings())
        messages << warning->message();
    return messages;
}

} // namespace packagetest
