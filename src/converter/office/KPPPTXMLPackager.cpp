/*
 * Reads and writes PowerPoint packages by handing the package to an importer or exporter, and
 * builds the linked parts a presentation needs: slides, slide layouts, notes and a notes master. A
 * new part is made in a fixed pattern: pick a file number above those in use, create the part, add
 * the relationship, then enter the relationship's id in the owner's id list where the format has
 * one. Both public ways of adding a slide end in addSlide, which needs /ppt/presentation.xml in
 * the package, so an export copies the template in first. Between calls the packager remembers the
 * slide id list, its length and largest id, and whether a notes master is present.
 */
#include "converter/office/KPPPTXMLPackager.h"

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/office/KPWordXMLPackager.h"
#include "converter/office/kp_pptxml_export.h"
#include "converter/office/kp_pptxml_import.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLException.h"
#include "core/CLMutableArray.h"
#include "core/CLRef.h"
#include "core/CLString.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cstdlib>
#include <string>

const char *const kCvtImagePrefix = "image";
const char *const kCvtDocumentMediaFolderPath = "media";
const char *const KPcvtWord2HTMLXSLTFileName = "word_to_html.xsl";
const char *const KPcvtPowerPointXSLTFileName = "kp_to_powerpointxml.xsl";
const char *const KPcvtPowerPointLayout2FileName = "KPPPTLayout2.xml";
const char *const KPcvtPowerPointLayout4FileName = "KPPPTLayout4.xml";
const char *const KPcvtPowerPointLayout5FileName = "KPPPTLayout5.xml";
const char *const KPcvtPowerPointLayout2Name = "Zentaly Branch with Picture";
const char *const KPcvtPowerPointLayout4Name = "Zentaly Branch";
const char *const KPcvtPowerPointLayout5Name = "Zentaly MindMap";
const char *const KPcvtPowerPointNotesMasterFileName = "notesMaster1.xml";
const char *const KPcvtPowerPointNotesSlideFileName = "notesSlide1.xml";
const char *const KPcvtPowerPointPPTEmptySlideTemplateFileName = "PPTEmptySlideTemplate.xml";
const char *const KPcvtPowerPointTemplateThemeFileName = "DefaultTheme.xml";
// For slide layouts this short form is passed when an existing part is opened by path, while the
// full form below is used to look layouts up by content type and to create new ones.
const char *const KPcvtContentType_Presentationml_SlideLayout = "presentationml.slideLayout";
const char *const KPcvtContentType_Presentationml_SlideMaster = "presentationml.slideMaster";
const char *const KPcvtContentType_Openxmlformats_Presentationml_PresentationMain
    = "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml";
const char *const KPcvtContentType_Openxmlformats_Presentationml_Slide
    = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
const char *const KPcvtContentType_Openxmlformats_Presentationml_SlideLayout
    = "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml";
const char *const KPcvtContentType_Openxmlformats_Presentationml_NotesMaster
    = "application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml";
const char *const KPcvtContentType_Openxmlformats_Presentationml_NotesSlide
    = "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";
const char *const kCvtButtonShapeTemplate__BUTTON__ID__ = "__BUTTON__ID__";
const char *const kCvtButtonShapeTemplate__BUTTON__TEXT__ = "__BUTTON__TEXT__";
const char *const kCvtButtonShapeTemplate__BUTTON__LINK__ID__ = "__BUTTON__LINK__ID__";
const char *const kCvtButtonShapeTemplate__TEXT__SHAPE__ID__ = "__TEXT__SHAPE__ID__";
const char *const kCvtPictureShapeTemplate__PICTURE__ID__ = "__PICTURE__ID__";
const char *const kCvtPictureShapeTemplate__PICTURE__NAME__ = "__PICTURE__NAME__";
const char *const kCvtPictureShapeTemplate__PICTURE__DESCRIPTION__ = "__PICTURE__DESCRIPTION__";
const char *const kCvtPictureShapeTemplate__PICTURE__TITLE__ = "__PICTURE__TITLE__";
const char *const kCvtPictureShapeTemplate__IMAGE__PART__RELATIONSHIP__ID__ = "__IMAGE__PART__RELATIONSHIP__ID__";
const char *const kCvtPictureShapeTemplate__X__OFF__ = "__X__OFF__";
const char *const kCvtPictureShapeTemplate__Y__OFF__ = "__Y__OFF__";
const char *const kCvtPictureShapeTemplate__CX__EXT__ = "__CX__EXT__";
const char *const kCvtPictureShapeTemplate__CY__EXT__ = "__CY__EXT__";
const char *const kCvtVideoShapeTemplate__VIDEO__ID__ = "__VIDEO__ID__";
const char *const kCvtVideoShapeTemplate__VIDEO__ID2__ = "__VIDEO__ID2__";

