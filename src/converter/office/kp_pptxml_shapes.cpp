/*
 * Builds the pieces of a slide for the presentation export: text shapes node by node, and
 * pictures, videos, buttons and link boxes from XML templates in which markers are replaced by
 * values. Frames are taken from placeholders of the slide's layout, found through the slide's
 * relationships. A shape that refers to a picture, video or link carries a relationship id, so the
 * relationship must be added to the same slide first. Shapes are returned without a parent and
 * join the slide through a separate call. The running shape id, the button counter and the
 * packager are shared by these methods, and a video's timing is tied to its shape by that id.
 */
#include "converter/office/kp_pptxml_export.h"

#include "converter/ConverterFiles.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/QNImageUtility.h"
#include "converter/kp_node.h"
#include "converter/office/KPOfficePicture.h"
#include "converter/office/KPPPTXMLPackager.h"

#include "core/CLArray.h"
#include "core/CLAttributedString.h"
#include "core/CLCheck.h"
#include "core/CLColor.h"
#include "core/CLData.h"
#include "core/CLDictionary.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLFont.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableString.h"
#include "core/CLNumber.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/PowerPointShapeNames.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Namespaces are matched by their exact text, so these strings may not change. The prefixes a, r
// and p used in element names throughout the code are bound to them.
const char shape_kA[] = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char shape_kR[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char shape_kP[] = "http://schemas.openxmlformats.org/presentationml/2006/main";

// A null string, or one without a UTF-8 form, becomes an empty one. Callers can therefore compare
// the result or write it into an attribute without a null check of their own.
std::string shape_text(CLString *string)
{
    return string && string->UTF8String() ? std::string(string->UTF8String()) : std::string();
}

std::string shape_text(cl_string string)
{
    return string.cstr() ? std::string(string.cstr()) : std::string();
}

// Each pair is attribute name, then value. The setter below takes them the other way round, value
// first, which is easy to swap by mistake because both are strings.
XMLElement *shape_make(const char *name, std::initializer_list<std::pair<const char *, std::string>> attributes = {})
{
    XMLElement *made = XMLNode::elementWithName(name);
    for (const auto &[attribute, value] : attributes)
        made->setStringValueForAttributeName(value, attribute);
    return made;
}

// Returns the child and not the parent, so calls can be nested to build a chain: the inner call
// adds the outer element and the outer call adds to it. Children are appended, so the order of
// calls is the order in the XML.
XMLElement *shape_add(XMLElement *parent, XMLElement *child)
{
    parent->addChild(child);
    return child;
}

// A shape is built outside any slide, so it declares the prefixes it uses itself instead of
// relying on the root element it will later be placed under.
void shape_declare(XMLElement *element)
{
    element->addNamespace(XMLNode::namespaceWithNameStringValue("a", shape_kA));
    element->addNamespace(XMLNode::namespaceWithNameStringValue("r", shape_kR));
    element->addNamespace(XMLNode::namespaceWithNameStringValue("p", shape_kP));
}

// Paragraph and line separators never reach a run: each paragraph is its
// own a:p already. Nor does the mark a note's picture leaves in its text: a
// slide's text has no pictures, and the mark would show as a box.
std::string shape_withoutSeparators(const std::string &in)
{
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        // The byte is held unsigned because plain char may be signed, and then a comparison with
        // 0xE2 or 0xEF would never match.
        const unsigned char c = in[i];
        if (c == '\r' || c == '\n')
            continue;
        // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9. The length test comes
        // first, so a sequence cut off at the end of the string is copied as it is and nothing
        // past the end is read.
        if (c == 0xE2 && i + 2 < in.size() && (unsigned char)in[i + 1] == 0x80
            && ((unsigned char)in[i + 2] == 0xA8 || (unsigned char)in[i + 2] == 0xA9)) {
            // Skips two bytes here and the third through the loop's own increment, so "a", U+2028,
            // "b" comes out as "ab".
            i += 2;
            continue;
        }
        // U+FFFC, the object replacement character.
        if (c == 0xEF && i + 2 < in.size() && (unsigned char)in[i + 1] == 0xBF
            && (unsigned char)in[i + 2] == 0xBC) {
            i += 2;
            continue;
        }
        out += char(c);
    }
    return out;
}

// The zero margin and indent and a:buNone override the bullet and indentation a paragraph would
// otherwise inherit from the layout. The properties go in at once because a:pPr must come before
// the runs of its paragraph.
XMLElement *shape_paragraphStart()
{
    XMLElement *paragraph = shape_make("a:p");
    XMLElement *properties = shape_add(paragraph, shape_make("a:pPr", { { "marL", "0" }, { "indent", "0" } }));
    shape_add(properties, shape_make("a:buNone"));
    return paragraph;
}

XMLElement *shape_runText(const std::string &value)
{
    XMLElement *t = XMLNode::elementWithNameStringValue("a:t", value);
    // Keeps spaces at the edges of a run. Text split into the runs "big " and "dog" could
    // otherwise lose the space between the words when the XML is read.
    t->setStringValueForAttributeName("preserve", "xml:space");
    return t;
}

// Replaces every occurrence, not just the first. The marker must not be empty: an empty one
// matches at every position, and the loop would not end.
std::string shape_replaceAll(std::string in, const std::string &marker, const std::string &value)
{
    size_t at = 0;
    while ((at = in.find(marker, at)) != std::string::npos) {
        in.replace(at, marker.size(), value);
        // The search goes on behind the inserted value, so a value that contains its own marker is
        // not replaced again and the loop ends.
        at += value.size();
    }
    return in;
}

// For text that goes into a template as raw XML. Null gives an empty string, so a missing title
// still clears its marker.
std::string shape_escaped(CLString *value)
{
    return value ? shape_text(value->stringByXMLEscapingEntities()) : std::string();
}

