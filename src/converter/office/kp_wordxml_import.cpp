/*
 * Builds a map document out of a Word package: title and heading paragraphs become branches, the
 * text below them becomes RTF notes, and pictures, comments, fields and bookmarks become
 * properties of the branch being read. Control runs from perform() through walkBody() down to the
 * body, paragraph, run and property handlers, which pass their findings on through shared members:
 * the gathered run, the open bookmarks and fields, the current branch and its unfinished note.
 * applyParagraphRun() decides where gathered text goes, and setCurrentBranch() hands a finished
 * note to its branch. References may point forward, so connections are collected during the walk
 * and resolved after it.
 */
#include "converter/office/kp_wordxml_import.h"

#include "converter/KPCalendar.h"
#include "converter/ConverterFiles.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/kp_node.h"
#include "converter/office/KPWordXMLPackager.h"
#include "converter/office/kp_wordxml_exporter.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLDateComponents.h"
#include "core/CLException.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLRTFUtility.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/RTFWriter.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/XMLInputPolicy.h"
#include "core/XMLPtrSupport.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>

namespace {

// Paths start at the package root. A relationship target without a leading slash gets "/word/" put
// before it where it is looked up.
const char *const kDocumentPath = "/word/document.xml";
const char *const kDocumentRelationshipsPath = "/word/_rels/document.xml.rels";

std::string wiText(CLString *string)
{
    // A null string and a string without UTF-8 form both give an empty result, so callers test for
    // empty() alone. The result is a copy and stays usable after the CLString is released.
    return string && string->UTF8String() ? std::string(string->UTF8String()) : std::string();
}

// The walk reads the parsed parts through libxml2 itself: a document of many
// thousand paragraphs would otherwise get a wrapper, a child list and a name
// string per element it only reads once.

// Names are matched as the wrappers spell them: "prefix:local" when the
// node's namespace has a prefix, the local name alone otherwise.
bool wiNamed(const xmlNode *node, const char *name)
{
    // The type test lets text nodes and comments drop out early, and a null node simply does not
    // match.
    return node && node->type == XML_ELEMENT_NODE && XMLPtrSupport::hasName(node, name);
}

std::string wiName(const xmlNode *node)
{
    // Gives the spelling wiNamed() compares with, so a handler can fetch the name once and test it
    // down a chain. Null gives an empty name, which none of the chains knows.
    if (!node || !node->name)
        return {};
    std::string name;
    if (node->ns && node->ns->prefix && *node->ns->prefix) {
        name = reinterpret_cast<const char *>(node->ns->prefix);
        name += ':';
    }
    name += reinterpret_cast<const char *>(node->name);
    return name;
}

// The text of an element or attribute, its descendants' texts joined.
std::string wiContent(const xmlNode *node)
{
    if (!node)
        return {};
    // The common case, a single text child, is copied without libxml2 building a buffer first.
    // Several children, CDATA or entity references go through xmlNodeGetContent(), whose buffer
    // belongs to the caller and has to be given back with xmlFree().
    const xmlNode *only = node->children;
    if (only && !only->next && only->type == XML_TEXT_NODE)
        return only->content ? std::string(reinterpret_cast<const char *>(only->content)) : std::string();
    xmlChar *content = xmlNodeGetContent(node);
    std::string text = content ? std::string(reinterpret_cast<const char *>(content)) : std::string();
    xmlFree(content);
    return text;
}

const xmlNode *wiAttributeNode(const xmlNode *element, const char *name)
{
    // Returning the node instead of its text lets a caller tell a missing attribute from an empty
    // one, as parseRunProperty() does for w:val. The cast works because xmlAttr begins with the
    // same fields as xmlNode, children included, which is what wiContent() reads.
    for (const xmlAttr *attribute = element ? element->properties : nullptr; attribute; attribute = attribute->next) {
        if (XMLPtrSupport::hasName(attribute, name))
            return reinterpret_cast<const xmlNode *>(attribute);
    }
    return nullptr;
}

std::string wiAttribute(const xmlNode *element, const char *name)
{
    // A missing attribute and an empty one both come back as an empty string.
    return wiContent(wiAttributeNode(element, name));
}

// The element children of an element, in order; text nodes left out.
template <typename Visit>
void wiEachChild(xmlNode *parent, Visit visit)
{
    // The next pointer is read after the visitor returns, so a visitor must not unlink or free the
    // child it is given.
    for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            visit(child);
    }
}

xmlNode *wiFirstChild(xmlNode *parent, const char *name)
{
    // A null parent gives null, so lookups can be nested without a check at each level, as in
    // wiFirstChild(wiFirstChild(run, "w:rPr"), "w:rStyle").
    for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next) {
        if (wiNamed(child, name))
            return child;
    }
    return nullptr;
}

// The descendants of that name in document order, those inside a match too.
template <typename Visit>
void wiEachDescendant(xmlNode *parent, const char *name, Visit visit)
{
    wiEachChild(parent, [&](xmlNode *child) {
        if (wiNamed(child, name))
            visit(child);
        wiEachDescendant(child, name, visit);
    });
}

xmlNode *wiRoot(XMLDocument *document)
{
    // The node belongs to the document and lives no longer than it. A null document gives a null
    // root, which the walking helpers treat as an element without children.
    XMLElement *root = document ? document->rootElement() : nullptr;
    return root ? static_cast<xmlNode *>(root->xmlPtr()) : nullptr;
}

std::string wiLower(std::string text)
{
    // The lambda takes unsigned char because std::tolower() is undefined for negative values,
    // which a plain char may hold for the bytes of non-ASCII UTF-8 text.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool wiStartsWith(const std::string &text, const char *prefix)
{
    // With a start position of 0, rfind() can only match at the front and does not scan the rest.
    // An empty prefix matches every text, so callers with a computed prefix have to rule that out
    // themselves.
    return text.rfind(prefix, 0) == 0;
}

// The id of the last style of that display name; compared in code, so no
// name taken from the document ever becomes part of a query.
std::string wiStyleIdNamed(XMLDocument *styles, const char *name, bool *found)
{
    // The found flag is needed because an empty result has two meanings: no style has that name,
    // or the style has no w:styleId. The comparison is case-sensitive, so "heading 1" does not
    // match "Heading 1".
    xmlNode *last = nullptr;
    wiEachChild(wiRoot(styles), [&](xmlNode *style) {
        if (!wiNamed(style, "w:style"))
            return;
        wiEachChild(style, [&](xmlNode *child) {
            if (wiNamed(child, "w:name") && wiAttribute(child, "w:val") == name)
                last = style;
        });
    });
    *found = last != nullptr;
    return last ? wiAttribute(last, "w:styleId") : std::string();
}

// One safe file name component: no folders, no dot-only names, nothing a
// file system reads as special.
std::string wiSafeComponent(std::string name)
{
    // May return an empty string, for instance for "..", so the caller needs a name to fall back
    // on.
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    name.erase(std::remove_if(name.begin(), name.end(),
                   [](unsigned char c) { return c < 0x20 || c == ':' || c == '*' || c == '?' || c == '"'
                                             || c == '<' || c == '>' || c == '|' || c == 0x7F; }),
        name.end());
    // Leading dots and blanks are stripped after the special characters, since removing those can
    // bring a dot to the front: "a/:..b*.png" is cut to ":..b*.png", becomes "..b.png" and ends as
    // "b.png".
    while (!name.empty() && (name.front() == '.' || name.front() == ' '))
        name.erase(0, 1);
    // The front is cut, not the end, so that the extension survives: of a name of 250 bytes the
    // first 50 go.
    if (name.size() > 200)
        name.erase(0, name.size() - 200);
    return name;
}

} // namespace

// The three pointers are kept without a retain and the destructor does not release them, so they
// must outlive the importer. The RTF writer is created here and is the importer's own.
kp_wordxml_import::kp_wordxml_import(KPConverter *converter, MMDocument *document, KPWordXMLPackager *packager)
    : _converter(converter)
    , _document(document)
    , _packager(packager)
{
    _rtf = RTFWriter::alloc()->init();
}

kp_wordxml_import::~kp_wordxml_import()
{
    // Setting null drops the reference held on a picture that was read but not placed, as happens
    // when the walk ends in an exception.
    setPendingFile(nullptr);
    if (_rtf)
        _rtf->release();
}

