/*
 * Reads a zip archive into a tree of file wrappers and writes such a tree back out as a zip.
 * Loading finds the end record in the tail of the file, walks the central catalog and hangs an
 * entry for each file record into folders built from its path. Entries share the archive's handle
 * and carry a catalog record; their bytes are fetched, inflated and checked when
 * regularFileContents is first called. Because the handle has one shared position, readers seek to
 * their own offset first. Writing emits local headers and data while the catalog grows in memory,
 * then appends the catalog and the end record.
 */
#include "core/CLZipFileWrapper.h"

#include "core/CLCheck.h"
#include "core/CLFileHandle.h"
#include "core/CLFileManager.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLRef.h"
#include "core/CLStdFileHandle.h"
#include "core/CLString.h"
#include "core/CLZipFileInfo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {
namespace zipdetail {

    // Signatures are kept as bytes in file order, so they can be compared and copied directly
    // whatever the byte order of the host.
    constexpr uint8_t kLocalHeaderSignature[4] = { 0x50, 0x4B, 0x03, 0x04 };
    constexpr uint8_t kCatalogHeaderSignature[4] = { 0x50, 0x4B, 0x01, 0x02 };
    constexpr uint8_t kEndOfCatalogRecordSignature[4] = { 0x50, 0x4B, 0x05, 0x06 };
    constexpr uint8_t kDigitalSignatureSignature[4] = { 0x50, 0x4B, 0x05, 0x05 };
    constexpr uint8_t kZip64EndRecordSignature[4] = { 0x50, 0x4B, 0x06, 0x06 };
    constexpr uint8_t kZip64LocatorSignature[4] = { 0x50, 0x4B, 0x06, 0x07 };
    constexpr size_t kEndRecordSize = 22;
    constexpr size_t kZip64EndRecordSize = 56;
    constexpr size_t kZip64LocatorSize = 20;
    constexpr size_t kTailWindow = 4096;
    // This limit also keeps the sizes accepted by _decompressData within the 32-bit counters of
    // zlib.
    constexpr uint64_t kLargestArchive = 2147483647ull;
    // Deflate cannot expand data by more than about 1032 to 1; a larger claim
    // comes from a damaged or hostile catalog and must not size a buffer.
    constexpr uint64_t kLargestInflateRatio = 1100;
    constexpr size_t kDeepestEntry = 256;

    uint16_t le16(const uint8_t *p)
    {
        return uint16_t(p[0] | (p[1] << 8));
    }

    uint32_t le32(const uint8_t *p)
    {
        // The casts come before the shifts: a byte promoted to int and shifted by 24 could run
        // into the sign bit.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16)
            | (uint32_t(p[3]) << 24);
    }

    void put16(uint8_t *p, uint16_t value)
    {
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
    }

    void put32(uint8_t *p, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(value >> (8 * i));
    }

    void put64(uint8_t *p, uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
            p[i] = uint8_t(value >> (8 * i));
    }

    uint64_t le64(const uint8_t *p)
    {
        return uint64_t(le32(p)) | (uint64_t(le32(p + 4)) << 32);
    }

    [[noreturn]] void raiseZip(const char *format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        CLException::raiseFormatArguments(CLZipFileException, format, arguments);
        va_end(arguments);
        // Keeps the noreturn promise even if the raise call above were to come back.
        throw std::runtime_error(format);
    }

    // The tail of the archive, and where in it the end record starts (or -1).
    struct TailWindow
    {
        std::vector<uint8_t> bytes;
        long endRecord = -1;
    };

    // Moves the position of the handle, so callers must seek again before their next read.
    bool hasSignatureAt(CLFileHandle *handle, uint64_t offset, const uint8_t (&signature)[4])
    {
        uint8_t bytes[4] = {};
        handle->seekToFileOffset(offset);
        handle->readBytesLength(bytes, 4);
        return memcmp(bytes, signature, 4) == 0;
    }

    // Loads up to the last 4096 bytes and looks for the end record in them. A file of 22 bytes or
    // fewer yields endRecord -1, since an end record with nothing before it has no catalog.
    TailWindow readTail(CLFileHandle *handle, uint64_t size)
    {
        TailWindow tail;
        const uint64_t length = size < kTailWindow ? size : kTailWindow;
        tail.bytes.resize(length);
        if (length == 0)
            return tail;
        handle->seekToFileOffset(size - length);
        handle->readBytesLength(tail.bytes.data(), length);
        if (length <= kEndRecordSize)
            return tail;
        // The end record may be followed by an archive comment, so the scan starts at the last
        // place where 22 bytes still fit and goes backwards. In a 1000-byte file the first
        // position tried is 978. The match nearest the end wins.
        for (size_t at = length - kEndRecordSize; at >= 1; --at) {
            if (memcmp(tail.bytes.data() + at, kEndOfCatalogRecordSignature, 4) == 0) {
                tail.endRecord = long(at);
                break;
            }
        }
        return tail;
    }

