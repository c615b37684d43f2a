/*
 * Copies formatting from native style nodes to intermediate ones, translating names, units and
 * codes on the way. importStyles walks the layout pairs and then the common styles,
 * importLayoutToLayout matches up the nodes within one layout, and importStyleToStyle translates a
 * single pair of nodes. A target attribute is written only when the source yields a property it
 * derives from, so an absent property leaves the target as it was.
 */
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_style.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_import.h"
#include "converter/zt3_node.h"

#include "core/CLString.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zt3importstylesdetail {

// Lists the colour attributes that have the same name on both sides; importStyleToStyle passes
// each one as source and target alike. The loop over taskKinds adds five names per kind, so a new
// kind extends the list without a change here.
std::vector<std::string> colourNames()
{
    std::vector<std::string> names = { "document.gantt.todaycolor", "document.gantt.critpathcolor",
        "document.gantt.work.color1", "document.gantt.work.color2", "document.gantt.nowork.color1",
        "document.gantt.nowork.color2", "document.gantt.gridlinecolor", "document.gantt.tier1.work.fontcolor",
        "document.gantt.tier1.work.bgcolor1", "document.gantt.tier1.work.bgcolor2",
        "document.gantt.tier2.work.fontcolor", "document.gantt.tier2.work.bgcolor1",
        "document.gantt.tier2.work.bgcolor2", "document.gantt.tier2.nowork.fontcolor",
        "document.gantt.tier2.nowork.bgcolor1", "document.gantt.tier2.nowork.bgcolor2" };
    for (const char *kind : zt3fields::taskKinds) {
        for (const char *suffix : { "border.color", "fillcolor1", "fillcolor2", "innerborder.color", "completioncolor" })
            names.push_back(std::string("task.") + kind + "." + suffix);
    }
    for (const char *name : { "task.resourcecolor", "task.textcolor", "outline.titlerowcolor",
             "outline.titlerowtextcolor", "outline.levelcolor", "outline.gridlinecolor", "outline.leveltextcolor",
             "timeline.fillcolor1", "timeline.fillcolor1grade", "timeline.fillcolor2", "timeline.fillcolor2grade",
             "timeline.font.color", "timeline.font.color2", "task.fillcolor1", "task.fillcolor2", "info.border.color",
             "info.fillcolor1", "info.fillcolor2", "info.font.color" })
        names.push_back(name);
    return names;
}

// Writes the target attributes of one style node from its source properties.
class StyleRows
{
public:
    StyleRows(zt3_node &source, kp_style &target)
        : _source(source)
        , _target(target)
    {
    }

    CLString *value(const std::string &name) const { return _source.propertyValue(name.c_str()); }
    void text(const std::string &name, cl_string value) const
    {
        _target.setStringValueForStyleAttributeName(value, name.c_str(), nullptr);
    }
    void copy(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from))
            text(to, v);
    }
    void colour(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from))
            _target.setColorValueForStyleAttributeName(v, to.c_str(), "c");
    }
    // The target codes start one higher than the source codes: 0 becomes "1" and 2 becomes "3".
    void fillType(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from))
            text(to, CLString::stringWithFormat("%i", v->intValue() + 1));
    }
    // A zero writes nothing instead of "0", so a switch that is off leaves the target attribute
    // untouched.
    void flag(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from); v && v->intValue() != 0)
            text(to, "1");
    }
    // Limits the number to the range 0 to high: with high 6, a 9 becomes "6" and a -2 becomes "0".
    void clamped(const std::string &from, const std::string &to, int high) const
    {
        if (CLString *v = value(from))
            text(to, CLString::stringWithFormat("%d", std::clamp(v->intValue(), 0, high)));
    }
    void pixels(const std::string &from, const std::string &to) const
    {
        CLString *v = value(from);
        if (!v)
            return;
        // Points to pixels at 96 per 72, rounded down: 10 gives 13 and 12 gives 16. A result below
        // one pixel is dropped, so no zero size reaches the target.
        const int size = static_cast<int>(std::floor(v->floatValue() * 96 / 72));
        if (size > 0)
            text(to, CLString::stringWithFormat("%d", size));
    }

    // Runs the conversion a table row asks for. There is no default case, so a new StyleForm needs
    // its own case here or its rows would write nothing.
    void field(const zt3fields::StyleField &field) const
    {
        switch (field.form) {
        case zt3fields::StyleForm::Copy:
            return copy(field.native, field.intermediate);
        case zt3fields::StyleForm::Colour:
            return colour(field.native, field.intermediate);
        case zt3fields::StyleForm::Flag:
            return flag(field.native, field.intermediate);
        case zt3fields::StyleForm::FillType:
            return fillType(field.native, field.intermediate);
        case zt3fields::StyleForm::FontSize:
            return pixels(field.native, field.intermediate);
        }
    }

