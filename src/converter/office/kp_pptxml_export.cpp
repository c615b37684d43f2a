/*
 * Turns a map into slides inside a copied presentation template. An XSLT sheet makes one slide
 * description per branch; each description is numbered, given its texts, serialised, parsed again
 * as a slide part and added to a layout, after which shapes, pictures, videos, links and notes are
 * attached to that part. The order in perform matters: layouts must exist before slides, and all
 * slide part numbers are assigned before the first slide is exported, because links between
 * branches name their target part. Subtree, filter, numbering and branch index are kept as shared
 * state of the exporter and used by every step.
 */
#include "converter/office/kp_pptxml_export.h"

#include "converter/ConverterFiles.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/QNImageUtility.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"
#include "converter/office/KPPPTXMLPackager.h"
#include "core/PowerPointShapeNames.h"

#include "core/CLArray.h"
#include "core/CLAttributedString.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLError.h"
#include "core/CLException.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumberFormat.h"
#include "core/CLRTFUtility.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <cmath>

namespace {

std::string export_text(CLString *string)
{
    // Null strings, and strings without UTF-8 text, become empty, so callers can compare and
    // search without checking first.
    return string && string->UTF8String() ? std::string(string->UTF8String()) : std::string();
}

CLString *export_tag(CLString *uid, const char *kind, std::initializer_list<long> numbers)
{
    return CLString::stringWithUTF8String(PowerPointShapeNames::exportTag(export_text(uid), kind, numbers).c_str());
}

CLString *export_oneLine(CLString *string)
{
    // The result is never null for null input, which lets callers use its UTF-8 text directly.
    return string ? string->stringByReplacingLineEndingsWithSpace() : CLString::stringWithUTF8String("");
}

bool export_contains(CLArray *uids, const std::string &uid)
{
    // A null array contains nothing. Callers for whom a missing filter means "everything" must
    // test for that themselves.
    for (size_t i = 0; uids && i < uids->count(); ++i) {
        if (export_text(static_cast<CLString *>(uids->objectAtIndex(i))) == uid)
            return true;
    }
    return false;
}

// The uid of a slide description: its name without the braces around it.
std::string export_descriptionUid(kp_PPTXML_export &exporter, XMLElement *description)
{
    const std::string name = export_text(exporter.lastNode(description, "p:cSld/@name")
            ? static_cast<XMLNode *>(exporter.lastNode(description, "p:cSld/@name"))->stringValue()
            : nullptr);
    // "{a1}" gives "a1", and a name without both braces is returned unchanged. The size test also
    // keeps front and back from being called on an empty name. An empty uid makes the description
    // get no slide.
    if (name.size() >= 2 && name.front() == '{' && name.back() == '}')
        return name.substr(1, name.size() - 2);
    return name;
}

// A host that does not convert leaves the request's data as it was.
bool newAnswer(CLData *answer, CLData *asked)
{
    // An answer counts only if it has bytes and differs from the request, both as an object and in
    // content. Otherwise callers would take their own unconverted RTF or HTML for plain text.
    return answer && answer->length() > 0 && answer != asked && !(asked && answer->isEqualToData(asked));
}

// Centimetres to EMU the way the grid computes them, in single precision.
float export_emu(float centimetres)
{
    // One inch is 2.54 cm, 96 pixels and 914400 EMU, so a pixel is 9525 EMU. For example 2.54 cm
    // gives 914400. Keeping float throughout decides how the last digits round.
    return centimetres / 2.54f * 96.0f * 9525.0f;
}

} // namespace

// Numbering ---------------------------------------------------------------------

CLString *_numbering(MMDocument *document, const char *scheme, const kp_branch &branch)
{
    // The scheme is read as one digit per level below the start level. With scheme "14", the
    // second child of the third top branch gets "3.b." when numbering starts at the top branches:
    // the parent call gives "3." and position 1 gives the letter b.
    if (!branch.obj() || !scheme)
        return nullptr;
    // Branches above the start level have a negative depth and get no number, so they add no
    // prefix to their children either.
    const int depth = branch.level() - document->numberingStartLevel();
    if (depth < 0)
        return nullptr;
    const std::string code = scheme;
    const int length = int(code.size());
    // A final 0 ends the numbering: with "140" depths 0 and 1 are numbered and depth 2 or more
    // returns null. Without the final 0 the digits repeat, so "14" uses 1 again at depth 2.
    if (length == 0 || (depth >= length - 1 && code.back() == '0'))
        return nullptr;
    std::string prefix;
    XMLElement *parent = branch.parentBranch();
    // The prefix comes from the same function one level up and already ends in a dot. The
    // recursion stops at depth 0, which has no prefix.
    if (depth > 0 && parent)
        prefix = export_text(_numbering(document, scheme, kp_branch(parent)));
    // Top branches have no parent branch, so their siblings come from the document. The position
    // counts all siblings, including those that are not exported.
    CLArray *siblings = parent ? kp_branch(parent).subbranches() : document->rootBranches();
    if (!siblings || siblings->count() == 0)
        return nullptr;
    const size_t position = siblings->indexOfObjectIdenticalTo(branch.obj());
    // An index at or past the count means the branch is not among its siblings; it then gets only
    // its parent's number.
    if (position >= siblings->count())
        return CLString::stringWithUTF8String(prefix.c_str());
    const int64_t p = int64_t(position);
    // Forms 6 and 7 are mixed: they pick another form by depth. Form 6 cycles through 1, 4, 2 and
    // form 7 through 3, 5, 1, 4, so form 6 at depth 1 gives small letters.
    char form = code[size_t(depth % length)];
    if (form == '6')
        form = "142"[depth % 3];
    else if (form == '7')
        form = "3514"[depth % 4];
    // Roman and decimal forms take the position counted from one, letters take it counted from
    // zero. Position 3 thus gives "4", "iv", "IV", "d" or "D".
    std::string label;
    switch (form) {
    case '1':
        label = std::to_string(p + 1);
        break;
    case '2':
        label = clnumberformat::roman(p + 1, "ivx");
        break;
    case '3':
        label = clnumberformat::roman(p + 1, "IVX");
        break;
    case '4':
        label = clnumberformat::letters(p, 'a', 'z');
        break;
    case '5':
        label = clnumberformat::letters(p, 'A', 'Z');
        break;
    // An unknown digit leaves the label empty, so only the prefix and a dot remain.
    default:
        break;
    }
    return CLString::stringWithUTF8String((prefix + label + ".").c_str());
}

