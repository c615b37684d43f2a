#include "ChangeRecorder.h"

#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

template <class Node> std::shared_ptr<Node> readBack(KPNode *parent, const QString &xml)
{
    const auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    auto node = std::make_shared<Node>(KPNode::Uninitialised {});
    platform::Error error;
    if (!parsed || !node->initWithParentXMLElement(parent, *parsed->rootElement(), &error))
        return nullptr;
    return node;
}

QByteArray iconBytes()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

using IconLegendTest = RecordedDocumentTest;

TEST_F(IconLegendTest, IconItemIsKnownByItsIdAndKeepsItsBytesWhileOut)
{
    auto icon = std::make_shared<KPIconNode>(QStringLiteral("{STAR}"));
    icon->addPictureData(iconBytes(), QStringLiteral("star.png"));
    document->addIconItem(icon);
    EXPECT_EQ(icon->image().size(), QSize(16, 16));
    EXPECT_EQ(icon->title(), QStringLiteral("{STAR}"));

    const auto element = icon->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("iconitem"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("name")), QStringLiteral("{STAR}"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("id")), QStringLiteral("{STAR}"));
    EXPECT_FALSE(element->hasAttribute(QStringLiteral("OId")));
    EXPECT_FALSE(element->firstElementForName(QStringLiteral("properties.list")));

    icon->setTitle(QStringLiteral("Star"));
    const auto read = readBack<KPIconNode>(nullptr, icon->XMLElement()->XMLString());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uniqueId(), QStringLiteral("{STAR}"));
    EXPECT_EQ(read->title(), QStringLiteral("Star"));
    EXPECT_EQ(read->targetRef(), icon->targetRef());

    EXPECT_EQ(icon->copy()->uniqueId(), QStringLiteral("{STAR}"));
    document->removeIconItem(icon);
    EXPECT_EQ(icon->dependedResources().value(KPResourceDataKey).toByteArray(), iconBytes());
    document->addIconItem(icon);
    EXPECT_EQ(icon->image().size(), QSize(16, 16));
}

TEST_F(IconLegendTest, LegendItemKindSurvivesWritingAndReading)
{
    const auto colour = KPLegendNode::itemWithColor(QColor(Qt::red), QStringLiteral("Urgent"));
    const auto icon = KPLegendNode::itemWithIcon(QStringLiteral("happy"), QString());
    EXPECT_EQ(icon->label(), QStringLiteral(""));
    EXPECT_FALSE(icon->color().isValid());
    EXPECT_EQ(colour->previewImage().size(), QSize(64, 64));
    EXPECT_EQ(colour->previewImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_TRUE(icon->previewImage().isNull());

    const auto colourRead
        = readBack<KPLegendNode>(document.get(), colour->XMLElement()->XMLString());
    ASSERT_TRUE(colourRead);
    EXPECT_EQ(colourRead->type(), KPLegendNode::ColorItem);
    EXPECT_EQ(colourRead->color(), QColor(Qt::red));
    EXPECT_EQ(colourRead->label(), QStringLiteral("Urgent"));
    const auto iconRead = readBack<KPLegendNode>(document.get(), icon->XMLElement()->XMLString());
    ASSERT_TRUE(iconRead);
    EXPECT_EQ(iconRead->type(), KPLegendNode::IconItem);
    EXPECT_EQ(iconRead->icon(), QStringLiteral("happy"));
    const auto other
        = readBack<KPLegendNode>(document.get(), QStringLiteral("<legendthing OId=\"{X}\"/>"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->type(), KPLegendNode::IconItem);
    for (const auto &node : { colourRead, iconRead, other })
        node->setParentNode(nullptr);
}

} // namespace