    // The bytes an entry name is written with, and whether they need the UTF-8 flag.
    std::string entryNameBytes(CLString *name, bool *utf8)
    {
        std::string bytes = name->isUnicode() ? name->UTF8String() : name->cString();
        bool high = false;
        // The loop variable is unsigned because a plain char may be signed, and then no byte would
        // compare as 0x80 or above.
        for (unsigned char c : bytes)
            high = high || c >= 0x80;
        *utf8 = high && clIsValidUTF8(bytes.data(), bytes.size());
        return bytes;
    }

    CLString *entryName(const char *bytes, size_t length, uint16_t flags)
    {
        const std::string name = CLZipFileInfo::nameAsUTF8(bytes, length, flags);
        return CLString::stringWithUTF8StringLength(name.data(), name.size());
    }

    uint32_t crcOf(const void *bytes, size_t length)
    {
        return uint32_t(crc32(0, static_cast<const Bytef *>(bytes), static_cast<uInt>(length)));
    }

} // namespace zipdetail
} // namespace

CLZipFileWrapper *CLZipFileWrapper::alloc()
{
    return new CLZipFileWrapper();
}

CLZipFileWrapper *CLZipFileWrapper::init()
{
    CLObject::init();
    return this;
}

CLZipFileWrapper *CLZipFileWrapper::retain()
{
    CLObject::retain();
    return this;
}

CLZipFileWrapper *CLZipFileWrapper::autorelease()
{
    CLObject::autorelease();
    return this;
}

// Drops the references this class retained. Entries hold their own reference to the handle, so
// releasing the archive does not close it under an entry that is still in use.
void CLZipFileWrapper::dealloc()
{
    if (_zipFileHandle) {
        _zipFileHandle->release();
        _zipFileHandle = nullptr;
    }
    if (_zipInfo) {
        _zipInfo->release();
        _zipInfo = nullptr;
    }
    CLFileWrapper::dealloc();
}

// Takes one of three ways: a folder is loaded as an ordinary wrapper tree without a zip handle, a
// null or missing path raises, and anything else is opened as an archive. On failure the object is
// released here, because the caller receives an exception instead of a pointer.
CLZipFileWrapper *CLZipFileWrapper::initWithPath(cl_string path)
{
    CLFileManager *manager = CLFileManager::defaultManager();
    bool isDirectory = false;
    if (!path.isNull() && manager->fileExistsAtPathIsDirectory(path, &isDirectory) && isDirectory) {
        initWithPathDeferLoading(path, true);
        return this;
    }
    if (path.isNull() || !manager->fileExistsAtPath(path)) {
        // The message text is copied into a local first, since the object may be gone after
        // release().
        const std::string text = path.isNull() || !path.cstr() ? "" : path.cstr();
        release();
        zipdetail::raiseZip("zip file not found at path '%s'", text.c_str());
    }
    try {
        CLFileHandle *handle = CLFileHandle::fileHandleForReadingAtPath(path);
        if (!_canReadCatalogFromFileHandle(handle))
            zipdetail::raiseZip("invalid zip file at path '%s'", path.cstr());
        // Makes this wrapper an empty folder. It has to happen before _readCatalog, because
        // _addZipFileWithPath insists on isDirectory().
        initDirectoryWithFileWrappers(nullptr);
        _zipFileHandle = handle->retain();
        _readCatalog();
    } catch (...) {
        release();
        throw;
    }
    return this;
}

// Works as initWithPath does for an archive, but over bytes in memory. The null check sits inside
// the try block so that a null argument also releases the object.
CLZipFileWrapper *CLZipFileWrapper::initWithData(CLData *data)
{
    try {
        CL_PARAM_CHECK(data);
        CLFileHandle *handle = CLFileHandle::fileHandleForReadingWithData(data);
        if (!_canReadCatalogFromFileHandle(handle))
            zipdetail::raiseZip("invalid zip data");
        initDirectoryWithFileWrappers(nullptr);
        _zipFileHandle = handle->retain();
        _readCatalog();
    } catch (...) {
        release();
        throw;
    }
    return this;
}

