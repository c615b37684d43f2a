/*
 * Exercises PMStorage as a main set of properties plus named groups, where names in braces stand
 * for nodes and names like "Level1" for style levels. Storages are filled through makeProperty or
 * read from XML, then written back and compared as exact strings, so element and attribute order
 * matter. Values read from XML arrive as strings, while values set in code keep their own type.
 * Clearing takes away a value but leaves the property and its group in place, which is why several
 * tests look at the written output after clearing.
 */
#include "PropertiesTestSupport.h"

#include "properties/PMDefinition.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The opening brace sorts after letters, so this group is written behind "Level1" even when it was
// made first.
const QString documentGroup = QStringLiteral("{4FAFB474-61F0-487D-A405-C1724D30EF24}");

// Goes through the shared references, so a name gives the same pointer each time. A name that no
// storage holds, such as "branch.notheld", still yields a usable reference.
PMReference *storeRef(const char *name)
{
    return PMReference::referenceByName(QString::fromLatin1(name));
}

// Fatal assertions need a function that returns void, so a parse error is recorded as a failure
// and null is returned. Callers use the result unchecked and must pass well-formed XML.
std::shared_ptr<PMStorage> storageFromXML(const char *xml)
{
    const auto document = platform::XMLDocument::fromData(QByteArray(xml));
    EXPECT_TRUE(document);
    return document ? std::make_shared<PMStorage>(*document->rootElement()) : nullptr;
}

// The placeholder lets a missing element show up as a readable mismatch instead of a null
// dereference.
QString markup(const std::shared_ptr<platform::XMLElement> &element)
{
    return element ? element->XMLString() : QStringLiteral("(none)");
}

// A null group selects the main set. The result is an invalid QVariant both when the property is
// missing and when it exists without a value; tests that must tell these apart call property()
// themselves.
QVariant valueIn(const PMStorage &storage, const char *key, const QString &group = {})
{
    const auto property
        = group.isNull() ? storage.property(storeRef(key)) : storage.property(storeRef(key), group);
    return property ? property->value() : QVariant();
}

TEST(PMStorage, WritesValuesSortedByKeyThenGroups)
{
    PMStorage storage;
    // Made but never given a value, so it is absent from the expected list.
    storage.makeProperty(storeRef("branch.x"));
    storage.makeProperty(storeRef("branch.y"))->setValue(2);
    storage.makeProperty(storeRef("branch.fillcolor"))->setValue(QColor(Qt::blue));
    // This key holds a value and is still absent from the expected list, so having a value is not
    // enough for a key to be written.
    storage.makeProperty(storeRef("branch.formula"))->setValue(QStringLiteral("1+2"));
    storage.makeProperty(storeRef("branch.title"), documentGroup)->setValue(QStringLiteral("t"));
    storage.makeProperty(storeRef("branch.title"), QStringLiteral("Level1"))->setValue(1);
    // The clear leaves the group without values, yet the group is still written, with an empty
    // list inside. The stylegroup form below treats such a group differently.
    storage.clearProperty(storeRef("branch.title"), documentGroup);

    EXPECT_EQ(markup(storage.XMLElement()),
        QStringLiteral("<properties.list>"
                       "<p t=\"c\" n=\"branch.fillcolor\" v=\"#0000FF\"/>"
                       "<p n=\"branch.y\" v=\"2\"/>"
                       "<propertygroup n=\"Level1\"><properties.list>"
                       "<p n=\"branch.title\" v=\"1\"/></properties.list></propertygroup>"
                       "<propertygroup n=\"{4FAFB474-61F0-487D-A405-C1724D30EF24}\">"
                       "<properties.list/></propertygroup>"
                       "</properties.list>"));
    // A storage that holds nothing gives no element at all, so callers have to expect null.
    EXPECT_EQ(PMStorage().XMLElement(), nullptr);

    // A storage without groups writes its list straight into its node, in
    // the same order, the valueless left out.
    PMStorage plain;
    // Added in the reverse of key order, so that the result below can come from sorting alone.
    plain.makeProperty(storeRef("branch.y"))->setValue(2);
    plain.makeProperty(storeRef("branch.x"));
    plain.makeProperty(storeRef("branch.fillcolor"))->setValue(QColor(Qt::blue));
    const auto node = platform::XMLElement::create(QStringLiteral("branch"));
    plain.addXMLElementTo(*node);
    EXPECT_EQ(node->XMLString(),
        QStringLiteral("<branch><properties.list>"
                       "<p t=\"c\" n=\"branch.fillcolor\" v=\"#0000FF\"/>"
                       "<p n=\"branch.y\" v=\"2\"/>"
                       "</properties.list></branch>"));
}

