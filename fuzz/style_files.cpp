// Style files as the program reads them, picked by the first byte: a style
// opened as a document (its groups applied to the sample map, as a style's
// window and its preview show it), or a family's folder of styles (its
// "styles.json", one style file and its icon, the parts split at a
// "\n--8<--\n" line) listed with their previews, each style read again.
#include "FuzzApplication.h"
#include "foundation/QNLogger.h"
#include "layout/KPStylePreview.h"
#include "model/KPDocumentNode.h"
#include "package/ZTStyleTemplateDocument.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "properties/PMDefinition.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

QImage preview(KPDocumentNode &document)
{
    return KPStylePreview::styleThumbnail(document, document.documentLayout());
}

void openStyle(const QByteArray &bytes)
{
    platform::Error error;
    ZTStyleDocument style(bytes, ZTStyleDocument::type(), &error);
    (void)style.layouts();
    (void)style.layoutOfStyle();
    if (error.isNull()) {
        if (const auto xml = style.XMLDocument())
            (void)xml->XMLData();
    }
    ZTStyleTemplateDocument document;
    if (document.initWithData(bytes, KPDocument::ZentalyStyleType, &error)
        && document.documentNode())
        (void)preview(*document.documentNode());
}

void listFolder(const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QList<QByteArray> parts = bytes.split('\n');
    QList<QByteArray> files { QByteArray() };
    for (const QByteArray &line : parts) {
        if (line == "--8<--" && files.size() < 3)
            files.append(QByteArray());
        else
            files.last() += line + '\n';
    }
    const QStringList names { QStringLiteral("styles.json"), QStringLiteral("style1.styles"),
        QStringLiteral("style1.svg") };
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(folder.filePath(names.at(i)));
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(files.at(i));
    }
    KPStylesStorage &storage = KPStylesStorage::sharedStorage();
    for (const auto &item : storage._loadAppStylesFromPath(folder.path())) {
        if (!item || item->icon.isNull())
            __builtin_trap();
        (void)storage.styleDocumentForItem(*item);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = [] {
        fuzzApplication<QGuiApplication>("fuzz_style_files");
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        KPStylesStorage::sharedStorage().setThumbnailMaker([](const QString &path) {
            return ZTStyleTemplateDocument::thumbnailForStyleFile(path, preview);
        });
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    (data[0] & 1 ? listFolder : openStyle)(bytes);
    return 0;
}
