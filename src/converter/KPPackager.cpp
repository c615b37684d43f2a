/*
 * Maps format names to packager factories and gives packagers their shared handling of a package.
 * A packager is made by name, gets its tree from readFromFile or setFileWrapper, and parses XML
 * parts on demand into a cache keyed by path. Callers edit those cached documents in place.
 * commitAllDocuments serialises them back into the tree and writeToFile then saves the tree, so an
 * edit reaches the disk only if the commit comes first. The conversion methods are stubs in the
 * base class; the packager at the end implements them by sharing its tree with the document.
 */
#include "converter/KPPackager.h"

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/office/KPPPTXMLPackager.h"
#include "converter/office/KPWordXMLPackager.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableString.h"
#include "core/CLPropertyListSerialization.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLEmptyDocument.h"

#include <map>
#include <mutex>
#include <string>

namespace kppackagerdetail {

// Where a cached part remembers the path it was cached under.
CLStringConst kPackagerPathKey = { "KPPackagerPartPath", 0, nullptr };

// The mutex guards the map once registry() has returned it. Code that reads or changes the
// factories has to hold it.
struct Registry
{
    std::mutex mutex;
    std::map<std::string, KPPackagerFactory> factories;
};

KPPackager *makeKPD()
{
    return KPDPackager::alloc();
}

KPPackager *makeZT3()
{
    return ZT3Packager::alloc();
}

// The packagers this library holds. Registered in code, not by static
// initialisers, so that a linker dropping an unreferenced object file cannot
// lose a format.
Registry &registry()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // the built-in names are filled in without the mutex. The object is never deleted and stays
    // usable while other statics are destroyed at exit.
    static Registry *shared = [] {
        auto *made = new Registry;
        for (const char *name : { "application/zentalymac", "KPD", "ZTD" })
            made->factories.emplace(name, &makeKPD);
        for (const char *name : { "application/zentaly", "KPP", "ZT3", "ZTDX" })
            made->factories.emplace(name, &makeZT3);
        for (const char *name : { "application/msword-docx", "DOCX", "DOCM", "DOTX", "DOTM" })
            made->factories.emplace(name, &KPWordXMLPackager::alloc);
        for (const char *name : { "application/mspowerpoint-pptx", "PPTX", "POTX", "PPSX" })
            made->factories.emplace(name, &KPPPTXMLPackager::alloc);
        return made;
    }();
    return *shared;
}

bool isForbidden(unsigned char byte)
{
    // Control characters, the space, DEL and every byte of a multi-byte UTF-8 character are caught
    // here. The switch adds the printable ASCII exceptions, the percent sign among them.
    if (byte <= 0x20 || byte >= 0x7F)
        return true;
    switch (byte) {
    case 0x22: case 0x23: case 0x25: case 0x3B: case 0x3C: case 0x3E: case 0x5B: case 0x5C:
    case 0x5D: case 0x5E: case 0x60: case 0x7B: case 0x7C: case 0x7D:
        return true;
    default:
        return false;
    }
}

bool hasDriveLetter(const std::string &text)
{
    const size_t colonBackslash = text.find(":\\");
    const size_t colonSlash = text.find(":/");
    return colonBackslash == 1 || colonSlash == 1;
}

} // namespace kppackagerdetail

using namespace kppackagerdetail;

void KPPackager::registerFormatFactoryFunc(cl_string format, KPPackagerFactory factory)
{
    CL_PARAM_CHECK_TEXT(!format.isNull(), "format");
    CL_PARAM_CHECK_TEXT(factory, "func");
    Registry &shared = registry();
    std::lock_guard guard(shared.mutex);
    // emplace leaves an existing entry alone and reports false, so a second registration raises
    // and the first factory stays in place. The built-in names count as registered too.
    if (!shared.factories.emplace(format.cstr(), factory).second)
        CLException::raiseFormat(KPConverterException, "packager has already been registered for format %s",
            format.cstr());
}

