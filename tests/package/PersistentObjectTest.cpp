/*
 * Exercises the persistence layer from both sides: object graphs are built in memory, written to a
 * binary stream and read back, and hand-made byte streams are fed to the reader to pin down its
 * values and error texts. A KPPersistentObjectManager holds the objects by id and turns storage
 * labels into classes through its factory. A storage manager works on top of it, giving each
 * object a record of named properties that the object's own saveToStorage and loadFromStorage fill
 * and empty. Tests that load nodes or file handles therefore start from testFactory, while tests
 * of single records or variants make do with a bare object manager.
 */
#include "WinStreamBuilder.h"
#include "model/KPReferenceMediaCatalog.h"
#include "package/KPBinPersistentStorage.h"
#include "package/KPBinPersistentStorageManager.h"
#include "package/KPFileHandle.h"
#include "package/KPPersistentObject.h"
#include "package/KPPersistentObjectManager.h"
#include "package/KPWINComVariant.h"
#include "package/KPWinStrings.h"
#include "platform/Assertion.h"

#include <QSet>
#include <gtest/gtest.h>

// A graph object with one property of every kind, to save and read back.
class TestPersistentNode : public KPPersistentObject, public KPWINPSEMapKey
{
    Q_OBJECT
public:
    // Qt's meta-object can only construct instances through constructors marked Q_INVOKABLE, so a
    // class that is to be created by name needs this even though the constructor does nothing.
    Q_INVOKABLE TestPersistentNode() = default;
    // The scalar defaults matter on loading: a property missing from the record leaves its field
    // as it was. Node idB in the remap test stores only T and Named, so its number stays 0.
    qint32 number = 0;
    double real = 0;
    float single = 0;
    bool flag = false;
    qint64 wide = 0;
    QString text;
    QByteArray blob;
    // This and the two containers below hold plain pointers that the class never deletes. They may
    // form cycles, and whoever sets them has to keep the targets alive elsewhere, as the
    // round-trip test does with its shared pointers.
    KPPersistentObject *next = nullptr;
    QList<KPPersistentObject *> children;
    QMap<QString, KPPersistentObject *> named;

    // Dictionaries are stored as bare 16-byte ids without their keys, so on loading the key has to
    // come from the object itself. A node whose text is "beta" ends up under "beta".
    QString getMapKey() const override { return text; }
    bool saveToStorage(KPBasePersistentStorage &s, bool recursive) override
    {
        // Each short name is the only link between a saved value and its field, so it has to match
        // the name used in loadFromStorage, and the handmade streams below use the same names.
        s.saveLong(number, QStringLiteral("N"));
        s.saveDouble(real, QStringLiteral("D"));
        s.saveFloat(single, QStringLiteral("F"));
        s.saveBOOL(flag, QStringLiteral("B"));
        s.saveInt64(wide, QStringLiteral("W"));
        s.saveString(text, QStringLiteral("T"));
        s.saveBinaryData(blob, QStringLiteral("X"));
        // With recursive set, the three reference properties also save the objects they point to.
        // Without it, only this node's own record is meant to be filled.
        s.saveObjectRef(next, QStringLiteral("Next"), recursive);
        s.saveArrayAsBinary(children, QStringLiteral("Children"), recursive);
        s.saveDictionaryAsBinary(named, QStringLiteral("Named"), recursive);
        // The base class adds its own state to the same record. The owner is not written by this
        // class, yet the round-trip test finds it again after loading.
        return KPPersistentObject::saveToStorage(s, recursive);
    }
    bool loadFromStorage(KPBasePersistentStorage &s) override
    {
        s.loadLong(&number, QStringLiteral("N"));
        s.loadDouble(&real, QStringLiteral("D"));
        s.loadFloat(&single, QStringLiteral("F"));
        s.loadBOOL(&flag, QStringLiteral("B"));
        s.loadInt64(&wide, QStringLiteral("W"));
        // Unlike the numbers above, a missing string or blob does not keep the old value but
        // resets the field to empty.
        text = s.loadStringWithPropertyName(QStringLiteral("T")).value_or(QString());
        blob = s.loadBinaryDataWithPropertyName(QStringLiteral("X")).value_or(QByteArray());
        // References resolve to objects of the same load. Text is read before them because it
        // serves as the map key: when two nodes sit in each other's dictionaries, the key must
        // already be set while the dictionaries are still being filled.
        next = s.loadObjectRefWithPropertyName(QStringLiteral("Next"));
        children = s.loadArrayAsBinaryWithPropertyName(QStringLiteral("Children"));
        named = s.loadDictionaryAsBinaryWithPropertyName(QStringLiteral("Named"));
        return KPPersistentObject::loadFromStorage(s);
    }
};