// Sets up a single entry of an archive. Nothing is read here; both arguments are retained so that
// regularFileContents can locate and unpack the bytes later.
CLZipFileWrapper *CLZipFileWrapper::initWithFileHandleZipInfo(
    CLFileHandle *handle, CLZipFileInfo *info)
{
    CLObject::init();
    CL_PARAM_CHECK_TEXT(handle, "fileHandle");
    CL_PARAM_CHECK_TEXT(info, "zipInfo");
    _zipFileHandle = handle->retain();
    _zipInfo = info->retain();
    return this;
}

// A quick probe that looks at size and end record alone. A true result does not promise a sound
// catalog; _readCatalog still raises on bad records.
bool CLZipFileWrapper::_canReadCatalogFromFileHandle(CLFileHandle *handle)
{
    CL_PARAM_CHECK_TEXT(handle, "fh");
    const uint64_t size = handle->seekToEndOfFile();
    if (size > zipdetail::kLargestArchive)
        return false;
    return zipdetail::readTail(handle, size).endRecord >= 0;
}

// Builds the tree from the catalog: parse the end record, fix where the catalog ends, work out the
// shift caused by leading bytes, then turn records into entries. The receiver should hold no
// children from an earlier load, since equal names raise as duplicates.
void CLZipFileWrapper::_readCatalog()
{
    CL_PARAM_CHECK(_zipFileHandle);
    const uint64_t size = _zipFileHandle->seekToEndOfFile();
    if (size > zipdetail::kLargestArchive)
        zipdetail::raiseZip("zip64 is not supported");
    const zipdetail::TailWindow tail = zipdetail::readTail(_zipFileHandle, size);
    if (tail.endRecord < 0)
        zipdetail::raiseZip("central catalog could not be found");
    const uint8_t *end = tail.bytes.data() + tail.endRecord;
    const uint16_t thisDisk = zipdetail::le16(end + 4);
    const uint16_t catalogDisk = zipdetail::le16(end + 6);
    const uint16_t recordsOnDisk = zipdetail::le16(end + 8);
    // The count is compared and tested for zero but does not drive the loop below, which runs over
    // catalog bytes. A count of 0xFFFF standing in for a larger number therefore changes nothing.
    const uint16_t totalRecords = zipdetail::le16(end + 10);
    const uint32_t catalogSize = zipdetail::le32(end + 12);
    const uint32_t catalogOffset = zipdetail::le32(end + 16);
    if (thisDisk != 0 || catalogDisk != 0 || recordsOnDisk != totalRecords)
        zipdetail::raiseZip("multiple volumes are not supported");
    // An archive without entries is refused, in line with writeZipToFileHandle, which demands at
    // least one item.
    if (totalRecords == 0 || catalogSize == 0)
        zipdetail::raiseZip("archive is empty");
    // The catalog must lie inside the archive: its declared size never sizes
    // a buffer larger than the file.
    const uint64_t endRecord = size - tail.bytes.size() + uint64_t(tail.endRecord);
    // Past 65,535 entries the counts live in a zip64 end record between the
    // catalog and the end record; the catalog then ends where that record starts.
    uint64_t catalogEnd = endRecord;
    // The locator sits directly before the end record. Its 20 bytes must lie inside the window, or
    // the pointer below would fall before the buffer.
    if (tail.endRecord >= long(zipdetail::kZip64LocatorSize)) {
        const uint8_t *locator = end - zipdetail::kZip64LocatorSize;
        if (memcmp(locator, zipdetail::kZip64LocatorSignature, 4) == 0) {
            const uint64_t zip64End = zipdetail::le64(locator + 8);
            // The first test must come first: it keeps the unsigned subtraction from wrapping. The
            // gap has to hold at least the 56-byte record and the 20-byte locator, 76 bytes
            // together.
            if (zip64End > endRecord
                || endRecord - zip64End
                    < zipdetail::kZip64EndRecordSize + zipdetail::kZip64LocatorSize
                || !zipdetail::hasSignatureAt(
                    _zipFileHandle, zip64End, zipdetail::kZip64EndRecordSignature))
                zipdetail::raiseZip("invalid zip64 end record");
            catalogEnd = zip64End;
        }
    }
    // The sum is taken in 64 bits so that two large 32-bit fields cannot wrap past the check.
    // Passing it also guarantees that the prefix computed below is not negative.
    if (uint64_t(catalogOffset) + catalogSize > catalogEnd)
        zipdetail::raiseZip("invalid central catalog");
    // Offsets count from the start of the zip proper. Bytes put before it (a
    // self-extracting stub, a prefix) move everything by their length: where
    // the catalog is not found at its offset but ends at the end record, the
    // difference is that length.
    const uint64_t prefix = catalogEnd - catalogSize - catalogOffset;
    // With catalogEnd 5000, size 300 and offset 4600 the prefix is 100. If no catalog record
    // starts at 4600, shift becomes 100 and the catalog is read from 4700; if one does, the
    // offsets are right as declared and shift stays 0.
    const uint64_t shift = prefix > 0
            && !zipdetail::hasSignatureAt(
                _zipFileHandle, catalogOffset, zipdetail::kCatalogHeaderSignature)
        ? prefix
        : 0;
    std::vector<uint8_t> catalog(catalogSize);
    _zipFileHandle->seekToFileOffset(catalogOffset + shift);
    _zipFileHandle->readBytesLength(catalog.data(), catalogSize);

    size_t at = 0;
    while (at < catalog.size()) {
        const size_t left = catalog.size() - at;
        const uint8_t *record = catalog.data() + at;
        // A digital signature or an end record closes the list early. The length test guards the
        // four-byte comparisons.
        if (left >= 4
            && (memcmp(record, zipdetail::kDigitalSignatureSignature, 4) == 0
                || memcmp(record, zipdetail::kEndOfCatalogRecordSignature, 4) == 0))
            break;
        if (left < 4 || memcmp(record, zipdetail::kCatalogHeaderSignature, 4) != 0)
            zipdetail::raiseZip("invalid central catalog");
        // The fixed part of a record is 46 bytes: the signature and the 42 bytes that
        // CLZipFileInfo keeps.
        if (left < 46)
            zipdetail::raiseZip("invalid central catalog record");
        const size_t nameLength = zipdetail::le16(record + 28);
        // Name, extra field and comment follow the fixed part. A 9-byte name with a 12-byte extra
        // field and no comment makes 46 + 9 + 12 = 67 bytes.
        const size_t recordLength
            = 46 + nameLength + zipdetail::le16(record + 30) + zipdetail::le16(record + 32);
        if (recordLength > left)
            zipdetail::raiseZip("invalid central catalog record");
        // Advancing here, before the folder test, lets the continue below move on to the next
        // record.
        at += recordLength;
        const char *nameBytes = reinterpret_cast<const char *>(record + 46);
        // A trailing slash marks a folder record. Folders are created from the paths of the files
        // in them, so a folder record by itself adds nothing to the tree.
        if (nameLength > 0 && nameBytes[nameLength - 1] == '/')
            continue;
        CLZipFileInfo *info = CLZipFileInfo::infoWithRecord(record + 4);
        // The shifted offset is stored back into a 32-bit field, so a sum that does not fit must
        // be refused rather than cut short.
        if (uint64_t(info->localHeaderOffset()) + shift > UINT32_MAX)
            zipdetail::raiseZip("invalid central catalog record");
        // With the shift folded into the copied record, _decompressZipInfoFromFileHandle can seek
        // to the offset without knowing about any prefix.
        info->setLocalHeaderOffset(uint32_t(info->localHeaderOffset() + shift));
        CLString *name = zipdetail::entryName(nameBytes, nameLength, info->flags());
        // The CLRef takes over the reference from alloc, so the entry is released even when adding
        // it raises.
        const auto entry = CLRef<CLZipFileWrapper>::adopt(
            CLZipFileWrapper::alloc()->initWithFileHandleZipInfo(_zipFileHandle, info));
        _addZipFileWithPath(entry.get(), name);
    }
}

