#pragma once

#include "core/GUID.h"
#include "model/KPNode.h"
#include "platform/Assertion.h"

#include <memory>

class CPOM;
class CKpBaseDocument;

// An engine object's strong reference to the model node it mirrors. A node
// the document does not hold through a shared pointer is referenced plainly.
class KPNodeWrapper
{
public:
    explicit KPNodeWrapper(KPNode *node)
        : _held(node ? node->weak_from_this().lock() : nullptr), _node(node)
    {
    }

    KPNode *node() const { return _node; }
    // The node as T; asking for a class the node is not is a programming error.
    template <class T> T *typedNode() const
    {
        T *typed = qobject_cast<T *>(_node);
        ZT_ASSERT_PARAM(typed || !_node);
        return typed;
    }

private:
    std::shared_ptr<KPNode> _held;
    KPNode *_node;
};

// Receives a change of the engine's objects: the facade, which answers by
// asking for a deferred recalculation.
class KPEUpdater
{
public:
    virtual ~KPEUpdater() = default;
    virtual void objectStateIsChanged(KPNode *node) = 0;
};

// The root of every engine object: one model node, the id taken from that
// node, registration with one object manager, deletion and dirty marking.
//
// The id is read from the node once, when the object is made: the registry
// must find the object under the id it was registered with, and the passes
// ask for ids too often to parse the node's text each time.
class CPersistentObject
{
public:
    explicit CPersistentObject(KPNode *node);
    CPersistentObject(const CPersistentObject &) = delete;
    CPersistentObject &operator=(const CPersistentObject &) = delete;

    // Gives the object a manager without registering it.
    virtual void SetPOM(CPOM *pom) { m_pPOM = pom; }
    virtual ~CPersistentObject();
    virtual _GUID GetObjectId() const { return m_Id; }
    // Takes the manager and registers with it; subclasses build their
    // subtree after registering.
    virtual void Initialize(CPOM *pom);
    // Frees the object.
    virtual void DoDelete();
    // Detaches the object from its owner, then frees it through the manager.
    virtual void Delete();
    virtual void SetDirty();
    virtual void Destroy() { }

    const KPNodeWrapper &getNodeWrapper() const { return m_Node; }
    KPNode *node() const { return m_Node.node(); }
    CPOM *GetPOM() const { return m_pPOM; }
    bool IsDeleted() const { return m_bDeleted; }
    bool IsDirty() const { return m_bDirty; }
    bool IsRegistered() const { return m_bRegistered; }

private:
    friend class CPOM;
    KPNodeWrapper m_Node;
    _GUID m_Id;
    CPOM *m_pPOM = nullptr;
    bool m_bDeleted = false;
    bool m_bDirty = false;
    bool m_bRegistered = false;
};

// Told when an object of an id it waits for has been created.
class IWaitingForObjectCreation
{
public:
    virtual void ObjectCreated(CPersistentObject *object) = 0;

protected:
    ~IWaitingForObjectCreation() = default;
};

class CChild;

// An object that owns children.
class COwner : public virtual CPersistentObject
{
public:
    COwner() : CPersistentObject(nullptr) { }

    virtual void DeleteAllChildren() = 0;
    // Takes child out of the owner's lists without freeing it.
    virtual bool RemoveChild(CChild *child) = 0;
    void Destroy() override { DeleteAllChildren(); }
};

// An object with an owner. The owner mirrors the parent of the child's node,
// and an engine re-parenting is written back to the model.
class CChild : public virtual CPersistentObject
{
public:
    explicit CChild(COwner *owner);

    virtual COwner *GetOwner() const { return m_pOwner; }
    virtual void SetOwner(COwner *owner);
    // Marks the object dirty and leaves its owner.
    void Destroy() override;

private:
    COwner *m_pOwner;
};

// Every engine object that is both child and owner.
class CChildOwnerBase : public CChild, public COwner
{
public:
    explicit CChildOwnerBase(COwner *owner) : CPersistentObject(nullptr), CChild(owner) { }

    void Destroy() override;
    void DeleteAllChildren() override { }
    bool RemoveChild(CChild *) override { return false; }
    // The manager as engine document; null when it is none.
    virtual CKpBaseDocument *GetKpBaseDocument() const;
    // Tells the document's updater, on every call, then marks the object dirty.
    void SetDirty() override;
};

// An edge of the scheduling graph, seen from the object that holds it.
class IEdge
{
public:
    virtual _GUID GetAdjacentVertex() const = 0;
    virtual _GUID GetVertex() const = 0;
    virtual bool IsValidEdge() const { return true; }
    virtual ~IEdge() = default;
};
