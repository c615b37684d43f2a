#pragma once

#include "platform/Allocator.h"

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

// The shared body of every benchmark program's main.
namespace benchmain {

// Runs the registered benchmarks under the program's heap policy; an
// argument the library does not know fails.
inline int runRegistered(int argc, char **argv)
{
    platform::useProgramAllocatorPolicy();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Runs them inside a Qt application object of the given kind, so timers,
// fonts and images work the way the program uses them; no display is needed.
template <class Application> int runInside(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    return runRegistered(argc, argv);
}

} // namespace benchmain
