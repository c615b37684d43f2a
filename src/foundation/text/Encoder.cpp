/*
 * Turns Base64 text into bytes, with nullopt for a null string, text that asciiBytes rejects or
 * malformed Base64.
 */
#include "foundation/text/Encoder.h"

#include "foundation/text/NumberScanning.h"

namespace Encoder {

std::optional<QByteArray> dataFromBase64String(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    const auto ascii = NumberScanning::asciiBytes(text);
    if (!ascii)
        return std::nullopt;
    // Without the abort flag Qt skips invalid characters and still returns bytes.
    auto result = QByteArray::fromBase64Encoding(*ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace Encoder
