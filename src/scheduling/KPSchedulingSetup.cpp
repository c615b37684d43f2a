/*
 * Registers a reader that builds a task node from a branch's XML element, then hands KPTaskSupport
 * a newly made support object through a unique_ptr.
 */
#include "scheduling/KPSchedulingSetup.h"

#include "model/KPBranchNode.h"
#include "scheduling/KPSchedulingTaskSupport.h"
#include "scheduling/nodes/KPTaskNode.h"

namespace KPSchedulingSetup {

void install()
{
    KPBranchNode::setTaskNodeReader(
        [](KPBranchNode *branch, const platform::XMLElement &element, platform::Error *outError) {
            return KPTaskNode::taskNodeWithParentXMLElement(branch, element, outError);
        });
    KPTaskSupport::install(std::make_unique<KPSchedulingTaskSupport>());
}

} // namespace KPSchedulingSetup
