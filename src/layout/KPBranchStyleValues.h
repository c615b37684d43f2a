#pragma once

#include <QFont>
#include <QList>
#include <QPointF>
#include <QtGlobal>
#include <memory>

enum class PMTextAlignment;

class KPLayoutContext;
class KPNode;
class PMBranchStyle;

// What laying out a topic and its subtree reads of a branch style, resolved
// in one go: a pass asked the resolver for the same few keys several times
// per topic. The getters carry the style's names.
//
// A topic whose reads could not differ from another topic of its level (it
// holds nothing of its own and every answer came from the document or the
// style parts' level defaults) shares its level's values: the layout context
// hands them out, and drops them on any write (see KPLayoutContext).
class KPBranchStyleValues
{
public:
    explicit KPBranchStyleValues(const PMBranchStyle &style);

    // The title's font, underlined and struck through as its text style says.
    const QFont &branchTextFont() const { return _textFont; }
    // How the title's lines stand to one another and in their box: the text
    // style's own alignment, else the topic's (what Format sets).
    PMTextAlignment branchTextAlignment() const { return _textAlignment; }
    float branchMinWidth() const { return _minWidth; }
    qint64 branchPicturePosition() const { return _picturePosition; }
    qint64 branchFrameType() const { return _frameType; }
    float branchFrameLineWidth() const { return _frameLineWidth; }
    bool branchLineDrawthrough() const { return _lineDrawthrough; }
    float branchTopGap() const { return _topGap; }
    float branchBottomGap() const { return _bottomGap; }
    float branchLeftGap() const { return _leftGap; }
    float branchRightGap() const { return _rightGap; }
    bool branchCollapsed() const { return _collapsed; }
    bool boundaryShow() const { return _boundaryShow; }
    qint64 branchCollapserType() const { return _collapserType; }
    qint64 branchLayoutType() const { return _layoutType; }
    QPointF branchParentOffset() const { return _parentOffset; }
    // The task information switches every topic asks, whatever it holds.
    bool showsPriority() const { return _showsPriority; }
    bool showsCompletion() const { return _showsCompletion; }

private:
    QFont _textFont;
    PMTextAlignment _textAlignment;
    float _minWidth;
    qint64 _picturePosition;
    qint64 _frameType;
    float _frameLineWidth;
    bool _lineDrawthrough;
    float _topGap;
    float _bottomGap;
    float _leftGap;
    float _rightGap;
    bool _collapsed;
    bool _boundaryShow;
    qint64 _collapserType;
    qint64 _layoutType;
    QPointF _parentOffset;
    bool _showsPriority;
    bool _showsCompletion;
};

// A cell's hold on its branch's values (KPBranchStyleValues for the layout,
// KPBranchAppearance for drawing), taken again from the layout context once
// they are stale.
template <class Values>
class KPBranchValuesSlot
{
public:
    const Values &values(KPLayoutContext &context, KPNode *node, const PMBranchStyle &style);
    void reset() { _values.reset(); }

private:
    std::shared_ptr<const Values> _values;
    quint64 _generation = 0;
};

using KPBranchStyleValuesSlot = KPBranchValuesSlot<KPBranchStyleValues>;
