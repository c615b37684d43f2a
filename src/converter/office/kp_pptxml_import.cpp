/*
 * Turns the slides of a presentation package into branches of a map document. The first slide that
 * is not a map preview fills the root, and the later ones start as direct children of that root.
 * Reading a slide claims its shapes step by step (title, bullet list, pictures, comments, links,
 * buttons), and text left unclaimed ends as notes. Bullet lines and jumps between slides may name
 * slides not read yet, so they are queued and resolved after the last slide. Numbers are stripped
 * from titles at the very end, when each branch has its final place.
 */
#include "converter/office/kp_pptxml_import.h"
#include "core/PowerPointShapeNames.h"

#include "converter/ConverterFiles.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/kp_node.h"
#include "converter/office/KPOfficeBookmark.h"
#include "converter/office/KPPPTXMLPackager.h"
#include "converter/office/kp_pptxml_export.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/cl_exception.h"

#include <algorithm>

namespace {

// A null string, or one without UTF-8 bytes, becomes an empty std::string, so callers can compare
// and search the result without a null check.
std::string import_text(CLString *string)
{
    return string && string->UTF8String() ? std::string(string->UTF8String()) : std::string();
}

// Searching backwards from position 0 can match at the start only, so the rest of a long value is
// not scanned. An empty prefix matches any value, which callers with a computed prefix must rule
// out first.
bool import_startsWith(const std::string &value, const char *prefix)
{
    return value.rfind(prefix, 0) == 0;
}

// Each input character is looked at once and the result is never read again, so the ampersand of
// an inserted entity is not escaped a second time: "a<b" gives "a&lt;b". Bytes of multi-byte UTF-8
// characters match no case and pass through unchanged.
std::string import_htmlEscaped(const std::string &in)
{
    std::string out;
    out.reserve(in.size());
    for (char c : in) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// "my%20file" becomes "my file". When decoding gives nothing the target is returned as it stood,
// so a non-null target never turns into null here.
CLString *import_decoded(CLString *target)
{
    if (!target)
        return nullptr;
    CLString *plain = target->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding);
    return plain ? plain : target;
}

// The shape's name, compared in code and never put into a query.
std::string import_shapeName(XMLElement *shape)
{
    // Pictures keep their non-visual properties under p:nvPicPr, other shapes under p:nvSpPr. An
    // element without them yields an empty name, which matches none of the name prefixes.
    const bool picture = shape->name()->isEqualToString("p:pic");
    XMLElement *nv = shape->firstElementForName(picture ? "p:nvPicPr" : "p:nvSpPr");
    XMLElement *properties = nv ? nv->firstElementForName("p:cNvPr") : nullptr;
    return properties ? import_text(properties->stringValueForAttributeName("name")) : std::string();
}

} // namespace

// Sorts a link target into "file", "mail" or "web"; null means no kind was recognised, as for an
// empty target or a bare "page.html". It expects a percent-decoded target, since the drive test
// looks for a real backslash.
CLString *hyperlinkType(cl_string target)
{
    const std::string value = target.cstr() ? target.cstr() : "";
    if (value.empty())
        return nullptr;
    if (import_startsWith(value, "file:") || value.find(":\\") == 1 || import_startsWith(value, "../"))
        return CLString::stringWithUTF8String("file");
    if (import_startsWith(value, "mailto:"))
        return CLString::stringWithUTF8String("mail");
    if (value.find("://") != std::string::npos)
        return CLString::stringWithUTF8String("web");
    return nullptr;
}

// Joins the text of the direct a:p children. A null body gives an empty string, not null.
CLString *_pptx_wordMLToString(XMLElement *txBody, const char *separator)
{
    std::string joined;
    CLArray *paragraphs = txBody ? txBody->elementsForName("a:p") : nullptr;
    for (size_t i = 0; paragraphs && i < paragraphs->count(); ++i) {
        // The separator is added only once some text exists, so leading empty paragraphs vanish
        // while later ones stay: "", "A", "", "B" joined with a line feed gives "A", an empty
        // line, then "B". A body of empty paragraphs joins to an empty string.
        if (!joined.empty())
            joined += separator;
        joined += import_text(static_cast<XMLElement *>(paragraphs->objectAtIndex(i))->stringValue());
    }
    return CLString::stringWithUTF8String(joined.c_str());
}