namespace {

// Ids are written here as 32 bare hex digits, the form that objects read from a stream carry, so
// these constants can be passed straight to getObjectById.
const char *const idA = "0123456789ABCDEF0123456789ABCDEF";
const char *const idB = "FEDCBA9876543210FEDCBA9876543210";

KPPersistentObjectManager::Factory testFactory()
{
    // The factory maps a label to a class name only. The name can become an object once its
    // meta-object is registered, so this has to happen before a manager creates a node.
    KPPersistentObjectManager::registerClass(TestPersistentNode::staticMetaObject);
    return {{QStringLiteral("CTestNode"), QStringLiteral("TestPersistentNode")},
            {QStringLiteral("CFileHandle"), QStringLiteral("KPFileHandle")}};
}

TEST(PersistentObjectFactoryTest, LabelsOfUnregisteredClasses)
{
    KPPersistentObjectManager::Factory factory;
    // Labels are given per class here, the reverse of the label-to-class pairs in testFactory. One
    // class may list several labels.
    KPPersistentObjectManager::addLabels(factory,
        {{"KPNoSuchPage", {"CPageDef"}}, {"KPFileHandle", {"CFileHandle"}}});
    KPPersistentObjectManager pom(factory);
    EXPECT_EQ(pom.storageLabelForClassName(QStringLiteral("KPNoSuchPage")), u"CPageDef");
    // Classes nobody registered make plain objects that keep their label.
    auto page = pom.createObjectWithStorageLabel(QStringLiteral("CPageDef"), {});
    ASSERT_TRUE(page);
    EXPECT_STREQ(page->metaObject()->className(), "KPPersistentObject");
    EXPECT_EQ(page->originalStorageLabel(), u"CPageDef");
    auto handle = pom.createObjectWithStorageLabel(QStringLiteral("CFileHandle"), {});
    EXPECT_TRUE(qobject_cast<KPFileHandle *>(handle.get()));
    // A label that is not even in the factory still yields an object, and the label survives on
    // it.
    auto unknown = pom.createObjectWithStorageLabel(QStringLiteral("CNoSuchLabel"), {});
    EXPECT_EQ(unknown->originalStorageLabel(), u"CNoSuchLabel");

    KPPersistentObjectManager bare;
    // Creation by class name is stricter than creation by label: an unknown class gives null
    // instead of a plain object. The two lookups below fall back too, an empty label to the base
    // class and an unknown class name to itself.
    EXPECT_FALSE(bare.createObjectWithType(QStringLiteral("NoSuchClass"), {}));
    EXPECT_EQ(bare.classNameForStorageLabel({}), u"KPPersistentObject");
    EXPECT_EQ(bare.storageLabelForClassName(QStringLiteral("X")), u"X");
}

TEST(PersistentObjectTest, IdsOwnersAndCopies)
{
    KPPersistentObjectManager pom(testFactory());
    auto first = pom.createObjectWithType(QStringLiteral("TestPersistentNode"), QString::fromLatin1(idA));
    // The id is already taken. The call still returns an object, but the manager goes on answering
    // the first one for that id and its size stays 1.
    auto second = pom.createObjectWithType(QStringLiteral("TestPersistentNode"), QString::fromLatin1(idA));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(pom.getObjectById(QString::fromLatin1(idA)), first.get());
    EXPECT_EQ(pom.size(), 1);

    // Passing the null id asks for a fresh one. It has 38 characters: 32 hex digits, 4 hyphens and
    // 2 braces, which winGuid packs into 16 bytes.
    auto fresh = pom.createObjectWithType(QStringLiteral("TestPersistentNode"), KPPersistentObject::nullObjectId());
    EXPECT_NE(fresh->objectId(), KPPersistentObject::nullObjectId());
    EXPECT_EQ(fresh->objectId().size(), 38);
    EXPECT_EQ(KPWinStrings::winGuid(fresh->objectId()).size(), 16);

    fresh->setOwner(first.get());
    EXPECT_TRUE(fresh->isDirty());
    auto copy = fresh->copy();
    EXPECT_EQ(copy->owner(), nullptr);
    EXPECT_TRUE(copy->isDirty());
    EXPECT_NE(copy->objectId(), fresh->objectId());
    EXPECT_STREQ(copy->metaObject()->className(), "TestPersistentNode");
    // The three are first, fresh and copy. The second object does not count because its id
    // collided with the first.
    EXPECT_EQ(pom.getObjectsByType(TestPersistentNode::staticMetaObject).size(), 3);
    // Removal reports whether the object was registered, so the second attempt on the same object
    // answers false.
    EXPECT_TRUE(pom.removeObject(copy.get()));
    EXPECT_FALSE(pom.removeObject(copy.get()));
}

TEST(PersistentStorageTest, NarrowingGuidsAndStrings)
{
    KPPersistentObjectManager pom;
    KPBinPersistentStorageManager manager(&pom);
    KPBinPersistentStorage record(&manager);
    // Integers are stored wide and cut to their low bits when read into a smaller type, without an
    // error: 300 - 256 = 44 for the byte and 70000 - 65536 = 4464 for the short.
    record.saveLong(300, QStringLiteral("a"));
    record.saveLong(70000, QStringLiteral("b"));
    quint8 byte = 0;
    qint16 shortValue = 0;
    EXPECT_TRUE(record.loadUnsignedChar(&byte, QStringLiteral("a")));
    EXPECT_EQ(byte, 44);
    EXPECT_TRUE(record.loadShort(&shortValue, QStringLiteral("b")));
    EXPECT_EQ(shortValue, 4464);
    // A marker value, to show that a failed load leaves the target alone. The same is checked with
    // 5 for the two failing loadLong calls below.
    shortValue = 7;
    EXPECT_FALSE(record.loadShort(&shortValue, QStringLiteral("missing")));
    EXPECT_EQ(shortValue, 7);
    // A non-finite double is no integer.
    record.saveDouble(std::numeric_limits<double>::infinity(), QStringLiteral("inf"));
    qint32 wide = 5;
    EXPECT_FALSE(record.loadLong(&wide, QStringLiteral("inf")));
    record.saveString(QStringLiteral("text"), QStringLiteral("s"));
    EXPECT_FALSE(record.loadLong(&wide, QStringLiteral("s")));
    EXPECT_EQ(wide, 5);

    // The digits follow the byte order exactly. The first three GUID groups are not byte-swapped,
    // as they would be in the usual Windows memory layout.
    const QByteArray guid = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");
    const QString digits = KPWinStrings::stringWithWinGUID(guid);
    EXPECT_EQ(digits, u"00112233445566778899AABBCCDDEEFF");
    // Case, hyphens and braces make no difference to the parsed bytes.
    for (const char *form : {"00112233445566778899aabbccddeeff", "00112233-4455-6677-8899-AABBCCDDEEFF",
                             "{00112233-4455-6677-8899-AABBCCDDEEFF}"})
        EXPECT_EQ(KPWinStrings::winGuid(QString::fromLatin1(form)), guid) << form;
    // Rejected input gives an empty array: nothing at all, too few digits, a wrong separator where
    // a hyphen belongs, and 32 characters of which one is not a hex digit.
    for (const char *bad : {"", "{0011}", "00112233x4455-6677-8899-AABBCCDDEEFF", "0011223344556677889gAABBCCDDEEFF"})
        EXPECT_TRUE(KPWinStrings::winGuid(QString::fromLatin1(bad)).isEmpty()) << bad;

    // The text is UTF-16, little-endian unless a byte order mark says otherwise, and ends before
    // the zero terminator. FF FE keeps little-endian, so 42 00 is "B"; FE FF switches to
    // big-endian, where 00 42 is "B".
    EXPECT_EQ(KPWinStrings::stringWithBSTRData(QByteArray::fromHex("41000000")), u"A");
    EXPECT_EQ(KPWinStrings::stringWithBSTRData(QByteArray::fromHex("0000")), u"");
    EXPECT_EQ(KPWinStrings::stringWithBSTRData(QByteArray::fromHex("FFFE42000000")), u"B");
    EXPECT_EQ(KPWinStrings::stringWithBSTRData(QByteArray::fromHex("FEFF00420000")), u"B");
    // When written, the string gets a 4-byte length in front that counts bytes and leaves out the
    // terminator: 2 for "A", then 41 00, then 00 00.
    EXPECT_EQ(KPWinStrings::bstringData(QStringLiteral("A")), QByteArray::fromHex("0200000041000000"));

    QRect rect;
    // The four numbers are left, top, right and bottom. The width is 110 - 10 = 100 and the height
    // 70 - 20 = 50; QRect's own right() would be 109, so the corners cannot be passed on as they
    // are.
    record.saveBinaryData(WinStreamBuilder().i32(10).i32(20).i32(110).i32(70).out, QStringLiteral("r"));
    EXPECT_TRUE(record.loadWinRect(&rect, QStringLiteral("r")));
    EXPECT_EQ(rect, QRect(10, 20, 100, 50));
    // A point takes two 32-bit numbers, 8 bytes, so 6 bytes must fail and leave the point as it
    // was.
    record.saveBinaryData(QByteArray(6, 'x'), QStringLiteral("short"));
    QPoint point(1, 1);
    EXPECT_FALSE(record.loadWinPoint(&point, QStringLiteral("short")));
    EXPECT_EQ(point, QPoint(1, 1));
}

TEST(BinaryStreamTest, EmptyAndMalformedStreams)
{
    {
        KPPersistentObjectManager pom(testFactory());
        KPBinPersistentStorageManager manager(&pom);
        // Four zero bytes are a valid stream with an object count of 0. No bytes at all is an
        // error, since even the count is missing.
        EXPECT_TRUE(manager.loadFromData(QByteArray(4, '\0'), false));
        EXPECT_EQ(pom.size(), 0);
        EXPECT_FALSE(manager.loadFromData({}, false));
    }
    // Each row breaks one field of the layout: object count, then per object a length-prefixed
    // label, a 16-byte id, a property count and the properties. Offsets point at the broken field:
    // with a 4-byte count, a 4-byte length and the 9 letters of CTestNode, the id starts at 17.
    const struct
    {
        const char *what;
        QByteArray bytes;
        // Matched as a part of the full message, so a row may leave out the offset.
        const char *error;
    } cases[] = {
        {"count too large", WinStreamBuilder().i32(16777216).out, "object count 16777216 at offset 0"},
        {"count beyond data", WinStreamBuilder().i32(3).record("CTestNode", idA, 0).out, "object count 3"},
        {"negative count", WinStreamBuilder().i32(-1).out, "object count -1"},
        {"negative label", WinStreamBuilder().i32(1).i32(-5).bytes(QByteArray(40, 'x')).out,
         "storage label length -5 at offset 4"},
        {"label past end", WinStreamBuilder().i32(1).i32(1000).bytes(QByteArray(40, 'x')).out,
         "storage label length 1000"},
        {"label not ASCII", WinStreamBuilder().i32(1).ascii("C\xe9").guid(idA).i32(0).out, "storage label not ASCII"},
        {"id cut short", WinStreamBuilder().i32(1).ascii("CTestNode").bytes(QByteArray(15, 'x')).out,
         "object id past the end of the data at offset 17"},
        {"property count beyond data", WinStreamBuilder().i32(1).record("CTestNode", idA, 5).longProp("N", 1).out,
         "property count 5"},
        {"negative name", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).i32(-1).bytes(QByteArray(8, 0)).out,
         "property name length -1"},
        {"negative string", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("T", 3).i32(-2).bytes(QByteArray(8, 0)).out,
         "string length -2"},
        {"string count overflows", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("T", 3).i32(0x7fffffff).i32(0).out,
         "string length 2147483647"},
        {"binary past end", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("X", 5).i32(100).i32(0).out,
         "binary length 100"},
        {"variant", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("V", 4).bytes(QByteArray(8, 0)).out,
         "variant property not supported"},
        {"unknown type", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("U", 9).bytes(QByteArray(8, 0)).out,
         "unknown property type 9"},
        {"double cut short", WinStreamBuilder().i32(1).record("CTestNode", idA, 1).name("D", 1).i32(0).byte(0).out,
         "double value past the end"},
    };
    // New managers for each row keep objects and error text of one case from leaking into the
    // next.
    for (const auto &c : cases) {
        KPPersistentObjectManager pom(testFactory());
        KPBinPersistentStorageManager manager(&pom);
        EXPECT_FALSE(manager.loadFromData(c.bytes, false)) << c.what;
        EXPECT_TRUE(manager.errorString().contains(QLatin1String(c.error))) << c.what << ": "
                                                                             << manager.errorString().toStdString();
        // A failed load must not leave half a graph behind, even where the label and id were read
        // before the fault, as in the double that has 5 of its 8 bytes.
        EXPECT_TRUE(manager.getContainedObjects().isEmpty()) << c.what;
    }
}

