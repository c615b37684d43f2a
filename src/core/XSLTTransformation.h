#pragma once

#include <libxml/tree.h>
#include <libxslt/xsltInternals.h>
#include <string>
#include <utility>
#include <vector>

// One stylesheet applied to one document under the rules of XMLInputPolicy:
// the stylesheet is parsed as outside XML, refused when it imports or
// includes other files, and run without file or network access. Parameters
// are handed over as string values, so their text can never change the
// stylesheet's expressions. Errors are not printed; failure() tells the step
// that failed.
class XSLTTransformation
{
public:
    enum class Failure {
        None = 0,
        NotXML = 1,
        ImportsFiles = 2,
        NotCompiled = 3,
        NotPrepared = 4,
        BadParameters = 5,
        Failed = 6,
    };
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    XSLTTransformation(const char *stylesheet, size_t length);
    ~XSLTTransformation();
    XSLTTransformation(const XSLTTransformation &) = delete;
    XSLTTransformation &operator=(const XSLTTransformation &) = delete;

    // The result, owned by this object; null on failure. The source is only
    // read unless the stylesheet strips blank texts (stripsSpace()).
    xmlDocPtr apply(xmlDocPtr source, const Parameters &parameters);
    // The result handed over to the caller, who frees it.
    xmlDocPtr takeResult() { return std::exchange(_result, nullptr); }
    bool stripsSpace() const;

    Failure failure() const { return _failure; }
    // For xsltSaveResultToString, which follows the stylesheet's xsl:output.
    xsltStylesheetPtr stylesheet() const { return _stylesheet; }

private:
    xsltStylesheetPtr _stylesheet = nullptr;
    xsltTransformContextPtr _context = nullptr;
    xmlDocPtr _result = nullptr;
    Failure _failure = Failure::None;
};