// Walks the path from this folder down, creating folders that are missing, and puts the item under
// the last component. For "a/b/c.txt" the loop finds or makes a and then b, and c.txt is added to
// b.
void CLZipFileWrapper::_addZipFileWithPath(CLFileWrapper *item, cl_string path)
{
    CL_PARAM_CHECK(item);
    CL_PARAM_CHECK_TEXT(isDirectory(), "isDirectory()");
    CLArray *components = path.clString()->pathComponents();
    const size_t count = components->count();
    // Every level is a wrapper that later walks recurse through; a name
    // nested deeper than any real package is damage, not a folder tree.
    if (count == 0 || count > zipdetail::kDeepestEntry)
        zipdetail::raiseZip("invalid central catalog record");
    // Every wrapper in this tree is keyed by its own name (a clash is refused
    // below before it could get a numbered key), so a keyed lookup finds what
    // a scan by filename would, without copying and walking each folder per
    // entry.
    const auto childNamed = [](CLFileWrapper *folder, CLString *name) {
        return static_cast<CLFileWrapper *>(folder->fileWrappers()->objectForKey(name));
    };
    CLFileWrapper *current = this;
    for (size_t i = 0; i + 1 < count; ++i) {
        auto *component = static_cast<CLString *>(components->objectAtIndex(i));
        // An empty first component is skipped, so it does not create a folder without a name.
        if (i == 0 && component->length() == 0)
            continue;
        CLFileWrapper *next = childNamed(current, component);
        if (!next) {
            const auto folder = CLRef<CLFileWrapper>::adopt(
                CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr));
            // The name is set before the folder is added, because childNamed later finds the
            // folder by that name.
            folder->setFilename(component);
            current->addFileWrapper(folder.get());
            // The pointer is used after the CLRef has gone out of scope, so it relies on the
            // parent folder keeping its own reference.
            next = folder.get();
        } else if (!next->isDirectory()) {
            // Reached when a path runs through an existing file, such as "a" followed by "a/b".
            zipdetail::raiseZip("path component is not directory");
        }
        current = next;
    }
    auto *last = static_cast<CLString *>(components->objectAtIndex(count - 1));
    if (childNamed(current, last))
        zipdetail::raiseZip("duplicate filename '%s' in zip", last->UTF8String());
    item->setFilename(last);
    current->addFileWrapper(item);
}

