#pragma once

#include "widgets/KPGridController.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class KPPopoverController;
class KPWindowController;

// The page-tile picker: a popover grid of the tiles shipped in the
// resource folder "Backgrounds", at the screen's scale, and a last entry
// for no tile. Choosing one sets the document style's page tile, always by
// the tile's base name ("dots.png", never "dots@2x.png"): the map picks the
// file for the screen when it draws.
//
//     KPBackgroundInspector::showForWindow(controller, toolbarButton);
//
// The catalogue is read once; the grid is rebuilt at every showing. The
// popover stays open after a choice and closes when the user clicks
// elsewhere. Main thread only.
class KPBackgroundInspector : public KPGridController
{
    Q_OBJECT

public:
    struct Entry
    {
        QString name; // the tile's base file name; empty for no tile
        QImage preview;
        QString title;
    };
    static constexpr int columns = 5;
    static constexpr int itemWidth = 54;
    static constexpr int itemHeight = 40;

    // The window's picker, made on first use, shown next to the sender (a
    // widget), else next to the pointer.
    static void showForWindow(KPWindowController &window, QObject *sender);

    // The tiles of a folder for a screen scale: above 1 only the "@2x"
    // files, else only the others, each named by its base name, then the
    // entry without a tile. Unreadable files are left out.
    static QList<Entry> catalogueInFolder(const QString &folder, qreal scale);
    // "grid@2x.png" gives "grid.png"; other names stay.
    static QString baseTileName(const QString &fileName);
    // The preview of a tile: 64 x 48 points at the scale (2 above 1),
    // white, the tile repeated, framed in light grey as wide as the scale.
    static QImage generatedPreview(const QImage &tile, qreal scale);
    // The grid's scroll area for a number of entries: 270 wide, 40 per row
    // of five.
    static QSize scrollViewSize(qsizetype count);

    explicit KPBackgroundInspector(QObject *parent = nullptr);
    ~KPBackgroundInspector() override;

    KPWindowController *controller() const;
    void setController(KPWindowController *controller);

    // The program's catalogue, read on first use.
    const QList<Entry> &backgrounds();
    // The grid's items, one per entry: "Icon", "Object" (the name),
    // "Tooltip" (the title).
    QVariantList gridItems();

    void showWithPositioningView(QWidget *view, const QRect &rect = {});
    bool isActive() const;
    Q_INVOKABLE void close(QObject *sender);
    // The grid's action: sets the chosen tile (none for the last entry).
    Q_INVOKABLE void toggleIcon(QObject *sender);

private:
    void reconstruct();

    QList<Entry> _backgrounds;
    bool _loaded = false;
    QPointer<KPWindowController> _controller;
    QPointer<KPPopoverController> _popover;
};
