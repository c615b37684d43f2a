/*
 * Writes a mind map into a Word package opened on a template, one heading per branch with that
 * branch's details below it. perform() drives a fixed order: options, package parts, removal of
 * the template's placeholder content, choice of branches, the branches themselves, the
 * bibliography. What these steps add to the body passes through insert() into a staged list, which
 * spliceIntoBody() puts in at one go; the language and the contents table come after that because
 * they read the finished body. Counters for bookmarks, media, drawings and comments run through
 * the whole export, so one branch's ids do not repeat in the next.
 */
#include "converter/office/kp_wordxml_exporter.h"

#include "converter/KPCalendar.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/QNImageUtility.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"
#include "converter/office/KPOfficePicture.h"
#include "converter/office/KPWordXMLPackager.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLDate.h"
#include "core/CLDateComponents.h"
#include "core/CLDictionary.h"
#include "core/CLMutableDictionary.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLRTFUtility.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/XMLPtrSupport.h"
#include "core/cl_exception.h"

#include "converter/office/kp_wordxml_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <libxml/tree.h>
#include <map>
#include <utility>

namespace {

// Folds a null string and a null UTF-8 pointer into "", so callers can compare and join without
// null tests. A caller that must tell a missing value from an empty one has to test the pointer
// first.
std::string wordText(CLString *string)
{
    return string && string->UTF8String() ? std::string(string->UTF8String()) : std::string();
}

// Attributes and children are written in the order given. Word's schema fixes the order of many
// children, so the order inside the braces at each call is part of the output format and not a
// matter of taste.
XMLElement *element(const char *name, std::initializer_list<std::pair<const char *, std::string>> attributes = {},
    std::initializer_list<XMLElement *> children = {})
{
    XMLElement *made = XMLNode::elementWithName(name);
    for (const auto &[attribute, value] : attributes)
        made->setStringValueForAttributeName(value, attribute);
    // Null children are skipped, so the result of a builder that may answer null can go straight
    // into the list.
    for (XMLElement *child : children) {
        if (child)
            made->addChildEmptyingWrapper(child);
    }
    return made;
}

// A Word field is a sequence of begin, instruction, separate, shown result and end, each in a run
// of its own. This makes one marker without its run; the caller wraps it and must write an end for
// each begin.
XMLElement *fieldChar(const char *type)
{
    return element("w:fldChar", { { "w:fldCharType", type } });
}

XMLElement *childElement(XMLElement *parent, const char *name)
{
    return parent ? parent->firstElementForName(name) : nullptr;
}

// Gives an empty array, not null, for a null start, so callers use count() directly. The object
// behind the result is a CLMutableArray, which setLanguage() relies on when it casts the list back
// to add to it.
CLArray *descendants(XMLElement *from, const char *name)
{
    CLMutableArray *found = CLMutableArray::arrayWithCapacity(16);
    if (from)
        cvtOfficeCollectElements(from, name, found);
    return found;
}

// The kind is tested as well as the name, because callers cast the node to XMLElement once this
// has answered true.
bool hasName(XMLNode *node, const char *name)
{
    return node && node->kind() == XMLElementKind && node->name() && node->name()->isEqualToString(name);
}

// The level of a heading style id ("Heading2" gives 2); 0 for other styles.
int headingLevel(const std::string &id)
{
    // Shorter than the seven letters of "Heading", so it cannot be one: "Title" ends here. Ids
    // that pass are compared without regard to case, so "heading2" and "Heading2" both give 2.
    if (id.size() < 7)
        return 0;
    std::string head = id.substr(0, 7);
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (head != "HEADING")
        return 0;
    return CLString::stringWithString(id.substr(7))->intValue();
}

// The first element child of that name, looked up in libxml2's tree.
xmlNodePtr firstChildNamed(xmlNodePtr parent, const char *name)
{
    // A null parent gives null, so lookups can be nested without tests between them, as
    // paragraphHeadingLevel() does with properties and style.
    for (xmlNodePtr child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && XMLPtrSupport::hasName(child, name))
            return child;
    }
    return nullptr;
}

// The text of a node as its wrapper's string value gives it.
std::string nodeText(xmlNodePtr node)
{
    // xmlNodeGetContent hands over a newly allocated string. It is copied into the result before
    // xmlFree releases it; returning without that call would leak once for every node read.
    xmlChar *content = node ? xmlNodeGetContent(node) : nullptr;
    const std::string text = content ? reinterpret_cast<const char *>(content) : "";
    xmlFree(content);
    return text;
}

// Whether an element has an attribute of that name, and its value.
bool attributeValue(xmlNodePtr node, const char *name, std::string &value)
{
    // When the attribute is missing the output string keeps what it held, so a caller must look at
    // the returned flag before it trusts the value.
    for (xmlAttrPtr attribute = node ? node->properties : nullptr; attribute; attribute = attribute->next) {
        if (XMLPtrSupport::hasName(attribute, name)) {
            // libxml2 lays out the leading fields of an attribute like those of a node, which is
            // what makes this cast valid and lets nodeText() read attributes too.
            value = nodeText(reinterpret_cast<xmlNodePtr>(attribute));
            return true;
        }
    }
    return false;
}

// The heading level of a paragraph's style, as the contents table reads it;
// 0 when its first properties' first style has no value.
int paragraphHeadingLevel(xmlNodePtr paragraph)
{
    std::string id;
    return attributeValue(firstChildNamed(firstChildNamed(paragraph, "w:pPr"), "w:pStyle"), "w:val", id)
        ? headingLevel(id)
        : 0;
}

// The paragraphs below a node in document order whose style is a heading
// from level 1 to the last one listed. The walk stays in libxml2's tree, so
// the body's other paragraphs, tables and runs get no wrappers.
void collectHeadingParagraphs(xmlNodePtr node, int lastLevel, std::vector<xmlNodePtr> &into)
{
    // The node itself must not be null, since its children are read without a test.
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (XMLPtrSupport::hasName(child, "w:p")) {
            const int level = paragraphHeadingLevel(child);
            if (level >= 1 && level <= lastLevel)
                into.push_back(child);
        }
        // The descent goes into every element, paragraphs included, so headings inside tables and
        // content controls are found as well. An outer paragraph is listed before one nested in
        // it, which keeps document order.
        collectHeadingParagraphs(child, lastLevel, into);
    }
}

} // namespace

// The drawing and relationship elements are built with plain prefixed names such as "a:blip" and
// "r:embed", so the root must bind those prefixes to the URIs listed here. A prefix with the right
// URI is left alone, one with another URI is bound anew, and a missing one is added. The root must
// not be null.
void fixWordNamespaces(XMLElement *root)
{
    static const char *const spaces[][2] = {
        { "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships" },
        { "wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" },
        { "a", "http://schemas.openxmlformats.org/drawingml/2006/main" },
        { "pic", "http://schemas.openxmlformats.org/drawingml/2006/picture" },
        { "w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main" },
    };
    for (const auto &space : spaces) {
        if (XMLNode *declared = root->namespaceForPrefix(space[0])) {
            if (wordText(declared->stringValue()) == space[1])
                continue;
            // One element cannot declare the same prefix twice, so the old binding has to go
            // before the new one is added.
            root->removeNamespaceForPrefix(space[0]);
        }
        root->addNamespace(XMLNode::namespaceWithNameStringValue(space[0], space[1]));
    }
}

// The index among the body's children of the one element holding a run whose
// text is exactly the marker; 0 when there is none or more than one. The
// marker is compared in code, never put into a query.
namespace {

// Answers -1 when there is no single match, which leaves 0 free to mean the body's first child.
// contentIndex() gives that distinction up, so code that needs it must call this function.
int markerIndex(XMLElement *body, const char *markerText)
{
    CLArray *runs = descendants(body, "w:r");
    XMLElement *found = nullptr;
    size_t matches = 0;
    for (size_t i = 0; i < runs->count(); ++i) {
        auto *run = static_cast<XMLElement *>(runs->objectAtIndex(i));
        CLArray *texts = run->elementsForName("w:t");
        for (size_t j = 0; j < texts->count(); ++j) {
            if (wordText(static_cast<XMLElement *>(texts->objectAtIndex(j))->stringValue()) == markerText) {
                found = run;
                // Leaving the inner loop at the first hit counts runs and not texts: a run that
                // holds the marker in two w:t elements is still one match.
                ++matches;
                break;
            }
        }
    }
    if (matches != 1)
        return -1;
    // The marker's run may sit deep inside a paragraph, table or content control. The climb stops
    // at the ancestor directly below the body, since only its index can be used with the body's
    // children.
    XMLNode *node = found;
    while (node && node->parent() != body)
        node = node->parent();
    return node ? int(node->index()) : -1;
}

} // namespace

unsigned int contentIndex(XMLElement *body, const char *markerText)
{
    // Both "no marker" and "marker in the first child" come out as 0 here, because -1 is raised to
    // 0.
    return unsigned(std::max(0, markerIndex(body, markerText)));
}

// The w:pPr is written even when it is empty, and as the first child, where Word expects it.
// Content the caller appends later therefore lands behind the properties.
XMLElement *w_p(std::initializer_list<XMLElement *> properties)
{
    return element("w:p", {}, { element("w:pPr", {}, properties) });
}

XMLElement *w_p_no_pPr(std::initializer_list<XMLElement *> content)
{
    return element("w:p", {}, content);
}

// Without xml:space="preserve" Word drops blanks at the start and end of a text, such as the
// single blank exportBranchIcons() puts between title and icons. A null text becomes an empty w:t.
XMLElement *w_t(cl_string text)
{
    XMLElement *made = XMLNode::elementWithNameStringValue("w:t", text.isNull() ? cl_string("") : text);
    made->setStringValueForAttributeName("preserve", "xml:space");
    return made;
}

// Null and "" differ here: null leaves out the w:t, so the caller can give the run other content,
// as pictureRun() does with its drawing, while "" still writes an empty w:t.
XMLElement *w_r(cl_string text, std::initializer_list<XMLElement *> properties)
{
    XMLElement *run = element("w:r", {}, { element("w:rPr", {}, properties) });
    if (!text.isNull())
        run->addChildEmptyingWrapper(w_t(text));
    return run;
}

// Turns line feeds into w:cr elements, because Word would show a raw line feed inside w:t as a
// blank. "a\n\nb" becomes the text "a", two w:cr and the text "b": the empty piece between the
// feeds writes no w:t.
XMLElement *w_r_nl(cl_string text)
{
    XMLElement *run = element("w:r", {}, { element("w:rPr") });
    if (text.isNull())
        return run;
    const std::string all = text.cstr() ? text.cstr() : "";
    size_t from = 0;
    while (true) {
        const size_t feed = all.find('\n', from);
        const std::string piece = all.substr(from, feed == std::string::npos ? std::string::npos : feed - from);
        if (!piece.empty())
            run->addChildEmptyingWrapper(w_t(piece));
        if (feed == std::string::npos)
            break;
        run->addChildEmptyingWrapper(element("w:cr"));
        // After a feed at the very end this equals the length of the text. substr() still allows
        // that start and gives "", and the search then finds no further feed, so the loop ends.
        from = feed + 1;
    }
    return run;
}

// The width is written only when both the number and its type are given; otherwise the cell has no
// properties and the table's grid decides.
XMLElement *w_tc(const char *width, const char *type)
{
    XMLElement *cell = element("w:tc");
    if (width && type)
        cell->addChildEmptyingWrapper(element("w:tcPr", {}, { element("w:tcW", { { "w:w", width }, { "w:type", type } }) }));
    return cell;
}

XMLElement *w_pagebr()
{
    return element("w:p", {}, { element("w:r", {}, { element("w:br", { { "w:type", "page" } }) }) });
}

// Only keeps the three pointers. The options, the parts of the package and the counters are set up
// in perform(), so no other method that uses them should run before it.
kp_wordxml_exporter::kp_wordxml_exporter(KPConverter *converter, MMDocument *source, KPWordXMLPackager *package)
    : _converter(converter)
    , _source(source)
    , _package(package)
{
}

// A picture of a rich-text note: named after its file, a taken name getting
// "-1", "-2" ..., so two pictures of one name never share a property.
XMLElement *kp_wordxml_exporter::addPicture(CLFileWrapper *picture, long extentX, long extentY)
{
    if (!picture)
        return nullptr;
    std::string fileName = wordText(picture->filename());
    // The name is looked for in two places and finally made up, because both the property and the
    // file name built below need something to start from.
    if (fileName.empty())
        fileName = wordText(picture->preferredFilename());
    if (fileName.empty())
        fileName = "picture.dat";
    const size_t dot = fileName.rfind('.');
    // A dot at position 0 does not start an extension: ".png" counts as a name without one, which
    // keeps the property name from becoming empty.
    const std::string base = dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
    const std::string extension = dot == std::string::npos || dot == 0 ? std::string() : fileName.substr(dot);
    std::string property = base;
    // Counts up to the first name not yet held. With "photo" taken, "photo.png" is stored under
    // the property "photo-1" and its file is renamed "photo-1.png".
    for (int counter = 1; _converter->propertyFile(property.c_str()); ++counter)
        property = base + "-" + std::to_string(counter);
    const std::string named = property + extension;
    picture->setFilename(named.c_str());
    picture->setPreferredFilename(named.c_str());
    _converter->setPropertyFile(property.c_str(), picture);
    // One missing side is enough to replace both, so the picture keeps its proportions.
    // fitIntoPictureBox() divides by the extents and needs them positive.
    if (extentX <= 0 || extentY <= 0)
        ownExtent(picture, extentX, extentY);
    fitIntoPictureBox(extentX, extentY);
    // Both extents are positive by now, so pictureRun() takes them as they are, and the zero
    // defaults passed along have no part in the size.
    return pictureRun(picture, named.c_str(), 0, 0, extentX, extentY, 0);
}

// Looks in three places, in order: the source document's own files, then the host, and last, only
// for the map preview, the preview picture stored inside the document. Null means that none of
// them has the picture.
CLFileWrapper *kp_wordxml_exporter::locateImage(cl_string uri, int width, int height)
{
    CLString *address = CLString::stringWithString(uri);
    if (CLFileWrapper *file = _source->lookupFile(address))
        return file;
    if (CLFileWrapper *answered = _converter->askMissingImage(uri, "image/png", width, height))
        return answered;
    if (!address->hasPrefix("kpcvt://MindMapPreview/") || !_source->fileWrapper())
        return nullptr;
    if (CLFileWrapper *preview = _source->fileWrapper()->lookupFilename("preview")) {
        // The stored preview carries no extension. Naming it gives pictureRun() something to read
        // the media extension from when the file has no MIME type recorded.
        preview->setFilename("preview.jpg");
        return preview;
    }
    return _source->fileWrapper()->lookupFilename("preview.png");
}

