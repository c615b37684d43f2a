#include "app/KPAdditionalFoldersController.h"
#include "html/ui/KPHTMLTemplateCatalog.h"
#include "importexport/KPHTMLExportRun.h"
#include "importexport/KPEHTPlacementView.h"
#include "importexport/KPHTMLExportViewController.h"
#include "html/template/KPPageItemDef.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "foundation/QNValueTransformer.h"
#include "foundation/text/QNFontAttributes.h"
#include "widgets/QNColorWell.h"
#include "widgets/QNFontTextField.h"
#include "window/KPWindowController.h"
#include "window/WindowTestSupport.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Records what the pane asks to show instead of rendering it.
class StandInPreview : public KPHTMLPreviewView
{
public:
    // The widget belongs to `parent` through Qt's object tree, which is why a plain pointer is
    // kept and nothing is deleted here.
    explicit StandInPreview(QWidget *parent)
        : _widget(new QWidget(parent))
    {
    }
    QWidget *widget() override { return _widget; }
    // The address is only kept as a dynamic property on the widget; no page is loaded.
    void load(const QUrl &url) override { _widget->setProperty("page", url); }

private:
    QWidget *_widget;
};

// The preview factory and the templates folder both outlive a single pane, so they are set up
// afresh around each case.
class HTMLPaneTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        windowtest::WindowTest::SetUp();
        KPHTMLExportViewController::setPreviewFactory(
            [](QWidget *parent) { return std::make_unique<StandInPreview>(parent); });
        // A pane copies the built-in templates into this folder. Files left by an earlier case
        // would hide whether that copying happened, and a saved `Mine` could leak into the next
        // case.
        QDir(KPHTMLTemplateCatalog::userTemplatesFolder()).removeRecursively();
    }
    void TearDown() override
    {
        KPHTMLExportViewController::setPreviewFactory({});
        windowtest::WindowTest::TearDown();
    }
    // A reference into the document's own options: what a case inserts here is what the next pane
    // reads.
    QVariantMap &htmlOptions() { return node()->optionsForName(QStringLiteral("export.html")); }
    QString chosen() { return htmlOptions().value(QStringLiteral("HTMLExportOption_TemplateFilePath")).toString(); }
};

TEST_F(HTMLPaneTest, BuiltInTemplatesAreCopiedOnceAndAMissingChoiceFallsBackToTheFirst)
{
    // No template has this name. It is put in before the pane is built, since the constructor is
    // what replaces it.
    htmlOptions().insert(QStringLiteral("HTMLExportOption_TemplateFilePath"), QStringLiteral("Gone"));
    {
        // The block ends the first pane's life before its files are looked at and changed below.
        KPHTMLExportViewController pane(controller.get());
        EXPECT_EQ(chosen(), QStringLiteral("Links"));
    }
    const QDir predefined(KPHTMLTemplateCatalog::userTemplatesFolder() + QStringLiteral("/Predefined Templates"));
    for (const char *name : { "Links.tdf", "Levels.tdf", "Tree.tdf", "TreeOnly.tdf", "Buttons.tdf", "button_0.png" })
        EXPECT_TRUE(predefined.exists(QLatin1String(name))) << name;
    // Built-in templates get a drawn thumbnail of their start page.
    EXPECT_EQ(QImage(predefined.filePath(QStringLiteral("Levels_tn.jpg"))).width(),
              KPHTMLTemplateCatalog::kThumbnailSize.width() * 2);
    // The user's copy is never refreshed by a later pane.
    QFile changed(predefined.filePath(QStringLiteral("Links.tdf")));
    // Truncating leaves a short text unlike any real template, so a second copying by the next
    // pane would show at once.
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("<Document/>");
    changed.close();
    KPHTMLExportViewController again(controller.get());
    QFile read(predefined.filePath(QStringLiteral("Links.tdf")));
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("<Document/>"));
}

TEST_F(HTMLPaneTest, TypedTemplateNames)
{
    // Slashes and colons are stripped from the ends only: `/My Site:` gives `My Site`, while the
    // colon inside ` spaced : inside ` stays, as do its outer spaces. When nothing is left, as
    // with `/:/:`, the name is `unnamed`. A slash in the middle or `..` gives an empty name, so
    // the text can't lead to another folder.
    const struct
    {
        const char *typed, *name;
    } cases[] = { { "/My Site:", "My Site" }, { "", "unnamed" }, { "/:/:", "unnamed" },
                  { " spaced : inside ", " spaced : inside " }, { "a/b", "" }, { "..", "" } };
    for (const auto &c : cases)
        EXPECT_EQ(KPHTMLTemplateCatalog::templateNameFromUserText(QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.name))
            << c.typed;
}

