/*
 * Shows a grid of icons and reports the chosen one by name. The name travels in each item's
 * UserRole data, written by setIcons and read back by iconNames and the choose handler.
 */
#include "inspectors/KPCollectionIconsFilterView.h"

KPCollectionIconsFilterView::KPCollectionIconsFilterView(QWidget *parent)
    : QListWidget(parent)
{
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setIconSize(QSize(iconSize, iconSize));
    setGridSize(QSize(iconSize + 8, iconSize + 8));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusPolicy(Qt::StrongFocus);
    const auto choose = [this](QListWidgetItem *item) {
        if (item)
            Q_EMIT iconChosen(item->data(Qt::UserRole).toString());
    };
    connect(this, &QListWidget::itemClicked, this, choose);
    connect(this, &QListWidget::itemActivated, this, choose);
}

void KPCollectionIconsFilterView::setIcons(const QList<Icon> &icons)
{
    // Names and their order decide here: if they match, the items stay, and with them the
    // selection and the current item.
    if (iconNames() == [&icons] {
            QStringList names;
            for (const Icon &icon : icons)
                names << icon.name;
            return names;
        }())
        return;
    clear();
    for (const Icon &icon : icons) {
        auto *item = new QListWidgetItem(this);
        // The item's text cannot serve as the name, since it stays empty for an icon with a
        // picture.
        item->setData(Qt::UserRole, icon.name);
        item->setToolTip(icon.toolTip.isEmpty() ? icon.name : icon.toolTip);
        if (icon.image.isNull())
            item->setText(icon.name);
        else
            item->setIcon(QIcon(QPixmap::fromImage(icon.image)));
    }
    // Rounds up at eight icons to a row: 9 icons give 16 / 8 = 2 rows, so two grid cells of 27
    // pixels plus the frame and margin.
    const int rows = (int(icons.size()) + 7) / 8;
    setFixedHeight(std::max(1, rows) * gridSize().height() + 2 * frameWidth() + 4);
}

QStringList KPCollectionIconsFilterView::iconNames() const
{
    QStringList names;
    for (int row = 0; row < count(); ++row)
        names << item(row)->data(Qt::UserRole).toString();
    return names;
}
