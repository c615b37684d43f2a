/*
 * Checks that KPHTMLTemplateOptions, a store addressed by string keys, reads and writes the page,
 * bar, list and content area objects behind a page definition generator. Tests build a small XML
 * document, load it through a shared object manager, set values by key and then inspect the model
 * objects directly. Change reports are observed in two ways, by a counting delegate and by signal
 * spies. Later tests replace the generator to see which settings follow the options object to the
 * new one.
 */
#include "foundation/graphics/ColorStrings.h"
#include "foundation/text/QNFontAttributes.h"
#include "html/render/KPHTMLRenderers.h"
#include "html/template/KPHTMLTemplateOptions.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Pom = KPPersistentObjectManager;

// Tests pass the short name: key("EnableHomeButton") gives HTMLTemplateOption_EnableHomeButton.
QString key(const char *name)
{
    return QStringLiteral("HTMLTemplateOption_") + QLatin1String(name);
}

// A top bar with a title and `topNavigation`, a left bar with a title and
// `leftNavigation`, and a content area.
QByteArray templateWith(const QByteArray &topNavigation, const QByteArray &leftNavigation)
{
    // Objects refer to each other by the ids in braces. In both bars the title comes first in the
    // child list, so the navigation item is child 1, the index the tests ask for. The arguments
    // become element names and so choose the class that gets loaded.
    return "<Document><CPageDefinitionGenerator OId=\"{G}\" m_pPageDef=\"{P}\"/>"
           "<CPageDef OId=\"{P}\" m_pTopBar=\"{T}\" m_pLeftBar=\"{L}\" m_pContentArea=\"{A}\" m_siteDescriptionMetaData=\"about\"/>"
           "<CBarDef OId=\"{T}\" m_childItemsList=\"{TT};{TN};\" m_bBarCanHaveRegularLinks=\"1\"/>"
           "<CTextDef OId=\"{TT}\" m_textStr=\"Title\"/>"
           "<CBarDef OId=\"{L}\" m_childItemsList=\"{LT};{LN};\"/>"
           "<CTextDef OId=\"{LT}\"/>"
           "<CContentAreaDef OId=\"{A}\"/>"
           "<" + topNavigation + " OId=\"{TN}\" m_pChildItemDef=\"{TL}\"/>"
           "<CLinkDef OId=\"{TL}\"/>"
           "<" + leftNavigation + " OId=\"{LN}\"/></Document>";
}

class Delegate : public KPHTMLTemplateOptionsDelegate
{
public:
    // The counters are not reset within a test, so expectations on them are running totals.
    int will = 0;
    int did = 0;
    void valueWillChange() override { ++will; }
    void valueDidChange() override { ++did; }
};

class TemplateOptionsTest : public ::testing::Test
{
protected:
    Pom pom {Pom::htmlExportFactory()};
    Delegate delegate;

    std::shared_ptr<KPPageDefinitionGenerator> load(const QByteArray &xml)
    {
        const auto document = platform::XMLDocument::fromData(xml);
        // XML that does not parse gives a null generator, which is why callers assert on the
        // result before using it.
        return document ? KPPageDefinitionGenerator::loadFromXMLDocument(*document, pom) : nullptr;
    }
};

TEST_F(TemplateOptionsTest, KeysReachTheirMembers)
{
    auto generator = load(templateWith("CPageItemGroupDef", "CLevelListDef"));
    ASSERT_TRUE(generator);
    KPHTMLTemplateOptions options(generator);
    options.setDelegate(&delegate);

    EXPECT_TRUE(options.valueForKey(key("EnableHomeButton")).toBool());
    options.setValue(false, key("EnableHomeButton"));
    // Setting this key leaves the delegate uncalled, so the totals of 1 further down belong to the
    // keywords change alone.
    EXPECT_EQ(delegate.did, 0);

    options.setValue(QStringLiteral("maps, sites"), key("SiteMetadataKeywords"));
    EXPECT_EQ(generator->page()->siteKeywordsMetaData(), QStringLiteral("maps, sites"));
    // The description still has its value from the XML, so writing the keywords did not spill into
    // the neighbouring field.
    EXPECT_EQ(generator->page()->siteDescriptionMetaData(), QStringLiteral("about"));
    EXPECT_EQ(delegate.will, 1);
    EXPECT_EQ(delegate.did, 1);

    // The three Include keys keep the low byte only.
    options.setValue(256, key("IncludeHomeButton"));
    // 256 is 0x100, whose low byte is 0, so the button counts as off although the value is not
    // zero.
    EXPECT_FALSE(options.includeHomeButton());
    options.setValue(1, key("IncludeSiteMapButton"));
    EXPECT_TRUE(generator->page()->showSiteMapButton());

    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(12);
    // One attribute map sets the font of the whole list; levels 0 to 2 are each checked for the 12
    // points.
    options.setValue(QNFontAttributes::attributesFromFont(font), key("SideBarLevelListFont"));
    auto *list = qobject_cast<KPLevelListDef *>(generator->leftBar()->childItemAtIndex(1));
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(list->fontSizeForLevel(level), 12);
    const QFont read = QNFontAttributes::fontFromAttributes(
        options.valueForKey(key("SideBarLevelListFont")).toMap(), QFont());
    EXPECT_EQ(read.pointSize(), 12);

    KPContentAreaDef *area = generator->contentArea();
    // The key is the inverse of the stored flag: sounds on hypertext true means
    // placeSoundOnButtons false, and the other way round.
    EXPECT_TRUE(options.valueForKey(key("ContentAreaLinkTypePlaceSoundsOnHypertext")).toBool());
    options.setValue(true, key("ContentAreaLinkTypePlaceSoundsOnHypertext"));
    EXPECT_FALSE(area->placeSoundOnButtons());
    options.setValue(false, key("ContentAreaLinkTypePlaceSoundsOnHypertext"));
    EXPECT_TRUE(area->placeSoundOnButtons());

    options.setValue(QColor(Qt::green), key("TopBarLinksTextColorHovered"));
    // The colour is set on the bar's links but lands on the link definition that the navigation
    // group holds as its child item.
    const auto *group = qobject_cast<KPPageItemGroupDef *>(generator->topBar()->childItemAtIndex(1));
    EXPECT_EQ(qobject_cast<KPLinkDef *>(group->childItemDefinitionObject())->hoveredTextColor(), QColor(Qt::green));
}

