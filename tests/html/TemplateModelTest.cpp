/*
 * Checks how page templates stored as XML become objects and are written out again. A
 * KPPersistentObjectManager built from the HTML export factory maps storage labels to classes, and
 * the loader starts at the generator element and follows id references between sibling elements to
 * reach the page, its bars and their items. The copy test runs the whole path: load, copy, change,
 * save and load again. Other tests create objects straight from labels, after registering the
 * classes, to check defaults, layout, image paths and copying.
 */
#include "html/render/KPHTMLRenderers.h"
#include "html/template/PersistentObjectStorage.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Pom = KPPersistentObjectManager;

QString fixtureTemplate()
{
    return QStringLiteral(ZT_SOURCE_DIR "/resources/Html/Templates/Tree.tdf");
}

platform::XMLDocumentPtr parse(const QByteArray &xml)
{
    return platform::XMLDocument::fromData(xml, platform::XMLDocument::Tidy);
}

// A file that cannot be opened gives a null document, so callers assert on the result before they
// dereference it.
platform::XMLDocumentPtr readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? parse(file.readAll()) : nullptr;
}

// One element per object, the generator first, wrapped into a document.
QByteArray documentOf(const QByteArray &elements)
{
    // The generator refers to the id {P}, so the elements passed in must include a CPageDef with
    // that id. Objects stay flat siblings here and are linked by ids, not by nesting.
    return "<Document><CPageDefinitionGenerator OId=\"{G}\" m_pPageDef=\"{P}\"/>" + elements + "</Document>";
}

class TemplateModelTest : public ::testing::Test
{
protected:
    // The test framework builds a new fixture for each test, so this manager starts without
    // objects from other tests. The checks that its size is 0 after a refusal depend on that.
    Pom pom {Pom::htmlExportFactory()};

    // Null stands both for text that does not parse and for a document the loader refuses.
    std::shared_ptr<KPPageDefinitionGenerator> load(const QByteArray &xml)
    {
        const auto document = parse(xml);
        return document ? KPPageDefinitionGenerator::loadFromXMLDocument(*document, pom) : nullptr;
    }
};

TEST(PersistentObjectFactoryTest, HtmlLabels)
{
    KPPersistentObjectManager html(KPPersistentObjectManager::htmlExportFactory());
    EXPECT_EQ(KPPersistentObjectManager::htmlExportFactory().size(), 11);
    // The factory decides which class a label stands for. With this one CPageDef leads to
    // KPHTMLPage, which is why the tests below can cast loaded template objects to the renderer
    // classes.
    EXPECT_EQ(html.storageLabelForClassName(QStringLiteral("KPHTMLPage")), u"CPageDef");
    EXPECT_EQ(html.classNameForStorageLabel(QStringLiteral("CTreeListDef")), u"KPHTMLTreeList");
}

TEST_F(TemplateModelTest, ReadsTheTemplateAsRendererObjects)
{
    const auto document = readFile(fixtureTemplate());
    ASSERT_TRUE(document);
    const auto generator = KPPageDefinitionGenerator::loadFromXMLDocument(*document, pom);
    ASSERT_TRUE(generator);
    ASSERT_TRUE(qobject_cast<KPHTMLPage *>(generator->page()));
    EXPECT_EQ(generator->page()->width(), 800);
    EXPECT_TRUE(generator->page()->showHomeButton());
    EXPECT_FALSE(generator->page()->showBackButton());
    const KPBarDef *top = generator->topBar();
    ASSERT_TRUE(qobject_cast<const KPHTMLBar *>(top));
    ASSERT_EQ(top->childCount(), 2);
    const auto *title = qobject_cast<KPHTMLText *>(top->childItemAtIndex(0));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), QStringLiteral("Title"));
    EXPECT_EQ(title->textColor(), QColor(Qt::white));
    EXPECT_EQ(title->font().weight, 7);
    const auto *group = qobject_cast<KPHTMLPageItemGroup *>(top->childItemAtIndex(1));
    ASSERT_TRUE(group);
    EXPECT_TRUE(qobject_cast<KPHTMLLink *>(group->childItemDefinitionObject()));
    // The definition object belongs to its group, not to the bar that holds the group.
    EXPECT_EQ(group->childItemDefinitionObject()->owner(), group);
    EXPECT_TRUE(qobject_cast<KPHTMLTreeList *>(generator->leftBar()->childItemAtIndex(1)));
    ASSERT_TRUE(qobject_cast<KPHTMLContentArea *>(generator->contentArea()));
    EXPECT_EQ(generator->contentArea()->getContentTopMargin(), 20);
    EXPECT_EQ(generator->determineTemplateType(), 4);
}

