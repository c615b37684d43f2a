#pragma once

#include "SchedulingTestSupport.h"

#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace schedulingtest {

// A project document (the standard 480-minute day and 2400-minute week) that
// writes down every resource and assignment notice it hears as "key".
class ResourceDocumentTest : public ::testing::Test,
                             public KPNodeObserving::TaskResourceNodeChange,
                             public KPNodeObserving::ResourceAssignmentNodeChange
{
protected:
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPProjectNode> project = standardProject();
    QStringList notices;

    void SetUp() override
    {
        document->setUndoManager(&undo);
        project->setParentNode(document.get());
        document->addToObservers(this);
        undo.removeAllActions();
    }
    void TearDown() override
    {
        document->removeFromObservers(this);
        document->setTaskResources({});
        project->setParentNode(nullptr);
        document->destroy();
    }

    void notifiedOfTaskResourceNodeChange(KPNode *, const QString &key) override { notices << key; }
    void notifiedOfResourceAssignmentNodeChange(KPNode *, const QString &key) override
    {
        notices << key;
    }

    // Closes the open undo step and undoes it.
    void undoLastStep()
    {
        document->undoSaveState({});
        undo.undo();
    }

    // The root element of the text; the test keeps its document.
    std::shared_ptr<platform::XMLElement> parse(const QByteArray &xml)
    {
        parsed.append(platform::XMLDocument::fromData(xml));
        return parsed.last() ? parsed.last()->rootElement() : nullptr;
    }
    QList<std::shared_ptr<platform::XMLDocument>> parsed;

    template <class Node>
    static std::shared_ptr<Node> read(KPNode *parent, const platform::XMLElement &element)
    {
        auto node = std::make_shared<Node>(KPNode::Uninitialised {});
        platform::Error error;
        EXPECT_TRUE(node->initWithParentXMLElement(parent, element, &error));
        return node;
    }
};

} // namespace schedulingtest
