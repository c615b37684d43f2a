#pragma once

#include <QImage>
#include <QRect>
#include <memory>

class KPWindowController;
class QObject;
class QWidget;

// What a document window asks of its legend, which lives in the inspector
// layer above the window: each window makes its legend on first use through
// the factory of the current KPWindowServices (`makeLegend`), which also
// shows the page-tile picker (`showBackgroundPicker`):
//
//     if (KPLegendHosting *legend = controller->legendInspector())
//         legend->show();
//
// Without a factory a window has no legend; without a picker the window's
// background command is not offered. Main thread only.
class KPLegendHosting
{
public:
    virtual ~KPLegendHosting() = default;

    static bool isInstalled();
    // Null without a factory.
    static std::unique_ptr<KPLegendHosting> make(KPWindowController &window);
    // The legend floats over map layouts and the print layout (1000).
    static bool appliesToLayout(qint32 tag);

    static bool hasBackgroundPicker();
    // Nothing without a picker.
    static void showBackgroundPicker(KPWindowController &window, QObject *sender);

    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The image printing places on the page: twice the on-screen size,
    // framed; null while the legend has no items.
    virtual QImage printRepresentation() = 0;

protected:
    KPLegendHosting() = default;
    KPLegendHosting(const KPLegendHosting &) = delete;
    KPLegendHosting &operator=(const KPLegendHosting &) = delete;
};
