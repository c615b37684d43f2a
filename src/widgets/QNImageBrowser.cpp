/*
 * Does two separate jobs: it announces when a widget flips between light and dark, and it turns
 * plain maps into list cells. For the first, an event filter compares the window colour after a
 * palette change with the last known state and posts only on a difference. For the second, small
 * readers each look up one key, and newCell combines some of them; a missing key reads as an
 * empty, zero or false value.
 */
#include "widgets/QNImageBrowser.h"

#include "platform/NotificationCenter.h"

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>

const QString KPViewDidChangeEffectiveAppearanceNotificationName
    = QStringLiteral("KPViewDidChangeEffectiveAppearance");

namespace {

// Holds the view's last known appearance. It is a child of the view, so it goes when the view
// goes.
class AppearanceWatch : public QObject
{
public:
    explicit AppearanceWatch(QWidget *view)
        : QObject(view)
        , _light(QNIsLightAppearance(view))
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The widget's palette is already the new one when this event arrives, so it can be read
        // directly.
        if (event->type() == QEvent::PaletteChange && watched == parent()) {
            auto *view = static_cast<QWidget *>(watched);
            const bool light = QNIsLightAppearance(view);
            if (light != _light) {
                // Stored before the post, so a palette change made by an observer meanwhile is
                // compared with the new state.
                _light = light;
                platform::NotificationCenter::defaultCenter().post(
                    KPViewDidChangeEffectiveAppearanceNotificationName, view);
            }
        }
        // False lets the event go on to the view.
        return false;
    }

private:
    bool _light;
};

} // namespace

void QNAnnounceAppearanceChanges(QWidget *view)
{
    static const char *const watched = "QNAppearanceWatched";
    // The property marks a watched view, so repeated calls install a single watch and post one
    // notice per flip.
    if (view && !view->property(watched).toBool()) {
        view->setProperty(watched, true);
        new AppearanceWatch(view);
    }
}

bool QNIsLightAppearance(const QWidget *view)
{
    // Lightness runs from 0 to 255: a window colour of 240 counts as light, one of 50 as dark.
    return view->palette().color(QPalette::Window).lightness() >= 128;
}

QString QNIKImageBrowserItem::imageUID(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageUID")).toString();
}

QString QNIKImageBrowserItem::imageRepresentationType(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageRepresentationType")).toString();
}

QVariant QNIKImageBrowserItem::imageRepresentation(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageRepresentation"));
}

quint64 QNIKImageBrowserItem::imageVersion(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageVersion")).toULongLong();
}

QString QNIKImageBrowserItem::imageTitle(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageTitle")).toString();
}

QString QNIKImageBrowserItem::imageSubtitle(const QVariantMap &item)
{
    return item.value(QStringLiteral("imageSubtitle")).toString();
}

bool QNIKImageBrowserItem::isSelectable(const QVariantMap &item)
{
    return item.value(QStringLiteral("selectable")).toBool();
}

QListWidgetItem *QNIKImageBrowserItem::newCell(const QVariantMap &item, QListWidget *grid)
{
    const QVariant picture = imageRepresentation(item);
    QIcon icon;
    // The type must match exactly. Another type, a missing picture or a null image leaves the icon
    // empty, and the cell still shows its title.
    if (picture.metaType() == QMetaType::fromType<QIcon>())
        icon = picture.value<QIcon>();
    else if (picture.metaType() == QMetaType::fromType<QPixmap>())
        icon = QIcon(picture.value<QPixmap>());
    else if (picture.metaType() == QMetaType::fromType<QImage>() && !picture.value<QImage>().isNull())
        icon = QIcon(QPixmap::fromImage(picture.value<QImage>()));
    // Passing the grid to the constructor appends the cell and makes the grid its owner.
    auto *cell = new QListWidgetItem(icon, imageTitle(item), grid);
    const QString tooltip = item.value(QStringLiteral("tooltip")).toString();
    if (!tooltip.isEmpty())
        cell->setToolTip(tooltip);
    if (!isSelectable(item))
        cell->setFlags(cell->flags() & ~Qt::ItemIsSelectable);
    return cell;
}