std::string shape_escaped(cl_string value)
{
    return shape_escaped(CLString::stringWithString(value.isNull() ? cl_string("") : value));
}

// Cuts off the fraction and does not round: 9.7 becomes "9". Frames from shape_fitted are rounded
// beforehand, so nothing is lost for them.
std::string shape_integer(double value)
{
    return std::to_string(static_cast<long long>(value));
}

// The picture keeps the frame's corner and the picture's proportions inside it.
PPTFrame shape_fitted(PPTFrame frame, CLData *bytes)
{
    uint64_t width = 0;
    uint64_t height = 0;
    if (bytes)
        QNImageUtility::imageInfo(bytes, &width, &height, nullptr, nullptr);
    if (width && height && frame.width > 0 && frame.height > 0) {
        // k compares the frame's height to width ratio with the picture's. A frame of 400 by 300
        // and a picture of 800 by 400 give 0.75 / 0.5 = 1.5, so the height shrinks to 200. A
        // picture of 300 by 600 gives 0.75 / 2 = 0.375, so the width shrinks to 150. Just one side
        // is ever reduced, so the picture stays inside the frame.
        const double k = (double(frame.height) / frame.width) / (double(height) / double(width));
        if (k > 1)
            frame.height = float(frame.height / k);
        else
            frame.width = float(frame.width * k);
    }
    frame.x = std::round(frame.x);
    frame.y = std::round(frame.y);
    frame.width = std::round(frame.width);
    frame.height = std::round(frame.height);
    return frame;
}

} // namespace

// Returns null both for null bytes and for bytes that don't parse. The error's details are
// dropped, so callers can only test the result. The document is autoreleased: whoever keeps it
// beyond the current pool must retain it.
XMLDocument *pptxParse(CLData *bytes)
{
    if (!bytes)
        return nullptr;
    CLError *error = nullptr;
    XMLDocument *parsed = XMLDocument::alloc()->initWithDataOptionsError(bytes, 0, &error);
    return parsed ? parsed->autorelease() : nullptr;
}

// Raises an exception when the query fails and also when the start node is null, so callers get an
// array, possibly an empty one, and never test for null. Check a node that may be missing before
// passing it in.
CLArray *kp_PPTXML_export::nodes(XMLNode *from, const char *xpath)
{
    CLError *error = nullptr;
    CLArray *found = from ? from->nodesForXPathNameSpacesError(xpath, namespaces, &error) : nullptr;
    if (error || !found)
        CLException::raiseFormat(KPConverterException, "The presentation could not be built: a slide query failed (%s)",
            error ? shape_text(error->localizedDescription()).c_str() : xpath);
    return found;
}

// Null means that the query ran and matched nothing. A failed query or a null start node still
// raises, through nodes().
XMLNode *kp_PPTXML_export::lastNode(XMLNode *from, const char *xpath)
{
    CLArray *found = nodes(from, xpath);
    return found->count() ? static_cast<XMLNode *>(found->lastObject()) : nullptr;
}

// Text, picture, video, button and link box shapes all draw their ids from this one counter, which
// keeps them distinct from each other. An id is used up even when the shape then can't be built,
// so gaps are normal.
std::string kp_PPTXML_export::nextShapeId()
{
    return std::to_string(++_shapeIndex);
}

// Text shapes -----------------------------------------------------------------

XMLElement *kp_PPTXML_export::textShapeWithString(
    CLObject *content, cl_string name, cl_string type, unsigned int index, XMLDocument *linkPart)
{
    // The children are added in the order the schema fixes: p:nvSpPr, p:spPr, p:txBody, and inside
    // the body a:bodyPr, then a:lstStyle, then the paragraphs.
    XMLElement *shape = shape_make("p:sp");
    shape_declare(shape);
    XMLElement *nv = shape_add(shape, shape_make("p:nvSpPr"));
    shape_add(nv, shape_make("p:cNvPr", { { "id", nextShapeId() }, { "name", shape_text(name) } }));
    shape_add(shape_add(nv, shape_make("p:cNvSpPr")), shape_make("a:spLocks", { { "noGrp", "1" } }));
    // Type and idx tie the shape to the layout's placeholder with the same pair. The empty p:spPr
    // below leaves position and size to that placeholder.
    shape_add(shape_add(nv, shape_make("p:nvPr")), shape_make("p:ph", { { "type", shape_text(type) }, { "idx", std::to_string(index) } }));
    shape_add(shape, shape_make("p:spPr"));
    XMLElement *body = shape_add(shape, shape_make("p:txBody"));
    shape_add(body, shape_make("a:bodyPr"));
    // Readers take a text body with its own list style and unbulleted
    // paragraphs for a bullet list; the notes would be read as sub-topics.
    if (shape_text(name) != PowerPointShapeNames::kBranchNotes)
        shape_add(body, shape_make("a:lstStyle"));
    // False means the content is of no known kind or is RTF without readable text. The half-built
    // shape is then given up and the caller gets null, so the result must be tested before it is
    // added to a slide.
    if (!pptx_textToDrawingML(linkPart, content, body, type))
        return nullptr;
    // Must follow the text, because the scale is worked out from the length and the paragraphs
    // already in the body. Titles keep their full size.
    if (shape_text(type) != "title")
        set_normAutofit_for_txBody(body);
    return shape;
}

