/*
 * Checks how identifier text becomes a _GUID key and how the ids of a branch tree are gathered.
 * The braced, dashed and bare hex spellings of one id must compare equal, and malformed input must
 * give the zero GUID.
 */
#include "ChangeRecorder.h"

#include "model/GUIDUtil.h"
#include "model/KPTaskResourceInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(Identifiers, EveryFormOfOneIdGivesOneKey)
{
    const _GUID braced
        = GUIDUtil::convertFromNSString(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    // The text's bytes are taken in order and read as little-endian fields: 00 11 22 33 becomes
    // 0x33221100 and 44 55 becomes 0x5544, while the last eight bytes stay as written.
    EXPECT_EQ(braced.Data1, 0x33221100u);
    EXPECT_EQ(braced.Data2, 0x5544);
    EXPECT_EQ(braced.Data3, 0x7766);
    const uint8_t tail[8] = { 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF };
    EXPECT_EQ(memcmp(braced.Data4, tail, 8), 0);
    EXPECT_EQ(GUIDUtil::convertFromNSString(QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF")),
        braced);
    EXPECT_EQ(
        GUIDUtil::convertFromNSString(QStringLiteral("00112233445566778899aabbccddeeff")), braced);

    const _GUID null {};
    // Bad input is answered with the null GUID, so a caller cannot tell it from a real all-zero
    // id.
    for (const QVariant &bad : { QVariant(QString()), QVariant(QStringLiteral("123456789")),
             QVariant(QStringLiteral("{00112233X4455-6677-8899-AABBCCDDEEFF}")),
             QVariant(QStringLiteral("00112233445566778899")),
             QVariant(QStringLiteral("{00112233-4455-6677-8899-AABBCCDDEEFé}")),
             QVariant(QStringLiteral("0011223X-4455-6677-8899-AABBCCDDEEFF")), QVariant(42) })
        EXPECT_EQ(GUIDUtil::convertFromNSString(bad), null) << bad.toString().toStdString();
}

TEST(Identifiers, SubtreeIdsInPreOrder)
{
    const auto branch = makeBranch(QStringLiteral("b"));
    const auto a = makeBranch(QStringLiteral("a"));
    const auto a1 = makeBranch(QStringLiteral("a1"));
    const auto b = makeBranch(QStringLiteral("b2"));
    branch->insertBranch(a, -1);
    // Inserted under a, a1 must be listed before its uncle b2.
    a->insertBranch(a1, -1);
    branch->insertBranch(b, -1);
    EXPECT_EQ(KPTaskResourceInfo::uniqueIdsOfAllSubbranches(branch.get()),
        (QStringList { branch->uniqueId(), a->uniqueId(), a1->uniqueId(), b->uniqueId() }));
}

} // namespace
