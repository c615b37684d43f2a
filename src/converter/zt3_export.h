/*
 * Describes one run that carries an intermediate document into a native package. An exporter is
 * built around a source document and a target packager, and its methods each move one kind of
 * content from the first to the second. Style export works from layout pairs down to single style
 * nodes, and the other methods share the same state through the private fields.
 */
#pragma once

#include "converter/kp_style.h"
#include "core/cl_string.h"

#include <vector>

class CLArray;
class CLFileWrapper;
class CLString;
class KPCalendar;
class KPConverter;
class MMDocument;
class XMLDocument;
class XMLElement;
class ZT3Packager;
class kp_branch;
class kp_style;
class zt3_branch;
class zt3_node;

// A braced GUID from 32 hexadecimal digits (hyphens allowed); other text unchanged.
CLString *UUID2GUID(cl_string text);
// The native picture position of an intermediate one.
CLString *kppos2ztpos(cl_string code);

// One export of an intermediate document into a native package.
class zt3_export
{
public:
    zt3_export(KPConverter *converter, MMDocument *source, ZT3Packager *target);

    void perform();
    void exportBranchContentToBranch(kp_branch &source, zt3_branch &target);
    XMLElement *exportBranchPicture(XMLElement *pictureReference, zt3_branch &target);
    void exportTextNotes(CLArray *notes, zt3_branch &target);
    void exportFloatingComments(CLArray *comments, zt3_branch &target);
    void exportFloatingPictures(CLArray *pictures, zt3_branch &target);
    void exportAttachments(CLArray *attachments, zt3_branch &target);
    void exportIcons(CLArray *identifiers, zt3_branch &target);
    void exportConnections(CLArray *connections, zt3_branch &target);
    CLFileWrapper *locateImage(cl_string uri, int width, int height);
    void exportUserSettings();
    void exportBibliography();

    // Styles.
    void exportStyles();
    void exportLayoutToLayout(cl_string sourceLayout, cl_string targetLayout);
    // Static because it needs only the two nodes: it reads neither the documents nor the layout
    // list, so it can be used on any source and target pair.
    static void exportStyleToStyle(kp_style &source, zt3_node &target);

    // Tasks, dates, resources and project.
    void setDocumentCalendar(KPCalendar *calendar);
    void exportTask(kp_branch &source, zt3_branch &target);
    void exportDates(cl_string start, cl_string end, cl_string end2, zt3_branch &target);
    void exportTaskDates(cl_string start, cl_string end, cl_string startResolution, cl_string endResolution,
        zt3_branch &target);
    void exportTaskResources();
    void exportProject();

private:
    // A default-constructed value has null paths and is not embedded, so check a path before using
    // it.
    struct PlacedFile
    {
        CLString *path = nullptr;
        CLString *relativePath = nullptr;
        bool embedded = false;
    };
    PlacedFile placePicture(CLString *uri);
    CLString *relativeToBase(CLString *path);
    void exportPicturePosition(kp_branch &source, zt3_branch &target);
    // Size and orientation of a branch or floating picture ("branchpicture" or "floatingpicture").
    void exportPictureStyle(XMLElement *reference, const char *prefix, XMLElement *picture);

    // The class declares no destructor, so these three raw pointers are not deleted with it. Style
    // export dereferences the source and target without a null check.
    KPConverter *_converter;
    MMDocument *_source;
    ZT3Packager *_target;
    XMLDocument *_main = nullptr;
    CLString *_resourcesFolder = nullptr;
    CLString *_basePath = nullptr;
    // Held as a bare pointer, so any text assigned here must outlive its use; a string literal
    // does.
    const char *_currentLayout = "mindmap.styles";
    // Pairs of intermediate and native layout names. Style export walks them in order, and an
    // empty list leaves just the shared styles to export.
    std::vector<KPLayoutPair> _layouts;
};