// Takes the generated number off the title of a branch and, by recursion, off those of its whole
// subtree. The document's scheme and start level must be set and the branches in their final
// places, because the number is computed from them.
void fixNumberingTitle(MMDocument *document, const kp_branch &branch)
{
    const std::string number = import_text(branchNumberingString(document, branch));
    const std::string title = import_text(branch.title());
    // The extra 1 covers the character between number and text. With number "1.2." and title "1.2.
    // Plan" the cut is at 5 and leaves "Plan". A title with nothing after that character stays
    // whole, so no title becomes empty.
    if (!number.empty() && import_startsWith(title, number.c_str()) && title.size() > number.size() + 1)
        branch.setTitle(title.substr(number.size() + 1));
    CLArray *children = branch.subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        fixNumberingTitle(document, kp_branch(static_cast<XMLElement *>(children->objectAtIndex(i))));
}

kp_PPTXML_import::kp_PPTXML_import(KPConverter *converter_, MMDocument *document_, KPPPTXMLPackager *packager_)
    : converter(converter_)
    , document(document_)
    , packager(packager_)
{
}

// A null start node or a failed query gives an empty array, so callers loop over the result
// without checks and a failure reads as "nothing found". The prefixes in the queries resolve
// through the namespaces member, which perform sets before the first call.
CLArray *kp_PPTXML_import::nodes(XMLNode *from, const char *xpath)
{
    CLError *error = nullptr;
    CLArray *found = from ? from->nodesForXPathNameSpacesError(xpath, namespaces, &error) : nullptr;
    return found && !error ? found : CLArray::arrayWithObjects(nullptr);
}

XMLNode *kp_PPTXML_import::lastNode(XMLNode *from, const char *xpath)
{
    CLArray *found = nodes(from, xpath);
    return found->count() ? static_cast<XMLNode *>(found->lastObject()) : nullptr;
}

// Null means that no node matched; callers use this to try a second query or a default text.
CLString *kp_PPTXML_import::valueOf(XMLNode *from, const char *xpath)
{
    XMLNode *node = lastNode(from, xpath);
    return node ? node->stringValue() : nullptr;
}

// Looks at links on the text runs, not at the link on the shape itself, which sits under p:cNvPr.
// One jumping run is enough.
bool kp_PPTXML_import::jumpsToSlides(XMLNode *shape)
{
    return nodes(shape, "p:txBody/a:p/a:r/a:rPr/a:hlinkClick[@action = 'ppaction://hlinksldjump']")
               ->count()
        > 0;
}

void kp_PPTXML_import::handled(CLArray *shapes)
{
    for (size_t i = 0; shapes && i < shapes->count(); ++i)
        _handled.push_back(static_cast<XMLNode *>(shapes->objectAtIndex(i)));
}

// Shapes are compared by address, so the marks work only for the node objects of the slide's own
// tree; a copy of a shape would count as unhandled.
bool kp_PPTXML_import::isHandled(XMLNode *shape) const
{
    return std::find(_handled.begin(), _handled.end(), shape) != _handled.end();
}

// Returns the slides in the order of the presentation's slide list, not of their part numbers.
// That order matters, since the first imported slide becomes the root.
std::vector<kp_PPTXML_import::Slide> kp_PPTXML_import::powerPoint_Slides()
{
    std::vector<Slide> slides;
    CLArray *paths = nullptr;
    try {
        // A package without a content types part, or one whose lookup throws, leaves paths null,
        // so each such case ends in the same error raised below.
        if (packager->fileWrapper() && packager->fileWrapper()->lookupFilename(KPOfficeXMLContentTypesPath))
            paths = packager->pathsAtContentType(KPcvtContentType_Openxmlformats_Presentationml_PresentationMain);
    } catch (const cl_exception &) {
        paths = nullptr;
    }
    auto *path = paths ? static_cast<CLString *>(paths->lastObject()) : nullptr;
    XMLDocument *presentation = path ? packager->documentAtPathOfficeType(path, "xml", false, nullptr) : nullptr;
    if (!presentation)
        CLException::raiseFormat(KPConverterException, "The file is not a presentation: it has no presentation part");
    CLString *folder = path->stringByDeletingLastPathComponent();
    CLArray *ids = nodes(presentation, "/p:presentation/p:sldIdLst/p:sldId/@r:id");
    for (size_t i = 0; i < ids->count(); ++i) {
        // The slide list holds only relationship ids. Each one leads to a relationship, then to a
        // target that is relative to the folder of the presentation part.
        CLString *id = static_cast<XMLNode *>(ids->objectAtIndex(i))->stringValue();
        XMLElement *relationship = id ? packager->relationshipForDocumentWithId(presentation, id) : nullptr;
        CLString *target = relationship ? KPOfficeXMLPackager::targetOfRelationship(relationship) : nullptr;
        if (!target)
            continue;
        CLString *slidePath = cvtResolvePartPath(folder, target);
        XMLDocument *slide = nullptr;
        try {
            // A slide that cannot be read or has no root element is left out and the others are
            // still imported. It takes no index either, so the positions handed to readSlide count
            // readable slides only.
            slide = packager->documentAtPathOfficeType(slidePath, "xml", false, nullptr);
        } catch (const cl_exception &) {
            slide = nullptr;
        }
        if (slide && slide->rootElement())
            slides.push_back({ slide, slidePath });
    }
    return slides;
}

