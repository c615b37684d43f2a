#pragma once

#include "core/CLObject.h"
#include "core/CLRange.h"
#include "core/CLStringConst.h"
#include "core/CLStringEncoding.h"
#include "core/cl_string.h"

#include <cstdarg>
#include <string>

class CLArray;
class CLData;
class CLMutableArray;
class CLMutableData;
class CLMutableString;

// The string cluster. alloc() answers a shared placeholder; its initialisers
// answer either an 8-bit string (CLConstString: lengths count bytes) or a
// UTF-8 string (CLUTF8String: lengths count code points). 8-bit strings are
// immutable; every UTF-8 string reports itself mutable.
class CLString : public CLObject
{
public:
    static CLString *alloc();
    static CLString *string();
    static CLString *stringWithString(cl_string string);
    static CLString *stringWithCString(const char *cString);
    static CLString *stringWithCStringLength(const char *cString, size_t length);
    static CLString *stringWithUTF8String(const char *utf8String);
    static CLString *stringWithUTF8StringLength(const char *utf8String, size_t length);
    static CLString *stringWithFormat(cl_string format, ...);
    static CLString *pathWithComponents(CLArray *components);
    static CLString *UUID();
    static CLString *bracketedUUID();
    // Converts bytes between two iconv encoding names; nil on failure.
    static CLMutableData *_convertBytesLengthEncodingToEncoding(
        const void *bytes, size_t length, const char *from, const char *to);

    CLString *init() override;
    void dealloc() override;
    CLString *description() override;
    bool isEqual(CLObject *object) override;
    CLComparisonResult compare(CLObject *object) override;
    CLString *copy() override;
    CLString *retain() override;
    CLString *autorelease() override;

    virtual CLMutableString *mutableCopy();
    virtual size_t length();
    virtual int characterAtIndex(size_t index);
    virtual const uint32_t *characters();
    virtual void getCharacters(uint32_t *buffer);
    virtual void getCharactersRange(uint32_t *buffer, CLRange range);
    virtual CLString *substringFromIndex(size_t index);
    virtual CLString *substringToIndex(size_t index);
    virtual CLString *substringWithRange(CLRange range);
    virtual CLComparisonResult compareToString(cl_string string);
    virtual bool isEqualToString(cl_string string);
    virtual bool hasPrefix(cl_string string);
    virtual bool hasSuffix(cl_string string);
    virtual CLRange rangeOfString(cl_string string);
    virtual CLRange rangeOfStringOptions(cl_string string, CLStringCompareOptions options);
    virtual CLRange rangeOfStringOptionsRange(
        cl_string string, CLStringCompareOptions options, CLRange range);
    virtual CLString *stringByAppendingString(cl_string string);
    virtual CLString *stringByAppendingFormat(cl_string format, ...);
    virtual double doubleValue();
    virtual float floatValue();
    virtual int intValue();
    virtual long long longLongValue();
    virtual CLMutableArray *componentsSeparatedByString(cl_string separator);
    virtual CLString *commonPrefixWithStringOptions(
        cl_string string, CLStringCompareOptions options);
    virtual CLString *uppercaseString();
    virtual CLString *lowercaseString();
    virtual CLString *capitalizedString();
    virtual CLRange lineRangeForRange(CLRange range);
    virtual CLRange paragraphRangeForRange(CLRange range);
    virtual unsigned hash();
    virtual CLData *dataUsingEncoding(CLStringEncoding encoding);
    virtual const char *UTF8String();
    // The C text: an 8-bit string's own bytes; for a UTF-8 string its Latin-1
    // form, or its UTF-8 bytes when some character lies outside Latin-1.
    virtual const char *cString();
    virtual const char *lossyCString();
    virtual uint32_t cStringLength();
    virtual void getCString(char *buffer);
    virtual void getCStringMaxLength(char *buffer, size_t maxLength);
    virtual const char *cStringUsingEncoding(CLStringEncoding encoding);
    virtual bool writeToFileAtomically(cl_string path, bool atomically);
    virtual CLString *stringByReplacingLineEndingsWithSpace();

    virtual CLString *initWithCharactersNoCopyLengthFreeWhenDone(
        uint32_t *characters, size_t length, bool freeWhenDone);
    virtual CLString *initWithCharactersLength(const uint32_t *characters, size_t length);
    virtual CLString *initWithBytesLengthEncoding(
        const void *bytes, size_t length, CLStringEncoding encoding);
    virtual CLString *initWithBytesNoCopyLengthEncodingFreeWhenDone(
        void *bytes, size_t length, CLStringEncoding encoding, bool freeWhenDone);
    virtual CLString *initWithUTF8String(const char *utf8String);
    virtual CLString *initWithUTF8StringLength(const char *utf8String, size_t length);
    virtual CLString *initWithString(cl_string string);
    virtual CLString *initWithFormat(cl_string format, ...);
    virtual CLString *initWithFormatArguments(cl_string format, va_list arguments);
    virtual CLString *initWithDataEncoding(CLData *data, CLStringEncoding encoding);
    virtual CLString *initWithContentsOfFile(cl_string path);
    virtual CLString *initWithCStringNoCopyLengthFreeWhenDone(
        char *cString, size_t length, bool freeWhenDone);
    virtual CLString *initWithCStringLength(const char *cString, size_t length);
    virtual CLString *initWithCString(const char *cString);

    virtual CLArray *pathComponents();
    virtual bool isAbsolutePath();
    virtual CLString *lastPathComponent();
    virtual CLString *stringByDeletingLastPathComponent();
    virtual CLString *stringByAppendingPathComponent(cl_string component);
    virtual CLString *pathExtension();
    virtual CLString *stringByDeletingPathExtension();
    virtual CLString *stringByAppendingPathExtension(cl_string extension);
    virtual CLString *stringByAbbreviatingWithTildeInPath();
    virtual CLString *stringByExpandingTildeInPath();
    virtual CLString *stringByStandardizingPath();
    virtual CLString *stringByResolvingSymlinksInPath();
    virtual CLArray *stringsByAppendingPaths(CLArray *paths);
    virtual unsigned completePathIntoStringCaseSensitiveMatchesIntoArrayFilterTypes(
        CLString **outputName, bool caseSensitive, CLArray **outputArray, CLArray *filterTypes);
    virtual const char *fileSystemRepresentation();
    virtual std::wstring fileSystemRepresentationUnicode();
    virtual bool getFileSystemRepresentationMaxLength(char *buffer, size_t maxLength);
    virtual CLString *stringWithForwardSlashPathSepartor();
    virtual CLMutableString *stringByXMLEscapingEntities();
    virtual CLString *stringByAddingPercentEscapesUsingEncoding(CLStringEncoding encoding);
    virtual CLString *stringByReplacingPercentEscapesUsingEncoding(CLStringEncoding encoding);
    virtual CLString *absolutePathWithLocation(cl_string location);
    virtual CLString *relativePathWithLocation(cl_string location);
    virtual CLObject *propertyList();
    virtual CLObject *propertyListFromStringsFileFormat();
    virtual bool isMutable();
    virtual bool isUnicode();

    // True for the two shared placeholders.
    bool _isPlaceholderString() const;

protected:
    CLString() = default;
    ~CLString() override = default;
};