namespace {

// Turns one run's attributes into DrawingML. The child elements must be added as fill, then
// a:latin, then a:hlinkClick, because the schema fixes this order inside run properties; the
// attributes b, i, sz, u and baseline can be set at any point.
void shape_applyAttributes(KPPPTXMLPackager *packager, XMLDocument *linkPart, XMLElement *properties, CLDictionary *attributes)
{
    if (!attributes)
        return;
    // Only RGB colours have a hexadecimal form; others keep the theme's colour.
    auto *colour = dynamic_cast<CLColor *>(attributes->objectForKey(CLString::stringWithString("CLForegroundColorAttributeName")));
    CLString *space = colour ? colour->colorSpaceName() : nullptr;
    if (space && space->isEqualToString(CLRGBColorSpace)) {
        XMLElement *fill = shape_add(properties, shape_make("a:solidFill"));
        shape_add(fill, shape_make("a:srgbClr", { { "val", shape_text(CLColor::hexRGBFromColor(colour, "")) } }));
    }
    if (auto *font = dynamic_cast<CLFont *>(attributes->objectForKey(CLString::stringWithString(CLFontAttributeName)))) {
        // The RTF reader gives every run the same face; the style is in the
        // font's traits, never in its name.
        const std::string name = shape_text(font->fontName());
        if (font->_traits & CLFont::Bold)
            properties->setStringValueForAttributeName("1", "b");
        if (font->_traits & CLFont::Italic)
            properties->setStringValueForAttributeName("1", "i");
        // Sizes are written in hundredths of a point: 12 becomes "1200" and 10.5 becomes "1050".
        properties->setStringValueForAttributeName(std::to_string(std::lround(font->pointSize() * 100)), "sz");
        shape_add(properties, shape_make("a:latin", { { "typeface", name } }));
    }
    if (auto *underline
        = dynamic_cast<CLNumber *>(attributes->objectForKey(CLString::stringWithString(CLUnderlineStyleAttributeName))))
        properties->setStringValueForAttributeName(underline->intValue() ? "sng" : "none", "u");
    // The baseline is in thousandths of a percent of the font size. Level 1 gives 25000, raised by
    // a quarter, and level -1 gives -25000, lowered by a quarter.
    if (auto *superscript
        = dynamic_cast<CLNumber *>(attributes->objectForKey(CLString::stringWithString(CLSuperscriptAttributeName))))
        properties->setStringValueForAttributeName(std::to_string(superscript->intValue() * 25000), "baseline");
    auto *link = dynamic_cast<CLString *>(attributes->objectForKey(CLString::stringWithString(CLLinkAttributeName)));
    // The relationship is stored with linkPart and its id is only valid there, so linkPart must be
    // the slide the text ends up in. Without a linkPart the text is written but its links are left
    // out.
    if (link && link->length() > 0 && linkPart) {
        CLString *id = packager->addRelationshipDocumentTargetMode("hyperlink", linkPart, link, "External");
        shape_add(properties, shape_make("a:hlinkClick", { { "r:id", shape_text(id) } }));
    }
}

} // namespace

// Accepts a plain string, an attributed string or RTF data. RTF whose first character has no
// attributes is handled as plain text. An empty string counts as success and adds no paragraph,
// while data that can't be read, or reads as empty, returns false.
bool kp_PPTXML_export::pptx_textToDrawingML(XMLDocument *linkPart, CLObject *content, XMLElement *txBody, cl_string type)
{
    auto *plain = dynamic_cast<CLString *>(content);
    auto *rich = dynamic_cast<CLAttributedString *>(content);
    if (!plain && !rich) {
        auto *rtf = dynamic_cast<CLData *>(content);
        CLAttributedString *read = rtf ? CLAttributedString::alloc()->initWithRTFDocumentAttributes(rtf, nullptr) : nullptr;
        if (!read)
            return false;
        // plain and rich may point into this object further down. Autorelease keeps it alive until
        // after the method returns, so none of the early exits has to release it.
        read->autorelease();
        if (read->length() == 0)
            return false;
        CLRange first { 0, 0 };
        CLDictionary *attributes = read->attributesAtIndexEffectiveRange(0, &first);
        if (attributes && attributes->count() > 0)
            rich = read;
        else
            plain = read->string();
    }
    CLString *whole = plain ? plain : rich->string();
    const size_t length = whole ? whole->length() : 0;
    if (length == 0)
        return true;
    size_t at = 0;
    while (at < length) {
        const CLRange paragraph = whole->paragraphRangeForRange(CLRange { at, length - at });
        // At least one character is taken per round, whatever range comes back, so the loop can't
        // stand still.
        const size_t end = std::max(paragraph.location + paragraph.length, at + 1);
        if (plain) {
            XMLElement *p = shape_add(txBody, shape_paragraphStart());
            XMLElement *run = shape_add(p, shape_make("a:r"));
            // Plain text has no font of its own to take a size from. Body text gets 12 points
            // here; other types keep the size of their placeholder.
            if (shape_text(type) == "body")
                shape_add(run, shape_make("a:rPr", { { "sz", "1200" } }));
            shape_add(run, shape_runText(shape_withoutSeparators(shape_text(whole->substringWithRange(CLRange { at, end - at })))));
        } else {
            XMLElement *p = shape_paragraphStart();
            size_t runAt = at;
            while (runAt < end) {
                CLRange effective { runAt, 0 };
                CLDictionary *attributes = rich->attributesAtIndexEffectiveRange(runAt, &effective);
                // Attributes may reach beyond the paragraph, so the run is cut at its end. The
                // same attributes are then fetched again for the next paragraph.
                size_t runEnd = std::min(end, effective.location + effective.length);
                // An empty or backward range would keep the loop at the same place forever. The
                // rest of the paragraph is then taken as one run.
                if (runEnd <= runAt)
                    runEnd = end;
                const std::string piece = shape_withoutSeparators(shape_text(whole->substringWithRange(CLRange { runAt, runEnd - runAt })));
                // A run left empty before the paragraph's end (it held only a
                // picture's mark) writes nothing: the end of a paragraph
                // stands only at its end.
                if (piece.empty() && runEnd < end) {
                    runAt = runEnd;
                    continue;
                }
                // A piece can only be empty here when it is the last of the paragraph, for example
                // when it held just the line break. Its formatting is then kept as a:endParaRPr,
                // which the schema allows only as the last child of a:p.
                XMLElement *properties = shape_make(piece.empty() ? "a:endParaRPr" : "a:rPr", { { "dirty", "1" } });
                shape_applyAttributes(packager, linkPart, properties, attributes);
                if (piece.empty()) {
                    shape_add(p, properties);
                } else {
                    XMLElement *run = shape_add(p, shape_make("a:r"));
                    shape_add(run, properties);
                    shape_add(run, shape_runText(piece));
                }
                runAt = runEnd;
            }
            txBody->addChild(p);
        }
        at = end;
    }
    return true;
}

