/*
 * Compares the reported system version and processor name with QSysInfo's answers for the same
 * machine, so the tests hold on whatever host runs them.
 */
#include "foundation/system/NSWorkspaceEx.h"

#include <QHash>
#include <QStringList>
#include <QSysInfo>
#include <gtest/gtest.h>

TEST(NSWorkspaceExTest, VersionIsTheSystemsPaddedToThreeNumbers)
{
    // A number the call fails to write would stay at -1. Each call leaves out a number the other
    // asks for, so null and omitted pointers are exercised too.
    int32_t major = -1, minor = -1, bugFix = -1;
    NSWorkspaceEx::versionOS(&major, nullptr, &bugFix);
    const QString text = NSWorkspaceEx::versionOS(nullptr, &minor);
    EXPECT_EQ(text, QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(bugFix));
    // The numbers are the system's own ("12" is 12.0.0, "22.04" is 22.4.0);
    // a version that is not all numbers gives none.
    const QStringList parts = QSysInfo::productVersion().split(u'.').mid(0, 3);
    QList<long> numbers { 0, 0, 0 };
    bool numeric = true;
    for (qsizetype i = 0; i < parts.size() && numeric; ++i)
        numbers[i] = parts.at(i).toLong(&numeric);
    if (!numeric)
        numbers = { 0, 0, 0 };
    EXPECT_EQ((QList<long> { major, minor, bugFix }), numbers);
}

TEST(NSWorkspaceExTest, CPUTypeNamesTheArchitectureThisRunsOn)
{
    const QHash<QString, QString> names { { "x86_64", "x86_64" }, { "i386", "x86" },
        { "arm64", "ARM64" }, { "arm", "ARM" } };
    // For an architecture outside the table value() returns a null string, so an empty name is
    // expected there.
    EXPECT_EQ(NSWorkspaceEx::CPUType(), names.value(QSysInfo::currentCpuArchitecture()));
    EXPECT_GE(NSWorkspaceEx::mainScreenScale(), 1.0);
}
