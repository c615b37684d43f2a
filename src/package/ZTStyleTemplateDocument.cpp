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
        // The style's one layout, else the one the sample map shows.
        const QStringList layouts = style.layouts();
        const qint32 tag = layouts.size() == 1 ? KPDocumentLayoutTagForName(layouts.constFirst())
                                               : node->documentLayout();
        node->disableUndo();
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
