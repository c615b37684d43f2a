#include "widgets/KPColorsGridController.h"

#include "foundation/graphics/ColorStrings.h"
#include "foundation/graphics/KPColorComparing.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace kpcolorsgridcontroller {

QImage swatch(const QColor &color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (KPColorComparing::isTransparent(color)) {
        // The "Clear" swatch: white, crossed out in red.
        painter.fillRect(image.rect(), Qt::white);
        painter.setPen(Qt::red);
        painter.drawLine(0, 15, 15, 0);
    } else {
        painter.fillRect(image.rect(), color);
    }
    painter.setPen(QColor(0, 0, 0, 80));
    painter.drawRect(QRectF(0.5, 0.5, 15, 15));
    return image;
}

constexpr int columns = 8;

} // namespace kpcolorsgridcontroller

KPColorsGridController::KPColorsGridController(QObject *parent)
    : QObject(parent)
{
}

KPColorsGridController *KPColorsGridController::sharedColorController()
{
    static QPointer<KPColorsGridController> shared;
    if (!shared)
        shared = new KPColorsGridController(qApp);
    return shared;
}

void KPColorsGridController::close(QObject *)
{
    if (_popover)
        _popover->close();
}

QVariantList KPColorsGridController::defColorItems()
{
    static const QVariantList items = [] {
        const QString path = platform::Bundle::main().pathForResource(
            QStringLiteral("palette_short"), QStringLiteral("plist"));
        return itemsFromColorslist(platform::PropertyList::readFile(path).toList());
    }();
    return items;
}

QVariantList KPColorsGridController::itemsFromColorslist(const QVariantList &colors)
{
    QVariantList items;
    for (const QVariant &entry : colors) {
        QColor color;
        if (entry.typeId() == QMetaType::QColor)
            color = entry.value<QColor>();
        else if (entry.typeId() == QMetaType::QString)
            color = NSColorFromString(entry.toString());
        if (!color.isValid())
            continue;
        items.append(QVariantMap { { QStringLiteral("Color"), color },
            { QStringLiteral("Icon"), kpcolorsgridcontroller::swatch(color) },
            { QStringLiteral("Tooltip"), NSStringFromColor(color) } });
    }
    return items;
}

void KPColorsGridController::setItems(const QVariantList &groups)
{
    if (groups == _groups)
        return;
    _groups = groups;
    if (!_popover)
        return;
    // Laid out again where it stands.
    const QPoint place = _popover->pos();
    const bool shown = _popover->isVisible();
    delete _popover;
    _popover = makePopover();
    _popover->adjustSize();
    _popover->move(place);
    _popover->setVisible(shown);
}

QWidget *KPColorsGridController::makePopover()
{
    auto *popover = new QWidget(nullptr, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(8, 8, 8, 8);
    for (const QVariant &groupValue : _groups) {
        const QVariantMap group = groupValue.toMap();
        layout->addWidget(new QLabel(group.value(QStringLiteral("Name")).toString(), popover));
        auto *grid = new QGridLayout;
        grid->setSpacing(2);
        const QVariantList items = group.value(QStringLiteral("Items")).toList();
        for (int i = 0; i < items.size(); ++i) {
            const QVariantMap item = items[i].toMap();
            auto *button = new QToolButton(popover);
            button->setAutoRaise(true);
            button->setIcon(QPixmap::fromImage(item.value(QStringLiteral("Icon")).value<QImage>()));
            button->setToolTip(item.value(QStringLiteral("Tooltip")).toString());
            const QColor color = item.value(QStringLiteral("Color")).value<QColor>();
            connect(button, &QToolButton::clicked, this, [this, color] { chooseColor(color); });
            grid->addWidget(
                button, i / kpcolorsgridcontroller::columns, i % kpcolorsgridcontroller::columns);
        }
        layout->addLayout(grid);
    }
    return popover;
}

void KPColorsGridController::editColorWithPositioningView(const QColor &, QWidget *view)
{
    if (_groups.isEmpty())
        _groups = { QVariantMap { { QStringLiteral("Items"), defColorItems() },
            { QStringLiteral("Name"), QStringLiteral("Default") } } };
    delete _popover;
    _popover = makePopover();
    if (view) {
        const QPoint below = view->mapToGlobal(QPoint(0, view->height()));
        _popover->adjustSize();
        _popover->move(below);
    }
    _popover->show();
}

void KPColorsGridController::chooseColor(const QColor &color)
{
    if (auto *delegate = dynamic_cast<KPColorsGridControllerDelegate *>(_delegate.data()))
        delegate->colorControllerDidChooseColor(this, color);
}