TEST(BinaryStreamTest, ReadsValuesReferencesAndRemaps)
{
    // The first record refers to the second before that one has appeared in the stream, so
    // references can't be resolved in a single pass over the bytes.
    const QByteArray stream = WinStreamBuilder()
                                  .i32(2)
                                  .record("CTestNode", idA, 6)
                                  .longProp("N", -7, 0x55555555)
                                  .stringProp("T", QString(), 6)
                                  .doubleProp("D", 2.5)
                                  .binaryProp("Next", QByteArray::fromHex(idB))
                                  // 40 bytes: two ids and a piece that is ignored.
                                  .binaryProp("Children", QByteArray::fromHex(idB) + QByteArray::fromHex(idA) + QByteArray(8, 1))
                                  .binaryProp("Named", QByteArray::fromHex(idB) + QByteArray::fromHex(idB))
                                  .record("CTestNode", idB, 2)
                                  .stringProp("T", QStringLiteral("beta"))
                                  .binaryProp("Named", QByteArray::fromHex(idA))
                                  .out;
    KPPersistentObjectManager pom(testFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(stream, false)) << manager.errorString().toStdString();
    auto *a = qobject_cast<TestPersistentNode *>(pom.getObjectById(QString::fromLatin1(idA)));
    auto *b = qobject_cast<TestPersistentNode *>(pom.getObjectById(QString::fromLatin1(idB)));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->number, -7);
    EXPECT_EQ(a->text, u"");
    EXPECT_EQ(a->real, 2.5);
    EXPECT_EQ(a->next, b);
    // The order of the ids is kept and a node may contain itself. The 40 bytes hold two 16-byte
    // ids; the 8 left over are dropped without failing the load.
    EXPECT_EQ(a->children, (QList<KPPersistentObject *>{b, a}));
    // Two dictionaries holding each other end.
    EXPECT_EQ(a->named.value(QStringLiteral("beta")), b);
    // The storage manager looks up by storage label, whereas the object manager's method of the
    // same name takes a meta-object.
    EXPECT_EQ(manager.getObjectsByType(QStringLiteral("CTestNode")).size(), 2);

    // The same bytes are loaded again with remapping on, into a manager of their own, so the new
    // ids can be compared with those in the stream.
    KPPersistentObjectManager again(testFactory());
    KPBinPersistentStorageManager remapping(&again);
    ASSERT_TRUE(remapping.loadFromData(stream, true));
    const QString newA = remapping.getRemappedId(QString::fromLatin1(idA));
    EXPECT_NE(newA, QString::fromLatin1(idA));
    EXPECT_TRUE(again.getObjectById(newA));
    // An id that was not in the stream maps to the null id, not to itself.
    EXPECT_EQ(remapping.getRemappedId(QStringLiteral("unknown")), KPPersistentObject::nullObjectId());
    auto *remappedA = qobject_cast<TestPersistentNode *>(again.getObjectById(newA));
    // References have to follow the remapping as well; otherwise next would look for the old id
    // and miss the renamed node.
    EXPECT_EQ(remappedA->next, again.getObjectById(remapping.getRemappedId(QString::fromLatin1(idB))));
}