namespace {

const char kPresentationPath[] = "/ppt/presentation.xml";
const char kNotesMasterPath[] = "/ppt/notesMasters/notesMaster1.xml";

// For example "/ppt/slideLayouts/slideLayout3.xml" gives "slideLayout3.xml". A null path gives an
// empty string, which spares the callers a null check when they build a relationship target.
std::string fileNameOf(CLString *path)
{
    return path ? std::string(path->lastPathComponent()->UTF8String()) : std::string();
}

// A missing or non-numeric id counts as 0, so such an entry cannot raise the maximum the callers
// compute. The 64-bit type matters because layout ids lie above 2147483648, beyond a signed 32-bit
// integer.
unsigned long long idOf(XMLElement *element)
{
    CLString *value = element->stringValueForAttributeName("id");
    return value ? std::strtoull(value->UTF8String(), nullptr, 10) : 0;
}

// The relationship must be added first, since its id is what ties the entry to a part. An empty id
// leaves the "id" attribute out altogether, which is what a notes master entry needs: it carries
// "r:id" alone.
XMLElement *appendListEntry(XMLElement *list, const char *name, const std::string &id, CLString *relationship)
{
    XMLElement *entry = XMLNode::elementWithName(name);
    if (!id.empty())
        entry->setStringValueForAttributeName(id, "id");
    entry->setStringValueForAttributeName(relationship, "r:id");
    list->addChild(entry);
    return entry;
}

} // namespace

KPPackager *KPPPTXMLPackager::alloc()
{
    return new KPPPTXMLPackager();
}

CLFileWrapper *KPPPTXMLPackager::setupResources()
{
    return setupTemplatesFromResources({ "pptx" });
}

// True is the sole return value and the result of setupResources is not looked at, so a refusal
// can reach the caller only as an exception.
bool KPPPTXMLPackager::canConvertToDocument()
{
    setupResources();
    return true;
}

bool KPPPTXMLPackager::canConvertFromDocumentUsingTemplate(KPPackager *templatePackager)
{
    // The cast also yields null for a null pointer, so a missing template and a template of
    // another format are refused alike.
    if (!dynamic_cast<KPPPTXMLPackager *>(templatePackager))
        raiseForFormat("Template is required to export to %s format");
    setupResources();
    return true;
}

void KPPPTXMLPackager::convertToDocument(MMDocument *document)
{
    CL_PARAM_CHECK_TEXT(document, "doc");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    kp_PPTXML_import importer(converter(), document, this);
    importer.perform();
}

void KPPPTXMLPackager::convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager)
{
    CL_PARAM_CHECK_TEXT(document, "document");
    CL_PARAM_CHECK_TEXT(templatePackager, "tmpl");
    CL_PARAM_CHECK_TEXT(converter(), "_converter");
    // The copy has to come before the exporter runs: slides are entered in the presentation part
    // found in this package, and new parts are numbered after those the template brought along.
    setFileWrapperCopyingTemplate(templatePackager);
    kp_PPTXML_export exporter(converter(), document, this);
    exporter.perform();
}

int KPPPTXMLPackager::getMaxLayoutNumber()
{
    // 11 is the length of "slideLayout", so "slideLayout12.xml" counts as 12. Without any layout
    // the result is 0.
    return largestPartNumberOfType(KPcvtContentType_Openxmlformats_Presentationml_SlideLayout, 11);
}