KPPackager *KPPackager::packagerWithFormatConverter(cl_string format, KPConverter *converter)
{
    CL_PARAM_CHECK_TEXT(!format.isNull(), "format");
    CL_PARAM_CHECK_TEXT(converter, "converter");
    KPPackagerFactory factory = nullptr;
    {
        // The lock covers only the lookup. The factory runs after it is released, so a packager's
        // constructor could use the registry without deadlocking on this non-recursive mutex.
        Registry &shared = registry();
        std::lock_guard guard(shared.mutex);
        auto found = shared.factories.find(format.cstr());
        // The match is exact and case-sensitive. raiseFormat must not return here, because the
        // line after it dereferences the iterator.
        if (found == shared.factories.end())
            CLException::raiseFormat(KPConverterException,
                "packager has not been registered for format %s", format.cstr());
        factory = found->second;
    }
    CL_PARAM_CHECK_TEXT(factory, "func");
    KPPackager *packager = factory();
    CL_PARAM_CHECK_TEXT(packager, "packager");
    // The result of the initialiser is not used, so an override has to initialise this same object
    // and cannot substitute another one.
    packager->initWithFormatConverter(format, converter);
    return packager->autorelease();
}

bool KPPackager::hasForbiddenSymbols(cl_string text)
{
    const char *bytes = text.cstr();
    if (!bytes)
        return false;
    for (; *bytes; ++bytes) {
        if (isForbidden(static_cast<unsigned char>(*bytes)))
            return true;
    }
    return false;
}

const char *KPPackager::parseFailureText(CLError *error)
{
    // A missing error, a missing dictionary and a reason that is not a string all end in "", so
    // the result can go straight into a %s.
    CLDictionary *info = error ? error->userInfo() : nullptr;
    auto *reason = info ? dynamic_cast<CLString *>(info->objectForKey(CLLocalizedFailureReasonErrorKey.clString()))
                        : nullptr;
    return reason && reason->UTF8String() ? reason->UTF8String() : "";
}

CLString *KPPackager::validate_uri(cl_string text)
{
    const std::string original = text.cstr() ? text.cstr() : "";
    std::string candidate = original;
    bool escape = true;
    if (original.rfind("file:", 0) == 0 && original.rfind("file://", 0) != 0)
        candidate = "file://" + original.substr(5);
    else if (original.rfind('/', 0) == 0 || hasDriveLetter(original))
        candidate = "file://" + original;
    else
        escape = false;
    if (escape && hasForbiddenSymbols(candidate.c_str())) {
        static const char hex[] = "0123456789ABCDEF";
        std::string escaped;
        for (unsigned char byte : candidate) {
            if (isForbidden(byte)) {
                // Each byte becomes two hex digits, high half first: a space, 0x20, gives hex[2]
                // and hex[0], so "%20". Multi-byte characters are escaped byte by byte.
                escaped += '%';
                escaped += hex[byte >> 4];
                escaped += hex[byte & 15];
            } else {
                escaped += static_cast<char>(byte);
            }
        }
        candidate = escaped;
    }
    // Only text that was not escaped can still hold a quote or a backslash here, since both are
    // forbidden bytes. Quotes are dropped and backslashes turned round.
    std::string cleaned;
    for (char c : candidate) {
        if (c == '"')
            continue;
        cleaned += c == '\\' ? '/' : c;
    }
    return CLMutableString::stringWithString(cleaned);
}

KPPackager *KPPackager::initWithFormatConverter(cl_string format, KPConverter *converter)
{
    CL_PARAM_CHECK_TEXT(converter, "converter");
    CLObject::init();
    // The converter is borrowed, not retained, and dealloc does not release it. It has to outlive
    // the packager.
    _converter = converter;
    // An empty or null format leaves _format null, so fileFormat() can return null.
    if (!format.isNull() && format.length() > 0)
        _format = CLString::stringWithString(format)->retain();
    return this;
}

void KPPackager::dealloc()
{
    for (CLObject *owned : { static_cast<CLObject *>(_format), static_cast<CLObject *>(_fileWrapper),
             static_cast<CLObject *>(_xmlDocuments) }) {
        if (owned)
            owned->release();
    }
    _format = nullptr;
    _fileWrapper = nullptr;
    _xmlDocuments = nullptr;
    CLObject::dealloc();
}

KPPackager *KPPackager::retain()
{
    CLObject::retain();
    return this;
}

KPPackager *KPPackager::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLString *KPPackager::fileFormat()
{
    return _format;
}

CLFileWrapper *KPPackager::fileWrapper()
{
    return _fileWrapper;
}

CLMutableDictionary *KPPackager::xmlDocuments()
{
    // Created on first use. The methods that read _xmlDocuments directly therefore take null to
    // mean that no part has been opened yet.
    if (!_xmlDocuments)
        _xmlDocuments = CLMutableDictionary::alloc()->init();
    return _xmlDocuments;
}

XMLDocument *KPPackager::documentAtPath(cl_string path)
{
    return documentAtPathDefaultContents(path, nullptr);
}

