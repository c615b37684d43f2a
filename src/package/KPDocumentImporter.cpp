/*
 * Keeps one ordered, program-wide list of importer factories and picks the importer for a
 * document's data. Registration appends to the list; a lookup runs the factories of the type in
 * order and has each new importer check the data. The first to accept without leaving an error is
 * handed out already holding the data, ready to generate its node. The list has no lock.
 */
#include "package/KPDocumentImporter.h"

#include "foundation/KPErrors.h"

#include <QList>

namespace {
namespace importerregistry {

    struct Registration
    {
        QString type;
        QString iconName;
        KPDocumentImporter::Factory factory;
    };

    // Built on first use, so a registration made during static initialisation finds the list ready
    // whatever the order of the source files.
    QList<Registration> &registrations()
    {
        static QList<Registration> list;
        return list;
    }

} // namespace importerregistry
} // namespace

KPDocumentImporter::~KPDocumentImporter() = default;

void KPDocumentImporter::registerForType(
    const QString &type, const QString &iconName, Factory factory)
{
    // Ignored without notice. The lookup calls factories unchecked, so an empty one must never get
    // in.
    if (type.isEmpty() || !factory)
        return;
    importerregistry::registrations().append({ type, iconName, std::move(factory) });
}

void KPDocumentImporter::unregisterType(const QString &type)
{
    importerregistry::registrations().removeIf(
        [&](const importerregistry::Registration &entry) { return entry.type == type; });
}

QStringList KPDocumentImporter::supportedTypes()
{
    QStringList types;
    for (const auto &entry : importerregistry::registrations()) {
        if (!types.contains(entry.type))
            types.append(entry.type);
    }
    return types;
}

QString KPDocumentImporter::iconNameForType(const QString &type)
{
    for (const auto &entry : importerregistry::registrations()) {
        if (entry.type == type)
            return entry.iconName;
    }
    return {};
}

std::unique_ptr<KPDocumentImporter> KPDocumentImporter::importerWithDocumentData(
    const QByteArray &data, const QString &type, platform::Error *outError)
{
    // A copy: a factory may register further importers while it runs.
    const QList<importerregistry::Registration> entries = importerregistry::registrations();
    for (const auto &entry : entries) {
        if (entry.type != type)
            continue;
        auto importer = entry.factory();
        if (!importer)
            continue;
        platform::Error error;
        const bool accepted = importer->setSourceData(data, &error);
        // Written at each try, so a later refusal replaces an earlier one and an acceptance
        // without complaint clears it.
        if (outError)
            *outError = error;
        if (accepted)
            return error.isNull() ? std::move(importer) : nullptr;
    }
    return nullptr;
}

bool KPDocumentImporter::setSourceData(const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    if (!isValidSourceData(data, &error)) {
        if (outError)
            *outError = error.isNull()
                ? KPErrors::errorWithFailureReason(QStringLiteral("Data is invalid"))
                : error;
        return false;
    }
    if (outError && !error.isNull())
        *outError = error;
    // Kept only after acceptance; a refusal leaves the data of an earlier call in place.
    _sourceData = data;
    return true;
}
