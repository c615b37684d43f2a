#pragma once

#include "layout/KPLayoutCell.h"

#include <QImage>
#include <QSize>
#include <functional>

// The row of icons inside a topic: the branch's icons in their order, each
// icon 1 apart, wrapping into rows no wider than 1000.
class KPIconsCell : public KPLayoutCell
{
public:
    static constexpr double maximumRowWidth = 1000;

    // Where icons come from: the document's icon storage gives a size for
    // every icon and an image by name. Until the media library installs it,
    // icons are 16 by 16 and have no images, so they keep their places
    // empty.
    struct IconStorage
    {
        QSize iconSize { 16, 16 };
        std::function<QImage(const QString &name)> iconForName;
    };
    static void setIconStorage(IconStorage storage);
    static const IconStorage &iconStorage();

    using KPLayoutCell::KPLayoutCell;

    QStringList icons() const;
    // The size n icons take.
    static QSizeF sizeForIconCount(qsizetype count, QSize iconSize);

    bool hitTest(QPointF point) override;
    void draw(QPainter &painter) override;

protected:
    void layout() override;
};