void kp_wordxml_import::warn(const char *format, const char *argument)
{
    // A null argument selects the call without one, so a format that holds %s has to come with a
    // non-null argument.
    if (argument)
        _converter->addWarning(format, argument);
    else
        _converter->addWarning(format);
}

void kp_wordxml_import::setPendingFile(CLFileWrapper *file)
{
    // The new file is retained before the old one is released: when both are the same object,
    // releasing first could destroy it while it is being stored.
    if (file)
        file->retain();
    if (_pendingFile)
        _pendingFile->release();
    _pendingFile = file;
}

void kp_wordxml_import::perform()
{
    CL_PARAM_CHECK_TEXT(_converter->outputFilePath(), "basepath");
    std::string resources = wiText(_converter->propertyString("OutputResourcesFilePath"));
    // writeResource() hands out paths below this folder as attachment targets, so the folder is
    // made absolute; if that fails it is used as given. Without the property _resourcesPath stays
    // empty and writeResource() refuses to write.
    if (!resources.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(resources, error);
        _resourcesPath = error ? resources : absolute.string();
    }
    _defaultTitle = wiText(_converter->propertyString("import-default_title"));

    // The main part is fetched as raw bytes rather than as a parsed document, because walkBody()
    // streams it. The smaller parts below are searched by name or id and are loaded whole.
    CLFileWrapper *documentEntry = _packager->fileWrapper()->lookupFileWrapperAtPath(kDocumentPath);
    CLData *documentBytes = documentEntry && documentEntry->isRegularFile() ? documentEntry->regularFileContents() : nullptr;
    CL_PARAM_CHECK_TEXT(documentBytes && documentBytes->length() > 0, "document");
    _stylesPart = _packager->documentAtPath("/word/styles.xml");
    CL_PARAM_CHECK_TEXT(_stylesPart, "styles");
    _settingsPart = _packager->documentAtPath("/word/settings.xml");
    CL_PARAM_CHECK_TEXT(_settingsPart, "settings");
    // No check follows, unlike for styles and settings: for a null part wiRoot() gives null, the
    // comment index stays empty and a lookup merely warns.
    _commentsPart = _packager->documentAtPathOfficeType("/word/comments.xml", "wordprocessingml.comments", true, nullptr);

    // The old content is dropped only after the required parts have been fetched and checked.
    _document->removeAllRootBranches();

    bool found = false;
    _titleStyle = wiStyleIdNamed(_stylesPart, "Title", &found);
    if (!found)
        warn("w: Title style not found");
    // Covers both a missing style and one without an id. applyParagraphStyle() ignores empty ids,
    // so an empty _titleStyle would match no paragraph.
    if (_titleStyle.empty())
        _titleStyle = "Title";
    std::string heading = wiStyleIdNamed(_stylesPart, "heading 1", &found);
    if (!found) {
        warn("w: heading1 style not found");
        _headingPrefix = "Heading";
    } else {
        // The prefix is the id of the first heading style without its last character, so
        // "Heading1" gives "Heading" and a localized "Titre1" gives "Titre"; applyParagraphStyle()
        // then reads the level from what follows the prefix. The fallback for an empty id also
        // keeps pop_back() from being called on an empty string, which is undefined.
        if (heading.empty())
            heading = "Heading1";
        heading.pop_back();
        _headingPrefix = heading;
    }

    walkBody(documentBytes);
    // Titles are tidied and notes attached when the next branch opens. Nothing opens after the
    // last one, so without this call its note would be lost.
    setCurrentBranch(nullptr);

    // A body that opened no branch would leave a document without a root, so one is added under a
    // fixed title.
    CLArray *roots = _document->rootBranches();
    if (!roots || roots->count() == 0)
        _document->addRootBranchWithTitle("Subject");

    // Runs only now because a REF field may name a bookmark further down, and _anchorBranches is
    // complete only after the walk. commitAllDocuments() stays last so that it follows every
    // change made to the document.
    resolveConnections();
    importBibliographySources();
    _document->commitAllDocuments();
}

// Document walk -------------------------------------------------------------

// The body is read as a stream, one child of it at a time: each is built as
// a small tree, read and freed before the next, so a long document is never
// held whole and its nodes are freed while still in the cache. A document
// that is not well-formed ends the import, as it would have before any of it
// was read.
void kp_wordxml_import::walkBody(CLData *bytes)
{
    xmlTextReaderPtr reader
        = XMLInputPolicy::readerForMemory(static_cast<const char *>(bytes->bytes()), bytes->length());
    CL_PARAM_CHECK_TEXT(reader, "document");
    // Frees the reader on each way out, including an exception raised by one of the handlers or by
    // the error branch below.
    const std::unique_ptr<xmlTextReader, void (*)(xmlTextReaderPtr)> owned(reader, xmlFreeTextReader);
    bool rooted = false;
    bool inBody = false;
    int status = xmlTextReaderRead(reader);
    // Depth 0 is the root element, depth 1 its children such as w:body, depth 2 the paragraphs and
    // tables. The status is 1 while there are nodes, 0 at the end of the input and negative after
    // a parse error. Branches that end in continue have already moved the reader with
    // xmlTextReaderNext(), so they must not reach the read at the bottom, which would pass over a
    // node.
    while (status == 1) {
        const int type = xmlTextReaderNodeType(reader);
        const int depth = xmlTextReaderDepth(reader);
        if (type == XML_READER_TYPE_ELEMENT && depth == 0) {
            rooted = true;
        } else if (type == XML_READER_TYPE_ELEMENT && depth == 1 && !inBody) {
            // An element before the body is stepped over with all its content, so its children are
            // not mistaken for paragraphs at depth 2.
            if (!wiNamed(xmlTextReaderCurrentNode(reader), "w:body")) {
                status = xmlTextReaderNext(reader);
                continue;
            }
            // An empty element has no end event. Waiting for one would leave inBody set and take
            // the children of a later sibling for body content.
            if (xmlTextReaderIsEmptyElement(reader))
                break;
            inBody = true;
        } else if (type == XML_READER_TYPE_END_ELEMENT && depth == 1 && inBody) {
            // The status is still 1 here, so leaving early does not count as an error below.
            break;
        } else if (type == XML_READER_TYPE_ELEMENT && depth == 2 && inBody) {
            // The expanded subtree belongs to the reader and is gone once the reader moves on.
            // Handlers must therefore copy what they want to keep and may not store node pointers
            // from the body. A null result means that the element could not be parsed to its end.
            xmlNode *child = xmlTextReaderExpand(reader);
            if (!child) {
                status = -1;
                break;
            }
            {
                // Each paragraph's temporaries go with its own pool instead
                // of piling up for the end of the run.
                CLAutoreleasePoolScope paragraphPool;
                parseBodyElement(child);
            }
            status = xmlTextReaderNext(reader);
            continue;
        }
        status = xmlTextReaderRead(reader);
    }
    // The parser's message may be missing, so it is tested before use, as is the package's file
    // name.
    if (status < 0) {
        const xmlError *error = xmlGetLastError();
        CLString *tree = _packager->fileWrapper()->preferredFilename();
        CLException::raiseFormat(KPConverterException, "Failed to load XML from %s/%s\n%s",
            tree ? tree->UTF8String() : "", kDocumentPath, error && error->message ? error->message : "");
    }
    CL_PARAM_CHECK_TEXT(rooted, "document");
}