// Returns the first layout, in the order of the content type's paths, whose p:cSld element has
// exactly this name; case matters. The path is written only on a match, so a caller's variable
// keeps its old value otherwise.
XMLDocument *KPPPTXMLPackager::getSlideLayoutByName(cl_string name, CLString **path)
{
    try {
        const std::string wanted = name.cstr() ? name.cstr() : "";
        CLArray *paths = pathsAtContentType(KPcvtContentType_Openxmlformats_Presentationml_SlideLayout);
        for (size_t i = 0; i < paths->count(); ++i) {
            auto *layoutPath = static_cast<CLString *>(paths->objectAtIndex(i));
            XMLDocument *layout
                = documentAtPathOfficeType(layoutPath, KPcvtContentType_Presentationml_SlideLayout, true, nullptr);
            if (!layout || !layout->rootElement())
                continue;
            CLMutableArray *slides = CLMutableArray::arrayWithCapacity(1);
            cvtOfficeCollectElements(layout->rootElement(), "p:cSld", slides);
            // The root is put in front by hand so that a part whose root is itself p:cSld is
            // matched by its own name first.
            if (layout->rootElement()->name()->isEqualToString("p:cSld"))
                slides->insertObjectAtIndex(layout->rootElement(), 0);
            for (size_t j = 0; j < slides->count(); ++j) {
                CLString *found = static_cast<XMLElement *>(slides->objectAtIndex(j))->stringValueForAttributeName("name");
                if (found && wanted == found->UTF8String()) {
                    if (path)
                        *path = layoutPath;
                    return layout;
                }
            }
        }
    } catch (const cl_exception &) {
    }
    // Reached both when no layout matches and when a cl_exception cut the search short; the caller
    // cannot tell the two apart.
    return nullptr;
}

// The layout's XML is written into a new part, and the relationships hang on that part, not on the
// document passed in. Callers should therefore go on with the returned document.
XMLDocument *KPPPTXMLPackager::powerPoint_addLayoutToMasterSlide(XMLDocument *layout, XMLDocument *master, CLString **path)
{
    CL_PARAM_CHECK_TEXT(layout, "layout");
    CL_PARAM_CHECK_TEXT(master, "master");
    // Numbering from the maximum rather than the count keeps gaps harmless: with slideLayout1.xml
    // and slideLayout5.xml present the next is slideLayout6.xml, not a name that may be taken.
    const int number = getMaxLayoutNumber() + 1;
    const std::string fileName = "slideLayout" + std::to_string(number) + ".xml";
    CLString *partPath = CLString::stringWithUTF8String(("/ppt/slideLayouts/" + fileName).c_str());
    XMLDocument *part = documentAtPathOfficeType(
        partPath, KPcvtContentType_Openxmlformats_Presentationml_SlideLayout, true, layout->XMLData());
    if (path)
        *path = partPath;
    // Master and layout must refer to each other, hence two relationships. Targets are relative to
    // the folder of the part that holds them, so "../slideLayouts/" seen from /ppt/slideMasters
    // leads to /ppt/slideLayouts.
    CLString *relationship
        = addRelationshipDocumentTargetMode("slideLayout", master, "../slideLayouts/" + fileName, "Internal");
    addRelationshipDocumentTargetMode(
        "slideMaster", part, "../slideMasters/" + fileNameOf(pathForDocument(master)), "Internal");

    XMLElement *root = master->rootElement();
    CL_PARAM_CHECK_TEXT(root, "master");
    XMLElement *list = nullptr;
    if (root->name()->isEqualToString("p:sldMaster")) {
        CLArray *lists = root->elementsForName("p:sldLayoutIdLst");
        list = lists->count() ? static_cast<XMLElement *>(lists->lastObject()) : nullptr;
    }
    // Layout ids in PresentationML start at 2147483648, so the first id given to an empty list is
    // 2147483649. If the list already holds 2147483655, the next is 2147483656.
    unsigned long long largest = 2147483648ull;
    if (list) {
        CLArray *entries = list->children();
        for (size_t i = 0; i < entries->count(); ++i) {
            // Children that are not elements, such as white space between entries, fail the cast
            // and are passed over.
            if (auto *entry = dynamic_cast<XMLElement *>(entries->objectAtIndex(i)))
                largest = std::max(largest, idOf(entry));
        }
    } else {
        list = XMLNode::elementWithName("p:sldLayoutIdLst");
        root->addChild(list);
    }
    appendListEntry(list, "p:sldLayoutId", std::to_string(static_cast<unsigned>(largest + 1)), relationship);
    return part;
}

