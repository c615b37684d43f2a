#pragma once

#include <QImage>
#include <QListWidget>

// The icons of the filter pane's icon quick filter, one button-like item
// per icon. It always takes the keyboard focus, by click and by Tab, so the
// icons can be chosen from the keyboard too:
//
//     auto *icons = new KPCollectionIconsFilterView(section);
//     icons->setIcons({ { "flag-red", image } });
//     connect(icons, &KPCollectionIconsFilterView::iconChosen, pane, ...);
//
// Main thread only.
class KPCollectionIconsFilterView : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int iconSize = 19;

    explicit KPCollectionIconsFilterView(QWidget *parent = nullptr);

    struct Icon
    {
        QString name;
        QImage image;
        // Empty: the icon's name.
        QString toolTip;
    };
    // An icon without a picture shows its name.
    void setIcons(const QList<Icon> &icons);
    QStringList iconNames() const;

Q_SIGNALS:
    // A click or Return on an icon.
    void iconChosen(const QString &name);
};
