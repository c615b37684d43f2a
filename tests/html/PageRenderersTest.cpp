/*
 * Checks the text that ends up in exported pages: colour codes, shortened titles, CSS for text
 * attributes, and the HTML of link groups and text items. The helper functions are tested directly
 * on strings. The renderers are made through a manager, filled and positioned, then rendered with
 * a small context that supplies page names and the preview switch.
 */
#include "html/render/KPHTMLRenderers.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/AttributedString.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace KPHTMLHelper;

class Context : public KPHTMLRenderContext
{
public:
    bool preview = false;
    bool isPreView() const override { return preview; }
    // The space in the name is there to be encoded: link id "Q&A" gives "Q&A page.htm", which must
    // appear in the href as "Q%26A%20page.htm".
    QString fileNameForLinkId(const QString &linkId) const override { return linkId + QStringLiteral(" page.htm"); }
};

TEST(HTMLHelper, ColourCodes)
{
    // Half of 255 is 127.5 and is cut to 127, hex 7f, not rounded up to 80.
    EXPECT_EQ(getHTMLRepresentationForColor(QColor::fromRgbF(1, 0.5, 0)), QStringLiteral("#ff7f00"));
    EXPECT_EQ(getHTMLRepresentationForColor(QColor(10, 0, 255)), QStringLiteral("#0a00ff"));
    EXPECT_EQ(getHTMLRepresentationForColor(QColor()), QStringLiteral("#000000"));
    // With eight digits the first pair is the alpha, so 80 becomes 128 and the colour itself is
    // ff0000. Without the leading # no colour is returned.
    const auto translucent = getColorForHTMLRepresentation(QStringLiteral("#80ff0000"));
    ASSERT_TRUE(translucent);
    EXPECT_EQ(*translucent, QColor(255, 0, 0, 128));
    EXPECT_EQ(getColorForHTMLRepresentation(QStringLiteral("#ff0000")), QColor(Qt::red));
    EXPECT_FALSE(getColorForHTMLRepresentation(QStringLiteral("ff0000")));
}

TEST(HTMLHelper, ShorteningAndNames)
{
    EXPECT_EQ(getTextEllipsesForText(QStringLiteral("two\nlines"), std::nullopt, 1000), QStringLiteral("two lines"));
    const QString longText = QStringLiteral("A title much too long to fit in a narrow cell");
    const QString cut = getTextEllipsesForText(longText, std::nullopt, 60);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_GE(cut.size(), 9);
    EXPECT_LT(cut.size(), longText.size());
    // A short text is not cut even when far too wide for the limit; it keeps its five letters and
    // still gets the ellipsis.
    EXPECT_EQ(getTextEllipsesForText(QStringLiteral("Short"), std::nullopt, 5), QStringLiteral("Short") + QChar(0x2026));
    // Each unwanted character becomes an underscore of its own, so the space, slash and space in
    // the middle give three.
    EXPECT_EQ(stringByReplacingInvalidCharacters(QStringLiteral("Q&A / 2024?")), QStringLiteral("Q_A___2024_"));
    // The quote is escaped and the angle brackets are dropped, so a name can end neither the CSS
    // string nor the style element around it.
    EXPECT_EQ(cssString(QStringLiteral("Ar\"ial</style>")), QStringLiteral("\"Ar\\\"ial/style\""));
}

TEST(HTMLHelper, LineEndingsAndTextAttributes)
{
    EXPECT_EQ(stringByReplacingLineEndingsBySpace(QStringLiteral("a \r\nb\r\nc \nd\ne\rf\tg")),
        QStringLiteral("a b c d e\rf\tg"));
    // A line ending takes at most one space before it along. Of two spaces the first stays, the
    // second goes with the first line feed, and the other line feed adds one more: three in all.
    EXPECT_EQ(stringByReplacingLineEndingsBySpace(QStringLiteral("a  \n\nb")), QStringLiteral("a   b"));
    QFont bold;
    bold.setBold(true);
    EXPECT_EQ(getCSSRepresentationForTextAttributes({ { platform::AttributedString::ForegroundColor, QColor(Qt::red) },
                  { platform::AttributedString::Underline, 1 }, { platform::AttributedString::Font, bold } }),
        QStringLiteral("color: #ff0000;\ntext-decoration: underline;\nfont-style: normal;\nfont-weight: bold;\n"));
    // Missing attributes are written out with their plain values, not left out, so the result has
    // the same four properties in the same order as above.
    EXPECT_EQ(getCSSRepresentationForTextAttributes({}),
        QStringLiteral("color: #000000;\ntext-decoration: none;\nfont-style: normal;\nfont-weight: normal;\n"));
}