namespace {

// Word measures drawings in EMU, 914400 to the inch. At 96 pixels per inch one pixel is 914400 /
// 96 = 9525.
constexpr long emuPerPixel = 9525;
// The size a picture of the map is asked of the host for.
constexpr int mapPictureDefault = 100;
// The mind-map picture's box, 17 by 20 cm, bounds every picture shown.
constexpr long pictureBoxWidth = 6120000;
// One centimetre is 360000 EMU, so 20 cm are 7200000, just as the 17 cm of the width are 6120000.
constexpr long pictureBoxHeight = 7200000;

// The last path component of a MIME type or the extension of a name, in
// lower case and reduced to letters and digits, as media file names take it.
std::string mediaExtension(const std::string &text)
{
    // What is left goes into a file name in the package, so separators and other signs must not
    // survive: "PNG" becomes "png".
    std::string extension;
    for (unsigned char c : text)
        if (std::isalnum(c))
            extension += char(std::tolower(c));
    return extension;
}

// The picture's size in pixels by its bytes; a square of the fallback's
// side when they give none.
std::pair<double, double> sniffedPixels(CLFileWrapper *file, double fallback)
{
    // Neither side of the result is 0 as long as the fallback is not, because a size with a zero
    // side is treated as no size. unsizedMapExtent() divides by both sides and depends on this.
    uint64_t pixelsWide = 0;
    uint64_t pixelsHigh = 0;
    CLData *bytes = file->regularFileContents();
    if (!bytes || !QNImageUtility::mimeTypeAndImageInfo(bytes, &pixelsWide, &pixelsHigh, nullptr, nullptr)
        || pixelsWide == 0 || pixelsHigh == 0)
        return { fallback, fallback };
    return { double(pixelsWide), double(pixelsHigh) };
}

std::string wordLower(std::string text)
{
    // The lambda takes an unsigned char because tolower() is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A text without the separator gives "", not the whole text. Callers that want the last part of a
// path in either case put a "/" in front first: "/plan.pdf" gives "plan.pdf", just as
// "/docs/plan.pdf" does.
std::string afterLast(const std::string &text, char separator)
{
    const size_t found = text.rfind(separator);
    return found == std::string::npos ? std::string() : text.substr(found + 1);
}

} // namespace

// The defaults are pixels and the size asked of the host; width and height are EMU and follow the
// rules of pictureRun(), where zero and negative values have meanings of their own. Null when
// there is no picture to show.
XMLElement *kp_wordxml_exporter::addPicture(cl_string name, cl_string title, cl_string uri, int defaultWidth,
    int defaultHeight, int width, int height, int orientation)
{
    CLFileWrapper *file = pictureFile(name, uri, defaultWidth, defaultHeight);
    return file ? pictureRun(file, title, defaultWidth, defaultHeight, width, height, orientation) : nullptr;
}

// Finds the bytes of a picture and remembers the file under its key, the name when there is one
// and else the uri. A later call with that key gets the file from the converter's properties and
// does not search or ask the host again.
CLFileWrapper *kp_wordxml_exporter::pictureFile(cl_string name, cl_string uri, int defaultWidth, int defaultHeight)
{
    const bool hasName = !name.isNull() && name.length() > 0;
    const bool hasUri = !uri.isNull() && uri.length() > 0;
    if (!hasName && !hasUri)
        return nullptr;
    const cl_string key = hasName ? name : uri;
    CLFileWrapper *file = _converter->propertyFile(key);
    if (!file && hasUri)
        file = locateImage(uri, defaultWidth, defaultHeight);
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    // A file without bytes counts as no picture. The test stands before the file is stored, so an
    // empty file found by its uri is not remembered under the key.
    if (!bytes || bytes->length() == 0)
        return nullptr;
    _converter->setPropertyFile(key, file);
    return file;
}

// A picture of the map (a topic's, a floating one, an attached one) at the
// size the map shows it: the user's, else the one the map gives a picture
// nobody sized; within the page's picture box.
XMLElement *kp_wordxml_exporter::addMapPicture(CLString *uid, cl_string title, cl_string target)
{
    // The target is only searched when nothing is held under the uid. A null here lets the caller
    // leave out the bookmark and the citation along with the picture.
    CLFileWrapper *file = pictureFile(uid, target, mapPictureDefault, mapPictureDefault);
    if (!file)
        return nullptr;
    long extentX = 0;
    long extentY = 0;
    XMLElement *shared = uid ? _source->styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "shared.styles", false) : nullptr;
    CLString *size = shared ? kp_style(shared).stringValueForStyleAttributeName("picture.size") : nullptr;
    double width = 0;
    double height = 0;
    // Reads sizes written like "{160, 107}", which become 160 * 9525 = 1524000 by 107 * 9525 =
    // 1019175 EMU. The blanks in the format match any white space or none. A text that does not
    // parse, or a side that is not positive, is treated as if the user had set no size.
    if (size && std::sscanf(size->UTF8String(), " {%lf ,%lf", &width, &height) == 2 && width > 0 && height > 0) {
        extentX = std::lround(width * emuPerPixel);
        extentY = std::lround(height * emuPerPixel);
    } else {
        unsizedMapExtent(file, extentX, extentY);
    }
    fitIntoPictureBox(extentX, extentY);
    return pictureRun(file, title, mapPictureDefault, mapPictureDefault, extentX, extentY, pictureOrientation(uid));
}

// The picture's pixels at 96 per inch; 100 pixels square when its bytes give
// no size.
void kp_wordxml_exporter::ownExtent(CLFileWrapper *file, long &extentX, long &extentY)
{
    const auto [pixelsWide, pixelsHigh] = sniffedPixels(file, 100);
    extentX = long(pixelsWide) * emuPerPixel;
    extentY = long(pixelsHigh) * emuPerPixel;
}

// The size the map gives a picture the user has not sized (the converter
// cannot reach the picture style, so its rule is repeated here): scaled in
// its proportions towards a square of 128 pixels, each side rounded up. A
// 48 by 32 picture is shown 160 by 107.
void kp_wordxml_exporter::unsizedMapExtent(CLFileWrapper *file, long &extentX, long &extentY)
{
    constexpr double square = 128;
    const auto [w, h] = sniffedPixels(file, square);
    // The factor is the mean of what each side would need to reach 128. For 48 by 32 that is (128
    // / 48 + 128 / 32) / 2 = 3.33, so a picture that is not square ends with one side above 128
    // and one below.
    const double scale = (square / w + square / h) / 2;
    extentX = long(std::ceil(w * scale)) * emuPerPixel;
    extentY = long(std::ceil(h * scale)) * emuPerPixel;
}

// Larger pictures are shown smaller, in their proportions, within the box of
// the mind-map picture (17 by 20 cm), so none runs off the page.
void kp_wordxml_exporter::fitIntoPictureBox(long &extentX, long &extentY)
{
    // Both extents must be positive, since they are divisors here. A picture 7620000 wide and
    // 3810000 high gets 6120000 / 7620000 = 0.803 and comes out 6120000 by 3060000. The 1.0 in the
    // list keeps small pictures from being enlarged.
    const double scale = std::min({ 1.0, double(pictureBoxWidth) / double(extentX),
        double(pictureBoxHeight) / double(extentY) });
    if (scale >= 1.0)
        return;
    // A very thin picture could round down to 0, which pictureRun() would read as "no size given".
    // One EMU is the least that still counts as a size.
    extentX = std::max(1L, std::lround(double(extentX) * scale));
    extentY = std::max(1L, std::lround(double(extentY) * scale));
}

// Stores the bytes as a new media part, ties that part to the document and returns a run with an
// inline drawing. A width of 0 or less means the picture's own size. With a positive width, a
// positive height is taken as it is, 0 derives the height from the proportions, and a negative
// height does the same but sets an upper limit of that amount. Null when the part cannot be added.
XMLElement *kp_wordxml_exporter::pictureRun(CLFileWrapper *file, cl_string title, int defaultWidth, int defaultHeight,
    long width, long height, int orientation)
{
    CLData *bytes = file->regularFileContents();
    const std::string mime = wordText(file->metadataString("mimetype"));
    std::string fileName = wordText(file->filename());
    if (fileName.empty())
        fileName = wordText(file->preferredFilename());
    // The recorded MIME type goes before the file name. Both are only a first guess, which the
    // bytes may correct further down.
    std::string extension = mediaExtension(mime.empty() ? afterLast(fileName, '.') : afterLast(mime, '/'));
    // An icon file is stored as the PNG made from it, so bytes and extension have to change
    // together.
    if (CLData *png = KPOfficePicture::PNGDataFromICOData(bytes)) {
        bytes = png;
        extension = "png";
    }
    float w = float(file->metadataInt("image.width", defaultWidth));
    float h = float(file->metadataInt("image.height", defaultHeight));
    // Holds when the file records no size, and also when it records exactly the default. The bytes
    // are then asked, and the picture is scaled in its proportions towards the default square:
    // with a default of 16, a picture of 32 by 64 gets (16 / 32 + 16 / 64) / 2 = 0.375 and becomes
    // 12 by 24.
    if (int(w) == defaultWidth && int(h) == defaultHeight) {
        uint64_t pw = 0;
        uint64_t ph = 0;
        CLString *sniffed = QNImageUtility::mimeTypeAndImageInfo(bytes, &pw, &ph, nullptr, nullptr);
        if (sniffed && pw && ph) {
            const float scale = (float(defaultWidth) / float(pw) + float(defaultHeight) / float(ph)) * 0.5f;
            w = std::ceil(float(pw) * scale);
            h = std::ceil(float(ph) * scale);
            // The type found in the bytes wins over the recorded one, because the package derives
            // a part's content type from the extension, and a wrong one would mislabel the
            // picture.
            const std::string sniffedExtension = mediaExtension(afterLast(wordText(sniffed), '/'));
            if (!sniffedExtension.empty() && sniffedExtension != extension)
                extension = sniffedExtension;
        }
    }
    // Without this a picture of unknown type would get a name ending in a bare dot.
    if (extension.empty())
        extension = "bin";

    char mediaName[64];
    // The counter makes the part name unique, starting with "pic00001". It has already moved on
    // after this line, which is why the picture's id below is the counter minus one.
    std::snprintf(mediaName, sizeof mediaName, "pic%05d.%s", _mediaCounter++, extension.c_str());
    CLFileWrapper *media = _package->fileWrapper()->addFileWrapperAtPath((std::string("/word/media/") + mediaName).c_str());
    if (!media)
        return nullptr;
    media->setRegularFileContents(bytes);
    // The bytes have been handed to the media part and are not read again in this method, so an
    // entry of a zip file can drop its cached copy. A map with many pictures would otherwise hold
    // all of them in memory until the end.
    if (auto *entry = dynamic_cast<CLZipFileWrapper *>(file))
        entry->resetCachedContents();
    const std::string drawingId = std::to_string(_drawingIdCounter++);

    char cx[32];
    char cy[32];
    // No size was asked for, so the pixels found above are converted: 16 pixels become 152400 EMU.
    if (width <= 0) {
        std::snprintf(cx, sizeof cx, "%.0lf", double(w * 9525.0f));
        std::snprintf(cy, sizeof cy, "%.0lf", double(h * 9525.0f));
    } else {
        long extentX = width;
        long extentY = height;
        if (height == 0) {
            extentY = long(h / w * float(width));
        } else if (height < 0) {
            // The negative height is the limit. For the map preview, with a width of 6120000 and a
            // limit of 7200000, a picture twice as high as wide would need 12240000. It is cut to
            // 7200000, and the width is worked out again as half of that, 3600000.
            const long limit = -long(height);
            const long fitted = long(h / w * float(width));
            extentY = fitted <= limit ? fitted : limit;
            if (fitted > limit)
                extentX = long(w / h * float(limit));
        }
        std::snprintf(cx, sizeof cx, "%ld", extentX);
        std::snprintf(cy, sizeof cy, "%ld", extentY);
    }
    // The target is relative to the folder of the main part, hence "media/" and not
    // "/word/media/". The id returned is what a:blip refers to; without the relationship the
    // drawing would point at nothing.
    CLString *rid = _package->addRelationshipDocumentTargetMode(
        "image", document, (std::string("media/") + mediaName).c_str(), "Internal");
    const std::string shownTitle = title.isNull() ? std::string() : std::string(title.cstr() ? title.cstr() : "");

    XMLElement *transform = element("a:xfrm");
    static const char *const rotations[] = { nullptr, "5400000", "10800000", "16200000", nullptr, "5400000", "10800000",
        "16200000" };
    // DrawingML counts angles in 60000ths of a degree, so 5400000 is a quarter turn. Orientation 2
    // is a half turn, and 6 is the same half turn mirrored. Values outside the table, which a
    // document could hold, leave the picture as it is.
    if (orientation >= 1 && orientation <= 7 && rotations[orientation]) {
        transform->setStringValueForAttributeName(rotations[orientation], "rot");
        if (orientation >= 5)
            transform->setStringValueForAttributeName("true", "flipH");
    }
    transform->addChildEmptyingWrapper(element("a:off", { { "x", "0" }, { "y", "0" } }));
    transform->addChildEmptyingWrapper(element("a:ext", { { "cx", cx }, { "cy", cy } }));

    XMLElement *picture = element("pic:pic", {},
        { element("pic:nvPicPr", {},
              { element("pic:cNvPr",
                    { { "id", std::to_string(_mediaCounter - 1) }, { "name", mediaName }, { "descr", shownTitle },
                        { "title", shownTitle } }),
                  element("pic:cNvPicPr", {},
                      { element("a:picLocks", { { "noChangeAspect", "1" }, { "noChangeArrowheads", "1" } }) }) }),
            element("pic:blipFill", {},
                { element("a:blip", { { "r:embed", wordText(rid) }, { "cstate", "print" } }), element("a:srcRect"),
                    element("a:stretch", {}, { element("a:fillRect") }) }),
            element("pic:spPr", { { "bwMode", "auto" } },
                { transform, element("a:prstGeom", { { "prst", "rect" } }, { element("a:avLst") }), element("a:noFill"),
                    element("a:ln", {}, { element("a:noFill") }) }) });
    // wp:inline sets the picture into the line of text like a character. wp:extent reserves the
    // room and a:ext sizes the drawing, so both are given the same cx and cy.
    XMLElement *inlined = element("wp:inline", { { "distT", "0" }, { "distB", "0" }, { "distL", "0" }, { "distR", "0" } },
        { element("wp:extent", { { "cx", cx }, { "cy", cy } }),
            element("wp:docPr", { { "id", drawingId }, { "name", mediaName }, { "title", shownTitle } }),
            element("wp:cNvGraphicFramePr", {}, { element("a:graphicFrameLocks", { { "noChangeAspect", "1" } }) }),
            element("a:graphic", {},
                { element("a:graphicData", { { "uri", "http://schemas.openxmlformats.org/drawingml/2006/picture" } },
                    { picture }) }) });
    // The null text keeps a w:t out of the run, so the drawing is its only content next to the
    // properties.
    XMLElement *run = w_r(nullptr, { element("w:noProof"), element("w:lang", { { "w:val", "en-US" } }) });
    run->addChildEmptyingWrapper(element("w:drawing", {}, { inlined }));
    return run;
}

