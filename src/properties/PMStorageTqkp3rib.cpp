/*
 * Loads a property storage from an XML file whose property elements sit in a namespace bound to a
 * fixed prefix. The path version reads and parses the file, then passes the document on; the
 * document version finds the URI bound to the prefix, queries with it and turns matches into
 * PMProperty objects. A file that does not open or parse, a missing namespace and a query without
 * matches all give null.
 */
#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QFile>

namespace {
namespace ribbonfile {

    const QString prefix = QStringLiteral("tqkp3rib");

    // The URI the document binds to the prefix, on the root or on any element
    // below it; empty when it declares none.
    QString namespaceURI(const platform::XMLElement &root)
    {
        // Breadth-first: elements leave at the front and children join at the back, so the
        // declaration nearest the root wins.
        QList<std::shared_ptr<const platform::XMLElement>> pending { root.asElement() };
        while (!pending.isEmpty()) {
            const auto element = pending.takeFirst();
            const QString uri = element->namespaceDeclarations().value(prefix);
            if (!uri.isEmpty())
                return uri;
            for (const auto &child : element->childElements())
                pending.append(child);
        }
        return {};
    }

} // namespace ribbonfile
} // namespace

std::shared_ptr<PMStorage> PMStorage::storageWithContentsOfRibbonFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const auto document
        = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
    return document ? storageWithRibonXML(*document) : nullptr;
}

std::shared_ptr<PMStorage> PMStorage::storageWithRibonXML(const platform::XMLDocument &document)
{
    const auto root = document.rootElement();
    const QString uri = root ? ribbonfile::namespaceURI(*root) : QString();
    if (uri.isEmpty())
        return nullptr;
    platform::Error error;
    // The prefix inside the query text must equal ribbonfile::prefix, since the map passed here is
    // what gives it its URI.
    const auto nodes = document.nodesForXPath(
        QStringLiteral("//tqkp3rib:property"), &error, { { ribbonfile::prefix, uri } });
    if (nodes.isEmpty() || !error.isNull())
        return nullptr;
    auto storage = std::make_shared<PMStorage>();
    for (const auto &node : nodes) {
        const auto element = node->asElement();
        if (!element || !element->name().endsWith(QLatin1String("property")))
            continue;
        const auto name = element->attributeValue(QStringLiteral("name"));
        if (!name)
            continue;
        PMReference *ref
            = PMDefinition::shared().reference(name->isNull() ? QStringLiteral("") : *name);
        QString text
            = element->attributeValue(QStringLiteral("value")).value_or(QStringLiteral(""));
        qint32 savedType = PMPropertyTypePlain;
        // The marker is cut off and sets the type: "#e12" is stored as "12" with the Eval type,
        // while "12" stays plain.
        if (text.startsWith(QLatin1String("#e"))) {
            text = text.mid(2);
            savedType = PMPropertyTypeEval;
        }
        storage->insertRead(std::make_shared<PMProperty>(ref, text, savedType), {});
    }
    // Can be an empty storage, when each matched element was skipped above.
    return storage;
}
