/*
 * Tests a text's first two UTF-16 units against fixed emoji ranges, and looks up character names
 * through ICU; the two functions share no state.
 */
#include "foundation/text/Emoji.h"

#include "platform/Assertion.h"

#include <QStringList>
#include <unicode/uchar.h>

namespace Emoji {

namespace {
    namespace emojidetail {

        bool inRange(uint value, uint low, uint high)
        {
            return value >= low && value <= high;
        }

    } // namespace emojidetail
} // namespace

bool isEmoji(const QString &text)
{
    ZT_ASSERT_PARAM(!text.isEmpty());
    using emojidetail::inRange;
    const uint a = text.at(0).unicode();
    if (a == 0x200D || inRange(a, 0x2100, 0x27BF) || inRange(a, 0x2B00, 0x2BFF)
        || inRange(a, 0xFE00, 0xFE0F))
        return true;
    if (text.size() < 2)
        return false;
    const uint b = text.at(1).unicode();
    // Computed without checking that the two units form a surrogate pair.
    const uint c = (a - 0xD800) * 0x400 + (b - 0xDC00) + 0x10000;
    // The pair D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600, which is in range. The
    // second test accepts a plain character followed by a variation selector, such as "1" and
    // U+FE0F.
    return inRange(c, 0x1F000, 0x1FAFF) || inRange(b, 0xFE00, 0xFE0F);
}

QString symbolDescription(const QString &text)
{
    QStringList names;
    for (const char32_t codePoint : text.toUcs4()) {
        char buffer[256] = {};
        // ICU functions return at once when handed a failed status, so each code point needs a
        // fresh one.
        UErrorCode status = U_ZERO_ERROR;
        u_charName(UChar32(codePoint), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer, &status);
        names.append(QString::fromLatin1(buffer));
    }
    return names.join(QLatin1Char(' '));
}

} // namespace Emoji