// A value set and undone leaves its property behind without a value: the
// node saves as it did before, with no empty list.
TEST(PMStorage, PropertiesWithoutValuesWriteNoList)
{
    PMStorage storage;
    storage.makeProperty(storeRef("branch.x"));
    auto parent = platform::XMLElement::create(QStringLiteral("branch"));
    storage.addXMLElementTo(*parent);
    // The property exists but has no value, so the parent must be left untouched.
    EXPECT_EQ(parent->XMLString(), QStringLiteral("<branch/>"));
    storage.property(storeRef("branch.x"))->setValue(3);
    // The same parent is used again: as the first call added nothing, exactly one list is expected
    // now.
    storage.addXMLElementTo(*parent);
    EXPECT_EQ(parent->XMLString(), QStringLiteral("<branch><properties.list><p n=\"branch.x\" v=\"3\"/></properties.list></branch>"));
}

TEST(PMStorage, ReadsPropertyListsAndGroups)
{
    PropsLogWatch log;
    // The input mixes valid entries with ones to be dropped: a repeated key, a property without a
    // name, an unknown element, a group nested in another group and a group without a name.
    const auto storage = storageFromXML(
        "<properties.list>"
        "<p n='branch.x' v='1'/><p n='branch.x' v='2'/><p v='orphan'/>"
        "<p t='c' n='branch.fillcolor' v='FF0000'/><p n='branch.y'/>"
        "<persons/><bogus/>"
        "<propertygroup n='{A}'><properties.list><p n='branch.x' v='3'/>"
        "<propertygroup n='{B}'><properties.list><p n='branch.x' v='4'/></properties.list>"
        "</propertygroup></properties.list></propertygroup>"
        "<propertygroup><properties.list><p n='branch.x' v='5'/></properties.list></propertygroup>"
        "</properties.list>");
    EXPECT_EQ(storage->name(), QStringLiteral("properties.list"));
    // The first entry wins for a repeated key: v='1' is kept and v='2' is ignored.
    EXPECT_EQ(valueIn(*storage, "branch.x"), QVariant(QStringLiteral("1")));
    // The colour is stored with a leading "#" although the input has none.
    EXPECT_EQ(valueIn(*storage, "branch.fillcolor"), QVariant(QStringLiteral("#FF0000")));
    EXPECT_EQ(valueIn(*storage, "branch.y"), QVariant(QStringLiteral("")));
    // Three keys remain: branch.x, branch.fillcolor and branch.y. The duplicate and the nameless
    // entry add nothing.
    EXPECT_EQ(storage->properties().size(), 3);
    EXPECT_EQ(valueIn(*storage, "branch.x", QStringLiteral("{A}")), QVariant(QStringLiteral("3")));
    // Groups do not nest. {B} inside {A} is dropped and its value 4 does not replace the 3 held in
    // {A}; the nameless group with value 5 is dropped too.
    EXPECT_EQ(storage->groups(), QStringList { QStringLiteral("{A}") });
    EXPECT_EQ(storage->property(storeRef("branch.x"), QStringLiteral("{A}"))->group(),
        QStringLiteral("{A}"));
    // A property points back to the storage that holds it, and that storage must be the one the
    // XML was read into.
    EXPECT_EQ(storage->property(storeRef("branch.x"))->storage(), storage.get());
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR: unexpected element in properties.list\n<bogus/>")));
    // <persons/> is passed over silently, unlike <bogus/>, which is logged as unexpected.
    EXPECT_FALSE(log.contains(QStringLiteral("persons")));
}