// Sets how far the text is shrunk, estimated from the number of characters and paragraphs and not
// from a measured layout. An a:normAutofit that is already there is updated, so calling it again
// after a text change is fine.
void set_normAutofit_for_txBody(XMLElement *txBody)
{
    if (!txBody)
        return;
    CLArray *bodies = txBody->elementsForName("a:bodyPr");
    auto *bodyPr = static_cast<XMLElement *>(bodies->lastObject());
    if (!bodyPr)
        return;
    CLArray *fits = bodyPr->elementsForName("a:normAutofit");
    auto *fit = static_cast<XMLElement *>(fits->lastObject());
    if (!fit)
        fit = shape_add(bodyPr, shape_make("a:normAutofit"));
    const double length = double(txBody->stringValue() ? txBody->stringValue()->length() : 0);
    const double paragraphs = double(txBody->elementsForName("a:p")->count());
    double scale = 100;
    // The scale falls in proportion once there are more than 120 characters: 150 give 100 / 1.25 =
    // 80.
    if (length > 120)
        scale = std::min(100.0, 100 / (length / 120));
    // Paragraphs are limited apart from length, since many short lines also fill a slide. Twelve
    // give 100 / 2 = 50, and the smaller of the two scales wins.
    if (paragraphs >= 7)
        scale = std::min(scale, 100 / (paragraphs / 6));
    // Very long text stops at 20 percent: 1200 characters would give 10 and are written as 20.
    scale = std::clamp(scale, 20.0, 100.0);
    // The file wants thousandths of a percent, so 80 is written as "80000" and the line spacing
    // reduction below stands for 20 percent.
    fit->setStringValueForAttributeName(std::to_string(long(scale * 1000)), "fontScale");
    fit->setStringValueForAttributeName("20000", "lnSpcReduction");
}

// Frames ------------------------------------------------------------------------

XMLElement *powerPoint_SlideLayoutShapeByType(XMLDocument *layout, cl_string type, unsigned int index)
{
    CL_PARAM_CHECK_TEXT(layout, "part");
    XMLElement *root = layout->rootElement();
    XMLElement *tree = nullptr;
    if (XMLElement *slide = root ? root->firstElementForName("p:cSld") : nullptr)
        tree = slide->firstElementForName("p:spTree");
    if (!tree)
        return nullptr;
    // The type and index are compared here, never put into a query.
    const std::string wantedType = shape_text(type);
    const std::string wantedIndex = std::to_string(index);
    XMLElement *found = nullptr;
    CLArray *shapes = tree->elementsForName("p:sp");
    for (size_t i = 0; i < shapes->count(); ++i) {
        auto *shape = static_cast<XMLElement *>(shapes->objectAtIndex(i));
        XMLElement *nv = shape->firstElementForName("p:nvSpPr");
        XMLElement *nvPr = nv ? nv->firstElementForName("p:nvPr") : nullptr;
        CLArray *placeholders = nvPr ? nvPr->elementsForName("p:ph") : nullptr;
        for (size_t j = 0; placeholders && j < placeholders->count(); ++j) {
            auto *ph = static_cast<XMLElement *>(placeholders->objectAtIndex(j));
            if (shape_text(ph->stringValueForAttributeName("type")) == wantedType
                && shape_text(ph->stringValueForAttributeName("idx")) == wantedIndex)
                found = shape;
        }
    }
    return found;
}

// A frame is read only when all four numbers are there; otherwise the default frame is returned
// and not a partly filled one. A null shape is allowed, so the result of a placeholder search can
// be passed straight in.
PPTFrame powerPoint_ShapeRect(XMLElement *shape)
{
    PPTFrame frame;
    XMLElement *properties = shape ? shape->firstElementForName("p:spPr") : nullptr;
    XMLElement *xfrm = properties ? properties->firstElementForName("a:xfrm") : nullptr;
    XMLElement *off = xfrm ? xfrm->firstElementForName("a:off") : nullptr;
    XMLElement *ext = xfrm ? xfrm->firstElementForName("a:ext") : nullptr;
    CLString *x = off ? off->stringValueForAttributeName("x") : nullptr;
    CLString *y = off ? off->stringValueForAttributeName("y") : nullptr;
    CLString *cx = ext ? ext->stringValueForAttributeName("cx") : nullptr;
    CLString *cy = ext ? ext->stringValueForAttributeName("cy") : nullptr;
    if (x && y && cx && cy)
        frame = { std::strtof(x->UTF8String(), nullptr), std::strtof(y->UTF8String(), nullptr),
            std::strtof(cx->UTF8String(), nullptr), std::strtof(cy->UTF8String(), nullptr) };
    return frame;
}

