/*
 * Exercises the toolbar from its description up: a strings table is parsed, items are built from
 * its entries, their commands are sent and vetted through a target object, and a toolbar arranges
 * items from a delegate and remembers the user's choice. Most item tests use a small fixture
 * table, while the toolbar test and the picture check read the shipped one. The feature states and
 * user defaults are shared by the whole process, so tests that touch them save and restore the
 * values or clear their keys first. The target classes carry Q_OBJECT in a source file, which is
 * why the moc output is included at the end.
 */
#include "app/QNProfileManager.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/StringsTable.h"
#include "platform/UserDefaults.h"
#include "window/KPToolButtonCell.h"
#include "window/KPToolbar.h"
#include "window/QNToolbarItem.h"
#include "window/QNToolbarTable.h"

#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A key is the item's identifier followed by the property, with the segment's index after an
// underscore: "KPInspectorID_2" is the tag of the third segment. Tags need not follow the indexes;
// here indexes 0 to 3 carry the tags 0, 2, 5 and 4, so a mix-up of index and tag shows in the
// tests.
const QByteArray fixtureTable = R"(
/* A few items as the toolbar table describes them. */
"KPAddBranchCaption" = "Topic";
"KPAddBranchToolTip" = "Add Topic";
"KPAddBranchImage" = "KPAddBranch";
"KPViewsClassView" = "NSPopUpButton";
"KPViewsCaption" = "View";
"KPTextEditorBehaviorType" = "KPToggleType";
"KPFilterImage_On" = "KPFilter_On";
"KPOddCaption" = { "nested" = "dictionary"; };
"KPInspectorClassView" = "NSSegmentedControl";
"KPInspectorSegments" = "4";
"KPInspectorToolTip_0" = "Mind Map";
"KPInspectorID_0" = "0";
"KPInspectorCaption_1" = "Format";
"KPInspectorID_1" = "2";
"KPInspectorImage_2" = "KPInspectorFilter";
"KPInspectorID_2" = "5";
"KPInspectorImage_3" = "KPInspectorResearch";
"KPInspectorID_3" = "4";
)";