// Puts a picture of the whole map below the root's heading. "MindMapImage" is the property looked
// up first, so a picture the host has placed there is used before the uri is tried. The negative
// height asks for the box's width with its height as the limit. Without a picture nothing is
// written, not even the bookmark.
void kp_wordxml_exporter::addMindMapImage(CLString *uid)
{
    CLString *uri = CLString::stringWithFormat("kpcvt://MindMapPreview/%s", uid ? uid->UTF8String() : "");
    XMLElement *picture
        = addPicture("MindMapImage", "MindMap Preview", uri, 800, 800, pictureBoxWidth, -pictureBoxHeight, 0);
    if (!picture)
        return;
    KPOfficeBookmark mark("_ZT3XX");
    mark += bookmarkId(mark);
    insert(bookmarkStart(mark));
    insert(w_p_no_pPr({ picture }));
    insert(bookmarkEnd(mark));
}

// A missing uid, style or value gives 0, which pictureRun() takes as neither turned nor mirrored.
int kp_wordxml_exporter::pictureOrientation(CLString *uid)
{
    XMLElement *node = uid ? _source->styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "document.styles", false) : nullptr;
    CLString *value = node ? kp_style(node).stringValueForStyleAttributeName("picture.orientation") : nullptr;
    return value ? value->intValue() : 0;
}

void kp_wordxml_exporter::insertPictureParagraph(KPOfficeBookmark &bookmark, XMLElement *picture)
{
    insert(w_p_no_pPr({ bookmarkStart(bookmark), picture, bookmarkEnd(bookmark) }));
}

void kp_wordxml_exporter::exportBranchImage(kp_branch &branch)
{
    XMLElement *pictureElement = branch.picture();
    kp_reference picture(pictureElement);
    // The flag is read only after the element is known to exist, since a branch without a picture
    // gives null here.
    if (!pictureElement || !picture.includeInExport())
        return;
    CLString *target = picture.target();
    CLString *uid = picture.uid();
    CLString *title = picture.title();
    if (!target || !uid || !title)
        return;
    XMLElement *run = addMapPicture(uid, title, target);
    if (!run)
        return;
    KPOfficeBookmark mark("_ZT3BP");
    mark += 100;
    mark += 100;
    mark += bookmarkId(mark);
    // Bookmark and citation come after the run has been made, so a picture whose bytes cannot be
    // found leaves no trace in the text.
    insertPictureParagraph(mark, run);
    addCitation(uid);
}

// A floating item's bookmark carries the branch style's offset to it.
KPOfficeBookmark kp_wordxml_exporter::floatingMark(const char *kind, kp_branch &branch)
{
    // A branch without a style counts as having no offset. The offset is cut to whole numbers for
    // the bookmark.
    XMLElement *style = _source->styleForBranch(branch.obj());
    const KPStyleOffset offset = style ? kp_style(style).floatingTargetOffset() : KPStyleOffset {};
    KPOfficeBookmark mark(kind);
    mark += 0;
    mark += 0;
    mark += int(offset.x);
    mark += int(offset.y);
    mark += bookmarkId(mark);
    return mark;
}

// Each comment becomes a paragraph of its own behind the heading, with line feeds kept by
// w_r_nl(). One without text still writes its bookmark around an empty run, so its offset is not
// lost.
void kp_wordxml_exporter::exportBranchFloatingComments(kp_branch &branch)
{
    CLArray *floating = branch.floatingComments();
    for (size_t i = 0; floating && i < floating->count(); ++i) {
        kp_reference comment(static_cast<XMLElement *>(floating->objectAtIndex(i)));
        if (!comment.includeInExport())
            continue;
        KPOfficeBookmark mark = floatingMark("_ZT3FC", branch);
        CLString *text = comment.title();
        insert(w_p_no_pPr({ bookmarkStart(mark), w_r_nl(text ? cl_string(text) : cl_string("")), bookmarkEnd(mark) }));
        addCitation(comment.uid());
    }
}

void kp_wordxml_exporter::exportBranchFloatingPictures(kp_branch &branch)
{
    CLArray *floating = branch.floatingPictures();
    for (size_t i = 0; floating && i < floating->count(); ++i) {
        kp_reference picture(static_cast<XMLElement *>(floating->objectAtIndex(i)));
        CLString *target = picture.target();
        if (!picture.includeInExport() || !target)
            continue;
        // The picture is fetched before the bookmark is made, so one that cannot be found uses up
        // no bookmark id.
        XMLElement *run = addMapPicture(picture.uid(), picture.title(), target);
        if (!run)
            continue;
        KPOfficeBookmark mark = floatingMark("_ZT3FP", branch);
        insertPictureParagraph(mark, run);
        addCitation(picture.uid());
    }
}

// Lets exportBranch() pass over the attachments when nothing could come of them. displayNames is
// not asked, as it changes only how an attachment is labelled and not whether it is shown.
bool kp_wordxml_exporter::anyAttachmentOption() const
{
    return _options.imageInDocument || _options.imageAsLink || _options.soundAsLink || _options.videoAsLink
        || _options.textAsLink || _options.flashAsLink || _options.hyperlinks || _options.buttonsAsLinks;
}

// Each attachment passes several filters, first by its type against the options, then for a
// target, a label and a uid, and last by what its file extension stands for. A survivor becomes a
// picture in the text or a hyperlink field, with the link also serving as the fallback for a
// picture whose bytes cannot be found.
void kp_wordxml_exporter::exportBranchAttachments(kp_branch &branch)
{
    CLArray *attachments = branch.attachments();
    for (size_t i = 0; attachments && i < attachments->count(); ++i) {
        kp_reference attachment(static_cast<XMLElement *>(attachments->objectAtIndex(i)));
        const std::string type = wordText(attachment.type());
        const std::string target = wordText(attachment.target());
        CLString *uid = attachment.uid();
        if (!attachment.includeInExport())
            continue;
        const bool disabled = (type == "picture" && !_options.imageInDocument && !_options.imageAsLink)
            || (type == "sound" && !_options.soundAsLink) || (type == "video" && !_options.videoAsLink)
            || (type == "text" && !_options.textAsLink) || ((type == "web" || type == "mail") && !_options.hyperlinks)
            || (type == "flash" && !_options.flashAsLink);
        if (disabled)
            continue;
        // Web and mail targets are shown whole, others by their last path part, so "docs/plan.pdf"
        // is labelled "plan.pdf". The title replaces this when names are asked for, or when
        // nothing is left, as with a target ending in "/".
        std::string shown = type == "web" || type == "mail" ? target : afterLast("/" + target, '/');
        if (_options.displayNames || shown.empty())
            shown = wordText(attachment.title());
        if (target.empty() || shown.empty() || !uid)
            continue;
        const std::string extension = wordLower(afterLast(afterLast("/" + target, '/'), '.'));
        const bool isPicture = type == "picture";
        const bool isPDF = isPicture && extension == "pdf";
        // A button is a hyperlink too and needs both options, so switching off hyperlinks removes
        // the buttons with them.
        if (type == "hyperlink" && (!_options.hyperlinks || (attachment.isButton() && !_options.buttonsAsLinks)))
            continue;
        // With every kind switched on the lookup by extension could exclude nothing, so it is
        // skipped. Otherwise an attachment or file is judged by the kind of its extension, and one
        // that is none of the five listed kinds stays in.
        const bool everyKind = _options.imageInDocument && _options.soundAsLink && _options.videoAsLink
            && _options.textAsLink && _options.flashAsLink;
        if ((type == "attachment" || type == "file") && !everyKind) {
            const std::string kind = wordText(_source->referenceTypeForFileExtension(extension.c_str()));
            if ((kind == "picture" && !_options.imageInDocument && !_options.imageAsLink)
                || (kind == "sound" && !_options.soundAsLink) || (kind == "video" && !_options.videoAsLink)
                || (kind == "text" && !_options.textAsLink) || (kind == "flash" && !_options.flashAsLink))
                continue;
        }
        KPOfficeBookmark mark("_ZT3AT");
        mark += type;
        mark += bookmarkId(mark);
        // A PDF is kept out of the text even though its type is "picture", and becomes a link. The
        // link option also wins over showing the picture in the document when both are set.
        if (isPicture && !isPDF && !_options.imageAsLink) {
            if (XMLElement *run = addMapPicture(uid, shown.c_str(), target.c_str())) {
                insertPictureParagraph(mark, run);
                addCitation(uid);
                continue;
            }
        }
        // The target as it stands is used when no valid form of it is given back, so the link is
        // kept either way.
        CLString *url = KPPackager::validate_uri(target.c_str());
        XMLElement *instruction = XMLNode::elementWithNameStringValue(
            "w:instrText", " HYPERLINK \"" + wordText(url ? url : CLString::stringWithString(target.c_str())) + "\"");
        instruction->setStringValueForAttributeName("preserve", "xml:space");
        const auto linked = [](XMLElement *content) {
            return element("w:r", {}, { element("w:rPr", {}, { element("w:rStyle", { { "w:val", "Hyperlink" } }) }), content });
        };
        // All five parts of the field stand in one paragraph inside the bookmark. The label
        // between separate and end is what Word shows without having to update the field.
        insert(w_p_no_pPr({ bookmarkStart(mark), linked(fieldChar("begin")), linked(instruction),
            linked(fieldChar("separate")), linked(w_t(shown.c_str())), linked(fieldChar("end")), bookmarkEnd(mark) }));
        addCitation(uid);
    }
}

// Icons are runs within the heading's own paragraph, so the heading must be passed in before
// exportBranch() stages it. Each icon gets its own bookmark carrying the icon's name.
void kp_wordxml_exporter::exportBranchIcons(kp_branch &branch, XMLElement *heading)
{
    CLArray *icons = branch.icons();
    if (!icons || icons->count() == 0)
        return;
    heading->addChildEmptyingWrapper(w_r(" "));
    for (size_t i = 0; i < icons->count(); ++i) {
        auto *name = dynamic_cast<CLString *>(icons->objectAtIndex(i));
        if (!name)
            continue;
        XMLElement *run = nullptr;
        // An icon the document itself defines has a title and a target to fetch; one of them
        // missing skips the icon. Any other name is turned into an address, which serves both as
        // the key and as the place to look.
        if (XMLElement *item = _source->iconItemWithId(name)) {
            CLString *title = item->stringValueForAttributeName("title");
            CLString *target = item->stringValueForAttributeName("target");
            if (!title || !target)
                continue;
            run = addPicture(title, name, target, 16, 16, 0, 0, 0);
        } else {
            CLString *uri = CLString::stringWithFormat("kpcvt://BranchIcons/%s", name->UTF8String());
            run = addPicture(uri, name, uri, 16, 16, 0, 0, 0);
        }
        // An icon without a picture is dropped before its bookmark is made. The others keep their
        // order.
        if (!run)
            continue;
        KPOfficeBookmark mark("_ZT3BI");
        mark += name;
        mark += bookmarkId(mark);
        heading->addChildEmptyingWrapper(bookmarkStart(mark));
        heading->addChildEmptyingWrapper(run);
        heading->addChildEmptyingWrapper(bookmarkEnd(mark));
    }
}

// Adds the comment to the comments part and hands back its id, with which exportBranch() writes
// the range and the reference into the document. Both sides must carry the same id, or Word cannot
// match the mark with the comment.
void kp_wordxml_exporter::addCommentWithText(char (&id)[40], cl_string text)
{
    CL_PARAM_CHECK_TEXT(comments && comments->rootElement(), "comments");
    CL_PARAM_CHECK_TEXT(!text.isNull() && text.length() > 0, "text");
    const auto referenceRun = [] {
        XMLElement *run = w_r(" ", { element("w:rStyle", { { "w:val", "CommentReference" } }) });
        return run;
    };
    XMLElement *first = referenceRun();
    first->addChildEmptyingWrapper(element("w:instrText", { { "xml:space", "preserve" } }));
    XMLElement *second = referenceRun();
    second->addChildEmptyingWrapper(element("w:annotationRef"));
    XMLElement *paragraph = w_p({ element("w:pStyle", { { "w:val", "CommentText" } }) });
    for (XMLElement *part : { element("w:r", {}, { fieldChar("begin") }), first, element("w:r", {}, { fieldChar("end") }),
             second, w_r_nl(text) })
        paragraph->addChildEmptyingWrapper(part);
    // The parameter is a reference to an array, so sizeof gives the full 40 bytes. With a plain
    // pointer it would give the size of the pointer.
    std::snprintf(id, sizeof id, "%d", _commentIdCounter++);
    CLString *author = _source->documentAuthor();
    comments->rootElement()->addChild(element("w:comment",
        { { "w:id", id }, { "w:author", wordText(author) }, { "w:date", wordText(_package->formatDate(CLDate::date())) },
            { "w:initials", "" } },
        { paragraph }));
}

// An option the host does not set stays off, except the numbering depth (3) and the citations,
// bibliography and title page (1). This must run first in perform(), because the content window
// already depends on the title page and bibliography options.
void kp_wordxml_exporter::readOptions()
{
    const auto flag = [this](const char *name, int fallback) { return _converter->propertyInt(name, fallback); };
    _options.textNotes = flag("msword-branch-textnotes", 0);
    clearFormatting = flag("msword-branch-textnotes-clearformatting", 0);
    _options.altChunks = flag("msword-branch-textnotes_altchunks", 0);
    _options.pictures = flag("msword-branch-pictures", 0);
    _options.comments = flag("msword-branch-comments", 0);
    _options.mindmapPreview = flag("msword-mindmap_preview", 0);
    _options.tableOfContents = flag("msword-table_of_contents", 0);
    _options.tableOfContentsAutoupdate = flag("msword-table_of_contents_autoupdate", 0);
    _options.icons = flag("msword-branch-icons", 0);
    _options.connections = flag("msword-branch-connections", 0);
    _options.dates = flag("msword-branch-dates", 0);
    _options.duration = flag("msword-branch-duration", 0);
    _options.priority = flag("msword-branch-priority", 0);
    _options.completion = flag("msword-branch-completion", 0);
    _options.resources = flag("msword-branch-resources", 0);
    _options.numberingUntil = flag("msword-numbering_until", 3);
    // "No numbering" still lists the usual three levels in the contents.
    _options.contentsDepth = _options.numberingUntil > 0 ? _options.numberingUntil : 3;
    _options.citations = flag("msword-citations", 1);
    _options.bibliography = flag("msword-bibliography", 1);
    _options.citationsAutoupdate = flag("msword-citations_autoupdate", 0);
    _options.bibliographyAutoupdate = flag("msword-bibliography_autoupdate", 0);
    _options.includeTitlePage = flag("msword-include_title_page", 1);
    _options.floatingComments = flag("msword-branch-floatingcomments", 0);
    _options.floatingPictures = flag("msword-branch-floatingpictures", 0);
    _options.displayNames = flag("msword-display_name_of_objects", 0);
    _options.imageInDocument = flag("msword-attached-image_in_document", 0);
    _options.imageAsLink = flag("msword-attached-image_as_hypelink", 0);
    _options.soundAsLink = flag("msword-attached-sound_as_hypelink", 0);
    _options.videoAsLink = flag("msword-attached-video_as_hypelink", 0);
    _options.textAsLink = flag("msword-attached-text_as_hypelink", 0);
    _options.flashAsLink = flag("msword-attached-flash_as_hypelink", 0);
    _options.hyperlinks = flag("msword-attached-hypelink", 0);
    _options.buttonsAsLinks = flag("msword-attached-button_as_hypelink", 0);
    // Each self-updating variant switches on what it updates, so later code need only test the
    // plain option to know whether there is a table, bibliography or citation at all.
    if (_options.tableOfContentsAutoupdate)
        _options.tableOfContents = 1;
    if (_options.bibliographyAutoupdate)
        _options.bibliography = 1;
    if (_options.citationsAutoupdate)
        _options.citations = 1;
    // The two names are looked up once and then kept. Clearing them makes a new run read them from
    // its own template.
    _titleStyle = nullptr;
    _headingPrefix = nullptr;
}

