// A user's own Word or PowerPoint template as an export takes it: the
// converter runs a small map (pictures, styles, a relation) through the
// template into a Word document or a presentation, the template read from
// a file with the package limits. A package naming a presentation part is
// a PowerPoint template, any other a Word one. Zip checksums turn away most
// mutations of a whole package, so bytes that are no zip replace one part
// of a bundled template instead: the first byte's high bit chooses the
// template (set: PowerPoint), its other bits the part; the rest of the
// package stays whole.
#include "converter/KPConverter.h"

#include "core/CLAutoreleasePool.h"
#include "foundation/zip/QNZipArchive.h"

#include <QDir>
#include <QHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

struct Kind
{
    const char *folder; // the bundled template, unpacked in the resources
    const char *templateName;
    const char *outputName;
};
const Kind kinds[] = { { "word-template", "user.dotx", "out.docx" }, { "pptx-template", "user.potx", "out.pptx" } };

QString resources() { return QStringLiteral(ZT_SOURCE_DIR "/resources/converter"); }

// The bundled template's parts by path, in a fixed order.
const QList<std::pair<QString, QByteArray>> &bundledParts(const Kind &kind)
{
    static QHash<QString, QList<std::pair<QString, QByteArray>>> cache;
    auto &parts = cache[QString::fromLatin1(kind.folder)];
    if (parts.isEmpty()) {
        const QDir root(resources() + QLatin1Char('/') + QLatin1String(kind.folder));
        QDirIterator files(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                parts.append({ root.relativeFilePath(file.fileName()), file.readAll() });
        }
        std::sort(parts.begin(), parts.end());
    }
    return parts;
}

const Kind &kindOf(const QByteArray &input)
{
    if (input.startsWith("PK"))
        return kinds[input.contains("ppt/presentation.xml") ? 1 : 0];
    return kinds[!input.isEmpty() && (quint8(input.at(0)) & 0x80) ? 1 : 0];
}

QByteArray templateBytes(const Kind &kind, const QByteArray &input)
{
    if (input.startsWith("PK"))
        return input;
    const auto &parts = bundledParts(kind);
    const qsizetype replaced = input.isEmpty() || parts.isEmpty() ? -1 : (quint8(input.at(0)) & 0x7f) % parts.size();
    QNZipArchive archive;
    for (qsizetype i = 0; i < parts.size(); ++i)
        archive.setDataForFilePath(i == replaced ? input.mid(1) : parts.at(i).second, parts.at(i).first);
    return archive.getZipData();
}

// The application's side of the run, answered at once on the worker's own
// thread: resources go to the scratch folder, any other request has no answer.
void answer(void *data)
{
    auto *converter = static_cast<KPConverter *>(data);
    const int request = converter->propertyInt("KPCvt_Result", 0);
    if (request < KPCVT_REQUEST_NONE || request > KPCVT_REQUEST_HTML2DOCX)
        return;
    if (request == KPCVT_REQUEST_RESOURCES_FOLDER)
        converter->setPropertyString("OutputResourcesFilePath", converter->propertyString("FuzzScratch"));
    converter->setPropertyInt("KPCvt_Result", KPCVT_RESULT_RUNNING);
    converter->resultDidChange(KPCVT_RESULT_RUNNING);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir scratch;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::string map = ZT_SOURCE_DIR "/tests/fixtures/window/trip.ztdx";
    const Kind &kind = kindOf(input);
    const QString templatePath = scratch.filePath(QLatin1String(kind.templateName));
    QFile file(templatePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(templateBytes(kind, input));
    file.close();
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("ResourcesFilePath", resources().toStdString());
    converter->setPropertyString("InputFilePath", map);
    converter->setPropertyString("TemplateFilePath", templatePath.toStdString());
    converter->setPropertyString("OutputFilePath", scratch.filePath(QLatin1String(kind.outputName)).toStdString());
    converter->setPropertyString("FuzzScratch", scratch.path().toStdString());
    converter->setResultListener(&answer, converter);
    converter->run();
    converter->setResultListener(nullptr, nullptr);
    converter->release();
    pool->release();
    return 0;
}
