#include "foundation/text/MD5.h"
#include "foundation/text/UniqueIds.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

QByteArray md5Of(const QByteArray &data)
{
    unsigned char digest[16];
    md5_buffer(data.constData(), uint32_t(data.size()), digest);
    return QByteArray(reinterpret_cast<const char *>(digest), 16).toHex();
}

} // namespace

TEST(MD5, RfcSuiteAndPaddingBoundaries)
{
    const std::pair<QByteArray, const char *> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "a", "0cc175b9c0f1b6a831c399e269772661" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "message digest", "f96b697d7cb7938d525a2f31aaf161d0" },
        { "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
            "d174ab98d277d9f5a5611c2c9f419d9f" },
        { "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a" },
        { QByteArray(55, 'a'), "ef1772b6dff9a122358552954ad0df65" },
        { QByteArray(56, 'a'), "3b0c8ac703f828b04c6c197006d17218" },
        { QByteArray(63, 'a'), "b06521f39153d618550606be297466d5" },
        { QByteArray(64, 'a'), "014842d480b571495a4a0363793f7367" },
        { QByteArray(65, 'a'), "c743a45e0d2e6a95cb859adae0248435" },
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(md5Of(input), expected) << input.size() << " bytes";
}

TEST(MD5, PiecesOfAnySizeGiveTheSameDigest)
{
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 7));
    const QByteArray whole = md5Of(data);
    for (int piece : { 1, 3, 63, 64, 65, 127, 128, 129, 500 }) {
        md5_ctx context;
        for (qsizetype at = 0; at < data.size(); at += piece)
            md5_process(&context, data.constData() + at,
                size_t(std::min<qsizetype>(piece, data.size() - at)));
        unsigned char digest[16];
        md5_finish(&context, digest);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(digest), 16).toHex(), whole) << piece;
    }
    EXPECT_EQ(UniqueIds::md5hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}