void kp_wordxml_import::parseBodyElement(xmlNode *element)
{
    // Bookmark and comment marks can stand between elements at any level, so each handler from the
    // body down to the run offers its element to these two first. They return true when they have
    // consumed it.
    if (parseBookmarks(element) || parseComments(element))
        return;
    const std::string name = wiName(element);
    if (name == "w:p") {
        wiEachChild(element, [this](xmlNode *child) { parseParagraphElement(child); });
        // The end of a paragraph ends the title, even if the paragraph was empty. With a heading
        // "A" followed by "x" and "y", the first paragraph gives the title and the other two go to
        // the note.
        if (!_titleComplete)
            applyBranchTitle(true);
        // The line break is added only once the note has content, so the heading itself leaves no
        // blank line at its top. It goes through applyParagraphRun() like other text, which drops
        // it inside a table of contents, and \pard then resets the paragraph formatting.
        if (!_rtf->isEmpty()) {
            _runText += "\n";
            applyParagraphRun();
            _rtf->push("\\pard ");
        }
    } else if (name == "w:cr") {
        _runText += "\n";
    } else if (name == "w:altChunk") {
        // False means only that the relationship could not be found. Other failures are reported
        // inside and return true, so they are not reported twice.
        if (!parseAltChunk(element))
            warn("w: ignored altChunk");
    } else if (name == "w:tbl") {
        wiEachChild(element, [this](xmlNode *child) { parseTableElement(child); });
    } else if (name != "w:sectPr") {
        warn("w: ignored element %s in body", name.c_str());
    }
}

void kp_wordxml_import::parseParagraphElement(xmlNode *element)
{
    // Bookmarks come before the test of _skipDepth, and the order matters: the end of a skipped
    // range is itself a bookmark, and if it were skipped the counter would not come down again and
    // the following paragraphs would be lost.
    if (parseBookmarks(element) || parseComments(element) || _skipDepth > 0)
        return;
    const std::string name = wiName(element);
    if (name == "w:pPr") {
        // The paragraph properties precede the runs, so a title or heading style opens its branch
        // before the first text arrives to fill the title.
        if (xmlNode *style = wiFirstChild(element, "w:pStyle"))
            applyParagraphStyle(wiAttribute(style, "w:val"));
    } else if (name == "w:r") {
        // Each run starts from nothing, because its text and format are sent off together. Text
        // that applyParagraphRun() left behind, as it does inside a table of contents, would
        // otherwise turn up in the next run.
        setPendingFile(nullptr);
        _runFormat.clear();
        _runText.clear();
        wiEachChild(element, [this](xmlNode *child) { parseRunElement(child); });
        applyParagraphRun();
    } else if (name == "w:hyperlink") {
        // Inside a table of contents hyperlinks only lead to headings that the walk meets anyway,
        // so they are passed over there.
        if (_tocDepth == 0 && !parseHyperlink(element))
            warn("w: invalid hyperlink");
    } else if (name == "w:sdt") {
        // Of the content controls only citations are followed, others are dropped without a
        // warning. The content element goes back into this method, where its children are treated
        // as if they stood in the paragraph directly.
        if (wiFirstChild(wiFirstChild(element, "w:sdtPr"), "w:citation")) {
            if (xmlNode *content = wiFirstChild(element, "w:sdtContent"))
                parseParagraphElement(content);
        }
    } else if (name == "w:sdtContent") {
        wiEachChild(element, [this](xmlNode *child) { parseParagraphElement(child); });
    } else if (name != "w:proofErr") {
        warn("w: ignored element %s in paragraph", name.c_str());
    }
}

void kp_wordxml_import::parseRunElement(xmlNode *element)
{
    if (parseBookmarks(element) || parseComments(element))
        return;
    const std::string name = wiName(element);
    if (name == "w:t") {
        const std::string text = wiContent(element);
        _runText += text;
        // Each open field past its separator collects the text, so an outer field also receives
        // what a field nested in it shows. processField() uses this result as a title for
        // hyperlinks.
        for (Field &field : _fieldInstructions) {
            if (field.separated)
                field.result += text;
        }
    } else if (name == "w:cr")
        _runText += "\n";
    else if (name == "w:rPr")
        wiEachChild(element, [this](xmlNode *child) { parseRunProperty(child); });
    else if (name == "w:drawing")
        setPendingFile(parseDrawing(element));
    else if (name == "w:fldChar")
        fieldChar(element);
    else if (name == "w:instrText")
        fieldInstr(element);
    else if (name != "w:fldSimple" && name != "w:lastRenderedPageBreak" && name != "w:br")
        warn("w: ignored element %s in run", name.c_str());
}

