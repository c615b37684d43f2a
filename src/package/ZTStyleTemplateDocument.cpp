#include "package/ZTStyleTemplateDocument.h"

#include "foundation/KPErrors.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "styles/ZTStyleDocument.h"

#include <QFile>
#include <QImage>

namespace {
namespace styletemplate {

    QString sampleMapPath()
    {
        return platform::Bundle::main().pathForResource(QStringLiteral("stylemap"), QStringLiteral("ztdx"));
    }

    // The map a style is shown on; none when the resource is missing or unreadable.
    std::shared_ptr<KPDocumentNode> sampleMap()
    {
        const QString path = sampleMapPath();
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return nullptr;
        return KPDocumentPackage::initWithZipData(file.readAll(), nullptr);
    }

    // The layout a style was made for: its one layout group, or the group
    // that a timeline's or Gantt chart's style carries beside the outline
    // group every such style holds; a map style's several groups leave the
    // sample map's own layout.
    qint32 layoutOfStyle(const ZTStyleDocument &style, qint32 sampleLayout)
    {
        QStringList layouts = style.layouts();
        if (layouts.size() == 2)
            layouts.removeOne(QStringLiteral("outline"));
        if (layouts.size() != 1)
            return sampleLayout;
        const qint32 tag = KPDocumentLayoutTagForName(layouts.constFirst());
        return KPDocumentLayoutTagValid(tag) ? tag : sampleLayout;
    }

} // namespace styletemplate
} // namespace

bool KPDocument::readStyleData(const QByteArray &data, platform::Error *outError)
{
    platform::Error error;
    const ZTStyleDocument style(data, ZTStyleDocument::type(), &error);
    if (!error.isNull()) {
        if (outError)
            *outError = error;
        return false;
    }
    const auto node = styletemplate::sampleMap();
    if (node) {
        // The sample map is shown in the style's own layout, so that its
        // preview and its window show what the style is for.
        const qint32 tag = styletemplate::layoutOfStyle(style, node->documentLayout());
        node->disableUndo();
        node->setDocumentLayout(tag);
        node->applyDocumentStyle(&style, tag);
        node->enableUndo();
        node->setStyleTemplate(true);
        setDocumentNode(node);
    }
    _fileType = ZentalyDocumentType;
    _fileName.clear();
    return true;
}

std::unique_ptr<KPDocument> KPDocument::styleTemplateDocument()
{
    const QString path = styletemplate::sampleMapPath();
    if (path.isEmpty())
        return nullptr;
    auto document = std::make_unique<KPDocument>();
    if (!document->readFromFile(path, ZentalyDocumentType, nullptr))
        return nullptr;
    document->setFileName({});
    return document;
}

bool ZTStyleTemplateDocument::initWithData(
    const QByteArray &data, const QString &type, platform::Error *outError)
{
    if (type != ZentalyStyleType) {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(QStringLiteral("Unsupported document type"));
        return false;
    }
    return readFromData(data, type, outError);
}

QImage ZTStyleTemplateDocument::thumbnailForStyleFile(const QString &path, const Sketch &sketch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    ZTStyleTemplateDocument document;
    if (!document.initWithData(file.readAll(), ZentalyStyleType, nullptr) || !document.documentNode())
        return {};
    return sketch(*document.documentNode());
}
