/*
 * Switches only the numeric category, for the whole process, to "C".
 */
#include "core/CLNumericLocale.h"

#include <clocale>

namespace CLNumericLocale {

void useFileNumberFormat()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace CLNumericLocale
