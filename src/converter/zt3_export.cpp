/*
 * Turns the intermediate mind map held by an MMDocument into the native package of a ZT3Packager.
 * perform() drives one run: it sets the paths and layout pairs the helpers read, clears the
 * template's branches, copies document data, and then walks the source's roots depth first, making
 * each native branch before filling it. Content elements and their styles live in separate
 * documents joined by uid, so an item must have its final uid before a style node is requested for
 * it. Files a branch refers to are copied out of the source, either as package resources or, for
 * pictures, into an outside folder. Committing the target comes last.
 */
#include "converter/zt3_export.h"

#include "converter/ConverterFiles.h"
#include "converter/ConverterXML.h"
#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_node.h"
#include "converter/kp_style.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLException.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace zt3exportdetail {


// Wraps the bytes in a new file wrapper instead of passing on the source's own, so the target can
// name and hold the file without touching the source package. The result is autoreleased: a caller
// that needs it longer has to hand it to an owner.
CLFileWrapper *namedCopy(CLData *bytes, CLString *name)
{
    CLFileWrapper *copy = CLFileWrapper::alloc()->initRegularFileWithContents(CLData::dataWithData(bytes));
    copy->setPreferredFilename(name);
    copy->setFilename(name);
    return copy->autorelease();
}

// The length is passed explicitly, so zero bytes inside the data survive. The flat RTFD case in
// exportTextNotes depends on that.
std::string bytesOf(CLData *data)
{
    return std::string(static_cast<const char *>(data->bytes()), data->length());
}

// Reads the number that directly follows the first occurrence of word: "\width240\height180" with
// "\width" gives 240. A missing word gives -1, a word without digits behind it gives 0.
int integerAfter(const std::string &text, const char *word)
{
    const size_t at = text.find(word);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::char_traits<char>::length(word));
}

// Turns the attachment group of a linked picture back into an INCLUDEPICTURE
// field. The group is found by the picture's name in its note; the field names
// the resource it was stored as, which differs when another note's picture
// took that name first.
void rewritePictureGroup(std::string &rtf, const std::string &name, const std::string &stored)
{
    // rtf is changed in place. If the opening or the tail of a group can't be found, the text
    // stays as it was.
    const std::string opening = "{{\\NeXTGraphic ";
    const size_t named = rtf.find(name);
    // The opening stands before the name, so the search runs backwards from where an opening that
    // ends at the name would begin. A name nearer to the start of the text than the opening's 15
    // characters can't belong to a group. If the name doesn't occur at all, the last group still
    // in the text is taken.
    const size_t start = named == std::string::npos ? rtf.rfind(opening)
        : named < opening.size()                     ? std::string::npos
                                                     : rtf.rfind(opening, named - opening.size() + 1);
    if (start == std::string::npos)
        return;
    // The group ends in three bytes: the inner brace, the raw byte 0xAC that holds the
    // attachment's place in the text, and the outer brace. That is why end + 3 is used below for
    // both the copy and the replacement.
    const size_t end = rtf.find("}\xAC}", start + opening.size());
    if (end == std::string::npos)
        return;
    const std::string group = rtf.substr(start, end + 3 - start);
    // Size words are carried over only if the group has them. A group with \width240 and
    // \height180 becomes {\sslinkpictw240\sslinkpicth180{\field...}}; the brace opened here is
    // closed by the last one of the field text.
    std::string field = "{";
    if (group.find("\\width") != std::string::npos)
        field += "\\sslinkpictw" + std::to_string(integerAfter(group, "\\width"));
    if (group.find("\\height") != std::string::npos)
        field += "\\sslinkpicth" + std::to_string(integerAfter(group, "\\height"));
    // The four backslashes leave two in the RTF, which is RTF's escape for one literal backslash,
    // so the field instruction reads INCLUDEPICTURE name \d. The result part stays empty.
    field += "{\\field{\\fldinst INCLUDEPICTURE " + stored + " \\\\d}{\\fldrslt}}}";
    rtf.replace(start, end + 3 - start, field);
}

// A floating item keeps the identity it came with, by which its styles and the
// program's own references find it again.
void keepIdentity(kp_reference &source, zt3_node &made)
{
    // Call this before requesting a style node for made, since those nodes are looked up by uid. A
    // source without a uid leaves made as it is.
    if (CLString *uid = source.uid())
        made.setUid(UUID2GUID(uid));
}

