// Reads a branch element from outside XML into a document, as opening a
// document does, writes it back as saving does, and reads the written element
// again outside any document.
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "properties/PMDefinition.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The definitions table is kept for the whole run: nodes keep pointers to
    // its references, so it cannot be exchanged between inputs.
    static const bool quiet = [] {
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        return true;
    }();
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = platform::XMLDocument::fromData(bytes, platform::XMLDocument::Tidy);
    const auto element = parsed ? parsed->rootElement() : nullptr;
    if (!element)
        return 0;

    auto document = std::make_shared<KPDocumentNode>();
    auto root = std::make_shared<KPBranchNode>();
    document->addRootBranch(root);
    auto list = platform::XMLElement::create(QStringLiteral("subbranches.list"));
    list->addChild(element);
    const auto branches = KPBranchNode::branchesFromXMLElement(root.get(), *list);
    root->setBranches(branches);
    for (const auto &branch : branches) {
        (void)branch->title();
        (void)branch->commentText();
        const auto written = branch->XMLElement();
        auto again = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
        if (again->initWithParentXMLElement(nullptr, *written, nullptr))
            (void)again->XMLElement();
    }
    document->destroy();
    return 0;
}