void kp_wordxml_import::parseRunProperty(xmlNode *element)
{
    const std::string name = wiName(element);
    const bool hasValue = wiAttributeNode(element, "w:val") != nullptr;
    const std::string value = wiAttribute(element, "w:val");
    // An absent value becomes -1, which is not 0, so a bare w:b switches bold on, while w:val="0"
    // gives \b0 and switches it off.
    const int v = hasValue ? std::atoi(value.c_str()) : -1;
    char code[48];
    if (name == "w:b") {
        _runFormat += v != 0 ? "\\b " : "\\b0 ";
    } else if (name == "w:i") {
        _runFormat += v != 0 ? "\\i " : "\\i0 ";
    } else if (name == "w:u") {
        _runFormat += value == "none" ? "\\ulnone " : "\\ul ";
    } else if (name == "w:rFonts") {
        // The first of the three attributes that names a font decides; the others are not looked
        // at.
        for (const char *which : { "w:ascii", "w:hAnsi", "w:cs" }) {
            const std::string font = wiAttribute(element, which);
            if (font.empty())
                continue;
            std::snprintf(code, sizeof code, "\\f%d ", _rtf->fontNumber(font.c_str()));
            _runFormat += code;
            break;
        }
    } else if (name == "w:sz") {
        // Both formats count font sizes in half points, so the number is passed on unchanged: 24
        // stands for 12 points in either.
        std::snprintf(code, sizeof code, "\\fs%d ", v);
        _runFormat += code;
    } else if (name == "w:color" && hasValue) {
        // The value is six hex digits, split by shifts: "FF8000" gives 255, 128 and 0. For "auto"
        // the number stays 0 and \cf0 selects the default colour.
        int number = 0;
        if (value != "auto") {
            const long rgb = std::strtol(value.c_str(), nullptr, 16);
            number = _rtf->colorNumber(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
        }
        std::snprintf(code, sizeof code, "\\cf%d ", number);
        _runFormat += code;
    }
}

void kp_wordxml_import::parseTableElement(xmlNode *element)
{
    // Only rows are of interest, so table properties and the grid pass without a warning. As in
    // paragraphs, the bookmark test has to come before the one for skipped ranges.
    if (parseBookmarks(element) || parseComments(element) || !wiNamed(element, "w:tr") || _skipDepth > 0)
        return;
    // RTF wants the right edges of a row's cells before their content, so the row is walked twice,
    // first for the edges and then for the text. Edges are 1440 twips, one inch, apart: the third
    // lies at 1440 * 3 = 4320.
    _rtf->push("\\trowd \\trgaph108 ");
    int column = 0;
    wiEachChild(element, [&](xmlNode *) {
        char code[32];
        std::snprintf(code, sizeof code, "\\cellx%d ", 1440 * ++column);
        _rtf->push(code);
    });
    wiEachChild(element, [this](xmlNode *child) { parseTableRowElement(child); });
    // White space between rows shows up as text nodes, so the search goes on to the next element.
    // If that is not a row, this one is marked as the last.
    const xmlNode *next = element->next;
    while (next && next->type != XML_ELEMENT_NODE)
        next = next->next;
    _rtf->push(wiNamed(next, "w:tr") ? "\\row " : "\\lastrow \\row ");
}

void kp_wordxml_import::parseTableRowElement(xmlNode *element)
{
    if (parseBookmarks(element) || parseComments(element) || !wiNamed(element, "w:tc"))
        return;
    wiEachChild(element, [this](xmlNode *child) { parseTableCellElement(child); });
    // The mark ends a cell and is written even if the cell is empty, so that the cells after it
    // keep their columns.
    _rtf->push("\\cell ");
}

void kp_wordxml_import::parseTableCellElement(xmlNode *element)
{
    if (parseBookmarks(element) || parseComments(element) || !wiNamed(element, "w:p"))
        return;
    // \pard clears the table flag along with the other paragraph settings, so \intbl has to be
    // given again for each paragraph of a cell.
    _rtf->push("\\pard \\intbl ");
    wiEachChild(element, [this](xmlNode *child) { parseParagraphElement(child); });
}

void kp_wordxml_import::appendNoteFile(CLFileWrapper *file, bool html)
{
    // The chunk becomes a note of its own, separate from the one being gathered in _rtf. If no
    // branch is open yet, branch() opens one for it.
    XMLElement *note = _document->addTextNoteTitleFileWrapper("textnote", file, html);
    kp_branch(branch()).addTextNote(note);
}

bool kp_wordxml_import::parseAltChunk(xmlNode *element)
{
    const std::string id = wiAttribute(element, "r:id");
    XMLElement *relationship = id.empty() ? nullptr : relationshipWithId(id);
    if (!relationship)
        return false;
    const std::string target = wiText(KPOfficeXMLPackager::targetOfRelationship(relationship));
    // The extension is compared without regard to case, so "Chunk.HTML" counts as HTML. Whatever
    // does not end in ".html" is taken for RTF.
    const bool html = wiLower(target).size() >= 5 && wiLower(target).substr(wiLower(target).size() - 5) == ".html";
    const char *kind = html ? "HTML" : "RTF";
    // A relative target is resolved against the folder of the main part: "chunk.rtf" becomes
    // "/word/chunk.rtf", while "/word/chunk.rtf" is used as it is.
    const std::string path = wiStartsWith(target, "/") ? target : "/word/" + target;
    CLFileWrapper *file = _packager->fileWrapper()->lookupFileWrapperAtPath(path.c_str());
    CLData *bytes = file && file->isRegularFile() ? file->regularFileContents() : nullptr;
    if (!file) {
        warn("w: could not find altChunk %s file", kind);
        return true;
    }
    if (!bytes || bytes->length() == 0) {
        warn("w: altChunk %s file is empty", kind);
        return true;
    }
    if (html) {
        auto made = CLRef<CLFileWrapper>::adopt(CLFileWrapper::alloc()->initRegularFileWithContents(bytes));
        if (made)
            appendNoteFile(made.get(), true);
        else
            warn("w: altChunk HTML file cannot be imported");
        return true;
    }
    CLFileWrapper *note = nullptr;
    // An RTF chunk that cannot be converted costs only itself: the exception ends here, becomes a
    // warning and the import goes on.
    try {
        note = CLRTFUtility::rtf_KPRTFFileWrapperFromWordRTF(bytes);
    } catch (const cl_exception &) {
        note = nullptr;
    }
    if (note)
        appendNoteFile(note, false);
    else
        warn("w: altChunk RTF file cannot be imported");
    return true;
}

// Branches ------------------------------------------------------------------

XMLElement *kp_wordxml_import::branch()
{
    // Content may arrive before any title or heading. Rather than losing it, this opens a branch
    // on demand: a child of the current root if there is one, else a new root. Calling it can
    // therefore change the document, which is why code that must not create a branch reads
    // _currentBranch instead.
    if (_currentBranch)
        return _currentBranch;
    XMLElement *made = nullptr;
    if (_rootBranch) {
        made = kp_branch(_rootBranch).addBranchWithTitle("-");
    } else {
        made = _document->addRootBranchWithTitle("-");
        _rootBranch = made;
    }
    kp_branch(made).setTitle("");
    setCurrentBranch(made);
    return made;
}

void kp_wordxml_import::setCurrentBranch(XMLElement *next)
{
    // Everything gathered so far belongs to the branch being left, so its title and note are
    // settled before _currentBranch changes. The method has to be used for each change of branch;
    // assigning the member directly would let the text run on into the next one.
    if (_currentBranch) {
        kp_branch current(_currentBranch);
        // The export puts a blank before a heading's icons; it is no part
        // of the title.
        const size_t kept = _title.find_last_not_of(' ');
        // For "Plan  " the last other character is at 3, and 4 differs from the size 6, so the
        // rest is erased from 4 on. For blanks alone kept is npos, kept + 1 wraps to 0 and the
        // whole title goes. An empty title also wraps to 0, equals its size and is left alone.
        if (kept + 1 != _title.size()) {
            _title.erase(kept == std::string::npos ? 0 : kept + 1);
            current.setTitle(_title.c_str());
        }
        if (_title.empty()) {
            // A branch without text still needs a title. A root takes the configured default, then
            // the input file's name without extension, so "plan.docx" gives "plan", and finally a
            // fixed word; other branches get "Idea".
            std::string title = "Idea";
            if (current.level() == 0) {
                title = _defaultTitle;
                if (title.empty())
                    title = std::filesystem::path(wiText(_converter->propertyString("InputFilePath"))).stem().string();
                if (title.empty())
                    title = "Subject";
            }
            current.setTitle(title.c_str());
        }
        // The writer is shared by all branches, so it is cleared once its content has been
        // attached. A branch without note text gets no note.
        if (!_rtf->isEmpty()) {
            CLData *rtf = _rtf->rtfData();
            auto file = CLRef<CLFileWrapper>::adopt(CLFileWrapper::alloc()->initRegularFileWithContents(rtf));
            current.addTextNote(_document->addTextNoteTitleFileWrapper("textnote", file.get(), false));
            _rtf->clearAll();
        }
    }
    // The text that follows belongs to the new branch's title until its paragraph ends.
    _titleComplete = false;
    _title.clear();
    _currentBranch = next;
}

void kp_wordxml_import::applyParagraphStyle(const std::string &id)
{
    if (id.empty())
        return;
    // Each paragraph in the title style opens a root of its own, so one document can give several.
    // Later headings are placed below the newest.
    if (id == _titleStyle) {
        XMLElement *root = _document->addRootBranchWithTitle("-");
        kp_branch(root).setTitle("");
        _rootBranch = root;
        setCurrentBranch(root);
        return;
    }
    // With an empty prefix every style id would count as a heading. That can happen when the id of
    // the heading style is a single character, since perform() removes the last one.
    if (_headingPrefix.empty() || !wiStartsWith(id, _headingPrefix.c_str()))
        return;
    // Climbs from the current branch to the nearest one above the wanted level. With a branch of
    // level 3 open, "Heading2" gives 2, so levels 3 and 2 are passed and the new branch goes below
    // level 1. Skipped levels are not filled in: "Heading3" right after the root lands directly
    // below the root. An id without a number gives 0, the climb runs past the root and the style
    // is ignored.
    const int level = std::atoi(id.c_str() + _headingPrefix.size());
    XMLElement *parent = branch();
    while (parent && kp_branch(parent).level() >= level)
        parent = kp_branch(parent).parentBranch();
    if (!parent)
        return;
    XMLElement *made = kp_branch(parent).addBranchWithTitle("-");
    kp_branch(made).setTitle("");
    setCurrentBranch(made);
}

bool kp_wordxml_import::inside(const char *kind) const
{
    // Bookmark ranges may overlap instead of nesting, so all open ones are searched and not just
    // the latest. An id whose name is already gone is passed over.
    for (const std::string &id : _openBookmarks) {
        const auto found = _openBookmarkNames.find(id);
        if (found != _openBookmarkNames.end() && wiStartsWith(found->second, kind))
            return true;
    }
    return false;
}

void kp_wordxml_import::applyParagraphRun()
{
    // The picture goes first, ahead of the tests on the text, because a run that holds nothing but
    // a picture has no text and would leave at the next line.
    placePendingPicture();
    if (_tocDepth > 0 || _runText.empty())
        return;
    // A reference shows the target's title, which the connection brings
    // back; the text is dropped rather than the note read so far.
    if (std::any_of(_fieldInstructions.begin(), _fieldInstructions.end(), [](const Field &f) { return f.reference; })) {
        _runText.clear();
        _runFormat.clear();
        return;
    }
    // The order of these branches is the order of precedence. Floating comment text is taken out
    // even while a title is open. Text in date ranges is dropped because bookmarkStart() has
    // already read the date from the bookmark's name. An open title comes before attachment text,
    // and what is left over goes to the note.
    if (inside("_ZT3FC")) {
        _floatingCommentText += _runText;
        _runText.clear();
        _runFormat.clear();
    } else if (inside("_ZT3DS") || inside("_ZT3DE") || inside("_ZT3D2")) {
        _runText.clear();
        _runFormat.clear();
    } else if (inside("BRANCH") || !_titleComplete) {
        applyBranchTitle(false);
    } else if (inside("_ZT3AT")) {
        _attachmentText += _runText;
        _runText.clear();
        _runFormat.clear();
    } else {
        applyTextNote();
    }
}

void kp_wordxml_import::applyBranchTitle(bool complete)
{
    if (!_runText.empty()) {
        // branch() has to come before the text is added: if it opens a new branch,
        // setCurrentBranch() clears _title, and text added earlier would be gone. The title grows
        // run by run, and the branch is given the whole of it each time.
        XMLElement *target = branch();
        _title += _runText;
        kp_branch(target).setTitle(_title.c_str());
        _runText.clear();
        _runFormat.clear();
    }
    if (complete)
        _titleComplete = true;
}

void kp_wordxml_import::applyTextNote()
{
    if (_runText.empty())
        return;
    // The braces confine the run's formatting, so a \b from one run does not reach the next.
    // Control words go in raw through push(), while the document's own text takes typeText(),
    // which escapes it.
    _rtf->push("{");
    _rtf->push(_runFormat.c_str());
    _rtf->typeText(_runText.c_str());
    _rtf->push("}");
    _runText.clear();
    _runFormat.clear();
}

// Comments ------------------------------------------------------------------

bool kp_wordxml_import::parseComments(xmlNode *element)
{
    if (wiNamed(element, "w:commentRangeStart")) {
        const std::string id = wiAttribute(element, "w:id");
        // The attribute itself is looked for, because an empty id and a missing one give the same
        // text. The comment is added where its range starts, so it goes to the branch open at that
        // point.
        if (!wiAttributeNode(element, "w:id")) {
            warn("w: invalid comment");
            return true;
        }
        _openComments.push_back(id);
        addComment(id.c_str());
        return true;
    }
    if (wiNamed(element, "w:commentRangeEnd")) {
        const std::string id = wiAttribute(element, "w:id");
        const auto found = std::find(_openComments.begin(), _openComments.end(), id);
        if (found != _openComments.end())
            _openComments.erase(found);
        return true;
    }
    // The reference mark is consumed without effect, since the comment was already added at the
    // start of its range.
    return wiNamed(element, "w:commentReference");
}

void kp_wordxml_import::indexComments()
{
    // The flag is set even if the part is missing, so the index is built only once. The entries
    // point into the tree of _commentsPart, which has to stay loaded and unchanged while they are
    // in use. When an id occurs twice, the later comment stands.
    _commentsIndexed = true;
    wiEachChild(wiRoot(_commentsPart), [this](xmlNode *comment) {
        if (wiNamed(comment, "w:comment"))
            _commentsById[wiAttribute(comment, "w:id")] = comment;
    });
}

std::string kp_wordxml_import::commentStringForId(cl_string id)
{
    if (!_commentsIndexed)
        indexComments();
    // A null id is looked up as an empty one, since a std::string must not be built from a null
    // pointer.
    const auto found = _commentsById.find(id.cstr() ? id.cstr() : "");
    if (found == _commentsById.end()) {
        warn("w: invalid comment value");
        return {};
    }
    std::string text;
    wiEachChild(found->second, [&](xmlNode *paragraph) {
        if (!wiNamed(paragraph, "w:p"))
            return;
        // Descendants are searched rather than children, so that runs inside a hyperlink or
        // another wrapper count as well. Runs in the CommentReference style hold the comment's
        // mark rather than its text.
        wiEachDescendant(paragraph, "w:r", [&](xmlNode *run) {
            xmlNode *style = wiFirstChild(wiFirstChild(run, "w:rPr"), "w:rStyle");
            if (style && wiAttribute(style, "w:val") == "CommentReference")
                return;
            wiEachChild(run, [&](xmlNode *part) {
                if (wiNamed(part, "w:t"))
                    text += wiContent(part);
                else if (wiNamed(part, "w:cr"))
                    text += "\n";
            });
        });
    });
    return text;
}

void kp_wordxml_import::addComment(cl_string id)
{
    // Leaving here keeps an unknown or empty comment from opening a branch through branch() below.
    const std::string text = commentStringForId(id);
    if (text.empty())
        return;
    kp_branch target(branch());
    // A branch holds one comment string, so further comments are appended on a new line: "a"
    // followed by "b" gives the two on separate lines.
    const std::string old = wiText(target.comment());
    target.setComment((old.empty() ? text : old + "\n" + text).c_str());
}

// Bookmarks -----------------------------------------------------------------

bool kp_wordxml_import::parseBookmarks(xmlNode *element)
{
    if (wiNamed(element, "w:bookmarkStart")) {
        bookmarkStart(wiAttribute(element, "w:name").c_str(), wiAttribute(element, "w:id").c_str());
        return true;
    }
    if (wiNamed(element, "w:bookmarkEnd")) {
        // The end element carries only the id. The name, which says what the range means, comes
        // from what bookmarkStart() stored under that id.
        bookmarkEnd(wiAttribute(element, "w:id").c_str());
        return true;
    }
    return false;
}

bool kp_wordxml_import::bookmark(KPOfficeBookmark &codec, const char *kind)
{
    // Searched from the end so that the range opened last answers. On success the codec stands
    // just behind the prefix, ready for nextString(); on failure it has not been touched.
    for (auto id = _openBookmarks.rbegin(); id != _openBookmarks.rend(); ++id) {
        const auto found = _openBookmarkNames.find(*id);
        if (found == _openBookmarkNames.end() || !wiStartsWith(found->second, kind))
            continue;
        codec.init(found->second.c_str());
        codec.skipPrefix(kind);
        return true;
    }
    return false;
}

CLString *kp_wordxml_import::dateFromString(cl_string text, KPCalendar *calendar)
{
    // The parser may put another calendar in place of the one passed in, and the date is then
    // written by the calendar that the parse settled on. Null text and unreadable text both end in
    // a warning and a null date.
    KPCalendar *used = calendar;
    CLDateComponents *components = text.isNull() ? nullptr : KPCalendar::parseBookmarkRep(text, &used);
    if (components && used)
        return used->kpdRepFromDateComponents(components);
    warn("w: invalid date bookmark");
    return nullptr;
}

void kp_wordxml_import::bookmarkStart(cl_string name, cl_string id)
{
    const std::string key = id.cstr() ? id.cstr() : "";
    const std::string text = name.cstr() ? name.cstr() : "";
    // The range is registered before its content is read. If reading then fails, bookmarkEnd()
    // still finds the name and can close the range.
    _openBookmarkNames[key] = text;
    _openBookmarks.push_back(key);
    KPOfficeBookmark codec;
    codec.init(text.c_str());
    try {
        if (codec.skipPrefix("_ZT3XX")) {
            // A counter instead of a flag, so that reading resumes only when the outermost of
            // several nested ranges has ended.
            ++_skipDepth;
        } else if (codec.skipPrefix("_ZT3TS")) {
            const std::string scale = wiText(codec.nextString());
            if (scale.empty())
                return;
            // This one scale has different names on the two sides: the calendar is the standard
            // one and the time scale is called "taskmanagement". Other values serve as both
            // calendar identifier and time scale.
            const bool project = scale == "projectmanagement";
            auto calendar = CLRef<KPCalendar>::adopt(KPCalendar::alloc()->initWithCalendarIdentifier(
                CLString::stringWithString(project ? "standard" : scale.c_str())));
            // The calendar names a time scale of its own; the bookmark's
            // comes after it and stands.
            _document->setCalendar(calendar.get());
            _document->setTimescale(project ? "taskmanagement" : scale.c_str());
        } else {
            for (const char *kind : { "_ZT3DS", "_ZT3DE", "_ZT3D2" }) {
                // Each kind is tried with a freshly set up codec. Which date is meant shows in the
                // prefix's last character, kind[5]: S for the start, E for the end and 2 for the
                // second end.
                KPOfficeBookmark dates;
                dates.init(text.c_str());
                if (!dates.skipPrefix(kind))
                    continue;
                CLString *date = dateFromString(dates.nextString(), _document->calendar());
                kp_branch target(branch());
                if (kind[5] == 'S')
                    target.setStartDate(date);
                else if (kind[5] == 'E')
                    target.setEndDate(date);
                else
                    target.setEndDate2(date);
                // A date ends the title, so text that follows it in the same paragraph goes to the
                // note.
                applyBranchTitle(true);
                break;
            }
        }
    } catch (const cl_exception &) {
    }
}

void kp_wordxml_import::bookmarkEnd(cl_string id)
{
    const std::string key = id.cstr() ? id.cstr() : "";
    const auto found = _openBookmarkNames.find(key);
    if (found == _openBookmarkNames.end())
        return;
    // The name is copied because erasing the entry invalidates the iterator. The search in
    // _openBookmarks is sure to succeed: an id is added to both containers together, and the list
    // loses one only here, along with the name.
    const std::string name = found->second;
    _openBookmarkNames.erase(found);
    _openBookmarks.erase(std::find(_openBookmarks.begin(), _openBookmarks.end(), key));
    KPOfficeBookmark codec;
    codec.init(name.c_str());
    try {
        if (codec.skipPrefix("_ZT3XX")) {
            // Bounded at 0, since a negative counter would make the next skipped range go
            // unnoticed.
            _skipDepth = std::max(0, _skipDepth - 1);
        } else if (codec.skipPrefix("_ZT3FC")) {
            // The comment can be created only now that all runs of the range have been gathered.
            // It is connected through _currentBranch rather than branch(), so a comment ahead of
            // the first heading stands alone instead of opening a branch.
            if (!_floatingCommentText.empty()) {
                XMLElement *comment = _document->addFloatingComment(_floatingCommentText.c_str());
                if (_currentBranch)
                    kp_reference(comment).connectToBranch(_currentBranch);
            }
            _floatingCommentText.clear();
        } else if (codec.hasPrefix("BRANCH")) {
            // Recorded at the end of the range because the heading inside it has opened its branch
            // by then; at the start the previous branch would still be current. The full name is
            // the key, as resolveConnections() compares it with the anchor a REF field gives.
            _anchorBranches[name] = wiText(kp_branch(branch()).uid());
        } else if (codec.skipPrefix("_ZT3TC")) {
            kp_branch(branch()).setPercentcomplete(codec.nextInt());
        } else if (codec.skipPrefix("_ZT3TD")) {
            // The duration is stored only if the branch has a task and the name holds a value;
            // otherwise it is dropped.
            CLString *duration = codec.nextString();
            if (XMLElement *task = kp_branch(branch()).task(nullptr, false); task && duration)
                task->setStringValueForAttributeName(duration, "duration");
        } else if (codec.skipPrefix("_ZT3TR")) {
            if (CLString *resource = codec.nextString())
                kp_branch(branch()).addTaskResource(resource);
        } else if (codec.skipPrefix("_ZT3TP")) {
            kp_branch(branch()).setPriority(codec.nextInt());
        }
    } catch (const cl_exception &) {
    }
}

void kp_wordxml_import::placePendingPicture()
{
    if (!_pendingFile)
        return;
    // An empty picture is dropped without opening a branch, and the pending file is cleared at the
    // end either way, so that it cannot be placed a second time.
    CLData *contents = _pendingFile->regularFileContents();
    if (contents && contents->length() > 0) {
        kp_branch target(branch());
        const auto floating = [&] {
            XMLElement *picture = _document->addFloatingPictureWithTitleFile(nullptr, _pendingFile);
            if (picture && _currentBranch)
                kp_reference(picture).connectToBranch(_currentBranch);
        };
        KPOfficeBookmark codec;
        // An enclosing bookmark decides first: _ZT3BP makes it the branch's picture, _ZT3FP a
        // floating one and _ZT3AT an attachment titled by the bookmark. Without such a range the
        // first picture goes to the branch, and further ones float beside it because the place is
        // taken.
        if (inside("_ZT3BP")) {
            target.setPictureTitlePackage(_pendingFile, "", _document);
        } else if (inside("_ZT3FP")) {
            floating();
        } else if (bookmark(codec, "_ZT3AT")) {
            CLString *title = codec.nextString();
            target.addAttachmentFile(title && title->length() ? cl_string(title) : cl_string("attachment"),
                _pendingFile, _document);
        } else if (!target.picture()) {
            target.setPictureTitlePackage(_pendingFile, "", _document);
        } else {
            floating();
        }
    }
    setPendingFile(nullptr);
}

// Fields --------------------------------------------------------------------

void kp_wordxml_import::fieldChar(xmlNode *element)
{
    const std::string type = wiAttribute(element, "w:fldCharType");
    if (type == "begin") {
        // Fields can be nested, so the open ones form a stack and the last entry is the innermost.
        _fieldInstructions.push_back({});
    } else if (type == "separate" && !_fieldInstructions.empty()) {
        _fieldInstructions.back().separated = true;
    } else if (type == "end" && !_fieldInstructions.empty()) {
        // Must come before pop_back(): processField() reads the entry's collected result and its
        // citation state, and the instruction passed by reference is part of that entry.
        processField(_fieldInstructions.back().instruction, true);
        _fieldInstructions.pop_back();
    }
}

void kp_wordxml_import::fieldInstr(xmlNode *element)
{
    const std::string text = wiContent(element);
    // An instruction without a begin mark gets an entry of its own, so that there is one to store
    // it in.
    if (_fieldInstructions.empty())
        _fieldInstructions.push_back({});
    _fieldInstructions.back().instruction = text;
    // Each instruction is processed twice, here when it is read and again from fieldChar() at the
    // end of the field. processField() tells the two apart by atEnd.
    processField(text, false);
}

void kp_wordxml_import::processField(const std::string &instruction, bool atEnd)
{
    // Splits off the keyword. For " REF BRANCH1 \h " the start is 1 and the next blank is at 4, so
    // the keyword is "REF" and the rest "BRANCH1 \h ". An instruction with nothing behind its
    // keyword, not even a blank, is ignored.
    const size_t start = instruction.find_first_not_of(' ');
    if (start == std::string::npos)
        return;
    const size_t space = instruction.find(' ', start);
    if (space == std::string::npos)
        return;
    const std::string keyword = instruction.substr(start, space - start);
    const std::string rest = instruction.substr(space + 1);
    if (keyword == "TOC") {
        // Goes up at the instruction and down at the end of the field. While it is above 0
        // applyParagraphRun() drops the text, which would only repeat the headings.
        _tocDepth = std::max(0, _tocDepth + (atEnd ? -1 : 1));
    } else if (keyword == "HYPERLINK" && atEnd) {
        // If undoing the percent escapes leaves nothing, the raw text is kept as the target.
        // Trailing blanks go before the quotes, because the closing quote is recognized only as
        // the last character.
        std::string target = wiText(CLString::stringWithString(rest.c_str())
                                        ->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding));
        if (target.empty())
            target = rest;
        while (!target.empty() && target.back() == ' ')
            target.pop_back();
        if (target.size() > 2 && target.front() == '"' && target.back() == '"')
            target = target.substr(1, target.size() - 2);
        KPOfficeBookmark codec;
        // A type given by an enclosing attachment bookmark wins over one found by extension, and
        // "file" is the last resort. A dot counts only behind the last slash: "docs/plan.PDF"
        // gives "pdf", "docs.v2/readme" gives no extension.
        std::string type;
        if (bookmark(codec, "_ZT3AT"))
            type = wiText(codec.nextString());
        if (type.empty()) {
            const size_t dot = target.rfind('.');
            const size_t slash = target.rfind('/');
            const std::string extension
                = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : wiLower(target.substr(dot + 1));
            type = wiText(_document->referenceTypeForFileExtension(extension.c_str()));
        }
        // The text the field shows went to the note run by run; it titles the
        // link when nothing else does.
        const std::string shown = _fieldInstructions.empty() ? std::string() : _fieldInstructions.back().result;
        const std::string title = !_runText.empty() ? _runText
            : !_attachmentText.empty()              ? _attachmentText
            : !shown.empty()                        ? shown
                                                    : "hyperlink";
        // All three are cleared so that the label is neither written to the note again nor used as
        // the title of the next link.
        _attachmentText.clear();
        _runFormat.clear();
        _runText.clear();
        if (!target.empty())
            kp_branch(branch()).addAttachment(title.c_str(), target.c_str(), type.empty() ? "file" : type.c_str());
    } else if (keyword == "REF" && !atEnd) {
        // The mark is set as soon as the instruction is read, before the field's shown text
        // arrives, so applyParagraphRun() can drop that text. The connection itself waits for the
        // end of the field.
        if (!_fieldInstructions.empty())
            _fieldInstructions.back().reference = true;
    } else if (keyword == "REF") {
        const size_t from = rest.find_first_not_of(' ');
        if (from == std::string::npos)
            return;
        // If no blank follows the anchor, find() returns npos and the length becomes huge;
        // substr() cuts it to what is there, so the anchor runs to the end.
        const std::string anchor = rest.substr(from, rest.find(' ', from) - from);
        const std::string source = wiText(kp_branch(branch()).uid());
        // One connection is kept per branch, so a later REF in the same branch replaces the anchor
        // of an earlier one.
        const auto known = std::find_if(_connections.begin(), _connections.end(),
            [&](const auto &entry) { return entry.first == source; });
        if (known != _connections.end())
            known->second = anchor;
        else
            _connections.emplace_back(source, anchor);
    } else if (keyword == "CITATION" && !_fieldInstructions.empty()) {
        // The group is opened at the instruction, takes in the runs written until the field ends,
        // and is closed there. It is opened only if the note already has content, and
        // citationOpened remembers that, so the closing braces are written only for a group that
        // was opened.
        Field &field = _fieldInstructions.back();
        if (!atEnd && !field.citationOpened && !_rtf->isEmpty()) {
            // The instruction goes through the text escaping, so its
            // switches' backslashes and any brace of a tag stay literal.
            _rtf->push("{\\field\\fldlock{\\*\\fldinst ");
            _rtf->typeText(instruction.c_str());
            _rtf->push("}{\\fldrslt ");
            field.citationOpened = true;
        } else if (atEnd && field.citationOpened) {
            _rtf->push("}} ");
            field.citationOpened = false;
        }
    }
}

