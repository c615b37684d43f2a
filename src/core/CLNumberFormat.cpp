/*
 * Turns numbers into outline labels, either roman or in letters, and answers an empty text for a
 * number or letter span that has no label.
 */
#include "core/CLNumberFormat.h"

#include <algorithm>

namespace clnumberformat {

std::string roman(int64_t number, const char letters[3])
{
    if (number <= 0)
        return {};
    const char one = letters[0];
    const char five = letters[1];
    const char ten = letters[2];
    const int64_t tens = number / 10;
    // Checked before building, so a huge number allocates only the capped text: 420 gives 41
    // ten-letters.
    if (tens > kLongestLabel)
        return std::string(size_t(kLongestLabel), ten);
    std::string text(size_t(tens), ten);
    const std::string units[] = { "", std::string(1, one), std::string(2, one), std::string(3, one),
        std::string(1, one) + five, std::string(1, five), std::string(1, five) + one,
        std::string(1, five) + std::string(2, one), std::string(1, five) + std::string(3, one),
        std::string(1, one) + ten };
    text += units[number % 10];
    return text;
}

std::string letters(int64_t number, char first, char last)
{
    if (number < 0 || last < first)
        return {};
    const int64_t base = last - first + 1;
    std::string text;
    int64_t n = number + 1;
    while (n > 0 && int64_t(text.size()) < kLongestLabel) {
        // Taking one off before each division makes the form bijective. For 27 over a..z, n starts
        // at 28: 27 % 26 gives "b", then n is 1 and gives "a", so "ab".
        --n;
        text.insert(text.begin(), char(first + n % base));
        n /= base;
    }
    return text;
}

} // namespace clnumberformat