// Both outputs are written on every call that passes them: a null or empty id, or an unknown
// relationship, sets the target to null and external to false. Callers may therefore test the
// target alone.
XMLElement *kp_PPTXML_import::relationshipTarget(XMLDocument *slide, CLString *id, CLString **target, bool *external)
{
    XMLElement *relationship = id && id->length() ? packager->relationshipForDocumentWithId(slide, id) : nullptr;
    if (target)
        *target = relationship ? KPOfficeXMLPackager::targetOfRelationship(relationship) : nullptr;
    if (external)
        *external = relationship && import_text(KPOfficeXMLPackager::targetModeOfRelationship(relationship)) == "External";
    return relationship;
}

CLData *kp_PPTXML_import::powerPoint_dataForRelationId(XMLDocument *slide, CLString *relationshipId)
{
    CLString *target = nullptr;
    bool external = false;
    relationshipTarget(slide, relationshipId, &target, &external);
    // A picture linked from outside is never read from the local disk.
    if (!target || external)
        return nullptr;
    CLString *slidePath = packager->pathForDocument(slide);
    if (!slidePath)
        return nullptr;
    CLString *partPath = cvtResolvePartPath(slidePath->stringByDeletingLastPathComponent(), target);
    // Part paths start with a slash, while the lookup in the package wrapper wants them without
    // it, hence the cut of one character. A missing part or a folder gives null.
    CLFileWrapper *part = packager->fileWrapper()->lookupFileWrapperAtPath(partPath->substringFromIndex(1));
    return part && part->isRegularFile() ? part->regularFileContents() : nullptr;
}

// Returns an autoreleased file with its names and metadata set, or null when there are no bytes.
// perform drains a pool after each slide, so the file lasts only if the document takes hold of it.
CLFileWrapper *kp_PPTXML_import::powerPoint_imageDataForRelationId(
    XMLDocument *slide, CLString *relationshipId, CLString *name, CLString *title)
{
    CLData *bytes = powerPoint_dataForRelationId(slide, relationshipId);
    CLString *target = nullptr;
    bool external = false;
    // The target is looked up again because the call above returns only bytes, and null bytes
    // alone do not tell a linked picture from a missing one.
    relationshipTarget(slide, relationshipId, &target, &external);
    // A linked picture is read only when the user agreed, and only a local
    // picture file.
    if (!bytes && external && converter->propertyInt("import-read_linked_pictures", 0) != 0) {
        bytes = cvtLinkedPictureBytes(target);
        target = bytes ? target->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding) : nullptr;
    }
    if (!bytes || !target)
        return nullptr;
    CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(bytes);
    file->autorelease();
    // The target comes from the presentation, so only its last component is used, and that goes
    // through cvtSafeFileName before it names the file.
    CLString *fileName = cvtSafeFileName(target->lastPathComponent());
    file->setFilename(fileName);
    file->setPreferredFilename(fileName);
    if (name)
        file->metadata()->setObjectForKey(name, "name");
    if (title)
        file->metadata()->setObjectForKey(title, "title");
    return file;
}