// An export that ends early leaves its gathered elements unplaced.
kp_wordxml_exporter::~kp_wordxml_exporter()
{
    // insert() retained every staged element, and spliceIntoBody() gives those retains back and
    // empties the list. Only what was never spliced is left here.
    for (XMLElement *item : _staged)
        item->release();
}

// The body lists its children anew after every insertion, so the export
// gathers what it writes and splices it in once: one pass, not one per
// paragraph.
void kp_wordxml_exporter::insert(XMLElement *made)
{
    // The element is retained because the pool of its branch is emptied long before the splice.
    made->retain();
    _staged.push_back(made);
    // Counts as if the element were already in the body. With the window at 4 and three elements
    // staged this is 7, the index the next one will have after the splice, which is what makes
    // _tocInsertionIndex usable later.
    ++_insertionIndex;
}

// Rebuilds the child list once with the items before the child at the index. The items' retains
// are given back only after the body has taken the new list, and the vector is left empty so that
// the destructor does not release them again.
void kp_wordxml_exporter::spliceIntoBody(unsigned int index, std::vector<XMLElement *> &items)
{
    if (items.empty())
        return;
    CLArray *current = body->children();
    CLMutableArray *joined = CLMutableArray::arrayWithCapacity(current->count() + items.size());
    for (size_t i = 0; i < current->count(); ++i) {
        if (i == index)
            for (XMLElement *item : items)
                joined->addObject(item);
        joined->addObject(current->objectAtIndex(i));
    }
    // An index at or behind the end matched no child in the loop above, so the items are appended.
    // This is also the way into an empty body.
    if (index >= current->count())
        for (XMLElement *item : items)
            joined->addObject(item);
    body->setChildren(joined);
    for (XMLElement *item : items)
        item->release();
    items.clear();
}

namespace {

// A part of the main document that a Word document may lack ("styles",
// "settings"): the template's own, else an empty one tied to the main part.
XMLDocument *optionalWordPart(KPWordXMLPackager *package, XMLDocument *main, const std::string &name)
{
    const std::string path = "/word/" + name + ".xml";
    if (XMLDocument *part = package->documentAtPath(path))
        return part;
    const std::string empty = "<w:" + name + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"/>";
    XMLDocument *part = package->documentAtPathOfficeType(
        path, "wordprocessingml." + name, true, CLData::dataWithBytesLength(empty.data(), empty.size()));
    package->addRelationshipDocumentTargetMode(name, main, name + ".xml", "Internal");
    return part;
}

} // namespace

