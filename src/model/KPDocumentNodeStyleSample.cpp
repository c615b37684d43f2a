// The sample map a style file is previewed on.
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"

#include "platform/Error.h"

#include <QImage>

// Renders the style on a throwaway document and returns a null image when the file cannot be read
// or holds no parts.
QImage KPDocumentNode::thumbnailForStyleFile(const QString &path)
{
    platform::Error error;
    const ZTStyleDocument style(path, ZTStyleDocument::type(), &error);
    if (!error.isNull() || style.styles().isEmpty())
        return {};
    // The style's own layout, else the first layout it has a part for.
    QString layout = style.layoutOfStyle();
    if (layout.isEmpty())
        layout = style.layouts().constFirst();
    // These name parts used by several layouts, not a layout, so the preview falls back to a mind
    // map.
    if (layout == QLatin1String("shared") || layout == QLatin1String("common")
        || layout == QLatin1String("user"))
        layout = QStringLiteral("mindmap");
    const qint32 tag = KPDocumentLayoutTagForName(layout);

    auto sample = std::make_shared<KPDocumentNode>();
    sample->disableUndo();
    // Set before applyDocumentStyle(), which records the style's name only if the tag equals the
    // document's layout.
    sample->_documentLayout = tag;
    auto central = std::make_shared<KPBranchNode>();
    sample->addRootBranch(central);
    for (int i = 0; i < 6; ++i)
        central->insertBranch(std::make_shared<KPBranchNode>(), -1);
    sample->applyDocumentStyle(&style, tag);
    const QImage thumbnail = sample->styleThumbnail();
    // The image is held by value, so the sample can be torn down before it is returned.
    sample->destroy();
    return thumbnail;
}

void KPDocumentNode::installStyleThumbnails()
{
    KPStylesStorage::sharedStorage().setThumbnailMaker(&KPDocumentNode::thumbnailForStyleFile);
}