// Pictures ------------------------------------------------------------------

XMLElement *kp_wordxml_import::relationshipWithId(const std::string &id)
{
    // The index is built at the first request and the flag is set first, so a missing part is not
    // searched for again. An unknown id gives null, which the callers turn into a warning.
    if (!_relationshipsIndexed) {
        _relationshipsIndexed = true;
        XMLDocument *relationships = _packager->documentAtPath(kDocumentRelationshipsPath);
        XMLElement *root = relationships ? relationships->rootElement() : nullptr;
        CLArray *children = root ? root->elementsForName("Relationship") : nullptr;
        for (size_t i = 0; children && i < children->count(); ++i) {
            auto *relationship = static_cast<XMLElement *>(children->objectAtIndex(i));
            // The first of an id answers, as a search from the top would.
            if (CLString *key = relationship->stringValueForAttributeName("Id"))
                _relationshipsById.emplace(wiText(key), relationship);
        }
    }
    const auto found = _relationshipsById.find(id);
    return found == _relationshipsById.end() ? nullptr : found->second;
}

CLFileWrapper *kp_wordxml_import::parseDrawing(xmlNode *element)
{
    // Walks down the one path that is supported. If a level is missing, wiFirstChild() passes null
    // on to the end, so a single test of info covers each of these cases.
    xmlNode *picture = element;
    for (const char *name : { "wp:inline", "a:graphic", "a:graphicData", "pic:pic" })
        picture = wiFirstChild(picture, name);
    xmlNode *info = wiFirstChild(wiFirstChild(picture, "pic:nvPicPr"), "pic:cNvPr");
    if (!info) {
        warn("w: drawing is not supported");
        return nullptr;
    }
    // Gives null for a missing attribute and an empty string for an empty one, so that below only
    // attributes the picture really has are stored.
    const auto attribute = [info](const char *key) -> CLString * {
        const xmlNode *found = wiAttributeNode(info, key);
        return found ? CLString::stringWithUTF8String(wiContent(found).c_str()) : nullptr;
    };
    CLString *name = attribute("name");
    CLString *title = attribute("title");
    CLString *descr = attribute("descr");
    KPOfficeBookmark codec;
    // Here the picture merely stands for an icon whose name is in the bookmark. Returning null
    // keeps the picture itself from being placed as well.
    if (bookmark(codec, "_ZT3BI")) {
        if (CLString *icon = codec.nextString())
            kp_branch(branch()).addIcon(icon);
        return nullptr;
    }
    xmlNode *blip = wiFirstChild(wiFirstChild(picture, "pic:blipFill"), "a:blip");
    std::string id = wiAttribute(blip, "r:embed");
    if (id.empty())
        id = wiAttribute(blip, "r:link");
    if (id.empty()) {
        warn("w: failed to load image");
        return nullptr;
    }
    XMLElement *relationship = relationshipWithId(id);
    if (!relationship) {
        warn("w: failed to find image in word resources");
        return nullptr;
    }
    const std::string target = wiText(KPOfficeXMLPackager::targetOfRelationship(relationship));
    CLFileWrapper *file = nullptr;
    if (wiText(KPOfficeXMLPackager::targetModeOfRelationship(relationship)) == "External") {
        // A linked picture stays a link unless the user agreed to read
        // linked pictures: a document from elsewhere must not pull a file of
        // this computer into the map unasked.
        file = linkedPicture(target);
        if (!file && !target.empty()) {
            // The first attribute present labels the link, in the order title, description, name.
            // If that one is empty, the fixed label is used.
            const std::string shown = wiText(title ? title : descr ? descr : name);
            kp_branch(branch()).addAttachment(shown.empty() ? "picture" : shown.c_str(), target.c_str(), "picture");
        }
    } else {
        file = packagedPicture(target);
    }
    if (!file)
        return nullptr;
    // These entries travel with the file: writeResource() derives a file name from "name", and
    // parseHyperlink() titles its attachment with "title".
    if (name)
        file->metadata()->setObjectForKey(name, "name");
    if (descr)
        file->metadata()->setObjectForKey(descr, "descr");
    if (title)
        file->metadata()->setObjectForKey(title, "title");
    return file;
}

