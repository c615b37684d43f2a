/*
 * Follows a failure from the check and assertion macros through CLException and raise to the
 * cl_exception that is caught, then checks CLError and the log line. Most cases read the result as
 * the "name: reason" text of what(), while others look at the exception object itself or at
 * captured output. The ownership case relies on raise handing the creator's reference to the
 * thrown object.
 */
#include "CoreTestSupport.h"

#include "core/CLCheck.h"
#include "core/CLError.h"
#include "core/CLLog.h"
#include "core/CLMutableDictionary.h"

#include <regex>

namespace {

TEST(ExceptionTest, ParameterCheckRaisesNamedException)
{
    try {
        CL_PARAM_CHECK_TEXT(false, "observer");
        // Reached only if the macro returns; it records the failure without a throw, so the catch
        // below cannot hide it.
        FAIL() << "nothing thrown";
    } catch (const cl_exception &thrown) {
        CLException *exception = thrown.exception();
        EXPECT_EQ(text(exception->name()), "InvalidArgumentException");
        EXPECT_EQ(text(exception->reason()), "Invalid parameter not satisfying: observer");
        EXPECT_EQ(exception->userInfo(), nullptr);
    }
}

TEST(ExceptionTest, AssertionNamesFunctionFileAndLine)
{
    // The macro's line is worked out from this one, so the two statements must stay on adjacent
    // lines.
    const int line = __LINE__ + 1;
    const std::string failure = thrownText([] { CL_ASSERT_FAIL("count %d", 3); });
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(failure.rfind("InternalInconsistencyException: Assertion failure in ", 0), 0u);
    EXPECT_NE(
        failure.find("ExceptionTest.cpp:" + std::to_string(line) + ") count 3"), std::string::npos)
        << failure;
}

TEST(ExceptionTest, WhatFallsBackForMissingParts)
{
    PoolScope pool;
    struct Case
    {
        const char *name;
        const char *reason;
        std::string expected;
    };
    // A missing name is shown as "CLException" and a missing reason as "<unknown>"; each falls
    // back on its own.
    const Case cases[] = {
        { "RangeException", "bad index", "RangeException: bad index" },
        { nullptr, "bad index", "CLException: bad index" },
        { "RangeException", nullptr, "RangeException: <unknown>" },
    };
    for (const Case &item : cases) {
        CLException *exception
            = CLException::alloc()->initWithNameReasonUserInfo(item.name, item.reason, nullptr);
        EXPECT_EQ(thrownText([&] { exception->raise(); }), item.expected);
    }
}

TEST(ExceptionTest, ThrownObjectReleasesItsExceptionOnce)
{
    PoolScope pool;
    CLException *exception
        = CLException::alloc()->initWithNameReasonUserInfo("RangeException", "r", nullptr);
    // A second reference keeps the exception alive for the check after the catch block.
    exception->retain();
    try {
        exception->raise();
    } catch (const cl_exception &) {
        // Still alloc plus retain: throwing adds no reference of its own.
        EXPECT_EQ(exception->retainCount(), 2);
    }
    // Leaving the handler destroyed the thrown object, which released the creator's reference: 2
    // becomes 1. A second release would have freed the exception before this line.
    EXPECT_EQ(exception->retainCount(), 1);
    exception->release();
}

// A check that fails while the reason itself is being made must not let
// the caller run on past its check.
TEST(ExceptionTest, FailureWhileMakingTheReasonStillThrows)
{
    testing::internal::CaptureStderr();
    bool continued = false;
    try {
        // Building the reason from this format fails, so the handler itself meets an exception.
        // The flag on the next line is set only if control comes back from the macro.
        CL_ASSERT_FAIL(cl_string(), 0);
        continued = true;
    } catch (const cl_exception &) {
    }
    // Fetching the text also ends the capture, so later messages reach the real stderr again.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(continued);
    EXPECT_NE(
        err.find("EXCEPTION THROWN DURING handleFailure IN AssertionHandler"), std::string::npos);
}

TEST(ErrorTest, KeepsCopyOfUserInfoAndSameDomain)
{
    PoolScope pool;
    CLString *domain = CLString::stringWithCString("XMLErrorDomain");
    CLMutableDictionary *info = CLMutableDictionary::dictionaryWithCapacity(1);
    info->setObjectForKey(CLString::stringWithCString("broken"), "reason");
    CLError *error = CLError::errorWithDomainCodeUserInfo(domain, 1001, info);
    // Changes the caller's dictionary after the error was made; the error must still answer
    // "broken".
    info->setObjectForKey(CLString::stringWithCString("changed"), "reason");
    // Compares pointers: the domain is kept as the same object, unlike the user info.
    EXPECT_EQ(error->domain(), domain);
    EXPECT_EQ(error->code(), 1001);
    EXPECT_EQ(text(static_cast<CLString *>(error->userInfo()->objectForKey("reason"))), "broken");
    EXPECT_NE(thrownText([&] { error->localizedDescription(); }).find("Not implemented"),
        std::string::npos);
    EXPECT_EQ(thrownText([] { CLError::alloc()->initWithDomainCodeUserInfo(nullptr, 1, nullptr); }),
        paramFailure("domain"));
}

TEST(LogTest, WritesTimePrefixedLine)
{
    testing::internal::CaptureStdout();
    CLLog("value %d", 42);
    CLLog("");
    const std::string out = testing::internal::GetCapturedStdout();
    // regex_match has to cover the whole output, so exactly two lines are allowed. An empty
    // message still gets its time prefix and a space.
    EXPECT_TRUE(
        std::regex_match(out, std::regex(R"(\[\d\d:\d\d:\d\d\] value 42\n\[\d\d:\d\d:\d\d\] \n)")))
        << out;
}

} // namespace