// Does nothing for a null shape or one without p:spPr. Elements that exist are reused, so other
// settings of the a:xfrm, such as a rotation, are kept.
void setPowerPoint_ShapeRect(XMLElement *shape, PPTFrame frame)
{
    XMLElement *properties = shape ? shape->firstElementForName("p:spPr") : nullptr;
    if (!properties)
        return;
    XMLElement *xfrm = properties->firstElementForName("a:xfrm");
    if (!xfrm) {
        xfrm = shape_make("a:xfrm");
        // Goes in front of whatever the properties already hold, because the schema wants a:xfrm
        // first, before geometry and fill. Likewise a:off is created before a:ext.
        properties->insertChildAtIndex(xfrm, 0);
    }
    XMLElement *off = xfrm->firstElementForName("a:off");
    if (!off)
        off = shape_add(xfrm, shape_make("a:off"));
    XMLElement *ext = xfrm->firstElementForName("a:ext");
    if (!ext)
        ext = shape_add(xfrm, shape_make("a:ext"));
    off->setStringValueForAttributeName(shape_integer(frame.x), "x");
    off->setStringValueForAttributeName(shape_integer(frame.y), "y");
    ext->setStringValueForAttributeName(shape_integer(frame.width), "cx");
    ext->setStringValueForAttributeName(shape_integer(frame.height), "cy");
}

XMLDocument *kp_PPTXML_export::powerPoint_SlideLayoutForDocument(XMLDocument *slide)
{
    CLArray *relationships = packager->relationshipForDocumentWithType(slide, "slideLayout");
    auto *relationship = relationships ? static_cast<XMLElement *>(relationships->lastObject()) : nullptr;
    CLString *target = relationship ? KPOfficeXMLPackager::targetOfRelationship(relationship) : nullptr;
    CLString *slidePath = packager->pathForDocument(slide);
    if (!target || !slidePath)
        return nullptr;
    // The target is relative to the folder of the slide. From ppt/slides/slide1.xml the target
    // ../slideLayouts/slideLayout2.xml leads to ppt/slideLayouts/slideLayout2.xml.
    return packager->documentAtPath(cvtResolvePartPath(slidePath->stringByDeletingLastPathComponent(), target));
}

// The shape must not belong to a tree yet, and the slide must have a shape tree. It is appended,
// and shapes later in the tree are drawn over earlier ones, so the order of calls decides what
// covers what.
void kp_PPTXML_export::powerPoint_addShape(XMLDocument *slide, XMLElement *shape)
{
    CL_PARAM_CHECK_TEXT(slide && shape && !shape->parent(), "part && shape && !shape->parent()");
    auto *tree = dynamic_cast<XMLElement *>(lastNode(slide, "//p:cSld/p:spTree"));
    CL_PARAM_CHECK_TEXT(tree, "part && shape && !shape->parent()");
    tree->addChild(shape);
}

// Works on the template's text before it is parsed, so values go in as raw XML. Text from the
// document must be escaped by the caller first; an unescaped "&" would make the parse fail and the
// result null. Null also results when the resource is missing.
XMLElement *kp_PPTXML_export::shapeFromTemplate(
    const char *resource, const std::vector<std::pair<std::string, std::string>> &values)
{
    CLZipFileWrapper *resources = converter->resources();
    CLFileWrapper *file = resources ? resources->lookupFilenameRecursively(resource, true) : nullptr;
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    if (!bytes)
        return nullptr;
    std::string contents(static_cast<const char *>(bytes->bytes()), bytes->length());
    // The pairs are applied one after another, each to the result of the one before, so their
    // order can matter.
    for (const auto &[marker, value] : values)
        contents = shape_replaceAll(contents, marker, value);
    XMLDocument *parsed = pptxParse(CLData::dataWithBytesLength(contents.data(), contents.size()));
    XMLElement *root = parsed ? parsed->rootElement() : nullptr;
    if (!root)
        return nullptr;
    // A copy outlives the parsed document and belongs to no tree yet.
    XMLElement *copy = root->copyElement();
    return copy ? static_cast<XMLElement *>(copy->autorelease()) : nullptr;
}

// Pictures ----------------------------------------------------------------------

CLFileWrapper *kp_PPTXML_export::locateImage(cl_string target, int width, int height)
{
    CLString *uri = CLString::stringWithString(target);
    if (CLFileWrapper *file = document->lookupFile(uri))
        return file;
    if (CLFileWrapper *answer = converter->askMissingImage(target, "image/png", width, height))
        return answer;
    if (shape_text(target) == "kpcvt://MindMapPreview/" && document->fileWrapper()) {
        if (CLFileWrapper *preview = document->fileWrapper()->lookupFilename("preview")) {
            preview->setFilename("preview.jpg");
            return preview;
        }
        return document->fileWrapper()->lookupFilename("preview.png");
    }
    return nullptr;
}