// Tries three conversions in turn: the host's, the stylesheet from the converter's resources, and
// plain escaped text. The last one needs nothing from outside, so the result always holds an HTML
// document.
CLData *kp_PPTXML_import::_pptx_HTMLDataFromWordML(XMLElement *txBody)
{
    // The host's conversion gets the text as a small WordprocessingML document.
    XMLElement *root = XMLNode::elementWithName("w:document");
    const char *const spaces[][2] = { { "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships" },
        { "wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" },
        { "a", "http://schemas.openxmlformats.org/drawingml/2006/main" },
        { "pic", "http://schemas.openxmlformats.org/drawingml/2006/picture" },
        { "w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main" },
        { "p", "http://schemas.openxmlformats.org/wordprocessingml/2006/main" } };
    for (const auto &space : spaces)
        root->addNamespace(XMLNode::namespaceWithNameStringValue(space[0], space[1]));
    XMLDocument *word = XMLNode::documentWithRootElement(root);
    XMLElement *body = XMLNode::elementWithName("w:body");
    root->addChild(body);
    // The body is copied because a node has one parent, and the slide must keep its own. Adding
    // the copy to w:body keeps it alive, so the reference owned here is released.
    XMLElement *copy = txBody->copyElement();
    body->addChild(copy);
    copy->release();
    // A host that does not convert leaves the request's data as it was.
    CLData *asked = word->XMLData();
    CLData *answer = converter->isRunning() ? converter->WordML2Html(asked) : nullptr;
    // An unchanged request means nothing was converted, whether the same object came back or an
    // equal copy. A null or empty answer also moves on to the stylesheet.
    if (answer && answer->length() > 0 && answer != asked && !answer->isEqualToData(asked))
        return answer;
    CLZipFileWrapper *resources = converter->resources();
    CLFileWrapper *sheet = resources ? resources->lookupFilenameRecursively(KPcvtWord2HTMLXSLTFileName, true) : nullptr;
    if (CLData *sheetBytes = sheet ? sheet->regularFileContents() : nullptr) {
        CLError *error = nullptr;
        XMLDocument *html = word->objectByApplyingXSLTArgumentsError(sheetBytes, nullptr, &error);
        XMLElement *top = html && !error ? html->rootElement() : nullptr;
        // The stylesheet's result is accepted only if the root is html and its single child
        // element is body, in either letter case. Text between elements is not counted; an extra
        // head or a second element leads to the plain text below.
        if (top && import_text(top->name()->lowercaseString()) == "html") {
            size_t elements = 0;
            bool bodyOnly = true;
            CLArray *children = top->children();
            for (size_t i = 0; i < children->count(); ++i) {
                if (auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i))) {
                    ++elements;
                    bodyOnly = bodyOnly && import_text(child->name()->lowercaseString()) == "body";
                }
            }
            if (elements == 1 && bodyOnly) {
                if (CLData *data = html->XMLData())
                    return data;
            }
        }
    }
    // Slide text from outside is text, never markup.
    const std::string joined = import_htmlEscaped(import_text(_pptx_wordMLToString(txBody, "\n")));
    std::string lines;
    size_t at = 0;
    while (true) {
        // Copies up to the next line feed and puts a break in its place: "A", line feed, "B" gives
        // "A<br />B". The last piece has no feed and ends the loop, so empty text passes through
        // once and adds nothing.
        const size_t feed = joined.find('\n', at);
        lines += joined.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        if (feed == std::string::npos)
            break;
        lines += "<br />";
        at = feed + 1;
    }
    const std::string html = "<html><head><meta charset=\"UTF-8\"></head><body>" + lines + "</body></html>";
    return CLData::dataWithBytesLength(html.data(), html.size());
}

