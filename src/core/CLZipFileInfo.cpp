#include "core/CLZipFileInfo.h"

#include <cstring>

CLZipFileInfo *CLZipFileInfo::alloc()
{
    return new CLZipFileInfo();
}

CLZipFileInfo *CLZipFileInfo::infoWithRecord(const uint8_t *record)
{
    CLZipFileInfo *info = alloc()->init();
    memcpy(info->_record, record, kRecordSize);
    return info->autorelease();
}

CLZipFileInfo *CLZipFileInfo::init()
{
    CLObject::init();
    return this;
}

CLZipFileInfo *CLZipFileInfo::retain()
{
    CLObject::retain();
    return this;
}

CLZipFileInfo *CLZipFileInfo::autorelease()
{
    CLObject::autorelease();
    return this;
}