// Read, copied, written and read again: the same template, new ids.
TEST_F(TemplateModelTest, CopyWritesAndReadsBackAlike)
{
    const auto document = readFile(fixtureTemplate());
    ASSERT_TRUE(document);
    const auto generator = KPPageDefinitionGenerator::loadFromXMLDocument(*document, pom);
    ASSERT_TRUE(generator);
    // The copy and its parts get fresh ids, and owners lead into the copy: its top bar belongs to
    // its own page. Recolouring that bar must leave the original's colour alone, so the two
    // templates cannot share it.
    const auto copy = generator->copyGenerator();
    ASSERT_TRUE(copy && copy->page());
    EXPECT_NE(copy->objectId(), generator->objectId());
    EXPECT_NE(copy->topBar()->objectId(), generator->topBar()->objectId());
    EXPECT_EQ(copy->topBar()->owner(), copy->page());
    copy->topBar()->setBackgroundColor(Qt::red);
    copy->contentArea()->setBtnFile(QStringLiteral("Blue"));
    EXPECT_NE(generator->topBar()->backgroundColor(), QColor(Qt::red));

    const auto written = copy->saveToXMLDocument();
    ASSERT_TRUE(written);
    const QByteArray bytes = written->XMLData();
    // Once per object, parents before their children.
    EXPECT_EQ(written->rootElement()->childElements().size(), 14) << bytes.constData();
    EXPECT_LT(bytes.indexOf("<CPageDef "), bytes.indexOf("<CBarDef "));

    // A second manager has to resolve the references from the written text alone, without the
    // objects pom already holds. The reread template saves to the same text, ids included: loading
    // keeps stored ids, whereas copying makes new ones.
    Pom other(Pom::htmlExportFactory());
    const auto reread = KPPageDefinitionGenerator::loadFromXMLDocument(*parse(bytes), other);
    ASSERT_TRUE(reread);
    EXPECT_EQ(QString::fromUtf8(reread->saveToXMLDocument()->XMLData()).split(u'>'), QString::fromUtf8(bytes).split(u'>'));
    EXPECT_EQ(reread->topBar()->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(reread->determineTemplateType(), 4);
}

// Documents that never end are refused, and leave nothing behind.
TEST_F(TemplateModelTest, RefusesReferencesThatLoopOrMultiply)
{
    // P leads to B, B to C and C back to B, so following the references would never finish. After
    // the refusal no object may stay registered in the manager.
    const QByteArray loop = documentOf(
        "<CPageDef OId=\"{P}\" m_pTopBar=\"{B}\"/>"
        "<CBarDef OId=\"{B}\" m_childItemsList=\"{C};\"/>"
        "<CBarDef OId=\"{C}\" m_childItemsList=\"{B};\"/>");
    EXPECT_FALSE(load(loop));
    EXPECT_EQ(pom.size(), 0);

    // Thirty levels each naming the next twice: 2^30 objects.
    QByteArray fan = "<CPageDef OId=\"{P}\" m_pTopBar=\"{L0}\"/>";
    // L0 is wanted once, L1 twice, L2 four times and L10 already 1,024 times. No bar refers back
    // to an earlier one, so a check for loops alone would let this document through.
    for (int i = 0; i < 30; ++i) {
        const QByteArray next = "{L" + QByteArray::number(i + 1) + "}";
        fan += "<CBarDef OId=\"{L" + QByteArray::number(i) + "}\" m_childItemsList=\"" + next + ";" + next + ";\"/>";
    }
    fan += "<CBarDef OId=\"{L30}\"/>";
    EXPECT_FALSE(load(documentOf(fan)));
    EXPECT_EQ(pom.size(), 0);

    // A page by itself is not enough: without a generator element there is nothing to start from.
    EXPECT_FALSE(load("<Document><CPageDef OId=\"{P}\"/></Document>"));
}

TEST_F(TemplateModelTest, ReferencesAndListsResolveAsStored)
{
    // A reference without a target gives null where one object is expected, as for the top bar,
    // and drops out of a list. Here {gone} and the empty entry between the two semicolons
    // disappear, which leaves A and C as children 0 and 1.
    const auto generator = load(documentOf(
        "<CPageDef OId=\"{P}\" m_iWidth=\"800\" ImageFolderPath=\"{F}\" m_imageFolderPath=\"/plain\""
        " m_pTopBar=\"{missing}\" m_pLeftBar=\"{B}\"/>"
        "<CFileHandle OId=\"{F}\" FilePath=\"/handle\"/>"
        "<CBarDef OId=\"{B}\" m_childItemsList=\"{A};{gone};;{C};\"/>"
        "<CTextDef OId=\"{A}\" m_textStr=\"first\"/>"
        "<CTextDef OId=\"{C}\" m_textStr=\"early\"/>"
        "<CTextDef OId=\"{C}\" m_textStr=\"later\"/>"));
    ASSERT_TRUE(generator);
    const KPPageDef *page = generator->page();
    // Only the width is stored. The height then reads as 600, not as the 480 of a newly created
    // page.
    EXPECT_EQ(page->pageSize(), QSizeF(800, 600));
    // The plain path attribute takes precedence over the file handle {F}.
    EXPECT_EQ(page->imageRootFolder(), QStringLiteral("/plain"));
    EXPECT_FALSE(page->topBar());
    const KPBarDef *bar = page->leftBar();
    ASSERT_EQ(bar->childCount(), 2);
    EXPECT_EQ(qobject_cast<KPTextDef *>(bar->childItemAtIndex(0))->text(), QStringLiteral("first"));
    // Two elements carry the id {C}, and the later one in the document wins.
    EXPECT_EQ(qobject_cast<KPTextDef *>(bar->childItemAtIndex(1))->text(), QStringLiteral("later"));
    // An index past the last child gives null, so callers may probe without asking for the count
    // first.
    EXPECT_EQ(bar->childItemAtIndex(5), nullptr);
    EXPECT_EQ(generator->determineTemplateType(), 0);
}

TEST(TemplateStorage, StoringTwiceLeavesOneElementAtTheEnd)
{
    Pom pom(Pom::htmlExportFactory());
    // Tests that create objects by label register the classes first; those that load a document
    // make no such call themselves.
    KPTemplateObjects::registerClasses();
    auto text = std::dynamic_pointer_cast<KPTextDef>(pom.createObjectWithStorageLabel(QStringLiteral("CTextDef"), {}));
    auto link = pom.createObjectWithStorageLabel(QStringLiteral("CLinkDef"), {});
    auto document = platform::XMLDocument::createWithRootElement(platform::XMLElement::create(QStringLiteral("Document")));
    ASSERT_TRUE(PersistentObjectStorage::storePersistentObject(*document, *text, pom, false));
    ASSERT_TRUE(PersistentObjectStorage::storePersistentObject(*document, *link, pom, false));
    // Storing an object again replaces its element instead of adding a third. The old element goes
    // and the new one joins at the end, so the link moves up to index 0 and the text sits at index
    // 1 with its new content.
    text->setText(QStringLiteral("again"), false);
    ASSERT_TRUE(PersistentObjectStorage::storePersistentObject(*document, *text, pom, false));
    const auto elements = document->rootElement()->childElements();
    ASSERT_EQ(elements.size(), 2);
    EXPECT_EQ(elements.at(1)->name(), QStringLiteral("CTextDef"));
    EXPECT_EQ(elements.at(1)->attributeValue(QStringLiteral("m_textStr")), QStringLiteral("again"));

    // A null reference writes nothing; an object without a label is refused.
    PersistentObjectStorage::saveObjectRef(
        *elements.at(1), nullptr, QStringLiteral("m_pRef"), true);
    EXPECT_FALSE(elements.at(1)->hasAttribute(QStringLiteral("m_pRef")));
    KPPersistentObject plain;
    EXPECT_FALSE(PersistentObjectStorage::storePersistentObject(*document, plain, pom, false));
}

TEST_F(TemplateModelTest, NewObjectsHaveTheirDefaults)
{
    KPTemplateObjects::registerClasses();
    const auto page = std::dynamic_pointer_cast<KPPageDef>(pom.createObjectWithStorageLabel(QStringLiteral("CPageDef"), {}));
    EXPECT_EQ(page->pageSize(), QSizeF(640, 480));
    EXPECT_TRUE(page->showBackButton());
    EXPECT_FALSE(page->showHomeButton() || page->showSiteMapButton());

    // These objects are built directly, without manager or label, so the values checked come from
    // their constructors. A link is underlined from the start, a plain text is not.
    KPLinkDef link;
    KPTextDef text;
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_FALSE(text.fontUnderline());
    EXPECT_EQ(text.textAlignment(), 1);

    KPContentAreaDef area;
    EXPECT_EQ(area.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(area.getContentTopMargin(), 20);
    EXPECT_EQ(area.whereAmILocatorSeperatorText(), QStringLiteral(" : "));

    KPTreeListDef tree;
    EXPECT_EQ(tree.maxLevels(), 3);
    EXPECT_TRUE(tree.useLines());
    EXPECT_EQ(tree.frame(), QRectF(0, 0, 300, 600));
}

// Attribute forms read as the Windows edition wrote them.
TEST_F(TemplateModelTest, ReadsStoredValueForms)
{
    // Truth values come as "1" and "0" or as "true", and a fractional size is cut, 10.5 to 10. The
    // element for {A} has no attributes besides its id, to show what absent values read as.
    const auto generator = load(documentOf(
        "<CPageDef OId=\"{P}\" m_pLeftBar=\"{B}\" m_pContentArea=\"{A}\"/>"
        "<CBarDef OId=\"{B}\" m_childItemsList=\"{T};{U};\"/>"
        "<CTextDef OId=\"{T}\" m_bTextIsFixed=\"1\" m_bUnderline=\"0\" m_iFontWeight=\"700\" m_iFontSize=\"10.5\""
        " m_textColor=\"16711680\"/>"
        "<CTextDef OId=\"{U}\" m_bUnderline=\"true\" m_iFontWeight=\"1200\"/>"
        "<CContentAreaDef OId=\"{A}\"/>"));
    ASSERT_TRUE(generator);
    const auto *fixed = qobject_cast<KPTextDef *>(generator->leftBar()->childItemAtIndex(0));
    const auto *other = qobject_cast<KPTextDef *>(generator->leftBar()->childItemAtIndex(1));
    EXPECT_TRUE(fixed->textIsFixed());
    EXPECT_FALSE(fixed->fontUnderline());
    // The font record counts weight in hundreds, so a stored 700 becomes 7. The fontWeight
    // accessor keeps the full scale and stops at 900, which is where the 1200 below ends up.
    EXPECT_EQ(fixed->font().weight, 7);
    EXPECT_EQ(fixed->fontSize(), 10);
    // The colour is one decimal number with red in the highest of three bytes: 16711680 = 255 *
    // 65536, so green and blue are 0.
    EXPECT_EQ(fixed->textColor(), QColor(255, 0, 0));
    EXPECT_TRUE(other->fontUnderline());
    EXPECT_EQ(other->fontWeight(), 900);
    KPContentAreaDef *area = generator->contentArea();
    // Absent attributes do not leave the defaults in place: a loaded area reads 0 and an empty
    // text where a new one has 20 and " : ".
    EXPECT_EQ(area->getContentTopMargin(), 0);
    EXPECT_TRUE(area->whereAmILocatorSeperatorText().isEmpty());
    // The element names no link, yet the area supplies one, of the HTML class and underlined like
    // a new link. Saving writes it as an element of its own.
    KPLinkDef *link = area->linkDefinitionObject();
    ASSERT_TRUE(qobject_cast<KPHTMLLink *>(link));
    EXPECT_TRUE(link->fontUnderline());
    const QByteArray written = generator->saveToXMLDocument()->XMLData();
    EXPECT_TRUE(written.contains("<CLinkDef ")) << written.constData();
}

TEST_F(TemplateModelTest, PagePlacesItsParts)
{
    KPTemplateObjects::registerClasses();
    auto generator = std::dynamic_pointer_cast<KPPageDefinitionGenerator>(
        pom.createObjectWithStorageLabel(QStringLiteral("CPageDefinitionGenerator"), {}));
    KPPageDef *page = generator->createNewPageDef();
    KPBarDef *top = page->createNewTopBarDef();
    // The width of 100 is only a start: positioning widens the bar to the page's 640. Its height
    // of 60 matters, because the content area begins right below it at y = 60.
    top->setFrame(QRectF(0, 0, 100, 60));
    KPContentAreaDef *area = page->createNewContentAreaDef();
    page->autoPositionChildItems();
    EXPECT_EQ(top->frame().width(), 640);
    EXPECT_EQ(area->frame(), QRectF(0, 60, 640, 480));

    KPBarDef *left = page->createNewLeftBarDef();
    // The left bar is moved under the top bar, from y = 0 to y = 60. The content area keeps the
    // frame it had before, so the left bar's width of 150 does not shift it.
    left->setFrame(QRectF(0, 0, 150, 400));
    page->autoPositionChildItems();
    EXPECT_EQ(left->frame().topLeft(), QPointF(0, 60));
    EXPECT_EQ(area->frame(), QRectF(0, 60, 640, 480));
}

TEST_F(TemplateModelTest, FullImagePathOnlyWhenTheFileExists)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("bg.png")));
    // Opening for writing creates the file. It may stay empty, since only its existence counts
    // here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    KPTemplateObjects::registerClasses();
    auto generator = std::dynamic_pointer_cast<KPPageDefinitionGenerator>(
        pom.createObjectWithStorageLabel(QStringLiteral("CPageDefinitionGenerator"), {}));
    generator->createNewPageDef();
    generator->setImageRootFolder(folder.path());
    // A name is joined to the root folder only if a file exists there. Otherwise it comes back as
    // given, so a result can still be a bare name; a name that is already a full path also comes
    // back unchanged.
    EXPECT_EQ(generator->makeFullImagePath(QStringLiteral("bg.png")), file.fileName());
    EXPECT_EQ(generator->makeFullImagePath(QStringLiteral("none.png")), QStringLiteral("none.png"));
    EXPECT_EQ(generator->makeFullImagePath(file.fileName()), file.fileName());
}