// The intermediate point of a branch's place, under the native names of a root
// or of a branch beside its parent.
void exportPosition(kp_style &style, zt3_node &native, bool root)
{
    CLString *point = style.stringValueForStyleAttributeName(zt3fields::intermediatePosition);
    double x = 0;
    double y = 0;
    // Both numbers must parse, otherwise no position is written. "{12.50, -40}" becomes "12.5" and
    // "-40", because %.10g drops trailing zeros.
    if (!point || std::sscanf(point->UTF8String(), "{%lf, %lf}", &x, &y) != 2)
        return;
    const zt3fields::Position &keys = root ? zt3fields::rootPosition : zt3fields::branchPosition;
    native.setPropertyValue(keys.x, CLString::stringWithFormat("%.10g", x));
    native.setPropertyValue(keys.y, CLString::stringWithFormat("%.10g", y));
}

} // namespace zt3exportdetail

using namespace zt3exportdetail;

// Gives a uid the braced form 8-4-4-4-12. Null stays null, a text already in braces is returned
// unchanged, and so is anything that isn't 32 hex digits once the dashes are removed. Letter case
// is kept. Branches and the connections that point at them both pass through here, so equal uids
// stay equal after the conversion.
CLString *UUID2GUID(cl_string text)
{
    if (text.isNull())
        return nullptr;
    const std::string input = text.cstr();
    if (!input.empty() && input.front() == '{' && input.back() == '}')
        return text.clString();
    std::string digits;
    for (char c : input) {
        if (c != '-')
            digits += c;
    }
    if (digits.size() != 32)
        return text.clString();
    std::string guid = "{";
    for (size_t i = 0; i < 32; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(digits[i])))
            return text.clString();
        // i counts digits without dashes, so a dash goes in before digits 8, 12, 16 and 20,
        // wherever the input had its own.
        if (i == 8 || i == 12 || i == 16 || i == 20)
            guid += '-';
        guid += digits[i];
    }
    return CLString::stringWithUTF8String((guid + "}").c_str());
}

// A fixed mapping, not a formula: 4 gives "1", 8 gives "16", 12 gives "32". Null, text without a
// number and other values give "0".
CLString *kppos2ztpos(cl_string code)
{
    const int value = code.isNull() ? 0 : std::atoi(code.cstr());
    const unsigned position = value == 4 ? 1 : value == 8 ? 16 : value == 12 ? 32 : 0;
    return CLString::stringWithFormat("%u", position);
}

// The pointers are only stored here and are first used in perform(), so the three objects have to
// stay alive until that has returned.
zt3_export::zt3_export(KPConverter *converter, MMDocument *source, ZT3Packager *target)
    : _converter(converter)
    , _source(source)
    , _target(target)
{
}

