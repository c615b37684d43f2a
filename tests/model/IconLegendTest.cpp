/*
 * Checks the icon items a document stores, the entries of its legend, and how the stored items are
 * kept in line with the icons in use. Branches and legend entries refer to icons by name, an icon
 * item holds the picture under that name, and the document's own item is preferred to the
 * installed library. FakeIconLibrary plays the library for as long as it exists, so where in a
 * test it is created decides which steps run without one.
 */
#include "ChangeRecorder.h"
#include "support/RotatedJPEG.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Null stands both for text that does not parse and for an element the node refuses, so callers
// assert on the result before using it. The parent is handed to the node being read, and a caller
// that passes a document has to detach the node again.
template <class Node> std::shared_ptr<Node> readBack(KPNode *parent, const QString &xml)
{
    const auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    auto node = std::make_shared<Node>(KPNode::Uninitialised {});
    platform::Error error;
    // The parse result is tested first, as the root element is reached through it.
    if (!parsed || !node->initWithParentXMLElement(parent, *parsed->rootElement(), &error))
        return nullptr;
    return node;
}

// Encodes the same blue square anew on each call. One test compares stored bytes with a fresh
// call, so the result must not vary between calls.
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

QImage solid(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// An icon library of a few named icons, each a PNG of one colour.
class FakeIconLibrary : public KPDocumentIconsStorage
{
public:
    explicit FakeIconLibrary(QMap<QString, QColor> icons)
        : _icons(std::move(icons))
    {
        // Installed from the constructor, so declaring a library in a test is enough to put it in
        // use.
        install(this);
    }
    // Leaves no library installed rather than bringing back an earlier one, so the lifetimes of
    // two fakes must not overlap.
    ~FakeIconLibrary() override { install(nullptr); }
    bool hasIconForName(const QString &name) override { return _icons.contains(name); }
    // An unknown name gives empty bytes and leaves the type as it was.
    QByteArray loadDataIconForFileName(const QString &name, QString *type) override
    {
        if (!_icons.contains(name))
            return {};
        *type = QStringLiteral("png");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        solid(_icons.value(name)).save(&buffer, "PNG");
        return buffer.data();
    }

private:
    QMap<QString, QColor> _icons;
};

// Keeps the order of the items, so comparing the ids checks the order as well.
QStringList idsOf(const KPDocumentNode::NodeList &items)
{
    QStringList ids;
    for (const auto &item : items)
        ids << item->uniqueId();
    return ids;
}

TEST_F(IconLegendTest, IconItemIsKnownByItsIdAndKeepsItsBytesWhileOut)
{
    auto icon = std::make_shared<KPIconNode>(QStringLiteral("{STAR}"));
    icon->addPictureData(iconBytes(), QStringLiteral("star.png"));
    document->addIconItem(icon);
    EXPECT_EQ(icon->image().size(), QSize(16, 16));
    // Until a title is set, the id serves as one.
    EXPECT_EQ(icon->title(), QStringLiteral("{STAR}"));

    const auto element = icon->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("iconitem"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("name")), QStringLiteral("{STAR}"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("id")), QStringLiteral("{STAR}"));
    // The id goes out as "id", and as "name" too while no title is set, in place of the "OId" that
    // filters and legend entries use.
    EXPECT_FALSE(element->hasAttribute(QStringLiteral("OId")));
    EXPECT_FALSE(element->firstElementForName(QStringLiteral("properties.list")));

    // A title of its own must come back from the XML without displacing the id.
    icon->setTitle(QStringLiteral("Star"));
    const auto read = readBack<KPIconNode>(nullptr, icon->XMLElement()->XMLString());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->uniqueId(), QStringLiteral("{STAR}"));
    EXPECT_EQ(read->title(), QStringLiteral("Star"));
    EXPECT_EQ(read->targetRef(), icon->targetRef());

    // Icons are looked up by id, so a copy has to keep it.
    EXPECT_EQ(icon->copy()->uniqueId(), QStringLiteral("{STAR}"));
    document->removeIconItem(icon);
    // Outside the document the item carries the picture bytes itself. Adding it again below
    // depends on them, or the image would be gone.
    EXPECT_EQ(icon->dependedResources().value(KPResourceDataKey).toByteArray(), iconBytes());
    document->addIconItem(icon);
    EXPECT_EQ(icon->image().size(), QSize(16, 16));

    // An icon made from a photo taken sideways shows upright.
    const auto turned = std::make_shared<KPIconNode>(QStringLiteral("{TURNED}"));
    turned->addPictureData(testsupport::rotatedJPEG(), QStringLiteral("turned.jpg"));
    document->addIconItem(turned);
    EXPECT_EQ(turned->image().size(), QSize(20, 40));
}

