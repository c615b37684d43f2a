#pragma once

#include <cmath>

// Equality of computed seconds: two values closer than a microsecond are the
// same, so rounding in the working-time arithmetic causes no rewrite.
class KPDoubleComparer
{
public:
    static constexpr double tolerance = 1e-6;

    static bool doubleValueIsEqualTo(double a, double b) { return std::abs(a - b) < tolerance; }
};