XMLDocument *KPPackager::documentAtPathTemplateFile(cl_string path, CLFileWrapper *templateFile)
{
    return documentAtPathDefaultContents(path, templateFile ? templateFile->regularFileContents() : nullptr);
}

// Returns the one shared document for a path, parsing it on the first request. Without default
// contents a missing entry gives null; with them the entry is added to the tree and the default is
// used when it has no data of its own.
XMLDocument *KPPackager::documentAtPathDefaultContents(cl_string path, CLData *defaultContents)
{
    CL_PARAM_CHECK_TEXT(!path.isNull(), "filepath");
    CL_PARAM_CHECK_TEXT(_fileWrapper, "_fileWrapper");
    CLString *key = CLString::stringWithString(path);
    // The cache comes first, so callers asking for the same path edit the same document and
    // default contents no longer matter once a part is open.
    if (auto *cached = dynamic_cast<XMLDocument *>(xmlDocuments()->objectForKey(key)))
        return cached;
    CLFileWrapper *entry = nullptr;
    if (defaultContents) {
        entry = _fileWrapper->addFileWrapperAtPath(path);
        CL_PARAM_CHECK_TEXT(entry, "file");
    } else {
        entry = _fileWrapper->lookupFileWrapperAtPath(path);
        if (!entry)
            return nullptr;
    }
    CLData *data = entry->isRegularFile() ? entry->regularFileContents() : nullptr;
    if (!data)
        data = defaultContents;
    XMLDocument *document = nullptr;
    // Data that is present but empty does not count as a parse failure; it gives a new empty
    // document.
    if (data && data->length() > 0) {
        CLError *error = nullptr;
        document = XMLDocument::alloc()->initWithDataOptionsError(data, 0, &error);
        if (!document) {
            CLString *tree = _fileWrapper->preferredFilename();
            CLException::raiseFormat(KPConverterException, "Failed to load XML from %s/%s\n%s",
                tree ? tree->UTF8String() : "", path.cstr(), parseFailureText(error));
        }
    } else {
        document = XMLNewEmptyDocument();
    }
    // Takes over the creation reference and drops it on return. From then on the cache keeps the
    // document alive, so the caller gets a borrowed pointer.
    const auto owned = CLRef<XMLDocument>::adopt(document);
    xmlDocuments()->setObjectForKey(document, key);
    document->userInfo()->setObjectForKey(key, kppackagerdetail::kPackagerPathKey.clString());
    return document;
}

CLString *KPPackager::pathForDocument(XMLDocument *document)
{
    CL_PARAM_CHECK_TEXT(_xmlDocuments, "_xmlDocuments");
    // The path the document was cached under, checked against the cache, so a
    // package of many parts is not searched part by part.
    if (document) {
        auto *path = dynamic_cast<CLString *>(document->userInfo()->objectForKey(kppackagerdetail::kPackagerPathKey.clString()));
        // The remembered path counts only if the cache still holds this very document under it.
        // Otherwise the search below compares pointers one by one.
        if (path && _xmlDocuments->objectForKey(path) == document)
            return path;
    }
    CLArray *keys = _xmlDocuments->allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        auto *key = static_cast<CLString *>(keys->objectAtIndex(i));
        if (_xmlDocuments->objectForKey(key) == document)
            return key;
    }
    return nullptr;
}

// Copies each cached document into its entry in the tree. The documents stay cached, so editing
// may go on and a later commit writes them again.
void KPPackager::commitAllDocuments()
{
    if (!_xmlDocuments || !_fileWrapper)
        return;
    CLArray *keys = _xmlDocuments->allKeys();
    for (size_t i = 0; i < keys->count(); ++i) {
        auto *key = static_cast<CLString *>(keys->objectAtIndex(i));
        auto *document = dynamic_cast<XMLDocument *>(_xmlDocuments->objectForKey(key));
        // Entries are looked up, not created: a part whose entry was removed from the tree after
        // it was opened fails the check below.
        CLFileWrapper *file = _fileWrapper->lookupFileWrapperAtPath(key);
        CL_PARAM_CHECK_TEXT(document && file, "doc && file");
        CLData *data = document->XMLData();
        CL_PARAM_CHECK_TEXT(data, "data");
        file->setRegularFileContents(data);
    }
}

namespace {

// The list is the application's own, which names its kinds in capitals and
// pictures "IMAGE"; attachments and the exporters' filters take the
// reference type names ("picture", "sound" ...).
CLString *referenceTypeOfKind(CLString *kind)
{
    CLString *lower = kind->lowercaseString();
    return lower->isEqualToString("image") ? CLString::stringWithString("picture") : lower;
}

} // namespace

