/*
 * Translates style properties from intermediate nodes into native ones. Control runs from the list
 * of layout pairs, through the levels of each layout, to a single pair of nodes, where the actual
 * conversion happens. Simple properties are driven by a shared field table that names a source, a
 * destination and a form of conversion; those that depend on several values or need a lookup are
 * handled one by one afterwards. A property missing from the source is in general not written, so
 * the native node keeps what it had, though a few branches supply a default.
 */
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/kp_style.h"
#include "converter/zt3_export.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_node.h"

#include "core/CLString.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zt3exportstylesdetail {

// Binds one source node to one target node so that each rule needs just property names. It holds
// references, so both nodes must outlive it. A null value means the property is absent.
class ExportRows
{
public:
    ExportRows(kp_style &source, zt3_node &target)
        : _source(source)
        , _target(target)
    {
    }
    CLString *value(const std::string &name) const { return _source.stringValueForStyleAttributeName(name.c_str()); }
    // The optional type tag goes straight to the target node. Colours are written with "c" and
    // expressions with "e"; plain values pass null.
    void write(const std::string &name, cl_string value, const char *type = nullptr) const
    {
        _target.setPropertyValue(name.c_str(), value, type);
    }
    void copy(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from))
            write(to, v);
    }
    void hex(const std::string &from, const std::string &to) const
    {
        if (CLString *v = _source.hexColorValueForStyleAttributeName(from.c_str()))
            write(to, v, "c");
    }
    // Writes only the set state. A source value of 0 is treated like a missing one, so it does not
    // clear a flag already present on the target.
    void flag(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from); v && v->intValue() != 0)
            write(to, "1");
    }
    // Source types count from 1 and native ones from 0, so "2" becomes "1". Anything outside 1 to
    // 3 falls back to 0. If the source property is absent, a value stored in the source under the
    // native name is carried over instead.
    void fillType(const std::string &from, const std::string &to) const
    {
        if (CLString *v = value(from)) {
            const int type = v->intValue() - 1;
            write(to, CLString::stringWithFormat("%i", type >= 0 && type <= 2 ? type : 0));
        } else {
            copy(to, to);
        }
    }
    void points(const std::string &from, const std::string &to) const
    {
        CLString *v = value(from);
        if (!v)
            return;
        // Scales by 72/96 and rounds up: 16 gives 12, while 11 gives 8.25 and so 9. Zero and
        // negative sizes are dropped rather than written.
        const int size = static_cast<int>(std::ceil(v->floatValue() * 72 / 96));
        if (size > 0)
            write(to, CLString::stringWithFormat("%d", size));
    }

    void field(const zt3fields::StyleField &field) const
    {
        // There is no default case, so a new form must be added here or its fields will be
        // silently left out of the export.
        switch (field.form) {
        case zt3fields::StyleForm::Copy:
            return copy(field.intermediate, field.native);
        case zt3fields::StyleForm::Colour:
            return hex(field.intermediate, field.native);
        case zt3fields::StyleForm::Flag:
            return flag(field.intermediate, field.native);
        case zt3fields::StyleForm::FillType:
            return fillType(field.intermediate, field.native);
        case zt3fields::StyleForm::FontSize:
            return points(field.intermediate, field.native);
        }
    }

private:
    kp_style &_source;
    zt3_node &_target;
};

// Takes the first entry whose intermediate code matches exactly. Null means no match, and the
// caller then writes no scheme. The code itself must not be null, as it is dereferenced at once.
const char *numberingScheme(CLString *code)
{
    for (const zt3fields::Field &numbering : zt3fields::numberingCodes) {
        if (code->isEqualToString(numbering.intermediate))
            return numbering.native;
    }
    return nullptr;
}

// Fill mode and colour swap from a gradient angle.
void gradient(float angle, int *mode, bool *swapped)
{
    // Brings large angles within one turn and keeps their sign: 405 becomes 45 and -450 becomes
    // -90. The remainder is taken on whole numbers, so a fraction is lost here, but angles already
    // below 360 keep theirs.
    if (std::fabs(angle) >= 360)
        angle = std::copysign(static_cast<float>(static_cast<long>(std::fabs(angle)) % 360), angle);
    struct Band
    {
        float low, high;
        int mode;
        bool swapped;
    };
    // Opposite directions share a mode and differ in the swap: 45 and 225 both give mode 3,
    // swapped for 45 only. Both limits are exclusive, so an angle of exactly 67 matches no band
    // and keeps mode 0 unswapped, as do negative angles.
    const Band bands[] = { { 22, 67, 3, true }, { 67, 112, 1, true }, { 112, 157, 2, true }, { 157, 202, 0, true },
        { 202, 247, 3, false }, { 247, 292, 1, false }, { 292, 338, 2, false } };
    *mode = 0;
    *swapped = false;
    for (const Band &band : bands) {
        if (angle > band.low && angle < band.high) {
            *mode = band.mode;
            *swapped = band.swapped;
        }
    }
}

} // namespace zt3exportstylesdetail

