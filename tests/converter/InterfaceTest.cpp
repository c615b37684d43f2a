/*
 * Exercises the C interface through which a host stores and reads named properties on a converter
 * context. A property may be a string, a number, a list of strings or raw data, and the tests read
 * values back in other forms than they were stored in. They also pin down how failure shows:
 * functions returning numbers give error codes, while those returning strings give null. A fixture
 * makes a fresh context for each test, so properties do not carry over.
 */
#include "ConverterTestSupport.h"

#include <cstring>

using namespace convertertest;

namespace interfacetest {

class Interface : public ::testing::Test
{
protected:
    void SetUp() override { context = KPCvtContextCreate(); }
    // Release must report 0, so each test also proves that its context is still accepted after
    // refused calls and caught exceptions.
    void TearDown() override { EXPECT_EQ(KPCvtContextRelease(context), 0); }

    KPCvtContext *context = nullptr;
};

TEST_F(Interface, BadContextAndNameAreRefusedBeforeAnythingElse)
{
    // Plain memory whose first word does not identify a context. The calls have to notice this
    // before writing, which the check of that word after them confirms.
    uint32_t notAContext[4] = { 0x12345, 0, 0, 0 };
    auto *bogus = reinterpret_cast<KPCvtContext *>(notAContext);
    EXPECT_EQ(KPCvtSetPropertyStr(bogus, "a", "b"), KPCVT_ERROR_BAD_CONTEXT);
    EXPECT_EQ(KPCvtSetPropertyStr(nullptr, "a", "b"), KPCVT_ERROR_BAD_CONTEXT);
    // A bad context yields the error code, not the default 7; defaults are for missing properties.
    EXPECT_EQ(KPCvtGetPropertyInt(bogus, "a", 7), KPCVT_ERROR_BAD_CONTEXT);
    EXPECT_EQ(KPCvtGetPropertyStr(bogus, "a", "d"), nullptr);
    EXPECT_EQ(KPCvtRun(bogus), KPCVT_ERROR_BAD_CONTEXT);
    EXPECT_EQ(KPCvtContextRelease(bogus), KPCVT_ERROR_BAD_CONTEXT);
    EXPECT_EQ(notAContext[0], 0x12345u);

    EXPECT_EQ(KPCvtSetPropertyStr(context, "", "b"), KPCVT_ERROR_NO_NAME);
    EXPECT_EQ(KPCvtSetPropertyStr(context, nullptr, "b"), KPCVT_ERROR_NO_NAME);
    EXPECT_EQ(KPCvtGetPropertyCount(context, ""), KPCVT_ERROR_NO_NAME);
    EXPECT_EQ(KPCvtGetPropertyStr(context, "", "d"), nullptr);
    // Pointing the variable at itself gives a known non-null value, so the later check shows that
    // the refused call did not touch it.
    const void *bytes = &bytes;
    // The name is valid here; the missing place for the length is what gets refused, with the same
    // code as a missing name.
    EXPECT_EQ(KPCvtGetPropertyData(context, "x", &bytes, nullptr), KPCVT_ERROR_NO_NAME);
    EXPECT_EQ(bytes, &bytes);
    EXPECT_EQ(KPCvtGetPropertyInfo(context, "x", ""), nullptr);
}

TEST_F(Interface, StringsNumbersAndDefaults)
{
    const char *fallback = "fallback";
    // Compares pointers, not text: the caller's own default comes back uncopied.
    EXPECT_EQ(KPCvtGetPropertyStr(context, "missing", fallback), fallback);
    EXPECT_EQ(KPCvtGetPropertyInt(context, "missing", 9), 9);
    EXPECT_EQ(KPCvtGetPropertyCount(context, "missing"), 0);

    ASSERT_EQ(KPCvtSetPropertyStr(context, "s", "42abc"), 0);
    // Leading digits are read and the rest is ignored. Text with no digits gives 0 and not the
    // default, because the property exists.
    EXPECT_EQ(KPCvtGetPropertyInt(context, "s", 0), 42);
    EXPECT_EQ(KPCvtGetPropertyCount(context, "s"), 1);
    KPCvtSetPropertyStr(context, "s", "abc");
    EXPECT_EQ(KPCvtGetPropertyInt(context, "s", 5), 0);
    // Setting null removes the property, so the default applies again.
    KPCvtSetPropertyStr(context, "s", nullptr);
    EXPECT_EQ(KPCvtGetPropertyStr(context, "s", fallback), fallback);

    // Needs more than 32 bits, so a narrowing anywhere on the way would show.
    KPCvtSetPropertyInt(context, "n", int64_t(1) << 40);
    EXPECT_EQ(KPCvtGetPropertyInt(context, "n", 0), int64_t(1) << 40);
    EXPECT_EQ(KPCvtGetPropertyCount(context, "n"), 1);
    KPCvtSetPropertyInt(context, "n", -12);
    EXPECT_EQ(str(KPCvtGetPropertyStr(context, "n", nullptr)), "-12");

    // One return buffer: the first pointer now shows the second text.
    KPCvtSetPropertyStr(context, "a", "first");
    KPCvtSetPropertyStr(context, "b", "second");
    const char *first = KPCvtGetPropertyStr(context, "a", nullptr);
    const char *second = KPCvtGetPropertyStr(context, "b", nullptr);
    // A caller must copy a returned string before asking for the next one.
    EXPECT_EQ(str(first), "second");
    EXPECT_EQ(str(second), "second");
}

TEST_F(Interface, IndexedStringsMakeLists)
{
    KPCvtSetPropertyStr(context, "one", "old");
    // The single string becomes entry 0 of a new list. Index 3 lies past the end, so the new text
    // is appended and ends up at index 1.
    ASSERT_EQ(KPCvtSetPropertyStrWithIndex(context, "one", 3, "new"), 0);
    EXPECT_EQ(KPCvtGetPropertyCount(context, "one"), 2);
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "one", 0, nullptr)), "old");
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "one", 1, nullptr)), "new");

    KPCvtSetPropertyStrWithIndex(context, "list", 0, "a");
    KPCvtSetPropertyStrWithIndex(context, "list", 1, "b");
    // Index 5 appends too, giving index 2, while writing to the existing index 0 replaces its
    // text.
    KPCvtSetPropertyStrWithIndex(context, "list", 5, "c");
    KPCvtSetPropertyStrWithIndex(context, "list", 0, "A");
    EXPECT_EQ(KPCvtGetPropertyCount(context, "list"), 3);
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "list", 0, nullptr)), "A");
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "list", 2, nullptr)), "c");
    // Null removes the entry and later ones move up, so "c" goes from index 2 to 1.
    ASSERT_EQ(KPCvtSetPropertyStrWithIndex(context, "list", 1, nullptr), 0);
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "list", 1, nullptr)), "c");

    testing::internal::CaptureStderr();
    // Removing past the end fails, although storing text there would append. The exception stays
    // inside the interface: it is printed to standard error and becomes an error code, or null
    // when reading.
    EXPECT_EQ(KPCvtSetPropertyStrWithIndex(context, "list", 9, nullptr), KPCVT_ERROR_EXCEPTION);
    EXPECT_EQ(KPCvtGetPropertyStrWithIndex(context, "list", 9, "d"), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.rfind("EXCEPTION: ", 0), 0u) << printed;
    EXPECT_NE(printed.find("out of range"), std::string::npos) << printed;

    KPCvtSetPropertyStr(context, "single", "x");
    // A plain string can be read as a list of one; index 1 gives null, not the default.
    EXPECT_EQ(str(KPCvtGetPropertyStrWithIndex(context, "single", 0, "d")), "x");
    EXPECT_EQ(KPCvtGetPropertyStrWithIndex(context, "single", 1, "d"), nullptr);
}

