// Opens outside bytes as an Office package, reads every part with its
// relationships, changes it a little and saves it, which must open again
// with the same package relationships. Zip checksums turn away most
// mutations of a whole package, so bytes that are no zip are cut at "\n--\n"
// into the content types, the package relationships and the main part's
// relationships of a package made here.
#include "foundation/zip/QNZipArchive.h"
#include "office/QNOfficePackage.h"
#include "platform/Error.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)ready;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!bytes.startsWith("PK")) {
        const QList<QByteArray> pieces = bytes.split('\n');
        QByteArray current;
        QList<QByteArray> entries;
        for (const QByteArray &line : pieces) {
            if (line == "--") {
                entries.append(current);
                current.clear();
            } else {
                current += line + '\n';
            }
        }
        entries.append(current);
        const char *names[] = { "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels" };
        QNZipArchive archive;
        for (qsizetype i = 0; i < entries.size() && i < 3; ++i)
            archive.setDataForFilePath(entries.at(i), QString::fromLatin1(names[i]));
        archive.setDataForFilePath(QByteArrayLiteral("<w:document xmlns:w=\"urn:w\"/>"),
            QStringLiteral("word/document.xml"));
        bytes = archive.getZipData();
    }
    platform::Error error;
    auto package = QNOfficePackage::officePackageWithData(bytes, &error);
    if (!package)
        return 0;
    bool emptyOne = true;
    for (const auto &part : package->parts()) {
        part->data();
        part->XMLPartDocument();
        const auto relationships = part->relationships();
        for (const auto &relationship : relationships) {
            part->relationshipForID(relationship.relationshipID);
            // One part loses all its relationships, and so its relationships part.
            if (emptyOne)
                part->deleteRelationshipWithID(relationship.relationshipID);
        }
        emptyOne = emptyOne && relationships.isEmpty();
    }
    if (!package->parts().empty()) {
        QNOfficePackagePart *first = package->parts().front().get();
        first->createRelationshipForTarget(QStringLiteral("a&b"), 1, QStringLiteral("urn:t"));
        package->createPartWithPath(QStringLiteral("/fuzz/new.xml"), QStringLiteral("text/x-new"),
            QByteArrayLiteral("<new/>"));
        package->deletePart(first);
    }
    package->createRelationshipForTarget(QStringLiteral("fuzz/x.xml"), 0, QStringLiteral("urn:t"));
    const auto relationships = package->relationships();
    platform::Error saveError;
    const QByteArray saved = package->getZipData(&saveError);
    if (saved.isEmpty())
        return 0;
    auto again = QNOfficePackage::officePackageWithData(saved, &error);
    // What the package wrote itself must open again, relationships intact.
    if (!again || again->relationships().size() != relationships.size())
        abort();
    return 0;
}
