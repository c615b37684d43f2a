#pragma once

#include <memory>

class KPTierLabel;

// One zoom or fit step: the labels of the top and the bottom tier.
class KPLabelPair
{
public:
    KPLabelPair(std::shared_ptr<KPTierLabel> top, std::shared_ptr<KPTierLabel> bottom)
        : pTop(std::move(top))
        , pBottom(std::move(bottom))
    {
    }

    KPTierLabel *top() const { return pTop.get(); }
    KPTierLabel *bottom() const { return pBottom.get(); }

private:
    std::shared_ptr<KPTierLabel> pTop;
    std::shared_ptr<KPTierLabel> pBottom;
};
