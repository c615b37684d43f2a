#pragma once

#include "core/cl_string.h"

#include <string>
#include <vector>

class CLString;
class XMLElement;

// The intermediate layout names and the native style part names, paired by index.
constexpr int kLayoutPairCount = 12;
extern const char *const kpLayouts[kLayoutPairCount];
extern const char *const ztLayouts[kLayoutPairCount];

class CLFileWrapper;

// One layout in both formats: the intermediate layout name, the native style part.
struct KPLayoutPair
{
    std::string intermediate;
    std::string native;
};

// The twelve pairs, then each further layout whose style part the package
// holds (native "x.styles" or intermediate "x.styles.xml"), under the same
// name in both formats, so that the styles of layouts without a pair of their
// own (the web layouts among them) are not left behind.
std::vector<KPLayoutPair> kpLayoutPairs(CLFileWrapper *package, bool native);

// The style names that pass unchanged between the two formats, in table order.
const std::vector<std::string> &kpSharedStyleNames();

struct KPStyleOffset
{
    float x = 0;
    float y = 0;
};

// A value over one style node of an intermediate style part: a level node or
// a "style" node, holding "a" children (name, value, optional type).
class kp_style
{
public:
    explicit kp_style(XMLElement *element = nullptr)
        : _instance(element)
    {
    }

    XMLElement *obj() const;
    CLString *stringValueForStyleAttributeName(cl_string name) const;
    void setStringValueForStyleAttributeName(cl_string value, cl_string name, CLString *type) const;
    CLString *colorValueForStyleAttributeName(cl_string name, CLString **type) const;
    CLString *hexColorValueForStyleAttributeName(cl_string name) const;
    void setColorValueForStyleAttributeName(cl_string value, cl_string name, cl_string type) const;
    CLString *picturePosition() const;
    KPStyleOffset floatingTargetOffset() const;
    float floatingFrameWidth() const;

private:
    XMLElement *attributeEntry(cl_string name) const;
    XMLElement *_instance;
};