private:
    // Held by reference, so this object must not outlive the two nodes; importStyleToStyle keeps
    // it for a single call.
    zt3_node &_source;
    kp_style &_target;
};

// Returns null for a scheme that is not in the table, and the caller then writes no numbering. The
// scheme itself must not be null.
const char *numberingCode(CLString *scheme)
{
    for (const zt3fields::Field &numbering : zt3fields::numberingCodes) {
        if (scheme->isEqualToString(numbering.native))
            return numbering.intermediate;
    }
    return nullptr;
}

// Reads the hex digits behind the first character, which is skipped without a look because the
// caller has already found a "#" there. "#1F" gives 1 * 16 + 15 = 31. A lone marker or a character
// that is no hex digit gives 0.
int dashPattern(const std::string &text)
{
    if (text.size() < 2)
        return 0;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // The size is tested before the multiplication: a value above 0xFFFFFFF already needs more
        // than 28 bits, and one more digit would overflow 32. Eight significant digits fit, a
        // ninth gives 0, and leading zeros do not count.
        if (digit < 0 || value > 0xFFFFFFF)
            return 0;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    // With eight digits the top bit can become the sign: "#FFFFFFFF" gives -1.
    return static_cast<int32_t>(value);
}

// Compares whole names, so "CArrowBranchView1" and "CArrowBranchView" keep their separate codes 4
// and 6 in whatever order they stand. An unknown name gets "1", the same as "branchline".
const char *lineTypeCode(CLString *type)
{
    const std::pair<const char *, const char *> codes[] = { { "CArrowBranchView1", "4" }, { "roundbranchline", "8" },
        { "CCrossCurvedBranchView", "3" }, { "CCurvedLineBranch", "4" }, { "CSubNodeHandDrawn", "2" },
        { "CArrowBranchView", "6" }, { "CMZTMainBranch2", "7" }, { "CMZTLineBranch", "1" }, { "branchline", "1" },
        { "sbranchline", "4" } };
    for (const auto &[name, code] : codes) {
        if (type->isEqualToString(name))
            return code;
    }
    return "1";
}

// Compares by prefix, so a name with something appended still finds its code. No entry is a prefix
// of another, which keeps the order free; a new entry must keep that or stand before the shorter
// one. An unknown name gets "2".
const char *collapserCode(CLString *type)
{
    const std::pair<const char *, const char *> codes[] = { { "CSquareCollapsed", "0" },
        { "CSquareRoundCollapsed", "2" }, { "CRoundCollapsed", "1" }, { "CSquareRoundOutCollapsed", "4" },
        { "CDiamondCollapsed", "3" } };
    for (const auto &[name, code] : codes) {
        if (type->hasPrefix(name))
            return code;
    }
    return "2";
}

