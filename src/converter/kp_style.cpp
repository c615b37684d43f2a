/*
 * Reads and writes style settings kept as "a" children of one XML element, with the name in "n",
 * the value in "v" and an optional type in "t", and supplies the tables that pair native and
 * intermediate style parts. Getters and setters find an entry by name through one shared lookup;
 * setters change a found entry in place and append one otherwise. Colors are stored as
 * comma-separated fractions and converted to and from hexadecimal text at this boundary. No style
 * state is cached, so each call sees the element as it currently stands.
 */
#include "converter/kp_style.h"

#include "converter/ConverterXML.h"

#include "core/CLArray.h"
#include "core/CLCheck.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableDictionary.h"
#include "core/CLMutableArray.h"
#include "core/CLString.h"
#include "core/XMLElement.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

// Paired by index with ztLayouts: slot 1 joins "leftright.styles" to "right.styles". Insert or
// reorder in both tables together, and leave no slot empty, because kpLayoutPairs builds a
// std::string from each.
const char *const kpLayouts[kLayoutPairCount] = { "mindmap.styles", "leftright.styles", "rightleft.style",
    "topdown.styles", "topdownright.styles", "timeline.styles", "outline.styles", "document.styles", "shared.styles",
    "gantt.styles", "timeline1.styles", "timeline2.styles" };
const char *const ztLayouts[kLayoutPairCount] = { "mindmap.styles", "right.styles", "left.styles", "topdown.styles",
    "topdown1.styles", "timeline.styles", "outline.styles", "common.styles", "shared.styles", "gantt.styles",
    "timeline1.styles", "timeline2.styles" };

// Returns the fixed pairs in table order, then one pair for each further style part found in the
// package. The native flag selects both the file suffix to look for and the side of a pair that
// counts as already known. A null package yields the fixed pairs alone.
std::vector<KPLayoutPair> kpLayoutPairs(CLFileWrapper *package, bool native)
{
    std::vector<KPLayoutPair> pairs;
    for (int i = 0; i < kLayoutPairCount; ++i)
        pairs.push_back({ kpLayouts[i], ztLayouts[i] });
    // The intermediate parts of the right and left layouts, which their pairs name otherwise.
    static const char *const paired[] = { "right.styles", "left.styles" };
    auto known = [&](const std::string &name) {
        for (const KPLayoutPair &pair : pairs) {
            if (name == (native ? pair.native : pair.intermediate))
                return true;
        }
        for (const char *part : paired) {
            if (!native && name == part)
                return true;
        }
        return false;
    };
    CLArray *keys = package ? package->fileWrappers()->allKeys() : nullptr;
    std::vector<std::string> found;
    const std::string suffix = native ? ".styles" : ".styles.xml";
    for (size_t i = 0; keys && i < keys->count(); ++i) {
        std::string name = static_cast<CLString *>(keys->objectAtIndex(i))->UTF8String();
        // The length test comes first so that the subtraction cannot wrap around; it also rejects
        // a name that is nothing but the suffix.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // Drops ".xml", so "extra.styles.xml" becomes "extra.styles" and can be compared with the
        // table names, which lack that ending.
        if (!native)
            name.erase(name.size() - 4);
        // User styles hold settings, not a layout.
        if (known(name) || (name.size() >= 11 && name.compare(name.size() - 11, 11, "user.styles") == 0))
            continue;
        found.push_back(name);
    }
    // Sorting makes the result independent of the order in which the package lists its keys.
    std::sort(found.begin(), found.end());
    for (const std::string &name : found)
        pairs.push_back({ name, name });
    return pairs;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. The nested loops join every kind with every suffix, giving names such as
// "task.standard.border.width".
const std::vector<std::string> &kpSharedStyleNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> made = { "document.currency.symbol", "document.defaulttask.effortdriven",
            "document.defaulttask.schedulingmode", "document.defaulttaskmode", "document.currency.mode",
            "document.currency.decimals", "document.showcostthousandsseperators", "document.showlegend",
            "document.gantt.hrzlines", "document.gantt.vrtlines", "document.gantt.showtoday",
            "document.gantt.topunit", "document.gantt.toplabel", "document.gantt.bottomunit",
            "document.gantt.bottomlabel", "document.info.showactualcost", "document.info.showactualwork",
            "document.info.showcompletion", "document.info.showduration", "document.info.showpriority",
            "document.info.showremainingcost", "document.info.showremainingwork", "document.info.showresourcecost",
            "document.info.showresources", "document.info.showstartend", "document.info.showwork",
            "info.showactualcost", "info.showactualwork", "info.showcompletion", "info.showduration",
            "info.showpriority", "info.showremainingcost", "info.showremainingwork", "info.showresourcecost",
            "info.showresources", "info.showstartend", "info.showwork", "task.showtaskname" };
        for (const char *kind : { "standard", "summery", "milestone" }) {
            for (const char *suffix : { "border.cornerheight", "border.cornerwidth", "border.dashtype",
                     "border.type", "border.width", "fillmode", "innerborder.width", "barheight",
                     "completionheight", "completionypos" })
                made.push_back(std::string("task.") + kind + "." + suffix);
        }
        for (const char *name : { "outline.font.bold", "timeline.border.width", "task.border.width",
                 "task.fillmode", "task.filltype", "info.border.cornerwidth", "info.border.cornerheight" })
            made.push_back(name);
        return made;
    }();
    return names;
}

