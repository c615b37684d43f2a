#include "core/CLData.h"

#include "core/CLCheck.h"
#include "core/CLMutableData.h"
#include "core/CLString.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
namespace datadetail {

    // Larger files are refused rather than read whole into memory.
    constexpr long long maximumFileSize = 2147483646LL;

    struct FileCloser
    {
        void operator()(FILE *file) const
        {
            if (file)
                std::fclose(file);
        }
    };

    void raiseFileFailure(const char *reason, const char *path = nullptr)
    {
        if (path)
            CLException::raiseFormat(CLFileHandleOperationException, reason, path);
        else
            CLException::raiseFormat(CLFileHandleOperationException, reason);
    }

    // Writes all bytes to path; false (and nothing raised) only when the
    // temporary file could not be made.
    bool writeFile(const char *path, const uint8_t *bytes, size_t length)
    {
        FILE *file = std::fopen(path, "wb");
        if (!file)
            raiseFileFailure("could not open file %s", path);
        const size_t written = length ? std::fwrite(bytes, 1, length, file) : 0;
        const bool flushed = std::fflush(file) == 0;
        const bool closed = std::fclose(file) == 0;
        if (written != length || !flushed || !closed)
            raiseFileFailure("write file failed");
        return true;
    }

} // namespace datadetail
} // namespace

CLData *CLData::alloc()
{
    return new CLData();
}

CLData *CLData::dataWithBytesLength(const void *bytes, size_t length)
{
    return CLData::alloc()->initWithBytesLength(bytes, length)->autorelease();
}

CLData *CLData::dataWithContentsOfFile(cl_string path)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    const char *name = path.cstr();
    FILE *file = std::fopen(name, "rb");
    if (!file)
        datadetail::raiseFileFailure("could not open file %s", name);
    std::unique_ptr<FILE, datadetail::FileCloser> closer(file);
    CLMutableData *data = CLMutableData::alloc()->init()->autorelease();
    uint8_t chunk[65536];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            if (static_cast<long long>(data->length() + got) >= datadetail::maximumFileSize)
                CL_ASSERT_FAIL("File too big to read in memory");
            data->appendBytesLength(chunk, got);
        }
        if (got < sizeof chunk) {
            if (std::ferror(file))
                datadetail::raiseFileFailure("read file failed");
            break;
        }
    }
    return data;
}

CLData *CLData::dataWithData(CLData *data)
{
    return CLData::alloc()->initWithData(data)->autorelease();
}

CLData *CLData::init()
{
    CLObject::init();
    return this;
}

void CLData::dealloc()
{
    if (!_noFree)
        std::free(_bytes);
    _bytes = nullptr;
    _length = 0;
    CLObject::dealloc();
}

CLString *CLData::description()
{
    return CLString::stringWithCString("CLData");
}

bool CLData::isEqual(CLObject *object)
{
    auto *data = dynamic_cast<CLData *>(object);
    return data && isEqualToData(data);
}

CLData *CLData::copy()
{
    return CLData::alloc()->initWithBytesLength(bytes(), length());
}

CLData *CLData::retain()
{
    CLObject::retain();
    return this;
}

CLData *CLData::autorelease()
{
    CLObject::autorelease();
    return this;
}

size_t CLData::length()
{
    return _length;
}

const void *CLData::bytes()
{
    return _bytes;
}

CLMutableData *CLData::mutableCopy()
{
    return CLMutableData::alloc()->initWithBytesLength(bytes(), length());
}

void CLData::getBytes(void *buffer)
{
    if (_length)
        std::memcpy(buffer, bytes(), _length);
}

void CLData::getBytesLength(void *buffer, size_t length)
{
    if (length <= _length && length)
        std::memcpy(buffer, bytes(), length);
}

void CLData::getBytesRange(void *buffer, CLRange range)
{
    if (range.location > _length || range.length > _length - range.location || !range.length)
        return;
    std::memcpy(buffer, static_cast<const uint8_t *>(bytes()) + range.location, range.length);
}

bool CLData::isEqualToData(CLData *other)
{
    if (!other)
        return false;
    if (other->length() != length())
        return false;
    return length() == 0 || std::memcmp(bytes(), other->bytes(), length()) == 0;
}

CLData *CLData::subdataWithRange(CLRange range)
{
    if (range.location > _length || range.length > _length - range.location)
        return nullptr;
    return CLData::dataWithBytesLength(
        static_cast<const uint8_t *>(bytes()) + range.location, range.length);
}

bool CLData::writeToFileAtomically(cl_string path, bool atomically)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    const std::string target = path.cstr();
    const auto *data = static_cast<const uint8_t *>(bytes());
    if (!atomically)
        return datadetail::writeFile(target.c_str(), data, _length);
    // Written beside the target and renamed over it: an interrupted write
    // leaves the old file as it was.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        datadetail::raiseFileFailure("could not open file %s", target.c_str());
    close(descriptor);
    try {
        datadetail::writeFile(temporary.c_str(), data, _length);
    } catch (...) {
        unlink(temporary.c_str());
        throw;
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        datadetail::raiseFileFailure("write file failed");
    }
    return true;
}

CLData *CLData::initWithBytesLength(const void *bytes, size_t length)
{
    CLObject::init();
    if (length == 0)
        return this;
    _bytes = static_cast<uint8_t *>(std::malloc(length));
    CL_ASSERT(_bytes, "Out of Memory!");
    if (bytes)
        std::memcpy(_bytes, bytes, length);
    else
        std::memset(_bytes, 0, length);
    _length = length;
    return this;
}

CLData *CLData::initWithBytesNoCopyLength(void *bytes, size_t length)
{
    return initWithBytesNoCopyLengthFreeWhenDone(bytes, length, true);
}

CLData *CLData::initWithBytesNoCopyLengthFreeWhenDone(void *bytes, size_t length, bool freeWhenDone)
{
    CL_PARAM_CHECK_TEXT(_bytes == nullptr && _length == 0, "_bytes == NULL && _length == 0");
    CLObject::init();
    _bytes = static_cast<uint8_t *>(bytes);
    _length = length;
    _noFree = !freeWhenDone;
    return this;
}

CLData *CLData::initWithContentsOfFile(cl_string path)
{
    release();
    return dataWithContentsOfFile(path)->retain();
}

CLData *CLData::initWithContentsOfMappedFile(cl_string path)
{
    return initWithContentsOfFile(path);
}

CLData *CLData::initWithData(CLData *data)
{
    return initWithBytesLength(data->bytes(), data->length());
}

bool CLData::isMutable()
{
    return false;
}
