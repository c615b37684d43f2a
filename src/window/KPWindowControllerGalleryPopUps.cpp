/*
 * Opens the window's pop-up galleries of colour styles, document styles and shapes, each filed
 * under a string key. The show methods turn a command, and for all but the colours the current
 * layout, into a key; showGalleryPopover finds or makes the popover for it, and galleryGrid the
 * grid inside, with its items, its geometry and the name of the window's command it acts through.
 * Grids and popovers are kept per key, so items are gathered once, when the key's grid is made. A
 * key that yields no items opens nothing and is tried afresh next time.
 */
#include "window/KPWindowController.h"

#include "window/KPGridPopover.h"
#include "window/KPPopoverController.h"
#include "window/KPWindowGalleries.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"

#include <QIcon>
#include <QVBoxLayout>
#include <QWidget>

namespace windowgallerypopupsdetail {

const QString colorsKey = QStringLiteral("colors");
const QString stylesKey = QStringLiteral("styles");

KPGridLayout pickerLayout(int columns, int spacing, QSize itemSize)
{
    KPGridLayout layout;
    layout.maximumNumberOfColumns = columns;
    layout.interitemSpacing = spacing;
    layout.lineSpacing = spacing;
    layout.margins = QMargins(2, 2, 2, 2);
    layout.itemSize = itemSize;
    return layout;
}

QVariantList colorStyleItems(const QStringList &names)
{
    const platform::Bundle &bundle = platform::Bundle::main();
    const QString folder = QStringLiteral("ColorStyles");
    QVariantList items;
    for (const QString &name : names) {
        QVariantMap item { { QStringLiteral("ImageName"), name },
            { QStringLiteral("Tooltip"), name },
            { QStringLiteral("ObjectPath"),
                bundle.pathForResource(name, ZTStyleDocument::type(), folder) } };
        // The svg icon wins over the ico one. A style with neither gets no Icon entry but stays in
        // the list, so the items still match the count the grid's rows were worked out from.
        QString icon = bundle.pathForResource(name, QStringLiteral("svg"), folder);
        if (icon.isEmpty())
            icon = bundle.pathForResource(name, QStringLiteral("ico"), folder);
        if (!icon.isEmpty())
            item.insert(QStringLiteral("Icon"), QIcon(icon));
        items.append(item);
    }
    return items;
}

} // namespace windowgallerypopupsdetail

std::optional<KPGridLayout> KPWindowController::colorStylesGridLayout(int count)
{
    // Zero would also become the column count, and with it the divisor of the row count below.
    if (count <= 0)
        return std::nullopt;
    // At most seven columns, fewer for a short list: 3 styles give 3 columns and (3 + 2) / 3 = 1
    // row, 10 give 7 columns and (10 + 6) / 7 = 2 rows.
    KPGridLayout layout
        = windowgallerypopupsdetail::pickerLayout(std::min(count, 7), 2, { 60, 44 });
    // Every style shows: a partly filled last row counts.
    layout.maximumNumberOfRows
        = (count + layout.maximumNumberOfColumns - 1) / layout.maximumNumberOfColumns;
    return layout;
}

KPGridController *KPWindowController::galleryGrid(const QString &key)
{
    using namespace windowgallerypopupsdetail;
    if (KPGridController *made = _galleryGrids.value(key))
        return made;
    QVariantList items;
    std::optional<KPGridLayout> layout;
    QByteArray action;
    if (key == colorsKey) {
        const QStringList names = colorStylesList();
        layout = colorStylesGridLayout(int(names.size()));
        items = colorStyleItems(names);
        action = "switchColorStyle";
    } else {
        static const QHash<QString, QByteArray> shapeActions {
            { QStringLiteral("root"), "switchRootShape" },
            { QStringLiteral("branch"), "switchBranchShape" },
            { QStringLiteral("summary"), "switchSumTaskShape" },
            { QStringLiteral("standard"), "switchTaskShape" },
        };
        // A styles key ends in a slash and a layout's style name, which gives each such name a
        // grid of its own; the galleries are asked with the bare prefix.
        const bool styles = key.startsWith(stylesKey);
        KPWindowGalleries *cache = galleries();
        const auto listed = cache ? cache->popoverItems(styles ? stylesKey : key) : std::nullopt;
        items = listed.value_or(QVariantList());
        // A key missing from the table gets an empty action, which makes the check below give up.
        action = styles ? QByteArray("switchDocumentStyle") : shapeActions.value(key);
        layout = styles ? pickerLayout(5, 6, { 64, 48 }) : pickerLayout(3, 6, { 48, 32 });
    }
    if (items.isEmpty() || !layout || action.isEmpty())
        return nullptr;
    auto *grid = new KPGridController(this);
    grid->view();
    grid->setTarget(this);
    grid->setAction(action);
    grid->setGridLayout(*layout);
    grid->setAnimatedHover(true);
    grid->setItems(items);
    grid->adjustUI();
    _galleryGrids.insert(key, grid);
    return grid;
}

void KPWindowController::showGalleryPopover(const QString &key, QObject *sender)
{
    // This reference points into the container, so no other entry may be added or removed while it
    // is in use; galleryGrid changes only _galleryGrids. The pointer turns null when its popover
    // is destroyed, and a new one is then built around the grid already kept.
    QPointer<KPPopoverController> &popover = _galleryPopovers[key];
    if (!popover) {
        KPGridController *grid = galleryGrid(key);
        if (!grid) {
            // Takes back the empty entry the lookup above made. The reference is dead from here
            // on, so the method must return at once.
            _galleryPopovers.remove(key);
            return;
        }
        popover = new KPGridPopover(grid, this);
    }
    popover->showFromSender(sender, _window);
}

void KPWindowController::showDocumentStyles(QObject *sender)
{
    showGalleryPopover(windowgallerypopupsdetail::stylesKey + QLatin1Char('/')
            + KPStylesStorage::styleNameForLayoutTag(_documentLayout),
        sender);
}

void KPWindowController::showColorStyles(QObject *sender)
{
    showGalleryPopover(windowgallerypopupsdetail::colorsKey, sender);
}

void KPWindowController::showBranchShapes(QObject *sender)
{
    // The Gantt key leads to switchTaskShape, the other one to switchBranchShape.
    const bool gantt = _documentLayout == KPDocumentLayoutGantt;
    showGalleryPopover(gantt ? QStringLiteral("standard") : QStringLiteral("branch"), sender);
}

void KPWindowController::showRootShape(QObject *sender)
{
    const bool gantt = _documentLayout == KPDocumentLayoutGantt;
    showGalleryPopover(gantt ? QStringLiteral("summary") : QStringLiteral("root"), sender);
}