TEST_F(TemplateModelTest, BarAndAreaCopiesTreatTheImageFlagDifferently)
{
    KPTemplateObjects::registerClasses();
    auto bar = std::dynamic_pointer_cast<KPBarDef>(pom.createObjectWithStorageLabel(QStringLiteral("CBarDef"), {}));
    bar->setBackgroundImage(QStringLiteral("a.png"));
    // Copying a bar that has an image switches the image on again, although it is off here. The
    // area's copy further down keeps the flag off, and it also loses the button file.
    bar->useBackgroundImage(false);
    bar->setBarCanHaveSiteMapLink(true);
    const auto barCopy = std::dynamic_pointer_cast<KPBarDef>(bar->copy());
    EXPECT_TRUE(barCopy->hasBackgroundImage());
    EXPECT_TRUE(barCopy->barCanHaveSiteMapLink());
    EXPECT_FALSE(barCopy->barCanHaveHomeLink());

    auto area = std::dynamic_pointer_cast<KPContentAreaDef>(
        pom.createObjectWithStorageLabel(QStringLiteral("CContentAreaDef"), {}));
    area->setBackgroundImage(QStringLiteral("a.png"));
    area->setUseBackgroundImage(false);
    area->setBtnFile(QStringLiteral("Blue"));
    const auto areaCopy = std::dynamic_pointer_cast<KPContentAreaDef>(area->copy());
    EXPECT_FALSE(areaCopy->useBackgroundImage());
    EXPECT_FALSE(areaCopy->btnFile().has_value());

    // An empty path counts as no image, but the handle object remains, so a handle does not prove
    // that there is an image.
    bar->setBackgroundImage(QString());
    EXPECT_FALSE(bar->hasBackgroundImage());
    EXPECT_TRUE(bar->backgroundImageFileHandle());

    // A tree list's copy shows icons exactly when it has an icon file.
    auto tree = std::dynamic_pointer_cast<KPTreeListDef>(pom.createObjectWithStorageLabel(QStringLiteral("CTreeListDef"), {}));
    tree->setIconFile(QStringLiteral("i.png"));
    tree->setUseIcons(false);
    EXPECT_TRUE(std::dynamic_pointer_cast<KPTreeListDef>(tree->copy())->useIcons());
    // The opposite case: icons are switched on without a file, and the copy switches them off. The
    // fallback lets an unset and an empty icon file pass alike.
    auto bare = std::dynamic_pointer_cast<KPTreeListDef>(
        pom.createObjectWithStorageLabel(QStringLiteral("CTreeListDef"), {}));
    bare->setUseIcons(true);
    const auto bareCopy = std::dynamic_pointer_cast<KPTreeListDef>(bare->copy());
    EXPECT_FALSE(bareCopy->useIcons());
    EXPECT_TRUE(bareCopy->iconFile().value_or(QString()).isEmpty());
}

} // namespace