// Fetches the stored bytes of one entry and returns them unpacked. Sizes, method and checksum come
// from the catalog record; the local header supplies the flags and the distance to the data. A
// result that differs from the catalog in length or checksum raises, whether it was stored or
// deflated.
CLData *CLZipFileWrapper::_decompressZipInfoFromFileHandle(
    CLZipFileInfo *info, CLFileHandle *handle)
{
    CL_PARAM_CHECK(info);
    CL_PARAM_CHECK_TEXT(handle, "fh");
    // An entry declared empty returns here without its local header being read or checked.
    if (info->uncompressedSize() == 0)
        return CLMutableData::alloc()->init()->autorelease();
    uint8_t header[30];
    handle->seekToFileOffset(info->localHeaderOffset());
    handle->readBytesLength(header, 4);
    if (memcmp(header, zipdetail::kLocalHeaderSignature, 4) != 0)
        zipdetail::raiseZip("invalid file header");
    handle->readBytesLength(header + 4, 26);
    const uint16_t flags = zipdetail::le16(header + 6);
    if (flags & 1)
        zipdetail::raiseZip("file is encrypted");
    // Two records of one entry that disagree: one of them is damaged.
    if (!(flags & CLZipFileInfo::kDataDescriptorFlag)
        && zipdetail::le32(header + 14) != info->crc32())
        zipdetail::raiseZip("local header crc32 mismatch");
    // The lengths are taken from the local header because its extra field can differ in size from
    // the one in the catalog.
    const uint64_t skip = uint64_t(zipdetail::le16(header + 26)) + zipdetail::le16(header + 28);
    // The position is now just past the 30 fixed bytes. For a header at 1000 with a 9-byte name
    // and a 28-byte extra field, the data starts at 1030 + 37 = 1067.
    handle->seekToFileOffset(handle->offsetInFile() + skip);
    CLData *stored = handle->readDataOfLength(info->compressedSize());
    CLData *contents = nullptr;
    switch (info->compressionMethod()) {
    case 0:
        contents = stored;
        break;
    case 8:
        contents = _decompressData(stored, info->uncompressedSize());
        break;
    default:
        zipdetail::raiseZip("compression method is not supported");
    }
    // A damaged entry must not pass for good data.
    if (contents->length() != info->uncompressedSize()
        || zipdetail::crcOf(contents->bytes(), contents->length()) != info->crc32())
        zipdetail::raiseZip("crc32 mismatch");
    return contents;
}

// Inflates a whole entry in one call into a buffer of exactly the declared size. A stream that
// ends early, or does not end within that size, raises.
CLData *CLZipFileWrapper::_decompressData(CLData *data, size_t size)
{
    CL_PARAM_CHECK(data);
    // The ratio is checked before the buffer is allocated. Ten input bytes may claim at most 11 *
    // 1100 = 12,100 bytes of output; the added one keeps the limit above zero for empty input.
    if (size > zipdetail::kLargestArchive
        || size > (uint64_t(data->length()) + 1) * zipdetail::kLargestInflateRatio)
        zipdetail::raiseZip("inflate fails with code %d", Z_DATA_ERROR);
    z_stream stream {};
    // Negative window bits select a raw deflate stream without zlib header and trailer, which is
    // the form zip entries use.
    const int initResult = inflateInit2(&stream, -15);
    if (initResult != Z_OK)
        zipdetail::raiseZip("inflateInit2 fails with code %d", initResult);
    CLMutableData *output = CLMutableData::alloc()->initWithLength(size)->autorelease();
    stream.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(data->bytes()));
    stream.avail_in = static_cast<uInt>(data->length());
    stream.next_out = static_cast<Bytef *>(output->mutableBytes());
    stream.avail_out = static_cast<uInt>(size);
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    // The zlib state is freed before the results are judged, so the raises below do not leak it.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        zipdetail::raiseZip("inflate fails with code %d", result);
    // A shorter stream would leave the end of the buffer unfilled, so it is treated as an error.
    if (produced != size)
        zipdetail::raiseZip("inflate fails with code %d", Z_BUF_ERROR);
    return output;
}