TEST(PMStorage, ReadsTheNeverWrittenListForm)
{
    // Here the type attribute of a PSElist says what it contains: "Properties" for values,
    // "LevelStyles" for level groups.
    const auto storage = storageFromXML(
        "<stylegroup n='x'>"
        "<PSElist type='Properties'><p n='branch.x' v='1'/></PSElist>"
        "<PSElist type='LevelStyles'><propertygroup n='Level2'>"
        "<PSElist type='Properties'><p n='branch.x' v='2'/></PSElist></propertygroup></PSElist>"
        "<PSElist><p n='branch.y' v='3'/></PSElist>"
        "</stylegroup>");
    EXPECT_EQ(valueIn(*storage, "branch.x"), QVariant(QStringLiteral("1")));
    EXPECT_EQ(
        valueIn(*storage, "branch.x", QStringLiteral("Level2")), QVariant(QStringLiteral("2")));
    // The list around branch.y has no type attribute, so its content is skipped.
    EXPECT_EQ(storage->property(storeRef("branch.y")), nullptr);
    EXPECT_EQ(storage->attributes().value(QStringLiteral("n")), QStringLiteral("x"));
}

TEST(PMStorage, WritesStylegroupsWithAllLevelGroups)
{
    // Level3 comes before Level1 here, so that the output shows levels ordered by name and not by
    // their place in the input.
    const auto storage = storageFromXML(
        "<stylegroup n='mindmap.styles' OId='7'>"
        "<LevelStyles.list>"
        "<propertygroup n='Level3'><properties.list><p n='branch.title' v='three'/>"
        "</properties.list></propertygroup>"
        "<propertygroup n='Level1'><properties.list><p n='branch.title' v='one'/>"
        "</properties.list></propertygroup>"
        "</LevelStyles.list>"
        "<properties.list><p n='branch.title' v='main'/>"
        "<propertygroup n='{N}'><properties.list><p n='branch.title' v='node'/>"
        "</properties.list></propertygroup></properties.list>"
        "</stylegroup>");
    // All levels from Level0 to Level5 are written once one of them has content; those without
    // values become bare elements with no list inside.
    const QString levels = QStringLiteral(
        "<LevelStyles.list>"
        "<propertygroup n=\"Level0\"/>"
        "<propertygroup n=\"Level1\"><properties.list><p n=\"branch.title\" v=\"one\"/>"
        "</properties.list></propertygroup>"
        "<propertygroup n=\"Level2\"/>"
        "<propertygroup n=\"Level3\"><properties.list><p n=\"branch.title\" v=\"three\"/>"
        "</properties.list></propertygroup>"
        "<propertygroup n=\"Level4\"/><propertygroup n=\"Level5\"/>"
        "</LevelStyles.list>");
    // Attributes come out sorted, with OId before n. The node group {N} belongs in the main
    // properties.list, not among the levels.
    EXPECT_EQ(markup(storage->stylegroupXMLElement()),
        QStringLiteral("<stylegroup OId=\"7\" n=\"mindmap.styles\">") + levels
            + QStringLiteral("<properties.list><p n=\"branch.title\" v=\"main\"/>"
                             "<propertygroup n=\"{N}\"><properties.list>"
                             "<p n=\"branch.title\" v=\"node\"/></properties.list>"
                             "</propertygroup></properties.list></stylegroup>"));


    // Values cleared again write the part as it was before they were set.
    const QString before = markup(storage->stylegroupXMLElement());
    // Both groups are new to the storage. After clearing, Level2 must shrink back to its bare
    // element and {M} must vanish entirely, or setting and undoing a value would alter the saved
    // part.
    storage->makeProperty(storeRef("branch.x"), QStringLiteral("Level2"))->setValue(1);
    storage->makeProperty(storeRef("branch.x"), QStringLiteral("{M}"))->setValue(1);
    storage->clearProperty(storeRef("branch.x"), QStringLiteral("Level2"));
    storage->clearProperty(storeRef("branch.x"), QStringLiteral("{M}"));
    EXPECT_EQ(markup(storage->stylegroupXMLElement()), before);
    auto unfilled = std::make_shared<PMStorage>();
    // A storage made in code has no XML root to take its name from, so the name is set by hand.
    unfilled->setName(QStringLiteral("stylegroup"));
    unfilled->makeProperty(storeRef("branch.x"), QStringLiteral("Level1"))->setValue(1);
    unfilled->clearProperty(storeRef("branch.x"), QStringLiteral("Level1"));
    // The emptied Level1 is the only level group, so the whole LevelStyles.list is left out.
    EXPECT_EQ(markup(unfilled->stylegroupXMLElement()), QStringLiteral("<stylegroup/>"));

    // Same content in the typed PSElist form. Only fragments are compared, so the rest of that
    // markup is not pinned down here.
    const QString pse = markup(storage->stylegroupXMLElementPSE(true));
    EXPECT_TRUE(
        pse.contains(QStringLiteral("<PSElist type=\"LevelStyles\"><propertygroup n=\"Level0\"/>")))
        << pse.toStdString();
    EXPECT_TRUE(pse.contains(
        QStringLiteral("<PSElist type=\"Properties\"><p n=\"branch.title\" v=\"main\"/>")))
        << pse.toStdString();

    // Attributes alone are enough for an element to be written, even with no properties.
    const auto empty = storageFromXML("<stylegroup n='user.styles'/>");
    EXPECT_EQ(
        markup(empty->stylegroupXMLElement()), QStringLiteral("<stylegroup n=\"user.styles\"/>"));
    EXPECT_EQ(PMStorage().stylegroupXMLElement(), nullptr);
}