// Adds one slide to the map. The first flag is shared with perform and cleared only when a slide
// really fills the root, so a preview slide in front, which returns early, leaves that role to the
// next slide.
void kp_PPTXML_import::readSlide(const Slide &slideRecord, size_t position, bool &first)
{
    XMLDocument *slide = slideRecord.document;
    if (import_text(valueOf(slide, "//p:cSld/@name")) == PowerPointShapeNames::kMapPreviewSlide)
        return;
    // The marks are node pointers of the previous slide and mean nothing for this one.
    _handled.clear();

    // Without a placeholder of type "title", the first shape with a text body supplies the title.
    // It is marked as handled in both cases, so its text does not come back as a note.
    auto *titleShape = dynamic_cast<XMLElement *>(lastNode(slide, "//p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type='title'][1]"));
    if (!titleShape)
        titleShape = dynamic_cast<XMLElement *>(lastNode(slide, "//p:spTree/p:sp[p:txBody][1]"));
    CLString *title = nullptr;
    if (titleShape) {
        _handled.push_back(titleShape);
        title = _pptx_wordMLToString(static_cast<XMLElement *>(titleShape->elementsForName("p:txBody")->lastObject()));
    }
    // The position counts a skipped preview too: with the preview at 0, an untitled slide after it
    // is called "Slide 1".
    if (!title || title->length() == 0)
        title = CLString::stringWithFormat("Slide %d", int(position));

    XMLElement *branchElement = nullptr;
    if (first) {
        first = false;
        KPOfficeBookmark marker;
        // The numbering settings travel in the name of the slide's shape tree, and only the slide
        // that fills the root is searched for them. The third number is read and dropped. The
        // settings are applied at the end of perform, not here.
        CLString *name = valueOf(slide, "//p:cSld/p:spTree/p:nvGrpSpPr/p:cNvPr/@name");
        marker.init(import_text(name).c_str());
        if (marker.skipPrefix("KP_ZT3NUMBERING")) {
            _scheme = marker.nextInt();
            _startLevel = marker.nextInt();
            marker.nextInt();
            _markerFound = true;
        }
        // A root already in the document is reused and retitled; a new one is made only when there
        // is none.
        if (!_root)
            _root = document->addRootBranchWithTitle(title);
        kp_branch(_root).setTitle(title);
        branchElement = _root;
    } else {
        branchElement = kp_branch(_root).addBranchWithTitle(title);
    }
    kp_branch branch(branchElement);
    // The key is the bare file name, such as "slide3.xml", because jump targets are also cut to
    // their last component before they are looked up.
    _branchesBySlide[import_text(slideRecord.path->lastPathComponent())] = branchElement;

    if (bulletsAsBranches) {
        // A list shape with the reserved name wins. Only without one are shapes accepted by their
        // formatting: a list style together with run properties or certain bullet settings. With
        // the option off this block is skipped and bullet text becomes a note like other text.
        CLArray *bullets = nodes(slide, "//p:sp[p:nvSpPr/p:cNvPr/@name = '_KP_BulletList_']");
        if (bullets->count() == 0)
            bullets = nodes(slide, "//p:sp[p:txBody/a:lstStyle and ( p:txBody/a:p/a:r/a:rPr or p:txBody/a:p/a:pPr/a:buClr "
                                   "or p:txBody/a:p/a:pPr/a:buNone or p:txBody/a:p/a:pPr/a:buFontTx )]");
        // Shapes the export names itself, and the title, are never read as
        // another program's bullet list: their text would be lost.
        CLMutableArray *lists = CLMutableArray::arrayWithCapacity(bullets->count());
        for (size_t i = 0; i < bullets->count(); ++i) {
            auto *shape = static_cast<XMLElement *>(bullets->objectAtIndex(i));
            const std::string name = import_shapeName(shape);
            if (name == PowerPointShapeNames::kBulletList
                || (shape != titleShape && !import_startsWith(name, PowerPointShapeNames::kTagPrefix)
                    && name != PowerPointShapeNames::kBranchNotes && name != PowerPointShapeNames::kMapPreviewTitle))
                lists->addObject(shape);
        }
        handled(lists);
        if (auto *last = static_cast<XMLElement *>(lists->lastObject())) {
            const std::string all = import_text(_pptx_wordMLToString(static_cast<XMLElement *>(last->elementsForName("p:txBody")->lastObject())));
            PendingList list { {}, branchElement };
            size_t at = 0;
            // The condition only keeps empty text from adding an empty line; the loop itself ends
            // at the break. "A", line feed, "B" gives the two lines "A" and "B", which perform
            // later compares with branch titles.
            while (!all.empty()) {
                const size_t feed = all.find('\n', at);
                list.lines.push_back(all.substr(at, feed == std::string::npos ? std::string::npos : feed - at));
                if (feed == std::string::npos)
                    break;
                at = feed + 1;
            }
            if (!list.lines.empty())
                _lists.push_back(list);
        }
    }

    CLArray *pictures = nodes(slide, "//p:pic");
    for (size_t i = 0; i < pictures->count(); ++i) {
        auto *picture = static_cast<XMLElement *>(pictures->objectAtIndex(i));
        const std::string name = import_shapeName(picture);
        // Pictures without the tag prefix wait for the attachment passes further down.
        if (!import_startsWith(name, PowerPointShapeNames::kTagPrefix))
            continue;
        CLString *relationship = valueOf(picture, "p:blipFill/a:blip/@r:embed");
        CLString *description = valueOf(picture, "p:nvPicPr/p:cNvPr/@descr");
        CLString *shown = CLString::stringWithUTF8String(name.c_str());
        if (name.find("_branch_") != std::string::npos) {
            _handled.push_back(picture);
            if (CLFileWrapper *file = powerPoint_imageDataForRelationId(slide, relationship, shown, description)) {
                XMLElement *made = branch.setPictureTitlePackage(file, shown, document);
                if (made && description && description->length() > 0)
                    kp_reference(made).setTitle(description);
            }
        } else if (name.find("_floating_") != std::string::npos) {
            _handled.push_back(picture);
            CLFileWrapper *file = powerPoint_imageDataForRelationId(slide, relationship, shown, description);
            if (XMLElement *made = file ? document->addFloatingPictureWithTitleFile(shown, file) : nullptr)
                kp_reference(made).connectToBranch(branchElement);
        }
    }

    CLArray *shapes = nodes(slide, "//p:sp");
    for (size_t i = 0; i < shapes->count(); ++i) {
        auto *shape = static_cast<XMLElement *>(shapes->objectAtIndex(i));
        const std::string name = import_shapeName(shape);
        // Claimed before its text is examined, so an empty comment shape produces neither a
        // comment nor a note.
        if (!import_startsWith(name, PowerPointShapeNames::kTagPrefix) || name.find("_Comment_") == std::string::npos)
            continue;
        _handled.push_back(shape);
        CLString *comment = _pptx_wordMLToString(static_cast<XMLElement *>(shape->elementsForName("p:txBody")->lastObject()));
        if (comment && comment->length() > 0) {
            if (XMLElement *made = document->addFloatingComment(comment))
                kp_reference(made).connectToBranch(branchElement);
        }
    }

    // Link boxes: jumps to other slides become connections, the rest
    // attachments. The export writes both into one box, so a box of jumps
    // keeps its links too.
    CLArray *boxes = nodes(slide, "//p:sp[p:nvSpPr/p:cNvPr/@name = '_KP_LinkTextBox_']");
    handled(boxes);
    for (size_t i = 0; i < boxes->count(); ++i) {
        auto *box = static_cast<XMLElement *>(boxes->objectAtIndex(i));
        // Only paragraphs with a linked run count; plain text in a link box is not imported, as
        // the whole box is already marked as handled.
        CLArray *paragraphs = nodes(box, "p:txBody/a:p[a:r/a:rPr/a:hlinkClick/@r:id]");
        for (size_t j = 0; j < paragraphs->count(); ++j) {
            auto *paragraph = static_cast<XMLElement *>(paragraphs->objectAtIndex(j));
            CLString *id = valueOf(paragraph, "a:r/a:rPr/a:hlinkClick/@r:id");
            const std::string action = import_text(valueOf(paragraph, "a:r/a:rPr/a:hlinkClick/@action"));
            CLString *target = nullptr;
            relationshipTarget(slide, id, &target, nullptr);
            const std::string linkText = import_text(valueOf(paragraph, "a:r/a:t"));
            if (action == "ppaction://hlinksldjump") {
                // The branch of the target slide may not exist yet, so only its file name is
                // stored, with the link text as the title of the connection.
                if (target && target->length() > 0)
                    _connections.push_back({ linkText, import_text(target->lastPathComponent()), branchElement });
            } else if (target) {
                // Decoding must come before the type test: "C:%5Cdocs" is recognised as a file
                // only once it reads "C:\docs".
                CLString *plain = import_decoded(target);
                branch.addAttachment(linkText, plain, hyperlinkType(plain));
            }
        }
    }

    // Pictures and media attached to the branch, and pictures of other programs.
    std::vector<XMLElement *> attached;
    // Two passes put the export's own attachments ahead of pictures from other programs, each
    // group in slide order. Pictures with another tagged name fit neither pass.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < pictures->count(); ++i) {
            auto *picture = static_cast<XMLElement *>(pictures->objectAtIndex(i));
            const std::string name = import_shapeName(picture);
            if (pass == 0 ? name == PowerPointShapeNames::kAttachmentDescription : (name != PowerPointShapeNames::kAttachmentDescription && !import_startsWith(name, PowerPointShapeNames::kTagPrefix)))
                attached.push_back(picture);
        }
    }
    for (XMLElement *picture : attached) {
        _handled.push_back(picture);
        const std::string name = import_shapeName(picture);
        CLString *description = valueOf(picture, "p:nvPicPr/p:cNvPr/@descr");
        // The description serves as label only for the export's own attachments; other pictures go
        // by their shape name, and a nameless one gets a fixed word.
        CLString *shown = name == PowerPointShapeNames::kAttachmentDescription && description && description->length() > 0
            ? description
            : CLString::stringWithUTF8String(name.empty() ? "attacment" : name.c_str());
        // A video shape also carries a still picture in its blip, so the video link is asked for
        // first. Otherwise the preview image would be attached in place of the video.
        CLString *relationship = valueOf(picture, "p:nvPicPr/p:nvPr/a:videoFile/@r:link");
        if (!relationship)
            relationship = valueOf(picture, "p:blipFill/a:blip/@r:embed");
        CLString *target = nullptr;
        relationshipTarget(slide, relationship, &target, nullptr);
        target = import_decoded(target);
        // A target starting with "../" normally points to a part inside the package, such as
        // "../media/image1.png", and is useless outside it, so the bytes are taken out. An
        // external target yields no bytes and stays a plain link.
        if (target && target->hasPrefix("../")) {
            if (CLData *bytes = powerPoint_dataForRelationId(slide, relationship)) {
                CLString *fileName = cvtSafeFileName(target->lastPathComponent());
                // Without a resources folder the bytes are stored in the document itself, and
                // continue skips the link attachment below. With one, they are written to disk and
                // the target becomes a file URL.
                if (!outputResourcesPath) {
                    CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(bytes);
                    file->autorelease();
                    file->setPreferredFilename(fileName);
                    file->setFilename(fileName);
                    branch.addAttachmentFile(shown, file, document);
                    continue;
                }
                if (CLString *written = cvtWriteFreeFile(outputResourcesPath, fileName, bytes))
                    target = CLString::stringWithFormat("file://%s", written->UTF8String());
            }
        }
        branch.addAttachment(shown, target, target ? hyperlinkType(target) : nullptr);
    }

    // Buttons.
    for (size_t i = 0; i < shapes->count(); ++i) {
        auto *shape = static_cast<XMLElement *>(shapes->objectAtIndex(i));
        // A button that jumps to another slide is only its text, kept as a note below.
        if (!import_startsWith(import_shapeName(shape), PowerPointShapeNames::kButtonPrefix)
            || jumpsToSlides(shape))
            continue;
        _handled.push_back(shape);
        CLString *target = nullptr;
        // The link of a button sits on the shape, not on its text runs, unlike the slide jumps
        // tested above.
        relationshipTarget(slide, valueOf(shape, "p:nvSpPr/p:cNvPr/a:hlinkClick/@r:id"), &target, nullptr);
        if (!target)
            continue;
        CLString *plain = import_decoded(target);
        CLString *caption = valueOf(shape, "p:txBody/a:p/a:r/a:t");
        if (XMLElement *made = branch.addAttachment(caption ? caption : plain, plain, hyperlinkType(plain)))
            kp_reference(made).setIsButton(true);
    }

    // Any other text becomes a text note of the slide's branch.
    for (size_t i = 0; i < shapes->count(); ++i) {
        auto *shape = static_cast<XMLElement *>(shapes->objectAtIndex(i));
        // Relies on all earlier steps having marked their shapes; a new step that reads a shape
        // without marking it would import the text twice.
        if (isHandled(shape) || import_shapeName(shape) == PowerPointShapeNames::kLinkTextBox)
            continue;
        auto *body = static_cast<XMLElement *>(shape->elementsForName("p:txBody")->lastObject());
        // Only the length matters here: a body whose paragraphs are all empty joins to nothing,
        // separators included, and makes no note.
        if (!body || _pptx_wordMLToString(body, "<br />")->length() == 0)
            continue;
        CLData *html = _pptx_HTMLDataFromWordML(body);
        CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(html);
        file->autorelease();
        branch.addTextNote(document->addTextNoteTitleFileWrapper("textnote", file, true));
    }

    // The notes page holds the branch comment. The slide names its own
    // notes: presentations number notes pages apart from their slides.
    try {
        // Only the first notes relationship is followed. An exception in this block costs the
        // slide its comment but not the import.
        CLArray *notesLinks = packager->relationshipForDocumentWithType(slide, "notesSlide");
        CLString *notesTarget = notesLinks && notesLinks->count()
            ? KPOfficeXMLPackager::targetOfRelationship(static_cast<XMLElement *>(notesLinks->objectAtIndex(0)))
            : nullptr;
        if (notesTarget && notesTarget->length() > 0) {
            CLString *notesPath = cvtResolvePartPath(slideRecord.path->stringByDeletingLastPathComponent(), notesTarget);
            // The part is looked up in the package first, so a relationship to an absent notes
            // page is passed over quietly.
            XMLDocument *notes = packager->fileWrapper()->lookupFileWrapperAtPath(notesPath->substringFromIndex(1))
                ? packager->documentAtPathOfficeType(notesPath, "xml", false, nullptr)
                : nullptr;
            // A notes page can hold further placeholders, such as the slide image and page number;
            // only the one of type "body" has the written notes.
            auto *body = notes ? dynamic_cast<XMLElement *>(lastNode(notes,
                                     "/p:notes/p:cSld/p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type='body'][1]/p:txBody"))
                               : nullptr;
            CLString *comment = body ? _pptx_wordMLToString(body) : nullptr;
            if (comment && comment->length() > 0)
                branch.setComment(comment);
        }
    } catch (const cl_exception &) {
    }
}

