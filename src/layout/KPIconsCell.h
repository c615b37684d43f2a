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

    // The size of every icon, and where pictures come from: by default the
    // document's (KPDocumentNode::iconImageForId: its embedded pictures,
    // then the installed icon library); a function set here answers instead.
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
