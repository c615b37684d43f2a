#pragma once

#include "model/KPFilterNode.h"

// Filters built in one line, for tests of the model, the package and the
// layout.
namespace filterbuilding {

inline std::shared_ptr<KPFilterNode> condition(
    qint32 type, const KPFilterNode::Value &value, qint32 op, bool logicalAnd = true)
{
    auto filter = std::make_shared<KPFilterNode>();
    filter->setType(type);
    filter->setOp(op);
    filter->setValue(value);
    filter->setLogicalAnd(logicalAnd);
    return filter;
}

inline std::shared_ptr<KPFilterNode> group(
    const KPFilterNode::FilterList &filters, bool logicalAnd = true)
{
    auto filter = std::make_shared<KPFilterNode>();
    for (const auto &child : filters)
        filter->addFilter(child);
    filter->setLogicalAnd(logicalAnd);
    return filter;
}

} // namespace filterbuilding
