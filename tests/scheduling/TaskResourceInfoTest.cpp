/*
 * Checks how the resource references stored on a branch are matched against the resources of its
 * document. Three resources, one of them unnamed, go into a document, and a branch read from XML
 * refers to one of them. The branch joins the document before it is queried for its resources,
 * their names and the ones it may still take.
 */
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskResourceInfo.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <gtest/gtest.h>

namespace {

TEST(TaskResourceInfo, BranchUsesTheResourcesItsReferencesName)
{
    auto document = std::make_shared<KPDocumentNode>();
    const auto ann = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Ann"));
    const auto bob = KPTaskResourceNode::taskResourceWithName(QStringLiteral("Bob"));
    const auto unnamed = KPTaskResourceNode::taskResourceWithName(QString());
    for (const auto &resource : { ann, bob, unnamed })
        document->addTaskResource(resource);
    EXPECT_EQ(KPTaskResourceInfo::allNamesOfTaskResources(document.get()),
        (QStringList { QStringLiteral("Ann"), QStringLiteral("Bob") }));

    // The list holds Ann's id, an id that no resource here has, and an empty entry after the last
    // semicolon; only Ann may come out of it.
    const QString xml
        = QStringLiteral("<branch OId=\"{B}\"><resources.list resources=\"%1;{GONE};\"/></branch>")
              .arg(ann->uniqueId());
    const auto parsed = platform::XMLDocument::fromData(xml.toUtf8());
    auto branch = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
    platform::Error error;
    ASSERT_TRUE(branch->initWithParentXMLElement(nullptr, *parsed->rootElement(), &error));
    document->addRootBranch(branch);
    EXPECT_EQ(KPTaskResourceInfo::taskResources(branch.get()), QList<KPNode *> { ann.get() });
    EXPECT_EQ(KPTaskResourceInfo::namesOfTaskResources(branch.get()),
        QStringList { QStringLiteral("Ann") });
    // The unnamed resource is missing from the name list above but can still be assigned.
    EXPECT_EQ(KPTaskResourceInfo::allowTaskResources(branch.get()),
        (QList<KPNode *> { bob.get(), unnamed.get() }));
    document->destroy();
}

} // namespace