namespace {

// Entry levels follow the entries read, whatever count the element claims.
TEST_F(TemplateModelTest, LevelListLevelsFitTheEntriesRead)
{
    // Trusting the claimed count would mean room for a billion levels. With {gone} dropped two
    // entries remain, and levels go by position among those: E2 is third in the stored list but
    // second among the entries read, so it takes m_childItemLevels_1.
    const auto generator = load(documentOf(
        "<CPageDef OId=\"{P}\" m_pLeftBar=\"{B}\"/>"
        "<CBarDef OId=\"{B}\" m_childItemsList=\"{T};{L};\"/>"
        "<CTextDef OId=\"{T}\"/>"
        "<CLevelListDef OId=\"{L}\" m_iFontSize=\"12.5\" m_fontFace=\"Liberation Sans\""
        " m_childItemsList=\"{E1};{gone};{E2};\" m_childItemLevels_count=\"1000000000\""
        " m_childItemLevels_0=\"1\" m_childItemLevels_1=\"7\"/>"
        "<CLinkDef OId=\"{E1}\" m_textStr=\"one\"/>"
        "<CLinkDef OId=\"{E2}\" m_textStr=\"two\"/>"));
    ASSERT_TRUE(generator);
    auto *list = qobject_cast<KPHTMLLevelList *>(generator->leftBar()->childItemAtIndex(1));
    ASSERT_TRUE(list);
    EXPECT_EQ(generator->determineTemplateType(), 1);
    ASSERT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->childItemLevelAtIndex(0), 1);
    // The stored 7 is brought down to 2, the last of the levels 0 to 2 that the loop below visits.
    EXPECT_EQ(list->childItemLevelAtIndex(1), 2);
    // The list element stores a single size and face, and each of these levels gets them, with
    // 12.5 cut to 12. Each level must also have a link definition.
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(list->fontSizeForLevel(level), 12);
        EXPECT_EQ(list->fontFaceForLevel(level), QStringLiteral("Liberation Sans"));
        ASSERT_TRUE(list->linkDefinitionForLevel(level));
    }
    list->autoPositionChildItems();
    EXPECT_EQ(list->maxLevels(), 0);
}

} // namespace

namespace {

// Font sizes from a template are numbers of any size: ones no font has
// (found by fuzzing: 1.8e10) read as no size instead of overflowing.
TEST(TemplateFont, SizesBeyondAnyFontReadAsNone)
{
    // Converting a floating-point value outside the range of int is undefined in C++, so the size
    // has to be checked before the conversion: 18,000,000,000 exceeds the 2,147,483,647 of a
    // 32-bit int. NaN compares false with any limit, so a test for "too large" alone would miss
    // it.
    const struct
    {
        const char *size;
        int read;
    } cases[] = { { "12", 12 }, { "10.5", 10 }, { "1.8e10", 0 }, { "-3", 0 }, { "nan", 0 }, { "inf", 0 } };
    for (const auto &c : cases) {
        auto element = platform::XMLElement::create(QStringLiteral("CTextDef"));
        element->setAttribute(QStringLiteral("m_iFontSize"), QString::fromLatin1(c.size));
        EXPECT_EQ(KPTemplateFont::read(*element, QStringLiteral("m_iFontWeight"), QStringLiteral("m_bItalic")).pointSize,
                  c.read)
            << c.size;
    }
}

} // namespace