TEST(BinaryStreamTest, WrittenGraphReadsBackAlike)
{
    KPPersistentObjectManager pom(testFactory());
    auto root = std::static_pointer_cast<TestPersistentNode>(
        pom.createObjectWithStorageLabel(QStringLiteral("CTestNode"), {}));
    auto child = std::static_pointer_cast<TestPersistentNode>(
        pom.createObjectWithStorageLabel(QStringLiteral("CTestNode"), {}));
    root->number = 42;
    // This and the 0.5 below have exact binary forms, so the values read back can be compared with
    // plain equality.
    root->real = -1.25;
    root->single = 0.5f;
    root->flag = true;
    // Needs more than 32 bits, so a cut to a long on the way would show.
    root->wide = Q_INT64_C(1) << 40;
    // The last character lies outside Latin-1, so the text only survives if it is stored as wide
    // characters.
    root->text = QStringLiteral("Wurzel \u00e4\u4e2d");
    // The length is given because the first byte is zero; without it the array would come out
    // empty.
    root->blob = QByteArray("\x00\x01\x02", 3);
    // The child is reached both here and through children, yet the reader below must find just two
    // objects.
    root->next = child.get();
    root->children = {child.get()};
    child->text = QStringLiteral("child");
    // A cycle: the recursive save writes each object once.
    child->next = root.get();
    child->setOwner(root.get());

    KPBinPersistentStorageManager writer(&pom);
    // The root needs its record first; the recursive save then reaches the child through the
    // root's references. Only after that does saveToData have the whole graph to write.
    root->saveToStorage(*writer.createStorageForPersistentObject(root.get()), true);
    QByteArray data;
    ASSERT_TRUE(writer.saveToData(&data));

    KPPersistentObjectManager fresh(testFactory());
    KPBinPersistentStorageManager reader(&fresh);
    ASSERT_TRUE(reader.loadFromData(data, false)) << reader.errorString().toStdString();
    EXPECT_EQ(fresh.size(), 2);
    // The id in memory has braces and hyphens, while objects read from a stream carry the 32
    // digits alone. Going through the 16 bytes and back gives the form the reader's manager knows.
    const QString rootId = KPWinStrings::stringWithWinGUID(KPWinStrings::winGuid(root->objectId()));
    auto *readRoot = qobject_cast<TestPersistentNode *>(fresh.getObjectById(rootId));
    ASSERT_TRUE(readRoot);
    EXPECT_EQ(rootId.size(), 32);
    EXPECT_EQ(readRoot->number, 42);
    EXPECT_EQ(readRoot->real, -1.25);
    EXPECT_EQ(readRoot->single, 0.5f);
    EXPECT_TRUE(readRoot->flag);
    EXPECT_EQ(readRoot->wide, Q_INT64_C(1) << 40);
    EXPECT_EQ(readRoot->text, root->text);
    EXPECT_EQ(readRoot->blob, root->blob);
    auto *readChild = qobject_cast<TestPersistentNode *>(readRoot->next);
    ASSERT_TRUE(readChild);
    EXPECT_EQ(readChild->text, u"child");
    EXPECT_EQ(readChild->next, readRoot);
    EXPECT_EQ(readChild->owner(), readRoot);
    EXPECT_EQ(readRoot->children, (QList<KPPersistentObject *>{readChild}));
}

