/*
 * Puts property lists through writing and reading in XML and binary form, reads the old text form,
 * and feeds the reader broken or extremely nested input. The reader finds the format by itself and
 * can report it. Failure shows as an invalid value from reading or as empty bytes from writing,
 * with details in an optional Error. The nesting tests build their input by hand, because the
 * writer refuses such depths.
 */
#include "platform/PropertyList.h"
#include "platform/Error.h"

#include "NestedPropertyLists.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using platform::Error;
using platform::PropertyList;

namespace {
namespace plisttest {

    // One value of each kind, picked for its pitfalls. The text has characters that XML must
    // escape, 1 << 40 doesn't fit in 32 bits, and the date is in UTC with whole seconds. The data
    // starts with a zero byte, so its length of 3 is given explicitly; otherwise it would end up
    // empty.
    QVariantMap sample()
    {
        return {
            { QStringLiteral("string"), QStringLiteral("text ü <&>") },
            { QStringLiteral("integer"), qint64(1) << 40 },
            { QStringLiteral("real"), 2.5 },
            { QStringLiteral("bool"), true },
            { QStringLiteral("date"),
                QDateTime(QDate(2021, 6, 1), QTime(12, 30, 15), QTimeZone::utc()) },
            { QStringLiteral("data"), QByteArray("\x00\x01\xff", 3) },
            { QStringLiteral("array"),
                QVariantList {
                    QStringLiteral("a"), QVariantMap { { QStringLiteral("k"), false } } } },
            { QStringLiteral("empty"), QVariantMap() },
        };
    }

    // Wraps a string in arrays from the inside out: depth 2 gives an array holding an array
    // holding the leaf, and depth 0 the bare string.
    QVariant nestedValue(int depth)
    {
        QVariant value = QStringLiteral("leaf");
        for (int i = 0; i < depth; ++i)
            value = QVariantList { value };
        return value;
    }

} // namespace plisttest
} // namespace

TEST(PropertyList, RoundTripsEveryTypeInBothFormats)
{
    for (const auto format : { PropertyList::Format::Xml, PropertyList::Format::Binary }) {
        Error error;
        const QByteArray bytes = PropertyList::write(plisttest::sample(), format, &error);
        ASSERT_FALSE(bytes.isEmpty()) << error.localizedFailureReason.toStdString();
        // Starts as a format that this loop doesn't use, so the comparison below passes only if
        // the reader really set it.
        PropertyList::Format seen = PropertyList::Format::OpenStep;
        const QVariant back = PropertyList::read(bytes, &error, &seen);
        EXPECT_EQ(seen, format);
        EXPECT_EQ(back.toMap(), plisttest::sample());
        EXPECT_EQ(back.toMap().value("date").typeId(), QMetaType::QDateTime);
        EXPECT_EQ(back.toMap().value("data").typeId(), QMetaType::QByteArray);
    }
}

TEST(PropertyList, NegativeIntegers)
{
    // One value fits in 32 bits; the other, minus 2 to the 40th, needs 64.
    const QVariantList values { -5, qint64(-1) << 40 };
    const QVariant back = PropertyList::read(PropertyList::write(values));
    EXPECT_EQ(back.toList(), (QVariantList { qint64(-5), qint64(-1) << 40 }));

    // The binary writer would store them wrongly: refused, not silently corrupted.
    Error error;
    EXPECT_TRUE(PropertyList::write(values, PropertyList::Format::Binary, &error).isEmpty());
    EXPECT_FALSE(error.isNull());
}

TEST(PropertyList, ReadsTheOldStyleTextForm)
{
    PropertyList::Format format = PropertyList::Format::Xml;
    const QVariant value = PropertyList::read("( a, { b = c; } )", nullptr, &format);
    EXPECT_EQ(format, PropertyList::Format::OpenStep);
    EXPECT_EQ(value.toList().value(1).toMap().value("b").toString(), QStringLiteral("c"));
}

TEST(PropertyList, MalformedInputGivesAnError)
{
    const QByteArray binary
        = PropertyList::write(plisttest::sample(), PropertyList::Format::Binary);
    // A binary list ends with a 32-byte trailer. Its last 26 bytes are the two size bytes and
    // three eight-byte numbers (2 + 3 * 8), so the sizes, the object count, the root index and the
    // table position all turn into ones, while the header still announces a binary list.
    QByteArray corrupt = binary;
    for (qsizetype i = binary.size() - 26; i < binary.size(); ++i)
        corrupt[i] = '\xff'; // offset table and trailer point everywhere
    const QByteArray cases[] = {
        "<?xml version=\"1.0\"?><plist><dict><key>a</key></plist>",
        "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>x",
        "<plist><array><string>a</array></plist>",
        "<!DOCTYPE x [<!ENTITY e SYSTEM "
        "\"file:///etc/passwd\">]><plist><string>&e;</string></plist>",
        "bplist00",
        binary.left(binary.size() / 2),
        corrupt,
        "( unterminated",
    };
    // Either outcome is accepted, a recovered value or an error in the property list's own domain,
    // but not an invalid value with no explanation.
    for (const QByteArray &input : cases) {
        Error error;
        const QVariant value = PropertyList::read(input, &error);
        if (value.isValid()) // a lenient reader may recover, but never with the file's secrets
            EXPECT_FALSE(value.toString().contains(QStringLiteral("root:")));
        else
            EXPECT_EQ(error.domain, PropertyList::errorDomain()) << input.left(40).toStdString();
    }
}