TEST_F(HTMLPaneTest, UserTemplatesKeepTheirCustomisationsAndSwitchingStartsFromTheSaved)
{
    KPHTMLExportViewController pane(controller.get());
    const QString key = QStringLiteral("HTMLTemplateOption_SiteMetadataKeywords");
    // Setting a value through the pane also writes it to the document's customisations, without a
    // separate save.
    pane.htmlTemplateOptions().setValue(QStringLiteral("maps, plans"), key);
    EXPECT_EQ(node()->optionsForName(QStringLiteral("export.html.customize")).value(key), QStringLiteral("maps, plans"));
    QString error;
    // The typed `/Mine:` becomes `Mine`. Two files are written: the template itself and, beside
    // it, its customisations.
    ASSERT_TRUE(pane.saveTemplateAs(QStringLiteral("/Mine:"), &error)) << error.toStdString();
    const QDir user(KPHTMLTemplateCatalog::userTemplatesFolder());
    EXPECT_TRUE(user.exists(QStringLiteral("Mine.tdf")));
    EXPECT_TRUE(user.exists(QStringLiteral("Mine.opt")));

    // Another template: the document's customisations are that template's (none).
    pane.selectTemplateWithName(QStringLiteral("Levels"));
    EXPECT_EQ(chosen(), QStringLiteral("Levels"));
    EXPECT_TRUE(node()->optionsForName(QStringLiteral("export.html.customize")).isEmpty());
    // The option groups on offer depend on the chosen template; this one has group 4 but not group
    // 5.
    EXPECT_TRUE(pane.optionGroupTags().contains(4));
    EXPECT_FALSE(pane.optionGroupTags().contains(5));

    pane.selectTemplateWithName(QStringLiteral("Mine"));
    EXPECT_EQ(chosen(), QStringLiteral("Mine"));
    // The document's customisations were emptied by the switch to `Levels`, so this value can only
    // have come back from what was saved with `Mine`.
    EXPECT_EQ(node()->optionsForName(QStringLiteral("export.html.customize")).value(key), QStringLiteral("maps, plans"));
    EXPECT_EQ(pane.htmlTemplateOptions().valueForKey(key), QStringLiteral("maps, plans"));
    // The run publishes with the chosen template and its customisations.
    const auto run = KPHTMLExportRun::chosenTemplate(*node());
    ASSERT_TRUE(run.generator);
    // Reads the options from the run's own generator and not from the pane, which shows that the
    // value reaches what is published.
    KPHTMLTemplateOptions check(run.generator);
    EXPECT_EQ(check.valueForKey(key), QStringLiteral("maps, plans"));

    pane.deleteUserTemplate(QStringLiteral("Mine"));
    EXPECT_FALSE(user.exists(QStringLiteral("Mine.tdf")));
    EXPECT_FALSE(user.exists(QStringLiteral("Mine.opt")));
}

TEST_F(HTMLPaneTest, ThePreviewWaitsWhileTheOptionsShow)
{
    KPHTMLExportViewController pane(controller.get());
    pane.exportView()->show();
    // The document's additional folders are edited in the pane, without the sheet's Done.
    const auto *folders = pane.exportView()->findChild<KPAdditionalFoldersController *>();
    ASSERT_TRUE(folders);
    EXPECT_FALSE(folders->doneButton()->isVisibleTo(pane.exportView()));
    // Renders are counted, not looked at: the count must stay put while the options tab is open
    // and grow on the return to the preview.
    const int before = pane.previewRenderCount();
    EXPECT_GT(before, 0);
    pane.showTab(KPHTMLExportViewController::OptionsTab);
    const int onOptions = pane.previewRenderCount();
    // Changed while the preview is out of sight. Rendering now would be wasted work, so the change
    // has to wait for the tab switch below.
    pane.htmlTemplateOptions().setValue(QStringLiteral("words"), QStringLiteral("HTMLTemplateOption_SiteMetadataKeywords"));
    EXPECT_EQ(pane.previewRenderCount(), onOptions);
    pane.showTab(KPHTMLExportViewController::PreviewTab);
    EXPECT_GT(pane.previewRenderCount(), onOptions);

    // The placement tab shows the selected topic's page and clears its review mark.
    KPHTMLExportViewController::setPreviewFactory({});
    pane.showTab(KPHTMLExportViewController::PlacementTab);
    pane.selectPlacementBranch(a.get());
    EXPECT_EQ(pane.placementView()->model().branchNode(), a.get());
    EXPECT_FALSE(node()->optionsForName(QStringLiteral("export.html.placement"))
                     .value(a->uniqueId())
                     .toMap()
                     .contains(QStringLiteral("review")));
}

