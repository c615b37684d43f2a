/*
 * Carries one native package, read through ZT3Packager, over into an MMDocument. One object holds
 * what the steps share: both ends of the import, the layout pairs and the calendar used for dates.
 * documentCalendar fills that calendar, so it has to run before importDates or importTask.
 * importStyleToStyle is static and works from its two arguments, so it needs no import object.
 */
#pragma once

#include "converter/kp_style.h"
#include "core/cl_string.h"

#include <vector>

class CLArray;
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

// One import of a native package into the intermediate document.
class zt3_import
{
public:
    zt3_import(KPConverter *converter, MMDocument *target, ZT3Packager *source);

    void perform();

    void importBranchContentToBranch(zt3_branch &source, kp_branch &target);
    void importTextNotes(CLArray *notes, kp_branch &target);
    void importFloatingComments(CLArray *comments, kp_branch *target);
    void importFloatingPictures(CLArray *pictures, kp_branch *target);
    void importAttachments(CLArray *attachments, kp_branch &target);
    void importHyperlinks(CLArray *hyperlinks, kp_branch &target);
    void importConnections(CLArray *connections, kp_branch &target);
    void importBibliography();

    // Styles.
    static void importStyleToStyle(zt3_node &source, kp_style &target);
    void importLayoutToLayout(cl_string nativeLayout, cl_string intermediateLayout);
    void importStyles();

    // Tasks, resources, project and settings.
    bool isProjectManagement();
    bool isTaskManagement();
    KPCalendar *documentCalendar();
    void importDates(zt3_branch &source, kp_branch &target);
    void importTask(zt3_branch &source, kp_branch &target);
    void importTaskResources();
    void importProject();
    void importUserSettings();

private:
    void importBaseStyle();
    void importRootBranches(CLArray *roots);
    void importIconItems();
    void importBranchStyles(zt3_branch &source, kp_branch &target);
    // Orientation and size of a branch or floating picture ("branchpicture" or "floatingpicture").
    void copyPictureStyle(CLString *nativeUid, const char *prefix, CLString *intermediateUid);
    CLString *extractResource(CLString *streamPath);
    void askResourcesFolder();
    CLString *timescaleType();

    // Native and intermediate layout names; importStyles copies the styles of the pairs in this
    // order.
    std::vector<KPLayoutPair> _layouts;
    KPConverter *_converter;
    MMDocument *_target;
    ZT3Packager *_source;
    // Starts out null; importTaskResources and importUserSettings read through it, so it must be
    // set before they run.
    XMLDocument *_xml = nullptr;
    // Stored by documentCalendar once the timescale is recognised, then reused by later calls.
    KPCalendar *_calendar = nullptr;
    CLString *_basePath = nullptr;
    CLString *_resourcesFolder = nullptr;
};
