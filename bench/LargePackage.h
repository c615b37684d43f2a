#pragma once

// The large package the package and converter benchmarks share: 20,000
// branches under one central topic, a comment on one in ten.
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"
#include "scheduling/KPSchedulingSetup.h"

#include <QApplication>
#include <QByteArray>
#include <benchmark/benchmark.h>

namespace largepackage {

constexpr int branchCount = 20000;

// A package of that many branches in the same shape.
inline QByteArray packageBytesOf(int branchCount)
{
    {
        auto document = std::make_shared<KPDocumentNode>();
        auto root = std::make_shared<KPBranchNode>();
        root->setTitle(QStringLiteral("Central topic"));
        document->addRootBranch(root);
        int made = 1;
        for (int main = 0; made < branchCount; ++main) {
            auto topic = std::make_shared<KPBranchNode>();
            topic->setTitle(QStringLiteral("Main topic %1").arg(main));
            root->insertBranch(topic, -1);
            ++made;
            for (int sub = 0; sub < 99 && made < branchCount; ++sub, ++made) {
                auto child = std::make_shared<KPBranchNode>();
                child->setTitle(
                    QStringLiteral("Subtopic %1.%2 with a few words").arg(main).arg(sub));
                if (made % 10 == 0)
                    child->setCommentText(QStringLiteral(
                        "A note of a sentence or two about subtopic %1.%2, as people "
                        "write them.")
                                              .arg(main)
                                              .arg(sub));
                topic->insertBranch(child, -1);
            }
        }
        platform::Error error;
        QByteArray zip = KPDocumentPackage::zipData(*document, &error);
        document->destroy();
        return zip;
    }
}

inline const QByteArray &packageBytes()
{
    static const QByteArray bytes = packageBytesOf(branchCount);
    return bytes;
}

// The large package opened as a document node, destroyed with it.
struct OpenedDocument
{
    std::shared_ptr<KPDocumentNode> node;
    OpenedDocument()
    {
        platform::Error error;
        node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
    }
    ~OpenedDocument() { node->destroy(); }
};

// The floor other benchmarks compare with: the large package opened, the
// node's teardown left out of the time.
inline void measurePackageOpen(benchmark::State &state)
{
    for (auto _ : state) {
        platform::Error error;
        auto node = KPDocumentPackage::initWithZipData(packageBytes(), &error);
        if (!node) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        node->destroy();
        node.reset();
        state.ResumeTiming();
    }
}

// The application a package needs, without a display and without log output.
// The Qt application object is of the given kind (one that watches events,
// say).
template <class QtApplication = QApplication> class Application
{
public:
    Application(int &argc, char **argv)
        : app(argc, argv)
    {
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        KPSchedulingSetup::install();
    }

private:
    // Runs before the application picks its platform.
    struct OffscreenUnlessSet
    {
        OffscreenUnlessSet()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } platform;

public:
    QtApplication app;
};

} // namespace largepackage