// Returns the deflated bytes, or null when deflating is not worthwhile and the data should be
// stored as it is. Null is a normal answer here, not a failure.
CLData *CLZipFileWrapper::_compressData(CLData *data)
{
    CL_PARAM_CHECK(data);
    const size_t length = data->length();
    // Short data is not tried at all. The limit also keeps length - 32 below from wrapping around.
    if (length < 128)
        return nullptr;
    z_stream stream {};
    const int initResult
        = deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    if (initResult != Z_OK)
        zipdetail::raiseZip("deflateInit2 fails with code %d", initResult);
    // The buffer is 32 bytes smaller than the input, so success means saving at least that much:
    // 1000 bytes must fit into 968.
    CLMutableData *output = CLMutableData::alloc()->initWithLength(length - 32)->autorelease();
    stream.next_in = const_cast<Bytef *>(static_cast<const Bytef *>(data->bytes()));
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = static_cast<Bytef *>(output->mutableBytes());
    stream.avail_out = static_cast<uInt>(length - 32);
    const int result = deflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    deflateEnd(&stream);
    // With Z_FINISH, either code here means that the output buffer filled up before the stream
    // ended, so the saving was too small.
    if (result == Z_OK || result == Z_BUF_ERROR)
        return nullptr;
    if (result != Z_STREAM_END)
        zipdetail::raiseZip("deflate fails with code %d", result);
    // Cuts the buffer down to the bytes deflate really produced, since the length becomes the
    // compressed size.
    output->setLength(produced);
    return output;
}

// Fills in checksum, both sizes and method, and returns the bytes to write. The checksum and the
// uncompressed size describe the original data, also when the deflated form is chosen. When
// storing, the returned object is the argument itself.
CLData *CLZipFileWrapper::_compressZipInfoData(CLZipFileInfo *info, CLData *data)
{
    CL_PARAM_CHECK(info);
    CL_PARAM_CHECK(data);
    info->setCrc32(zipdetail::crcOf(data->bytes(), data->length()));
    info->setUncompressedSize(static_cast<uint32_t>(data->length()));
    info->setCompressionMethod(8);
    CLData *stored = _compressData(data);
    if (!stored) {
        info->setCompressionMethod(0);
        stored = data;
    }
    info->setCompressedSize(static_cast<uint32_t>(stored->length()));
    return stored;
}

