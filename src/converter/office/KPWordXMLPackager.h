#pragma once

#include "converter/office/KPOfficeXMLPackager.h"

// Word documents: the package read by the Word import, or the copy of a Word
// template the Word export writes into.
class KPWordXMLPackager : public KPOfficeXMLPackager
{
public:
    static KPPackager *alloc();

    bool canConvertToDocument() override;
    void convertToDocument(MMDocument *document) override;
    bool canConvertFromDocumentUsingTemplate(KPPackager *templatePackager) override;
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager) override;

    // Fills a cover-page placeholder ("[Title]") of the template's glossary
    // and the content controls that show it; never raises.
    virtual void setGlossaryProperty(cl_string value, cl_string placeholder);
    virtual CLFileWrapper *setupResources();

protected:
    KPWordXMLPackager() = default;
};

// Elements of that qualified name below the element, in document order.
void cvtOfficeCollectElements(XMLElement *from, const char *name, CLArray *into);