// A fatal assertion can stand only in a function returning void, so a parse error is reported here
// without ending the calling test.
QNToolbarTable fixtureToolbarTable()
{
    platform::Error error;
    QNToolbarTable table = QNToolbarTable::fromData(fixtureTable, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    return table;
}

TEST(ToolbarTable, EntriesAndTheirDefaults)
{
    const QNToolbarTable table = fixtureToolbarTable();
    const QString add = QStringLiteral("KPAddBranch"), none = QStringLiteral("KPNothing");
    EXPECT_EQ(table.caption(add), "Topic");
    EXPECT_EQ(table.toolTip(add), "Add Topic");
    EXPECT_EQ(table.imageName(add), "KPAddBranch");
    // Absent entries: the identifier, but no image of the item's own.
    EXPECT_EQ(table.caption(none), none);
    EXPECT_EQ(table.toolTip(none), none);
    EXPECT_EQ(table.classView(none), none);
    EXPECT_EQ(table.imageName(none), QString());
    EXPECT_EQ(table.segmentCount(none), 0);
    EXPECT_EQ(table.segmentToolTip(none, 0), none);
    EXPECT_EQ(table.segmentTag(none, 0), 0);
    // An entry that is no text is as good as absent.
    EXPECT_EQ(table.caption(QStringLiteral("KPOdd")), "KPOdd");
    // The whole key is passed here, suffix included, and its value names the picture. The fixture
    // has an entry for _On but none for _Off, so the second lookup gives a null image.
    EXPECT_FALSE(table.imageForName(QStringLiteral("KPFilterImage_On")).isNull());
    EXPECT_TRUE(table.imageForName(QStringLiteral("KPFilterImage_Off")).isNull());
}

TEST(ToolbarTable, DamagedOrMissingTableReadsAsEmpty)
{
    platform::Error error;
    // The first entry is complete and the text breaks off in the second. Nothing of it is kept:
    // the caption below falls back to the identifier instead of reading "Topic".
    const QNToolbarTable damaged
        = QNToolbarTable::fromData("\"KPAddBranchCaption\" = \"Topic\"; \"KPViews", &error);
    EXPECT_TRUE(damaged.isEmpty());
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(damaged.caption(QStringLiteral("KPAddBranch")), "KPAddBranch");

    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Two cases with the same outcome: first the folder holds no table at all, then one whose text
    // cannot be parsed.
    EXPECT_TRUE(QNToolbarTable::fromBundle(platform::Bundle(empty.path())).isEmpty());
    ASSERT_TRUE(QDir(empty.path()).mkpath(QStringLiteral("en.lproj")));
    QFile file(empty.filePath(QStringLiteral("en.lproj/toolbar_L.strings")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"unterminated = ;");
    // QFile buffers its writes; closing it puts the broken text on disk before the bundle reads
    // it. Otherwise the check could run on an empty file.
    file.close();
    EXPECT_TRUE(QNToolbarTable::fromBundle(platform::Bundle(empty.path())).isEmpty());
}

// Every picture the shipped table names is there.
TEST(ToolbarTable, ShippedPicturesExist)
{
    QFile file(platform::Bundle::main().pathForResource(
        QNToolbarTable::sourceTableName(), QStringLiteral("strings")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    platform::Error error;
    // Parsed directly to get at every key. The match on "Image" further down also takes in the
    // keys of segments and of on and off states, since it looks anywhere in the key.
    const QVariantMap strings = platform::StringsTable::parse(file.readAll(), &error);
    ASSERT_TRUE(error.isNull());
    const QNToolbarTable &table = QNToolbarTable::shared();
    int pictures = 0;
    for (auto it = strings.cbegin(); it != strings.cend(); ++it) {
        if (!it.key().contains(QLatin1String("Image")))
            continue;
        ++pictures;
        EXPECT_FALSE(QNToolbarTable::imageNamed(it.value().toString()).isNull())
            << it.key().toStdString();
    }
    // Without a lower bound the loop would pass on a table in which no key matched.
    EXPECT_GT(pictures, 40);
    EXPECT_EQ(table.caption(QStringLiteral("KPAddBranch")), "Topic");
}

// Stands for a command's target: performs addBranch, vets it as told.
class ToolbarTarget : public QObject
{
    Q_OBJECT
public:
    // The answer validateToolbarItem gives, and also what decides the label it writes on an
    // addBranch item.
    bool enable = true;
    // One entry for each command performed, in order, so its size counts the calls and its
    // contents tell who sent them.
    QList<QObject *> senders;
    Q_INVOKABLE void addBranch(QObject *sender) { senders << sender; }
    Q_INVOKABLE void switchByName(QObject *sender) { senders << sender; }
    // Changes the label during vetting, but for addBranch only; an item with another command, such
    // as switchByName, just gets the answer.
    Q_INVOKABLE bool validateToolbarItem(QNToolbarItem *item)
    {
        if (item->action() == "addBranch")
            item->setLabel(enable ? QStringLiteral("Topic") : QStringLiteral("Task"));
        return enable;
    }
};

// Has the addBranch command but refuses it by name, so an item disabled with this target was
// turned down by the vetting and not for want of a method.
class NameVetter : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void addBranch(QObject *) { }
    Q_INVOKABLE bool validateAction(const QString &name) const { return name != "addBranch"; }
};

TEST(ToolbarItem, ControlsFromTheTable)
{
    const QNToolbarTable table = fixtureToolbarTable();
    std::unique_ptr<QNToolbarItem> plain(
        QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPLegend"), table));
    EXPECT_EQ(plain->viewKind(), QNToolbarItem::ViewKind::Button);
    EXPECT_EQ(plain->label(), "KPLegend");
    EXPECT_EQ(plain->paletteLabel(), "KPLegend");
    EXPECT_EQ(plain->toolTip(), "KPLegend");
    EXPECT_EQ(plain->view()->toolTip(), "KPLegend");
    EXPECT_EQ(plain->view()->size(), QNToolbarItem::buttonSize);
    EXPECT_FALSE(plain->button()->icon().isNull())
        << "the picture is looked up under the identifier";
    EXPECT_FALSE(plain->isToggle());

    // Neither an entry nor a picture goes by this identifier: the icon stays null, while the label
    // still falls back to the identifier.
    std::unique_ptr<QNToolbarItem> nameless(
        QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPNothing"), table));
    EXPECT_TRUE(nameless->button()->icon().isNull());
    EXPECT_EQ(nameless->label(), "KPNothing");

    std::unique_ptr<QNToolbarItem> toggle(
        QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPTextEditor"), table));
    EXPECT_TRUE(toggle->isToggle());

    std::unique_ptr<QNToolbarItem> popUp(
        QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPViews"), table));
    EXPECT_EQ(popUp->viewKind(), QNToolbarItem::ViewKind::PopUpButton);
    EXPECT_EQ(popUp->label(), "View");
    EXPECT_EQ(popUp->view()->size(), QNToolbarItem::popUpButtonSize);
    ASSERT_TRUE(popUp->popUpMenu());
    EXPECT_EQ(popUp->button()->popupMode(), QToolButton::InstantPopup);
    EXPECT_FALSE(popUp->menuFormRepresentation());
}

TEST(ToolbarItem, SegmentsFollowTheSkillLevel)
{
    // The profile manager is shared, so both states are noted here and put back after the three
    // combinations. A fatal assertion in between would skip the restoring; the checks there are
    // non-fatal.
    QNProfileManager &profile = QNProfileManager::sharedManager();
    const bool filter = profile.isFeatureEnabled(QStringLiteral("Filter"));
    const bool research = profile.isFeatureEnabled(QStringLiteral("Research"));
    const QNToolbarTable table = fixtureToolbarTable();
    // Sets the features first and builds a new item after, so the tags returned belong to that
    // combination.
    const auto segmentsWith = [&](bool filterOn, bool researchOn) {
        profile.setFeatureState(QStringLiteral("Filter"), filterOn);
        profile.setFeatureState(QStringLiteral("Research"), researchOn);
        std::unique_ptr<QNToolbarItem> item(
            QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPInspector"), table));
        EXPECT_EQ(item->viewKind(), QNToolbarItem::ViewKind::SegmentedControl);
        for (QAbstractButton *segment : item->segments()->buttons())
            EXPECT_EQ(segment->width(), QNToolbarItem::segmentWidth);
        return item->segmentTags();
    };
    // The tags come in the order of the segment indexes, hence 5 before 4. Turning Filter off
    // drops tag 5, turning Research off drops tag 4, and 0 and 2 stay throughout.
    EXPECT_EQ(segmentsWith(true, true), (QList<int> { 0, 2, 5, 4 }));
    EXPECT_EQ(segmentsWith(false, true), (QList<int> { 0, 2, 4 }));
    EXPECT_EQ(segmentsWith(false, false), (QList<int> { 0, 2 }));
    profile.setFeatureState(QStringLiteral("Filter"), filter);
    profile.setFeatureState(QStringLiteral("Research"), research);

    std::unique_ptr<QNToolbarItem> item(
        QNToolbarItem::kpToolbarItemWithIdentifier(QStringLiteral("KPInspector"), table));
    item->setSelectedSegmentTag(2);
    EXPECT_EQ(item->selectedSegmentTag(), 2);
    // No segment has the tag -1; it clears the selection. That also lets the menu check at the end
    // show that triggering the entry is what selects tag 2.
    item->setSelectedSegmentTag(-1);
    EXPECT_EQ(item->selectedSegmentTag(), -1);
    item->setSegmentEnabled(5, false);
    EXPECT_FALSE(item->isSegmentEnabled(5));
    EXPECT_TRUE(item->isSegmentEnabled(0));

    // In a menu the segments are one submenu, each entry choosing its segment.
    QAction *form = item->menuFormRepresentation();
    ASSERT_TRUE(form && form->menu());
    const QList<QAction *> entries = form->menu()->actions();
    // Compared with the item's own tags and not with 4, because the number of segments depends on
    // the feature states restored above.
    ASSERT_EQ(entries.size(), item->segmentTags().size());
    EXPECT_EQ(entries[0]->text(), "KPInspector") << "a segment without a caption takes the item's";
    EXPECT_EQ(entries[1]->text(), "Format");
    EXPECT_EQ(entries[1]->data().toInt(), 2);
    entries[1]->trigger();
    EXPECT_EQ(item->selectedSegmentTag(), 2);
}

TEST(ToolbarItem, CommandsAndTheirVetting)
{
    const QNToolbarTable table = fixtureToolbarTable();
    ToolbarTarget target;
    std::unique_ptr<QNToolbarItem> item(QNToolbarItem::kpToolbarItemWithIdentifier(
        QStringLiteral("KPAddBranch"), table, &target, "addBranch"));
    item->button()->click();
    // The command receives the toolbar item as its sender, not the button that was clicked.
    EXPECT_EQ(target.senders, QList<QObject *> { item.get() });
    item->menuFormRepresentation()->trigger();
    EXPECT_EQ(target.senders.size(), 2);

    target.enable = false;
    item->validate();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->view()->isEnabled());
    EXPECT_FALSE(item->menuFormRepresentation()->isEnabled());
    EXPECT_EQ(item->label(), "Task") << "vetting may retitle the item";
    target.enable = true;
    item->validate();
    EXPECT_TRUE(item->view()->isEnabled());

    // A target that vets by name; a command nobody answers is disabled.
    NameVetter vetter;
    item->setTarget(&vetter);
    item->validate();
    EXPECT_FALSE(item->isEnabled());
    item->setTarget(&target);
    // The target now enables whatever it is asked about, so the item can be disabled only because
    // no method answers to this name.
    item->setAction("noSuchCommand");
    item->validate();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_FALSE(item->sendAction());

    std::unique_ptr<QNToolbarItem> popUp(QNToolbarItem::kpToolbarItemWithIdentifier(
        QStringLiteral("KPViews"), table, &target, "switchByName"));
    target.enable = false;
    popUp->validate();
    EXPECT_FALSE(popUp->button()->isEnabled()) << "a disabled command greys the pull-down";
}

// Hands out items of the shipped table for any identifier but "KPRefused".
class ToolbarDelegate : public KPToolbarDelegate
{
public:
    QStringList defaults;
    // Empty means the defaults plus KPFitToScreen, not that nothing is allowed; clearing the list
    // brings that rule back.
    QStringList allowed;
    QStringList toolbarDefaultItemIdentifiers(KPToolbar *) override { return defaults; }
    QStringList toolbarAllowedItemIdentifiers(KPToolbar *) override
    {
        return allowed.isEmpty() ? defaults + QStringList { QStringLiteral("KPFitToScreen") }
                                 : allowed;
    }
    QNToolbarItem *toolbarItemForIdentifier(KPToolbar *, const QString &identifier, bool) override
    {
        if (identifier == "KPRefused")
            return nullptr;
        return QNToolbarItem::kpToolbarItemWithIdentifier(identifier);
    }
};

TEST(Toolbar, ItemsAndTheirSavedChoice)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // Choices saved by an earlier run would replace the defaults, so both keys are cleared before
    // a toolbar loads.
    defaults.removeObject(KPToolbar::configurationKey(QStringLiteral("KPTestToolbar")));
    defaults.removeObject(KPToolbar::configurationKey(QStringLiteral("KPTestToolbarStyle")));
    ToolbarDelegate delegate;
    delegate.defaults = { QStringLiteral("KPViews"), KPToolbar::SeparatorItemIdentifier,
        QStringLiteral("KPAddBranch"), QStringLiteral("KPRefused"),
        KPToolbar::FlexibleSpaceItemIdentifier, QStringLiteral("KPInspector") };
    const QStringList made = { QStringLiteral("KPViews"), KPToolbar::SeparatorItemIdentifier,
        QStringLiteral("KPAddBranch"), KPToolbar::FlexibleSpaceItemIdentifier,
        QStringLiteral("KPInspector") };

    KPToolbar toolbar(QStringLiteral("KPTestToolbar"));
    toolbar.setDelegate(&delegate);
    toolbar.setAutosavesConfiguration(true);
    toolbar.loadConfiguration();
    EXPECT_EQ(toolbar.itemIdentifiers(), made) << "an item the delegate refuses is left out";
    // The separator and the flexible space have identifiers and actions but are not counted as
    // items: five actions, three items.
    EXPECT_EQ(toolbar.items().size(), 3);
    EXPECT_EQ(toolbar.actions().size(), 5);
    // Indexes count separators and spaces too: KPViews is 0, the separator 1 and KPAddBranch 2.
    toolbar.removeItemAtIndex(2);
    EXPECT_EQ(toolbar.itemIdentifiers().size(), 4);
    EXPECT_FALSE(toolbar.itemWithIdentifier(QStringLiteral("KPAddBranch")));
    EXPECT_TRUE(toolbar.insertItemWithIdentifier(QStringLiteral("KPFitToScreen"), 0));
    EXPECT_EQ(toolbar.itemIdentifiers().first(), "KPFitToScreen");

    // Each kind of toolbar keeps its own choice; the defaults stand where
    // nothing was chosen.
    KPToolbar again(QStringLiteral("KPTestToolbar"));
    again.setDelegate(&delegate);
    again.setAutosavesConfiguration(true);
    again.loadConfiguration();
    // Nothing was saved explicitly: with autosaving on, the removal and the insertion were stored
    // as they happened, and a second toolbar of the same identifier reads them.
    EXPECT_EQ(again.itemIdentifiers(), toolbar.itemIdentifiers());
    KPToolbar style(QStringLiteral("KPTestToolbarStyle"));
    style.setDelegate(&delegate);
    style.setAutosavesConfiguration(true);
    style.loadConfiguration();
    EXPECT_EQ(style.itemIdentifiers(), made);

    // A saved item no longer allowed goes when the toolbar is set up again.
    delegate.allowed = made;
    KPToolbar adapted(QStringLiteral("KPTestToolbar"));
    adapted.setDelegate(&delegate);
    adapted.setAutosavesConfiguration(true);
    adapted.loadConfiguration();
    EXPECT_FALSE(adapted.itemWithIdentifier(QStringLiteral("KPFitToScreen")));
    // The saved choice has five identifiers; without KPFitToScreen four are left.
    EXPECT_EQ(adapted.itemIdentifiers().size(), 4);
    // ...and comes back once it is allowed again: dropping it was no choice.
    delegate.allowed.clear();
    KPToolbar restored(QStringLiteral("KPTestToolbar"));
    restored.setDelegate(&delegate);
    restored.setAutosavesConfiguration(true);
    restored.loadConfiguration();
    EXPECT_EQ(restored.itemIdentifiers(), toolbar.itemIdentifiers());

    // Choosing the defaults forgets the choice.
    delegate.defaults = made;
    // The defaults are set to this list first, because they still contained KPRefused, which the
    // list lacks, and the two would not have compared equal.
    restored.setItemIdentifiers(made);
    EXPECT_TRUE(restored.savedItemIdentifiers().isEmpty());
}

TEST(ToolButtonCell, AtLeastThreePicturesWide)
{
    // Three pictures of 20 make 60, which replaces the narrower 40; in the next case 90 is already
    // wider and stays. The height is passed through.
    EXPECT_EQ(KPToolButtonCell::cellSize({ 40, 50 }, { 20, 20 }), QSize(60, 50));
    EXPECT_EQ(KPToolButtonCell::cellSize({ 90, 50 }, { 20, 20 }), QSize(90, 50));
    KPToolButtonCell cell;
    cell.setIconSize({ 20, 20 });
    cell.setText(QStringLiteral("PDF"));
    EXPECT_GE(cell.sizeHint().width(), 60);
    // The plate is 2 smaller than the cell each way and starts on half coordinates, which a
    // whole-number QRect could not hold.
    EXPECT_EQ(KPToolButtonCell::plateRect({ 0, 0, 60, 50 }), QRectF(1.5, 2.5, 58, 48));
}

} // namespace

#include "ToolbarItemTest.moc"
