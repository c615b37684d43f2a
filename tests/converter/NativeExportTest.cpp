#include "ConverterTestSupport.h"

#include "converter/kp_style.h"
#include "converter/zt3_export.h"
#include "converter/zt3_fields.h"
#include "converter/zt3_import.h"
#include "converter/zt3_node.h"

#include "core/XMLElement.h"

using namespace convertertest;

namespace nativeexporttest {

TEST(NativeExport, IdentifiersAndPicturePositions)
{
    PoolScope pool;
    const std::pair<const char *, const char *> guids[] = {
        { "0123456789abcdefABCDEF0123456789", "{01234567-89ab-cdef-ABCD-EF0123456789}" },
        { "01234567-89ab-cdef-ABCD-EF0123456789", "{01234567-89ab-cdef-ABCD-EF0123456789}" },
        { "0123456789abcdefABCDEF012345678g", "0123456789abcdefABCDEF012345678g" },
        { "0123", "0123" }, { "{anything}", "{anything}" } };
    for (const auto &[input, expected] : guids)
        EXPECT_EQ(text(UUID2GUID(input)), expected);
    EXPECT_EQ(UUID2GUID(nullptr), nullptr);
    EXPECT_EQ(text(kppos2ztpos("8")), "16");
    EXPECT_EQ(text(kppos2ztpos("4")), "1");
    EXPECT_EQ(text(kppos2ztpos("5")), "0");
}

TEST(NativeExport, StyleRows)
{
    PoolScope pool;
    struct Case
    {
        std::vector<std::pair<const char *, const char *>> attributes;
        const char *property, *expected;
    };
    const Case cases[] = {
        { { { "boundary.roundness", "75" } }, "boundary.border.cornerwidth", "50" },
        { { { "boundary.roundness", "-3" } }, "boundary.border.cornerheight", "0" },
        { { { "branch.text.font.size", "13" } }, "branchtext.font.size", "10" },
        { { { "branch.text.font.size", "0" } }, "branchtext.font.size", "<nil>" },
        { { { "boundary.fill.type", "4" } }, "boundary.filltype", "0" },
        { { { "boundary.filltype", "7" } }, "boundary.filltype", "7" },
        { { { "branch.frame.fill.type", "-1" }, { "branch.frame.fill.bgcolor1", "#FF0000" },
              { "branch.frame.fill.bgcolor2", "#0000FF" }, { "branch.frame.fill.angle", "90" } },
            "branchshape.fillmode", "1" },
        { { { "branch.frame.fill.type", "-1" }, { "branch.frame.fill.bgcolor1", "#FF0000" },
              { "branch.frame.fill.bgcolor2", "#0000FF" }, { "branch.frame.fill.angle", "90" } },
            "branchshape.fillcolor1", "#0000FF" },
        { { { "branch.frame.fill.type", "-1" }, { "branch.frame.fill.bgcolor1", "#FF0000" },
              { "branch.frame.fill.bgcolor2", "#0000FF" }, { "branch.frame.fill.angle", "450" } },
            "branchshape.fillmode", "1" },
        { { { "branch.frame.fill.type", "-1" }, { "branch.frame.fill.bgcolor1", "#FF0000" },
              { "branch.frame.fill.bgcolor2", "#0000FF" }, { "branch.frame.fill.angle", "-90" } },
            "branchshape.fillmode", "0" },
        { { { "branch.frame.fill.type", "-1" }, { "branch.frame.fill.mode", "4" } }, "branchshape.fillmode", "4" },
        { { { "branch.frame.fill.type", "-1" } }, "branchshape.filltype", "0" },
        { { { "branch.frame.fill.type", "2" } }, "branchshape.filltype", "1" },
        { { { "outline.font.size", "12" } }, "outline.font.size", "-12" },
        { { { "outline.font.size", "-12" } }, "outline.font.size", "-12" },
        { { { "document.numbering", "8" } }, "document.numberingscheme", "<nil>" },
        { { { "branch.frame.type", "16" } }, "branchshape.border.type", "1" },
        { { { "branch.line.type", "5" } }, "branch.line.type", "CArrowBranchView" },
        { { { "branch.collapser.type", "9" } }, "branch.collapsertype", "CSquareCollapsedView" },
    };
    for (const Case &c : cases) {
        kp_style source(XMLNode::elementWithName("style"));
        for (const auto &[name, value] : c.attributes) {
            if (value[0] == '#')
                source.setColorValueForStyleAttributeName(value, name, "c");
            else
                source.setStringValueForStyleAttributeName(value, name, nullptr);
        }
        zt3_node target(XMLNode::elementWithName("propertygroup"));
        zt3_export::exportStyleToStyle(source, target);
        EXPECT_EQ(text(target.propertyValue(c.property)), c.expected) << c.attributes.front().first << " -> " << c.property;
    }
}

// The style values both sides name in one table: each is written under its
// native name and reads back as it was, so the two halves of every form undo
// each other (the colour is one whose channels survive the export's cut of
// each channel to a whole step).
TEST(NativeExport, SharedStyleFieldsComeBackAsTheyWere)
{
    PoolScope pool;
    using zt3fields::StyleForm;
    for (const zt3fields::StyleField &field : zt3fields::styleFields) {
        SCOPED_TRACE(field.intermediate);
        const bool colour = field.form == StyleForm::Colour;
        const char *value = colour ? "#FF8000"
            : field.form == StyleForm::Flag ? "1"
            : field.form == StyleForm::FillType ? "2"
            : field.form == StyleForm::FontSize ? "16"
                                                 : "7";
        kp_style source(XMLNode::elementWithName("style"));
        if (colour)
            source.setColorValueForStyleAttributeName(value, field.intermediate, "c");
        else
            source.setStringValueForStyleAttributeName(value, field.intermediate, nullptr);
        zt3_node native(XMLNode::elementWithName("propertygroup"));
        zt3_export::exportStyleToStyle(source, native);
        EXPECT_NE(native.propertyValue(field.native), nullptr);
        kp_style back(XMLNode::elementWithName("style"));
        zt3_import::importStyleToStyle(native, back);
        EXPECT_EQ(text(colour ? back.hexColorValueForStyleAttributeName(field.intermediate)
                              : back.stringValueForStyleAttributeName(field.intermediate)),
            value);
    }
}

} // namespace nativeexporttest
