#pragma once

#include "core/CLFileWrapper.h"

class CLFileHandle;
class CLMutableData;
class CLZipFileInfo;

// A file wrapper backed by a zip archive: the archive reads as an ordinary
// tree whose files are decompressed on first use, and any directory tree
// writes as a complete archive. No zip64, volumes or encryption. Damaged
// archives raise "CLZipFileException"; entry data is checked against its
// declared size and CRC-32.
class CLZipFileWrapper : public CLFileWrapper
{
public:
    static CLZipFileWrapper *alloc();

    CLZipFileWrapper *init() override;
    void dealloc() override;
    CLZipFileWrapper *retain() override;
    CLZipFileWrapper *autorelease() override;
    CLZipFileWrapper *initWithPath(cl_string path) override;
    // Archives are written to a temporary file beside the target and renamed
    // over it, so writing over the archive being read loses nothing.
    bool writeToFileAtomicallyUpdateFilenames(
        cl_string path, bool atomically, bool updateFilenames) override;
    bool updateFromPath(cl_string path) override;
    CLData *regularFileContents() override;

    virtual CLZipFileWrapper *initWithFileHandleZipInfo(CLFileHandle *handle, CLZipFileInfo *info);
    virtual CLZipFileWrapper *initWithData(CLData *data);
    virtual void writeZipToFileHandle(CLFileHandle *handle);
    virtual void updateZip();
    virtual void resetCachedContents();
    virtual void _addZipFileWithPath(CLFileWrapper *item, cl_string path);
    virtual void _readCatalog();
    // The catalog record of an entry read from an archive; null otherwise.
    CLZipFileInfo *zipInfo() const { return _zipInfo; }

    static bool _canReadCatalogFromFileHandle(CLFileHandle *handle);
    static CLData *_decompressZipInfoFromFileHandle(CLZipFileInfo *info, CLFileHandle *handle);
    static CLData *_decompressData(CLData *data, size_t size);
    static CLData *_compressZipInfoData(CLZipFileInfo *info, CLData *data);
    static CLData *_compressData(CLData *data);
    static size_t _zipPathFilesHandleCatalog(
        cl_string path, CLArray *files, CLFileHandle *handle, CLMutableData *catalog);

protected:
    CLZipFileWrapper() = default;

private:
    CLFileHandle *_zipFileHandle = nullptr;
    CLZipFileInfo *_zipInfo = nullptr;
};
