#pragma once

#include <memory>

// The one installed implementation of an interface that a library above the
// model provides (task nodes, bibliography nodes, package parts). The
// providing library installs it once at start-up; until then the model
// answers as if that library were absent. Main thread only.
template <class Support> class KPInstalledSupport
{
public:
    static Support *installed() { return slot().get(); }
    // Replaces the installed implementation; none removes it.
    static void install(std::unique_ptr<Support> support) { slot() = std::move(support); }

private:
    static std::unique_ptr<Support> &slot()
    {
        static std::unique_ptr<Support> support;
        return support;
    }
};
