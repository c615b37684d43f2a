/*
 * Resolves a branch style once into plain values and caches the result per cell. The constructor
 * does the reading; KPBranchValuesSlot fetches shared values from the layout context and fetches
 * them again when the context's style generation has moved on.
 */
#include "layout/KPBranchStyleValues.h"

#include "layout/KPBranchAppearance.h"
#include "layout/KPLayoutContext.h"

#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMTaskStyle.h"

// Takes a snapshot: later writes to the style don't reach this object. Alignment and the two task
// switches are set in the body, not in the initialiser list, and have no value before that.
KPBranchStyleValues::KPBranchStyleValues(const PMBranchStyle &style)
    : _textFont(style.branchTextFont().value_or(QFont()))
    , _minWidth(style.branchMinWidth())
    , _picturePosition(style.branchPicturePosition())
    , _frameType(style.branchFrameType())
    , _frameLineWidth(style.branchFrameLineWidth())
    , _lineDrawthrough(style.branchLineDrawthrough())
    , _topGap(style.branchTopGap())
    , _bottomGap(style.branchBottomGap())
    , _leftGap(style.branchLeftGap())
    , _rightGap(style.branchRightGap())
    , _collapsed(style.branchCollapsed())
    , _boundaryShow(style.boundaryStyle()->boundaryShow())
    , _collapserType(style.branchCollapserType())
    , _layoutType(style.branchLayoutType())
    , _parentOffset(style.branchParentOffset())
{
    // Of the title's text style only what the font and its alignment leave
    // out; its colours are the appearance's.
    _textFont.setUnderline(style.boolAttribute(QStringLiteral("branchtext.font.underline"), false));
    _textFont.setStrikeOut(style.boolAttribute(QStringLiteral("branchtext.font.strike"), false));
    _textAlignment = style.paragraphStyleAttribute(QStringLiteral("branchtext"), std::nullopt)
                         .value_or(style.branchTextAlignment());
    const auto info = PMStyle::styleWithContext<PMInfoStyle>(style.context(), style.node());
    _showsPriority = info->showInfoForProperty(QStringLiteral("priority")) != 0;
    _showsCompletion = info->showInfoForProperty(QStringLiteral("completion")) != 0;
}

// The reference belongs to the slot's shared pointer, so fetch it anew after a style change or
// reset() instead of keeping it.
template <class Values>
const Values &KPBranchValuesSlot<Values>::values(
    KPLayoutContext &context, KPNode *node, const PMBranchStyle &style)
{
    const quint64 generation = context.styleValuesGeneration();
    // The null test covers the first call and reset(), which leaves the generation number as it
    // was.
    if (!_values || _generation != generation) {
        _values = context.levelValuesForBranch<Values>(node, style);
        // Reading may have written (a user default taken in): the values
        // stand for the generation after it.
        _generation = context.styleValuesGeneration();
    }
    return *_values;
}

// The member template is defined in this source file, so each Values type used elsewhere needs an
// instantiation here or linking fails.
template class KPBranchValuesSlot<KPBranchStyleValues>;
template class KPBranchValuesSlot<KPBranchAppearance>;
