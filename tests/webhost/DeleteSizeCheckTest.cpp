// The sanitized programs that show web pages pass over the web engine's
// deletes of another size than it allocated, named by library: a delete of
// ours of another size is still reported.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sizesChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sizesChecked = true;
#else
constexpr bool sizesChecked = false;
#endif
#else
constexpr bool sizesChecked = false;
#endif

TEST(DeleteSizeCheck, OurDeleteOfAnotherSizeIsReported)
{
#ifdef __cpp_sized_deallocation
    if (!sizesChecked)
        GTEST_SKIP() << "only the sanitized build checks the sizes of deletes";
    // The web engine's threads run: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            volatile std::size_t otherSize = 64;
            void *block = ::operator new(16);
            ::operator delete(block, otherSize);
        },
        "new-delete-type-mismatch");
#else
    GTEST_SKIP() << "the compiler passes no sizes to deletes";
#endif
}

} // namespace