// The order matters. Layout pairs, main document, base path and resources folder come first
// because the helpers read them as members, and the old branches go before new ones are added. A
// source without root branches ends the run with an exception.
void zt3_export::perform()
{
    // The layout in which floating comments and pictures get their offset from the parent.
    _currentLayout = "mindmap.styles";
    _target->preloadStyles();
    _source->preloadStyles();
    _layouts = kpLayoutPairs(_source->fileWrapper(), false);
    _main = _target->documentAtPath("ZentalyData");
    CL_PARAM_CHECK_TEXT(_main, "document");
    CLString *output = _converter->outputFilePath();
    CL_PARAM_CHECK_TEXT(output, "basepath");
    _basePath = cvtAbsolutePath(output);
    if (CLString *folder = _converter->propertyString("OutputResourcesFilePath"))
        _resourcesFolder = cvtAbsolutePath(folder);

    // The target starts from a template that may bring branches of its own. They are detached
    // first, or they would stand in the result beside the source's roots.
    CLArray *templateBranches = zt3_childPath(_main->rootElement(), "document/docnode/subbranches.list/branch");
    for (size_t i = 0; i < templateBranches->count(); ++i)
        static_cast<XMLElement *>(templateBranches->objectAtIndex(i))->detach();

    setDocumentCalendar(_source->calendar());
    CLArray *roots = _source->rootBranches();
    CL_PARAM_CHECK_TEXT(roots, "branches");
    if (roots->count() == 0)
        CLException::raiseFormat(KPConverterException, "Could not find any root branch in document");

    // The source may hold its preview under either name; "preview" is preferred and the copy is
    // stored as "preview.png" in both cases. The target's old file is removed first so the new one
    // can take its name. Without preview bytes the target's file stays.
    CLFileWrapper *preview = _source->fileWrapper()->lookupFilename("preview");
    if (!preview)
        preview = _source->fileWrapper()->lookupFilename("preview.png");
    if (CLData *bytes = preview ? preview->regularFileContents() : nullptr) {
        if (CLFileWrapper *old = _target->fileWrapper()->lookupFilename("preview.png"))
            _target->fileWrapper()->removeFileWrapper(old);
        _target->fileWrapper()->addFileWrapper(namedCopy(bytes, CLString::stringWithString("preview.png")));
    }

    _target->setDocumentAuthor(_source->documentAuthor());
    _target->setDocumentCategory(_source->documentCategory());
    _target->setDocumentComments(_source->documentComments());
    _target->setDocumentCompany(_source->documentCompany());
    _target->setDocumentKeywords(_source->documentKeywords());
    _target->setDocumentManager(_source->documentManager());
    _target->setDocumentSubject(_source->documentSubject());
    _target->setDocumentTitle(_source->documentTitle());

    exportStyles();

    CLArray *pictures = _source->floatingPictures();
    CLArray *comments = _source->floatingComments();
    if (pictures->count() > 0 || comments->count() > 0) {
        // Floating items of the document itself hang on the docnode. It is wrapped as a branch so
        // that the same two helpers serve it, and it is required only when there is something to
        // attach.
        CLArray *docnodes = zt3_childPath(_main->rootElement(), "document/docnode");
        auto *docnode = docnodes->count() > 0 ? static_cast<XMLElement *>(docnodes->objectAtIndex(0)) : nullptr;
        CL_PARAM_CHECK_TEXT(docnode, "doc_node");
        zt3_branch node(docnode);
        exportFloatingPictures(pictures, node);
        exportFloatingComments(comments, node);
    }

    for (size_t i = 0; i < roots->count(); ++i) {
        kp_branch branch(static_cast<XMLElement *>(roots->objectAtIndex(i)));
        // A root without a uid gets a new one here. It is already in braces, so UUID2GUID passes
        // it through.
        CLString *uid = branch.uid() ? branch.uid() : CLString::bracketedUUID();
        zt3_branch made(_target->addRootBranchWithTitleUUID(branch.title(), UUID2GUID(uid)));
        exportBranchContentToBranch(branch, made);
    }

    exportTaskResources();
    exportProject();
    // macOS archiving tools add this folder for their own metadata; it is no part of the map.
    if (CLFileWrapper *junk = _target->fileWrapper()->lookupFilename("__MACOSX"))
        _target->fileWrapper()->removeFileWrapper(junk);

    CLString *base = _source->documentBaseStyle("document.styles");
    if (base && base->hasSuffix(".kpstyle")) {
        // Only the bare file name counts, in lower case and with the native extension:
        // "themes/Classic.kpstyle" becomes "classic.styles". A name shorter than six characters
        // leaves the target's base style unchanged.
        CLString *name = base->lastPathComponent()->stringByDeletingPathExtension();
        if (name->length() >= 6)
            _target->setDocumentBaseStyle(name->lowercaseString()->stringByAppendingPathExtension("styles"), "common.styles");
    }
    exportUserSettings();
    exportBibliography();
    if (CLData *legend = _source->legendData())
        _target->setLegendData(legend);
    // Has to stay behind the last step that changes the target's documents.
    _target->commitAllDocuments();
}

// Needs _basePath, the absolute path of the output file, which perform() sets before any file is
// placed.
CLString *zt3_export::relativeToBase(CLString *path)
{
    return path->relativePathWithLocation(_basePath);
}

// Finds the picture and stores its bytes, preferably in the outside resources folder, otherwise
// inside the package. A null relativePath in the result means that nothing was placed, and callers
// test exactly that; embedded tells the two destinations apart.
zt3_export::PlacedFile zt3_export::placePicture(CLString *uri)
{
    PlacedFile placed;
    CLFileWrapper *file = uri ? locateImage(uri, 0, 0) : nullptr;
    CLData *bytes = file ? file->regularFileContents() : nullptr;
    if (!bytes)
        return placed;
    // The wrapper's own names win over the last part of the uri.
    CLString *name = file->filename() ? file->filename() : file->preferredFilename();
    if (!name)
        name = uri->lastPathComponent();
    bool isFolder = false;
    CLFileManager *files = CLFileManager::defaultManager();
    if (_resourcesFolder) {
        // A missing folder is created. If that fails, or if the path exists but is a plain file,
        // isFolder stays false and the picture goes into the package instead. A failed write into
        // the folder falls through to the same place.
        const bool exists = files->fileExistsAtPathIsDirectory(_resourcesFolder, &isFolder);
        if (!exists)
            isFolder = files->createDirectoryAtPathAttributes(_resourcesFolder, nullptr);
    }
    if (isFolder) {
        // A free name: two pictures of one name, or a user's file, are not replaced.
        placed.path = cvtWriteFreeFile(_resourcesFolder, name, bytes);
        if (placed.path) {
            placed.relativePath = relativeToBase(placed.path);
            return placed;
        }
    }
    CLFileWrapper *stored = _target->addResource(namedCopy(bytes, name));
    if (!stored || !stored->filename())
        return placed;
    // The path comes from the stored wrapper, not from name, because a resource may be kept under
    // another name when its own is taken.
    placed.path = stored->filename();
    placed.relativePath = relativeToBase(placed.path);
    placed.embedded = true;
    return placed;
}

