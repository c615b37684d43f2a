#pragma once

#include <QString>

namespace Emoji {

// Whether the text starts with an emoji. The text must not be empty.
bool isEmoji(const QString &text);
// The Unicode names of the text's characters, separated by spaces.
QString symbolDescription(const QString &text);

} // namespace Emoji
