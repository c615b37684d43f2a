/*
 * Builds reference nodes and a one-branch document for tests, and replaces the program's exits to
 * the outside with recording lambdas. The fixture installs these handlers in SetUp and takes them
 * out in TearDown. In between, a test sets the scripted answers, acts on the document, then reads
 * what was recorded.
 */
#pragma once

#include "inspectors/KPObjectPanels.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "window/WindowTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace objecttest {

inline std::shared_ptr<KPReferenceNode> reference(
    qint32 subtype, const QString &targetRef = {}, qint32 kind = KPReferenceNode::KindReference)
{
    auto made = std::make_shared<KPReferenceNode>();
    made->setType(kind);
    made->setSubtype(subtype);
    // With an empty target, setTargetRef is not called at all, so the node keeps the target state
    // it was constructed with.
    if (!targetRef.isEmpty())
        made->setTargetRef(targetRef);
    return made;
}

// A related link of the subtype, the node keeping its own subtype.
inline std::shared_ptr<KPReferenceNode> addRelatedLink(KPReferenceNode &node, qint32 subtype)
{
    // Read before addRelatedLink, so the value put back below is the one the node came with,
    // whatever that call does to it.
    const qint32 own = node.subtype();
    auto link = node.addRelatedLink();
    link->setSubtype(subtype);
    node.setSubtype(own);
    return link;
}

using windowtest::turnRunLoop;

// What leaves the program, scripted: what would open is written down,
// alerts answer `answer` and the open panel answers `chosenPath`.
class ScriptedOutside
{
protected:
    QList<QUrl> opened;
    QStringList alerts;
    long answer = 0;
    QList<KPObjectPanels::OpenRequest> panels;
    QString chosenPath;

    // The lambdas hold `this` and read `answer` and `chosenPath` when called, so a test may change
    // either after SetUp. They must be removed before the object dies.
    void scriptOutside()
    {
        KPReferenceNode::setOpening({ [this](const QUrl &url) {
                                         opened << url;
                                         // Tells the caller that the URL was opened.
                                         return true;
                                     },
            nullptr, nullptr });
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request.messageText;
                return int(answer);
            });
        KPObjectPanels::setOpenPanel([this](const KPObjectPanels::OpenRequest &request) {
            panels << request;
            return chosenPath;
        });
    }
    static void unscriptOutside()
    {
        KPObjectPanels::setOpenPanel({});
        KPReferenceNode::setOpening({});
        platform::AlertPresenter::setScriptedResponder(nullptr);
    }
};

// A document of one branch, with what leaves the program scripted.
class ObjectFixture : public ::testing::Test, protected ScriptedOutside
{
protected:
    platform::NotificationCenter center;
    // Built from `center`, which therefore has to be declared first.
    platform::UndoManager undo { center };
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> branch = std::make_shared<KPBranchNode>();

    void SetUp() override
    {
        document->setUndoManager(&undo);
        document->addRootBranch(branch);
        scriptOutside();
    }
    void TearDown() override
    {
        unscriptOutside();
        document->destroy();
    }
    std::shared_ptr<KPReferenceNode> attach(std::shared_ptr<KPReferenceNode> made)
    {
        branch->addReference(made);
        return made;
    }
};

} // namespace objecttest
