#pragma once

#include "model/KPNode.h"

#include <QImage>
#include <functional>

// One entry of the document's legend: a colour or an icon, with a label.
// The kind is the name of the node's storage, so it survives writing and
// reading back:
//
//     auto item = KPLegendNode::itemWithColor(Qt::red, QStringLiteral("Urgent"));
//     item->type();                              // KPLegendNode::ColorItem
class KPLegendNode : public KPNode
{
    Q_OBJECT

public:
    enum Type : qint32 { ColorItem = 1, IconItem = 2 };
    // The image of a named icon; installed by the icon library.
    using IconImageProvider = std::function<QImage(const QString &iconName)>;

    KPLegendNode();
    explicit KPLegendNode(Uninitialised);

    static std::shared_ptr<KPLegendNode> itemWithColor(const QColor &color, const QString &label);
    static std::shared_ptr<KPLegendNode> itemWithIcon(const QString &icon, const QString &label);
    static void setIconImageProvider(IconImageProvider provider);

    std::shared_ptr<KPNode> copy() const override;

    // 1 for a "legendcoloritem" storage, 2 for any other name.
    qint32 type();
    // Empty when unset.
    Q_INVOKABLE QString label();
    void setLabel(const QString &label);
    // Invalid when unset.
    Q_INVOKABLE QColor color();
    void setColor(const QColor &color);
    // Null when unset.
    Q_INVOKABLE QString icon();
    void setIcon(const QString &icon);

    // A 64 by 64 swatch of a colour item, the icon of an icon item.
    QImage previewImage();

    void notifyChange(const QString &key);
    // "legendcoloritem" or "legendiconitem" with the property list.
    std::shared_ptr<platform::XMLElement> XMLElement() override;

private:
    static void registerLegendProperties();
    static std::shared_ptr<KPLegendNode> itemNamed(
        const QString &storageName, const QString &label);
    void setValueAndNotify(const QVariant &value, const QString &key, const QString &change);
};