TEST(PMStorage, ClearingKeepsPropertiesAndNodeGroups)
{
    PMStorage storage;
    storage.makeProperty(storeRef("branch.x"))->setValue(1);
    storage.makeProperty(storeRef("branch.y"))->setValue(2);
    storage.makeProperty(storeRef("branch.x"), QStringLiteral("Level2"))->setValue(3);
    storage.makeProperty(storeRef("branch.y"), QStringLiteral("Level2"))->setValue(4);
    storage.makeProperty(storeRef("branch.x"), QStringLiteral("{NODE}"))->setValue(5);

    // Only keys marked "allowreset" (branch.x), in the main set and the groups alike.
    storage.clearAllPropertiesUsingResetStyle(true);
    // The value is gone but the property stays, as the count of two further down confirms.
    EXPECT_FALSE(valueIn(storage, "branch.x").isValid());
    EXPECT_EQ(valueIn(storage, "branch.y"), QVariant(2));
    EXPECT_FALSE(valueIn(storage, "branch.x", QStringLiteral("Level2")).isValid());
    EXPECT_EQ(valueIn(storage, "branch.y", QStringLiteral("Level2")), QVariant(4));
    EXPECT_FALSE(valueIn(storage, "branch.x", QStringLiteral("{NODE}")).isValid());

    // The reset above also reached the node group, so it needs a value again before the next call
    // can show that it spares such groups.
    storage.makeProperty(storeRef("branch.x"), QStringLiteral("{NODE}"))->setValue(6);
    // Clears the main set and the level groups whether or not a key may be reset: branch.y, kept
    // at 2 and 4 by the previous call, loses both values, while {NODE} keeps its 6.
    storage.clearAllStyleProperties();
    EXPECT_FALSE(valueIn(storage, "branch.y").isValid());
    EXPECT_FALSE(valueIn(storage, "branch.y", QStringLiteral("Level2")).isValid());
    EXPECT_EQ(valueIn(storage, "branch.x", QStringLiteral("{NODE}")), QVariant(6));

    // A group outlives its values, and asking for an unknown group does not create it.
    EXPECT_TRUE(storage.hasGroup(QStringLiteral("Level2")));
    EXPECT_FALSE(storage.hasGroup(QStringLiteral("Level4")));
    EXPECT_EQ(storage.properties().size(), 2);
    // A null group name is an error here and does not fall back to the main set, so a missing name
    // cannot change the wrong properties.
    EXPECT_THROW(storage.clearPropertiesInGroup(QString(), false), platform::InternalInconsistency);
    EXPECT_THROW(
        storage.makeProperty(storeRef("branch.x"), QString()), platform::InternalInconsistency);
}