// The frame type code from the border type and the corner sizes; -1 writes nothing.
int frameType(zt3_node &source)
{
    // The border type can stand under two names; the first one wins when both are present.
    CLString *v = source.propertyValue("branchshape.border.type");
    if (!v)
        v = source.propertyValue("branchshape.bordertype");
    CLString *width = source.propertyValue("branchshape.border.cornerwidth");
    CLString *height = source.propertyValue("branchshape.border.cornerheight");
    if (!v) {
        // Corner sizes without a border type are treated as type 0, so the rounding is still
        // carried over.
        if (!width && !height)
            return -1;
        v = CLString::stringWithString("0");
    }
    if (v->isEqualToString("sbranchline"))
        return 0;
    const int t = v->intValue();
    if (t != 0 && t != 1) {
        // Indexed by type minus 11: type 11 gives 4, 13 gives 12 and 22 gives 22. The range test
        // keeps the index within the twelve entries, and other types give 0.
        static const int table[] = { 4, 11, 12, 0, 8, 7, 10, 14, 0, 0, 0, 22 };
        return t >= 11 && t <= 22 ? table[t - 11] : 0;
    }
    // A corner size of type "e" is not read as a number. Fixed sizes take its place: 20 for the
    // width and 1000 for the height.
    CLString *widthType = source.propertyType("branchshape.border.cornerwidth");
    CLString *heightType = source.propertyType("branchshape.border.cornerheight");
    const bool widthExpression = widthType && widthType->isEqualToString("e");
    const bool heightExpression = heightType && heightType->isEqualToString("e");
    int w = 0;
    if (widthExpression || (heightExpression && !width))
        w = 20;
    else
        w = width ? width->intValue() : 0;
    int h = 0;
    // One size of type "e" also settles a missing partner: without a height, h becomes 1000, while
    // a plain height of 5 stays 5.
    if (widthExpression || heightExpression)
        h = !height || heightExpression ? 1000 : height->intValue();
    else
        h = height ? height->intValue() : 0;
    // The 1000 from above passes the 900 test, so such a type 1 border gets 16; other positive
    // corners give 6 and square ones 1.
    if (t == 1)
        return h > 900 ? 16 : (w > 0 || h > 0) ? 6 : 1;
    // For type 0 the larger corner decides: 8 by 12 gives 13, 8 by 10 gives 3, and no positive
    // corner gives 1.
    if (w <= 0 && h <= 0)
        return 1;
    return w >= 11 || h >= 11 ? 13 : 3;
}

} // namespace zt3importstylesdetail

using namespace zt3importstylesdetail;

void zt3_import::importStyleToStyle(zt3_node &source, kp_style &target)
{
    const std::vector<std::string> &identical = kpSharedStyleNames();
    // Built on the first call and kept, since the list does not depend on the nodes.
    static const std::vector<std::string> colours = colourNames();
    const StyleRows rows(source, target);
    for (const zt3fields::StyleField &field : zt3fields::styleFields)
        rows.field(field);
    if (CLString *scheme = rows.value("document.numberingscheme")) {
        if (const char *code = numberingCode(scheme))
            rows.text("document.numbering", code);
    }
    for (const std::string &name : identical) {
        CLString *v = rows.value(name);
        if (!v)
            continue;
        // rfind with position 0 is a prefix test. In these two groups a "-1" is written as "1";
        // elsewhere it passes unchanged.
        const bool info = name.rfind("document.info.", 0) == 0 || name.rfind("info.", 0) == 0;
        rows.text(name, info && v->isEqualToString("-1") ? CLString::stringWithString("1") : v);
    }
    for (const std::string &name : colours)
        rows.colour(name, name);
    // Reduces the value to a switch: "0" and the colour text "#00000000" give "0", everything else
    // gives "1".
    if (CLString *v = rows.value("task.showresources"))
        rows.text("task.showresources", v->isEqualToString("#00000000") || v->isEqualToString("0") ? "0" : "1");
    rows.clamped("boundary.border.width", "boundary.line.width", 6);
    // The corner height decides the roundness, and the width serves only when there is no height.
    // An 80 is cut to 50.
    rows.clamped(rows.value("boundary.border.cornerheight") ? "boundary.border.cornerheight"
                                                            : "boundary.border.cornerwidth",
        "boundary.roundness", 50);
    rows.flag("floatingtextshape.showicon", "floating.text.icon.show");
    rows.colour("floatingtextshape.border.color", "floating.frame.fgcolor");
    rows.copy("floatingtextshape.fillmode", "floating.frame.fill.mode");
    rows.colour("floatingtextshape.fillcolor1", "floating.frame.bgcolor");
    rows.colour("floatingtextshape.fillcolor2", "floating.frame.bgcolor2");
    for (const char *kind : zt3fields::taskKinds)
        rows.fillType(
            std::string("task.") + kind + ".filltype", std::string("task.") + kind + ".fill.type");
    rows.copy("branchtext.font.name", "branch.text.font.name");
    // Only a value with a leading "#" is a hex pattern and becomes a decimal number; other values
    // are passed on as they are.
    if (CLString *dash = rows.value("branchline.dashstyle"))
        rows.text("branch.line.dash",
            dash->hasPrefix("#") ? CLString::stringWithFormat("%d", dashPattern(dash->UTF8String())) : dash);
    rows.fillType("branchshape.filltype", "branch.frame.fill.type");
    rows.copy("branchshape.fillmode", "branch.frame.fill.mode");
    rows.colour("branchshape.fillcolor1", "branch.frame.fill.bgcolor1");
    rows.colour("branchshape.fillcolor2", "branch.frame.fill.bgcolor2");
    rows.colour("branchline.enddotcolor", "branch.line.enddotcolor");
    // Only a number above zero sets the cap; unlike flag, this leaves a negative value out.
    if (CLString *arrow = rows.value("branchline.showendarrow"); arrow && arrow->intValue() > 0)
        rows.text("branch.connection.cap", "2");
    if (CLString *type = rows.value("branchline.type"))
        rows.text("branch.line.type", lineTypeCode(type));
    if (CLString *type = rows.value("branch.collapsertype"))
        rows.text("branch.collapser.type", collapserCode(type));
    // Zero is a real frame code, so the test must let it through and stop only -1.
    if (const int frame = frameType(source); frame >= 0)
        rows.text("branch.frame.type", CLString::stringWithFormat("%d", frame));
    // Drops a leading minus, so "-12" becomes "12". The number is not converted to pixels here.
    if (CLString *size = rows.value("outline.font.size"))
        rows.text("outline.font.size", size->hasPrefix("-") ? size->substringFromIndex(1) : size);
    rows.copy("branch.layoutcompact", "document.layout.compact");
}

