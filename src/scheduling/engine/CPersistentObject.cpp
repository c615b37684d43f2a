/*
 * Deletes, dirties and re-parents engine objects, keeping object manager, owner and model node in
 * step. Delete marks the object, lets the virtual Destroy detach it, and only then has it freed.
 * Dirty marking needs a manager, so SetPOM or Initialize must come first.
 */
#include "scheduling/engine/CPersistentObject.h"

#include "model/GUIDUtil.h"
#include "scheduling/engine/CKpBaseDocument.h"

CPersistentObject::CPersistentObject(KPNode *node)
    : m_Node(node)
    , m_Id(node ? GUIDUtil::convertFromNSString(node->uniqueId()) : _GUID())
{
}

CPersistentObject::~CPersistentObject()
{
    // SetPOM gives a manager without registering, so the pointer alone does not prove there is an
    // entry to remove.
    if (m_pPOM && m_bRegistered)
        m_pPOM->RemoveObject(this);
}

void CPersistentObject::Initialize(CPOM *pom)
{
    ZT_ASSERT_PARAM(!m_pPOM);
    m_pPOM = pom;
    if (pom)
        pom->AddObject(this);
}

void CPersistentObject::DoDelete()
{
    m_bDeleted = true;
    delete this;
}

void CPersistentObject::Delete()
{
    m_bDeleted = true;
    Destroy();
    if (m_pPOM)
        m_pPOM->DeleteObject(this);
    else
        DoDelete();
}

void CPersistentObject::SetDirty()
{
    if (m_bDirty)
        return;
    ZT_ASSERT_PARAM(m_pPOM);
    // Keeps the manager's answer: after false, the next call asks again.
    m_bDirty = m_pPOM->DirtyObject(this);
}

// As a virtual base, CPersistentObject is initialised by the most derived class, so a subclass's
// node replaces this null.
CChild::CChild(COwner *owner) : CPersistentObject(nullptr), m_pOwner(owner)
{
    ZT_ASSERT_PARAM(!owner || !node() || owner->node() == node()->parentNode());
}

void CChild::SetOwner(COwner *owner)
{
    if (owner == m_pOwner)
        return;
    if (m_pOwner)
        m_pOwner->RemoveChild(this);
    m_pOwner = owner;
    if (!node())
        return;
    if (!owner) {
        node()->setParentNode(nullptr);
        return;
    }
    ZT_ASSERT_PARAM(dynamic_cast<CChild *>(owner));
    node()->setParentNode(owner->node());
}

void CChild::Destroy()
{
    if (!m_pOwner)
        return;
    SetDirty();
    COwner *owner = m_pOwner;
    // Cleared before RemoveChild, so a repeated Destroy returns at once.
    m_pOwner = nullptr;
    owner->RemoveChild(this);
}

void CChildOwnerBase::Destroy()
{
    // Children go first, while this object still has its owner.
    COwner::Destroy();
    CChild::Destroy();
}

CKpBaseDocument *CChildOwnerBase::GetKpBaseDocument() const
{
    return GetPOM() ? GetPOM()->GetKpBaseDocument() : nullptr;
}

void CChildOwnerBase::SetDirty()
{
    CKpBaseDocument *document = GetKpBaseDocument();
    ZT_ASSERT_PARAM(document);
    KPEUpdater *updater = document->getUpdater();
    ZT_ASSERT_PARAM(updater);
    updater->objectStateIsChanged(node());
    CPersistentObject::SetDirty();
}
