/*
 * Gives a test its own scratch folder and reads and writes whole files as raw bytes.
 */
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

// A fresh folder under /tmp for one test, removed with everything in it.
class TempDirectory
{
public:
    TempDirectory()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/zt-core-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDirectory() { std::system(("rm -rf '" + path + "'").c_str()); }
    // A copy would delete the folder while the other object still uses it.
    TempDirectory(const TempDirectory &) = delete;
    TempDirectory &operator=(const TempDirectory &) = delete;

    std::string operator/(const std::string &name) const { return path + "/" + name; }

    std::string path;
};

inline std::string readWholeFile(const std::string &path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeWholeFile(const std::string &path, const std::string &bytes)
{
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}