CLString *kp_PPTXML_export::addImageToContentFolder(CLData *bytes, CLString *mimeType, cl_string folder)
{
    if (!bytes)
        return nullptr;
    // Icon data is stored as PNG. The type has to change along with the bytes, or the part would
    // be declared as something it no longer is.
    if (CLData *png = KPOfficePicture::PNGDataFromICOData(bytes)) {
        bytes = png;
        mimeType = CLString::stringWithUTF8String("image/png");
    }
    CLString *type = mimeType ? mimeType : QNImageUtility::mimeTypeAndImageInfo(bytes, nullptr, nullptr, nullptr, nullptr);
    if (!type)
        return nullptr;
    CLArray *extensions = QNImageUtility::preferedExtensionsForMimeType(type);
    auto *extension = extensions ? static_cast<CLString *>(extensions->lastObject()) : nullptr;
    if (!extension)
        return nullptr;
    // Every extension written gets its content type, or the file is "damaged".
    packager->addExtensionContentType(extension, type);
    const std::string mediaPath = shape_text(folder) + "/" + kCvtDocumentMediaFolderPath;
    CLFileWrapper *media = packager->fileWrapper()->lookupFileWrapperAtPath(mediaPath);
    if (!media)
        media = packager->fileWrapper()->addDirectoryWrapperAtPath(mediaPath);
    // The smallest free number: a template's own pictures keep their names.
    CLMutableDictionary *existing = media->fileWrappers();
    CLArray *keys = existing ? existing->allKeys() : nullptr;
    // Both the key and the preferred name of each file are collected, without extension. A number
    // thus counts as taken even when the existing picture has another format. With 1, 2 and 4 in
    // use the new picture gets 3.
    std::vector<std::string> stems;
    for (size_t i = 0; keys && i < keys->count(); ++i) {
        auto *child = static_cast<CLFileWrapper *>(existing->objectForKey(static_cast<CLObject *>(keys->objectAtIndex(i))));
        stems.push_back(shape_text(static_cast<CLString *>(keys->objectAtIndex(i))->stringByDeletingPathExtension()));
        if (child && child->preferredFilename())
            stems.push_back(shape_text(child->preferredFilename()->stringByDeletingPathExtension()));
    }
    unsigned n = 1;
    while (std::find(stems.begin(), stems.end(), kCvtImagePrefix + std::to_string(n)) != stems.end())
        ++n;
    const std::string name = kCvtImagePrefix + std::to_string(n) + "." + shape_text(extension);
    CLString *added = media->addRegularFileWithContentsPreferredFilename(bytes, name);
    if (!added)
        return nullptr;
    // Uses the name under which the file was really added, not the one asked for. The path starts
    // at the root of the package with a slash; a relationship needs it turned into a path relative
    // to its slide.
    return CLString::stringWithFormat("/%s/%s", mediaPath.c_str(), added->UTF8String());
}

// The picture takes its place from the layout's "pic" placeholder with index 1 and is fitted into
// it by its proportions. The relationship id must already exist on this slide, since the shape
// only refers to it.
XMLElement *kp_PPTXML_export::powerPoint_createImageShapeWithRelationshipId(
    XMLDocument *slide, cl_string relationshipId, CLData *bytes, cl_string name, CLString *title)
{
    XMLDocument *layout = powerPoint_SlideLayoutForDocument(slide);
    XMLElement *placeholder = layout ? powerPoint_SlideLayoutShapeByType(layout, "pic", 1) : nullptr;
    const PPTFrame frame = shape_fitted(powerPoint_ShapeRect(placeholder), bytes);
    std::vector<std::pair<std::string, std::string>> values = { { kCvtPictureShapeTemplate__PICTURE__ID__, nextShapeId() },
        { kCvtPictureShapeTemplate__IMAGE__PART__RELATIONSHIP__ID__, shape_text(relationshipId) },
        { kCvtPictureShapeTemplate__X__OFF__, shape_integer(frame.x) }, { kCvtPictureShapeTemplate__Y__OFF__, shape_integer(frame.y) },
        { kCvtPictureShapeTemplate__CX__EXT__, shape_integer(frame.width) },
        { kCvtPictureShapeTemplate__CY__EXT__, shape_integer(frame.height) } };
    if (name.length() > 0)
        values.push_back({ kCvtPictureShapeTemplate__PICTURE__NAME__, shape_escaped(name) });
    values.push_back({ kCvtPictureShapeTemplate__PICTURE__DESCRIPTION__, shape_escaped(title) });
    values.push_back({ kCvtPictureShapeTemplate__PICTURE__TITLE__, shape_escaped(title) });
    return shapeFromTemplate("PPTPictureShape.xml", values);
}

// Videos ------------------------------------------------------------------------

CLFileWrapper *kp_PPTXML_export::locateVideoPreview(cl_string target, int width, int height)
{
    return converter->askMissingImage(
        CLString::stringWithFormat("kpcvt://VideoPreview/%s", shape_text(target).c_str()), "image/png", width, height);
}

// Without a preview picture there is no video: null is returned before any relationship is added.
// The output values are written only when their step succeeds, so the caller must initialise them.
CLString *kp_PPTXML_export::addVideoPart(XMLDocument *slide, cl_string target, CLString **videoRelationship,
    CLString **pictureRelationship, CLString **mediaRelationship, CLData **previewBytes)
{
    CLFileWrapper *preview = locateVideoPreview(target, 800, 800);
    CLData *bytes = preview ? preview->regularFileContents() : nullptr;
    if (!bytes)
        return nullptr;
    CLString *stored = addImageToContentFolder(bytes, CLString::stringWithUTF8String("image/png"), "ppt");
    CLString *slidePath = packager->pathForDocument(slide);
    if (!stored || !slidePath)
        return nullptr;
    if (previewBytes)
        *previewBytes = bytes;
    if (pictureRelationship)
        *pictureRelationship = packager->addRelationshipDocumentTargetMode("image", slide,
            cvtRelativePartPath(stored, slidePath->stringByDeletingLastPathComponent()), "Internal");
    // An address that doesn't validate leaves the video and media ids untouched, yet the stored
    // preview's path is still returned. A non-null result therefore proves only that the picture
    // is there.
    if (CLString *uri = KPPackager::validate_uri(target)) {
        if (videoRelationship)
            *videoRelationship = packager->addRelationshipDocumentTargetMode("video", slide, uri, "External");
        // The same address is linked a second time under the media relationship type, and the
        // video shape's template receives both ids.
        if (mediaRelationship)
            *mediaRelationship = packager->addRelationshipDocumentTargetMode(
                "http://schemas.microsoft.com/office/2007/relationships/media", slide, uri, "External");
    }
    return stored;
}