// The property-list library follows nesting by recursion: whatever the
// input, the stack must not be what stops it.
TEST(PropertyList, DeepOrExplosiveNestingIsRefusedBeforeParsing)
{
    // Small input can be as costly as deep input. The list of 60 arrays with two references each
    // takes 1112 bytes, yet it doubles at each level and expands to 2^60 - 1 arrays.
    const QByteArray cases[] = {
        nestedplist::xml(1000000),
        nestedplist::binary(100000),
        nestedplist::binary(60, 2), // 2^60 nodes when each reference is copied
        // libplist skips a declaration to its first '>', libxml2 reads it whole.
        "<!DOCTYPE plist [<!ENTITY e \"" + QByteArray("<array>").repeated(100000)
            + "\">]><plist><string>x</string></plist>",
        "<plist><!-- > -->" + QByteArray("<array>").repeated(100000) + "</plist>",
    };
    for (const QByteArray &input : cases) {
        Error error;
        const QVariant value = PropertyList::read(input, &error);
        // In the entity case the arrays sit in a declaration that the document never uses, so
        // reading its string x is as correct as refusing the input.
        EXPECT_TRUE(!value.isValid() || value == QStringLiteral("x"))
            << input.left(60).toStdString();
        if (!value.isValid())
            EXPECT_EQ(error.domain, PropertyList::errorDomain());
    }
    // A self-referencing array.
    QByteArray loop = nestedplist::binary(2);
    // The offset counts 8 header bytes, 2 marker bytes, 4 count bytes and then 3 more to the low
    // byte of the big-endian reference. That byte held 1, for the second array.
    loop[8 + 2 + 4 + 3] = 0; // the first array's reference now points at itself
    EXPECT_FALSE(PropertyList::read(loop).isValid());
}

// Read what you write: every depth the writer accepts reads back, in both
// forms, and the next depth is refused by the writer and the reader alike.
TEST(PropertyList, ReadsBackEveryDepthItWrites)
{
    // The range lies around the depth limit without naming it, so both branches of the loop get
    // used.
    for (int depth = 240; depth < 270; ++depth) {
        const QVariant value = plisttest::nestedValue(depth);
        const QByteArray xml = PropertyList::write(value);
        const QByteArray binary = PropertyList::write(value, PropertyList::Format::Binary);
        // Both formats must stop at the same depth; otherwise a value could be saved in one form
        // and not in the other.
        EXPECT_EQ(xml.isEmpty(), binary.isEmpty()) << depth;
        if (xml.isEmpty()) {
            // The writer gives nothing to read at this depth, so the input is built by hand. The
            // binary helper ends in an empty array where the XML one has a leaf, hence depth + 1
            // for the same number of levels.
            EXPECT_FALSE(PropertyList::read(nestedplist::xml(depth)).isValid()) << depth;
            EXPECT_FALSE(PropertyList::read(nestedplist::binary(depth + 1)).isValid()) << depth;
            continue;
        }
        EXPECT_EQ(PropertyList::read(xml), value) << depth;
        EXPECT_EQ(PropertyList::read(binary), value) << depth;
    }
    // These two checks prove that the limit lies inside the range above; without them the loop
    // could pass with a writer that refuses everything or nothing.
    EXPECT_TRUE(PropertyList::write(plisttest::nestedValue(269)).isEmpty());
    EXPECT_FALSE(PropertyList::write(plisttest::nestedValue(240)).isEmpty());
}

TEST(PropertyList, FilesAreWrittenAndReadBack)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("list.plist"));
    Error error;
    ASSERT_TRUE(
        PropertyList::writeFile(plisttest::sample(), path, PropertyList::Format::Xml, &error));
    EXPECT_EQ(PropertyList::readFile(path, &error).toMap(), plisttest::sample());

    EXPECT_FALSE(PropertyList::readFile(QDir(dir.path()).filePath("missing"), &error).isValid());
    EXPECT_EQ(error.code, PropertyList::FileError);
    // An invalid value can't be written. The write has to fail before the existing file is
    // touched, which the next check confirms by reading the old contents.
    EXPECT_FALSE(PropertyList::writeFile(QVariant(), path, PropertyList::Format::Xml, &error));
    EXPECT_EQ(PropertyList::readFile(path).toMap(), plisttest::sample()); // old file survives
}

// Inputs that once brought a reader down; each must now be refused or read, quietly.
TEST(PropertyList, ReplaysInputsThatOnceCrashed)
{
    // ZT_FIXTURES is joined to the path as adjacent string literals, so the build must define it
    // as a quoted string.
    const QDir fixtures(QStringLiteral(ZT_FIXTURES "/platform"));
    const QStringList crashes = fixtures.entryList({ QStringLiteral("crash-*") }, QDir::Files);
    // With no fixtures found, the loop below would pass without having tested anything.
    ASSERT_FALSE(crashes.isEmpty());
    for (const QString &name : crashes) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        Error error;
        const QVariant value = PropertyList::read(bytes, &error);
        // Returning neither a value nor an error would leave the caller unable to tell what
        // happened.
        EXPECT_TRUE(value.isValid() || !error.isNull()) << name.toStdString();
    }
}
