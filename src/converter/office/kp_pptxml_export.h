#pragma once

#include "core/CLRef.h"
#include "core/cl_string.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class CLArray;
class CLData;
class CLDictionary;
class CLFileWrapper;
class CLMutableArray;
class CLObject;
class CLString;
class KPConverter;
class KPPPTXMLPackager;
class MMDocument;
class XMLDocument;
class XMLElement;
class XMLNode;
class kp_branch;
class kp_reference;

// A shape frame in EMU.
struct PPTFrame
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// One export of the intermediate document into the copy of a presentation
// template: a slide per exported branch, built on three layouts added to the
// template's master, with an optional map preview slide first. Shape ids,
// button numbers and the preview picture belong to the run, so two runs never
// share them.
class kp_PPTXML_export
{
public:
    kp_PPTXML_export(KPConverter *converter, MMDocument *document, KPPPTXMLPackager *packager);

    // The whole export; a failure raises, so the run ends with its error and
    // never reports a half-made presentation as done.
    void perform();

    void _loadConfig();
    bool _preparePackage();
    bool _prepareDocument();
    bool _makeMasterLayouts();
    bool _addMapPreviewSlide(CLString *rootBranchId);
    void addBranchToExport(XMLElement *branch);
    void setTitleFrameFromMasterForPart(XMLDocument *layout);
    // The part number of the branch's slide; -1 when the branch has none.
    int32_t slideNumberWithId(cl_string uid);
    void powerPoint_addNumbersMarker(XMLDocument *slide, cl_string marker);

    // Shapes.
    XMLElement *textShapeWithString(CLObject *content, cl_string name, cl_string type, unsigned int index,
        XMLDocument *linkPart);
    bool pptx_textToDrawingML(XMLDocument *linkPart, CLObject *content, XMLElement *txBody, cl_string type);
    XMLDocument *powerPoint_SlideLayoutForDocument(XMLDocument *slide);
    void powerPoint_addShape(XMLDocument *slide, XMLElement *shape);
    CLFileWrapper *locateImage(cl_string target, int width, int height);
    CLString *addImageToContentFolder(CLData *bytes, CLString *mimeType, cl_string folder);
    XMLElement *powerPoint_createImageShapeWithRelationshipId(XMLDocument *slide, cl_string relationshipId,
        CLData *bytes, cl_string name, CLString *title);
    CLFileWrapper *locateVideoPreview(cl_string target, int width, int height);
    CLString *addVideoPart(XMLDocument *slide, cl_string target, CLString **videoRelationship,
        CLString **pictureRelationship, CLString **mediaRelationship, CLData **previewBytes);
    XMLElement *powerPoint_createVideoShapeWithRelationshipId(XMLDocument *slide, cl_string videoRelationship,
        cl_string pictureRelationship, CLData *previewBytes, cl_string name, CLString *title,
        cl_string mediaRelationship, int *shapeId);
    XMLElement *powerPoint_timingAddIfNeed(XMLDocument *slide, bool create);
    void powerPoint_AddVideoTiming(XMLDocument *slide, int shapeId);
    XMLElement *powerPoint_createButtonShape(XMLDocument *slide, CLString *target, CLString *title);
    XMLElement *powerPoint_createHyperlinkTextBox(XMLDocument *slide);
    XMLElement *powerPoint_createHyperlinkParagraphWithTarget(
        XMLDocument *slide, cl_string text, cl_string url, int subtype);
    XMLElement *powerPoint_createInternalHyperlinkParagraphWithTarget(
        XMLDocument *slide, cl_string slideTarget, cl_string text);
    CLString *hyperlinkWithReferenceNode(const kp_reference &reference);
    void attachmentsForBranch(const kp_branch &branch, CLMutableArray *pictures, CLMutableArray *videos,
        CLMutableArray *links);

    // Evaluates a fixed query; an evaluation error ends the export.
    CLArray *nodes(XMLNode *from, const char *xpath);
    XMLNode *lastNode(XMLNode *from, const char *xpath);