TEST(PMStorage, FindsItsKeysAndTellsWhetherItHoldsAValueOfAny)
{
    // Below and above the size where a set is indexed.
    for (const int count : { 3, 12 }) {
        PMStorage storage;
        QList<PMReference *> held;
        for (int i = 0; i < count; ++i) {
            // The temporary byte array lives until the end of the full expression, so the pointer
            // from constData() stays valid for the duration of the call.
            PMReference *ref
                = storeRef(QStringLiteral("branch.held%1").arg(i).toLatin1().constData());
            held.append(ref);
            // The first key holds a property without a value.
            auto property = storage.makeProperty(ref);
            if (i > 0)
                property->setValue(i);
        }
        for (int i = 1; i < count; ++i)
            EXPECT_EQ(storage.property(held[i])->value(), QVariant(i)) << count;
        EXPECT_EQ(storage.property(storeRef("branch.notheld")), nullptr);

        // holdsValueOfAny is given its references in pointer order. That order has nothing to do
        // with the names and can change from run to run, so the lists are sorted here and not
        // written out in order.
        const auto sorted = [](QList<PMReference *> refs) {
            std::sort(refs.begin(), refs.end());
            return refs;
        };
        EXPECT_FALSE(storage.holdsValueOfAny({})) << count;
        EXPECT_FALSE(storage.holdsValueOfAny(sorted({ storeRef("branch.notheld"), held[0] })))
            << "a key held without a value is no value, count " << count;
        // The last key holds count - 1, that is 2 or 11, and one key with a value is enough for a
        // true result beside one that is not held.
        EXPECT_TRUE(storage.holdsValueOfAny(sorted({ storeRef("branch.notheld"), held.last() })))
            << count;
    }
}

TEST(PMStorage, UpdatingFromAnotherStorageReplacesStyleContent)
{
    PMStorage target;
    target.makeProperty(storeRef("branch.x"))->setValue(1);
    target.makeProperty(storeRef("branch.y"))->setValue(2);
    target.makeProperty(storeRef("branch.x"), QStringLiteral("Level1"))->setValue(3);
    target.makeProperty(storeRef("branch.x"), QStringLiteral("Level2"))->setValue(4);
    target.makeProperty(storeRef("branch.x"), QStringLiteral("{NODE}"))->setValue(5);
    target.makeProperty(storeRef("branch.y"), QStringLiteral("{OTHER}"))->setValue(6);

    PMStorage source;
    source.makeProperty(storeRef("branch.y"))->setValue(20);
    source.makeProperty(storeRef("branch.y"), QStringLiteral("Level1"))->setValue(30);
    source.makeProperty(storeRef("branch.y"), QStringLiteral("{OTHER}"))->setValue(60);

    // Main set: x loses its 1 and y goes from 2 to 20. Level1: x is cleared and y becomes 30.
    // Level2 is absent from the source and is cleared all the same, because its name starts with
    // "Level".
    target.updateAllPropertiesFromStorage(source, true, QStringLiteral("Level"));
    EXPECT_FALSE(valueIn(target, "branch.x").isValid());
    EXPECT_EQ(valueIn(target, "branch.y"), QVariant(20));
    EXPECT_FALSE(valueIn(target, "branch.x", QStringLiteral("Level1")).isValid());
    EXPECT_EQ(valueIn(target, "branch.y", QStringLiteral("Level1")), QVariant(30));
    EXPECT_FALSE(valueIn(target, "branch.x", QStringLiteral("Level2")).isValid());
    // Node groups are merged, not replaced: {NODE} is missing from the source and keeps its 5,
    // while {OTHER} takes over 60.
    EXPECT_EQ(valueIn(target, "branch.x", QStringLiteral("{NODE}")), QVariant(5));
    EXPECT_EQ(valueIn(target, "branch.y", QStringLiteral("{OTHER}")), QVariant(60));
}

