/*
 * Applies styles to a document and checks what is replaced and what survives. The fixture's style
 * is built in memory and handed straight to applyDocumentStyle(); the other tests put a style name
 * into the document style and let _loadStyles() find and apply it. The name must be set before
 * _loadStyles() runs, and it is cleared once applied, which protects later edits from a second
 * load.
 */
#include "ChangeRecorder.h"

#include "platform/XMLElement.h"
#include "properties/PMContext.h"
#include "styles/PMDocumentStyle.h"
#include "styles/ZTStyleDocument.h"

namespace {
namespace styleloadingtest {

    // Reaches _documentLayout by deriving from the node, so a test sets the layout by plain
    // assignment and nothing else runs.
    class MapDocument : public KPDocumentNode
    {
    public:
        void setLayout(qint32 tag) { _documentLayout = tag; }
    };

    // A missing property gives a null string, which equals QString() in the checks; a property
    // holding empty text would look the same. The part itself must not be null.
    QString valueIn(const std::shared_ptr<PMStorage> &part, const char *key)
    {
        const auto property
            = part->property(PMReference::referenceByName(QString::fromLatin1(key)));
        return property ? property->stringValue() : QString();
    }

    class StyleLoadingTest : public ::testing::Test
    {
    protected:
        std::shared_ptr<MapDocument> document = std::make_shared<MapDocument>();
        ZTStyleDocument style;

        void SetUp() override
        {
            document->setLayout(0);
            // Both parts carry the same value, so the place where a 7 turns up tells which part
            // was applied.
            for (const char *part : { "mindmap.styles", "gantt.styles" }) {
                auto storage = std::make_shared<PMStorage>(
                    *platform::XMLElement::create(QStringLiteral("stylegroup")));
                storage->makePropertyWithName(QStringLiteral("branchline.linewidth"))
                    ->setValue(QStringLiteral("7"));
                style.setStyleForName(storage, QString::fromLatin1(part));
            }
            style.setStyleName(QStringLiteral("look.styles"));
        }
        void TearDown() override { document->destroy(); }
    };

} // namespace styleloadingtest
} // namespace

using namespace styleloadingtest;

TEST_F(StyleLoadingTest, ApplyingReplacesTheLayoutsParts)
{
    // Red is set first so that a white page afterwards shows the style was applied over it.
    document->documentStyle()->setDocumentPageColor(QColor(255, 0, 0));
    document->applyDocumentStyle(&style, 1);
    EXPECT_EQ(
        valueIn(document->styleForName(QStringLiteral("mindmap.styles")), "branchline.linewidth"),
        "7");
    EXPECT_EQ(
        valueIn(document->styleForName(QStringLiteral("gantt.styles")), "branchline.linewidth"),
        QString());
    EXPECT_EQ(document->documentStyle()->documentPageColor(), QColor(Qt::white))
        << "map layouts take the style's page";

    // The second argument picks the part: 1 brought "mindmap.styles" and left the gantt part
    // empty, 600 brings "gantt.styles".
    document->applyDocumentStyle(&style, 600);
    EXPECT_EQ(
        valueIn(document->styleForName(QStringLiteral("gantt.styles")), "branchline.linewidth"),
        "7");

    // With 0 the name of the style is recorded as base style; another style applied with 0
    // afterwards does not replace it.
    document->applyDocumentStyle(&style, 0);
    EXPECT_EQ(document->documentStyle()->documentBaseStyle(), "look.styles");
    ZTStyleDocument unrelated;
    unrelated.setStyleName(QStringLiteral("other.styles"));
    document->applyDocumentStyle(&unrelated, 0);
    EXPECT_EQ(document->documentStyle()->documentBaseStyle(), "look.styles");
}

// A named style is applied when the document is first read; what the user
// then changes and saves stays, since the name is cleared once applied.
TEST_F(StyleLoadingTest, NamedStylesAreAppliedOnceAndKeepTheUsersEdits)
{
    const QString key = PMDocumentStyle::p_documentStyleMapLoad();
    // setStringForAttribute() takes the value first and the key second.
    document->documentStyle()->setStringForAttribute(QStringLiteral("style43.styles"), key);
    document->documentStyle()->setStringForAttribute(
        QStringLiteral("missing.styles"), PMDocumentStyle::p_documentStyleGanttLoad());
    document->_loadStyles();
    EXPECT_TRUE(document->loadStyleDefined());
    const auto shared = document->sharedStyle();
    EXPECT_EQ(valueIn(shared, "branchshape.fillcolor1"), QString())
        << "the blue style keeps its values in levels";
    EXPECT_FALSE(shared->groups().isEmpty());
    EXPECT_EQ(document->documentStyle()->stringAttribute(key, {}), QString());
    EXPECT_EQ(
        document->documentStyle()->stringAttribute(PMDocumentStyle::p_documentStyleGanttLoad(), {}),
        "missing.styles")
        << "a style that cannot be found stays named";

    // Edited between two loads: if the applied name were still stored, the second load would apply
    // the style again and could overwrite the green page.
    document->documentStyle()->setDocumentPageColor(QColor(0, 128, 0));
    document->_loadStyles();
    EXPECT_EQ(document->documentStyle()->documentPageColor(), QColor(0, 128, 0));
}

// The application's map styles give the central topic a large bold title: a
// main topic and the topics below it keep the title size and weight a map
// without the style gives them.
TEST(MapStyleLevelsTest, TheCentralTopicsTitleFontStaysOnItsLevel)
{
    struct Titles
    {
        QList<double> sizes;
        QList<bool> bold;
    };
    // Builds a fresh document per style name, one branch under another, and reads the fonts from
    // the top down: index 0 is the central topic, 1 to 5 the levels below.
    const auto titles = [](const QString &styleName) {
        auto document = std::make_shared<MapDocument>();
        document->setLayout(0);
        if (!styleName.isEmpty()) {
            document->documentStyle()->setStringForAttribute(
                styleName, PMDocumentStyle::p_documentStyleMapLoad());
            document->_loadStyles();
        }
        auto central = std::make_shared<KPBranchNode>();
        document->addRootBranch(central);
        KPBranchNode *parent = central.get();
        // These raw pointers rely on the tree to keep the branches alive, so the document is
        // destroyed only after the fonts are read.
        QList<KPBranchNode *> levels { parent };
        for (int level = 1; level <= 5; ++level) {
            auto below = std::make_shared<KPBranchNode>();
            parent->insertBranch(below, -1);
            parent = below.get();
            levels << parent;
        }
        Titles found;
        for (KPBranchNode *branch : levels) {
            const auto font = branch->branchStyle()->branchTextFont();
            found.sizes << (font ? font->pointSizeF() : -1);
            found.bold << (font && font->bold());
        }
        document->destroy();
        return found;
    };
    // With no name nothing is loaded, which gives the baseline for the levels below the central
    // topic.
    const Titles plain = titles({});
    for (const char *name : { "style43.styles", "style44.styles" }) {
        SCOPED_TRACE(name);
        const Titles styled = titles(QString::fromLatin1(name));
        // Entry 0 must be 18 and bold; mid(1) leaves the five lower levels, which have to match
        // the baseline.
        EXPECT_EQ(styled.sizes.first(), 18);
        EXPECT_TRUE(styled.bold.first());
        EXPECT_EQ(styled.sizes.mid(1), plain.sizes.mid(1));
        EXPECT_EQ(styled.bold.mid(1), plain.bold.mid(1));
    }
}
