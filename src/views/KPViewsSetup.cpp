#include "views/KPViewsSetup.h"

#include "layout/KPStylePreview.h"
#include "model/KPDocumentNode.h"
#include "package/ZTStyleTemplateDocument.h"
#include "styles/KPStylesStorage.h"
#include "views/KPMapAccessibility.h"

#include <QImage>

namespace KPViewsSetup {

void install()
{
    KPMapAccessibility::install();
    KPStylesStorage::sharedStorage().setThumbnailMaker([](const QString &path) {
        return ZTStyleTemplateDocument::thumbnailForStyleFile(path, [](KPDocumentNode &document) {
            return KPStylePreview::styleThumbnail(document, document.documentLayout());
        });
    });
}

} // namespace KPViewsSetup
