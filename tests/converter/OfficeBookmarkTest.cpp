/*
 * Pins how a bookmark name is built and read back: a kind, then fields joined by underscores, with
 * escaped bytes written as y and two hex digits. Writing appends to the name, while reading moves
 * a position past the kind and then past one field per call, so fields must be read in the order
 * they were written.
 */
#include "ConverterTestSupport.h"

#include "converter/office/KPOfficeBookmark.h"

#include "core/CLString.h"

namespace officebookmarktest {

TEST(OfficeBookmark, FieldsAreEscapedAndDecodeBack)
{
    PoolScope pool;
    // The letter y opens an escape, so a literal y is escaped too: "day" becomes day79, 0x79 being
    // y. Escaping works on bytes, hence two escapes for the two-byte character.
    const struct
    {
        const char *text;
        const char *encoded;
    } cases[] = {
        { "a_b", "ay5Fb" },
        { "day", "day79" },
        { " ", "y20" },
        { "\xC3\xA9", "yC3yA9" },
        { "Yes-5", "Yesy2D5" },
        { "", "" },
    };
    for (const auto &c : cases) {
        KPOfficeBookmark bookmark("K");
        bookmark += c.text;
        EXPECT_EQ(bookmark.name, std::string("K_") + c.encoded) << c.text;
        KPOfficeBookmark reader;
        reader.init(bookmark.name.c_str());
        ASSERT_TRUE(reader.skipPrefix("K"));
        EXPECT_EQ(text(reader.nextString()), c.text);
    }
    KPOfficeBookmark number("N");
    number += -5;
    EXPECT_EQ(number.name, "N_y2D5");
}

TEST(OfficeBookmark, KindFieldsAndIdReadBackInOrder)
{
    PoolScope pool;
    KPOfficeBookmark written("_ZT3TP");
    written += 3;
    written += "17";
    EXPECT_EQ(written.name, "_ZT3TP_3_17");

    KPOfficeBookmark read;
    read.init(written.name.c_str());
    EXPECT_TRUE(read.skipPrefix("_ZT3TP"));
    EXPECT_EQ(read.nextInt(), 3);
    EXPECT_EQ(text(read.nextString()), "17");
    // Past the last field a string reads as null and a number as 0; an empty field, tested below,
    // reads as "" instead.
    EXPECT_EQ(read.nextString(), nullptr);
    EXPECT_EQ(read.nextInt(), 0);

    KPOfficeBookmark attachment("_ZT3AT");
    attachment += "";
    EXPECT_EQ(attachment.name, "_ZT3AT_");
    attachment.position = 0;
    EXPECT_TRUE(attachment.skipPrefix("_ZT3AT"));
    EXPECT_EQ(text(attachment.nextString()), "");

    KPOfficeBookmark empty;
    empty += "x";
    EXPECT_EQ(empty.name, "x");
}

TEST(OfficeBookmark, KindsMatchWholeAndNeverOverrun)
{
    PoolScope pool;
    KPOfficeBookmark bookmark;
    bookmark.init("_ZT3DS_a");
    // The kind must end at an underscore or at the end of the name; here an S follows.
    EXPECT_FALSE(bookmark.hasPrefix("_ZT3D"));
    EXPECT_FALSE(bookmark.skipPrefix("_ZT3D"));
    EXPECT_EQ(bookmark.position, 0u);
    for (const char *name : { "BRANCH_12", "BRANCH" }) {
        bookmark.init(name);
        EXPECT_TRUE(bookmark.hasPrefix("BRANCH")) << name;
    }
    EXPECT_EQ(thrownText([&] { bookmark.hasPrefix(nullptr); }), paramFailure("s"));

    // Escapes cut short or holding foreign digits stay inside the name.
    for (const char *name : { "K_ay", "K_ay4", "K_yZZ_b", "K_y" }) {
        bookmark.init(name);
        ASSERT_TRUE(bookmark.skipPrefix("K"));
        bookmark.nextString();
        EXPECT_LE(bookmark.position, bookmark.name.size()) << name;
    }
    bookmark.init("K_99999999999_x");
    bookmark.skipPrefix("K");
    EXPECT_EQ(bookmark.nextInt(), INT_MAX);
}

} // namespace officebookmarktest