    struct Options
    {
        int textNotes = 0;
        int branchPictures = 0;
        int comments = 0;
        int floatingComments = 0;
        int floatingPictures = 0;
        int connections = 0;
        int textAsLink = 0;
        int hyperlinks = 0;
        int flashAsLink = 0;
        int soundAsLink = 0;
        int imageAsLink = 0;
        int imageInDocument = 0;
        int videoInDocument = 0;
        int videoAsLink = 0;
        int mindmapPreview = 0;
        int emptySlides = 0;
        int numbering = 1;
        int numberingBullets = 1;
    };

    KPConverter *converter;
    MMDocument *document;
    KPPPTXMLPackager *packager;
    XMLDocument *presentation = nullptr;
    CLDictionary *namespaces = nullptr;
    CLArray *slides = nullptr;
    XMLDocument *master = nullptr;
    XMLDocument *pictureLayout = nullptr;
    XMLDocument *branchLayout = nullptr;
    XMLDocument *mapLayout = nullptr;
    CLString *mapLayoutPath = nullptr;
    CLString *rootBranchId = nullptr;
    CLArray *filter = nullptr;
    std::vector<std::string> subtreeIds;
    bool hasSubtree = false;
    Options options;
    CLString *outputResourcesPath = nullptr;
    bool numberingOn = false;
    int32_t numberingScheme = 0;
    int32_t numberingStartLevel = -1;
    int32_t markerReserve = -1;
    CLString *numberingMarker = nullptr;
    XMLElement *rootBranch = nullptr;
    CLString *rootTitle = nullptr;

private:
    // Text-block grid of one slide.
    struct Grid
    {
        int column = 0;
        int row = 0;
        float base = 0;
        void place(XMLElement *shape);
    };

    bool included(const std::string &uid) const;
    void exportSlide(XMLElement *description);
    void numberBullets(XMLElement *description, const kp_branch &branch);
    CLObject *textNoteContent(const kp_branch &branch, XMLElement *note);
    void addLinkBox(XMLDocument *slide, const kp_branch &branch, CLArray *links);
    bool addPicture(XMLDocument *slide, CLFileWrapper *file, cl_string target, cl_string name, CLString *title);
    XMLElement *shapeFromTemplate(const char *resource, const std::vector<std::pair<std::string, std::string>> &values);
    std::string nextShapeId();
    CLString *copyOut(CLFileWrapper *file, CLString *pathInside);

    // Ids of the run, not of the process: two exports never share them.
    int32_t _shapeIndex = 100;
    int32_t _lastButtonId = 50;
    bool _previewAdded = false;
    // Slide part numbers the descriptions get, known before the first slide
    // is added so links may point forward.
    std::unordered_map<std::string, int32_t> _slideNumbers;
    // The prepared document's branches by uid (the first in document order),
    // so each slide finds its branch without a walk of the whole map.
    XMLElement *branchWithUid(const std::string &uid);
    std::unordered_map<std::string, CLRef<XMLElement>> _branchesByUid;
    bool _branchesIndexed = false;
};

// Numbering of a branch under the document's scheme ("1.2." ...); nil when
// the document has none.
CLString *branchNumberingString(MMDocument *document, const kp_branch &branch);
CLString *_numbering(MMDocument *document, const char *scheme, const kp_branch &branch);
// The automatic text fit of a text body.
void set_normAutofit_for_txBody(XMLElement *txBody);
XMLElement *powerPoint_SlideLayoutShapeByType(XMLDocument *layout, cl_string type, unsigned int index);
PPTFrame powerPoint_ShapeRect(XMLElement *shape);
void setPowerPoint_ShapeRect(XMLElement *shape, PPTFrame frame);
// The query prefixes of presentation parts: "a", "r" and "p".
CLDictionary *pptxNamespaces();
// A parsed document from bytes; nil when they are not XML.
XMLDocument *pptxParse(CLData *bytes);
