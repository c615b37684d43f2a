#pragma once

#include "converter/KPPackager.h"

#include <initializer_list>

class CLArray;
class CLDate;
class CLDictionary;
class CLMutableDictionary;
class XMLElement;

extern const char *const KPOfficeXMLContentTypesPath;

// An Office Open XML package: parts by absolute path ("/word/document.xml"),
// parts made from a folder of part templates when the package lacks them,
// the content-types part, relationship parts with their id allocation, and
// the core and extended document properties.
class KPOfficeXMLPackager : public KPPackager
{
public:
    // Limits on a package from outside, checked before any part is read: a
    // document never needs more, and a zip bomb always does.
    static constexpr size_t kMaximumEntries = 100000;
    static constexpr uint64_t kMaximumInflatedBytes = uint64_t(2) << 30;
    static constexpr uint64_t kRatioCheckedFrom = uint64_t(1) << 20;
    static constexpr uint64_t kMaximumRatio = 200;

    static CLString *typeOfRelationship(XMLElement *relationship);
    static CLString *targetOfRelationship(XMLElement *relationship);
    static CLString *targetModeOfRelationship(XMLElement *relationship);
    // The content type written for a file of that extension that no part
    // declares itself.
    static const char *contentTypeForExtension(cl_string extension);

    void dealloc() override;
    void readFromFile(cl_string path) override;
    void convertToDocument(MMDocument *document) override;
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager) override;
    void commitAllDocuments() override;

    virtual void setTemplatesFileWrapper(CLFileWrapper *folder);
    virtual CLFileWrapper *templatesFileWrapper();
    virtual XMLDocument *documentAtPathOfficeType(
        cl_string path, cl_string officeType, bool registerType, CLData *contents);
    virtual CLArray *pathsAtContentType(cl_string contentType);
    virtual XMLDocument *relsForDocument(XMLDocument *part);
    virtual CLString *addRelationshipDocumentTargetMode(
        cl_string type, XMLDocument *source, cl_string target, cl_string targetMode);
    virtual void addExtensionContentType(cl_string extension, cl_string contentType);
    virtual void setContentTypeForPath(cl_string contentType, cl_string path);
    virtual CLString *contentTypeForPath(cl_string path);
    virtual XMLElement *relationshipForDocumentWithId(XMLDocument *part, cl_string id);
    virtual CLArray *relationshipForDocumentWithType(XMLDocument *part, cl_string shortType);
    virtual CLString *formatDate(CLDate *date);
    virtual void setCoreDocumentProperty(cl_string value, cl_string elementName);
    virtual bool removeCoreDocumentProperty(cl_string elementName);
    virtual void setAppDocumentProperty(cl_string value, cl_string elementName);
    virtual void setDocumentTitle(cl_string value);
    virtual void setDocumentCreator(cl_string value);
    virtual void setDocumentDateCreated(cl_string value);
    virtual void setDocumentDateModified(cl_string value);
    virtual void setDocumentRevision(cl_string value);
    virtual void setDocumentLastModified(cl_string value);

protected:
    KPOfficeXMLPackager() = default;

    XMLElement *contentTypesRoot();
    // The first of the resources' folders that exists becomes the templates
    // folder, unless one is set; without any the format cannot be converted.
    CLFileWrapper *setupTemplatesFromResources(std::initializer_list<const char *> folders);
    // Raises a converter error whose text names this packager's format.
    [[noreturn]] void raiseForFormat(const char *message);
    XMLDocument *propertiesPart(bool core);
    // The largest number that follows a stem of that many characters in the
    // file names of the parts of that type, 0 without any: the next part of a
    // kind is that plus one, whoever added the others.
    int largestPartNumberOfType(cl_string contentType, size_t stemLength);
    // Gives every file of the package a content type: one Default for each
    // extension that has neither a Default nor an Override for each file.
    void registerMissingContentTypes();

    CLFileWrapper *_templates = nullptr;
    CLMutableDictionary *_relsCache = nullptr;
};
