/*
 * Compiles an XSLT stylesheet and applies it to one source document. The constructor parses,
 * checks and compiles, apply() runs the transformation once, and the first step that fails is
 * recorded in _failure. The object owns the stylesheet, context and result until it is destroyed.
 */
#include "core/XSLTTransformation.h"

#include "core/XMLInputPolicy.h"

#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltutils.h>

namespace {
namespace xsltdetail {

    // Swallows libxslt's messages; apply() judges success by the result and the context's state.
    void silentTransformError(void *, const char *, ...)
    {
    }

} // namespace xsltdetail
} // namespace

XSLTTransformation::XSLTTransformation(const char *stylesheet, size_t length)
{
    xmlDocPtr document = XMLInputPolicy::parseMemory(stylesheet, length);
    if (!document) {
        _failure = Failure::NotXML;
        return;
    }
    // Checked before compiling, because libxslt loads imported and included stylesheets while it
    // compiles.
    if (XMLInputPolicy::importsOtherFiles(document->children)) {
        xmlFreeDoc(document);
        _failure = Failure::ImportsFiles;
        return;
    }
    _stylesheet = xsltParseStylesheetDoc(document); // owns document from here on
    if (!_stylesheet) {
        // A failed compile leaves the document with the caller, so it is freed here.
        xmlFreeDoc(document);
        _failure = Failure::NotCompiled;
    }
}

XSLTTransformation::~XSLTTransformation()
{
    if (_result)
        xmlFreeDoc(_result);
    // The context refers to the stylesheet and therefore goes first.
    if (_context)
        xsltFreeTransformContext(_context);
    if (_stylesheet)
        xsltFreeStylesheet(_stylesheet);
}

bool XSLTTransformation::stripsSpace() const
{
    // stripAll is 1 when the stylesheet strips space in all elements by a wildcard.
    return _stylesheet && (_stylesheet->stripSpaces || _stylesheet->stripAll == 1);
}

xmlDocPtr XSLTTransformation::apply(xmlDocPtr source, const Parameters &parameters)
{
    // An existing context means apply() has already run, so a second call returns null.
    if (_failure != Failure::None || _context || !source)
        return nullptr;
    _context = xsltNewTransformContext(_stylesheet, source);
    if (!XMLInputPolicy::secureTransformContext(_context)) {
        _failure = Failure::NotPrepared;
        return nullptr;
    }
    xsltSetTransformErrorFunc(_context, nullptr, xsltdetail::silentTransformError);
    std::vector<const char *> texts;
    // Names and values alternate and a null ends the list: two parameters take 5 entries.
    texts.reserve(parameters.size() * 2 + 1);
    for (const auto &[name, value] : parameters) {
        texts.push_back(name.c_str());
        texts.push_back(value.c_str());
    }
    texts.push_back(nullptr);
    // Values are passed as literal text, not as XPath, so "1+1" arrives unchanged.
    if (xsltQuoteUserParams(_context, texts.data()) != 0) {
        _failure = Failure::BadParameters;
        return nullptr;
    }
    _result = xsltApplyStylesheetUser(_stylesheet, source, nullptr, nullptr, nullptr, _context);
    // A stopped or failed run can still leave a partial document, so the state is tested too.
    if (!_result || _context->state != XSLT_STATE_OK) {
        _failure = Failure::Failed;
        return nullptr;
    }
    // Stays owned by this object; the caller must not free it.
    return _result;
}