// Tries the source package first, then asks the host through the converter, and only then falls
// back to the document preview, for uris with the preview prefix. Null means that none of them had
// the picture.
CLFileWrapper *zt3_export::locateImage(cl_string uri, int width, int height)
{
    if (CLFileWrapper *found = _source->lookupFile(uri.clString()))
        return found;
    if (CLFileWrapper *asked = _converter->askMissingImage(uri, "image/png", width, height))
        return asked;
    if (uri.clString()->hasPrefix("kpcvt://MindMapPreview/")) {
        if (CLFileWrapper *preview = _source->fileWrapper()->lookupFilename("preview")) {
            // placePicture takes the file's name from the wrapper, so this gives the stored
            // picture an extension. It renames the wrapper in the source document itself, not a
            // copy.
            preview->setFilename("preview.jpg");
            return preview;
        }
        return _source->fileWrapper()->lookupFilename("preview.png");
    }
    return nullptr;
}

// Returns the new picture element, or null if the file couldn't be placed, in which case the
// target branch is unchanged. The uid is set before returning because the caller goes on to write
// a style for it.
XMLElement *zt3_export::exportBranchPicture(XMLElement *pictureReference, zt3_branch &target)
{
    kp_reference reference(pictureReference);
    const PlacedFile placed = placePicture(reference.target());
    if (!placed.relativePath)
        return nullptr;
    zt3_node picture(target.addBranchPicture(reference.title(), placed.path, placed.relativePath, placed.embedded));
    keepIdentity(reference, picture);
    if (!reference.includeInExport())
        picture.setIncludeInExport(false);
    return picture.obj();
}

// Copies size and orientation to the style node of a picture that already has its final uid. The
// prefix selects the property family, so "branchpicture" leads to "branchpicture.width" and
// "floatingpicture" to "floatingpicture.width". With neither source style present, no native node
// is created.
void zt3_export::exportPictureStyle(XMLElement *reference, const char *prefix, XMLElement *picture)
{
    XMLElement *shared = _source->styleForBranchCreatesIfNeeded(reference, "shared.styles", false);
    // The reader of the native package leaves the orientation in the document styles.
    XMLElement *document = _source->styleForBranchCreatesIfNeeded(reference, "document.styles", false);
    if (!shared && !document)
        return;
    zt3_node node(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(zt3_node(picture).uid(), "common.styles", true));
    const std::string base = prefix;
    double width = 0;
    double height = 0;
    CLString *size = shared ? kp_style(shared).stringValueForStyleAttributeName("picture.size") : nullptr;
    if (size && std::sscanf(size->UTF8String(), "{%lf, %lf}", &width, &height) == 2) {
        node.setPropertyValue((base + ".width").c_str(), CLString::stringWithFormat("%.10g", width));
        node.setPropertyValue((base + ".height").c_str(), CLString::stringWithFormat("%.10g", height));
    }
    CLString *orientation = shared ? kp_style(shared).stringValueForStyleAttributeName("picture.orientation") : nullptr;
    // An orientation in the shared style wins; the document style is asked only when the shared
    // one has none.
    if (!orientation && document)
        orientation = kp_style(document).stringValueForStyleAttributeName("picture.orientation");
    if (orientation)
        node.setPropertyValue((base + ".rotatefliptype").c_str(), orientation);
}

void zt3_export::exportPicturePosition(kp_branch &source, zt3_branch &target)
{
    // A position found in any of these layouts goes to the same property in common.styles, so the
    // last layout in the list that has one decides.
    for (const char *layout : { "mindmap.styles", "leftright.styles", "rightleft.style", "topdown.styles",
             "outline.styles", "document.styles" }) {
        XMLElement *style = _source->styleForBranchCreatesIfNeeded(source.obj(), layout, false);
        CLString *position = style ? kp_style(style).picturePosition() : nullptr;
        if (!position)
            continue;
        zt3_node(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), "common.styles", true))
            .setPropertyValue("branch.layout.picture.pos", kppos2ztpos(position));
    }
}