TEST_F(IconLegendTest, LegendItemKindSurvivesWritingAndReading)
{
    const auto colour = KPLegendNode::itemWithColor(QColor(Qt::red), QStringLiteral("Urgent"));
    const auto icon = KPLegendNode::itemWithIcon(QStringLiteral("happy"), QString());
    EXPECT_EQ(icon->label(), QStringLiteral(""));
    EXPECT_FALSE(icon->color().isValid());
    EXPECT_EQ(colour->previewImage().size(), QSize(64, 64));
    EXPECT_EQ(colour->previewImage().pixelColor(10, 10), QColor(Qt::red));
    // A colour entry paints its own swatch, while this icon entry has no picture to show.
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
    // The element names neither a colour nor an icon, and such an entry counts as an icon item.
    EXPECT_EQ(other->type(), KPLegendNode::IconItem);
    // These were read with the document as their parent, so they are detached before the test lets
    // go of them.
    for (const auto &node : { colourRead, iconRead, other })
        node->setParentNode(nullptr);
}

// The icons in use are the branches' in order of first use, then the
// legend's; the embedded items follow them, taking the bytes from the
// installed library.
TEST_F(IconLegendTest, EmbeddedIconsFollowTheIconsInUse)
{
    auto first = std::make_shared<KPBranchNode>();
    auto second = std::make_shared<KPBranchNode>();
    document->addRootBranch(first);
    first->insertBranch(second, -1);
    // The lists overlap on purpose: "flag" is on both branches, and "ghost" is on a branch and in
    // the legend, so each must be counted once.
    first->setIcons({ QStringLiteral("star"), QStringLiteral("flag") });
    second->setIcons({ QStringLiteral("flag"), QStringLiteral("ghost") });
    // The returned shared pointer is gone after this statement. The plain pointer stays good
    // because the document holds the entry.
    auto legend = qobject_cast<KPLegendNode *>(
        document->addLegendItemWithType(KPLegendNode::IconItem, -1).get());
    legend->setIcon(QStringLiteral("ghost"));
    auto other = qobject_cast<KPLegendNode *>(
        document->addLegendItemWithType(KPLegendNode::IconItem, -1).get());
    other->setIcon(QStringLiteral("sun"));
    EXPECT_EQ(document->documentIcons(), QStringList({ "star", "flag", "ghost" }));
    // "sun" is the legend's alone, so it is missing from the branches' list above and comes last
    // here.
    EXPECT_EQ(document->allIcons(), QStringList({ "star", "flag", "ghost", "sun" }));

    // Without a library an unused item goes and nothing is embedded.
    auto stale = std::make_shared<KPIconNode>(QStringLiteral("old"));
    stale->addPictureData(iconBytes(), QStringLiteral("old.png"));
    document->addIconItem(stale);
    auto kept = std::make_shared<KPIconNode>(QStringLiteral("flag"));
    kept->addPictureData(iconBytes(), QStringLiteral("flag.png"));
    document->addIconItem(kept);
    // "old" is used nowhere and goes. "flag" is in use and stays, while "star", "ghost" and "sun"
    // get no items, as there is nowhere to take their bytes from.
    document->updateEmbeddedIcons();
    EXPECT_EQ(idsOf(document->iconItems()), QStringList({ "flag" }));
    EXPECT_EQ(document->iconImageForId(QStringLiteral("flag")).pixelColor(0, 0), QColor(Qt::blue))
        << "the document's own item answers what no library has";
    EXPECT_TRUE(document->iconImageForId(QStringLiteral("star")).isNull());

    // With one, the icons it has get items; one it lacks gets none, and a
    // second run changes nothing.
    FakeIconLibrary library({ { QStringLiteral("star"), Qt::yellow },
        { QStringLiteral("flag"), Qt::red }, { QStringLiteral("sun"), Qt::green } });
    // The library's flag is red and the document's own is blue, so the colours checked below tell
    // which of them answered.
    document->updateEmbeddedIcons();
    // The item already there keeps its place, and new ones follow in order of use: "star", then
    // "sun". The library lacks "ghost", so it is passed over.
    EXPECT_EQ(idsOf(document->iconItems()), QStringList({ "flag", "star", "sun" }));
    // The same object as before, not one rebuilt from the library.
    EXPECT_EQ(document->iconItems().at(0), kept);
    document->updateEmbeddedIcons();
    EXPECT_EQ(idsOf(document->iconItems()), QStringList({ "flag", "star", "sun" }));
    auto *star = qobject_cast<KPIconNode *>(document->iconItemForId(QStringLiteral("star")));
    ASSERT_TRUE(star);
    EXPECT_EQ(star->image().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(document->iconImageForId(QStringLiteral("flag")).pixelColor(0, 0), QColor(Qt::blue))
        << "the document's own item comes first";
    EXPECT_EQ(document->iconImageForId(QStringLiteral("sun")).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_TRUE(document->iconImageForId(QStringLiteral("ghost")).isNull());

    // Icons no longer in use lose their items.
    first->setIcons({});
    second->setIcons({});
    // The legend counts as use, so emptying the branches alone would leave the item for "sun" in
    // place.
    document->setLegend({});
    document->updateEmbeddedIcons();
    EXPECT_TRUE(document->iconItems().isEmpty());
}

TEST_F(IconLegendTest, ACopiedBranchBringsTheIconItemsAnotherDocumentLacks)
{
    auto root = std::make_shared<KPBranchNode>();
    auto topic = std::make_shared<KPBranchNode>();
    document->addRootBranch(root);
    root->insertBranch(topic, -1);
    topic->setIcons({ QStringLiteral("{STAR}"), QStringLiteral("{FLAG}") });
    for (const QString id : { QStringLiteral("{STAR}"), QStringLiteral("{FLAG}") }) {
        auto item = std::make_shared<KPIconNode>(id);
        item->addPictureData(iconBytes(), id + QStringLiteral(".png"));
        document->addIconItem(item);
    }
    // Copied while the branch is still in the document whose icon items have to travel with it.
    const auto copy = std::static_pointer_cast<KPBranchNode>(topic->copy());

    auto elsewhere = std::make_shared<KPDocumentNode>();
    auto otherRoot = std::make_shared<KPBranchNode>();
    elsewhere->addRootBranch(otherRoot);
    // Has the id of one of the copied icons but no picture, and still must not be replaced by the
    // item that comes with the copy.
    auto own = std::make_shared<KPIconNode>(QStringLiteral("{FLAG}"));
    elsewhere->addIconItem(own);
    // Inserting the copy is what adds the missing items. No call to updateEmbeddedIcons is needed.
    otherRoot->insertBranch(copy, -1);
    EXPECT_EQ(idsOf(elsewhere->iconItems()), QStringList({ "{FLAG}", "{STAR}" }));
    EXPECT_EQ(elsewhere->iconItems().first(), own) << "an item the document has stays";
    auto *star = qobject_cast<KPIconNode *>(elsewhere->iconItemForId(QStringLiteral("{STAR}")));
    ASSERT_TRUE(star);
    // The size shows that the picture came along and not just the id.
    EXPECT_EQ(star->image().size(), QSize(16, 16));
    // The fixture knows nothing of this second document, so the test ends it itself.
    elsewhere->destroy();
}

} // namespace

// An icon of an exclusive group takes the place of the branch's icon of that
// group (the first, others stay); any other icon comes after the branch's.
TEST_F(IconLegendTest, AnIconOfAnExclusiveGroupReplacesTheBranchsIconOfThatGroup)
{
    // Adds groups to the fake library. It holds no pictures, since applying an icon goes by names
    // and groups.
    class GroupedLibrary : public FakeIconLibrary
    {
    public:
        GroupedLibrary()
            : FakeIconLibrary({})
        {
        }
        QStringList groups() const override { return { "priority", "marks" }; }
        std::optional<QStringList> namesForGroup(const QString &group) const override
        {
            return group == "priority" ? QStringList { "p1", "p2", "p3" }
                                       : QStringList { "star", "flag" };
        }
        bool isExclusiveGroup(const QString &group) const override { return group == "priority"; }
    };
    auto branch = std::make_shared<KPBranchNode>();
    document->addRootBranch(branch);
    // Sets the branch's icons afresh each time, so no case depends on the result of the one
    // before.
    const auto applied = [&](const QStringList &before, const char *icon) {
        branch->setIcons(before);
        document->applyIcon(QString::fromLatin1(icon), branch.get());
        return branch->icons();
    };
    // Without a library no group is exclusive.
    EXPECT_EQ(applied({ "p1" }, "p2"), QStringList({ "p1", "p2" }));
    // Created only now, so that the case above ran without a library.
    GroupedLibrary library;
    // "p1" is the first icon of the group on the branch, so "p2" takes its position between the
    // others, and "p3" stays although it is of the same group.
    EXPECT_EQ(applied({ "star", "p1", "p3" }, "p2"), QStringList({ "star", "p2", "p3" }));
    // The branch has no icon of the group to replace, so "p2" goes to the end.
    EXPECT_EQ(applied({ "star" }, "p2"), QStringList({ "star", "p2" }));
    // Both icons are of "marks", which is not exclusive, so "star" stays.
    EXPECT_EQ(applied({ "star" }, "flag"), QStringList({ "star", "flag" }));
    // "ghost" is in no group and is added like any ordinary icon.
    EXPECT_EQ(applied({ "p1" }, "ghost"), QStringList({ "p1", "ghost" }));

    closeStep();
    // Clears the steps left by the cases above, so that the undo below can meet nothing but the
    // last applied icon.
    undo.removeAllActions();
    document->applyIcon(QStringLiteral("p3"), branch.get());
    closeStep();
    undo.undo();
    // The branch still had "p1", "ghost" from the last case. "p3" took the place of "p1", and undo
    // has to put "p1" back in that same place.
    EXPECT_EQ(branch->icons(), QStringList({ "p1", "ghost" }));
}
