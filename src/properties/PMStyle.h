#pragma once

#include <memory>

class KPNode;
class PMContext;
class PMStorage;

// A style facade: typed reads and writes of one node's style settings, either
// through the document's resolver (an attached node) or straight on a storage
// (a detached node, a pasted style).
//
// This is the narrow face the node base needs: what a facade was made over.
class PMStyle
{
public:
    static std::shared_ptr<PMStyle> styleWithContext(PMContext *context, KPNode *node)
    {
        auto style = std::make_shared<PMStyle>();
        style->_context = context;
        style->_node = node;
        return style;
    }
    static std::shared_ptr<PMStyle> styleWithStorage(const std::shared_ptr<PMStorage> &storage)
    {
        auto style = std::make_shared<PMStyle>();
        style->_storage = storage;
        return style;
    }

    PMContext *context() const { return _context; }
    KPNode *node() const { return _node; }
    const std::shared_ptr<PMStorage> &storage() const { return _storage; }

private:
    PMContext *_context = nullptr;
    KPNode *_node = nullptr;
    std::shared_ptr<PMStorage> _storage;
};