// Fills one native branch and then its children by calling itself, so the depth of the calls
// follows the depth of the map. The target must already carry its final uid, because the style
// nodes at the end are requested with it.
void zt3_export::exportBranchContentToBranch(kp_branch &source, zt3_branch &target)
{
    if (CLString *comment = source.comment())
        target.setPropertyValue("branch.comment", comment);
    exportFloatingComments(source.floatingComments(), target);
    exportFloatingPictures(source.floatingPictures(), target);

    if (XMLElement *reference = source.picture()) {
        if (XMLElement *picture = exportBranchPicture(reference, target))
            exportPictureStyle(reference, "branchpicture", picture);
        // Stands outside the inner check, so the position is written even if the picture couldn't
        // be placed.
        exportPicturePosition(source, target);
    }

    exportIcons(source.icons(), target);
    exportTextNotes(source.textNotes(), target);
    exportConnections(source.connections(), target);
    exportAttachments(source.attachments(), target);
    exportTask(source, target);

    CLString *startResolution = nullptr;
    CLString *endResolution = nullptr;
    // Task dates take precedence: the branch's own dates are read only if there is no task start.
    // The two resolution variables are filled by the calls that fetch the dates, so those must run
    // before the variables are used.
    if (CLString *start = source.startTaskDate(&startResolution)) {
        CLString *end = source.endTaskDate(&endResolution);
        CLString *end2 = source.endTaskDate2();
        // A second end date selects exportDates, which takes all three dates but no resolutions;
        // without one, exportTaskDates gets both resolutions.
        if (end2)
            exportDates(start, end, end2, target);
        else
            exportTaskDates(start, end, startResolution, endResolution, target);
    } else if (CLString *own = source.startDate()) {
        exportDates(own, source.endDate(), source.endDate2(), target);
    }

    CLArray *children = source.subbranches();
    for (size_t i = 0; i < children->count(); ++i) {
        kp_branch child(static_cast<XMLElement *>(children->objectAtIndex(i)));
        zt3_branch made(target.addBranchWithTitleUUID(child.title(), UUID2GUID(child.uid())));
        exportBranchContentToBranch(child, made);
    }

    // The source says "1" where the native format writes "-1" for true, as in exportUserSettings.
    // A branch that isn't collapsed gets no entry.
    XMLElement *documentStyle = _source->styleForBranchCreatesIfNeeded(source.obj(), "document.styles", false);
    CLString *collapsed = documentStyle ? kp_style(documentStyle).stringValueForStyleAttributeName("branch.collapsed") : nullptr;
    if (collapsed && collapsed->isEqualToString("1"))
        zt3_node(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), "user.styles", true))
            .setPropertyValue("branch.collapsed", "-1");

    // The source side is asked without creating, so a native node comes into being only for
    // layouts in which this branch has a style. A branch without a parent is a root and gets its
    // position under the root names.
    for (const KPLayoutPair &layout : _layouts) {
        if (XMLElement *node = _source->styleNodeForUIDAndLayoutCreatesIfNeeded(source.uid(), layout.intermediate, false)) {
            kp_style style(node);
            zt3_node native(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), layout.native, true));
            exportStyleToStyle(style, native);
            exportPosition(style, native, !source.parentBranch());
        }
    }
    // The native branch text is an element with its own uid and its own style node, so the shared
    // style is applied twice: once to the branch and once to its text.
    if (XMLElement *node = _source->styleNodeForUIDAndLayoutCreatesIfNeeded(source.uid(), "shared.styles", false)) {
        kp_style style(node);
        zt3_node branchNode(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(target.uid(), "common.styles", true));
        exportStyleToStyle(style, branchNode);
        auto *text = static_cast<XMLElement *>(zt3_childPath(target.obj(), "branchcontent.list/branchtext")->lastObject());
        if (text) {
            zt3_node textNode(
                _target->styleNodeForUIDAndLayoutCreatesIfNeeded(zt3_node(text).uid(), "common.styles", true));
            exportStyleToStyle(style, textNode);
        }
    }
}

// Also used for the docnode. The uid is settled before the style node is requested. Each comment
// gets the same offset from its parent, 100 and -40, in _currentLayout.
void zt3_export::exportFloatingComments(CLArray *comments, zt3_branch &target)
{
    for (size_t i = 0; comments && i < comments->count(); ++i) {
        kp_reference reference(static_cast<XMLElement *>(comments->objectAtIndex(i)));
        zt3_node made(target.addFloatingComment(reference.title()));
        keepIdentity(reference, made);
        if (!reference.includeInExport())
            made.setIncludeInExport(false);
        zt3_node style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(made.uid(), _currentLayout, true));
        style.setPropertyValue("floatingtext.parentoffsetx", "100");
        style.setPropertyValue("floatingtext.parentoffsety", "-40");
    }
}

