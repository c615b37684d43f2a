#include "views/KPViewsSetup.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPStylePreview.h"
#include "layout/KPTimelineBarCell.h"
#include "model/KPDocumentNode.h"
#include "package/ZTStyleTemplateDocument.h"
#include "styles/KPStylesStorage.h"
#include "views/KPMapAccessibility.h"
#include "views/KPMindMapView.h"

#include <QApplication>
#include <QImage>
#include <QToolTip>

namespace KPViewsSetup {

void install()
{
    KPMapAccessibility::install();
    // A timeline bar's tooltip shows over the map view that draws the bar.
    KPTimelineBarCell::setTooltipPresenter(
        [](const QString &text, QPointF location, KPLayoutContext *context) {
            KPMindMapView *view = nullptr;
            const QWidgetList widgets = text.isEmpty() ? QWidgetList() : QApplication::allWidgets();
            for (QWidget *widget : widgets) {
                auto *candidate = qobject_cast<KPMindMapView *>(widget);
                if (candidate && context && candidate->layoutContext() == context
                    && candidate->isVisible())
                    view = candidate;
            }
            if (!view) {
                QToolTip::hideText();
                return;
            }
            const QPointF at = view->widgetRectFromView(QRectF(location, QSizeF())).topLeft();
            QToolTip::showText(view->mapToGlobal(at.toPoint()), text, view);
        });
    KPStylesStorage::sharedStorage().setThumbnailMaker([](const QString &path) {
        return ZTStyleTemplateDocument::thumbnailForStyleFile(path, [](KPDocumentNode &document) {
            return KPStylePreview::styleThumbnail(document, document.documentLayout());
        });
    });
}

} // namespace KPViewsSetup