CLString *branchNumberingString(MMDocument *document, const kp_branch &branch)
{
    const int scheme = document->numbering();
    // Scheme 0 means no numbering. Any other value is passed on as its decimal digits, so 14
    // becomes "14", one digit per level.
    if (scheme == 0)
        return nullptr;
    return _numbering(document, std::to_string(scheme).c_str(), branch);
}

CLDictionary *pptxNamespaces()
{
    // The prefixes must be the ones used in this file's queries, such as p:cSld and a:t.
    CLMutableDictionary *spaces = CLMutableDictionary::dictionaryWithCapacity(3);
    spaces->setObjectForKey(CLString::stringWithUTF8String("http://schemas.openxmlformats.org/drawingml/2006/main"), "a");
    spaces->setObjectForKey(
        CLString::stringWithUTF8String("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), "r");
    spaces->setObjectForKey(
        CLString::stringWithUTF8String("http://schemas.openxmlformats.org/presentationml/2006/main"), "p");
    return spaces;
}

// The export ------------------------------------------------------------------------

kp_PPTXML_export::kp_PPTXML_export(KPConverter *converter_, MMDocument *document_, KPPPTXMLPackager *packager_)
    : converter(converter_)
    , document(document_)
    , packager(packager_)
{
}

void kp_PPTXML_export::_loadConfig()
{
    // An option the host did not set takes the fallback. Everything is off by default except
    // numbering and the handling of numbered bullets.
    auto flag = [this](const char *name, int fallback) { return converter->propertyInt(name, fallback); };
    rootBranchId = converter->propertyString("RootBranchToExport");
    // A null filter lets every branch through, while an array, even an empty one, admits only the
    // uids in it; the code in included relies on this difference.
    filter = converter->propertyArray("FilteredBranchesToExport");
    options.textNotes = flag("powerpoint-branch-textnotes", 0);
    options.branchPictures = flag("powerpoint-branch-pictures", 0);
    options.comments = flag("powerpoint-branch-comments", 0);
    options.floatingComments = flag("powerpoint-branch-floatingcomments", 0);
    options.floatingPictures = flag("powerpoint-branch-floatingpictures", 0);
    options.connections = flag("powerpoint-branch-connections", 0);
    options.textAsLink = flag("powerpoint-attached-text_as_hypelink", 0);
    options.hyperlinks = flag("powerpoint-attached-hypelink", 0);
    options.flashAsLink = flag("powerpoint-attached-flash_as_hypelink", 0);
    options.soundAsLink = flag("powerpoint-attached-sound_as_hypelink", 0);
    options.imageAsLink = flag("powerpoint-attached-image_as_hypelink", 0);
    options.imageInDocument = flag("powerpoint-attached-image_in_document", 0);
    options.videoInDocument = flag("powerpoint-attached-video_in_document", 0);
    options.videoAsLink = flag("powerpoint-attached-video_as_hypelink", 0);
    options.mindmapPreview = flag("powerpoint-mindmap_preview", 0);
    options.emptySlides = flag("powerpoint-empty-slide", 0);
    options.numbering = flag("powerpoint-numbering", 1);
    options.numberingBullets = flag("powerpoint-numbering-bullets", 1);
    outputResourcesPath = converter->propertyString("OutputResourcesFilePath");
    namespaces = pptxNamespaces();
}

bool kp_PPTXML_export::_preparePackage()
{
    const char *path = "/ppt/presentation.xml";
    // A template's main part carries a template content type. It is changed to that of an ordinary
    // presentation, or the result would still be declared a template. A missing content type reads
    // as empty and stays untouched.
    if (export_text(packager->contentTypeForPath(path)).find("template") != std::string::npos)
        packager->setContentTypeForPath(KPcvtContentType_Openxmlformats_Presentationml_PresentationMain, path);
    presentation = packager->documentAtPath(path);
    if (!presentation || !presentation->rootElement())
        CLException::raiseFormat(KPConverterException, "Not valid template document");
    XMLElement *root = presentation->rootElement();
    const char *const spaces[][2] = { { "r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships" },
        { "a", "http://schemas.openxmlformats.org/drawingml/2006/main" },
        { "p", "http://schemas.openxmlformats.org/presentationml/2006/main" } };
    // Shapes and relationship ids written later use these prefixes. A prefix the template already
    // declares is kept.
    for (const auto &space : spaces) {
        if (!root->namespaceForPrefix(space[0]))
            root->addNamespace(XMLNode::namespaceWithNameStringValue(space[0], space[1]));
    }
    const char *const types[][2] = { { "gif", "image/gif" }, { "png", "image/png" }, { "jpeg", "image/jpeg" },
        { "jpg", "image/jpeg" }, { "ico", "image/ico" }, { "tif", "image/tiff" }, { "tiff", "image/tiff" },
        { "bmp", "image/bmp" }, { "emf", "image/emf" }, { "wmf", "image/wmf" } };
    // An Open Packaging part needs a declared content type, so image extensions are registered
    // before any picture is stored.
    for (const auto &type : types)
        packager->addExtensionContentType(type[0], type[1]);
    return true;
}

void kp_PPTXML_export::addBranchToExport(XMLElement *branch)
{
    // A branch without a uid is not recorded, but its children still are. The ids form a flat list
    // that covers the whole subtree, the chosen branch included.
    if (CLString *uid = kp_branch(branch).uid())
        subtreeIds.push_back(export_text(uid));
    CLArray *children = kp_branch(branch).subbranches();
    for (size_t i = 0; i < children->count(); ++i)
        addBranchToExport(static_cast<XMLElement *>(children->objectAtIndex(i)));
}

bool kp_PPTXML_export::_prepareDocument()
{
    document->preloadStyles();
    rootBranch = nullptr;
    CLArray *tops = document->rootBranches();
    // Raising here guarantees that rootBranches has a first element for the fallback below.
    if (!tops || tops->count() == 0)
        CLException::raiseFormat(KPConverterException, "The map has no branches to put on slides");
    if (rootBranchId && rootBranchId->length() > 0) {
        // An id that matches no branch is ignored, and the root is then chosen as if none had been
        // given.
        if (XMLElement *chosen = document->branchForId(rootBranchId)) {
            rootBranch = chosen;
            // A nested branch cannot be cut out of the map without losing its number and parents,
            // so the tree stays whole and its uids are recorded for included to test. A top-level
            // branch can stand alone.
            if (kp_branch(chosen).parentBranch()) {
                hasSubtree = true;
                addBranchToExport(chosen);
            } else {
                // Only the chosen top-level branch is exported.
                for (size_t i = tops->count(); i-- > 0;) {
                    auto *top = static_cast<XMLElement *>(tops->objectAtIndex(i));
                    if (top != chosen)
                        top->detach();
                }
            }
        }
    }
    if (!rootBranch) {
        XMLElement *first = nullptr;
        // Without a chosen root the first filtered branch is used, and failing that the first
        // top-level branch. An unknown uid in the filter's first place also falls through to that.
        if (filter && filter->count() > 0)
            first = document->branchForId(static_cast<CLString *>(filter->objectAtIndex(0)));
        rootBranch = first ? first : static_cast<XMLElement *>(document->rootBranches()->objectAtIndex(0));
    }
    rootTitle = kp_branch(rootBranch).title();

    numberingScheme = document->numbering();
    // The start level is -1 and the marker null while numbering is off; exportSlide tests the
    // marker and the other methods test numberingOn.
    numberingStartLevel = -1;
    numberingMarker = nullptr;
    numberingOn = false;
    if (options.numbering && numberingScheme > 0) {
        numberingOn = true;
        numberingStartLevel = document->numberingStartLevel();
        // The marker joins scheme, start level and reserve with underscores: scheme 14 from level
        // 1 starts as "KP_ZT3NUMBERING_14_1_".
        numberingMarker = CLString::stringWithFormat(
            "%s_%i_%i_%i", "KP_ZT3NUMBERING", numberingScheme, numberingStartLevel, markerReserve);
    }

    CLZipFileWrapper *resources = converter->resources();
    CLFileWrapper *sheet = resources ? resources->lookupFilenameRecursively(KPcvtPowerPointXSLTFileName, true) : nullptr;
    CLData *sheetBytes = sheet ? sheet->regularFileContents() : nullptr;
    if (!sheetBytes)
        CLException::raiseFormat(KPConverterException, "The slide sheet %s is missing from the resources",
            KPcvtPowerPointXSLTFileName);
    // The sheet is applied to the map as it is now, after other top-level branches were detached,
    // so these yield no descriptions. Subtree and filter are not applied by this step but later,
    // description by description.
    XMLDocument *contents = document->documentAtPath("contents.xml");
    CL_PARAM_CHECK_TEXT(contents, "contents");
    CLMutableDictionary *arguments = CLMutableDictionary::dictionaryWithCapacity(2);
    // The transformation takes parameters as plain strings, never as expressions.
    arguments->setObjectForKey(CLString::stringWithUTF8String(options.emptySlides ? "YES" : "NO"), "include_empty_branches");
    arguments->setObjectForKey(
        CLString::stringWithUTF8String(options.textNotes ? "YES" : "NO"), "include_textnote_placeholders");
    CLError *error = nullptr;
    XMLDocument *result = contents->objectByApplyingXSLTArgumentsError(sheetBytes, arguments, &error);
    // A reported error counts as failure even if a result came back with it.
    if (!result || error)
        CLException::raiseFormat(KPConverterException, "The slides could not be made from the map (%s)",
            error ? export_text(error->localizedDescription()).c_str() : "no result");
    XMLElement *list = result->rootElement();
    CLMutableArray *made = CLMutableArray::arrayWithCapacity(16);
    CLArray *children = list ? list->children() : nullptr;
    for (size_t i = 0; children && i < children->count(); ++i) {
        // Text between the slide elements, such as line breaks, is not an element and is left out,
        // so the casts in later loops hold.
        if (auto *slide = dynamic_cast<XMLElement *>(children->objectAtIndex(i)))
            made->addObject(slide);
    }
    slides = made;
    return true;
}

void kp_PPTXML_export::setTitleFrameFromMasterForPart(XMLDocument *layout)
{
    // Gives a layout brought in from the resources the title position and size of this template's
    // master. Without it the title would sit where the resource file put it, whatever the
    // template's design.
    auto *frame = dynamic_cast<XMLElement *>(
        lastNode(master, "//p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type = 'title']/p:spPr/a:xfrm"));
    auto *properties
        = dynamic_cast<XMLElement *>(lastNode(layout, "//p:spTree/p:sp[p:nvSpPr/p:nvPr/p:ph/@type = 'title']/p:spPr"));
    if (!frame || !properties)
        return;
    // The copy is owned by this method until autoreleased, and the layout then holds it as a
    // child. A copy is needed because the original has to stay in the master's tree.
    XMLElement *copy = frame->copyElement();
    copy->autorelease();
    if (XMLElement *existing = properties->firstElementForName("a:xfrm")) {
        // Replacing at the old index keeps the frame's place among its siblings, whose order the
        // schema fixes.
        properties->replaceChildAtIndexWithNode(existing->index(), copy);
    } else {
        properties->addChild(copy);
    }
}

bool kp_PPTXML_export::_makeMasterLayouts()
{
    master = packager->documentAtPathOfficeType(
        "/ppt/slideMasters/slideMaster1.xml", KPcvtContentType_Presentationml_SlideMaster, true, nullptr);
    if (!master || !master->rootElement())
        CLException::raiseFormat(KPConverterException, "The presentation template has no slide master");
    struct Layout
    {
        const char *name;
        const char *resource;
        XMLDocument **part;
        CLString **path;
    };
    // Only the map layout's path is needed later, for the preview slide; the other two rows share
    // this variable as a place to write to.
    CLString *ignored = nullptr;
    const Layout layouts[] = { { KPcvtPowerPointLayout2Name, KPcvtPowerPointLayout2FileName, &pictureLayout, &ignored },
        { KPcvtPowerPointLayout4Name, KPcvtPowerPointLayout4FileName, &branchLayout, &ignored },
        { KPcvtPowerPointLayout5Name, KPcvtPowerPointLayout5FileName, &mapLayout, &mapLayoutPath } };
    for (const Layout &layout : layouts) {
        // A layout of that name already in the template is used as it stands, and its title frame
        // is not touched. This also keeps a repeated export into such a template from adding the
        // layout twice.
        if ((*layout.part = packager->getSlideLayoutByName(layout.name, layout.path)))
            continue;
        CLZipFileWrapper *resources = converter->resources();
        CLFileWrapper *file = resources ? resources->lookupFilenameRecursively(layout.resource, true) : nullptr;
        XMLDocument *parsed = pptxParse(file ? file->regularFileContents() : nullptr);
        if (!parsed)
            CLException::raiseFormat(KPConverterException, "The slide layout %s is missing or damaged", layout.resource);
        *layout.part = packager->powerPoint_addLayoutToMasterSlide(parsed, master, layout.path);
        setTitleFrameFromMasterForPart(*layout.part);
    }
    return true;
}

bool kp_PPTXML_export::_addMapPreviewSlide(CLString *rootId)
{
    // The picture is the run's own: a later run always draws its own map.
    CLFileWrapper *picture = converter->propertyFile("MindMapImage");
    // A picture supplied by the host wins. Otherwise one is requested by address, with the root
    // branch's id at the end when there is one and with nothing after the slash for the whole map.
    if (!picture) {
        CLString *uri = rootId && rootId->length() > 0
            ? CLString::stringWithFormat("kpcvt://MindMapPreview/%s", rootId->UTF8String())
            : CLString::stringWithUTF8String("kpcvt://MindMapPreview/");
        picture = locateImage(uri, 800, 800);
    }
    CLData *bytes = picture ? picture->regularFileContents() : nullptr;
    // Returning false makes perform turn the preview option off; a missing preview does not stop
    // the export.
    if (!bytes)
        return false;
    CLZipFileWrapper *resources = converter->resources();
    CLFileWrapper *file
        = resources ? resources->lookupFilenameRecursively(KPcvtPowerPointPPTEmptySlideTemplateFileName, true) : nullptr;
    XMLDocument *empty = pptxParse(file ? file->regularFileContents() : nullptr);
    if (!empty || !mapLayoutPath)
        return false;
    XMLDocument *slide = packager->powerPoint_addSlideToLayout(empty, mapLayout, mapLayoutPath);
    if (!slide)
        return false;
    XMLElement *title = textShapeWithString(export_oneLine(rootTitle), PowerPointShapeNames::kMapPreviewTitle, "title", 1, nullptr);
    CLString *type = nullptr;
    // Missing metadata also reads as 800, so this case covers pictures of unknown size as well as
    // those of the requested one. Their type is then read from the bytes. For other sizes, or when
    // no width or height can be read, the type stays null.
    if (picture->metadataInt("image.width", 800) == 800 && picture->metadataInt("image.height", 800) == 800) {
        uint64_t width = 0;
        uint64_t height = 0;
        CLString *sniffed = QNImageUtility::mimeTypeAndImageInfo(bytes, &width, &height, nullptr, nullptr);
        if (sniffed && width && height)
            type = sniffed;
    }
    CLString *stored = addImageToContentFolder(bytes, type, "ppt");
    if (!stored)
        return false;
    CLString *relationship = packager->addRelationshipDocumentTargetMode(
        "image", slide, cvtRelativePartPath(stored, mapLayoutPath->stringByDeletingLastPathComponent()), "Internal");
    XMLElement *shape = powerPoint_createImageShapeWithRelationshipId(
        slide, relationship, bytes, PowerPointShapeNames::kMapPreviewPicture, CLString::stringWithUTF8String("Map preview"));
    // The title goes in before the picture, so it comes earlier in the shape tree and is drawn
    // beneath it where the two overlap.
    if (title)
        powerPoint_addShape(slide, title);
    if (shape)
        powerPoint_addShape(slide, shape);
    return true;
}

bool kp_PPTXML_export::included(const std::string &uid) const
{
    // The subtree test comes first, so a filtered uid outside the chosen subtree is still left
    // out. With a subtree but no filter, every branch of the subtree passes.
    if (hasSubtree && std::find(subtreeIds.begin(), subtreeIds.end(), uid) == subtreeIds.end())
        return false;
    return !filter || export_contains(filter, uid);
}

int32_t kp_PPTXML_export::slideNumberWithId(cl_string id)
{
    std::string uid = id.cstr() ? id.cstr() : "";
    // Connection targets come as "branch:" and a uid, other callers may pass the bare uid; the
    // prefix is 7 characters long. The result is -1 for a branch that gets no slide, so callers
    // must test for a number above zero.
    if (uid.rfind("branch:", 0) == 0)
        uid = uid.substr(7);
    const auto found = _slideNumbers.find(uid);
    return found == _slideNumbers.end() ? -1 : found->second;
}

void kp_PPTXML_export::powerPoint_addNumbersMarker(XMLDocument *slide, cl_string marker)
{
    CL_PARAM_CHECK_TEXT(slide && marker.length() > 0, "part && marker");
    // The marker is stored as the name of the slide's root shape group, which is not shown on the
    // slide. A slide without that element stays unmarked.
    if (auto *group = dynamic_cast<XMLElement *>(lastNode(slide, "//p:cSld/p:spTree/p:nvGrpSpPr/p:cNvPr")))
        group->setStringValueForAttributeName(marker, "name");
}

void kp_PPTXML_export::Grid::place(XMLElement *shape)
{
    // Three columns of 12.708 cm are 4574880 EMU apart. The first three shapes start at x 0,
    // 4574880 and 9149760; the fourth returns to x 0, one row or 255600 EMU lower.
    const float width = export_emu(12.708f);
    const float x = float(column) * width;
    const float y = base + float(row) * export_emu(0.71f);
    setPowerPoint_ShapeRect(shape, PPTFrame { x, y, width, export_emu(1.8f) });
    // The position moves on with each call, so call order decides the layout, and one grid must
    // serve all the shapes of a slide.
    if (++column > 2) {
        ++row;
        column = 0;
    }
}

void kp_PPTXML_export::numberBullets(XMLElement *description, const kp_branch &branch)
{
    // The sheet names the bullet shape _KP_BulletList_. The texts come in document order and are
    // matched with the branch's children by index alone.
    CLArray *texts
        = nodes(description, "p:cSld/p:spTree/p:sp[p:nvSpPr/p:cNvPr/@name='_KP_BulletList_']/p:txBody/descendant::a:t");
    std::vector<XMLElement *> included;
    if (numberingOn) {
        CLArray *children = branch.subbranches();
        for (size_t i = 0; i < children->count(); ++i) {
            auto *child = static_cast<XMLElement *>(children->objectAtIndex(i));
            // Only children meant for export are counted, because the others have no bullet and
            // would shift the pairing.
            if (kp_branch(child).includeInExport())
                included.push_back(child);
        }
    }
    // When the counts differ, for instance four texts for three children, the pairing cannot be
    // relied on and no bullet is numbered. The texts are still flattened to one line.
    const bool numbered = numberingOn && included.size() == texts->count();
    for (size_t i = 0; i < texts->count(); ++i) {
        auto *node = static_cast<XMLElement *>(texts->objectAtIndex(i));
        CLString *value = node->stringValue();
        if (numbered) {
            if (options.numberingBullets) {
                // Climbs from the text to its paragraph and stops at the text body, so nothing
                // outside the bullet list is changed.
                for (XMLNode *up = node->parent(); up && up->kind() == XMLElementKind; up = up->parent()) {
                    if (up->name()->isEqualToString("p:txBody"))
                        break;
                    if (up->name()->isEqualToString("a:p")) {
                        // The number replaces the template's bullet sign: a:buNone hides the sign
                        // and the zero margin and indent remove the space kept for it. The
                        // properties go in at index 0 because a:pPr must come first in a
                        // paragraph.
                        XMLElement *properties = XMLNode::elementWithName("a:pPr");
                        properties->setStringValueForAttributeName("0", "marL");
                        properties->setStringValueForAttributeName("0", "indent");
                        properties->addChild(XMLNode::elementWithName("a:buNone"));
                        static_cast<XMLElement *>(up)->insertChildAtIndex(properties, 0);
                        break;
                    }
                }
            }
            kp_branch child(included[i]);
            CLString *number = branchNumberingString(document, child);
            // The title check is a second guard on the pairing: a number is added only if the
            // bullet still reads exactly like the child's title. "Budget" becomes "2.1. Budget"
            // when the child's number is "2.1.".
            if (number && number->length() > 0 && export_text(child.title()) == export_text(value))
                value = CLString::stringWithFormat("%s %s", number->UTF8String(), export_text(value).c_str());
        }
        node->setStringValue(export_oneLine(value));
    }
    // The bodies are set to shrink their text on overflow only after the numbers have lengthened
    // the bullets.
    CLArray *bodies = nodes(description, "p:cSld/p:spTree/p:sp[p:nvSpPr/p:cNvPr/@name='_KP_BulletList_']/p:txBody");
    for (size_t i = 0; i < bodies->count(); ++i)
        set_normAutofit_for_txBody(static_cast<XMLElement *>(bodies->objectAtIndex(i)));
}

CLObject *kp_PPTXML_export::textNoteContent(const kp_branch &branch, XMLElement *note)
{
    kp_reference reference(note);
    CLString *target = reference.target();
    // Returns one of three kinds of content: a string from converted HTML, raw RTF data, or an
    // attributed string of plain text. Null means there is no note to show. Only targets inside
    // the map's own files are read; others are passed over without a warning.
    if (!target || !target->hasPrefix("local:"))
        return nullptr;
    // "local:" is 6 characters, so "local:notes/n1.rtf.html" gives the path "notes/n1.rtf.html".
    CLString *path = target->substringFromIndex(6);
    CLFileWrapper *files = document->fileWrapper();
    CLFileWrapper *file = files ? files->lookupFileWrapperAtPath(path) : nullptr;
    const bool html = export_text(path->pathExtension()->lowercaseString()) == "html";
    if (html && file && file->isRegularFile()) {
        CLData *html = file->regularFileContents();
        CLData *answer = converter->HTML2UTF8String(html);
        if (newAnswer(answer, html))
            return CLString::alloc()->initWithDataEncoding(answer, CLUTF8StringEncoding)->autorelease();
        // When the host does not convert the HTML, the file beside it without the html ending is
        // tried: "notes/n1.rtf.html" leads to "notes/n1.rtf". If that does not exist, the warning
        // below is given.
        CLString *rich = path->stringByDeletingPathExtension();
        file = files->lookupFileWrapperAtPath(rich);
    }
    // A note may be a directory holding the RTF with its attachments, which is first joined into
    // one RTF, or a plain file, which is used as it is.
    CLData *rtf = nullptr;
    if (file && file->isDirectory())
        rtf = CLRTFUtility::rtf_wordRTFFromKPRTFFileWrapper(file);
    else if (file)
        rtf = file->regularFileContents();
    if (!rtf) {
        converter->addWarning("p: could not convert text note from branch '%s'", export_text(branch.title()).c_str());
        return nullptr;
    }
    // The host answers with plain text, which loses every run's font, bold
    // and italic; it is asked only for RTF our own reader makes nothing of.
    CLAttributedString *read
        = CLAttributedString::alloc()->initWithRTFDocumentAttributes(rtf, nullptr);
    if (read) {
        read->autorelease();
        if (read->length() > 0)
            return rtf;
    }
    CLData *answer = converter->RTF2UTF8String(rtf);
    if (newAnswer(answer, rtf)) {
        CLString *plain = CLString::alloc()->initWithDataEncoding(answer, CLUTF8StringEncoding)->autorelease();
        return CLAttributedString::alloc()->initWithString(plain)->autorelease();
    }
    // Neither reader made anything of the note, so the raw RTF is passed on and
    // textShapeWithString decides what becomes of it.
    return rtf;
}

bool kp_PPTXML_export::addPicture(
    XMLDocument *slide, CLFileWrapper *file, cl_string target, cl_string name, CLString *title)
{
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    // A missing file, or one without contents, gives false and leaves the slide as it was.
    if (!bytes)
        return false;
    CLString *stored = nullptr;
    CLString *extension = CLString::stringWithString(target)->pathExtension();
    // Pictures of this type are not embedded themselves. The host is asked for a PNG of 64 by 64,
    // and without one no picture is added.
    if (QNImageUtility::typeForExtension(extension) == 9) {
        CLFileWrapper *png = converter->askMissingImage(target, "image/png", 64, 64);
        CLData *pngBytes = png ? png->regularFileContents() : nullptr;
        if (!pngBytes)
            return false;
        bytes = pngBytes;
        stored = addImageToContentFolder(bytes, CLString::stringWithUTF8String("image/png"), "ppt");
    } else {
        // An extension of unknown type passes a null MIME type rather than a wrong one.
        const int type = QNImageUtility::typeForExtension(extension);
        stored = addImageToContentFolder(bytes, type ? QNImageUtility::mimeTypeForType(type) : nullptr, "ppt");
    }
    if (!stored)
        return false;
    // Relationship targets are resolved from the folder of the part that owns them, so the stored
    // path is made relative to the slide's folder. The shape refers to the picture only by the id
    // returned here, so the relationship has to come first.
    CLString *relationship = packager->addRelationshipDocumentTargetMode("image", slide,
        cvtRelativePartPath(stored, packager->pathForDocument(slide)->stringByDeletingLastPathComponent()), "Internal");
    XMLElement *shape = powerPoint_createImageShapeWithRelationshipId(slide, relationship, bytes, name, title);
    if (!shape)
        return false;
    powerPoint_addShape(slide, shape);
    return true;
}

void kp_PPTXML_export::addLinkBox(XMLDocument *slide, const kp_branch &branch, CLArray *links)
{
    CLArray *connections = branch.connections();
    // Connections count only when their option is on, so a branch with nothing to link gets no
    // box.
    if (links->count() == 0 && !(options.connections && connections->count() > 0))
        return;
    XMLElement *box = powerPoint_createHyperlinkTextBox(slide);
    XMLElement *body = box ? box->firstElementForName("p:txBody") : nullptr;
    if (!body)
        return;
    // The new box may already hold children, so the count taken here is what tells at the end
    // whether any paragraph was added.
    const unsigned int before = body->childCount();
    for (size_t i = 0; i < links->count(); ++i) {
        kp_reference link(static_cast<XMLElement *>(links->objectAtIndex(i)));
        if (!link.includeInExport())
            continue;
        if (CLString *url = hyperlinkWithReferenceNode(link)) {
            if (XMLElement *paragraph
                = powerPoint_createHyperlinkParagraphWithTarget(slide, link.title(), url, link.subtype()))
                body->addChild(paragraph);
        }
    }
    for (size_t i = 0; options.connections && i < connections->count(); ++i) {
        kp_reference connection(static_cast<XMLElement *>(connections->objectAtIndex(i)));
        CLString *target = connection.target();
        // Only connections to branches become links, and the length test drops a target that is
        // just "branch:" with no uid.
        if (!connection.includeInExport() || !target || !target->hasPrefix("branch:") || target->length() <= 7)
            continue;
        XMLElement *connected = branchWithUid(export_text(target->substringFromIndex(7)));
        if (!connected || !kp_branch(connected).includeInExport())
            continue;
        XMLElement *paragraph = nullptr;
        // A link attached to the connection takes precedence over the jump to the branch's slide,
        // but the paragraph keeps the connection's title.
        if (XMLElement *related = connection.relatedLink()) {
            kp_reference link(related);
            if (CLString *url = hyperlinkWithReferenceNode(link))
                paragraph = powerPoint_createHyperlinkParagraphWithTarget(slide, connection.title(), url, link.subtype());
        } else {
            // The part the connected branch's slide was made as, not a count.
            const int32_t number = slideNumberWithId(target);
            // An untitled connection shows the title of the branch it leads to.
            CLString *title = connection.title();
            if (!title || title->length() == 0)
                title = kp_branch(connected).title();
            if (number > 0)
                paragraph = powerPoint_createInternalHyperlinkParagraphWithTarget(
                    slide, CLString::stringWithFormat("slide%d.xml", number), title);
        }
        if (paragraph)
            body->addChild(paragraph);
        else
            converter->addWarning("Branch Connection target %s not found ", export_text(connection.title()).c_str());
    }
    // A box that gained no paragraph is not added, so the slide shows no empty frame.
    if (body->childCount() > before)
        powerPoint_addShape(slide, box);
}

namespace {
void indexBranches(XMLElement *element, std::unordered_map<std::string, CLRef<XMLElement>> &index)
{
    CLArray *children = element->children();
    for (size_t i = 0; i < children->count(); ++i) {
        auto *child = dynamic_cast<XMLElement *>(children->objectAtIndex(i));
        if (!child)
            continue;
        // If a uid occurs twice, try_emplace keeps the first branch in document order. The index
        // retains its elements, so they outlive the autorelease pools drained between slides.
        if (child->name()->isEqualToString("branch"))
            if (CLString *uid = child->stringValueForAttributeName("uid"))
                index.try_emplace(export_text(uid), CLRef<XMLElement>::retaining(child));
        // The search goes into every child element, not only branches, since branches may be
        // nested inside other elements.
        indexBranches(child, index);
    }
}
} // namespace

XMLElement *kp_PPTXML_export::branchWithUid(const std::string &uid)
{
    // The index is built once, on first use, and not renewed. It must therefore not be asked for
    // before _prepareDocument has detached the branches that are not exported.
    if (!_branchesIndexed) {
        indexBranches(document->root(), _branchesByUid);
        _branchesIndexed = true;
    }
    const auto found = _branchesByUid.find(uid);
    return found == _branchesByUid.end() ? nullptr : found->second.get();
}

void kp_PPTXML_export::exportSlide(XMLElement *description)
{
    const std::string uid = export_descriptionUid(*this, description);
    // These two early returns must match the test in perform that gives out slide numbers. If they
    // differed, links would lead to the wrong slide.
    if (!included(uid))
        return;
    XMLElement *branchElement = uid.empty() ? nullptr : branchWithUid(uid);
    if (!branchElement)
        return;
    kp_branch branch(branchElement);
    CLString *number = numberingOn ? branchNumberingString(document, branch) : nullptr;

    // Title and bullets are changed in the description, before it is serialised below. A change
    // made to it after that would not reach the slide.
    if (auto *title = dynamic_cast<XMLElement *>(lastNode(description, "p:cSld/p:spTree/p:sp[1]/p:txBody/a:p[1]/a:r/a:t"))) {
        CLString *value = export_oneLine(title->stringValue());
        if (number && number->length() > 0)
            value = CLString::stringWithFormat("%s %s", number->UTF8String(), value->UTF8String());
        title->setStringValue(value);
    }
    numberBullets(description, branch);

    CLMutableArray *pictures = CLMutableArray::arrayWithCapacity(2);
    CLMutableArray *videos = CLMutableArray::arrayWithCapacity(2);
    CLMutableArray *links = CLMutableArray::arrayWithCapacity(4);
    attachmentsForBranch(branch, pictures, videos, links);
    // Any picture or video the slide will show calls for the layout with room for it. The test
    // covers branch picture, floating pictures and attachments, the first two only if their option
    // is on.
    const bool pictureLayoutUsed = (options.branchPictures == 2 && branch.picture())
        || (options.floatingPictures && branch.floatingPictures()->count() > 0) || pictures->count() > 0
        || videos->count() > 0;
    XMLDocument *layout = pictureLayoutUsed ? pictureLayout : branchLayout;
    CL_PARAM_CHECK_TEXT(layout, "part && name");
    // The footer shape's name is compared here rather than put into a query.
    XMLElement *footer = nullptr;
    CLArray *layoutShapes = nodes(layout, "//p:cSld/p:spTree/p:sp");
    for (size_t i = 0; i < layoutShapes->count() && !footer; ++i) {
        auto *shape = static_cast<XMLElement *>(layoutShapes->objectAtIndex(i));
        auto *name = dynamic_cast<XMLNode *>(lastNode(shape, "p:nvSpPr/p:cNvPr/@name"));
        if (name && export_text(name->stringValue()) == "Footer")
            footer = shape;
    }
    Grid grid;
    // Shapes are placed from the top of the layout's footer downwards, unless a single note moves
    // the start below.
    grid.base = powerPoint_ShapeRect(footer).y;

    CLString *xml = description->XMLString();
    // XMLString gives the element alone, so the XML declaration is put in front to make it a
    // complete document. The text is copied here, which is why the string can be released before
    // parsing.
    const std::string source = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + export_text(xml);
    if (xml)
        xml->release();
    XMLDocument *parsed = pptxParse(CLData::dataWithBytesLength(source.data(), source.size()));
    if (!parsed)
        CLException::raiseFormat(KPConverterException, "The slide of branch '%s' could not be made", export_text(branch.title()).c_str());
    // From here on the work is done on the slide the packager returned, because relationships and
    // shapes have to belong to a part in the package.
    XMLDocument *slide = packager->powerPoint_addSlideWithXMLDocument(parsed, layout);
    if (!slide)
        CLException::raiseFormat(KPConverterException, "The slide of branch '%s' could not be added", export_text(branch.title()).c_str());

    // Only the root branch's slide carries the marker, and only when numbering is on, since the
    // marker is null otherwise.
    if (rootBranch && uid == export_text(kp_branch(rootBranch).uid()) && numberingMarker)
        powerPoint_addNumbersMarker(slide, numberingMarker);

    // The sheet leaves this element where the extra shapes belong. Notes, buttons and floating
    // comments are added only if it is found.
    if (auto *placeholder = dynamic_cast<XMLElement *>(lastNode(slide, "p:cSld/p:spTree/slideFooterPlaceholder"))) {
        std::vector<XMLElement *> block;
        bool bodyTaken = branch.subbranches()->count() > 0;
        bool picture = pictureLayoutUsed;
        auto nextIndex = [&]() {
            // Gives the body placeholder index for the next text. Without children or pictures the
            // calls return 1, 2, 3, 3; with bullets index 1 is taken and they return 2, 3, 3; with
            // the picture layout index 2 is passed over as well, so a branch without children gets
            // 1, 3, 3.
            const unsigned int index = !bodyTaken ? 1 : picture ? 3 : 2;
            if (bodyTaken)
                picture = true;
            bodyTaken = true;
            return index;
        };
        if (options.textNotes) {
            CLArray *notes = branch.textNotes();
            size_t counted = 0;
            for (size_t i = 0; i < notes->count(); ++i) {
                auto *note = static_cast<XMLElement *>(notes->objectAtIndex(i));
                if (!kp_reference(note).includeInExport())
                    continue;
                const bool first = counted++ == 0;
                CLObject *content = textNoteContent(branch, note);
                // The index is taken before the content is checked, so a note that could not be
                // read still uses one up.
                const unsigned int index = nextIndex();
                if (!content)
                    continue;
                // A single note on a branch without children may use the empty body area, so the
                // grid starts at the top of the layout's body shape. If the layout has none, it
                // starts at a third of the footer's height on the slide.
                if (first && index == 1 && notes->count() == 1) {
                    XMLElement *bodyShape = powerPoint_SlideLayoutShapeByType(layout, "body", 1);
                    grid.base = bodyShape ? powerPoint_ShapeRect(bodyShape).y : grid.base / 3;
                }
                if (XMLElement *shape = textShapeWithString(content, PowerPointShapeNames::kBranchNotes, "body", index, nullptr)) {
                    grid.place(shape);
                    block.push_back(shape);
                }
            }
        }
        CLArray *attachments = branch.attachments();
        for (size_t i = 0; i < attachments->count(); ++i) {
            kp_reference button(static_cast<XMLElement *>(attachments->objectAtIndex(i)));
            if (!button.isButton())
                continue;
            CLString *target = button.target();
            if (target && target->hasPrefix("file:") && !target->hasPrefix("file://"))
                target = CLString::stringWithFormat("file://%s", target->substringFromIndex(5)->UTF8String());
            XMLElement *shape = powerPoint_createButtonShape(slide, target, button.title());
            grid.place(shape);
            if (shape)
                block.push_back(shape);
        }
        if (options.floatingComments) {
            CLArray *comments = branch.floatingComments();
            for (size_t i = 0; i < comments->count(); ++i) {
                kp_reference comment(static_cast<XMLElement *>(comments->objectAtIndex(i)));
                // A comment without a uid or a style node keeps zero for offset and width.
                XMLElement *styleNode = comment.uid() ? document->styleNodeForUID(comment.uid()) : nullptr;
                int offsetX = 0;
                int offsetY = 0;
                int width = 0;
                if (styleNode) {
                    kp_style style(styleNode);
                    const auto offset = style.floatingTargetOffset();
                    offsetX = int(std::lround(offset.x));
                    offsetY = int(std::lround(offset.y));
                    width = int(std::lround(style.floatingFrameWidth()));
                }
                // The offset and width on the map go into the shape's name, since the grid gives
                // the shape a different place on the slide.
                CLString *name = export_tag(comment.uid(), PowerPointShapeNames::kFloatingCommentKind,
                    { offsetX, offsetY, width, 10 });
                XMLElement *shape = textShapeWithString(comment.title(), name, "body", nextIndex(), nullptr);
                grid.place(shape);
                if (shape)
                    block.push_back(shape);
            }
        }
        auto *tree = static_cast<XMLElement *>(placeholder->parent());
        // The index is read while the placeholder is still in the tree. After it is detached its
        // slot is free, and counting up from there keeps the shapes in the order they were made.
        // The element is not part of PresentationML and must not stay in the slide.
        unsigned int at = placeholder->index();
        placeholder->detach();
        for (XMLElement *shape : block)
            tree->insertChildAtIndex(shape, at++);
    }

    // Everything from here on is appended to the slide's shapes, so it lies above the block
    // inserted before.
    addLinkBox(slide, branch, links);

    // Only the value 2 puts the branch's own picture on the slide, which is the same condition
    // that chose the picture layout above.
    if (options.branchPictures == 2) {
        if (XMLElement *element = branch.picture()) {
            kp_reference picture(element);
            CLString *target = picture.target();
            CLFileWrapper *file = target ? locateImage(target, 0, 0) : nullptr;
            // A picture that cannot be found is passed over silently; the warning is kept for one
            // that has data but could not be added.
            if (file && file->regularFileContents()) {
                CLString *name = export_tag(picture.uid(), PowerPointShapeNames::kBranchPictureKind, { 64, 64 });
                if (!addPicture(slide, file, target, name, picture.title()))
                    converter->addWarning("p: failed to add image to pptx document");
            }
        }
    }
    if (options.floatingPictures) {
        CLArray *floating = branch.floatingPictures();
        for (size_t i = 0; i < floating->count(); ++i) {
            kp_reference picture(static_cast<XMLElement *>(floating->objectAtIndex(i)));
            CLString *target = picture.target();
            CLFileWrapper *file = target ? locateImage(target, 0, 0) : nullptr;
            CLString *name
                = export_tag(picture.uid(), PowerPointShapeNames::kFloatingPictureKind, { 100, 100, 64, 64 });
            // A missing file reaches addPicture as null and is refused there, so one lost picture
            // does not stop the others.
            addPicture(slide, file, target ? target : CLString::stringWithUTF8String(""), name, picture.title());
        }
    }
    for (size_t i = 0; i < pictures->count(); ++i) {
        kp_reference picture(static_cast<XMLElement *>(pictures->objectAtIndex(i)));
        CLString *target = picture.target();
        // Attached pictures are looked up in the document itself, while branch and floating
        // pictures go through locateImage.
        CLFileWrapper *file = target ? document->lookupFile(target) : nullptr;
        addPicture(slide, file, target ? target : CLString::stringWithUTF8String(""), PowerPointShapeNames::kAttachmentDescription, picture.title());
    }
    for (size_t i = 0; i < videos->count(); ++i) {
        kp_reference video(static_cast<XMLElement *>(videos->objectAtIndex(i)));
        CLString *videoId = nullptr;
        CLString *pictureId = nullptr;
        CLString *mediaId = nullptr;
        CLData *preview = nullptr;
        // The call fills in the relationship ids and preview the shape needs, so a video without a
        // target, or whose part could not be stored, gets no shape.
        if (!video.target() || !addVideoPart(slide, video.target(), &videoId, &pictureId, &mediaId, &preview))
            continue;
        int shapeId = 0;
        XMLElement *shape = powerPoint_createVideoShapeWithRelationshipId(
            slide, videoId, pictureId, preview, PowerPointShapeNames::kAttachmentDescription, video.title(), mediaId, &shapeId);
        if (!shape)
            continue;
        // The timing refers to the shape by the id that creating it gave back, so it can only be
        // written once the shape exists.
        powerPoint_AddVideoTiming(slide, shapeId);
        powerPoint_addShape(slide, shape);
    }

    if (options.comments) {
        CLString *comment = branch.comment();
        if (comment && comment->length() > 0) {
            // The notes slide is the one this slide's part relates to.
            CLArray *related = packager->relationshipForDocumentWithType(slide, "notesSlide");
            auto *relationship = related ? static_cast<XMLElement *>(related->lastObject()) : nullptr;
            CLString *target = relationship ? KPOfficeXMLPackager::targetOfRelationship(relationship) : nullptr;
            // The target is relative to the slide's folder, so it is resolved from there before
            // the part is opened. A slide without a notes slide drops the comment without a
            // warning.
            XMLDocument *notes = target ? packager->documentAtPath(cvtResolvePartPath(
                                              packager->pathForDocument(slide)->stringByDeletingLastPathComponent(), target))
                                        : nullptr;
            if (notes) {
                if (auto *node = dynamic_cast<XMLElement *>(
                        lastNode(notes, "/p:notes/p:cSld/p:spTree/p:sp/p:txBody/a:p/a:r/a:t")))
                    node->setStringValue(comment);
            }
        }
    }
}

void kp_PPTXML_export::perform()
{
    // Temporary objects of the whole export live until this scope ends, which is after the
    // documents are committed.
    CLAutoreleasePoolScope pool;
    _loadConfig();
    _preparePackage();
    _prepareDocument();
    _makeMasterLayouts();
    // The preview is added before existing slides are counted below, so its part number is taken
    // into account. If it fails the option is cleared, and _previewAdded records what really
    // happened.
    if (options.mindmapPreview && !_addMapPreviewSlide(rootBranchId))
        options.mindmapPreview = 0;
    _previewAdded = options.mindmapPreview != 0;

    // Slides are added as the next free part numbers, one per description
    // that passes, so every slide's part is known before links point at it.
    CLArray *existing = packager->pathsAtContentType(KPcvtContentType_Openxmlformats_Presentationml_Slide);
    // Finds the highest number in use: "slide12" gives 12 after its first five characters, so the
    // next slide is 13. A name of five characters or fewer carries no number and is ignored. With
    // no slides numbering starts at 1.
    int32_t next = 1;
    for (size_t i = 0; i < existing->count(); ++i) {
        const std::string name = export_text(static_cast<CLString *>(existing->objectAtIndex(i))
                                          ->lastPathComponent()
                                          ->stringByDeletingPathExtension());
        if (name.size() > 5)
            next = std::max(next, std::atoi(name.c_str() + 5) + 1);
    }
    for (size_t i = 0; i < slides->count(); ++i) {
        auto *description = static_cast<XMLElement *>(slides->objectAtIndex(i));
        const std::string uid = export_descriptionUid(*this, description);
        // Numbers are given in the order the slides are exported below, to the same descriptions
        // that exportSlide accepts. For a repeated uid the first number stands, so links lead to
        // its first slide.
        if (!uid.empty() && included(uid) && branchWithUid(uid) && !_slideNumbers.count(uid))
            _slideNumbers[uid] = next++;
    }
    for (size_t i = 0; i < slides->count(); ++i) {
        // A pool for each slide frees its temporary objects before the next one, so memory does
        // not grow with the number of slides.
        CLAutoreleasePoolScope slidePool;
        exportSlide(static_cast<XMLElement *>(slides->objectAtIndex(i)));
    }

    CLString *author = document->documentAuthor();
    CLString *title = document->documentTitle();
    // A map without a title takes that of the root branch. Author and title fall back to empty
    // strings, so the setters never receive null.
    if (!title || title->length() == 0)
        title = rootTitle;
    packager->setDocumentCreator(author ? author : CLString::stringWithUTF8String(""));
    packager->setDocumentTitle(title ? title : CLString::stringWithUTF8String(""));
    packager->setDocumentRevision("1");
    packager->setDocumentLastModified(author ? author : CLString::stringWithUTF8String(""));
    // Comes last so that the edits made above to slides, layouts and notes are all included.
    packager->commitAllDocuments();
}