CLFileWrapper *kp_wordxml_import::packagedPicture(const std::string &target)
{
    const std::string path = wiStartsWith(target, "/") ? target : "/word/" + target;
    CLFileWrapper *found = _packager->fileWrapper()->lookupFileWrapperAtPath(path.c_str());
    CLData *contents = found && found->isRegularFile() ? found->regularFileContents() : nullptr;
    if (!contents) {
        warn("w: failed to find image in word resources");
        return nullptr;
    }
    // The picture gets a wrapper of its own, so the names and metadata set on it later do not
    // change the entry in the package. The entry's cached contents are reset only after the new
    // wrapper has been made from them.
    CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(contents);
    file->autorelease();
    if (auto *entry = dynamic_cast<CLZipFileWrapper *>(found))
        entry->resetCachedContents();
    const std::string fileName = wiText(found->filename());
    if (!fileName.empty())
        file->setFilename(fileName.c_str());
    const std::string preferred = wiText(found->preferredFilename());
    if (!preferred.empty())
        file->setPreferredFilename(preferred.c_str());
    return file;
}

CLFileWrapper *kp_wordxml_import::linkedPicture(const std::string &target)
{
    // The property counts as 0 when unset, so linked files are left alone by default and
    // parseDrawing() attaches the link instead.
    if (_converter->propertyInt("import-read_linked_pictures", 0) == 0)
        return nullptr;
    CLString *link = CLString::stringWithUTF8String(target.c_str());
    CLData *contents = cvtLinkedPictureBytes(link);
    if (!contents) {
        // Nothing at the place the link names: the host is asked once, as it
        // may know where the file went; what it answers is read the same way.
        CLString *path = link->hasPrefix("file://")
            ? link->substringFromIndex(7)->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding)
            : link;
        // The host is asked only about files that are absent. One that exists but could not be
        // read is not asked for.
        if (!path || CLFileManager::defaultManager()->fileExistsAtPath(path))
            return nullptr;
        CLString *answered = _converter->askMissingFile(path);
        contents = answered ? cvtLinkedPictureBytes(answered) : nullptr;
        if (!contents)
            return nullptr;
        // The picture is named after the place it was finally read from, not after the broken
        // link.
        link = answered;
    }
    CLFileWrapper *picture = CLFileWrapper::alloc()->initRegularFileWithContents(contents);
    picture->autorelease();
    // The escapes are undone before the name goes through cvtSafeFileName(), so that characters
    // written as escapes pass through it as well.
    CLString *fileName = cvtSafeFileName(link->lastPathComponent()->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding));
    picture->setFilename(fileName);
    picture->setPreferredFilename(fileName);
    return picture;
}