// The unnamed document plays no part, and of the layout path only the file name is used, because
// addSlide supplies the folder itself.
XMLDocument *KPPPTXMLPackager::powerPoint_addSlideToLayout(XMLDocument *slide, XMLDocument *, cl_string layoutPath)
{
    return addSlide(slide, fileNameOf(CLString::stringWithString(layoutPath)));
}

// The layout must already be a part of this package, since its file name is taken from its path
// here.
XMLDocument *KPPPTXMLPackager::powerPoint_addSlideWithXMLDocument(XMLDocument *slide, XMLDocument *layout)
{
    CL_PARAM_CHECK_TEXT(layout, "layout");
    return addSlide(slide, fileNameOf(pathForDocument(layout)));
}

CLData *KPPPTXMLPackager::resourceNamed(const char *name, const char *failure)
{
    CLZipFileWrapper *resources = converter() ? converter()->resources() : nullptr;
    CLFileWrapper *file = resources ? resources->lookupFilenameRecursively(name, true) : nullptr;
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    // Each step above passes null on, so this one check covers a missing converter, missing
    // resources, a missing file and unreadable contents. The text goes through "%s" so that a
    // percent sign in it is not taken as a format.
    CL_ASSERT(bytes, "%s", failure);
    return bytes;
}

// Call this only when the package has no notes master, as the part name is fixed and a new list is
// inserted each time.
void KPPPTXMLPackager::addNotesMaster(XMLDocument *presentation)
{
    XMLDocument *notesMaster = documentAtPathOfficeType(kNotesMasterPath,
        KPcvtContentType_Openxmlformats_Presentationml_NotesMaster, true,
        resourceNamed(KPcvtPowerPointNotesMasterFileName, "failed to load notesMaster1.xml"));
    std::string themeName = "theme1.xml";
    CLData *themeBytes = nullptr;
    // A notes master needs a theme part of its own, so an existing theme1.xml is copied under the
    // first free name from theme2.xml to theme99.xml. With theme1.xml and theme2.xml present the
    // copy becomes theme3.xml. Without theme1.xml the default theme from the resources takes that
    // name.
    if (XMLDocument *theme = documentAtPath("/ppt/theme/theme1.xml")) {
        themeName.clear();
        for (int k = 2; k < 100 && themeName.empty(); ++k) {
            const std::string candidate = "theme" + std::to_string(k) + ".xml";
            if (!documentAtPath("/ppt/theme/" + candidate))
                themeName = candidate;
        }
        if (themeName.empty())
            CLException::raiseFormat(KPConverterException, "The presentation holds too many themes");
        themeBytes = theme->XMLData();
    } else {
        themeBytes = resourceNamed(KPcvtPowerPointTemplateThemeFileName, "failed to load theme1.xml");
    }
    documentAtPathOfficeType("/ppt/theme/" + themeName, "theme", true, themeBytes);
    addRelationshipDocumentTargetMode("theme", notesMaster, "../theme/" + themeName, "Internal");

    CLString *relationship
        = addRelationshipDocumentTargetMode("notesMaster", presentation, "notesMasters/notesMaster1.xml", "Internal");
    XMLElement *list = XMLNode::elementWithName("p:notesMasterIdLst");
    appendListEntry(list, "p:notesMasterId", std::string(), relationship);
    // The schema wants the notes master list straight after the slide master list, which is
    // expected as first child. addSlide has put the slide list at index 1 by then, so this
    // insertion moves it to 2 and gives the order slide masters, notes masters, slides.
    presentation->rootElement()->insertChildAtIndex(list, 1);
}