TEST(PMStorage, CopiesValuesButNotItsPlaceInTheWorld)
{
    const auto original = storageFromXML(
        "<stylegroup n='common.styles'><properties.list><p n='branch.formula' v='1+2'/>"
        "<propertygroup n='Level1'><properties.list><p n='branch.x' v='1'/></properties.list>"
        "</propertygroup></properties.list></stylegroup>");
    QObject owner;
    // Owner, info, defaults and observer tie the original to its surroundings. All four are set so
    // that the checks below can show the copy starts without them.
    original->assignOwner(&owner);
    original->setInfo(QStringLiteral("info"));
    original->setDefaults(PMStorage::storage());
    RecordingStorageObserver observer;
    original->addObserver(&observer);

    const auto copy = original->copy();
    EXPECT_EQ(copy->name(), QStringLiteral("stylegroup"));
    // The input gives no type attribute for "1+2", yet the property is an eval value, and the copy
    // must keep that type along with the text.
    EXPECT_EQ(copy->property(storeRef("branch.formula"))->type(), PMValueTypeEval);
    EXPECT_EQ(valueIn(*copy, "branch.x", QStringLiteral("Level1")), QVariant(QStringLiteral("1")));
    // The copy has property objects of its own; sharing them would let a change in one storage
    // show up in the other.
    EXPECT_NE(
        copy->property(storeRef("branch.formula")), original->property(storeRef("branch.formula")));
    // The name is copied but the attributes are not, so n='common.styles' is lost and has to be
    // set again where it is needed.
    EXPECT_TRUE(copy->attributes().isEmpty());
    EXPECT_TRUE(copy->info().isEmpty());
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_EQ(copy->defaults(), nullptr);
    copy->makeProperty(storeRef("branch.x"))->setValue(9);
    // Changing the copy must not reach the observer of the original.
    EXPECT_TRUE(observer.reports.isEmpty());

    // An owner can be assigned once; a second call throws even for the same object.
    EXPECT_THROW(original->assignOwner(&owner), platform::InternalInconsistency);
    // The observer is a local that is destroyed before the storage, so it has to be taken off
    // first.
    original->removeObserver(&observer);
}

TEST(PMStorage, DefaultsAreSearchedAlongTheirChain)
{
    auto builtIn = PMStorage::storage();
    builtIn->makeProperty(storeRef("branch.title"), QStringLiteral("Level1"))->setValue(1);
    auto part = PMStorage::storage();
    // The storage in between is empty, so the search must go on past it to reach builtIn.
    part->setDefaults(PMStorage::storage());
    part->defaults()->setDefaults(builtIn);
    part->makeProperty(storeRef("branch.title"), QStringLiteral("Level1"))->setValue(2);
    // The storage's own value 2 is skipped: the search begins at its defaults and finds 1 two
    // steps along.
    EXPECT_EQ(part->defaultProperty(storeRef("branch.title"), QStringLiteral("Level1"))->value(),
        QVariant(1));
    // With a null group the main sets are searched, and a value held in Level1 does not stand in
    // for a missing one there.
    EXPECT_EQ(part->defaultProperty(storeRef("branch.title"), {}), nullptr);
}

TEST(PMStorage, ReportsChangesOfItsOwnPropertiesOnly)
{
    auto storage = PMStorage::storage();
    storage->setInfo(QStringLiteral("Node 1"));
    RecordingStorageObserver observer;
    storage->addObserver(&observer);
    auto grouped = storage->makeProperty(storeRef("branch.x"), QStringLiteral("Level1"));

    PropsLogWatch log;
    // CHANGE lines are logged at INFO, so the level is raised for the two assignments and put back
    // to WARNING straight after, as the logger is shared with the other tests.
    PMDefinition::logger().setLevelWithColors(QNLogger::INFO, false);
    grouped->setValue(4);
    grouped->setValue(QStringLiteral("five"));
    PMDefinition::logger().setLevelWithColors(QNLogger::WARNING, false);
    EXPECT_EQ(observer.reports.size(), 2);
    // The line names the storage info and group, then the old and the new value. The first
    // assignment starts from null; the second shows the old value as {4}:int.
    EXPECT_TRUE(
        log.contains(QStringLiteral("CHANGE: (Node 1:Level1) branch.x:@- = null -> {4}:any:int")))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains(
        QStringLiteral("CHANGE: (Node 1:Level1) branch.x:@- = {4}:int -> {five}:any\n")));

    // This property has the same key but was made outside the storage. Reporting it must throw, so
    // matching is by object and not by key.
    auto stranger = PMProperty::propertyWithRef(storeRef("branch.x"));
    EXPECT_THROW(
        storage->notifyChangePropertyOldValue(stranger.get(), {}), platform::InternalInconsistency);
    storage->removeObserver(&observer);
}