TEST(PersistentStorageTest, ComVariantsByPropertyType)
{
    KPPersistentObjectManager pom;
    KPBinPersistentStorageManager manager(&pom);
    KPBinPersistentStorage record(&manager);
    KPWINComVariant variant;
    // A variant without a value has no type to store, so saving it is refused.
    EXPECT_FALSE(record.saveWinComVariant(variant, QStringLiteral("empty")));
    variant.setUnsignedShortValue(65535);
    EXPECT_TRUE(record.saveWinComVariant(variant, QStringLiteral("u16")));
    variant.setStringValue(QStringLiteral("text"));
    EXPECT_TRUE(record.saveWinComVariant(variant, QStringLiteral("s")));
    record.saveInt64(5, QStringLiteral("i64"));
    // Comes back as 65535 and not -1, so the unsigned 16-bit value is not sign-extended.
    EXPECT_EQ(record.loadWinComVariantWithPropertyName(QStringLiteral("u16"))->intValue(), 65535);
    EXPECT_EQ(record.loadWinComVariantWithPropertyName(QStringLiteral("s"))->stringValue(), u"text");
    // A 64-bit integer is present in the record but has no variant form here, so the answer is
    // null, just as for a missing name.
    EXPECT_FALSE(record.loadWinComVariantWithPropertyName(QStringLiteral("i64")));
    EXPECT_FALSE(record.loadWinComVariantWithPropertyName(QStringLiteral("none")));
}

