// Prints what desktop search should index of a Zentaly document: JSON for
// scripts, or an HTML page for indexers that run external filters.
#include "companions/ZTExtractOutput.h"
#include "companions/ZTMetadata.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

namespace {

// Exit codes: 0 printed, 1 not a document of ours (other type, no package,
// no main part), 2 usage, 3 failure while reading.
int fail(int code, const std::string &message)
{
    fprintf(stderr, "zentaly-extract: %s\n", message.c_str());
    return code;
}

int run(int argc, char **argv)
{
    bool html = false;
    const char *path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--json") == 0)
            html = false;
        else if (strcmp(argv[i], "--html") == 0)
            html = true;
        else if (!path && (argv[i][0] != '-' || argv[i][1] == '\0'))
            path = argv[i];
        else
            path = nullptr, i = argc;
    }
    if (!path || argc > 3)
        return fail(2, "usage: zentaly-extract [--json|--html] FILE");
    companions::Metadata metadata;
    std::string reason;
    if (companions::extractMetadata(path, &metadata, &reason) != companions::ExtractStatus::Read)
        return fail(1, reason);
    if (metadata.truncated)
        fprintf(stderr, "zentaly-extract: warning: the texts of \"%s\" were cut at %zu MiB\n", path,
            companions::maximumTextBytes >> 20);
    const std::string text = html ? companions::metadataHTML(metadata)
                                  : companions::metadataJSON(metadata);
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() || fflush(stdout) != 0)
        return fail(3, "cannot write the output");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        return fail(3, "out of memory");
    } catch (const std::exception &error) {
        return fail(3, error.what());
    } catch (...) {
        return fail(3, "unexpected failure");
    }
}