TEST_F(TemplateOptionsTest, GuardedKeysWithoutTargetOnlyRecordAndAnnounce)
{
    // With tree lists in both bars, neither the link colours nor the level list settings have an
    // object to act on.
    auto generator = load(templateWith("CTreeListDef", "CTreeListDef"));
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->determineTemplateType(), 3);
    KPHTMLTemplateOptions options(generator);
    QVariantMap customized;
    options.setCustomizedOptions(&customized);
    options.setDelegate(&delegate);
    QSignalSpy will(&options, &KPHTMLTemplateOptions::willChangeValueForKey);
    QSignalSpy did(&options, &KPHTMLTemplateOptions::didChangeValueForKey);

    options.setValue(QColor(Qt::red), key("TopBarLinksTextColorNormal"));
    // The signals fire once each while the delegate stays silent, so the two channels do not
    // report the same set of changes.
    EXPECT_EQ(delegate.will + delegate.did, 0);
    EXPECT_EQ(will.size(), 1);
    EXPECT_EQ(did.size(), 1);
    // Colours are recorded as text, with the prefix NSColor:: before the colour string.
    EXPECT_EQ(customized.value(key("TopBarLinksTextColorNormal")).toString(),
              QStringLiteral("NSColor::") + NSStringFromColor(Qt::red));
    // Reading goes to the model and does not fall back on the recorded entry, so the value is
    // invalid even though the map now holds red.
    EXPECT_FALSE(options.valueForKey(key("TopBarLinksTextColorNormal")).isValid());
    EXPECT_FALSE(options.valueForKey(key("EnableHomeButton")).toBool());
    EXPECT_FALSE(options.valueForKey(key("SideBarLevelListNumberOfLevels")).toInt());
}

TEST_F(TemplateOptionsTest, CustomisationsApplyToEachNewGenerator)
{
    auto generator = load(templateWith("CPageItemGroupDef", "CLevelListDef"));
    ASSERT_TRUE(generator);
    const QString red = QStringLiteral("NSColor::") + NSStringFromColor(Qt::red);
    // Entries use the recorded text form for colours, so a map written by setValue can be fed back
    // in this way.
    QVariantMap customized {{key("TopBarBackgroundColor"), red}, {key("IncludeHomeButton"), 1}};
    KPHTMLTemplateOptions options(generator);
    options.setCustomizedOptions(&customized);
    EXPECT_EQ(generator->topBar()->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(customized.value(key("TopBarBackgroundColor")).toString(), red);

    // Blue is set behind the options' back. Passing the same map again leaves it, which shows that
    // customisations are not applied twice to one generator.
    generator->topBar()->setBackgroundColor(Qt::blue);
    options.setCustomizedOptions(&customized);
    EXPECT_EQ(generator->topBar()->backgroundColor(), QColor(Qt::blue));

    const auto copy = generator->copyGenerator();
    // The copy is taken while the bar is blue, so finding red afterwards proves that the map was
    // applied to the new generator.
    options.setPageDefGenerator(copy);
    EXPECT_EQ(copy->topBar()->backgroundColor(), QColor(Qt::red));
    EXPECT_TRUE(copy->page()->showHomeButton());
}

TEST_F(TemplateOptionsTest, ButtonStyleIndexIsClampedToTheStyles)
{
    auto generator = load(templateWith("CPageItemGroupDef", "CLevelListDef"));
    ASSERT_TRUE(generator);
    KPHTMLTemplateOptions options(generator);
    const int count = options.valueForKey(key("ContentAreaButtonStylesCount")).toInt();
    // With fewer than two styles, the first and last index would coincide and the two clamping
    // checks could not be told apart.
    ASSERT_GE(count, 2);
    // A stored empty button file is answered as it is; a copy has none and
    // answers the first style.
    EXPECT_EQ(options.valueForKey(key("ContentAreaButtonTypeFilePath")).toString(), QString());
    options.setPageDefGenerator(generator->copyGenerator());
    EXPECT_EQ(options.valueForKey(key("ContentAreaButtonTypeFilePath")).toString(), QStringLiteral("Rounded"));
    // From here on the checks must look at the copy, since that is the generator the options now
    // write to.
    generator = options.pageDefGenerator();
    QSignalSpy did(&options, &KPHTMLTemplateOptions::didChangeValueForKey);
    options.setValue(99, key("ContentAreaButtonStylesIndex"));
    EXPECT_EQ(options.valueForKey(key("ContentAreaButtonStylesIndex")).toInt(), count - 1);
    // Changing the index also announces the preview, whose image depends on the chosen style.
    EXPECT_TRUE(did.contains(QVariantList {key("ContentAreaButtonStylePreview")}));
    // -3 is raised to 0, the first style, just as 99 was lowered to count - 1.
    options.setValue(-3, key("ContentAreaButtonStylesIndex"));
    EXPECT_EQ(*generator->contentArea()->btnFile(), QStringLiteral("Rounded"));
    EXPECT_FALSE(options.valueForKey(key("ContentAreaButtonStylePreview")).value<QImage>().isNull());
}

} // namespace