// Runs the import in a fixed order: settings, slides, bullet lists, connections, numbering,
// commit. The lists must precede the numbering, since moving a branch changes its number and the
// bullet lines are matched against titles as read from the slides.
void kp_PPTXML_import::perform()
{
    CLAutoreleasePoolScope pool;
    bulletsAsBranches = converter->propertyInt("powerpoint-bullets-branches", 0) != 0;
    CLString *output = converter->outputFilePath();
    CL_PARAM_CHECK_TEXT(output, "basepath");
    // Whether this path is set decides where embedded media go: into files in that folder, or into
    // the document.
    if (CLString *resources = converter->propertyString("OutputResourcesFilePath"); resources && resources->length() > 0)
        outputResourcesPath = cvtAbsolutePath(resources);
    // Must come before powerPoint_Slides, whose first query already uses these prefixes.
    namespaces = pptxNamespaces();
    document->setDocumentUID(CLString::bracketedUUID());
    CLArray *tops = document->rootBranches();
    _root = tops && tops->count() ? static_cast<XMLElement *>(tops->lastObject()) : nullptr;

    std::vector<Slide> slides = powerPoint_Slides();
    bool first = true;
    for (size_t i = 0; i < slides.size(); ++i) {
        // Frees the temporary objects of each slide at once, which keeps memory low for long
        // presentations. The slide documents were fetched before this pool opened, so draining it
        // does not release them.
        CLAutoreleasePoolScope slidePool;
        readSlide(slides[i], i, first);
    }

    for (const PendingList &list : _lists) {
        CL_PARAM_CHECK_TEXT(_root, "parentBranch");
        for (const std::string &line : list.lines) {
            // Fetched anew for each line because a move takes a child away from the root. Two
            // equal lines can thus claim two slides with the same title, one after the other.
            CLArray *children = kp_branch(_root).subbranches();
            for (size_t i = 0; i < children->count(); ++i) {
                auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
                if (import_text(kp_branch(child).title()) != line)
                    continue;
                // Skips a slide that lists its own title and a branch already under the right
                // parent, as with lines on the root slide.
                if (child != list.parent && kp_branch(child).parentBranch() != list.parent) {
                    // A branch never moves under its own descendant.
                    bool below = false;
                    // Walks from the listing branch up to the root. If B already sits under A and
                    // B's list names A, the walk meets A and the move is dropped; otherwise the
                    // two would form a loop cut off from the map.
                    for (XMLElement *up = list.parent; up && !below; up = kp_branch(up).parentBranch())
                        below = up == child;
                    if (!below) {
                        // Detaching gives up the old parent's hold on the branch, so it is
                        // retained until the new parent has it.
                        child->retain();
                        child->detach();
                        kp_branch(list.parent).addBranch(child);
                        child->release();
                    }
                }
                // Only the first child with this title is used. Stopping also ends the walk over
                // an array fetched before the move.
                break;
            }
        }
    }

    for (const PendingConnection &connection : _connections) {
        // A jump to a slide that made no branch, such as the map preview or an unreadable slide,
        // finds no entry and is dropped.
        const auto found = _branchesBySlide.find(connection.target);
        if (found == _branchesBySlide.end())
            continue;
        kp_branch source(connection.branch);
        kp_branch target(found->second);
        // Connections refer to their target by uid, so a branch without one cannot be linked.
        if (target.uid())
            source.addConnection(connection.title, target.uid());
    }

    if (_markerFound) {
        // Scheme and start level go in first because fixNumberingTitle computes each number from
        // them. Without a marker on the root slide the titles keep whatever numbers they show.
        document->setNumbering(_scheme);
        document->setNumberingStartLevel(_startLevel);
        CLArray *roots = document->rootBranches();
        for (size_t i = 0; i < roots->count(); ++i)
            fixNumberingTitle(document, kp_branch(static_cast<XMLElement *>(roots->objectAtIndex(i))));
    }
    // Comes last, after the moves, connections and title changes.
    document->commitAllDocuments();
}