void zt3_export::exportFloatingPictures(CLArray *pictures, zt3_branch &target)
{
    for (size_t i = 0; pictures && i < pictures->count(); ++i) {
        kp_reference reference(static_cast<XMLElement *>(pictures->objectAtIndex(i)));
        const PlacedFile placed = placePicture(reference.target());
        // A picture that couldn't be placed is left out entirely, with no empty element or style.
        if (!placed.relativePath)
            continue;
        zt3_node made(target.addFloatingPicture(reference.title(), placed.path, placed.relativePath, placed.embedded));
        keepIdentity(reference, made);
        if (!reference.includeInExport())
            made.setIncludeInExport(false);
        // Size and orientation go to common.styles, while the offset below belongs to
        // _currentLayout only.
        exportPictureStyle(reference.obj(), "floatingpicture", made.obj());
        zt3_node style(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(made.uid(), _currentLayout, true));
        style.setPropertyValue("floatingpicture.parentoffsetx", "100");
        style.setPropertyValue("floatingpicture.parentoffsety", "-40");
    }
}

// Stores each note as RTF, HTML or both under new names in the package's text folder. Only targets
// inside the source package, marked "local:", are taken; others are skipped.
void zt3_export::exportTextNotes(CLArray *notes, zt3_branch &target)
{
    for (size_t i = 0; notes && i < notes->count(); ++i) {
        kp_reference reference(static_cast<XMLElement *>(notes->objectAtIndex(i)));
        CLString *where = reference.target();
        if (!where->hasPrefix("local:"))
            continue;
        CLString *name = where->substringFromIndex(6);
        CLString *extension = name->pathExtension();
        CLString *rtfName = nullptr;
        CLString *htmlName = nullptr;
        // Derives the two candidate files from one target. "a.html" is looked up as HTML only,
        // "a.rtf" has "a.html" beside it, and another extension is kept whole, so "a.rtfd" goes
        // with "a.rtfd.html".
        if (extension->isEqualToString("html")) {
            htmlName = name;
        } else {
            rtfName = name;
            htmlName = extension->isEqualToString("rtf")
                ? name->stringByDeletingPathExtension()->stringByAppendingPathExtension("html")
                : name->stringByAppendingPathExtension("html");
        }
        CLFileWrapper *rtfFile = rtfName ? _source->fileWrapper()->lookupFileWrapperAtPath(rtfName) : nullptr;
        CLFileWrapper *htmlFile = _source->fileWrapper()->lookupFileWrapperAtPath(htmlName);

        // Creates the note element for one stored stream and appends it to the target's resource
        // list, which is made if missing. It runs at most once per source note.
        auto addNote = [&](CLString *stream) {
            XMLElement *note = XMLNode::elementWithName("branchtextnote");
            note->setStringValueForAttributeName(stream, "rtfstream");
            zt3_node wrapper(note);
            if (!reference.includeInExport())
                wrapper.setIncludeInExport(false);
            wrapper.setPropertyValue("branchtextnote.text", reference.title());
            cvtFirstOrNewChild(target.obj(), "branchresources.list")->addChild(note);
            return note;
        };
        bool written = false;
        if (rtfFile) {
            // A folder is an RTFD package: its text is in TXT.rtf and its pictures lie beside it.
            // A plain file is the text itself.
            CLFileWrapper *text = rtfFile->isDirectory() ? rtfFile->lookupFilename("TXT.rtf") : rtfFile;
            CLData *bytes = text ? text->regularFileContents() : nullptr;
            if (bytes) {
                CLString *stream = CLString::stringWithFormat("text\\%s.rtf", CLString::bracketedUUID()->UTF8String());
                // The element must exist before the loop, which adds the linked files to it.
                XMLElement *note = addNote(stream);
                std::string rtf = bytesOf(bytes);
                CLArray *linked = rtfFile->isDirectory() ? rtfFile->fileWrappers()->allKeys() : nullptr;
                bool anyLinked = false;
                for (size_t k = 0; linked && k < linked->count(); ++k) {
                    auto *key = static_cast<CLString *>(linked->objectAtIndex(k));
                    if (key->isEqualToString("TXT.rtf"))
                        continue;
                    auto *entry = static_cast<CLFileWrapper *>(rtfFile->fileWrappers()->objectForKey(key));
                    CLData *entryBytes = entry->regularFileContents();
                    if (!entryBytes)
                        continue;
                    CLFileWrapper *resource = _target->addResource(namedCopy(entryBytes, key));
                    if (!resource || !resource->filename())
                        continue;
                    anyLinked = true;
                    cvtFirstOrNewChild(note, "LinkedFiles.list")
                        ->addChild(fileHandleElementWithPathEmbed(resource->filename(),
                            relativeToBase(resource->filename()), true));
                    // The note's text knows the picture by its key in the folder, the package by
                    // the stored name, so both are passed. Each round edits the same string, which
                    // is why the text is stored only after the loop.
                    rewritePictureGroup(rtf, key->UTF8String(), resource->filename()->UTF8String());
                }
                // A flat RTFD holds its RTF inside binary data that begins with "rtfd". The text
                // is cut from "{\rtf1" up to the next zero byte, or to the end if there is none.
                if (!anyLinked && rtf.compare(0, 4, "rtfd") == 0) {
                    const size_t begin = rtf.find("{\\rtf1");
                    if (begin != std::string::npos)
                        rtf = rtf.substr(begin, rtf.find('\0', begin) - begin);
                }
                CLFileWrapper *stored = _target->fileWrapper()->addFileWrapperAtPath(stream->stringByStandardizingPath());
                stored->setRegularFileContents(CLData::dataWithBytesLength(rtf.data(), rtf.size()));
                written = true;
            }
        }
        CLData *html = htmlFile ? htmlFile->regularFileContents() : nullptr;
        if (html) {
            CLString *stream = CLString::stringWithFormat("text\\%s.html", CLString::bracketedUUID()->UTF8String());
            _target->fileWrapper()->addFileWrapperAtPath(stream->stringByStandardizingPath())
                ->setRegularFileContents(CLData::dataWithData(html));
            // The HTML gets a note element of its own only if no RTF was written, so one source
            // note doesn't show up as two.
            if (!written)
                addNote(stream);
        }
    }
}