// Writes the given wrappers below path to the handle and appends a matching record to catalog for
// each one. It calls itself for folders and returns the number of records added, folders included,
// which the end record needs.
size_t CLZipFileWrapper::_zipPathFilesHandleCatalog(
    cl_string path, CLArray *files, CLFileHandle *handle, CLMutableData *catalog)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    CL_PARAM_CHECK(files);
    CL_PARAM_CHECK_TEXT(handle, "fh");
    CL_PARAM_CHECK(catalog);
    CLString *prefix = path.clString();
    const CLZipFileInfo::DosDateTime now = CLZipFileInfo::dosDateTime(time(nullptr));
    size_t written = 0;
    for (size_t i = 0, count = files->count(); i < count; ++i) {
        auto *file = static_cast<CLFileWrapper *>(files->objectAtIndex(i));
        CLString *name = file->filename() ? file->filename() : file->preferredFilename();
        CLString *archiveName = prefix->length() == 0
            ? name
            : CLString::stringWithFormat("%s/%s"_cl, prefix->UTF8String(), name->UTF8String());
        bool utf8 = false;
        const std::string nameBytes = zipdetail::entryNameBytes(archiveName, &utf8);
        const bool directory = file->isDirectory();
        // The slash added to folder names counts towards the length in both headers, although
        // nameBytes does not contain it.
        const size_t nameLength = nameBytes.size() + (directory ? 1 : 0);
        // Taken before anything of this entry is written, so it is the offset of the local header.
        const uint64_t offset = handle->offsetInFile();
        if (offset > 0xFFFFFFFFull || nameLength > 0xFFFF)
            zipdetail::raiseZip("zip64 is not supported");

        // A fresh record is all zeros, which leaves the extra field, comment, disk and attribute
        // fields at zero.
        CLZipFileInfo *info = CLZipFileInfo::alloc()->init()->autorelease();
        CLData *stored = nullptr;
        if (!directory) {
            CLData *contents = file->regularFileContents();
            CL_PARAM_CHECK_TEXT(contents, "data");
            // Must run before the record is copied below, because it sets the checksum, sizes and
            // method that both headers carry.
            stored = _compressZipInfoData(info, contents);
        }
        const uint16_t version = directory ? 10 : 20;
        info->setVersionMadeBy(version);
        info->setVersionNeeded(version);
        // The data descriptor flag stays clear: checksum and sizes are already known when the
        // header is written.
        info->setFlags(utf8 ? CLZipFileInfo::kUTF8NameFlag : 0);
        info->setFileNameLength(static_cast<uint16_t>(nameLength));
        info->setModificationTime(now.time);
        info->setModificationDate(now.date);
        info->setLocalHeaderOffset(static_cast<uint32_t>(offset));

        uint8_t local[30] = {};
        memcpy(local, zipdetail::kLocalHeaderSignature, 4);
        // The local header repeats record bytes 2 to 27, from the needed version to the extra
        // field length. The first two bytes, the version made by, exist in the catalog alone.
        memcpy(local + 4, info->record() + 2, 26);
        catalog->appendBytesLength(zipdetail::kCatalogHeaderSignature, 4);
        catalog->appendBytesLength(info->record(), CLZipFileInfo::kRecordSize);
        catalog->appendBytesLength(nameBytes.data(), nameBytes.size());
        handle->writeBytesLength(local, sizeof local);
        if (!nameBytes.empty())
            handle->writeBytesLength(nameBytes.data(), nameBytes.size());
        if (directory) {
            // The slash completes the name in both places before the children are written.
            // _readCatalog recognises folder records by it.
            catalog->appendBytesLength("/", 1);
            handle->writeBytesLength("/", 1);
            written += 1
                + _zipPathFilesHandleCatalog(
                    archiveName, file->fileWrappers()->allValues(), handle, catalog);
        } else {
            if (stored->length() > 0)
                handle->writeBytesLength(stored->bytes(), stored->length());
            written += 1;
        }
    }
    return written;
}

// Replaces the contents of the handle with a zip of this folder. The order is fixed: entries come
// first, since their offsets go into the catalog, then the catalog, whose offset and size go into
// the end records.
void CLZipFileWrapper::writeZipToFileHandle(CLFileHandle *handle)
{
    CL_PARAM_CHECK_TEXT(handle, "fh");
    CL_PARAM_CHECK_TEXT(isDirectory(), "isDirectory()");
    CLMutableData *catalog = CLMutableData::alloc()->init()->autorelease();
    // Runs before the walk, which takes the entry names from the wrappers.
    updateFilenames();
    handle->seekToFileOffset(0);
    const size_t numberOfItems = _zipPathFilesHandleCatalog(
        CLString::string(), fileWrappers()->allValues(), handle, catalog);
    CL_PARAM_CHECK(numberOfItems > 0);
    const uint64_t catalogOffset = handle->offsetInFile();
    if (catalogOffset + catalog->length() > 0xFFFFFFFFull)
        zipdetail::raiseZip("zip64 is not supported");
    handle->writeBytesLength(catalog->bytes(), catalog->length());
    // The end record counts records in 16 bits: past that, readers find the
    // count in a zip64 end record, which its locator points at.
    const bool zip64Count = numberOfItems >= 0xFFFF;
    if (zip64Count) {
        const uint64_t zip64End = handle->offsetInFile();
        uint8_t record[zipdetail::kZip64EndRecordSize] = {};
        memcpy(record, zipdetail::kZip64EndRecordSignature, 4);
        // The size field leaves out the signature and itself, 12 bytes in all, so it holds 44.
        zipdetail::put64(record + 4, zipdetail::kZip64EndRecordSize - 12);
        zipdetail::put16(record + 12, 45);
        zipdetail::put16(record + 14, 45);
        zipdetail::put64(record + 24, numberOfItems);
        zipdetail::put64(record + 32, numberOfItems);
        zipdetail::put64(record + 40, catalog->length());
        zipdetail::put64(record + 48, catalogOffset);
        handle->writeBytesLength(record, sizeof record);
        uint8_t locator[zipdetail::kZip64LocatorSize] = {};
        memcpy(locator, zipdetail::kZip64LocatorSignature, 4);
        // The locator gives the absolute offset of the zip64 end record, which _readCatalog reads
        // from the same place.
        zipdetail::put64(locator + 8, zip64End);
        zipdetail::put32(locator + 16, 1);
        handle->writeBytesLength(locator, sizeof locator);
    }
    const uint16_t count16 = zip64Count ? 0xFFFF : static_cast<uint16_t>(numberOfItems);
    uint8_t end[zipdetail::kEndRecordSize] = {};
    memcpy(end, zipdetail::kEndOfCatalogRecordSignature, 4);
    zipdetail::put16(end + 8, count16);
    zipdetail::put16(end + 10, count16);
    // Both values fit in 32 bits because of the check above, so they stay real numbers even when
    // the count is moved to zip64.
    zipdetail::put32(end + 12, static_cast<uint32_t>(catalog->length()));
    zipdetail::put32(end + 16, static_cast<uint32_t>(catalogOffset));
    handle->writeBytesLength(end, sizeof end);
    // Cuts off what remains of a longer earlier file. Otherwise an old end record behind the new
    // one would be found first by readTail.
    handle->truncateFileAtOffset(handle->offsetInFile());
}

