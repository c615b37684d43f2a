// Building a wide element must not touch the handles of the children already
// there: each step should cost the same whether the parent holds ten children
// or thousands. Handles are the only heap objects the XML layer makes with
// operator new (libxml2 uses malloc), so counting those calls on this thread
// shows any per-sibling work without timing anything.

#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

namespace {
namespace xmlgrowthdetail {

    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    std::size_t allocationsDuring(const std::function<void()> &step)
    {
        allocations = 0;
        counting = true;
        step();
        counting = false;
        return allocations;
    }

} // namespace xmlgrowthdetail
} // namespace

void *operator new(std::size_t size)
{
    if (xmlgrowthdetail::counting)
        ++xmlgrowthdetail::allocations;
    if (void *memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void *memory) noexcept
{
    std::free(memory);
}

void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}

using namespace platform;

TEST(XMLGrowth, ChangingAWideParentCostsTheSameAsANarrowOne)
{
    using Step = std::function<void(
        const XMLElementPtr &parent, const XMLElementPtr &other, const XMLElementPtr &child)>;
    const struct
    {
        const char *name;
        Step step;
    } cases[] = {
        { "add",
            [](const auto &parent, const auto &, const auto &child) { parent->addChild(child); } },
        { "insert at the end",
            [](const auto &parent, const auto &, const auto &child) {
                parent->insertChild(child, parent->childCount());
            } },
        { "insert first",
            [](const auto &parent, const auto &, const auto &child) {
                parent->insertChild(child, 0);
            } },
        { "move between wide parents",
            [](const auto &parent, const auto &other, const auto &) {
                other->addChild(parent->childAtIndex(0));
            } },
        { "detach",
            [](const auto &parent, const auto &, const auto &) {
                parent->childAtIndex(0)->detach();
            } },
        { "add a subtree from another document",
            [](const auto &parent, const auto &other, const auto &) {
                parent->addChild(other->childAtIndex(1));
            } },
    };

    const auto allocationsWith = [](int width, const Step &step) {
        auto parent = XMLElement::create(QStringLiteral("list"));
        auto other = XMLElement::create(QStringLiteral("other"));
        const auto document = XMLDocument::createWithRootElement(parent);
        const auto otherDocument = XMLDocument::createWithRootElement(other);
        for (int i = 0; i < width; ++i) {
            parent->addChild(
                XMLElement::createWithStringValue(QStringLiteral("p"), QString::number(i)));
            other->addChild(
                XMLElement::createWithStringValue(QStringLiteral("q"), QString::number(i)));
        }
        const auto child
            = XMLElement::createWithStringValue(QStringLiteral("p"), QStringLiteral("new"));
        return xmlgrowthdetail::allocationsDuring([&] { step(parent, other, child); });
    };

    for (const auto &c : cases) {
        const std::size_t narrow = allocationsWith(10, c.step);
        const std::size_t wide = allocationsWith(3000, c.step);
        EXPECT_EQ(wide, narrow) << c.name;
    }
}
