#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

class CLData;
class CLError;
class CLFileWrapper;
class CLMutableDictionary;
class CLString;
class KPConverter;
class KPPackager;
class MMDocument;
class XMLDocument;

// Makes a new packager object, not yet initialised.
using KPPackagerFactory = KPPackager *(*)();

// One file format the converter reads or writes: the format's package as a
// tree of file wrappers, the XML parts opened so far (kept until committed),
// and the conversions to and from the intermediate document.
class KPPackager : public CLObject
{
public:
    // Registry of format names, filled at program start by each packager.
    static void registerFormatFactoryFunc(cl_string format, KPPackagerFactory factory);
    // An autoreleased packager for an exactly matching format name.
    static KPPackager *packagerWithFormatConverter(cl_string format, KPConverter *converter);
    // A path or file reference as a file URI, percent-escaped when needed.
    static CLString *validate_uri(cl_string text);
    static bool hasForbiddenSymbols(cl_string text);
    // The parser's own words for a failed parse of an XML part, "" when it
    // gave none: the last line of the "Failed to load XML" reasons.
    static const char *parseFailureText(CLError *error);

    void dealloc() override;
    KPPackager *retain() override;
    KPPackager *autorelease() override;

    virtual KPPackager *initWithFormatConverter(cl_string format, KPConverter *converter);
    virtual CLString *fileFormat();
    virtual CLFileWrapper *fileWrapper();
    virtual XMLDocument *documentAtPath(cl_string path);
    virtual XMLDocument *documentAtPathDefaultContents(cl_string path, CLData *defaultContents);
    virtual XMLDocument *documentAtPathTemplateFile(cl_string path, CLFileWrapper *templateFile);
    virtual CLString *pathForDocument(XMLDocument *document);
    virtual void commitAllDocuments();
    virtual CLString *referenceTypeForFileExtension(cl_string extension);
    virtual void readFromFile(cl_string path);
    virtual void writeToFile(cl_string path);
    virtual void setFileWrapper(CLFileWrapper *wrapper);
    virtual bool canConvertToDocument();
    virtual void convertToDocument(MMDocument *document);
    virtual bool canConvertFromDocumentUsingTemplate(KPPackager *templatePackager);
    virtual void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager);

    KPConverter *converter() const { return _converter; }

protected:
    KPPackager() = default;

    CLMutableDictionary *xmlDocuments();
    // Makes this packager's package a new zip holding the template's entries.
    void setFileWrapperCopyingTemplate(KPPackager *templatePackager);

    KPConverter *_converter = nullptr;
    CLString *_format = nullptr;
    CLFileWrapper *_fileWrapper = nullptr;
    CLMutableDictionary *_xmlDocuments = nullptr;
};

// The older package format, which is the intermediate document's own package:
// reading hands the tree to the document, writing takes the document's tree.
class KPDPackager : public KPPackager
{
public:
    static KPDPackager *alloc();

    bool canConvertToDocument() override;
    void convertToDocument(MMDocument *document) override;
    bool canConvertFromDocumentUsingTemplate(KPPackager *templatePackager) override;
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager) override;

protected:
    KPDPackager() = default;
};