// An entry is written as a plain file by the base class. An archive is written to a temporary file
// that then replaces the target, whatever atomically says, so a failure before the rename leaves
// the old file in place.
bool CLZipFileWrapper::writeToFileAtomicallyUpdateFilenames(
    cl_string path, bool atomically, bool updateFilenames)
{
    if (_zipInfo) {
        // Called for its effect: it unpacks the entry into _contents before the base class writes.
        regularFileContents();
        return CLFileWrapper::writeToFileAtomicallyUpdateFilenames(
            path, atomically, updateFilenames);
    }
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    const std::string target = path.cstr();
    // The temporary file lies beside the target, because rename cannot cross file systems. mkstemp
    // writes the final name into this string.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        CLException::raiseFormat(
            CLFileHandleOperationException, "could not open file %s", target.c_str());
    FILE *stream = fdopen(descriptor, "w+b");
    if (!stream) {
        // When fdopen fails, the descriptor still belongs to this function and must be closed by
        // hand.
        close(descriptor);
        unlink(temporary.c_str());
        CLException::raiseFormat(
            CLFileHandleOperationException, "could not open file %s", target.c_str());
    }
    {
        // Released (and so closed) before the rename, on every path.
        const auto handle = CLRef<CLStdFileHandle>::adopt(
            CLStdFileHandle::alloc()->initWithNativeHandleCloseOnDealloc(stream, true));
        try {
            writeZipToFileHandle(handle.get());
            // fsync covers just what has reached the descriptor, so buffered bytes must be flushed
            // first.
            handle->synchronizeFile();
            fsync(fileno(stream));
        } catch (...) {
            unlink(temporary.c_str());
            throw;
        }
    }
    // mkstemp makes the file private; the archive keeps the mode of the file
    // it replaces, or the usual mode of a new document.
    struct stat status
    {
    };
    chmod(temporary.c_str(), stat(target.c_str(), &status) == 0 ? status.st_mode & 07777 : 0644);
    // The mode is already set at this point, so the target does not appear with the private mode.
    // Rename swaps the files in one step.
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        CLException::raiseFormat(CLFileHandleOperationException, "write file failed");
    }
    return true;
}

// Without a zip handle the base class does the update. Otherwise the archive at path takes the
// place of the current one and the tree is built anew.
bool CLZipFileWrapper::updateFromPath(cl_string path)
{
    if (!_zipFileHandle)
        return CLFileWrapper::updateFromPath(path);
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    CL_PARAM_CHECK_TEXT(isDirectory(), "isDirectory()");
    CLFileHandle *handle = CLFileHandle::fileHandleForReadingAtPath(path);
    _zipFileHandle->release();
    _zipFileHandle = handle->retain();
    // The old children must go before the catalog is read, or names present in both archives would
    // raise as duplicates.
    fileWrappers()->removeAllObjects();
    _readCatalog();
    return true;
}

void CLZipFileWrapper::updateZip()
{
    writeZipToFileHandle(_zipFileHandle);
    fileWrappers()->removeAllObjects();
    _readCatalog();
}

// Frees the cached bytes. For an archive entry the next regularFileContents call reads and unpacks
// them again.
void CLZipFileWrapper::resetCachedContents()
{
    if (_contents) {
        _contents->release();
        _contents = nullptr;
    }
}

// Unpacks an archive entry on first use and keeps the result in _contents; later calls skip the
// work. Wrappers without a catalog record go straight to the base class.
CLData *CLZipFileWrapper::regularFileContents()
{
    if (_zipInfo && !_contents)
        _contents = _decompressZipInfoFromFileHandle(_zipInfo, _zipFileHandle)->copy();
    return CLFileWrapper::regularFileContents();
}
