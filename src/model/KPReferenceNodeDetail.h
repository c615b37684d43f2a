#pragma once

// What the files implementing KPReferenceNode share; no other class includes it.

#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "platform/Bundle.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"

#include <QFileInfo>

namespace referencedetail {

inline const QString citationNodesKey = QStringLiteral("KPCitationNodes");

inline QString localized(const char *key)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(key));
}

inline QString afterFirstColon(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.mid(colon + 1);
}

inline QString lastPathComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

inline bool isRegularFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && !info.isDir();
}

using NodeList = QList<std::shared_ptr<KPNode>>;

// A part of the document's package, as the reference host sees it.
inline QByteArray packageData(KPDocumentNode *document, const QString &path)
{
    KPReferenceHost *host = KPReferenceHost::of(document);
    return host ? host->packageData(path) : document->dataNamed(path);
}

inline NodeList deepCopies(const NodeList &nodes)
{
    NodeList copies;
    copies.reserve(nodes.size());
    for (const auto &node : nodes)
        copies.append(node->copy());
    return copies;
}

// Writes a value the save itself produces: no undo step, no message.
inline void storeQuietly(PMStorage &storage, const QString &key, const QVariant &value)
{
    storage.suspendNotify();
    storage.makePropertyWithName(key)->setValue(value);
    storage.resumeNotify();
}

} // namespace referencedetail
