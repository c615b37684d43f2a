/*
 * Shared helpers for tests of the intermediate XML format: they build branches in a document,
 * search written XML and wrap a body in a valid root element.
 */
#pragma once

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPZentalyExporter.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <gtest/gtest.h>

namespace intermediatetest {

inline std::shared_ptr<KPBranchNode> addBranch(
    KPDocumentNode &document, const QString &title, KPBranchNode *parent = nullptr)
{
    auto branch = std::make_shared<KPBranchNode>();
    // A given parent takes precedence; the document is used when there is none.
    if (parent)
        parent->insertBranch(branch, -1);
    else
        document.addRootBranch(branch);
    branch->setTitle(title);
    return branch;
}

// The first descendant element of that local name, in document order.
inline std::shared_ptr<platform::XMLElement> find(
    const platform::XMLElement &element, const QString &localName)
{
    for (const auto &child : element.childElements()) {
        if (child->localName() == localName)
            return child;
        // Depth first: a child's whole subtree is searched before its next sibling.
        if (auto found = find(*child, localName))
            return found;
    }
    return nullptr;
}

// An intermediate document around the given body (children of the root).
inline QByteArray wrap(const QString &body, const QString &rootAttributes = {})
{
    // Both values go into one arg() call, so a "%1" inside the body or the attributes is not
    // replaced in turn.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<tqzt:Zentaly xmlns:tqzt=\"urn:zentaly:intermediate:1\" %1>%2"
                          "</tqzt:Zentaly>")
        .arg(rootAttributes, body)
        .toUtf8();
}

} // namespace intermediatetest
