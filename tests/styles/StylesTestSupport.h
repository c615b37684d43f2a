#pragma once

#include "model/ChangeRecorder.h"
#include "properties/PMDefinition.h"
#include "properties/PMReference.h"
#include "styles/PMStyle.h"

#include <QSet>
#include <functional>

// A document with a root branch and one main branch, undo on and messages
// recorded; facades are made over the document's own resolver.
class StyledDocumentTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
    std::shared_ptr<KPBranchNode> main = makeBranch(QStringLiteral("main"));

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->disableUndo();
        document->addRootBranch(root);
        root->insertBranch(main, -1);
        document->enableUndo();
        recorder.take();
    }

    template <class T> std::shared_ptr<T> styleOf(KPNode *node) const
    {
        return PMStyle::styleWithContext<T>(document->defaultContext(), node);
    }
};

// The keys no definition names, made while a call ran: a key a facade reads
// but the definitions table lacks would never be saved.
inline QStringList undefinedKeysUsedBy(const std::function<void()> &call)
{
    const auto dynamicKeys = [] {
        QSet<QString> keys;
        for (PMReference *ref : PMDefinition::shared().references()) {
            if (ref->f_runtime() && !ref->propertyName().startsWith(QLatin1Char('_')))
                keys.insert(ref->propertyName());
        }
        return keys;
    };
    const QSet<QString> before = dynamicKeys();
    call();
    QStringList added = (dynamicKeys() - before).values();
    added.sort();
    return added;
}

inline QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const platform::InternalInconsistency &failure) {
        return failure.reason();
    }
    return {};
}
