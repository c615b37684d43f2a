#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class QListWidget;
class QListWidgetItem;
class QWidget;

// Posted by every thumbnail grid of the program when its appearance turns
// from light to dark or back; object: the grid. Grids whose titles are drawn
// in a fixed colour listen for it, since a title black on a light window
// vanishes on a dark one.
extern const QString KPViewDidChangeEffectiveAppearanceNotificationName;

// Makes `view` post the notice whenever its palette flips between light and
// dark (a palette change that keeps the appearance posts nothing).
void QNAnnounceAppearanceChanges(QWidget *view);
// Whether the widget's window colour is a light one.
bool QNIsLightAppearance(const QWidget *view);

// A plain dictionary read as a thumbnail grid's item, so a list built from
// a resource or settings needs no class of its own:
//
//     QVariantMap item { { "imageUID", path }, { "imageTitle", title },
//         { "imageRepresentation", image }, { "selectable", true } };
//     QNIKImageBrowserItem::newCell(item, grid);
class QNIKImageBrowserItem
{
public:
    static QString imageUID(const QVariantMap &item);
    static QString imageRepresentationType(const QVariantMap &item);
    static QVariant imageRepresentation(const QVariantMap &item);
    static quint64 imageVersion(const QVariantMap &item);
    static QString imageTitle(const QVariantMap &item);
    static QString imageSubtitle(const QVariantMap &item);
    // Only an item that says so may be selected.
    static bool isSelectable(const QVariantMap &item);

    // Appends the item's cell to a grid: its picture (an image, pixmap or
    // icon), its title, a tooltip from "tooltip", and selectable only when
    // the item says so.
    static QListWidgetItem *newCell(const QVariantMap &item, QListWidget *grid);
};
