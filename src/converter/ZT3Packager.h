/*
 * Declares the packager through which converters reach the main map, the style parts and the
 * resources of a native package. Callers attach a file wrapper, load the styles with preloadStyles
 * and then ask for elements, which they edit in place. The public lookups are virtual and share a
 * small set of private helpers that find the document element, raw parts and style slots. In the
 * methods with a create flag, false means look and leave the tree alone.
 */
#pragma once

#include "converter/KPPackager.h"
#include "converter/ZT3Writer.h"

class CLArray;
class CLData;
class CLFileWrapper;
class CLString;
class XMLDocument;
class XMLElement;

// The native document package: a zip whose main part "ZentalyData" holds the
// map, with one style part per layout and the embedded files in "Resources".
class ZT3Packager : public KPPackager
{
public:
    static ZT3Packager *alloc();
    static const char *const kStyleOwner;

    void dealloc() override;
    ZT3Packager *retain() override;
    ZT3Packager *autorelease() override;
    void setFileWrapper(CLFileWrapper *wrapper) override;
    bool canConvertToDocument() override;
    void convertToDocument(MMDocument *document) override;
    bool canConvertFromDocumentUsingTemplate(KPPackager *templatePackager) override;
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager) override;

    // A known layout is answered from its slot in _styles; the style node lookups below depend on
    // this method for their document.
    virtual XMLDocument *styleDocumentForLayoutCreatesIfNeeded(cl_string name, bool create);
    virtual XMLElement *styleNodeForLevelAndLayoutCreatesIfNeeded(cl_string level, cl_string name, bool create);
    virtual XMLElement *styleNodeForUIDAndLayoutCreatesIfNeeded(cl_string uid, cl_string name, bool create);
    virtual XMLElement *styleNodeForLayoutCreatesIfNeeded(cl_string name, bool create);
    virtual XMLElement *styleNodeForUIDAndLayout(cl_string uid, cl_string name);
    virtual XMLElement *styleNodeForUID(cl_string uid);
    virtual XMLElement *styleNodeForUIDCreatesIfNeeded(cl_string uid, bool create);
    virtual XMLElement *addRootBranchWithTitle(cl_string title);
    virtual XMLElement *addRootBranchWithTitleUUID(cl_string title, cl_string uid);
    virtual XMLElement *addIconItemPictureWithTitleFile(cl_string iconId, cl_string title, cl_string file, bool embed);
    virtual CLArray *floatingComments();
    virtual CLArray *floatingPictures();
    virtual XMLDocument *bibliographySources();
    virtual XMLDocument *bibliographyCitations();
    virtual CLData *bibliographySourcesData();
    virtual CLData *bibliographyCitationsData();
    virtual void setBibliographySourcesData(CLData *data);
    virtual void setBibliographyCitationsData(CLData *data);
    virtual CLData *legendData();
    virtual void setLegendData(CLData *data);
    virtual CLString *documentAuthor();
    virtual CLString *documentComments();
    virtual CLString *documentSubject();
    virtual CLString *documentTitle();
    virtual CLString *documentManager();
    virtual CLString *documentCategory();
    virtual CLString *documentKeywords();
    virtual CLString *documentCompany();
    virtual CLString *documentStylePath();
    // The layout argument has no effect on the value returned, nor on the one stored by
    // setDocumentBaseStyle.
    virtual CLString *documentBaseStyle(cl_string layout);
    virtual void setDocumentAuthor(cl_string value);
    virtual void setDocumentTitle(cl_string value);
    virtual void setDocumentSubject(cl_string value);
    virtual void setDocumentManager(cl_string value);
    virtual void setDocumentCategory(cl_string value);
    virtual void setDocumentComments(cl_string value);
    virtual void setDocumentKeywords(cl_string value);
    virtual void setDocumentCompany(cl_string value);
    virtual void setDocumentBaseStyle(cl_string baseStyle, cl_string layout);
    virtual CLString *documentUID();
    virtual void setDocumentUID(cl_string uid);
    // Parses the part again on each call; the shared copy is the one preloadStyles puts in the
    // slot.
    virtual XMLDocument *userStyles();
    // May return a wrapper already in the package instead of the one passed in, so link to the
    // result.
    virtual CLFileWrapper *addResource(CLFileWrapper *file);
    virtual CLFileWrapper *resourceForName(cl_string name);
    virtual XMLElement *documentCalendar(cl_string uid, bool create);
    virtual CLArray *taskResources();
    virtual XMLElement *taskResource(cl_string uid, bool create);
    virtual CLString *timescale();
    virtual void setTimescale(cl_string type);
    virtual XMLElement *project(cl_string uid, bool create);

    // Needs the file wrapper to be set. Calling it again fills empty slots and keeps the others.
    void preloadStyles();

protected:
    ZT3Packager() = default;

private:
    // For places where a missing main part or document element is an error; docnode returns null
    // for the same gaps.
    XMLElement *documentElement(const char *partItem, const char *elementItem);
    CLString *documentProperty(const char *name);
    void setDocumentProperty(const char *name, cl_string value);
    XMLElement *docnode();
    CLData *rawPart(const char *name, XMLDocument **parsed);
    void setRawPart(const char *name, CLData *data);
    // Points into _styles, so a caller can fill the slot through the result; null stands for a
    // layout without one.
    XMLDocument **styleSlot(cl_string name);
    XMLElement *styleNodeInList(cl_string key, cl_string name, const char *listName, bool create);

    // Must equal the number of names in kStyleNames, since one index serves both arrays.
    static constexpr int kStyleCount = 13;
    // Plain pointers: putting a document here takes no reference.
    XMLDocument *_styles[kStyleCount] = {};
    // The same document as the user styles slot after preloading, held with a reference that
    // dealloc releases.
    XMLDocument *_ownedUserStyles = nullptr;
};
