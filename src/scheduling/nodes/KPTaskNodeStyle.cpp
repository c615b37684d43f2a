#include "scheduling/nodes/KPTaskNode.h"

#include "styles/PMTaskStyle.h"

std::shared_ptr<PMTaskStyle> KPTaskNode::taskStyle()
{
    return PMStyle::styleWithStyle<PMTaskStyle>(style());
}

bool KPTaskNode::styleIsMilestone() const
{
    // Whether a task is a milestone is derived from its values without
    // changing them; the derivation is simply not marked const.
    return const_cast<KPTaskNode *>(this)->isMilestone();
}