using namespace zt3exportstylesdetail;

void zt3_export::exportStyleToStyle(kp_style &source, zt3_node &target)
{
    const ExportRows rows(source, target);
    for (const zt3fields::StyleField &field : zt3fields::styleFields)
        rows.field(field);
    if (CLString *code = rows.value("document.numbering")) {
        if (const char *scheme = numberingScheme(code))
            rows.write("document.numberingscheme", scheme);
    }
    if (CLString *roundness = rows.value("boundary.roundness")) {
        // One source number sets both corner dimensions, limited to 0 to 50, so 80 is written as
        // 50 twice.
        CLString *corner = CLString::stringWithFormat("%d", std::clamp(roundness->intValue(), 0, 50));
        rows.write("boundary.border.cornerheight", corner);
        rows.write("boundary.border.cornerwidth", corner);
    }
    rows.copy("boundary.line.width", "boundary.border.width");
    rows.copy("floating.text.icon.show", "floatingtextshape.showicon");
    for (const char *kind : zt3fields::taskKinds)
        rows.fillType(
            std::string("task.") + kind + ".fill.type", std::string("task.") + kind + ".filltype");

    // Branch fill: the type, then the mode and whether the colours change places.
    int mode = -1;
    // A mode of -1 means no gradient angle was used, which later selects a plain copy of the
    // source mode.
    bool swapped = false;
    CLString *fill = rows.value("branch.frame.fill.type");
    // With no type, or -1, the fill is worked out from other properties: an angle and both colours
    // together make type 1, anything less makes type 0. An explicit type of 0 matches neither
    // branch and writes nothing.
    if (!fill || fill->intValue() == -1) {
        CLString *angle = rows.value("branch.frame.fill.angle");
        if (angle && rows.value("branch.frame.fill.bgcolor1") && rows.value("branch.frame.fill.bgcolor2")) {
            rows.write("branchshape.filltype", "1");
            gradient(angle->floatValue(), &mode, &swapped);
        } else {
            rows.write("branchshape.filltype", "0");
        }
    } else if (fill->intValue() > 0) {
        rows.write("branchshape.filltype", CLString::stringWithFormat("%i", fill->intValue() < 4 ? fill->intValue() - 1 : 0));
    }
    if (mode >= 0)
        rows.write("branchshape.fillmode", CLString::stringWithFormat("%i", mode));
    else
        rows.copy("branch.frame.fill.mode", "branchshape.fillmode");
    // Must follow the gradient step, which decides the swap. At 45 degrees the first source colour
    // lands in fillcolor2 and the second in fillcolor1.
    rows.hex("branch.frame.fill.bgcolor1", swapped ? "branchshape.fillcolor2" : "branchshape.fillcolor1");
    rows.hex("branch.frame.fill.bgcolor2", swapped ? "branchshape.fillcolor1" : "branchshape.fillcolor2");
    if (CLString *compact = rows.value("document.layout.compact"))
        rows.write("branch.layoutcompact", compact->isEqualToString("0") ? "0" : "-1");

    if (CLString *frame = rows.value("branch.frame.type")) {
        // Corner size for frames 2 and 13, written as an expression over the branch's own height
        // and gaps instead of a fixed number.
        const char *expression = "branchtext.height/2+(branch.topgap+branch.bottomgap)/2";
        int border = 0;
        switch (frame->intValue()) {
        case 1:
            rows.write("branchshape.border.cornerwidth", "0");
            rows.write("branchshape.border.cornerheight", "0");
            break;
        case 2:
        case 13:
            rows.write("branchshape.border.cornerwidth", expression, "e");
            rows.write("branchshape.border.cornerheight", expression, "e");
            break;
        case 3:
            rows.write("branchshape.border.cornerheight", "5");
            rows.write("branchshape.border.cornerwidth", "5");
            break;
        case 4: border = 11; break;
        case 5: case 9: case 10: border = 17; break;
        case 6:
            rows.write("branchshape.border.cornerheight", "5");
            rows.write("branchshape.border.cornerwidth", "5");
            border = 1;
            break;
        case 7: border = 16; break;
        case 8: border = 15; break;
        case 11: border = 12; break;
        case 12: border = 13; break;
        case 14: border = 18; break;
        case 16:
            rows.write("branchshape.border.cornerheight", "branch.height/2", "e");
            rows.write("branchshape.border.cornerwidth", "5");
            border = 1;
            break;
        case 17: border = 20; break;
        case 18: border = 21; break;
        case 22: border = 22; break;
        // An unlisted frame type leaves the corners alone and still writes border type 0.
        default: break;
        }
        rows.write("branchshape.border.type", CLString::stringWithFormat("%i", border));
    }
    if (CLString *cap = rows.value("branch.connection.cap"); cap && cap->isEqualToString("2"))
        rows.write("branchline.showendarrow", "1");
    if (CLString *line = rows.value("branch.line.type")) {
        static const char *const classes[] = { "straightlinebranch1", "CMZTLineBranch", "CSubNodeHandDrawn",
            "CCrossCurvedBranchView", "sbranchline", "CArrowBranchView", "CArrowBranchView", "CMZTMainBranch2",
            "roundbranchline" };
        // The range check guards the table index. Codes outside 0 to 8 get the same class as code
        // 4.
        const int code = line->intValue();
        rows.write("branch.line.type", code >= 0 && code <= 8 ? classes[code] : "sbranchline");
    }
    if (CLString *collapser = rows.value("branch.collapser.type")) {
        static const char *const classes[] = { "CSquareCollapsed", "CRoundCollapsedViewFilled",
            "CSquareRoundCollapsedView", "CDiamondCollapsedView", "CSquareRoundOutCollapsedView" };
        const int code = collapser->intValue();
        rows.write("branch.collapsertype", code >= 0 && code <= 4 ? classes[code] : "CSquareCollapsedView");
    }
    // The native size carries a leading minus: "12" becomes "-12", and a value that already has
    // one is passed on unchanged so it is not negated twice.
    if (CLString *size = rows.value("outline.font.size"))
        rows.write("outline.font.size", size->hasPrefix("-") ? size : CLString::stringWithFormat("-%i", size->intValue()));
    for (const std::string &name : kpSharedStyleNames())
        rows.copy(name, name);
}

