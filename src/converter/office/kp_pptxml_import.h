#pragma once

#include "core/cl_string.h"

#include <string>
#include <unordered_map>
#include <vector>

class CLArray;
class CLData;
class CLDictionary;
class CLFileWrapper;
class CLString;
class KPConverter;
class KPPPTXMLPackager;
class MMDocument;
class XMLDocument;
class XMLElement;
class XMLNode;
class kp_branch;

// One import of a presentation into the intermediate document: a branch per
// slide under the first slide's branch, bullet lists moving branches under
// the slides that list them, and what the export put on its slides read back
// by the shapes' names. Pictures linked from outside the presentation stay
// links; nothing is read from the local disk.
class kp_PPTXML_import
{
public:
    kp_PPTXML_import(KPConverter *converter, MMDocument *document, KPPPTXMLPackager *packager);

    void perform();

    struct Slide
    {
        XMLDocument *document;
        CLString *path;
    };
    std::vector<Slide> powerPoint_Slides();
    CLFileWrapper *powerPoint_imageDataForRelationId(
        XMLDocument *slide, CLString *relationshipId, CLString *name, CLString *title);
    CLData *powerPoint_dataForRelationId(XMLDocument *slide, CLString *relationshipId);
    CLData *_pptx_HTMLDataFromWordML(XMLElement *txBody);

    KPConverter *converter;
    MMDocument *document;
    KPPPTXMLPackager *packager;
    CLString *outputResourcesPath = nullptr;
    bool bulletsAsBranches = false;
    CLDictionary *namespaces = nullptr;

private:
    struct PendingList
    {
        std::vector<std::string> lines;
        XMLElement *parent;
    };
    struct PendingConnection
    {
        std::string title;
        std::string target;
        XMLElement *branch;
    };

    CLArray *nodes(XMLNode *from, const char *xpath);
    XMLNode *lastNode(XMLNode *from, const char *xpath);
    CLString *valueOf(XMLNode *from, const char *xpath);
    XMLElement *relationshipTarget(
        XMLDocument *slide, CLString *id, CLString **target, bool *external);
    void readSlide(const Slide &slide, size_t position, bool &first);
    // Whether a text of the shape links to another slide of the presentation.
    bool jumpsToSlides(XMLNode *shape);
    void handled(CLArray *shapes);
    bool isHandled(XMLNode *shape) const;

    XMLElement *_root = nullptr;
    std::unordered_map<std::string, XMLElement *> _branchesBySlide;
    std::vector<PendingList> _lists;
    std::vector<PendingConnection> _connections;
    std::vector<XMLNode *> _handled;
    int _scheme = 0;
    int _startLevel = 0;
    bool _markerFound = false;
};

// The type of an attachment target: "file", "mail", "web", or nil.
CLString *hyperlinkType(cl_string target);
// The paragraphs' texts joined by the separator.
CLString *_pptx_wordMLToString(XMLElement *txBody, const char *separator = "\n");
// Takes the branch's number under the document's numbering off its title, and
// off its sub-branches' titles.
void fixNumberingTitle(MMDocument *document, const kp_branch &branch);
