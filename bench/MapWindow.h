#pragma once

#include "LargeMap.h"

#include "package/KPDocument.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"

#include <QVBoxLayout>
#include <QWidget>
#include <memory>

// The map view in a window of its own, as the window benchmarks show a map.
namespace mapwindow {

inline const QSize screen(1440, 900);

// A document window reduced to what the map view asks of it.
class Window : public KPWindowControlling
{
public:
    explicit Window(std::unique_ptr<KPDocument> document)
        : _document(std::move(document))
    {
        KPScalingScrollView::setAnimationDuration(0);
        window.resize(mapwindow::screen);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        scroll = new KPScalingScrollView(&window);
        layout->addWidget(scroll);
        map = new KPMindMapView;
        scroll->setDocumentView(map);
        registerWindow(&window, this);
    }
    ~Window() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        map->detachFromController();
        registerWindow(&window, nullptr);
    }
    Q_DISABLE_COPY_MOVE(Window)

    KPDocument *document() const override { return _document.get(); }
    KPDocumentNode *documentNode() const override { return _document->documentNode(); }
    KPLayoutContext *layoutContext() const override { return map->layoutContext(); }

    // Shows the window and lets it paint.
    void showAndPaint()
    {
        largemap::PaintWatch watch(map);
        window.show();
        watch.waitForPaint();
    }

    std::unique_ptr<KPDocument> _document;
    QWidget window;
    KPScalingScrollView *scroll;
    KPMindMapView *map;
};

} // namespace mapwindow
