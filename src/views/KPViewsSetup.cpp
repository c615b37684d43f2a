/*
 * Connects the lower layers to the views at start-up by handing them callbacks: one shows a
 * timeline bar's text on the shared info tag, the other makes thumbnails for the style storage. It
 * also installs the map's accessibility. The callbacks capture nothing, so they stay valid after
 * install() returns.
 */
#include "views/KPViewsSetup.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPStylePreview.h"
#include "layout/KPTimelineBarCell.h"
#include "model/KPDocumentNode.h"
#include "package/ZTStyleTemplateDocument.h"
#include "styles/KPStylesStorage.h"
#include "views/KPMapAccessibility.h"
#include "views/KPMindMapView.h"
#include "widgets/QNInfoTag.h"

#include <QApplication>
#include <QImage>

namespace KPViewsSetup {

void install()
{
    KPMapAccessibility::install();
    // A timeline bar's texts show on the shared info tag, beside the pointer
    // over the map view that draws the bar; the tag fades when it leaves.
    KPTimelineBarCell::setTooltipPresenter(
        [](const QString &text, QPointF location, KPLayoutContext *context) {
            // An empty text skips the search, so view stays null and the tag fades. Should several
            // visible map views show the context, the last one found is used.
            KPMindMapView *view = nullptr;
            const QWidgetList widgets = text.isEmpty() ? QWidgetList() : QApplication::allWidgets();
            for (QWidget *widget : widgets) {
                auto *candidate = qobject_cast<KPMindMapView *>(widget);
                if (candidate && context && candidate->layoutContext() == context
                    && candidate->isVisible())
                    view = candidate;
            }
            QNInfoTag *tag = QNInfoTag::sharedInstance();
            if (!view) {
                tag->hideWithFadeOutEffect();
                return;
            }
            QFont font = QApplication::font();
            font.setPointSizeF(11);
            // The tag is hidden while its text and size change, and shown again only once its
            // place is known.
            tag->hide();
            tag->setAttributedTitle(
                platform::AttributedString(text, { { platform::AttributedString::Font, font } }));
            tag->sizeToFit();
            const QPointF at = view->widgetRectFromView(QRectF(location, QSizeF())).topLeft();
            tag->showWithTopLeft(at.toPoint(), view);
        });
    KPStylesStorage::sharedStorage().setThumbnailMaker([](const QString &path) {
        return ZTStyleTemplateDocument::thumbnailForStyleFile(path, [](KPDocumentNode &document) {
            return KPStylePreview::styleThumbnail(document, document.documentLayout());
        });
    });
}

} // namespace KPViewsSetup