// Creates the slide with its notes and links both to the rest of the package. The layout is given
// by file name and is not checked for existence; the returned part is the one in the package, not
// the document passed in.
XMLDocument *KPPPTXMLPackager::addSlide(XMLDocument *slide, const std::string &layoutFileName)
{
    CL_PARAM_CHECK_TEXT(slide, "slide");
    XMLDocument *presentation = documentAtPath(kPresentationPath);
    CL_PARAM_CHECK_TEXT(presentation && presentation->rootElement(), "presentation");
    XMLElement *root = presentation->rootElement();

    // 5 is the length of "slide", so with slide7.xml as the highest the new part is slide8.xml.
    const int number = largestPartNumberOfType(KPcvtContentType_Openxmlformats_Presentationml_Slide, 5) + 1;
    const std::string fileName = "slide" + std::to_string(number) + ".xml";
    XMLDocument *part = documentAtPathOfficeType("/ppt/slides/" + fileName,
        KPcvtContentType_Openxmlformats_Presentationml_Slide, true, slide->XMLData());
    CLString *relationship
        = addRelationshipDocumentTargetMode("slide", presentation, "slides/" + fileName, "Internal");

    XMLElement *list = root->firstElementForName("p:sldIdLst");
    if (!list) {
        list = XMLNode::elementWithName("p:sldIdLst");
        root->insertChildAtIndex(list, 1);
    }
    // Slide ids start at 256 in PresentationML, so an empty list yields 255 + 1.
    unsigned long long largest = 255;
    CLArray *entries = list->children();
    // The shortcut holds only for the same list object with an unchanged number of children;
    // otherwise every entry is read again. It keeps a long export from walking the whole list for
    // each slide.
    if (_slideIdList.get() == list && entries->count() == _slideIdCount) {
        // The list is as the last slide left it, but for ids other code may
        // have set on its last entry.
        largest = _largestSlideId;
        // If the last slide got 260 and other code then changed its entry to 300, the next id is
        // 301.
        if (auto *last = dynamic_cast<XMLElement *>(entries->lastObject()))
            largest = std::max(largest, idOf(last));
    } else {
        for (size_t i = 0; i < entries->count(); ++i) {
            if (auto *entry = dynamic_cast<XMLElement *>(entries->objectAtIndex(i)))
                largest = std::max(largest, idOf(entry));
        }
    }
    appendListEntry(list, "p:sldId", std::to_string(largest + 1), relationship);
    // Holding a reference keeps the list alive, so the pointer comparison on the next call cannot
    // be fooled by another element at the same address.
    _slideIdList = CLRef<XMLElement>::retaining(list);
    // Counted after the append, so the next call finds a match unless children were added or
    // removed in between.
    _slideIdCount = list->children()->count();
    _largestSlideId = largest + 1;
    // A slide's XML does not name its layout; this relationship alone binds the two.
    addRelationshipDocumentTargetMode("slideLayout", part, "../slideLayouts/" + layoutFileName, "Internal");

    if (!_hasNotesMaster && pathsAtContentType(KPcvtContentType_Openxmlformats_Presentationml_NotesMaster)->count() == 0)
        addNotesMaster(presentation);
    // Set whether the notes master came from the template or was just added, so later slides skip
    // the search. If adding it throws, the flag stays false and the next slide tries again.
    _hasNotesMaster = true;

    // Notes are numbered like their slide unless a template's notes of
    // another slide already hold that name; those are never overwritten.
    int notesNumber = number;
    // For slide 4 with notesSlide4.xml already taken, the notes become notesSlide5.xml. The
    // numbers may differ because the relationships below, not the names, join notes and slide.
    while (documentAtPath("/ppt/notesSlides/notesSlide" + std::to_string(notesNumber) + ".xml"))
        ++notesNumber;
    const std::string notesName = "notesSlide" + std::to_string(notesNumber) + ".xml";
    XMLDocument *notes = documentAtPathOfficeType("/ppt/notesSlides/" + notesName,
        KPcvtContentType_Openxmlformats_Presentationml_NotesSlide, true,
        resourceNamed(KPcvtPowerPointNotesSlideFileName, "failed to load notesSlide1.xml"));
    addRelationshipDocumentTargetMode("notesMaster", notes, "../notesMasters/notesMaster1.xml", "Internal");
    // Notes and slide must refer to each other, so this relationship and the next belong together.
    addRelationshipDocumentTargetMode("slide", notes, "../slides/" + fileName, "Internal");
    addRelationshipDocumentTargetMode("notesSlide", part, "../notesSlides/" + notesName, "Internal");
    return part;
}