CLString *KPPackager::referenceTypeForFileExtension(cl_string extension)
{
    // Both sides are compared in lower case, so "JPG" finds a listed "jpg". The property list maps
    // a kind to an array of extensions and is read anew on each call; if it is absent, unreadable
    // or has no match, the answer is "file".
    CLString *wanted = CLString::stringWithString(extension)->lowercaseString();
    CLZipFileWrapper *resources = _converter->resources();
    CLFileWrapper *file = resources ? resources->lookupFilename("RefFileTypes.plist") : nullptr;
    CLData *data = file ? file->regularFileContents() : nullptr;
    auto *types = dynamic_cast<CLDictionary *>(data
            ? CLPropertyListSerialization::propertyListFromDataMutabilityOptionFormatErrorDescription(
                  data, 0, nullptr, nullptr)
            : nullptr);
    if (types) {
        CLArray *names = types->allKeys();
        for (size_t i = 0; i < names->count(); ++i) {
            CLObject *name = names->objectAtIndex(i);
            auto *extensions = dynamic_cast<CLArray *>(types->objectForKey(name));
            for (size_t j = 0; extensions && j < extensions->count(); ++j) {
                auto *candidate = dynamic_cast<CLString *>(extensions->objectAtIndex(j));
                if (candidate && candidate->lowercaseString()->isEqualToString(wanted))
                    return referenceTypeOfKind(static_cast<CLString *>(name));
            }
        }
    }
    return CLString::stringWithString("file");
}

void KPPackager::readFromFile(cl_string path)
{
    const auto file = CLRef<CLZipFileWrapper>::adopt(CLZipFileWrapper::alloc()->initWithPath(path));
    CL_PARAM_CHECK_TEXT(file, "file");
    file->setPreferredFilename(CLString::stringWithString(path)->lastPathComponent());
    // setFileWrapper takes its own reference, so the one held by the local CLRef can go when this
    // method returns.
    setFileWrapper(file.get());
}

void KPPackager::writeToFile(cl_string path)
{
    CL_PARAM_CHECK_TEXT(_fileWrapper, "_fileWrapper");
    _fileWrapper->writeToFileAtomicallyUpdateFilenames(path, true, true);
}

void KPPackager::setFileWrapper(CLFileWrapper *wrapper)
{
    if (wrapper == _fileWrapper)
        return;
    // The new tree is retained before the old one is released, in case the old one holds the last
    // other reference to it.
    if (wrapper)
        wrapper->retain();
    if (_fileWrapper)
        _fileWrapper->release();
    _fileWrapper = wrapper;
}

void KPPackager::setFileWrapperCopyingTemplate(KPPackager *templatePackager)
{
    CLRef<CLZipFileWrapper> package;
    if (CLFileWrapper *templateTree = templatePackager ? templatePackager->fileWrapper() : nullptr)
        package = CLRef<CLZipFileWrapper>::adopt(static_cast<CLZipFileWrapper *>(
            CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(templateTree->fileWrappers())));
    // A null template, or one that has no tree yet, leaves the package empty and fails here.
    CL_PARAM_CHECK_TEXT(package, "file");
    setFileWrapper(package.get());
}

bool KPPackager::canConvertToDocument()
{
    // The base class refuses both directions. A subclass that answers true must also override the
    // matching convert method, whose base version only asserts.
    return false;
}

void KPPackager::convertToDocument(MMDocument *)
{
    CL_ASSERT_FAIL("Subclass responsibility");
}

bool KPPackager::canConvertFromDocumentUsingTemplate(KPPackager *)
{
    return false;
}

void KPPackager::convertFromDocumentUsingTemplate(MMDocument *, KPPackager *)
{
    CL_ASSERT_FAIL("Subclass responsibility");
}

KPDPackager *KPDPackager::alloc()
{
    return new KPDPackager();
}

bool KPDPackager::canConvertToDocument()
{
    return true;
}

void KPDPackager::convertToDocument(MMDocument *document)
{
    // The document and this packager now hold the same tree object, each with its own reference,
    // so a change made through one is seen by the other.
    document->setFileWrapper(_fileWrapper);
}

bool KPDPackager::canConvertFromDocumentUsingTemplate(KPPackager *)
{
    return true;
}

void KPDPackager::convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *)
{
    // The template is not used. XML edits the document has not committed are not in the tree yet,
    // but as the tree is shared, a later commit by the document still reaches it.
    setFileWrapper(document->fileWrapper());
}