XMLElement *kp_PPTXML_export::powerPoint_createVideoShapeWithRelationshipId(XMLDocument *slide,
    cl_string videoRelationship, cl_string pictureRelationship, CLData *previewBytes, cl_string name, CLString *title,
    cl_string mediaRelationship, int *shapeId)
{
    XMLDocument *layout = powerPoint_SlideLayoutForDocument(slide);
    XMLElement *placeholder = layout ? powerPoint_SlideLayoutShapeByType(layout, "pic", 1) : nullptr;
    const PPTFrame frame = shape_fitted(powerPoint_ShapeRect(placeholder), previewBytes);
    // Kept in a variable because the template and the caller need the same id. The caller passes
    // it on to powerPoint_AddVideoTiming, which would otherwise point at another shape.
    const std::string id = nextShapeId();
    if (shapeId)
        *shapeId = std::atoi(id.c_str());
    return shapeFromTemplate("PPTVideoShape.xml",
        { { kCvtPictureShapeTemplate__PICTURE__ID__, id }, { kCvtPictureShapeTemplate__PICTURE__NAME__, shape_escaped(name) },
            { kCvtPictureShapeTemplate__PICTURE__DESCRIPTION__, shape_escaped(title) },
            { kCvtPictureShapeTemplate__PICTURE__TITLE__, shape_escaped(title) },
            { kCvtPictureShapeTemplate__IMAGE__PART__RELATIONSHIP__ID__, shape_text(pictureRelationship) },
            { kCvtPictureShapeTemplate__X__OFF__, shape_integer(frame.x) }, { kCvtPictureShapeTemplate__Y__OFF__, shape_integer(frame.y) },
            { kCvtPictureShapeTemplate__CX__EXT__, shape_integer(frame.width) },
            { kCvtPictureShapeTemplate__CY__EXT__, shape_integer(frame.height) },
            { kCvtVideoShapeTemplate__VIDEO__ID2__, shape_text(mediaRelationship) },
            { kCvtVideoShapeTemplate__VIDEO__ID__, shape_text(videoRelationship) } });
}

// A slide has at most one p:timing, so an existing one is reused and further videos add to it.
// With create false this is a pure lookup.
XMLElement *kp_PPTXML_export::powerPoint_timingAddIfNeed(XMLDocument *slide, bool create)
{
    if (auto *timing = dynamic_cast<XMLElement *>(lastNode(slide, "//p:timing")))
        return timing;
    if (!create || !slide->rootElement())
        return nullptr;
    XMLElement *timing = shapeFromTemplate("PPTVideoTiming.xml", {});
    if (timing)
        slide->rootElement()->addChild(timing);
    return timing;
}

void kp_PPTXML_export::powerPoint_AddVideoTiming(XMLDocument *slide, int shapeId)
{
    XMLElement *timing = powerPoint_timingAddIfNeed(slide, true);
    // The path starts at the p:timing element and names each level, so it finds the outermost list
    // of the time line and not a list nested in an earlier video's entry.
    auto *list = timing ? dynamic_cast<XMLElement *>(lastNode(timing, "p:tnLst/p:par/p:cTn/p:childTnLst")) : nullptr;
    if (!list)
        return;
    std::vector<std::pair<std::string, std::string>> values;
    // The longer markers first: "__VIDEO__SPID__" never contains a sequence marker.
    for (int n = 0; n <= 5; ++n)
        values.push_back({ "__VIDEO__SEQ__ID" + std::to_string(n) + "__", std::to_string(shapeId * 10 + n) });
    values.push_back({ "__VIDEO__SPID__", std::to_string(shapeId) });
    XMLElement *item = shapeFromTemplate("PPTVideoTimingItem.xml", values);
    if (!item)
        return;
    // Detaching a child renews the item's list of children, so the moves
    // work on a list of their own.
    std::vector<XMLElement *> moved;
    CLArray *children = item->children();
    for (size_t i = 0; i < children->count(); ++i) {
        // The retain keeps the child alive between detach, when its old parent lets go of it, and
        // addChild, when the new one takes it. The release after that gives back just this extra
        // hold.
        if (auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i)))
            moved.push_back(child->retain());
    }
    for (XMLElement *child : moved) {
        child->detach();
        list->addChild(child);
        child->release();
    }
}

// Buttons and links ---------------------------------------------------------------

XMLElement *kp_PPTXML_export::powerPoint_createButtonShape(XMLDocument *slide, CLString *target, CLString *title)
{
    CLString *relationship = packager->addRelationshipDocumentTargetMode(
        "hyperlink", slide, target ? target : CLString::stringWithUTF8String(""), "External");
    return shapeFromTemplate("PPTButton.xml",
        { { kCvtButtonShapeTemplate__TEXT__SHAPE__ID__, nextShapeId() },
            { kCvtButtonShapeTemplate__BUTTON__ID__, std::to_string(++_lastButtonId) },
            { kCvtButtonShapeTemplate__BUTTON__TEXT__, shape_escaped(title) },
            { kCvtButtonShapeTemplate__BUTTON__LINK__ID__, shape_text(relationship) } });
}

XMLElement *kp_PPTXML_export::powerPoint_createHyperlinkTextBox(XMLDocument *slide)
{
    XMLDocument *layout = powerPoint_SlideLayoutForDocument(slide);
    const PPTFrame frame = powerPoint_ShapeRect(layout ? powerPoint_SlideLayoutShapeByType(layout, "body", 2) : nullptr);
    return shapeFromTemplate("PPTAttachedLink.xml",
        { { "__TEXT_SHAPE__ID__", nextShapeId() }, { kCvtPictureShapeTemplate__X__OFF__, shape_integer(frame.x) },
            { kCvtPictureShapeTemplate__Y__OFF__, shape_integer(frame.y + frame.height) },
            { kCvtPictureShapeTemplate__CX__EXT__, shape_integer(frame.width) },
            { kCvtPictureShapeTemplate__CY__EXT__, shape_integer(frame.height) } });
}