// The native lookups pass false and the target lookups true: target nodes are made on demand, and
// a layout the package lacks ends the call before the target is touched.
void zt3_import::importLayoutToLayout(cl_string nativeLayout, cl_string intermediateLayout)
{
    XMLElement *layout = _source->styleNodeForLayoutCreatesIfNeeded(nativeLayout, false);
    if (!layout)
        return;
    if (XMLElement *canvas = _target->styleNodeForLevelAndLayoutCreatesIfNeeded("canvas", intermediateLayout, true)) {
        zt3_node source(layout);
        kp_style target(canvas);
        importStyleToStyle(source, target);
    }
    const char *const levels[] = { "rootbranch", "mainbranch", "subbranch", "subsubbranch" };
    // Counts up from Level1 and stops at the first level not found, so levels behind a gap are not
    // reached.
    for (int n = 1;; ++n) {
        XMLElement *level = _source->styleNodeForLevelAndLayoutCreatesIfNeeded(
            CLString::stringWithFormat("Level%d", n), nativeLayout, false);
        if (!level)
            break;
        // The array holds four names, so it is indexed only up to n = 4; Level2, for example, goes
        // to "mainbranch".
        XMLElement *node = _target->styleNodeForLevelAndLayoutCreatesIfNeeded(
            n <= 4 ? levels[n - 1] : "", intermediateLayout, true);
        if (node) {
            zt3_node source(level);
            kp_style target(node);
            importStyleToStyle(source, target);
        }
    }
    // The document's own node is stored under its UID, so each side is asked with its own
    // identifier.
    if (XMLElement *own = _source->styleNodeForUIDAndLayout(_source->documentUID(), nativeLayout)) {
        if (XMLElement *node
            = _target->styleNodeForUIDAndLayoutCreatesIfNeeded(_target->documentUID(), intermediateLayout, true)) {
            zt3_node source(own);
            kp_style target(node);
            importStyleToStyle(source, target);
        }
    }
}

// The common styles take the same path as a layout and come after all pairs; with no pairs they
// are the only ones imported.
void zt3_import::importStyles()
{
    for (const KPLayoutPair &layout : _layouts)
        importLayoutToLayout(layout.native, layout.intermediate);
    importLayoutToLayout("common.styles", "shared.styles");
}