TEST(FileHandleTest, StoredPaths)
{
    EXPECT_EQ(KPFileHandle::removeTagFromFilePath(QStringLiteral("C:\\maps\\a.png")), u"C:/maps/a.png");
    // A catalog that knows no item leaves the path without its tag.
    EXPECT_EQ(KPFileHandle::removeTagFromFilePath(QStringLiteral("$MMCDIR\\pics\\b.png")), u"/pics/b.png");
    // A catalog that knows the item answers its reference for the path left
    // once the tag is gone; other paths keep their own form.
    struct OneItemCatalog : KPReferenceMediaCatalog
    {
        QVariant itemForId(const QString &) override { return {}; }
        QString filePathForId(const QString &) override { return {}; }
        QString pcPathFromKPUID(const QString &) override { return {}; }
        QString mmcPathFromWindowsPath(const QString &path, const QString &) override
        {
            // The path arrives with the tag cut off but its backslashes kept. A null string means
            // the item is unknown, and the caller then falls back to the path with forward
            // slashes.
            return path == QStringLiteral("\\pics\\b.png") ? QStringLiteral("mmc:B1") : QString();
        }
    } catalog;
    // The shared catalog is global and points at a local variable, so it has to be reset before
    // this test returns. Only EXPECT checks stand in between, since a failing ASSERT would leave
    // the function and skip the reset.
    KPReferenceMediaCatalog::setShared(&catalog);
    EXPECT_EQ(KPFileHandle::removeTagFromFilePath(QStringLiteral("$MMCDIR\\pics\\b.png")), u"mmc:B1");
    EXPECT_EQ(KPFileHandle::removeTagFromFilePath(QStringLiteral("$MMCDIR\\pics\\c.png")), u"/pics/c.png");
    KPReferenceMediaCatalog::setShared(nullptr);
    const QByteArray stream = WinStreamBuilder()
                                  .i32(1)
                                  .record("CFileHandle", idA, 4)
                                  .stringProp("FilePath", QStringLiteral("C:\\x\\y.txt"))
                                  .stringProp("RelFilePath", QStringLiteral("sub\\y.txt"))
                                  .stringProp("BaseDir", QStringLiteral("C:\\x"))
                                  .binaryProp("FileStream", "abc")
                                  .out;
    KPPersistentObjectManager pom(testFactory());
    KPBinPersistentStorageManager manager(&pom);
    ASSERT_TRUE(manager.loadFromData(stream, false));
    auto *handle = qobject_cast<KPFileHandle *>(pom.getObjectById(QString::fromLatin1(idA)));
    ASSERT_TRUE(handle);
    // The relative path wins over the absolute one when both are stored, and its backslashes are
    // turned round.
    EXPECT_EQ(handle->getFilePathForWinImporting(), u"sub/y.txt");
    EXPECT_EQ(handle->fileData(), "abc");
    EXPECT_EQ(handle->fileName(), u"y");
    EXPECT_EQ(handle->fileExtention(), u"txt");
    // Setting a new path clears the relative one, which would otherwise still win for importing.
    // The base directory stays, with its backslashes.
    handle->setFilePath(QStringLiteral("mmc:1234"));
    EXPECT_EQ(handle->relativeFilePath(), u"");
    EXPECT_EQ(handle->baseDir(), u"C:\\x");
    EXPECT_EQ(handle->getFilePathForWinImporting(), u"mmc:1234");
}

TEST(PersistentStorageTest, BaseClassesRefuseWhatTheyLeaveToSubclasses)
{
    KPPersistentObjectManager pom;
    KPBasePersistentStorageManager base(&pom);
    // The base manager has no format of its own and throws before the null target matters.
    EXPECT_THROW(base.saveToData(nullptr), platform::InternalInconsistency);
    KPWINComVariant variant;
    // Too big for 16 bits, so the value must be held as a full int. Asking the same variant for a
    // double throws instead of converting.
    variant.setIntValue(100000);
    EXPECT_EQ(variant.intValue(), 100000);
    EXPECT_THROW(variant.doubleValue(), platform::InternalInconsistency);
}

} // namespace

#include "PersistentObjectTest.moc"
