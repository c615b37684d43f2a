#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace Encoder {

// Strict standard Base64 ("=" padding, no white space); nullopt otherwise.
std::optional<QByteArray> dataFromBase64String(const QString &text);

} // namespace Encoder