// The order of the steps matters: the parts must be open before branches write into them, the
// window must be cut before its index is used, and the contents table needs the headings to be in
// the body.
void kp_wordxml_exporter::perform()
{
    readOptions();

    // The package was opened from a template but is saved as a document, and Word checks the type
    // of the main part. A template with macros becomes a document with macros, any other an
    // ordinary document.
    const std::string mainType = wordText(_package->contentTypeForPath("/word/document.xml"));
    if (mainType.find("macroEnabledTemplate") != std::string::npos)
        _package->setContentTypeForPath("application/vnd.ms-word.document.macroEnabled.main+xml", "/word/document.xml");
    else if (mainType.find("template") != std::string::npos)
        _package->setContentTypeForPath(
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml", "/word/document.xml");

    // The template is any file the user chose: one that is no Word document
    // says so, and one without the optional styles or settings parts gets
    // empty ones.
    document = _package->documentAtPath("/word/document.xml");
    body = document && document->rootElement() ? childElement(document->rootElement(), "w:body") : nullptr;
    // Everything later goes through the body, so a file without one ends the export here, before
    // any content is made.
    if (!body)
        CLException::raiseFormat(KPConverterException, "Not valid template document");
    styles = optionalWordPart(_package, document, "styles");
    settings = optionalWordPart(_package, document, "settings");
    comments = _package->documentAtPathOfficeType("/word/comments.xml", "wordprocessingml.comments", true, nullptr);
    CL_PARAM_CHECK_TEXT(comments, "comments");
    _package->addRelationshipDocumentTargetMode("comments", document, "comments.xml", "Internal");
    custom = _package->documentAtPathOfficeType("/docProps/custom.xml", "custom-properties", true, nullptr);
    CL_PARAM_CHECK_TEXT(custom, "custom");
    _package->addRelationshipDocumentTargetMode("custom-properties", nullptr, "docProps/custom.xml", nullptr);

    // This is the index of the body as it stands after the cut. The body's own children must not
    // change between here and the splice, or the staged elements would land elsewhere.
    _insertionIndex = cutContentWindow();
    _stagedFrom = _insertionIndex;

    _shortNumberCounter = 0;
    _commentIdCounter = 1;
    _bookmarkIdCounter = 1;
    _drawingIdCounter = 1;
    _mediaCounter = 1;
    // Done before the splice, so that the prefixes of the drawings have their bindings when they
    // join the document.
    fixWordNamespaces(document->rootElement());

    static const char *const extensions[][2] = {
        { "gif", "image/gif" },
        { "png", "image/png" },
        { "jpeg", "image/jpeg" },
        { "jpg", "image/jpeg" },
        { "ico", "image/ico" },
        { "tif", "image/tiff" },
        { "tiff", "image/tiff" },
        { "bmp", "image/bmp" },
        { "rtf", "application/rtf" },
        { "emf", "image/x-emf" },
        { "wmf", "image/x-wmf" },
        { "html", "application/xhtml+xml" },
        { "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml" },
    };
    // The package needs a content type for every extension it holds. The picture types serve the
    // media parts; rtf, html and docx serve the notes stored whole.
    for (const auto &pair : extensions)
        _package->addExtensionContentType(pair[0], pair[1]);

    addSubtleReferenceStyle();
    // Must come before the document properties, which fall back on the title of the root chosen
    // here.
    selectRootBranch();
    setDocumentProperties();

    // Each branch's temporaries go with its own pool, while the memory is
    // still warm, instead of piling up for the end of the run; the style
    // names every heading uses are looked up before, in the run's pool.
    GetLocalizedTitle(styles);
    GetLocalizedHeadingPrefix(styles);
    limitHeadingNumbering();
    for (XMLElement *branchElement : work_branches) {
        CLAutoreleasePoolScope branchPool;
        kp_branch branch(branchElement);
        exportBranch(branch);
    }
    // Still goes through insert(), so the bibliography has to be made before the splice. Its
    // search for a block of the template looks at the body, where the staged elements are not yet
    // to be found.
    addBibliography();
    spliceIntoBody(_stagedFrom, _staged);

    // The table of contents finds the headings by comparing names in code,
    // so the main part needs no fresh parse before it is built.
    CLString *language = _converter->propertyString("msword-default_doc_language");
    // Comes after the splice so that the language marks of the new runs, such as those around
    // pictures, are changed as well.
    if (language && language->length() > 0)
        setLanguage(document, language);
    // A self-updating table was already staged below the root's heading by exportBranch(), so a
    // second one must not be built.
    if (_options.tableOfContents && !_options.tableOfContentsAutoupdate)
        generateTOC();
    _package->commitAllDocuments();
}

// Clears the template's sample content between the two markers and returns where the export goes
// in. Without a usable end marker the window reaches to the end of the body, and without a title
// page it starts at 0. Only paragraphs and content controls are removed, so the section properties
// at the end of the body, which hold the page setup, stay.
unsigned int kp_wordxml_exporter::cutContentWindow()
{
    unsigned int start = _options.includeTitlePage ? contentIndex(body, "%CONTENT_START%") : 0;
    const auto endIndex = [this] {
        const unsigned int found = contentIndex(body, "%CONTENT_END%");
        return found ? found : body->childCount();
    };
    // Noted before anything is removed, as a missing marker must not lead to a removal at the end.
    const bool endMarked = markerIndex(body, "%CONTENT_END%") >= 0;
    unsigned int end = endIndex();
    bool removed = true;
    while (removed && start < end) {
        removed = false;
        for (unsigned int i = start; i < end; ++i) {
            XMLNode *child = body->childAtIndex(i);
            bool goes = hasName(child, "w:p");
            if (!goes && hasName(child, "w:sdt")) {
                // A control that holds a bibliography block is spared, because addBibliography()
                // fills it later. It is recognised by the nesting outer control, content, inner
                // control, properties, w:bibliography, the same shape sdt() builds.
                bool keep = false;
                if (_options.bibliography) {
                    auto *control = static_cast<XMLElement *>(child);
                    for (XMLElement *content = childElement(control, "w:sdtContent"); content && !keep;) {
                        CLArray *inner = content->elementsForName("w:sdt");
                        for (size_t k = 0; k < inner->count() && !keep; ++k)
                            keep = childElement(childElement(static_cast<XMLElement *>(inner->objectAtIndex(k)), "w:sdtPr"),
                                       "w:bibliography")
                                != nullptr;
                        break;
                    }
                }
                goes = !keep;
            }
            if (goes) {
                body->removeChildAtIndex(i);
                removed = true;
                // A removal shifts the children behind it, so the end is looked up again and the
                // scan starts over.
                end = endIndex();
                break;
            }
        }
    }
    if (endMarked) {
        // The marker moved up with each removal, hence a new search. The loop stops short of it,
        // so its own block has to be removed here.
        const int marker = markerIndex(body, "%CONTENT_END%");
        if (marker >= 0)
            body->removeChildAtIndex(unsigned(marker));
    }
    // The removals can leave fewer children than the start index, so it is held within the body.
    return body->childCount() ? std::min(start, body->childCount()) : 0;
}

// The template numbers its heading styles; the chosen depth keeps the numbers
// of the levels down to it, and no level keeps them when nothing was chosen.
void kp_wordxml_exporter::limitHeadingNumbering()
{
    XMLElement *root = styles->rootElement();
    if (!root || _options.numberingUntil >= 9)
        return;
    const std::string prefix = wordText(GetLocalizedHeadingPrefix(styles));
    CLArray *all = root->elementsForName("w:style");
    for (size_t i = 0; i < all->count(); ++i) {
        auto *style = static_cast<XMLElement *>(all->objectAtIndex(i));
        const std::string id = wordText(style->stringValueForAttributeName("w:styleId"));
        // The id must be the prefix and exactly one more character. "Heading2" passes with the
        // prefix "Heading", while "Heading2Char" is too long and is left alone.
        if (id.size() != prefix.size() + 1 || id.compare(0, prefix.size(), prefix) != 0)
            continue;
        // With a depth of 3, "Heading4" gives 4 and loses its numbers while "Heading3" keeps them.
        // A last character that is no digit falls outside 1 to 9 and is passed over by the test
        // below.
        const int level = id.back() - '0';
        if (level <= std::max(_options.numberingUntil, 0) || level > 9)
            continue;
        CLArray *properties = style->elementsForName("w:pPr");
        if (properties->count() == 0)
            continue;
        auto *last = static_cast<XMLElement *>(properties->objectAtIndex(properties->count() - 1));
        CLArray *numbering = last->elementsForName("w:numPr");
        if (numbering->count() > 0)
            static_cast<XMLElement *>(numbering->objectAtIndex(numbering->count() - 1))->detach();
    }
}

// exportBranchConnections() puts this style on its references. A template that already has it
// keeps its own look; only a template without it gets this definition.
void kp_wordxml_exporter::addSubtleReferenceStyle()
{
    XMLElement *root = styles->rootElement();
    if (!root)
        return;
    CLArray *existing = root->elementsForName("w:style");
    for (size_t i = 0; i < existing->count(); ++i) {
        if (wordText(static_cast<XMLElement *>(existing->objectAtIndex(i))->stringValueForAttributeName("w:styleId"))
            == "SubtleReference")
            return;
    }
    root->addChild(element("w:style", { { "w:type", "character" }, { "w:styleId", "SubtleReference" } },
        { element("w:name", { { "w:val", "Subtle Reference" } }),
            element("w:basedOn", { { "w:val", "DefaultParagraphFont" } }),
            element("w:uiPriority", { { "w:val", "31" } }), element("w:qFormat"),
            element("w:rPr", {},
                { element("w:smallCaps"), element("w:color", { { "w:val", "C0504D" }, { "w:themeColor", "accent2" } }),
                    element("w:u", { { "w:val", "single" } }) }) }));
}

namespace {
namespace wordexporterdetail {

    // The intermediate document answers "" for a property it does not hold.
    CLString *heldProperty(CLString *value)
    {
        // Turning "" into null lets the callers skip the property, so what the template says there
        // is not overwritten with nothing.
        return value && value->length() > 0 ? value : nullptr;
    }

} // namespace wordexporterdetail
} // namespace

void kp_wordxml_exporter::setDocumentProperties()
{
    if (CLString *author = wordexporterdetail::heldProperty(_source->documentAuthor()))
        _package->setDocumentCreator(author);
    const std::pair<CLString *, const char *> core[] = {
        { wordexporterdetail::heldProperty(_source->documentKeywords()), "cp:keywords" },
        { wordexporterdetail::heldProperty(_source->documentComments()), "dc:description" },
        { wordexporterdetail::heldProperty(_source->documentCategory()), "cp:category" },
        { wordexporterdetail::heldProperty(_source->documentSubject()), "dc:subject" },
        { wordexporterdetail::heldProperty(_source->documentTitle()), "dc:title" },
    };
    for (const auto &[value, name] : core) {
        if (value)
            _package->setCoreDocumentProperty(value, name);
    }
    if (CLString *company = wordexporterdetail::heldProperty(_source->documentCompany()))
        _package->setAppDocumentProperty(company, "Company");
    if (CLString *manager = wordexporterdetail::heldProperty(_source->documentManager()))
        _package->setAppDocumentProperty(manager, "Manager");
    CLString *title = wordexporterdetail::heldProperty(_source->documentTitle());
    // A map without a title takes that of the exported root, which is why the root has to be
    // chosen first.
    if (!title && _rootBranch) {
        title = kp_branch(_rootBranch).title();
        if (title)
            _package->setDocumentTitle(title);
    }
    _package->setGlossaryProperty(title, "[Title]");
    _package->setGlossaryProperty(_source->documentCompany(), "[Company]");
    _package->setGlossaryProperty(_source->documentAuthor(), "[Author]");
    _package->setGlossaryProperty(_source->documentSubject(), "[Subject]");
    _package->setGlossaryProperty(_source->documentManager(), "[Manager]");
    // These dates came with the template and would tell when the template was made, not the
    // exported document.
    _package->removeCoreDocumentProperty("dcterms:created");
    _package->removeCoreDocumentProperty("dcterms:modified");
}

// Chooses what is exported and fills work_branches in the order of the text. With a name given,
// the roots are searched by uid and by title, and after them all branches by id; without one the
// first root is taken and the others follow it. Finding nothing ends the export.
void kp_wordxml_exporter::selectRootBranch()
{
    CLString *wanted = _converter->propertyString("RootBranchToExport");
    const std::string wantedText = wordText(wanted);
    _rootBranch = nullptr;
    _baseLevel = 0;
    CLArray *roots = _source->rootBranches();
    for (size_t i = 0; roots && i < roots->count() && !_rootBranch; ++i) {
        auto *candidate = static_cast<XMLElement *>(roots->objectAtIndex(i));
        kp_branch branch(candidate);
        if (!wanted || wordText(branch.uid()) == wantedText || wordText(branch.title()) == wantedText)
            _rootBranch = candidate;
    }
    if (!_rootBranch && wanted) {
        _rootBranch = _source->branchForId(wanted);
        // The chosen branch becomes the title, so levels are counted from it. If it sits at level
        // 2, its children at level 3 are written as 3 - 2 = 1, the first heading level.
        if (_rootBranch)
            _baseLevel = kp_branch(_rootBranch).level();
    }
    if (!_rootBranch)
        CLException::raiseFormat(KPConverterException, "No root branch to export");
    work_branches.clear();
    _otherRoots.clear();
    _branchesIndexed = false;
    CLArray *filter = _converter->propertyArray("FilteredBranchesToExport");
    // The root goes in without asking the filter, which applies only to the branches below it.
    work_branches.push_back(_rootBranch);
    collectSubbranchesForParentFilter(_rootBranch, filter);
    // Without a chosen root the whole map goes out: each further root with
    // its own title, as the presentation gives each root its slides.
    for (size_t i = 0; !wanted && roots && i < roots->count(); ++i) {
        auto *other = static_cast<XMLElement *>(roots->objectAtIndex(i));
        if (other == _rootBranch)
            continue;
        _otherRoots.push_back(other);
        work_branches.push_back(other);
        collectSubbranchesForParentFilter(other, filter);
    }
}

// Lists a child, then all below it, before its next sibling, which is the order of the text. A
// child that is not taken ends its whole subtree: a listed uid below an unlisted parent is not
// reached. A filter replaces the test of the branch's own flag here, but exportBranch() still asks
// that flag.
void kp_wordxml_exporter::collectSubbranchesForParentFilter(XMLElement *branchElement, CLArray *filter)
{
    CLArray *children = kp_branch(branchElement).subbranches();
    for (size_t i = 0; children && i < children->count(); ++i) {
        auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
        kp_branch sub(child);
        bool taken = false;
        if (filter) {
            const std::string uid = wordText(sub.uid());
            for (size_t j = 0; j < filter->count() && !taken; ++j) {
                auto *listed = dynamic_cast<CLString *>(filter->objectAtIndex(j));
                taken = listed && wordText(listed) == uid;
            }
        } else {
            taken = sub.includeInExport();
        }
        if (taken) {
            work_branches.push_back(child);
            collectSubbranchesForParentFilter(child, filter);
        }
    }
}

// The index is built on first use and holds only branches in work_branches. A connection to a
// branch outside the export therefore finds nothing and writes no reference to a bookmark that
// does not exist. Where two branches share a uid, the first one in text order is kept.
XMLElement *kp_wordxml_exporter::branchForId(cl_string uid)
{
    if (!_branchesIndexed) {
        _branchesByUid.reserve(work_branches.size());
        for (XMLElement *branch : work_branches)
            _branchesByUid.emplace(wordText(kp_branch(branch).uid()), branch);
        _branchesIndexed = true;
    }
    const auto found = _branchesByUid.find(uid.cstr() ? uid.cstr() : "");
    return found == _branchesByUid.end() ? nullptr : found->second;
}

// Uids of up to seven bytes stand for themselves; longer ones get a counter
// number written with eight digits, a form no short uid can take, so a short
// uid "0" and the first long uid never share a bookmark value.
std::string kp_wordxml_exporter::numberForUID(cl_string uid)
{
    const std::string text = uid.cstr() ? uid.cstr() : "";
    if (text.size() <= 7)
        return text;
    // A uid must give the same number each time, because the heading's bookmark and the references
    // to it are written by different methods and have to agree. The first long uid becomes
    // "00000000", the next "00000001".
    auto found = _shortNumbers.find(text);
    if (found != _shortNumbers.end())
        return found->second;
    char number[24];
    std::snprintf(number, sizeof number, "%08d", _shortNumberCounter++);
    _shortNumbers.emplace(text, number);
    return number;
}

// The id is drawn on first use and stays with the bookmark. This lets a bookmark take its own id
// into its name before its start is written, which keeps names apart where the other parts are
// equal.
std::string kp_wordxml_exporter::bookmarkId(KPOfficeBookmark &bookmark)
{
    if (bookmark.id.empty())
        bookmark.id = std::to_string(_bookmarkIdCounter++);
    return bookmark.id;
}

// The name is written as it stands now, so everything to be added to it must be added before this
// call.
XMLElement *kp_wordxml_exporter::bookmarkStart(KPOfficeBookmark &bookmark)
{
    const std::string id = bookmarkId(bookmark);
    return element("w:bookmarkStart", { { "w:id", id }, { "w:name", bookmark.name } });
}

XMLElement *kp_wordxml_exporter::bookmarkEnd(KPOfficeBookmark &bookmark)
{
    // Reads the id without drawing one, so bookmarkStart() or bookmarkId() has to run first. Calls
    // that make both inside one braced list meet this, since such a list is evaluated from left to
    // right.
    return element("w:bookmarkEnd", { { "w:id", bookmark.id } });
}

namespace {

// The id of the last style of that name, the fallback when it has none.
CLString *styleIdForName(XMLDocument *styleSheet, const char *styleName, const char *fallback)
{
    XMLElement *root = styleSheet ? styleSheet->rootElement() : nullptr;
    if (!root || !hasName(root, "w:styles"))
        return nullptr;
    CLArray *all = root->elementsForName("w:style");
    XMLElement *last = nullptr;
    for (size_t i = 0; i < all->count(); ++i) {
        auto *style = static_cast<XMLElement *>(all->objectAtIndex(i));
        CLArray *names = style->elementsForName("w:name");
        for (size_t j = 0; j < names->count(); ++j) {
            if (wordText(static_cast<XMLElement *>(names->objectAtIndex(j))->stringValueForAttributeName("w:val"))
                == styleName) {
                last = style;
                // Leaves only the loop over the names of one style. The search over the styles
                // goes on, so a later style of the same name replaces an earlier one.
                break;
            }
        }
    }
    // Null says that the style does not exist, and the fallback id is used only for a style that
    // exists without an id. GetLocalizedHeadingPrefix() treats these two cases differently.
    if (!last)
        return nullptr;
    CLString *id = last->stringValueForAttributeName("w:styleId");
    return id ? id : CLString::stringWithString(fallback);
}

} // namespace

CLString *kp_wordxml_exporter::GetLocalizedTitle(XMLDocument *styleSheet)
{
    if (!_titleStyle) {
        _titleStyle = styleIdForName(styleSheet, "Title", "Title");
        if (!_titleStyle)
            _titleStyle = CLString::stringWithString("Title");
    }
    return _titleStyle;
}

// Word keeps the name "heading 1" in every language but translates the id. A French template with
// "Titre1" gives the prefix "Titre" once the last character is cut, and exportBranch() appends the
// level to it. A template without the style gives "Heading".
CLString *kp_wordxml_exporter::GetLocalizedHeadingPrefix(XMLDocument *styleSheet)
{
    if (!_headingPrefix) {
        CLString *id = styleIdForName(styleSheet, "heading 1", "Heading1");
        std::string prefix = id ? wordText(id) : std::string("Heading");
        if (id && !prefix.empty())
            prefix.pop_back();
        _headingPrefix = CLString::stringWithString(prefix);
    }
    return _headingPrefix;
}

// Stages one branch: its bookmark, the heading, then the details the options ask for, each behind
// the last. Roots are set in the title style, other branches in the heading style of their level.
// Only the chosen root also carries the map picture and the place of the contents table.
void kp_wordxml_exporter::exportBranch(kp_branch &branch)
{
    if (!branch.includeInExport())
        return;
    CLString *uid = branch.uid();
    const bool isRoot = branch.obj() == _rootBranch;
    const bool isTitle
        = isRoot || std::find(_otherRoots.begin(), _otherRoots.end(), branch.obj()) != _otherRoots.end();
    // Word has nine heading levels, so a branch twelve levels below the root is still written as
    // level 9.
    const int h = std::clamp(branch.level() - _baseLevel, 0, 9);

    KPOfficeBookmark branchMark("_ZT3BS");
    branchMark += numberForUID(uid);
    insert(bookmarkStart(branchMark));

    KPOfficeBookmark titleMark("_ZT3TS");
    std::string style;
    if (isRoot) {
        titleMark += _source->timescale();
        titleMark += bookmarkId(titleMark);
        insert(bookmarkStart(titleMark));
    }
    if (isTitle) {
        style = wordText(GetLocalizedTitle(styles));
    } else {
        style = wordText(GetLocalizedHeadingPrefix(styles)) + std::to_string(h);
    }

    XMLElement *heading = w_p({ element("w:pStyle", { { "w:val", style } }) });
    // The comment's range and reference go in only once the comment itself
    // is written, so Word never meets a mark without its comment.
    char commentId[40] = "";
    CLString *comment = _options.comments ? branch.comment() : nullptr;
    if (comment && comment->length() > 0) {
        addCommentWithText(commentId, comment);
        heading->addChildEmptyingWrapper(element("w:commentRangeStart", { { "w:id", commentId } }));
    }
    // This is the name that the REF fields of exportBranchConnections() point to. The field
    // repeats the bookmarked text, so the bookmark holds the title alone and closes before the
    // comment reference and the icons.
    KPOfficeBookmark nameMark("BRANCH");
    nameMark += numberForUID(uid);
    heading->addChildEmptyingWrapper(bookmarkStart(nameMark));
    heading->addChildEmptyingWrapper(w_r(branch.title() ? cl_string(branch.title()) : cl_string("")));
    heading->addChildEmptyingWrapper(bookmarkEnd(nameMark));
    if (commentId[0]) {
        heading->addChildEmptyingWrapper(element("w:commentRangeEnd", { { "w:id", commentId } }));
        heading->addChildEmptyingWrapper(element("w:r", {}, { element("w:rPr"), element("w:commentReference", { { "w:id", commentId } }) }));
    }
    if (_options.icons)
        exportBranchIcons(branch, heading);
    insert(heading);
    // Remembered so that it can be told at the end whether anything followed the heading.
    const unsigned int afterHeading = _insertionIndex;

    if (isRoot) {
        if (_options.mindmapPreview)
            addMindMapImage(uid);
        // Only the index is kept, because the table can be built only when all headings are in the
        // body. It stays right through the splice, since insert() counts staged elements as if
        // they were already there.
        if (_options.tableOfContents)
            _tocInsertionIndex = _insertionIndex;
        if (_options.tableOfContentsAutoupdate)
            addAutoupdateTOC();
    }

    addCitation(uid);
    exportTaskInfo(branch);
    if (_options.pictures)
        exportBranchImage(branch);
    if (_options.textNotes)
        exportBranchNotes(branch);
    if (_options.floatingComments)
        exportBranchFloatingComments(branch);
    if (_options.floatingPictures)
        exportBranchFloatingPictures(branch);
    if (anyAttachmentOption())
        exportBranchAttachments(branch);
    if (_options.connections)
        exportBranchConnections(branch);

    // Nothing was staged since the heading, so an empty paragraph is added and the heading does
    // not stand directly against the next one.
    if (_insertionIndex == afterHeading)
        insert(w_p_no_pPr({ element("w:pPr"), w_r("") }));

    // The title's bookmark was opened inside the branch's, so it closes first.
    if (isRoot)
        insert(bookmarkEnd(titleMark));
    insert(bookmarkEnd(branchMark));
}

// Changes language marks that exist and have a w:val; it adds none. Settings and styles are
// included because text without a mark of its own takes its language from the style defaults.
void kp_wordxml_exporter::setLanguage(XMLDocument *working, cl_string language)
{
    for (XMLDocument *part : { working, settings, styles }) {
        XMLElement *root = part ? part->rootElement() : nullptr;
        if (!root)
            continue;
        CLArray *languages = descendants(root, "w:lang");
        if (hasName(root, "w:lang"))
            static_cast<CLMutableArray *>(languages)->addObject(root);
        for (size_t i = 0; i < languages->count(); ++i) {
            auto *lang = static_cast<XMLElement *>(languages->objectAtIndex(i));
            if (lang->attributeForName("w:val") && lang->parent() && lang->parent()->kind() == XMLElementKind)
                lang->setStringValueForAttributeName(language, "w:val");
        }
    }
}

// For a bookmark that marks no text and is there only for the value its name carries.
void kp_wordxml_exporter::insertEmptyRange(KPOfficeBookmark &bookmark)
{
    insert(bookmarkStart(bookmark));
    insert(bookmarkEnd(bookmark));
}

// The key is itself the English label, so a missing table or translation still gives a readable
// word.
CLString *kp_wordxml_exporter::label(const char *key)
{
    CLDictionary *strings = _converter->stringsTable();
    auto *translated = strings ? dynamic_cast<CLString *>(strings->objectForKey(cl_string(key))) : nullptr;
    return translated ? translated : CLString::stringWithString(key);
}

void kp_wordxml_exporter::addRow(XMLElement *table, const char *key, XMLElement *valueCell)
{
    // The type "pct" counts fiftieths of a percent: 1000 is 20 percent of the table's width, which
    // leaves the rest to the value.
    XMLElement *labelCell = w_tc("1000", "pct");
    labelCell->addChildEmptyingWrapper(w_p_no_pPr({ w_r(label(key)) }));
    table->addChildEmptyingWrapper(element("w:tr", {}, { labelCell, valueCell }));
}

static XMLElement *valueCell(cl_string text)
{
    return element("w:tc", {}, { w_p_no_pPr({ w_r(text) }) });
}

// Components that name no year, week or day are no date at all.
static bool namesADate(CLDateComponents *components)
{
    constexpr int32_t none = CLDateComponents::kUndefinedComponent;
    return components && (components->_year != none || components->_week != none || components->_day != none);
}

// Null when the date cannot be read: the caller leaves its row out.
CLString *kp_wordxml_exporter::displayDate(CLString *date, CLString *resolution)
{
    KPCalendar *calendar = _source->calendar();
    // The calendar is passed by address, so parsing can replace it with the one the date calls
    // for. That is why it is tested for null after the parse and not before.
    CLDateComponents *components = date ? KPCalendar::parseKpdRep(date, &calendar, resolution) : nullptr;
    return namesADate(components) && calendar
        ? calendar->descriptionFromDateComponents(components, _converter->stringsTable())
        : nullptr;
}

CLString *kp_wordxml_exporter::bookmarkDate(CLString *date)
{
    KPCalendar *calendar = _source->calendar();
    CLDateComponents *components = date ? KPCalendar::parseKpdRep(date, &calendar, nullptr) : nullptr;
    // The form meant for a bookmark name, as against the text displayDate() gives a reader. It too
    // is null for a date that cannot be read.
    return namesADate(components) && calendar ? calendar->bookmarkRepFromDateComponents(components) : nullptr;
}

// Brings each note of the branch into the text in one of two ways: as paragraphs converted here,
// or whole, as a chunk part that Word converts on opening. The second way is taken when it is
// asked for, and also when the conversion of an RTF or HTML note gives nothing.
void kp_wordxml_exporter::exportBranchNotes(kp_branch &branch)
{
    CLArray *notes = branch.textNotes();
    for (size_t i = 0; notes && i < notes->count(); ++i) {
        auto *note = static_cast<XMLElement *>(notes->objectAtIndex(i));
        kp_reference reference(note);
        const std::string target = wordText(note->stringValueForAttributeName("target"));
        if (!reference.includeInExport() || target.rfind("local:", 0) != 0)
            continue;
        // "local:" has six characters, so "local:notes/a.rtf" gives the path "notes/a.rtf" within
        // the document's own files. Targets of another form were passed over above.
        const std::string path = target.substr(6);
        CLFileWrapper *file = _source->fileWrapper() ? _source->fileWrapper()->lookupFileWrapperAtPath(path) : nullptr;
        if (!file)
            continue;
        const size_t dot = path.rfind('.');
        std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        std::transform(extension.begin(), extension.end(), extension.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        const bool html = extension == "html";
        const bool word = extension == "docx";
        // HTML and docx bytes are used as they are; anything else is taken for rich text and
        // brought into the form Word reads.
        CLData *bytes = html || word ? file->regularFileContents() : CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(file);
        if (!bytes || bytes->length() == 0) {
            _converter->addWarning("w: could not convert text note from branch '%s'", wordText(branch.title()).c_str());
            continue;
        }
        if (!_options.altChunks && !word) {
            // Null means that the conversion failed, and the code goes on to the chunk. An empty
            // list counts as converted, and the note then adds nothing.
            CLArray *paragraphs = html ? w_paraFromHTML(bytes) : w_paraFromRTF(bytes);
            if (paragraphs) {
                for (size_t j = 0; j < paragraphs->count(); ++j) {
                    auto *child = static_cast<XMLNode *>(paragraphs->objectAtIndex(j));
                    // Detaching may give up the last hold on the node, so it is kept alive by hand
                    // until insert() has taken its own. It has to be detached because a node
                    // cannot stand under two parents.
                    child->retain();
                    if (child->parent())
                        child->detach();
                    if (auto *paragraph = dynamic_cast<XMLElement *>(child))
                        insert(paragraph);
                    child->release();
                }
                continue;
            }
        }
        // A docx note is exported only as a chunk, so without that option it ends here.
        if (word && !_options.altChunks)
            continue;
        // The note goes in whole for Word to convert: a chunk part named
        // after the note's uid, which holds no path separators.
        std::string name = wordText(note->stringValueForAttributeName("uid"));
        if (!name.empty() && name.front() == '{')
            name.erase(0, 1);
        if (!name.empty() && name.back() == '}')
            name.pop_back();
        name.erase(std::remove_if(name.begin(), name.end(),
                       [](unsigned char c) { return c == '/' || c == '\\' || c < 0x20; }),
            name.end());
        // These names would point at a folder and not at a part. A note without a usable uid is
        // left out for the same reason: its chunk would have no name.
        if (name.empty() || name == "." || name == "..")
            continue;
        std::string chunkExtension = html ? "html" : word ? "docx" : "rtf";
        // The conversion is optional. If it gives nothing, bytes and extension both stay as they
        // were, so they still match.
        if (_converter->propertyInt("msword-convert-textnote-to-docx", 0) && !word) {
            CLData *converted = html ? _converter->Html2Docx(bytes) : _converter->Rtf2Docx(bytes);
            if (converted && converted->length() > 0) {
                bytes = converted;
                chunkExtension = "docx";
            }
        }
        const std::string chunkPath = "/" + chunkExtension + "/" + name + "." + chunkExtension;
        // A part already at this path is reused and its contents replaced, so one note does not
        // end up as two parts of the same name.
        CLFileWrapper *chunk = _package->fileWrapper()->lookupFileWrapperAtPath(chunkPath);
        if (!chunk)
            chunk = _package->fileWrapper()->addFileWrapperAtPath(chunkPath);
        if (!chunk)
            continue;
        chunk->setRegularFileContents(bytes);
        CLString *rid = _package->addRelationshipDocumentTargetMode("aFChunk", document, chunkPath, "Internal");
        const int match = _converter->propertyInt("msword-textnote-matchsourceformatting", 1);
        insert(element("w:altChunk", { { "r:id", wordText(rid) } },
            { element("w:altChunkPr", {}, { element("w:matchSrc", { { "w:val", match ? "true" : "false" } }) }) }));
    }
}

// Null stands for "could not be converted" and sends exportBranchNotes() on to the chunk.
CLArray *kp_wordxml_exporter::w_paraFromRTF(CLData *bytes)
{
    XMLElement *converted = CLRTFUtility::wordProcessingFromRTFData(bytes, this);
    if (!converted || converted->childCount() == 0)
        return nullptr;
    CLArray *listed = converted->children();
    // The caller detaches the nodes while it walks through them, so it gets a list of its own and
    // not the child list that changes under it.
    CLMutableArray *copy = CLMutableArray::arrayWithCapacity(listed->count());
    for (size_t i = 0; i < listed->count(); ++i)
        copy->addObject(listed->objectAtIndex(i));
    return copy;
}

// The HTML is converted into a Word package first and then read like one, so both ways share
// w_paraFromDOCX().
CLArray *kp_wordxml_exporter::w_paraFromHTML(CLData *bytes)
{
    CLData *word = _converter->Html2WordML(bytes);
    return word && word->length() > 0 ? w_paraFromDOCX(word) : nullptr;
}

// Takes the paragraphs out of the body of another Word package. Every failure, from bytes that are
// no zip file to a missing body, gives null, so one bad note cannot end the export.
CLArray *kp_wordxml_exporter::w_paraFromDOCX(CLData *bytes)
{
    CLZipFileWrapper *package = nullptr;
    try {
        package = CLZipFileWrapper::alloc()->initWithData(bytes);
    } catch (const std::exception &) {
        return nullptr;
    }
    if (!package)
        return nullptr;
    package->autorelease();
    CLFileWrapper *part = package->lookupFileWrapperAtPath("word/document.xml");
    CLData *xml = part ? part->regularFileContents() : nullptr;
    if (!xml)
        return nullptr;
    CLError *error = nullptr;
    XMLDocument *parsed = XMLDocument::alloc()->initWithDataOptionsError(xml, 0, &error);
    if (!parsed)
        return nullptr;
    parsed->autorelease();
    XMLElement *wordBody = parsed->rootElement() ? childElement(parsed->rootElement(), "w:body") : nullptr;
    if (!wordBody)
        return nullptr;
    // Only paragraphs directly below the body are taken; those inside tables stay behind.
    CLArray *found = wordBody->elementsForName("w:p");
    CLMutableArray *paragraphs = CLMutableArray::arrayWithCapacity(found->count());
    for (size_t i = 0; i < found->count(); ++i) {
        auto *paragraph = static_cast<XMLElement *>(found->objectAtIndex(i));
        // The list takes the paragraph before it is cut loose, so something holds it once its
        // parent no longer does.
        paragraphs->addObject(paragraph);
        paragraph->detach();
    }
    return paragraphs;
}

// Writes a "See" line with a reference field for each connection. Connections to things other than
// branches, and to branches that are not exported, are left out, since the field needs the
// bookmark in the target's heading.
void kp_wordxml_exporter::exportBranchConnections(kp_branch &branch)
{
    CLArray *connections = branch.connections();
    for (size_t i = 0; connections && i < connections->count(); ++i) {
        kp_reference connection(static_cast<XMLElement *>(connections->objectAtIndex(i)));
        const std::string target = wordText(connection.target());
        if (!connection.includeInExport() || target.rfind("branch:", 0) != 0)
            continue;
        // "branch:" has seven characters; the rest is the uid of the target.
        const std::string uid = target.substr(7);
        XMLElement *targetElement = branchForId(uid);
        if (!targetElement)
            continue;
        kp_branch targetBranch(targetElement);
        if (!targetBranch.includeInExport())
            continue;
        KPOfficeBookmark textMark("_ZT3XX");
        textMark += bookmarkId(textMark);
        KPOfficeBookmark referenceMark("_ZT3BC");
        for (int zero = 0; zero < 4; ++zero)
            referenceMark += 0;
        const std::string number = numberForUID(uid);
        referenceMark += number;
        referenceMark += bookmarkId(referenceMark);
        // No bookmark is written with this one. It only builds the name the target's heading uses,
        // from the same number, so that the REF field finds it.
        KPOfficeBookmark nameMark("BRANCH");
        nameMark += number;
        XMLElement *instruction
            = XMLNode::elementWithNameStringValue("w:instrText", "REF " + nameMark.name + " \\h \\* MERGEFORMAT ");
        instruction->setStringValueForAttributeName("preserve", "xml:space");
        const auto styled = [](XMLElement *content) {
            return element("w:r", {},
                { element("w:rPr", {}, { element("w:rStyle", { { "w:val", "SubtleReference" } }) }), content });
        };
        CLDictionary *strings = _converter->stringsTable();
        auto *see = strings ? dynamic_cast<CLString *>(strings->objectForKey(cl_string("Branch Connection: See"))) : nullptr;
        CLString *targetTitle = targetBranch.title();
        // The title of the target is written as the field's result, so the line reads correctly
        // before Word has updated any field.
        insert(w_p_no_pPr({ bookmarkStart(textMark), w_r(see ? cl_string(see) : cl_string("See ")), bookmarkEnd(textMark),
            bookmarkStart(referenceMark), styled(fieldChar("begin")), styled(instruction), styled(fieldChar("separate")),
            styled(w_t(targetTitle ? cl_string(targetTitle) : cl_string(""))), styled(fieldChar("end")),
            bookmarkEnd(referenceMark) }));
    }
}

// Builds a table of the branch's task data and adds a row for each option that has a value. A
// project's stored duration is noted in a bookmark beforehand, even when no row is asked for.
void kp_wordxml_exporter::exportTaskInfo(kp_branch &branch)
{
    const std::string scale = wordText(_source->timescale());
    const bool project = scale == "projectmanagement";
    const bool tasks = scale == "taskmanagement";
    if (project) {
        XMLElement *taskElement = branch.task(nullptr, false);
        if (CLString *stored = taskElement ? taskElement->stringValueForAttributeName("duration") : nullptr) {
            KPOfficeBookmark mark("_ZT3TD");
            mark += stored;
            mark += bookmarkId(mark);
            insertEmptyRange(mark);
        }
    }
    if (!_options.dates && !_options.duration && !_options.priority && !_options.completion && !_options.resources)
        return;

    KPOfficeBookmark tableMark("_ZT3XX");
    tableMark += bookmarkId(tableMark);
    insert(bookmarkStart(tableMark));
    XMLElement *table = element("w:tbl", {},
        { element("w:tblPr", {},
              { element("w:tblStyle", { { "w:val", "TaskInfo" } }),
                  element("w:tblW", { { "w:w", "5000" }, { "w:type", "pct" } }) }),
            element("w:tblGrid", {},
                { element("w:gridCol", { { "w:w", "1971" } }), element("w:gridCol", { { "w:w", "7883" } }) }) });
    // The table is staged while it is still empty. The rows are added to the same element
    // afterwards, so they appear in it, while the bookmarks staged with them stand behind the
    // table and carry the values in their names.
    insert(table);
    insert(bookmarkEnd(tableMark));

    if (_options.dates)
        exportBranchDates(branch, table);
    if (_options.duration && project)
        exportBranchDuration(branch, table);
    const int priority = branch.priority();
    // A project's task at 500 has no priority: the number would read as one.
    const bool hasPriority = priority >= 0 && priority <= 1000 && !(project && priority == 500);
    // A priority has a meaning only on the task and project scales, and a value outside 0 to 1000
    // stands for none.
    if (_options.priority && (tasks || project) && hasPriority) {
        KPOfficeBookmark mark("_ZT3TP");
        mark += priority;
        mark += bookmarkId(mark);
        insert(bookmarkStart(mark));
        // A project shows the number itself. Otherwise 499 is "Low", 500 is "Normal" and 501 is
        // "High".
        CLString *text = project ? CLString::stringWithFormat("%d", priority)
                                 : label(priority < 500 ? "Low" : priority == 500 ? "Normal" : "High");
        addRow(table, "Priority", valueCell(text));
        insert(bookmarkEnd(mark));
    }
    const int completion = branch.percentcomplete();
    // 0 is a value and gets its row; numbers below 0 or above 100 leave it out.
    if (_options.completion && completion >= 0 && completion <= 100) {
        KPOfficeBookmark mark("_ZT3TC");
        mark += completion;
        mark += bookmarkId(mark);
        insert(bookmarkStart(mark));
        addRow(table, "Completion", valueCell(CLString::stringWithFormat("%d%%", completion)));
        insert(bookmarkEnd(mark));
    }
    CLArray *names = _options.resources ? branch.taskResources() : nullptr;
    if (names && names->count()) {
        // All resources share one run and one cell. Each gets a bookmark of its own, so the names
        // can be told apart even if one of them contains the ";" that separates them.
        XMLElement *run = w_r("");
        bool first = true;
        for (size_t i = 0; i < names->count(); ++i) {
            auto *name = dynamic_cast<CLString *>(names->objectAtIndex(i));
            if (!name || name->length() == 0)
                continue;
            XMLElement *resource = _source->taskResource(name, false);
            // The name under which the document lists the resource is shown; a resource it does
            // not list is shown as the branch names it.
            CLString *shown = resource ? resource->stringValueForAttributeName("name") : nullptr;
            if (!shown)
                shown = name;
            if (!first)
                run->addChildEmptyingWrapper(w_t(";"));
            first = false;
            KPOfficeBookmark mark("_ZT3TR");
            mark += shown;
            mark += bookmarkId(mark);
            insert(bookmarkStart(mark));
            run->addChildEmptyingWrapper(w_t(shown));
            insert(bookmarkEnd(mark));
        }
        addRow(table, "Resources", element("w:tc", {}, { w_p_no_pPr({ run }) }));
    }
    // Word joins two tables that have no paragraph between them, so this empty one keeps the table
    // apart from whatever follows.
    insert(w_p_no_pPr({ w_r("") }));
}

// Adds the rows for start and end. The dates of the task go before the plain dates of the branch,
// and the two sets are not mixed. Without any start date there is no row at all, not even for an
// end.
void kp_wordxml_exporter::exportBranchDates(kp_branch &branch, XMLElement *table)
{
    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    CLString *start = branch.startTaskDate(&startResolution);
    CLString *end = nullptr;
    CLString *secondEnd = nullptr;
    if (start) {
        end = branch.endTaskDate(&endResolution);
        secondEnd = branch.endTaskDate2();
    } else {
        start = branch.startDate();
        if (!start)
            return;
        end = branch.endDate();
        secondEnd = branch.endDate2();
    }

    std::string startText;
    std::string endText;
    bool startRead = true;
    bool endRead = true;
    XMLElement *taskElement = branch.task(nullptr, false);
    KPCalendar *calendar = _source->calendar();
    // A task scheduled by hand can carry dates of its own that replace those found above, and free
    // text that is set behind them, so a row may show a date, a text or both.
    if (calendar && taskElement && branch.IsManualTask()) {
        if (CLString *manual = taskElement->stringValueForAttributeName("manualstart")) {
            CLDateComponents *components = calendar->parseZtRep(manual, "2");
            if (components)
                start = calendar->kpdRepFromDateComponents(components);
            // The resolution belongs to the date read first. Once a manual date has replaced that
            // one it no longer applies, so null is passed.
            CLString *shown = start ? displayDate(start, components ? nullptr : startResolution) : nullptr;
            startRead = shown != nullptr;
            startText = wordText(shown);
        }
        if (CLString *manual = taskElement->stringValueForAttributeName("manualend")) {
            if (CLDateComponents *components = calendar->parseZtRep(manual, "2"))
                end = calendar->kpdRepFromDateComponents(components);
            // A manual end that cannot be parsed leaves the earlier end in place, and with neither
            // there is nothing to show.
            if (end) {
                CLString *shown = displayDate(end, endResolution);
                endRead = shown != nullptr;
                endText = wordText(shown);
            }
        }
        startText += wordText(taskElement->stringValueForAttributeName("starttext"));
        endText += wordText(taskElement->stringValueForAttributeName("endtext"));
    } else {
        CLString *shown = displayDate(start, startResolution);
        startRead = shown != nullptr;
        startText = wordText(shown);
        if (end) {
            shown = displayDate(end, endResolution);
            endRead = shown != nullptr;
            endText = wordText(shown);
        }
    }

    // One unreadable date costs its own row, never the whole document.
    CLString *title = branch.title();
    CLString *startMark = start ? bookmarkDate(start) : nullptr;
    // The date has to be readable in both forms, as text for the row and as a value for the
    // bookmark. Failing either leaves out the row and gives a warning, and the end date is still
    // tried.
    if (startRead && startMark) {
        KPOfficeBookmark mark("_ZT3DS");
        mark += startMark;
        mark += bookmarkId(mark);
        insert(bookmarkStart(mark));
        addRow(table, "Start Date", valueCell(startText));
        insert(bookmarkEnd(mark));
    } else {
        _converter->addWarning("The start date of \"%s\" could not be read and is left out.", wordText(title).c_str());
    }
    // A missing end is normal and passes without a warning, unlike one that is there but cannot be
    // read.
    if (!end)
        return;
    CLString *endMark = bookmarkDate(end);
    if (!endRead || !endMark) {
        _converter->addWarning("The end date of \"%s\" could not be read and is left out.", wordText(title).c_str());
        return;
    }
    KPOfficeBookmark mark("_ZT3DE");
    mark += endMark;
    mark += bookmarkId(mark);
    insertEmptyRange(mark);
    if (CLString *secondMark = secondEnd ? bookmarkDate(secondEnd) : nullptr) {
        KPOfficeBookmark second("_ZT3D2");
        second += secondMark;
        second += bookmarkId(second);
        insertEmptyRange(second);
    }
    addRow(table, "End Date", valueCell(endText));
}

// The bookmark takes the stored duration and the row the form worked out for readers. When that
// form is empty the row shows the stored value too.
void kp_wordxml_exporter::exportBranchDuration(kp_branch &branch, XMLElement *table)
{
    CLString *stored = branch.duration();
    KPOfficeBookmark mark("_ZT3TD");
    mark += stored ? cl_string(stored) : cl_string("");
    mark += bookmarkId(mark);
    insert(bookmarkStart(mark));
    CLString *shown = branch.durationString(_source->project(nullptr, false));
    addRow(table, "Duration", valueCell(shown && shown->length() ? cl_string(shown) : cl_string(stored)));
    insert(bookmarkEnd(mark));
}

void kp_wordxml_exporter::addAutoupdateTOC()
{
    // With a depth of 3 the instruction is TOC \o '1-3' \h \z, which gathers heading levels 1 to 3
    // as links.
    const std::string instruction = "TOC \\o '1-" + std::to_string(_options.contentsDepth) + "' \\h \\z";
    insert(element("w:p", {},
        { element("w:pPr", {}, { element("w:pStyle", { { "w:val", "TOC1" } }) }),
            element("w:fldSimple", { { "w:instr", instruction } }) }));
    insert(w_pagebr());
    // The field has no result of its own, so it stays blank until Word updates it. This setting
    // makes Word do so when it opens the document.
    setAutoupdateTOC(true);
}

// An element the template already has is changed and not added again, so the settings hold one
// answer. Not only the contents table depends on it: page numbers and the bibliography are fields
// as well.
void kp_wordxml_exporter::setAutoupdateTOC(bool flag)
{
    XMLElement *root = settings ? settings->rootElement() : nullptr;
    CL_PARAM_CHECK_TEXT(root, "settings");
    XMLElement *update = root->firstElementForName("w:updateFields");
    if (!update) {
        update = element("w:updateFields");
        root->addChild(update);
    }
    update->setStringValueForAttributeName(flag ? "true" : "false", "w:val");
}

// Builds the entries from the headings in the body and splices them in where exportBranch() noted
// the place. Needs the staged content to be in the body already. The page numbers are left to
// Word, which fills them when it updates the fields on opening.
void kp_wordxml_exporter::generateTOC()
{
    std::vector<XMLElement *> entries;
    std::vector<xmlNodePtr> headings;
    // All headings are collected before any entry is made, because making an entry changes the
    // heading it is made for.
    collectHeadingParagraphs(static_cast<xmlNodePtr>(body->xmlPtr()), _options.contentsDepth, headings);
    for (xmlNodePtr found : headings) {
        // Each entry's temporaries go with its own pool, as each branch's do.
        XMLElement *entry = nullptr;
        {
            CLAutoreleasePoolScope entryPool;
            auto *paragraph = static_cast<XMLElement *>(XMLNode::nodeFromXmlPtr(found));
            // A heading can be refused, for example one without text. The test for an empty list
            // therefore marks the first entry really made, and that one opens the field.
            entry = createTOCItem(paragraph, entries.empty());
            // The entry has to outlive the pool of this block. The matching release comes after
            // insertAtTOC() has taken its own hold.
            if (entry)
                entry->retain();
        }
        if (entry)
            entries.push_back(entry);
    }
    std::vector<XMLElement *> made;
    const auto insertAtTOC = [&made](XMLElement *item) {
        item->retain();
        made.push_back(item);
    };
    // The first entry opens the field and this last paragraph closes it. With no entries neither
    // is written, and only the page break goes in.
    if (!entries.empty()) {
        KPOfficeBookmark table("_Toc");
        insertAtTOC(bookmarkStart(table));
        for (XMLElement *entry : entries)
            insertAtTOC(entry);
        insertAtTOC(element("w:p", {}, { element("w:r", {}, { fieldChar("end") }) }));
        insertAtTOC(bookmarkEnd(table));
    }
    for (XMLElement *entry : entries)
        entry->release();
    insertAtTOC(w_pagebr());
    // Still the right index: the bookmarks added meanwhile stand inside the heading paragraphs, so
    // the number of the body's own children has not changed.
    spliceIntoBody(_tocInsertionIndex, made);
    setAutoupdateTOC(true);
}

// Does two things: puts a bookmark around the heading's content and returns the entry that points
// to it. Every reason for refusing is tested before the bookmark is made, so a refused paragraph
// is left as it was.
XMLElement *kp_wordxml_exporter::createTOCItem(XMLElement *paragraph, bool first)
{
    // Read in libxml2's tree: only the properties the bookmark goes into get
    // wrappers.
    auto *node = static_cast<xmlNodePtr>(paragraph->xmlPtr());
    xmlNodePtr properties = firstChildNamed(node, "w:pPr");
    xmlNodePtr style = nullptr;
    std::string styleId;
    for (xmlNodePtr child = properties ? properties->children : nullptr; child && !style; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && XMLPtrSupport::hasName(child, "w:pStyle")
            && attributeValue(child, "w:val", styleId))
            style = child;
    }
    if (!style)
        return nullptr;
    const int level = headingLevel(styleId);
    // Only the first text of the first run is read. exportBranch() writes the whole title there,
    // with icons and the comment reference in later runs.
    xmlNodePtr firstText = firstChildNamed(firstChildNamed(node, "w:r"), "w:t");
    const std::string heading = nodeText(firstText);
    if (level == 0 || level > _options.contentsDepth || !firstText || heading.empty())
        return nullptr;

    char name[64];
    // Uses the id the bookmark is about to get, plus one: with the counter at 12 the name is
    // "_Toc4400013" and the id 12. bookmarkId() below moves the counter on, so the next entry gets
    // another name.
    std::snprintf(name, sizeof name, "%s%i%i", "_Toc", 44000, _bookmarkIdCounter + 1);
    KPOfficeBookmark mark;
    mark.name = name;
    bookmarkId(mark);
    // A bookmark is content of the paragraph: it starts right after the
    // properties, which hold nothing but properties.
    paragraph->insertChildAtIndex(bookmarkStart(mark), XMLNode::nodeFromXmlPtr(properties)->index() + 1);
    paragraph->addChildEmptyingWrapper(bookmarkEnd(mark));

    // The right tab with dot leader moves the page number to the edge of the line. The style "TOC"
    // plus level sets the indent: a second-level heading uses "TOC2".
    XMLElement *entry = w_p({ element("w:pStyle", { { "w:val", "TOC" + std::to_string(level) } }),
        element("w:tabs", {},
            { element("w:tab", { { "w:val", "right" }, { "w:leader", "dot" }, { "w:pos", "9350" } }) }) });
    // One field spans all entries. Its begin, instruction and separate stand in the first entry,
    // and generateTOC() adds the end, so these three must be written exactly once.
    if (first) {
        XMLElement *instruction = XMLNode::elementWithNameStringValue(
            "w:instrText", " TOC \\o \"1-" + std::to_string(_options.contentsDepth) + "\" \\h \\z \\u ");
        instruction->setStringValueForAttributeName("preserve", "xml:space");
        entry->addChildEmptyingWrapper(element("w:r", {}, { fieldChar("begin") }));
        entry->addChildEmptyingWrapper(element("w:r", {}, { instruction }));
        entry->addChildEmptyingWrapper(element("w:r", {}, { fieldChar("separate") }));
    }
    // The tab and the page number are marked as hidden in web view, where there are no pages.
    const auto hidden = [](XMLElement *content) {
        return element("w:r", {}, { element("w:rPr", {}, { element("w:webHidden") }), content });
    };
    XMLElement *pageRef = XMLNode::elementWithNameStringValue("w:instrText", std::string(" PAGEREF ") + name + " \\h ");
    pageRef->setStringValueForAttributeName("preserve", "xml:space");
    // The anchor is the bookmark set in the heading, so the entry jumps there, and PAGEREF asks
    // Word for the page of the same bookmark.
    entry->addChildEmptyingWrapper(element("w:hyperlink", { { "w:anchor", name }, { "w:history", "1" } },
        { w_r(heading, { element("w:rStyle", { { "w:val", "Hyperlink" } }) }), hidden(element("w:tab")),
            hidden(fieldChar("begin")), hidden(pageRef), hidden(fieldChar("end")) }));
    return entry;
}

// Bibliography ------------------------------------------------------------------

namespace {

XMLElement *fieldParagraph(std::initializer_list<XMLElement *> fieldChars)
{
    XMLElement *paragraph = element("w:p");
    for (XMLElement *part : fieldChars)
        paragraph->addChildEmptyingWrapper(element("w:r", {}, { part }));
    return paragraph;
}

XMLElement *instructionText(cl_string text)
{
    XMLElement *made = XMLNode::elementWithNameStringValue("w:instrText", text);
    made->setStringValueForAttributeName("preserve", "xml:space");
    return made;
}

// The one "p" child of a citation that carries the name, null when there is
// none or more than one.
XMLElement *citationValue(XMLElement *citation, const char *name)
{
    XMLElement *found = nullptr;
    int count = 0;
    CLArray *values = citation->elementsForName("p");
    for (size_t i = 0; i < values->count(); ++i) {
        auto *value = static_cast<XMLElement *>(values->objectAtIndex(i));
        if (wordText(value->stringValueForAttributeName("n")) == name) {
            found = value;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

std::string initial(const std::string &name)
{
    return name.size() < 2 ? name : name.substr(0, 1);
}

} // namespace

// Wraps a field in two nested content controls, the inner one typed by the tag. The field opens in
// the first paragraph and closes in the last, and the paragraphs between are its shown result;
// null for them leaves a field for Word to fill. cutContentWindow() and addBibliography() look for
// this nesting.
XMLElement *sdt(const char *tag, cl_string instruction, CLArray *paragraphs)
{
    XMLElement *content = element("w:sdtContent");
    content->addChild(fieldParagraph({ fieldChar("begin"), instructionText(instruction), fieldChar("separate") }));
    for (size_t i = 0; paragraphs && i < paragraphs->count(); ++i)
        content->addChild(static_cast<XMLElement *>(paragraphs->objectAtIndex(i)));
    content->addChild(fieldParagraph({ fieldChar("end") }));
    XMLElement *inner = element("w:sdt", {}, { element("w:sdtPr", {}, { element(tag) }), content });
    return element("w:sdt", {}, { element("w:sdtContent", {}, { inner }) });
}

// With n at 1 this is the nearest enclosing control, with 2 the one around that. Null when there
// are not that many.
XMLElement *parent_sdt(XMLElement *node, int n)
{
    if (n <= 0)
        return nullptr;
    for (XMLNode *up = node ? node->parent() : nullptr; up; up = up->parent()) {
        if (hasName(up, "w:sdt") && --n == 0)
            return static_cast<XMLElement *>(up);
    }
    return nullptr;
}

// Fills the package's source list from the document's bibliography, turned into Word's form by a
// stylesheet from the resources, and records the chosen citation style. Does nothing when the
// package has no source list.
void kp_wordxml_exporter::createBibliographySources()
{
    sources = _package->documentAtPathOfficeType("/customXml/item1.xml", "Sources", false, nullptr);
    XMLElement *root = sources ? sources->rootElement() : nullptr;
    if (!root)
        return;
    CLZipFileWrapper *resources = _converter->resources();
    CLFileWrapper *sheet = resources ? resources->lookupFilenameRecursively("ztbib_wordbib.xsl", true) : nullptr;
    XMLDocument *ours = _source->bibliographySources();
    try {
        CLData *sheetData = sheet ? sheet->regularFileContents() : nullptr;
        CLError *error = nullptr;
        XMLDocument *made = sheetData && ours ? ours->objectByApplyingXSLTArgumentsError(sheetData, nullptr, &error) : nullptr;
        if (made) {
            XMLElement *madeRoot = made->rootElement();
            CLArray *found = madeRoot && hasName(madeRoot, "b:Sources") ? madeRoot->elementsForName("b:Source") : nullptr;
            for (size_t i = 0; found && i < found->count(); ++i) {
                auto *source = static_cast<XMLElement *>(found->objectAtIndex(i));
                // Cutting the source out of the transformed document may give up its last hold, so
                // it is kept by hand until the new parent has it.
                source->retain();
                source->detach();
                root->addChild(source);
                source->release();
            }
            fixWordNamespaces(root);
        }
    } catch (const cl_exception &) {
    }

    // Inside this method the name hides the member that holds the styles part.
    static const char *const styles[][2] = {
        { "/APA.XSL", "APA Fifth Edition" },
        { "/CHICAGO.XSL", "Chicago Fifteenth Edition" },
        { "/GB.XSL", "GB7714 2005" },
        { "/GostName.XSL", "GOST - Name Sort" },
        { "/GostTitle.XSL", "GOST - Title Sort" },
        { "/ISO690.XSL", "ISO 690 - First Element and Date" },
        { "/ISO690Nmerical.XSL", "ISO 690 - Numerical Reference" },
        { "/MLASeventhEditionOfficeOnline.xsl", "MLA Sixth Edition" },
        { "/SIST02.XSL", "SIST02" },
        { "/TURABIAN.XSL", "Turabian Sixth Edition" },
        { "/HarvardAnglia2008OfficeOnline.xsl", "Harvard - Anglia 2008" },
        { "/IEEE2006OfficeOnline.xsl", "IEEE 2006" },
        { "/APASixthEditionOfficeOnline.xsl", "APA Sixth Edition" },
    };
    const int index = _converter->propertyInt("msword-bibliography_style_enum", -1);
    CLString *file = nullptr;
    CLString *name = nullptr;
    // The setting is a position in the table above, so the order of its rows must not change, and
    // the 12 has to follow when a row is added. Any other number uses the style given by file and
    // name.
    if (index >= 0 && index <= 12) {
        file = CLString::stringWithString(styles[index][0]);
        name = CLString::stringWithString(styles[index][1]);
    } else {
        CLString *chosen = _converter->propertyString("msword-bibliography_style");
        file = chosen ? chosen->lastPathComponent() : nullptr;
        name = _converter->propertyString("msword-bibliography_style_name");
    }
    // Both attributes are written or neither, because a file without its name would not describe
    // one style.
    if (file && name) {
        root->setStringValueForAttributeName(file, "SelectedStyle");
        root->setStringValueForAttributeName(name, "StyleName");
    }

    if (XMLDocument *properties = _package->documentAtPathOfficeType("/customXml/itemProps1.xml", "itemProps1", true, nullptr)) {
        // The office type names the template; Word knows the part by this.
        _package->setContentTypeForPath(
            "application/vnd.openxmlformats-officedocument.customXmlProperties+xml", "/customXml/itemProps1.xml");
        (void)properties;
        _package->addRelationshipDocumentTargetMode("customXmlProps", sources, "../customXml/itemProps1.xml", nullptr);
    }
    _package->addRelationshipDocumentTargetMode("customXml", document, "../customXml/item1.xml", nullptr);
}

// Creates the sources on the first call. Null when the package has no list for them, so callers
// test the result before counting.
CLArray *kp_wordxml_exporter::bibliographySources()
{
    if (!sources)
        createBibliographySources();
    XMLElement *root = sources ? sources->rootElement() : nullptr;
    return root ? root->elementsForName("b:Source") : nullptr;
}

// Tags are compared in code and the first match is taken. Null tells addCitation() to leave the
// shown text to Word.
XMLElement *kp_wordxml_exporter::bibliographySource(cl_string tag)
{
    CLArray *all = bibliographySources();
    const std::string wanted = tag.cstr() ? tag.cstr() : "";
    for (size_t i = 0; all && i < all->count(); ++i) {
        auto *source = static_cast<XMLElement *>(all->objectAtIndex(i));
        if (w_bibliographysSource(source).valueForName("b:Tag") == wanted)
            return source;
    }
    return nullptr;
}

// Writes each source as a paragraph in a style like that of printed bibliographies, with the parts
// and their order chosen by its type. The map is keyed by the finished text, which sorts the list
// by that text and keeps sources that read the same from appearing twice.
CLArray *kp_wordxml_exporter::bibliographyList()
{
    std::map<std::string, XMLElement *> entries;
    CLArray *all = bibliographySources();
    for (size_t i = 0; all && i < all->count(); ++i) {
        w_bibliographysSource source(static_cast<XMLElement *>(all->objectAtIndex(i)));
        const std::string type = wordLower(source.valueForName("b:SourceType"));
        std::string text;
        const auto value = [&](const char *name) { return source.valueForName(name); };
        const auto present = [&](const char *name) { return source.obj()->firstElementForName(name) != nullptr; };
        // A title that ends in a full stop gets only a blank, so both "Go" and "Go." come out as
        // "Go. ".
        const auto separator = [&] { return !text.empty() && text.back() == '.' ? " " : ". "; };
        // Writes the last name and then initials: Doe, Jane Ann becomes "Doe, J. A. ". From the
        // second person on, ", " goes in front, but "& " before the last. Films and articles also
        // name the person's part, with "Editor" cut to "Ed.".
        const auto persons = [&] {
            CLArray *people = source.authors();
            for (size_t j = 0; j < people->count(); ++j) {
                auto *person = static_cast<CLDictionary *>(people->objectAtIndex(j));
                const auto part = [&](const char *key) {
                    return wordText(dynamic_cast<CLString *>(person->objectForKey(cl_string(key))));
                };
                if (j > 0)
                    text += j + 1 == people->count() ? "& " : ", ";
                if (!part("Last").empty())
                    text += part("Last") + ", ";
                if (!part("First").empty())
                    text += initial(part("First")) + ". ";
                if (!part("Middle").empty())
                    text += initial(part("Middle")) + ". ";
                if ((type == "film" || type == "journalarticle") && !part("Kind").empty())
                    text += " (" + (part("Kind") == "Editor" ? std::string("Ed.") : part("Kind")) + "). ";
            }
        };
        const auto year = [&](const char *after) {
            if (!value("b:Year").empty())
                text += " (" + value("b:Year") + ")" + after;
        };
        const auto titled = [&](const char *name) {
            if (!value(name).empty()) {
                text += value(name);
                text += separator();
            }
        };
        if (type == "book") {
            persons();
            year(". ");
            titled("b:Title");
            text += value("b:City");
            // The sources part names it "b:StateProvince"; older parts "b:State".
            const std::string state
                = value("b:StateProvince").empty() ? value("b:State") : value("b:StateProvince");
            if (!state.empty()) {
                if (present("b:City"))
                    text += ", ";
                text += state;
            }
            if (present("b:City") || present("b:State") || present("b:StateProvince"))
                text += ": ";
            if (!value("b:Publisher").empty())
                text += value("b:Publisher") + ". ";
        } else if (type == "film") {
            persons();
            titled("b:Title");
            year(".");
        } else if (type == "journalarticle") {
            persons();
            year(". ");
            titled("b:Title");
            titled("b:JournalName");
            if (!value("b:Pages").empty())
                text += value("b:Pages") + ". ";
            if (!value("b:City").empty())
                text += value("b:City") + ": ";
            if (!value("b:Publisher").empty())
                text += value("b:Publisher") + ". ";
        } else if (type == "internetsite") {
            persons();
            year(". ");
            titled("b:Title");
            if (!value("b:URL").empty())
                text += value("b:URL") + ". ";
        }
        XMLElement *paragraph = w_p({ element("w:pStyle", { { "w:val", "Bibliography" } }) });
        paragraph->addChildEmptyingWrapper(element("w:r", {}, { w_t(text.c_str()) }));
        entries[text] = paragraph;
    }
    CLMutableArray *list = CLMutableArray::arrayWithCapacity(entries.size());
    for (const auto &entry : entries)
        list->addObject(entry.second);
    return list;
}

// Adds a citation control for each citation that names this uid as its owner. exportBranch() and
// the methods for pictures, comments and attachments call it right after staging their item, so
// the citation stands behind it.
void kp_wordxml_exporter::addCitation(CLString *uid)
{
    XMLDocument *citations = _options.citations && uid ? _source->bibliographyCitations() : nullptr;
    XMLElement *root = citations ? citations->rootElement() : nullptr;
    if (!root)
        return;
    // Owners are compared in code: a uid is the document's text and never
    // becomes part of a query.
    const std::string owner = wordText(uid);
    CLMutableArray *values = CLMutableArray::arrayWithCapacity(8);
    cvtOfficeCollectElements(root, "p", values);
    for (size_t i = 0; i < values->count(); ++i) {
        auto *value = static_cast<XMLElement *>(values->objectAtIndex(i));
        // The owner is one of several "p" values below a citation, so the search starts from the
        // owner and goes up to the parent to read the source and pages beside it.
        if (wordText(value->stringValueForAttributeName("n")) != "citation.owner"
            || wordText(value->stringValueForAttributeName("v")) != owner)
            continue;
        auto *citation = dynamic_cast<XMLElement *>(value->parent());
        XMLElement *sourceValue = citation ? citationValue(citation, "citation.source") : nullptr;
        const std::string tag = wordText(sourceValue ? sourceValue->stringValueForAttributeName("v") : nullptr);
        // A citation without a single, named source cannot be turned into a field and is passed
        // over.
        if (tag.empty())
            continue;
        XMLElement *pagesValue = citationValue(citation, "citation.pages");
        const std::string pages = wordText(pagesValue ? pagesValue->stringValueForAttributeName("v") : nullptr);
        std::string instruction = "CITATION " + tag + " ";
        CLMutableArray *shown = nullptr;
        if (!pages.empty()) {
            // With pages given the instruction reads like "CITATION Doe01 \p 12-14", and the text
            // shown like "(Title; 12-14)". That text is left out when citations update themselves
            // or the source is not found; Word then has to fill it in.
            instruction = "CITATION " + tag + " \\p " + pages;
            XMLElement *source = _options.citationsAutoupdate ? nullptr : bibliographySource(tag.c_str());
            if (source) {
                std::string text = "(";
                if (source->firstElementForName("b:Title"))
                    text += w_bibliographysSource(source).valueForName("b:Title") + "; ";
                text += pages + ")";
                shown = CLMutableArray::arrayWithCapacity(1);
                shown->addObject(element("w:p", {}, { element("w:pPr"), w_r(text.c_str()) }));
            }
        }
        insert(sdt("w:citation", instruction.c_str(), shown));
    }
}

// Needs the sources first and works in one of two ways: it refills a block the template brought
// along, or stages a new one at the end. Without bibliography data in the source document nothing
// is touched.
void kp_wordxml_exporter::addBibliography()
{
    if (!_source->bibliographySourcesData())
        return;
    // Stands before the test of the bibliography option on purpose: citations refer to these
    // sources even when no list is printed.
    if (!sources)
        createBibliographySources();
    if (!_options.bibliography)
        return;
    CLArray *paragraphs = _options.bibliographyAutoupdate ? nullptr : bibliographyList();
    CLArray *blocks = descendants(body, "w:bibliography");
    if (blocks->count()) {
        // The block's mark sits in the properties of its control, so the nearest control around it
        // is the one whose content is replaced.
        XMLElement *control = parent_sdt(static_cast<XMLElement *>(blocks->objectAtIndex(0)), 1);
        XMLElement *content = control ? control->firstElementForName("w:sdtContent") : nullptr;
        if (content) {
            // Whatever the template showed as a sample has to go, the old field included, or the
            // new field would stand behind a second one.
            while (content->childCount())
                content->removeChildAtIndex(0);
            content->addChild(fieldParagraph({ fieldChar("begin"), instructionText(" BIBLIOGRAPHY "), fieldChar("separate") }));
            for (size_t i = 0; paragraphs && i < paragraphs->count(); ++i)
                content->addChild(static_cast<XMLElement *>(paragraphs->objectAtIndex(i)));
            content->addChild(fieldParagraph({ fieldChar("end") }));
        }
    } else {
        // Without a source a new block would be a heading over nothing, in
        // the text and in the contents.
        CLArray *listed = bibliographySources();
        if (!listed || listed->count() == 0)
            return;
        XMLElement *block = sdt("w:bibliography", " BIBLIOGRAPHY ", paragraphs);
        // The properties go in front of the content, the order Word expects in a control. They
        // belong to the outer control, while the inner one keeps its own.
        block->insertChildAtIndex(element("w:sdtPr", {},
                                      { element("w:docPartObj", {},
                                          { element("w:docPartGallery", { { "w:val", "Bibliographies" } }),
                                              element("w:docPartUnique") }) }),
            0);
        CLString *headingText = _converter->propertyString("msword-bibliography_headingtext");
        XMLElement *heading = w_p({ element("w:pStyle", { { "w:val", "Heading1" } }) });
        heading->addChildEmptyingWrapper(element("w:r", {}, { w_t(headingText ? cl_string(headingText) : cl_string("")) }));
        // The heading goes into the outer control, ahead of the inner one with the field. Updating
        // the bibliography replaces the field's result and so leaves the heading alone, and
        // generateTOC() finds it like any other heading.
        block->firstElementForName("w:sdtContent")->insertChildAtIndex(heading, 0);
        insert(block);
    }
    // Both ways end here, so Word works out the list when it opens the document.
    setAutoupdateTOC(true);
}
