#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the file-manager companions read of a document package: only the zip
// catalogue and the single entries asked for, each refused before it is read
// when it is larger than its cap or would inflate beyond a sane ratio. Entry
// names are compared without letter case, since other editions write them in
// other cases. No Qt: the thumbnailer and the extractor share it.
namespace companions {

enum class ReadStatus {
    Found,
    Missing, // a package without that entry
    Damaged, // no package, unreadable, or an entry over its caps
};

struct EntryLimits
{
    size_t maximumBytes;
    // Largest inflated size per stored byte: a hostile entry may claim any
    // size, and a real one stays far below this.
    uint64_t maximumRatio;
};

// A blank map's uncompressed TIFF deflates nearly as far as zlib can, so
// previews are held to zlib's ceiling too; their size cap bounds the rest.
constexpr EntryLimits previewLimits { size_t(32) << 20, 1100 };
// XML parts and notes deflate well, but not beyond zlib's own ceiling.
constexpr EntryLimits partLimits { size_t(64) << 20, 1100 };
// A lock file is a short XML record; nothing larger is one.
constexpr size_t maximumLockFileBytes = 64 * 1024;

struct Entry
{
    std::string name; // as stored in the package
    std::string bytes;
};

// One open package; every read goes back to the file by seeks.
class Package
{
public:
    Package();
    ~Package();
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // False, with a one-line reason, when path is no readable zip archive.
    bool open(const std::string &path, std::string *reason);
    // The same for a package held in memory.
    bool openBytes(const std::string &bytes, std::string *reason);
    // The entry whose name (last path component) equals name without letter
    // case: one at the top level before any in a folder, an exact match
    // before other cases.
    ReadStatus entryNamed(const std::string &name, const EntryLimits &limits, Entry *out,
        std::string *reason) const;
    // The entry at a '/'-separated path, compared without letter case.
    ReadStatus entryAtPath(const std::string &path, const EntryLimits &limits, Entry *out,
        std::string *reason) const;

private:
    struct State;
    State *_state;
};

// The preview entries, in order of preference: first found wins.
const std::vector<std::string> &previewEntryNames();
// The first preview entry of an open package, or of path's package.
ReadStatus readPreview(const Package &package, Entry *out, std::string *reason);
ReadStatus readPreview(const std::string &path, Entry *out, std::string *reason);

// Whether path is the lock file of an open document: its name begins with
// "_lock_" or "~$" and it is a small XML document whose root has a
// "CLockFile" child.
bool isLockFile(const std::string &path);

// What the thumbnailer may use of the machine, so that no input holds up
// the file manager: its address space and its processor time.
constexpr size_t thumbnailerAddressSpaceCap = size_t(1) << 30;
constexpr unsigned thumbnailerCPUSeconds = 10;
// Decoded pictures are refused beyond this many pixels, and the decoder may
// allocate no more than this many megabytes.
constexpr uint64_t largestPreviewPixels = 100'000'000;
constexpr int decodeAllocationLimitMB = 256;

// ASCII letter case folding, for entry names and extensions.
std::string lowercase(std::string text);

} // namespace companions