// A folder ticked on the pane's folders tab is a change of the document, as
// in the window's folders sheet, even when the export is then cancelled.
TEST_F(HTMLPaneTest, AFolderTickedOnThePaneLeavesTheDocumentEdited)
{
    KPDocumentNode::addAdditionalFolder(
        QStringLiteral("/tmp"), KPDocumentPackage::additionalFolders(*node()));
    QTemporaryDir saved;
    // Saved after the folder is added, so that the document counts as unedited before the pane is
    // opened.
    ASSERT_TRUE(document.saveAs(saved.filePath(QStringLiteral("map.ztdx")), nullptr));
    ASSERT_FALSE(document.isDocumentEdited());
    KPHTMLExportViewController pane(controller.get());
    ASSERT_TRUE(pane.exportView());
    auto *folders = pane.exportView()->findChild<KPAdditionalFoldersController *>();
    ASSERT_TRUE(folders);
    ASSERT_EQ(folders->tableView()->rowCount(), 1);
    QTableWidgetItem *check = folders->tableView()->item(0, 0);
    // Flips whatever state the box is in. Setting the state it already has would be no change, and
    // the table would send no signal for it.
    check->setCheckState(check->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    EXPECT_TRUE(document.isDocumentEdited());
}

} // namespace

// The look's colours are chosen in a colour well and its fonts in a font
// field; what the user picks there is what the template takes.
TEST_F(HTMLPaneTest, TheLooksColoursAndFontsAreChosenInAWellAndAFontField)
{
    KPHTMLExportViewController pane(controller.get());
    // The group is brought up first, then its controls are looked up by their object names.
    pane.showOptionGroup(1);
    const QString colorKey = QStringLiteral("HTMLTemplateOption_TopBarTitleColor");
    const QString fontKey = QStringLiteral("HTMLTemplateOption_TopBarTitleFont");
    // An unset value would turn into an invalid colour, which a well without a colour might match;
    // the comparison below needs a real one.
    ASSERT_TRUE(pane.htmlTemplateOptions().valueForKey(colorKey).isValid());
    auto *well = pane.exportView()->findChild<QNColorWell *>(QStringLiteral("TopBarTitleColor"));
    ASSERT_TRUE(well);
    EXPECT_EQ(well->color(), pane.htmlTemplateOptions().valueForKey(colorKey).value<QColor>());
    EXPECT_TRUE(QNValueTransformer::valueTransformerForName(QStringLiteral("QNColorToStringTransformer")));
    EXPECT_TRUE(
        QNValueTransformer::valueTransformerForName(QStringLiteral("QNFontAttributesToStringTransformer")));

    // A click makes the well the colour panel's; the panel's colour goes in.
    pane.exportView()->show();
    QTest::mouseClick(well, Qt::LeftButton);
    ASSERT_TRUE(well->isActive());
    // The panel is shared by the wells, and its colour goes to the active one, hence the check on
    // `isActive` first.
    QColorDialog *panel = QNAbstractColorWell::sharedColorPanel();
    EXPECT_TRUE(panel->isVisible());
    // Setting the current colour is enough: the template's option follows at once, without the
    // dialog being accepted.
    panel->setCurrentColor(QColor(200, 20, 40));
    EXPECT_EQ(pane.htmlTemplateOptions().valueForKey(colorKey).value<QColor>(), QColor(200, 20, 40));
    // Lets go of the shared panel before the font part, so that it is no longer tied to this
    // pane's well.
    well->deactivate();

    auto *field = pane.exportView()->findChild<QNFontTextField *>(QStringLiteral("TopBarTitleFontField"));
    ASSERT_TRUE(field);
    const QFont serif(QStringLiteral("DejaVu Serif"), 21);
    // Hands the font to the field directly, with no font dialog in between.
    field->changeFont(serif);
    // The option holds a map of font attributes, not a `QFont`, so it is turned back into a font
    // before family and size are compared.
    const QVariantMap stored = pane.htmlTemplateOptions().valueForKey(fontKey).toMap();
    EXPECT_EQ(QNFontAttributes::fontFromAttributes(stored, QFont()).family(), serif.family());
    EXPECT_EQ(QNFontAttributes::fontFromAttributes(stored, QFont()).pointSize(), 21);
    // The field shows the size after the name, so a 21 point font ends in ` - 21`.
    EXPECT_TRUE(field->text().endsWith(QStringLiteral(" - 21"))) << field->text().toStdString();
}
