/*
 * Checks custom properties from key creation through XML storage to the text a topic shows. A
 * manager hands out keyed properties, loads them from an element and writes them back, and the
 * tests compare what comes out with what went in. The last test needs no manager: it gives a
 * definition and a topic's own property the same key, then lets the own one resolve name, text and
 * visibility against the definition.
 */
#include "model/KPCustomProperty.h"
#include "model/KPCustomPropertyManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <gtest/gtest.h>

namespace {

// A parse failure is recorded without stopping the test; the result is then null, which the loader
// accepts and ignores.
std::shared_ptr<platform::XMLElement> customPropertyXML(const QString &xml)
{
    auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    EXPECT_TRUE(parsed);
    return parsed ? parsed->rootElement() : nullptr;
}

} // namespace

TEST(CustomProperties, NewKeysFollowTheLargestNumber)
{
    KPCustomPropertyManager manager;
    EXPECT_EQ(manager.createCustomProperty()->propKey(), QStringLiteral("cp.1"));

    // Loading replaces the list, so the "cp.1" created above does not add a fourth entry. The
    // temporary shared pointer lives until the full expression ends, which keeps the element alive
    // during the call.
    manager.loadFromXMLElement(customPropertyXML(
        QStringLiteral(
            R"(<cp.list><cp n="cp.1"/><cp n="cp.7"/><cp n="cp.90.x"/><other n="cp.50"/></cp.list>)"))
                                   .get());
    ASSERT_EQ(manager.customPropertiesCount(), 3);
    // 7 is the largest number that counts, so the next is 7 + 1 = 8. "cp.90.x" is kept as a
    // property, but its key is not just "cp." and a number; "other" is not loaded at all.
    EXPECT_EQ(manager.createCustomProperty()->propKey(), QStringLiteral("cp.8"));

    auto seven = manager.customPropertyNamed(QStringLiteral("cp.7"));
    ASSERT_TRUE(seven);
    manager.removeCustomProperty(seven);
    EXPECT_FALSE(manager.customPropertyNamed(QStringLiteral("cp.7")));
    // The list is now cp.1, cp.90.x, cp.8. The freed 7 is not reused: the next key follows the 8
    // that is still there.
    EXPECT_EQ(manager.customPropertyAtIndex(2)->propKey(), QStringLiteral("cp.8"));
    EXPECT_EQ(manager.createCustomProperty()->propKey(), QStringLiteral("cp.9"));
}

TEST(CustomProperties, FieldsRoundTripThroughTheirElement)
{
    KPCustomPropertyManager manager;
    EXPECT_FALSE(manager.XMLElement());

    auto blank = manager.createCustomProperty();
    // With no field set, the element is written without a list rather than with an empty one.
    EXPECT_FALSE(blank->XMLElement()->firstElementForName(QStringLiteral("properties.list")));

    auto price = manager.createCustomProperty();
    price->setName(QStringLiteral("Price"));
    price->setDecimals(2);
    price->setShowThousandsSeparators(true);
    price->setPrefix(QStringLiteral("$"));
    const auto element = price->XMLElement();
    EXPECT_EQ(element->name(), QStringLiteral("cp"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("n")), QStringLiteral("cp.2"));
    const auto list = element->firstElementForName(QStringLiteral("properties.list"));
    ASSERT_TRUE(list);
    QStringList written;
    for (const auto &p : list->elementsForName(QStringLiteral("p")))
        written << p->attributeValue(QStringLiteral("n")).value_or(QString()) + QLatin1Char('=')
                + p->attributeValue(QStringLiteral("v")).value_or(QString());
    EXPECT_TRUE(written.contains(QStringLiteral("cp.2.decimals=2")))
        << written.join(u' ').toStdString();
    // One entry for each of the four setters called above; unset fields are not written.
    EXPECT_EQ(written.size(), 4);
    auto sorted = written;
    sorted.sort();
    EXPECT_EQ(written, sorted);

    KPCustomPropertyManager loaded;
    loaded.loadFromXMLElement(manager.XMLElement().get());
    ASSERT_EQ(loaded.customPropertiesCount(), 2);
    auto read = loaded.customPropertyNamed(QStringLiteral("cp.2"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name(), QStringLiteral("Price"));
    EXPECT_EQ(read->decimals(), 2);
    EXPECT_TRUE(read->showThousandsSeparators());
    EXPECT_EQ(read->prefix(), QStringLiteral("$"));
    // Fields that were never written read back as their defaults: 0 for the type, a null string
    // for the expression.
    EXPECT_EQ(read->type(), 0);
    EXPECT_TRUE(read->expression().isNull());

    // No element leaves the list alone; a "cp" without key reads as "cp.1".
    loaded.loadFromXMLElement(nullptr);
    EXPECT_EQ(loaded.customPropertiesCount(), 2);
    loaded.loadFromXMLElement(
        customPropertyXML(QStringLiteral("<cp.list><cp OId=\"{C}\"/></cp.list>")).get());
    ASSERT_EQ(loaded.customPropertiesCount(), 1);
    EXPECT_EQ(loaded.customPropertyAtIndex(0)->propKey(), QStringLiteral("cp.1"));
    EXPECT_EQ(loaded.customPropertyAtIndex(0)->XMLElement()->attributeValue(QStringLiteral("OId")),
        QStringLiteral("{C}"));
}

TEST(CustomProperties, TopicsShowTheValueFormattedByTheDefinition)
{
    // "high" is not a number, so decimals and separators are skipped while the postfix still
    // applies. An empty value still gets its prefix, which leaves "$" alone.
    const struct
    {
        const char *value;
        const char *prefix;
        const char *postfix;
        qint64 decimals;
        bool thousands;
        const char *text;
    } cases[] = {
        { "1250.5", "€ ", "", 2, true, "€ 1,250.50" },
        { "1250.5", "", " h", 1, false, "1250.5 h" },
        { "-1234567", "", "", 0, true, "-1,234,567" },
        { "high", "", " risk", 2, true, "high risk" },
        { "", "$", "", 2, false, "$" },
    };
    for (const auto &c : cases) {
        auto definition = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.1"));
        definition->setPrefix(QString::fromUtf8(c.prefix));
        definition->setPostfix(QString::fromUtf8(c.postfix));
        definition->setDecimals(c.decimals);
        definition->setShowThousandsSeparators(c.thousands);
        auto own = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.1"));
        own->setValue(QString::fromUtf8(c.value));
        EXPECT_EQ(own->textOnBranch(definition.get()), QString::fromUtf8(c.text)) << c.value;
    }

    // A field the topic's own property keeps wins over the definition's.
    auto definition = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.2"));
    definition->setName(QStringLiteral("Cost"));
    definition->setShowOnBranch(1);
    definition->setValue(QStringLiteral("7"));
    auto own = KPCustomProperty::customPropertyWithPropKey(QStringLiteral("cp.2"));
    EXPECT_TRUE(own->showsOnBranch(definition.get()));
    EXPECT_EQ(own->textOnBranch(definition.get()), QStringLiteral("7"));
    EXPECT_FALSE(own->showsOnBranch(nullptr));
    // An explicit 0 counts as a kept field, unlike one never set, so it beats the definition's 1.
    own->setShowOnBranch(0);
    own->setName(QStringLiteral("Own cost"));
    EXPECT_FALSE(own->showsOnBranch(definition.get()));
    EXPECT_EQ(own->nameOnBranch(definition.get()), QStringLiteral("Own cost"));
}