namespace kpstyledetail {

// A two-digit hexadecimal group, read up to its first non-digit.
int hexGroup(const std::string &text, size_t at)
{
    // substr throws when the offset lies past the end of the text, so callers check the length
    // first.
    const std::string group = text.substr(at, 2);
    return static_cast<int>(std::strtol(group.c_str(), nullptr, 16));
}

} // namespace kpstyledetail

using namespace kpstyledetail;

XMLElement *kp_style::obj() const
{
    CL_PARAM_CHECK_TEXT(_instance, "_instance");
    return _instance;
}

XMLElement *kp_style::attributeEntry(cl_string name) const
{
    return cvtChildWithAttribute(obj(), "a", "n", name.clString());
}

CLString *kp_style::stringValueForStyleAttributeName(cl_string name) const
{
    XMLElement *entry = attributeEntry(name);
    return entry ? entry->stringValueForAttributeName("v") : nullptr;
}

// The type is written only when a new entry is made; an existing entry keeps its "t" even if
// another type is passed. The color setter differs here.
void kp_style::setStringValueForStyleAttributeName(cl_string value, cl_string name, CLString *type) const
{
    if (XMLElement *entry = attributeEntry(name)) {
        entry->setStringValueForAttributeName(value, "v");
        return;
    }
    XMLElement *entry = cvtAppendChild(obj(), "a");
    entry->setStringValueForAttributeName(name, "n");
    entry->setStringValueForAttributeName(value, "v");
    if (type)
        entry->setStringValueForAttributeName(type, "t");
}

// The type output is left untouched when there is no entry, so the caller should initialize it.
CLString *kp_style::colorValueForStyleAttributeName(cl_string name, CLString **type) const
{
    XMLElement *entry = attributeEntry(name);
    if (!entry)
        return nullptr;
    if (type)
        *type = entry->stringValueForAttributeName("t");
    return entry->stringValueForAttributeName("v");
}

// Converts only entries whose type is "c"; other values, and those without three or four
// components, come back as stored. Alpha is last in storage but first in the hexadecimal form:
// "1,0,0,0.5" gives "#7FFF0000".
CLString *kp_style::hexColorValueForStyleAttributeName(cl_string name) const
{
    CLString *type = nullptr;
    CLString *value = colorValueForStyleAttributeName(name, &type);
    if (!value || !type || !type->isEqualToString("c"))
        return value;
    CLArray *parts = value->componentsSeparatedByString(",");
    auto component = [&](size_t i) {
        // The later cast truncates instead of rounding: 0.5 scales to 127.5 and becomes 127, or
        // 7F.
        const float scaled = static_cast<CLString *>(parts->objectAtIndex(i))->floatValue() * 255.0f;
        return static_cast<int>(scaled);
    };
    if (parts->count() == 3)
        return CLString::stringWithFormat("#%02X%02X%02X", component(0), component(1), component(2));
    if (parts->count() == 4)
        return CLString::stringWithFormat(
            "#%02X%02X%02X%02X", component(3), component(0), component(1), component(2));
    return value;
}

// Text starting with "#" is converted to fractions; anything else is stored unchanged, with null
// stored as empty text. Pass "c" as the type if hexColorValueForStyleAttributeName is to turn the
// value back into hexadecimal.
void kp_style::setColorValueForStyleAttributeName(cl_string value, cl_string name, cl_string type) const
{
    const std::string text = value.isNull() ? std::string() : value.cstr();
    std::string stored = text;
    if (!text.empty() && text[0] == '#') {
        const size_t length = text.size();
        // These defaults give white when the text is too short to hold six digits. An alpha of -1
        // means none was given, and three components are written instead of four.
        int red = 255, green = 255, blue = 255, alpha = -1;
        // Offsets count from the end, so the same code reads "#RRGGBB" and "#AARRGGBB". For
        // "#80FF0000" red starts at 3 and alpha at 1, which stores
        // "1.000000,0.000000,0.000000,0.501961".
        if (length >= 7) {
            red = hexGroup(text, length - 6);
            green = hexGroup(text, length - 4);
            blue = hexGroup(text, length - 2);
        }
        if (length == 9)
            alpha = hexGroup(text, 1);
        char buffer[128];
        if (alpha >= 0)
            std::snprintf(buffer, sizeof buffer, "%f,%f,%f,%f", red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0);
        else
            std::snprintf(buffer, sizeof buffer, "%f,%f,%f", red / 255.0, green / 255.0, blue / 255.0);
        stored = buffer;
    }
    XMLElement *entry = attributeEntry(name);
    if (!entry) {
        entry = cvtAppendChild(obj(), "a");
        entry->setStringValueForAttributeName(name, "n");
    }
    entry->setStringValueForAttributeName(stored, "v");
    // A null type leaves the "t" of an existing entry as it was, and a new entry then has none.
    if (!type.isNull())
        entry->setStringValueForAttributeName(type, "t");
}

CLString *kp_style::picturePosition() const
{
    return stringValueForStyleAttributeName("branch.picture.position");
}

// Returns a value-initialized offset without consulting the element.
KPStyleOffset kp_style::floatingTargetOffset() const
{
    return {};
}

float kp_style::floatingFrameWidth() const
{
    return 1;
}