void zt3_export::exportLayoutToLayout(cl_string sourceLayout, cl_string targetLayout)
{
    const char *const levels[] = { "canvas", "rootbranch", "mainbranch", "subbranch", "subsubbranch" };
    for (int level = 0; level < 5; ++level) {
        XMLElement *node = _source->styleNodeForLevelAndLayoutCreatesIfNeeded(levels[level], sourceLayout, false);
        // Levels are visited from the canvas downwards, and the first one missing in the source
        // ends the loop, so deeper levels are not looked up. A level missing only in the target is
        // skipped by itself.
        if (!node)
            break;
        // The canvas maps to the layout's own node, created on demand. Deeper levels map to Level1
        // to Level4 and are not created, so they must already exist in the target.
        XMLElement *native = level == 0
            ? _target->styleNodeForLayoutCreatesIfNeeded(targetLayout, true)
            : _target->styleNodeForLevelAndLayoutCreatesIfNeeded(
                  CLString::stringWithFormat("Level%d", level), targetLayout, false);
        if (!native)
            continue;
        kp_style source(node);
        zt3_node target(native);
        exportStyleToStyle(source, target);
        // The general conversion may have set this on the layout node, so it has to be removed
        // after that call, not before.
        if (level == 0)
            target.removeProperty("branch.collapsertype");
    }
    // Styles attached to the document itself are keyed by its identifier. The target node is
    // created only when the source has such a node and the target has an identifier.
    XMLElement *own = _source->styleNodeForUIDAndLayoutCreatesIfNeeded(_source->documentUID(), sourceLayout, false);
    CLString *targetUid = own ? _target->documentUID() : nullptr;
    XMLElement *ownTarget = targetUid ? _target->styleNodeForUIDAndLayoutCreatesIfNeeded(targetUid, targetLayout, true)
                                      : nullptr;
    if (ownTarget) {
        kp_style source(own);
        zt3_node target(ownTarget);
        exportStyleToStyle(source, target);
    }
}

void zt3_export::exportStyles()
{
    for (const KPLayoutPair &layout : _layouts)
        exportLayoutToLayout(layout.intermediate, layout.native);
    // The shared styles go last and do not depend on the pair list.
    exportLayoutToLayout("shared.styles", "common.styles");
}