bool kp_wordxml_import::parseHyperlink(xmlNode *element)
{
    // Only the first run of the link is read. If it holds no picture the link still counts as
    // valid and its text stays in _runText.
    xmlNode *run = wiFirstChild(element, "w:r");
    if (!run)
        return false;
    setPendingFile(nullptr);
    _runText.clear();
    _runFormat.clear();
    wiEachChild(run, [this](xmlNode *child) { parseRunElement(child); });
    if (!_pendingFile)
        return true;
    // A picture with a link is written to the resources folder and attached to the branch by its
    // path. The pending file is cleared on either outcome, otherwise placePendingPicture() would
    // put the same picture into the map as well.
    CLString *written = writeResource(_pendingFile);
    if (!written) {
        warn("w: failed to save image with hyperlink");
        setPendingFile(nullptr);
        return false;
    }
    CLString *title = _pendingFile->metadataString("title");
    kp_branch(branch()).addAttachment(title ? cl_string(title) : cl_string("picture"), written, "picture");
    setPendingFile(nullptr);
    return true;
}

CLString *kp_wordxml_import::writeResource(CLFileWrapper *file)
{
    CL_PARAM_CHECK_TEXT(file, "file");
    if (_resourcesPath.empty()) {
        warn("w: resource file is not specified");
        return nullptr;
    }
    std::string name = wiText(file->filename());
    if (name.empty())
        name = wiText(file->metadataString("name"));
    // The name may come from the document: only its last component is
    // used, and it never replaces a file already in the folder.
    name = wiSafeComponent(name);
    if (name.empty())
        name = "unnamed";
    CLMutableDictionary *metadata = file->metadata();
    // Fills in what the picture lacks: the name becomes the file name without its extension, and
    // the title takes over the name. The caller reads the title after this call, so it has to be
    // set here.
    if (!file->metadataString("name"))
        metadata->setObjectForKey(CLString::stringWithString(name.c_str())->stringByDeletingPathExtension(), "name");
    if (!file->metadataString("title"))
        metadata->setObjectForKey(file->metadataString("name"), "title");

    namespace fs = std::filesystem;
    // With an error code passed in, these calls report failure instead of throwing. The result of
    // creating the folder is not read; whether a folder is there afterwards decides.
    std::error_code error;
    const fs::path folder(_resourcesPath);
    if (fs::exists(folder, error) && !fs::is_directory(folder, error)) {
        warn("Path '%s' is not a folder", folder.c_str());
        return nullptr;
    }
    fs::create_directories(folder, error);
    if (!fs::is_directory(folder, error)) {
        warn("Path '%s' is not a folder", folder.c_str());
        return nullptr;
    }
    const fs::path base(name);
    std::string stem = base.stem().string();
    const std::string extension = base.extension().string();
    fs::path destination = folder / name;
    // The counter goes between stem and extension so that the file type is kept: if "photo.png" is
    // taken, "photo_001.png" is tried, then "photo_002.png". %03d pads to three digits but does
    // not cut longer numbers.
    for (int counter = 1; fs::exists(destination, error) && counter < 100000; ++counter) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%03d", counter);
        destination = folder / (stem + suffix + extension);
    }
    file->setPreferredFilename(destination.filename().c_str());
    if (!file->writeToFileAtomicallyUpdateFilenames(destination.c_str(), true, false))
        return nullptr;
    return CLString::stringWithString(destination.c_str());
}

