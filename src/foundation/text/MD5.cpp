/*
 * Feeds bytes to Qt's MD5 hash piece by piece; md5_buffer() runs the same process and finish steps
 * on a context of its own.
 */
#include "foundation/text/MD5.h"

#include <QByteArrayView>
#include <cstring>

void md5_process(md5_ctx *context, const void *bytes, size_t length)
{
    context->hash.addData(QByteArrayView(static_cast<const char *>(bytes), qsizetype(length)));
}

void md5_finish(md5_ctx *context, unsigned char digest[16])
{
    const QByteArray result = context->hash.result();
    // An MD5 result has 16 bytes, so this fills digest exactly.
    std::memcpy(digest, result.constData(), 16);
}

void md5_buffer(const void *bytes, uint32_t length, unsigned char digest[16])
{
    md5_ctx context;
    md5_process(&context, bytes, length);
    md5_finish(&context, digest);
}