TEST_F(Interface, DataAndFileInformation)
{
    // The zero in the middle shows that the stored length is used, not a string terminator.
    const char bytes[] = { 'a', 0, 'b' };
    ASSERT_EQ(KPCvtSetPropertyData(context, "blob", bytes, 3), 0);
    const void *out = nullptr;
    uint32_t length = 99;
    ASSERT_EQ(KPCvtGetPropertyData(context, "blob", &out, &length), 0);
    ASSERT_EQ(length, 3u);
    EXPECT_EQ(std::memcmp(out, bytes, 3), 0);
    // Data reports its property name as file name, whereas a string property below has none.
    EXPECT_EQ(str(KPCvtGetPropertyInfo(context, "blob", "filename")), "blob");
    EXPECT_EQ(KPCvtGetPropertyInfo(context, "blob", "title"), nullptr);

    KPCvtSetPropertyStr(context, "text", "héllo");
    ASSERT_EQ(KPCvtGetPropertyData(context, "text", &out, &length), 0);
    EXPECT_EQ(std::string(static_cast<const char *>(out), length), "héllo");
    EXPECT_EQ(KPCvtGetPropertyInfo(context, "text", "filename"), nullptr);

    // A missing property is no error: the call succeeds and overwrites the old pointer and length
    // with null and 0.
    ASSERT_EQ(KPCvtGetPropertyData(context, "missing", &out, &length), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(length, 0u);

    KPCvtSetPropertyData(context, "blob", nullptr, 0);
    EXPECT_EQ(KPCvtGetPropertyCount(context, "blob"), 0);
}

} // namespace interfacetest