void kp_wordxml_import::resolveConnections()
{
    // A reference whose anchor belongs to no branch, such as one to an ordinary bookmark, is
    // dropped without a warning. The others are stored as "branch:" plus the target's id, under
    // the title the target has after the whole walk.
    for (const auto &[source, anchor] : _connections) {
        XMLElement *from = _document->branchForId(source.c_str());
        const auto target = _anchorBranches.find(anchor);
        XMLElement *to = target == _anchorBranches.end() ? nullptr : _document->branchForId(target->second.c_str());
        if (!from || !to)
            continue;
        kp_branch toBranch(to);
        kp_branch(from).addConnection(toBranch.title(), CLString::stringWithFormat("branch:%s", target->second.c_str()));
    }
}

void kp_wordxml_import::importBibliographySources()
{
    CLZipFileWrapper *resources = _converter->resources();
    CLFileWrapper *sheet = resources ? resources->lookupFilenameRecursively("wordbib_ztbib.xsl", true) : nullptr;
    CLData *sheetData = sheet ? sheet->regularFileContents() : nullptr;
    // Without the sheet there is nothing to read the sources into, so the
    // input package is left as it came.
    if (!sheetData || !_packager->documentAtPath("/customXml/item1.xml"))
        return;
    XMLDocument *sources = _packager->documentAtPathOfficeType("/customXml/item1.xml", "Sources", true, nullptr);
    // The bibliography is an extra: if the transformation fails, the exception ends here and the
    // map is kept without its sources.
    try {
        CLError *error = nullptr;
        XMLDocument *result = sources ? sources->objectByApplyingXSLTArgumentsError(sheetData, nullptr, &error) : nullptr;
        if (result) {
            if (CLData *data = result->XMLData())
                _document->setBibliographySourcesData(data);
        }
    } catch (const cl_exception &) {
    }
}

// Bibliography sources --------------------------------------------------------

XMLElement *w_bibliographysSource::obj() const
{
    // The other accessors reach the element through this one, so the check for a missing instance
    // is made in one place.
    CL_PARAM_CHECK_TEXT(_instance, "_instance");
    return _instance;
}

std::string w_bibliographysSource::valueForName(cl_string name) const
{
    // A missing child gives an empty string. A null name is looked up as an empty one, which
    // matches no element.
    return wiContent(wiFirstChild(node(), name.cstr() ? name.cstr() : ""));
}

xmlNode *w_bibliographysSource::node() const
{
    return static_cast<xmlNode *>(obj()->xmlPtr());
}

CLArray *w_bibliographysSource::authors() const
{
    CLMutableArray *people = CLMutableArray::arrayWithCapacity(4);
    // The container of all contributors and the role inside it can both be called Author, so this
    // finds only the outer one. Each is looked for with and without the prefix.
    xmlNode *contributors = wiFirstChild(node(), "Author");
    if (!contributors)
        contributors = wiFirstChild(node(), "b:Author");
    if (!contributors)
        return people;
    // The first column is the element to look for, the second the kind stored with each person.
    // The order is the precedence, as only the first role found is read: a source with both
    // authors and editors lists its authors.
    static const char *const roles[][2] = {
        { "Author", "Author" },
        { "b:Author", "Author" },
        { "b:Writer", "Writer" },
        { "Writer", "Writer" },
        { "b:Director", "Director" },
        { "Director", "Director" },
        { "b:ProducerName", "Producer" },
        { "ProducerName", "Producer" },
        { "b:Editor", "Editor" },
        { "Editor", "Editor" },
    };
    xmlNode *role = nullptr;
    const char *kind = nullptr;
    for (const auto &row : roles) {
        if ((role = wiFirstChild(contributors, row[0]))) {
            kind = row[1];
            break;
        }
    }
    // Without a matching role the list is null and nothing is visited, so kind is not used while
    // it is still null.
    wiEachChild(wiFirstChild(role, "b:NameList"), [&](xmlNode *person) {
        if (!wiNamed(person, "b:Person"))
            return;
        CLMutableDictionary *entry = CLMutableDictionary::dictionaryWithCapacity(4);
        for (const char *part : { "First", "Last", "Middle" }) {
            // A missing part of the name is stored as an empty string, so each entry has the same
            // four keys and readers need not test for them.
            const std::string value = wiContent(wiFirstChild(person, (std::string("b:") + part).c_str()));
            entry->setObjectForKey(CLString::stringWithString(value.c_str()), part);
        }
        entry->setObjectForKey(CLString::stringWithString(kind), "Kind");
        people->addObject(entry);
    });
    return people;
}