// Splits attachments into hyperlinks and files. Quotation marks are dropped from the target first,
// before its beginning is compared.
void zt3_export::exportAttachments(CLArray *attachments, zt3_branch &target)
{
    for (size_t i = 0; attachments && i < attachments->count(); ++i) {
        kp_reference reference(static_cast<XMLElement *>(attachments->objectAtIndex(i)));
        std::string where;
        for (char c : std::string(reference.target()->UTF8String())) {
            if (c != '"')
                where += c;
        }
        CLString *type = reference.type();
        // rfind with position 0 tests the beginning only. The types "web" and "mail" make a
        // hyperlink even of a target with none of these prefixes.
        const bool web = where.rfind("mailto", 0) == 0 || where.rfind("http://", 0) == 0
            || where.rfind("https://", 0) == 0 || where.rfind("ftp://", 0) == 0 || type->isEqualToString("web")
            || type->isEqualToString("mail");
        XMLElement *made = nullptr;
        if (web) {
            made = target.addHyperlink(reference.title(), where.c_str());
        } else {
            if (where.rfind("file://", 0) == 0)
                where = where.substr(7);
            else if (where.rfind("file:", 0) == 0)
                where = where.substr(5);
            CLString *path = CLString::stringWithUTF8String(where.c_str());
            bool embedded = false;
            if (path->hasPrefix("local:")) {
                if (CLFileWrapper *file = _source->lookupFile(path)) {
                    CLData *bytes = file->regularFileContents();
                    CLString *name = file->filename() ? file->filename() : file->preferredFilename();
                    CLFileWrapper *resource = bytes && name ? _target->addResource(namedCopy(bytes, name)) : nullptr;
                    // path and embedded change together, and only once the file is really stored
                    // as a resource.
                    if (resource && resource->filename()) {
                        path = resource->filename();
                        embedded = true;
                    }
                }
            }
            made = target.addAttachment(reference.title(), path, relativeToBase(path), embedded);
        }
        if (!reference.includeInExport())
            zt3_node(made).setIncludeInExport(false);
    }
}

// Collects the identifiers into one list such as "flag;star" and sets it on the branch in a single
// call. An identifier without picture bytes in the source is still listed; only its icon item is
// left out.
void zt3_export::exportIcons(CLArray *identifiers, zt3_branch &target)
{
    std::string joined;
    for (size_t i = 0; identifiers && i < identifiers->count(); ++i) {
        auto *identifier = dynamic_cast<CLString *>(identifiers->objectAtIndex(i));
        if (!identifier)
            continue;
        XMLElement *item = _source->iconItemWithId(identifier);
        CLString *where = item ? item->stringValueForAttributeName("target") : nullptr;
        CLFileWrapper *file = where ? _source->lookupFile(where) : nullptr;
        CLData *bytes = file ? file->regularFileContents() : nullptr;
        if (bytes) {
            // The resource is named after the last part of the path: "local:icons/flag.png"
            // becomes "flag.png".
            CLString *name = where->hasPrefix("local:") ? where->substringFromIndex(6)->lastPathComponent() : where;
            CLFileWrapper *resource = _target->addResource(namedCopy(bytes, name));
            if (resource && resource->filename()) {
                CLString *title = item->stringValueForAttributeName("title");
                _target->addIconItemPictureWithTitleFile(identifier, title ? title : identifier, resource->filename(), true);
            }
        }
        if (!joined.empty())
            joined += ";";
        joined += identifier->UTF8String();
    }
    if (!joined.empty())
        target.addIcon(joined.c_str());
}

