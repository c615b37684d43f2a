/*
 * Reads Word packages through the Word import and writes a map into a copy of a Word template
 * through the Word export. The packager itself holds no conversion logic: it checks its arguments,
 * prepares the template copy and hands itself to a short-lived importer or exporter as the package
 * to work on. Cover-page values are filled in separately, by finding the placeholder text in the
 * glossary and following its paragraph style to the content controls in the main document. The
 * path helpers walk child elements by name and compare texts in code.
 */
#include "converter/office/KPWordXMLPackager.h"

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/office/kp_wordxml_exporter.h"
#include "converter/office/kp_wordxml_import.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLException.h"
#include "core/CLMutableArray.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/cl_exception.h"

#include <string>

void cvtOfficeCollectElements(XMLElement *from, const char *name, CLArray *into)
{
    // The cast is unchecked, so the caller must pass an array that really is a CLMutableArray;
    // matches are added to whatever it already holds.
    from->collectDescendantsForName(name, static_cast<CLMutableArray *>(into));
}

namespace {

// The elements reached from the element through the path of child names, in
// document order, as the relative query of those steps would select them.
CLArray *elementsAlongPath(XMLElement *from, std::initializer_list<const char *> path)
{
    // Each step replaces the level with the matching children of all its elements. With the path
    // w:p, w:pPr the first level is the start element, the second its paragraphs, the third their
    // properties. An empty path gives back the start element, and a step without matches leaves
    // every later level empty.
    CLMutableArray *level = CLMutableArray::arrayWithCapacity(1);
    level->addObject(from);
    for (const char *name : path) {
        CLMutableArray *next = CLMutableArray::arrayWithCapacity(4);
        for (size_t i = 0; i < level->count(); ++i) {
            CLArray *found = static_cast<XMLElement *>(level->objectAtIndex(i))->elementsForName(name);
            for (size_t j = 0; j < found->count(); ++j)
                next->addObject(found->objectAtIndex(j));
        }
        level = next;
    }
    return level;
}

XMLElement *lastAlongPath(XMLElement *from, std::initializer_list<const char *> path)
{
    CLArray *found = elementsAlongPath(from, path);
    return found->count() ? static_cast<XMLElement *>(found->lastObject()) : nullptr;
}

bool textEquals(XMLElement *element, const std::string &text)
{
    // An element without a string value never matches, not even an empty text.
    CLString *value = element->stringValue();
    return value && text == value->UTF8String();
}

} // namespace

KPPackager *KPWordXMLPackager::alloc()
{
    return new KPWordXMLPackager();
}

CLFileWrapper *KPWordXMLPackager::setupResources()
{
    return setupTemplatesFromResources({ "docx", "dotx", "dotm" });
}

bool KPWordXMLPackager::canConvertToDocument()
{
    setupResources();
    return true;
}

void KPWordXMLPackager::convertToDocument(MMDocument *document)
{
    CL_PARAM_CHECK_TEXT(document, "doc");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    kp_wordxml_import importer(converter(), document, this);
    importer.perform();
}

bool KPWordXMLPackager::canConvertFromDocumentUsingTemplate(KPPackager *templatePackager)
{
    // The cast yields null both for a missing template and for a packager of another format, so
    // both raise here.
    if (!dynamic_cast<KPWordXMLPackager *>(templatePackager))
        raiseForFormat("Template is required to export to %s format");
    setupResources();
    return true;
}

void KPWordXMLPackager::convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager)
{
    CL_PARAM_CHECK_TEXT(document, "document");
    CL_PARAM_CHECK_TEXT(templatePackager, "tmpl");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    // The copy must be in place before the exporter runs, because the exporter writes into this
    // packager's own files.
    setFileWrapperCopyingTemplate(templatePackager);
    kp_wordxml_exporter exporter(converter(), document, this);
    exporter.perform();
}

void KPWordXMLPackager::setGlossaryProperty(cl_string value, cl_string placeholder)
{
    XMLDocument *glossary = nullptr;
    try {
        glossary = documentAtPathOfficeType("/word/glossary/document.xml", "glossaryDocument", true, nullptr);
    } catch (const cl_exception &) {
        // Opening the glossary may raise. A template without a usable one just keeps its cover
        // page as it is.
        return;
    }
    XMLElement *glossaryRoot = glossary ? glossary->rootElement() : nullptr;
    if (!glossaryRoot || placeholder.length() == 0 || value.length() == 0)
        return;
    // Texts are compared here, never put into a query, so any placeholder
    // or style name is safe.
    const std::string wanted = placeholder.cstr();
    CLMutableArray *texts = CLMutableArray::arrayWithCapacity(4);
    cvtOfficeCollectElements(glossaryRoot, "w:t", texts);
    for (size_t i = 0; i < texts->count(); ++i) {
        auto *text = static_cast<XMLElement *>(texts->objectAtIndex(i));
        // The whole text must match: the placeholder "[Title]" does not match a run reading
        // "[Title] ".
        if (!textEquals(text, wanted))
            continue;
        CLString *style = nullptr;
        // Climbs to the nearest w:docPartBody and takes the style of the last styled paragraph
        // directly in it. That style name is the only link from the glossary entry to the main
        // document.
        for (XMLNode *up = text->parent(); up && up->kind() == XMLElementKind; up = up->parent()) {
            if (up->name() && up->name()->isEqualToString("w:docPartBody")) {
                XMLElement *styleElement = lastAlongPath(static_cast<XMLElement *>(up), { "w:p", "w:pPr", "w:pStyle" });
                style = styleElement ? styleElement->stringValueForAttributeName("w:val") : nullptr;
                break;
            }
        }
        // The glossary text changes even when no style was found; only the search for content
        // controls depends on the style.
        text->setStringValue(value);
        XMLDocument *document = style ? documentAtPath("/word/document.xml") : nullptr;
        if (!document || !document->rootElement())
            continue;
        const std::string styleName = style->UTF8String();
        CLMutableArray *controls = CLMutableArray::arrayWithCapacity(4);
        cvtOfficeCollectElements(document->rootElement(), "w:sdt", controls);
        for (size_t j = 0; j < controls->count(); ++j) {
            auto *control = static_cast<XMLElement *>(controls->objectAtIndex(j));
            // A control belongs to the placeholder when one of its w:docPart values equals the
            // style name, compared exactly.
            CLArray *parts = elementsAlongPath(control, { "w:sdtPr", "w:placeholder", "w:docPart" });
            bool matches = false;
            for (size_t k = 0; k < parts->count() && !matches; ++k) {
                CLString *name = static_cast<XMLElement *>(parts->objectAtIndex(k))->stringValueForAttributeName("w:val");
                matches = name && styleName == name->UTF8String();
            }
            if (!matches)
                continue;
            // Only the last text reached through paragraph and run is replaced, so other runs of
            // the control keep their text.
            if (XMLElement *shown = lastAlongPath(control, { "w:sdtContent", "w:p", "w:r", "w:t" }))
                shown->setStringValue(value);
        }
    }
}