TEST(PMStorage, ReadsRibbonPresets)
{
    const auto document = platform::XMLDocument::fromData(
        QByteArrayLiteral("<preset xmlns:tqkp3rib='urn:ribbon'>"
                          "<tqkp3rib:property name='branch.formula' value='#e1+2'/>"
                          "<tqkp3rib:property name='branch.title' value='plain'/>"
                          "<tqkp3rib:property value='nameless'/>"
                          "<group><tqkp3rib:property name='branch.x' value='#e'/></group>"
                          "</preset>"));
    ASSERT_TRUE(document);
    const auto storage = PMStorage::storageWithRibonXML(*document);
    ASSERT_TRUE(storage);
    // A leading "#e" marks an expression: it is cut off, "#e1+2" becomes "1+2", and the property
    // gets the eval type. A value without the mark is kept as it stands.
    EXPECT_EQ(valueIn(*storage, "branch.formula"), QVariant(QStringLiteral("1+2")));
    EXPECT_EQ(storage->property(storeRef("branch.formula"))->type(), PMValueTypeEval);
    EXPECT_EQ(valueIn(*storage, "branch.title"), QVariant(QStringLiteral("plain")));
    // Formula, title and the branch.x nested inside <group> are counted, so the search goes below
    // the root's children. The nameless property is dropped.
    EXPECT_EQ(storage->properties().size(), 3);

    const auto none = platform::XMLDocument::fromData(
        QByteArrayLiteral("<preset xmlns:tqkp3rib='urn:ribbon'><other/></preset>"));
    // Declaring the namespace is not enough: without a single ribbon property the result is null
    // and not an empty storage.
    EXPECT_EQ(PMStorage::storageWithRibonXML(*none), nullptr);
    const auto undeclared = platform::XMLDocument::fromData(QByteArrayLiteral("<preset/>"));
    EXPECT_EQ(PMStorage::storageWithRibonXML(*undeclared), nullptr);

    QTemporaryDir folder;
    // A missing file gives null without an exception, as does a file that cannot be parsed.
    EXPECT_EQ(PMStorage::storageWithContentsOfRibbonFile(folder.filePath(QStringLiteral("no.xml"))),
        nullptr);
    QFile garbage(folder.filePath(QStringLiteral("garbage.xml")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x01\x02 not xml");
    // Closing flushes the bytes to disk before the file is opened again by name.
    garbage.close();
    EXPECT_EQ(PMStorage::storageWithContentsOfRibbonFile(garbage.fileName()), nullptr);
}

} // namespace

namespace {

// Inputs that once broke the readers.
TEST(PMStorage, DamagedInputsAreReadWithoutFailing)
{
    const QDir folder(QStringLiteral(ZT_FIXTURES "/properties/crashes"));
    const QStringList files = folder.entryList(QDir::Files);
    // Without this check a missing or empty folder would let the test pass without reading
    // anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The inputs need not be well-formed XML, so they are parsed with the Tidy option, unlike
        // the strict literals used above.
        const auto document
            = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
        ASSERT_TRUE(document && document->rootElement());
        PMStorage storage(*document->rootElement());
        // The result is thrown away; the point is that converting each value completes on damaged
        // content.
        for (const auto &property : storage.properties())
            (void)property->XMLValue();
        // An empty storage would give null here, so an input added to the folder must leave at
        // least something to write.
        EXPECT_NE(storage.XMLElement(), nullptr);
        (void)PMStorage::storageWithRibonXML(*document);
    }
}

} // namespace