XMLElement *kp_PPTXML_export::powerPoint_createHyperlinkParagraphWithTarget(
    XMLDocument *slide, cl_string text_, cl_string url, int subtype)
{
    CLString *relationship = packager->addRelationshipDocumentTargetMode("hyperlink", slide, url, "External");
    return shapeFromTemplate("PPTLinkTextBoxItem.xml",
        { { "__LINK__ID__", shape_text(relationship) }, { "__LINK__TEXT__", shape_escaped(text_) },
            { "__ACTION__ATTRIBUTE__", subtype == 1 || subtype == 2 ? "action=\"ppaction://hlinkfile\"" : "" } });
}

// Jumping inside the presentation takes two things together: an internal relationship of type
// "slide" and the hlinksldjump action, which makes the id be read as a slide and not as an
// address.
XMLElement *kp_PPTXML_export::powerPoint_createInternalHyperlinkParagraphWithTarget(
    XMLDocument *slide, cl_string slideTarget, cl_string text_)
{
    CLString *relationship = packager->addRelationshipDocumentTargetMode("slide", slide, slideTarget, "Internal");
    return shapeFromTemplate("PPTLinkTextBoxItem.xml",
        { { "__LINK__ID__", shape_text(relationship) }, { "__LINK__TEXT__", shape_escaped(text_) },
            { "__ACTION__ATTRIBUTE__", "action=\"ppaction://hlinksldjump\"" } });
}

// Writes the file into the output's resource folder and returns its file URL. Only the last part
// of the path is used for the name, so folders inside the document are not recreated. Null means
// there were no contents, no output folder is set, or the writing failed.
CLString *kp_PPTXML_export::copyOut(CLFileWrapper *file, CLString *pathInside)
{
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    if (!bytes || !outputResourcesPath)
        return nullptr;
    CLString *written = cvtWriteFreeFile(outputResourcesPath, cvtSafeFileName(pathInside->lastPathComponent()), bytes);
    return written ? CLString::stringWithFormat("file://%s", written->UTF8String()) : nullptr;
}

CLString *kp_PPTXML_export::hyperlinkWithReferenceNode(const kp_reference &reference)
{
    CLString *target = reference.target();
    if (!target)
        return nullptr;
    switch (reference.location()) {
    case 1:
        if (target->hasPrefix("file:") && !target->hasPrefix("file://"))
            return CLString::stringWithFormat("file://%s", target->substringFromIndex(5)->UTF8String());
        return target;
    case 2:
        return target;
    case 3:
        // A bare mail address gets the scheme it needs to work as a link; one that has it is not
        // prefixed twice.
        return target->hasPrefix("mailto:") ? target : CLString::stringWithFormat("mailto:%s", target->UTF8String());
    case 4: {
        // The first six characters are not part of the path in the document, so the target has to
        // be at least that long. In the next case four characters are cut off, and only for the
        // file's name: the converter is asked with the full target.
        CLString *inside = target->substringFromIndex(6);
        CLFileWrapper *file = document->fileWrapper() ? document->fileWrapper()->lookupFileWrapperAtPath(inside) : nullptr;
        if (CLString *url = copyOut(file, inside))
            return url;
        // A failed copy doesn't stop the export. The warning records it, and the original target
        // is returned so that the link's text keeps a link.
        converter->addWarning("p: could not convert hyper link to embedded resource '%s'", target->UTF8String());
        return target;
    }
    case 5: {
        CLFileWrapper *file = converter->askMissingImage(target, "image/png", 200, 200);
        if (CLString *url = copyOut(file, target->substringFromIndex(4)))
            return url;
        converter->addWarning("p: could not convert hyper link to media library '%s'", target->UTF8String());
        return target;
    }
    default:
        return nullptr;
    }
}

// Sorts a branch's attachments into the three lists by type and options. The lists receive the
// document's own elements, not copies. Each list may be null, and what would go there is then
// dropped and not moved to another list. Unknown types are dropped as well.
void kp_PPTXML_export::attachmentsForBranch(
    const kp_branch &branch, CLMutableArray *pictures, CLMutableArray *videos, CLMutableArray *links)
{
    if (options.branchPictures == 1) {
        if (XMLElement *picture = branch.picture()) {
            // The picture's element may lack a type, which later steps read to tell attachments
            // apart. It is set on the element itself, so the document in memory changes. This
            // picture goes to the links whatever the options for picture attachments say.
            if (!picture->stringValueForAttributeName("type"))
                picture->setStringValueForAttributeName("picture", "type");
            if (links)
                links->addObject(picture);
        }
    }
    CLArray *attachments = branch.attachments();
    for (size_t i = 0; i < attachments->count(); ++i) {
        auto *element = static_cast<XMLElement *>(attachments->objectAtIndex(i));
        kp_reference reference(element);
        if (!reference.includeInExport() || reference.isButton())
            continue;
        const std::string type = shape_text(reference.type());
        CLMutableArray *into = nullptr;
        if (type == "folder" || type == "file" || type == "web" || type == "mail")
            into = options.hyperlinks ? links : nullptr;
        else if (type == "text")
            into = options.textAsLink ? links : nullptr;
        else if (type == "sound")
            into = options.soundAsLink ? links : nullptr;
        else if (type == "flash")
            into = options.flashAsLink ? links : nullptr;
        else if (type == "picture")
            into = options.imageAsLink ? links : options.imageInDocument ? pictures : nullptr;
        else if (type == "video")
            into = options.videoInDocument ? videos : options.videoAsLink ? links : nullptr;
        // Null here means that the type is switched off, is unknown, or that its list wasn't asked
        // for. For pictures the link option wins over embedding, while for videos embedding wins
        // over the link, so no attachment lands in two lists.
        if (into)
            into->addObject(element);
    }
}
