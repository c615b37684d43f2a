#include "core/CLMemoryFileHandle.h"

#include "core/CLCheck.h"
#include "core/CLMutableData.h"

#include <algorithm>
#include <cstring>

CLMemoryFileHandle *CLMemoryFileHandle::alloc()
{
    return new CLMemoryFileHandle();
}

CLMemoryFileHandle *CLMemoryFileHandle::initWithDataReadOnly(CLData *data, bool readOnly)
{
    CLObject::init();
    if (readOnly) {
        CL_PARAM_CHECK(data);
        _data = data->retain();
        return this;
    }
    // A writable handle edits the caller's mutable buffer; immutable bytes
    // cannot be edited in place, so they are refused rather than copied.
    CL_PARAM_CHECK(!data || data->isMutable());
    _mdata = data ? static_cast<CLMutableData *>(data)->retain() : CLMutableData::alloc()->init();
    _data = _mdata->retain();
    return this;
}

CLData *CLMemoryFileHandle::data()
{
    return _data;
}

void CLMemoryFileHandle::dealloc()
{
    closeFile();
    CLFileHandle::dealloc();
}

uint64_t CLMemoryFileHandle::offsetInFile()
{
    return _offset;
}

uint64_t CLMemoryFileHandle::seekToEndOfFile()
{
    CL_PARAM_CHECK(_data);
    _offset = static_cast<uint32_t>(_data->length());
    return _offset;
}

void CLMemoryFileHandle::seekToFileOffset(uint64_t offset)
{
    _offset = static_cast<uint32_t>(offset);
}

void CLMemoryFileHandle::truncateFileAtOffset(uint64_t length)
{
    CL_PARAM_CHECK(_mdata);
    _mdata->setLength(static_cast<uint32_t>(length));
}

void CLMemoryFileHandle::synchronizeFile()
{
}

void CLMemoryFileHandle::closeFile()
{
    if (_data) {
        _data->release();
        _data = nullptr;
    }
    if (_mdata) {
        _mdata->release();
        _mdata = nullptr;
    }
}

uint64_t CLMemoryFileHandle::_readBytes(void *buffer, uint64_t length)
{
    CL_PARAM_CHECK(_data);
    const uint64_t size = _data->length();
    if (_offset >= size)
        return 0;
    const uint64_t count = std::min<uint64_t>(length, size - _offset);
    memcpy(buffer, static_cast<const unsigned char *>(_data->bytes()) + _offset, count);
    _offset += static_cast<uint32_t>(count);
    return count;
}

uint64_t CLMemoryFileHandle::_writeBytes(const void *buffer, uint64_t length)
{
    CL_PARAM_CHECK(_mdata);
    const uint64_t end = uint64_t(_offset) + length;
    if (end > _mdata->length())
        _mdata->setLength(end);
    memcpy(static_cast<unsigned char *>(_mdata->mutableBytes()) + _offset, buffer, length);
    _offset += static_cast<uint32_t>(length);
    return length;
}

int CLMemoryFileHandle::_lastError()
{
    return 0;
}

bool CLMemoryFileHandle::_endOfFile()
{
    return !_data || _offset >= _data->length();
}
