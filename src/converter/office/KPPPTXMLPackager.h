#pragma once

#include "converter/office/KPOfficeXMLPackager.h"

#include "core/CLRef.h"
#include "core/XMLElement.h"

// Names shared by the PowerPoint converters.
extern const char *const kCvtImagePrefix;
extern const char *const kCvtDocumentMediaFolderPath;
extern const char *const KPcvtWord2HTMLXSLTFileName;
extern const char *const KPcvtPowerPointXSLTFileName;
extern const char *const KPcvtPowerPointLayout2FileName;
extern const char *const KPcvtPowerPointLayout4FileName;
extern const char *const KPcvtPowerPointLayout5FileName;
extern const char *const KPcvtPowerPointLayout2Name;
extern const char *const KPcvtPowerPointLayout4Name;
extern const char *const KPcvtPowerPointLayout5Name;
extern const char *const KPcvtPowerPointNotesMasterFileName;
extern const char *const KPcvtPowerPointNotesSlideFileName;
extern const char *const KPcvtPowerPointPPTEmptySlideTemplateFileName;
extern const char *const KPcvtPowerPointTemplateThemeFileName;
extern const char *const KPcvtContentType_Presentationml_SlideLayout;
extern const char *const KPcvtContentType_Presentationml_SlideMaster;
extern const char *const KPcvtContentType_Openxmlformats_Presentationml_PresentationMain;
extern const char *const KPcvtContentType_Openxmlformats_Presentationml_Slide;
extern const char *const KPcvtContentType_Openxmlformats_Presentationml_SlideLayout;
extern const char *const KPcvtContentType_Openxmlformats_Presentationml_NotesMaster;
extern const char *const KPcvtContentType_Openxmlformats_Presentationml_NotesSlide;
extern const char *const kCvtButtonShapeTemplate__BUTTON__ID__;
extern const char *const kCvtButtonShapeTemplate__BUTTON__TEXT__;
extern const char *const kCvtButtonShapeTemplate__BUTTON__LINK__ID__;
extern const char *const kCvtButtonShapeTemplate__TEXT__SHAPE__ID__;
extern const char *const kCvtPictureShapeTemplate__PICTURE__ID__;
extern const char *const kCvtPictureShapeTemplate__PICTURE__NAME__;
extern const char *const kCvtPictureShapeTemplate__PICTURE__DESCRIPTION__;
extern const char *const kCvtPictureShapeTemplate__PICTURE__TITLE__;
extern const char *const kCvtPictureShapeTemplate__IMAGE__PART__RELATIONSHIP__ID__;
extern const char *const kCvtPictureShapeTemplate__X__OFF__;
extern const char *const kCvtPictureShapeTemplate__Y__OFF__;
extern const char *const kCvtPictureShapeTemplate__CX__EXT__;
extern const char *const kCvtPictureShapeTemplate__CY__EXT__;
extern const char *const kCvtVideoShapeTemplate__VIDEO__ID__;
extern const char *const kCvtVideoShapeTemplate__VIDEO__ID2__;

// PowerPoint presentations: the package read by the PowerPoint import, or the
// copy of a presentation template the export adds layouts and slides to.
class KPPPTXMLPackager : public KPOfficeXMLPackager
{
public:
    static KPPackager *alloc();

    bool canConvertToDocument() override;
    bool canConvertFromDocumentUsingTemplate(KPPackager *templatePackager) override;
    void convertToDocument(MMDocument *document) override;
    void convertFromDocumentUsingTemplate(MMDocument *document, KPPackager *templatePackager) override;

    virtual int getMaxLayoutNumber();
    // The first layout whose slide data has that name; nil when none has.
    virtual XMLDocument *getSlideLayoutByName(cl_string name, CLString **path);
    virtual CLFileWrapper *setupResources();
    virtual XMLDocument *powerPoint_addLayoutToMasterSlide(XMLDocument *layout, XMLDocument *master, CLString **path);
    virtual XMLDocument *powerPoint_addSlideToLayout(XMLDocument *slide, XMLDocument *unused, cl_string layoutPath);
    virtual XMLDocument *powerPoint_addSlideWithXMLDocument(XMLDocument *slide, XMLDocument *layout);

protected:
    KPPPTXMLPackager() = default;

private:
    XMLDocument *addSlide(XMLDocument *slide, const std::string &layoutFileName);
    void addNotesMaster(XMLDocument *presentation);
    CLData *resourceNamed(const char *name, const char *failure);

    // Once a notes master is there, adding a slide does not look for one again.
    bool _hasNotesMaster = false;
    // The slide list with its entry count and largest id when this packager
    // last added to it, so the next id needs no walk of the list.
    CLRef<XMLElement> _slideIdList;
    size_t _slideIdCount = 0;
    unsigned long long _largestSlideId = 0;
};
