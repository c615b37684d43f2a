#pragma once

#include <QList>
#include <QString>

#include <memory>

class KPBranchNode;

// A tree of texts, each standing for a branch by its unique id: what the
// navigation lists of a generated page show.
class KPStringTree
{
public:
    using Ptr = std::shared_ptr<KPStringTree>;

    KPStringTree() = default;
    KPStringTree(const QString &text, const QString &linkId) : _string(text), _linkId(linkId) {}
    static Ptr create(const QString &text = {}, const QString &linkId = {})
    {
        return std::make_shared<KPStringTree>(text, linkId);
    }

    const QString &string() const { return _string; }
    void setString(const QString &text) { _string = text; }
    const QString &linkId() const { return _linkId; }
    void setLinkId(const QString &linkId) { _linkId = linkId; }

    void addChild(const Ptr &tree);
    void addChildStr(const QString &text, const QString &linkId);
    qsizetype childCount() const { return _children.size(); }
    const Ptr &childAtIndex(qsizetype index) const { return _children.at(index); }
    void replaceChildAtIndex(qsizetype index, const Ptr &tree);
    const QList<Ptr> &children() const { return _children; }

    // The branch and its exported sub-branches down to `levels` levels
    // (-1: all); 0 gives an empty root.
    static Ptr stringTreeForNode(KPBranchNode *branch, int levels);
    // The branches around `branch` that a level list shows: its grandparent
    // (or parent, or itself at the top) with its children, the entries on the
    // way to `branch` opened one level. Null without the ancestors needed.
    static Ptr stringTreeForLevelListForNode(KPBranchNode *branch);

private:
    QString _string;
    QString _linkId;
    QList<Ptr> _children;
};