void zt3_export::exportConnections(CLArray *connections, zt3_branch &target)
{
    for (size_t i = 0; connections && i < connections->count(); ++i) {
        kp_reference reference(static_cast<XMLElement *>(connections->objectAtIndex(i)));
        CLString *destination = reference.obj()->stringValueForAttributeName("target");
        if (!destination)
            continue;
        // The prefix is cut off so that the bare uid goes through the same conversion as the uid
        // of the branch it names.
        if (destination->hasPrefix("branch:"))
            destination = destination->substringFromIndex(7);
        XMLElement *link = reference.relatedLink();
        CLString *file = link ? link->stringValueForAttributeName("target") : nullptr;
        // A related link to a file makes the connection an external one. Without such a link, or
        // with an empty path after "file:", it stays inside the map.
        CLString *path = file && file->hasPrefix("file:") ? file->substringFromIndex(5) : nullptr;
        zt3_node made(path && path->length() > 0
                ? target.addExternalConnection(UUID2GUID(destination), reference.title(), path, relativeToBase(path))
                : target.addConnection(UUID2GUID(destination), reference.title()));
        CLString *uid = reference.uid();
        // Styles are found by uid, so a connection without one has no style to carry over.
        if (!uid)
            continue;
        // The uid is set as it stands, without UUID2GUID, and the native style node below is
        // requested with the same text, so the two match.
        made.setUid(uid);
        if (XMLElement *style = _source->styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "document.styles", false)) {
            kp_style source(style);
            zt3_node native(_target->styleNodeForUIDAndLayoutCreatesIfNeeded(uid, "common.styles", true));
            exportStyleToStyle(source, native);
        }
    }
}

// The origin, build and packed marks are written before the early return further down, so they are
// set even if the source has no settings at all.
void zt3_export::exportUserSettings()
{
    CLMutableDictionary *settings = _source->uiSettings(false);
    // This program wrote the package, whatever the template says; the packed
    // flag is the source document's.
    XMLElement *document = _main->rootElement()->firstElementForName("document");
    document->setStringValueForAttributeName(zt3WriterOrigin, "origin");
    document->setStringValueForAttributeName(zt3WriterBuild, "build");
    // A missing setting, or one that isn't a number, counts as not packed.
    auto *packed = settings ? dynamic_cast<CLNumber *>(settings->objectForKey(CLString::stringWithString(zt3PackedSetting)))
                            : nullptr;
    document->setStringValueForAttributeName(packed && packed->boolValue() ? "-1" : "0", "Packed");

    XMLElement *node = _target->styleNodeForUIDAndLayoutCreatesIfNeeded(_target->documentUID(), "user.styles", true);
    CLObject *view = settings ? settings->objectForKey(CLString::stringWithString("view")) : nullptr;
    // Past this point settings can't be null, since view was read from it. Without a view the
    // focus and legend settings aren't written either.
    if (!view || !node)
        return;
    zt3_node user(node);
    // Going through the description accepts a number as well as a text holding one.
    const int code = view->description()->intValue();
    if (user.propertyValue("document.type")) {
        const char *names[] = { "mindmap", "topdown", "right", "outline", "timeline", "topdown1", "left", "gantt" };
        // The code is the index into names: 3 gives "outline", 7 gives "gantt". Codes outside 1 to
        // 7 give "mindmap". The type is written only if the target's node already has that
        // property.
        user.setPropertyValue("document.type", code >= 1 && code <= 7 ? names[code] : "mindmap");
    }
    if (auto *focus = dynamic_cast<CLString *>(settings->objectForKey(CLString::stringWithString("document.drawnodeoid"))))
        user.setPropertyValue("document.drawnodeoid", focus);
    auto *legend = dynamic_cast<CLNumber *>(settings->objectForKey(CLString::stringWithString("KPLegendShow")));
    user.setPropertyValue("document.showlegend", legend && legend->boolValue() ? "-1" : "0");
}

// Sources and citations are independent of each other; whichever the source lacks is left
// unchanged in the target.
void zt3_export::exportBibliography()
{
    if (CLData *sources = _source->bibliographySourcesData())
        _target->setBibliographySourcesData(sources);
    if (CLData *citations = _source->bibliographyCitationsData())
        _target->setBibliographyCitationsData(citations);
}
