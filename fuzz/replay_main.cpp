// Runs one fuzz target's entry point once over each file named, or each file
// of each folder named (its seed corpus, the inputs that once crashed it),
// without libFuzzer: `make test` replays every target's inputs this way.
//   fuzz_replay <target> <file or folder>...
#include "fuzz_targets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Entry = int (*)(const uint8_t *, size_t);

int replay(Entry entry, const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Printed first, so the input a crash stops at is the last one named.
    std::printf("%s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);
    entry(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const auto target = argc > 1
        ? std::find_if(std::begin(fuzzTargets), std::end(fuzzTargets),
              [&](const FuzzTargetEntry &e) { return std::strcmp(e.name, argv[1]) == 0; })
        : std::end(fuzzTargets);
    if (target == std::end(fuzzTargets)) {
        std::fprintf(stderr, "usage: %s <target> <file or folder>...\ntargets:", argv[0]);
        for (const FuzzTargetEntry &e : fuzzTargets)
            std::fprintf(stderr, " %s", e.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0;
    int inputs = 0;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(path)) {
            for (const auto &entry : std::filesystem::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // The same order on every machine, so a run is repeated exactly.
            std::sort(files.begin(), files.end());
        } else {
            files.push_back(path);
        }
        for (const auto &file : files) {
            failures += replay(target->entry, file);
            ++inputs;
        }
    }
    std::printf("%s: %d inputs replayed\n", target->name, inputs);
    return failures == 0 && inputs > 0 ? 0 : 1;
}
