#include "foundation/NSWorkspaceEx.h"
#include "foundation/JXCodeSigningInfo.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(NSWorkspaceExTest, VersionTextMatchesItsNumbers)
{
    const QString text = NSWorkspaceEx::versionOS();
    int32_t major = -1, minor = -1, bugFix = -1;
    EXPECT_EQ(NSWorkspaceEx::versionOS(&major, nullptr, &bugFix), text);
    EXPECT_EQ(NSWorkspaceEx::versionOS(nullptr, &minor), text);
    EXPECT_EQ(text, QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(bugFix));
    EXPECT_TRUE(
        QStringList({ "x86", "x86_64", "ARM", "ARM64", "" }).contains(NSWorkspaceEx::CPUType()));
    EXPECT_GE(NSWorkspaceEx::mainScreenScale(), 1.0);
    EXPECT_FALSE(JXCodeSigningInfo::jxIsSandboxed());
}