class PageRenderersTest : public ::testing::Test
{
protected:
    KPPersistentObjectManager pom {KPPersistentObjectManager::htmlExportFactory()};
    Context context;

    void SetUp() override { KPTemplateObjects::registerClasses(); }

    std::shared_ptr<KPHTMLPageItemGroup> linkGroup(const QStringList &titles)
    {
        auto group = std::dynamic_pointer_cast<KPHTMLPageItemGroup>(
            pom.createObjectWithStorageLabel(QStringLiteral("CPageItemGroupDef"), {}));
        auto pattern = std::dynamic_pointer_cast<KPHTMLLink>(pom.createObjectWithStorageLabel(QStringLiteral("CLinkDef"), {}));
        pattern->setFrame(QRectF(0, 0, 80, 20));
        group->setChildItemDefinitionObject(pattern);
        group->setChildPosProperties(4, 3, 0, 80, 0, 20, 0);
        // The title serves as link id and as visible text, so one string reaches both the href and
        // the label.
        for (const QString &title : titles)
            group->createNewChildItem(title, title);
        group->autoPositionChildItems();
        return group;
    }
};

// Branch titles are text wherever they appear; page names are encoded.
TEST_F(PageRenderersTest, TitlesAreEscapedAndTargetsEncoded)
{
    auto group = linkGroup({QStringLiteral("<script>alert(1)</script>"), QStringLiteral("Q&A")});
    const QString html = group->getHTMLAsString(context);
    EXPECT_FALSE(html.contains(QStringLiteral("<script>"))) << qPrintable(html);
    // The same title is encoded in two ways: percent codes in the address, character entities in
    // the visible text.
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"Q%26A%20page.htm\"")));
    EXPECT_TRUE(html.contains(QStringLiteral(">Q&amp;A</A>"))) << qPrintable(html);
    EXPECT_TRUE(html.startsWith(QStringLiteral("<div style=\"display:block; clear:both; overflow:hidden; width:40px; height:9px;\">")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("height:6px;\">&nbsp;</div>")));
    EXPECT_EQ(group->correctionOffset(), QPointF(0, -5));

    auto *first = qobject_cast<KPHTMLLink *>(group->childItemAtIndex(0));
    EXPECT_TRUE(html.contains(QStringLiteral("title=\"&lt;script&gt;")));
    EXPECT_EQ(group->getStyleBlocksAsString(), qobject_cast<KPHTMLLink *>(group->childItemAtIndex(1))->getStyleBlocksAsString());
    EXPECT_FALSE(first->getStyleBlocksAsString().isEmpty());

    context.preview = true;
    EXPECT_TRUE(group->getHTMLAsString(context).contains(QStringLiteral("href=\"javascript:alert(")));
}

TEST_F(PageRenderersTest, EveryRenderingNamesItsGroupAnew)
{
    auto one = linkGroup({QStringLiteral("a")});
    auto two = linkGroup({QStringLiteral("b")});
    // The group captures the whole numbered name. A failed match would give an empty string, which
    // the check on first catches before the names are compared.
    static const QRegularExpression name(QStringLiteral("CLASS=\"(linkgroupstyle_\\d+)\""));
    const auto first = name.match(one->getHTMLAsString(context)).captured(1);
    const auto second = name.match(two->getHTMLAsString(context)).captured(1);
    const auto again = name.match(one->getHTMLAsString(context)).captured(1);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_NE(first, again);
    EXPECT_TRUE(linkGroup({})->getHTMLAsString(context).isEmpty());
}

TEST_F(PageRenderersTest, TextKeepsItsFontNameInsideAString)
{
    auto text = std::dynamic_pointer_cast<KPHTMLText>(pom.createObjectWithStorageLabel(QStringLiteral("CTextDef"), {}));
    KPTemplateFont font;
    font.family = QStringLiteral("x; background:url(evil)");
    text->setFont(font);
    text->setFrame(QRectF(0, 0, 300, 30));
    text->setText(QStringLiteral("<b>Title</b>"), false);
    const QString html = text->getHTMLAsString(context);
    // The family stays inside a CSS string, so its semicolon starts no new property. The quotes of
    // that string are written as entities because the rule itself stands in a quoted attribute.
    EXPECT_TRUE(html.contains(QStringLiteral("font-family: &quot;x; background:url(evil)&quot;;")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;Title&lt;/b&gt;</span></DIV>")));
    EXPECT_TRUE(html.contains(QStringLiteral(" TEXT-ALIGN: center;")));
}

} // namespace
