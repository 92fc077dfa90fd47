/*
 * Binds scene nodes to a character's numbered body slots and keeps three things in step: the slot
 * record, the node's back reference to the character, and one reference property per named slot.
 * Construct makes and tags the properties. A change then enters through SetCharacterLink, which
 * can rewire the property, or through a connection, which ConnectNotify turns into a
 * SetCharacterLink call that leaves the property alone. The character also owns a control set,
 * from Construct until Destruct. Copy takes records without their nodes; a deep Clone starts from
 * Copy and then gives the control set cloned nodes.
 */
#include "ekzsdk/scene/constraint/ekzcharacter.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/internal/ekzdeepclonetarget.h"
#include "ekzsdk/scene/constraint/ekzcontrolset.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/internal/ekzclonesetaccess.h"

#include <cstdio>

namespace
{
// Link kind of a character's own body slot in the node's back references.
const int kCharacterLinkKind = 0;

// Added to a slot number to form the user tag of its property: slot 5 carries 1005, and
// ConnectNotify subtracts the base to get 5 back. A tag of 0 gives -1000, which IsSlotId refuses.
const int kIdTagBase = 1000;

// The version of the solver values a new character holds.
const int kConstructVersion = 201650;

// The first three are compared with an event's type and the last with its direction, which is why
// 0 can occur twice.
enum
{
    eConnectRequest = 0,
    eConnected = 2,
    eAboutToDisconnect = 4,
    eAskedByDestination = 0
};

// Slot numbers from callers and tags pass through here before they index mSlotLinks. The cast
// turns a negative number into a very large one, so a single comparison guards both ends: with a
// 32-bit int, -1 becomes 4294967295.
bool IsSlotId(int pCharacterNodeId)
{
    return static_cast<unsigned int>(pCharacterNodeId) <
           static_cast<unsigned int>(EkzCharacter::eNodeIdCount);
}

// Tells a connection of a whole object from one of a single property. A property without an object
// gives false.
bool IsRootProperty(const EkzProperty& pProperty)
{
    const EkzObject* lObject = pProperty.GetEkzObject();
    return lObject && pProperty == lObject->RootProperty;
}

// Replaces the property's sources by the object, as a reference property is set.
void SetReference(EkzPropertyT<EkzObject*>& pProperty, EkzObject* pObject)
{
    pProperty.Set(pObject);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Link record.

EkzCharacterLink::EkzCharacterLink()
{
    Reset();
}

EkzCharacterLink::EkzCharacterLink(const EkzCharacterLink& pCharacterLink)
{
    *this = pCharacterLink;
}

// mPropertyLink is left as it is, so SetCharacterLink can overwrite a slot from any record and
// still reach that slot's own property. The copy constructor comes through here too, so a copied
// record does not refer to the source slot's property.
EkzCharacterLink& EkzCharacterLink::operator=(const EkzCharacterLink& pCharacterLink)
{
    // The property handles belong to the slot the record sits in.
    mNode = pCharacterLink.mNode;
    mTemplateName = pCharacterLink.mTemplateName;
    mOffsetT = pCharacterLink.mOffsetT;
    mOffsetR = pCharacterLink.mOffsetR;
    mOffsetS = pCharacterLink.mOffsetS;
    mParentROffset = pCharacterLink.mParentROffset;
    mHasRotSpace = pCharacterLink.mHasRotSpace;
    mRLimits = pCharacterLink.mRLimits;
    mPreRotation = pCharacterLink.mPreRotation;
    mPostRotation = pCharacterLink.mPostRotation;
    mRotOrder = pCharacterLink.mRotOrder;
    mAxisLen = pCharacterLink.mAxisLen;
    return *this;
}

void EkzCharacterLink::Reset()
{
    mNode = nullptr;
    mTemplateName.Clear();
    mOffsetT = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mOffsetR = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mOffsetS = EkzVector4(1.0, 1.0, 1.0, 1.0);
    mParentROffset = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mHasRotSpace = false;
    mRLimits = EkzLimits();
    mPreRotation = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mPostRotation = EkzVector4(0.0, 0.0, 0.0, 1.0);
    mRotOrder = 0;
    mAxisLen = 1.0;
    // Unlike assignment, Reset drops the handle as well. Construct therefore resets the slots
    // before it makes their properties.
    mPropertyLink = EkzProperty();
}

// The stored order is twice the enum value, so 2 becomes 4. Values past eOrderSphericXYZ give -1,
// and so do negative ones, which the cast makes large.
int EkzCharacterLink::FromEkzEOrder(EkzEuler::EOrder pOrder)
{
    const unsigned int lOrder = static_cast<unsigned int>(pOrder);
    return lOrder <= static_cast<unsigned int>(EkzEuler::eOrderSphericXYZ) ? static_cast<int>(lOrder * 2)
                                                                           : -1;
}

// Undoes the doubling: 4 gives 2. Odd values and those outside 0 to 12 become eOrderXYZ, so the -1
// of FromEkzEOrder comes back as a usable order and not as an error.
EkzEuler::EOrder EkzCharacterLink::ToEkzEOrder(int pOrder)
{
    if (pOrder < 0 || pOrder > 12 || (pOrder & 1) != 0)
        return EkzEuler::eOrderXYZ;
    return static_cast<EkzEuler::EOrder>(pOrder / 2);
}

// ---------------------------------------------------------------------------------------------
// Character.

EkzClassId EkzCharacter::ClassId;

// The control set stays null until Construct makes it.
EkzCharacter::EkzCharacter(EkzManager& pManager, const char* pName)
    : EkzConstraint(pManager, pName), mVersion(kConstructVersion), mControlSet(nullptr),
      mLegacySaves(0), mVersionBeforeSave(kConstructVersion)
{
}

EkzCharacter::~EkzCharacter()
{
    // Destruct has released it; this covers a character taken down without it.
    EkzDelete(mControlSet);
    mControlSet = nullptr;
}

EkzClassId EkzCharacter::GetClassId() const
{
    return ClassId;
}

EkzObject* EkzCharacter::Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom)
{
    return AllocateObject<EkzCharacter>(pManager, pName, pFrom);
}

EkzCharacter* EkzCharacter::Create(EkzManager* pManager, const char* pName)
{
    return pManager ? static_cast<EkzCharacter*>(pManager->CreateNewObjectFromClassId(ClassId, pName))
                    : nullptr;
}

EkzCharacter* EkzCharacter::Create(EkzObject* pContainer, const char* pName)
{
    // The container's manager makes the object, so a container without one gives null.
    if (!pContainer || !pContainer->GetEkzManager())
        return nullptr;
    return static_cast<EkzCharacter*>(
        pContainer->GetEkzManager()->CreateNewObjectFromClassId(ClassId, pName, pContainer));
}

EkzConstraint::EType EkzCharacter::GetConstraintType() const
{
    return eCharacter;
}

EkzStringList EkzCharacter::GetTypeFlags() const
{
    EkzStringList lFlags;
    lFlags.Add("Character");
    return lFlags;
}

// pFrom goes to the base class only; the slots and the control set start empty here whatever it
// holds, and Copy is what transfers them.
void EkzCharacter::Construct(const EkzObject* pFrom)
{
    EkzConstraint::Construct(pFrom);
    mVersion = kConstructVersion;
    mLegacySaves = 0;
    mVersionBeforeSave = kConstructVersion;
    for (int i = 0; i < eNodeIdCount; ++i)
        mSlotLinks[i].Reset();

    // A set left from an earlier Construct is released first. The pointer is null while the new
    // set is allocated, so if that throws, the destructor does not delete the old set twice.
    EkzDelete(mControlSet);
    mControlSet = nullptr;
    mControlSet = EkzNew<EkzControlSet>();
    mControlSet->mCharacter = this;

    // Each link is looked up among the character's many properties before it is made: through
    // the page's name index, not by walking them all each time.
    const auto lMakeLinks = [this]()
    {
        char lName[256];
        for (int i = 0; i < eNodeIdCount; ++i)
        {
            EkzCharacterLink& lLink = mSlotLinks[i];
            lLink.mPropertyLink = EkzProperty();
            EkzString lSlotName;
            // A slot number without a name gets no property. Its handle stays empty, and
            // SetCharacterLink then updates just the record and the back reference.
            if (!GetCharacterNodeNameFromNodeId(static_cast<ENodeId>(i), lSlotName))
                continue;
            // A slot named Hips would get the property HipsLink. A name too long for the buffer is
            // cut, not written past its end.
            std::snprintf(lName, sizeof(lName), "%sLink", lSlotName.Buffer());
            EkzProperty lProperty = EkzProperty::Create(this, EkzReferenceObjectDT, lName, "", true);
            // ConnectNotify is given the property and not the slot; this tag is how it finds the
            // slot again.
            lProperty.SetUserTag(kIdTagBase + i);
            lLink.mPropertyLink = lProperty;
        }
    };
    RootProperty.BeginCreateOrFindProperty();
    try
    {
        lMakeLinks();
    }
    catch (...)
    {
        // Begin and End must pair up on the failing path too, so the lookup is closed before the
        // exception travels on.
        RootProperty.EndCreateOrFindProperty();
        throw;
    }
    RootProperty.EndCreateOrFindProperty();
}

void EkzCharacter::Destruct(bool pRecursive)
{
    // No node may keep a pointer to this character once it is gone. While the manager wipes
    // everything the nodes may be gone already: they are left alone then.
    if (GetWipeMode())
    {
        // With the node pointers cleared, Reset below finds no node on which to call
        // RemoveCharacterLink.
        for (int i = 0; i < eNodeIdCount; ++i)
            mSlotLinks[i].mNode = nullptr;
        if (mControlSet)
            mControlSet->mCharacter = nullptr;
    }
    // Needs both the slots and the control set, so it runs before the set is deleted; the base
    // class is taken down last.
    Reset();
    EkzDelete(mControlSet);
    mControlSet = nullptr;
    EkzConstraint::Destruct(pRecursive);
}

void EkzCharacter::Reset()
{
    SetInitialName("");
    for (int i = 0; i < eNodeIdCount; ++i)
    {
        EkzCharacterLink& lLink = mSlotLinks[i];
        // The node must be told before the record is cleared, since afterwards nothing here knows
        // which node held the back reference.
        if (lLink.mNode)
            lLink.mNode->RemoveCharacterLink(this, kCharacterLinkKind, i, 0);
        lLink.Reset();
    }
    if (mControlSet)
        mControlSet->Reset();
}

// Puts a record in a slot and moves the back reference from the old node to the new one. The
// handle in the given record is ignored and the slot keeps its own. Pass true to rewire the slot's
// property as well, and false when the property's connection is itself the cause of the change, as
// in ConnectNotify. A null node leaves the slot with its name and offsets only.
bool EkzCharacter::SetCharacterLink(ENodeId pCharacterNodeId, const EkzCharacterLink& pCharacterLink,
                                    bool pUpdateObjectList)
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    // The caller's record may be the slot's own or change under the notifications below.
    const EkzCharacterLink lNew(pCharacterLink);
    EkzCharacterLink& lLink = mSlotLinks[pCharacterNodeId];
    // The old back reference goes first even when the node stays the same, so that setting a node
    // again does not add to an entry it already has.
    if (lLink.mNode)
        lLink.mNode->RemoveCharacterLink(this, kCharacterLinkKind, pCharacterNodeId, 0);
    lLink = lNew;
    if (lLink.mNode)
        lLink.mNode->AddCharacterLink(this, kCharacterLinkKind, pCharacterNodeId, 0);

    if (pUpdateObjectList && lLink.mPropertyLink.IsValid())
    {
        // The notifications of these changes bring the record back to the same node.
        EkzProperty lProperty = lLink.mPropertyLink;
        // Each change re-enters this method through ConnectNotify, with pUpdateObjectList false,
        // so the recursion stops there. When a slot goes from node A to node B, its record holds B
        // after the assignment above, null while A is disconnected, and B again once B is
        // connected.
        lProperty.DisconnectAllSrcObject();
        // lNew is asked and not lLink, whose node may have been set to null by the disconnection
        // just made.
        if (lNew.mNode)
            lProperty.ConnectSrcObject(lNew.mNode);
    }
    return true;
}

// A slot with a template name but no node counts as filled. Pass null to ask only whether it is.
// On false the caller's record is untouched, and on true it still keeps its own property handle.
bool EkzCharacter::GetCharacterLink(ENodeId pCharacterNodeId, EkzCharacterLink* pCharacterLink) const
{
    if (!IsSlotId(pCharacterNodeId))
        return false;
    const EkzCharacterLink& lLink = mSlotLinks[pCharacterNodeId];
    if (!lLink.mNode && lLink.mTemplateName.IsEmpty())
        return false;
    if (pCharacterLink)
        *pCharacterLink = lLink;
    return true;
}

// Gives the slot itself, even an empty one. Writing mNode through this pointer bypasses the back
// references and the property, so nodes should be changed through SetCharacterLink.
EkzCharacterLink* EkzCharacter::GetCharacterLinkPtr(ENodeId pCharacterNodeId)
{
    return IsSlotId(pCharacterNodeId) ? &mSlotLinks[pCharacterNodeId] : nullptr;
}

// The pointer is not tested: call this only between Construct and Destruct.
EkzControlSet& EkzCharacter::GetControlSet()
{
    return *mControlSet;
}

const EkzControlSet& EkzCharacter::GetControlSet() const
{
    return *mControlSet;
}

// ---------------------------------------------------------------------------------------------
// Input.

void EkzCharacter::SetInput(EInputType pInputType, EkzObject* pInputObject)
{
    // A null object leaves the present input in place, and so does an object whose class does not
    // match the given type, because lTarget then stays null.
    if (!pInputObject)
        return;
    EkzPropertyT<EkzObject*>* lTarget = nullptr;
    if (pInputType == eInputCharacter && pInputObject->Is<EkzCharacter>())
        lTarget = &Character;
    else if (pInputType == eInputMarkerSet && pInputObject->Is<EkzControlSetPlug>())
        lTarget = &ControlSet;
    if (!lTarget)
        return;
    // SourceObject tells which input is current, as GetInputType and GetInputObject read nothing
    // else. The property of the other kind is not touched when the input changes kind.
    SetReference(SourceObject, pInputObject);
    SetReference(*lTarget, pInputObject);
}

// The type is not stored but read from the class of the first source. No source, or one of another
// class, counts as eInputStancePose.
EkzCharacter::EInputType EkzCharacter::GetInputType() const
{
    const EkzObject* lSource = SourceObject.GetSrcObject(0);
    if (!lSource)
        return eInputStancePose;
    if (lSource->Is<EkzCharacter>())
        return eInputCharacter;
    if (lSource->Is<EkzControlSetPlug>())
        return eInputMarkerSet;
    return eInputStancePose;
}

EkzObject* EkzCharacter::GetInputObject() const
{
    return SourceObject.GetSrcObject(0);
}

// ---------------------------------------------------------------------------------------------
// Connections.

bool EkzCharacter::ConnectNotify(const EkzConnectEvent& pEvent)
{
    const EkzProperty* lSrc = pEvent.GetSrc();
    const EkzProperty* lDst = pEvent.GetDst();
    // Events seen from the source side, or with an end missing or invalid, go straight to the base
    // class.
    if (pEvent.GetDirection() != eAskedByDestination || !lSrc || !lDst || !lSrc->IsValid() ||
        !lDst->IsValid())
        return EkzConstraint::ConnectNotify(pEvent);

    // Here an object is connected to the character as a whole; the other branch handles a node
    // connected to one of its slot properties.
    if (*lDst == RootProperty)
    {
        // An object is this character's source once at most.
        if (pEvent.GetType() == eConnectRequest && lSrc->IsConnectedDstObject(this))
            return false;
        if (pEvent.GetType() == eConnected && IsRootProperty(*lSrc))
        {
            EkzObject* lObject = lSrc->GetEkzObject();
            if (lObject->Is<EkzControlSetPlug>())
            {
                EkzControlSetPlug* lPlug = static_cast<EkzControlSetPlug*>(lObject);
                if (mControlSet)
                    mControlSet->FromPlug(lPlug);
                // This connects the plug to other properties than the root, so the events it
                // causes do not enter this branch again.
                SetInput(eInputMarkerSet, lPlug);
            }
            else if (lObject->Is<EkzCharacter>())
                SetInput(eInputCharacter, lObject);
        }
    }
    else if (lDst->GetEkzObject() == this && IsRootProperty(*lSrc) && lSrc->GetEkzObject()->Is<EkzNode>())
    {
        // Tag 1005 gives slot 5. The character's other properties come through here too, and a tag
        // outside the slot range makes the event pass without effect on the slots.
        const int lId = lDst->GetUserTag() - kIdTagBase;
        const int lType = pEvent.GetType();
        if (IsSlotId(lId) && (lType == eConnected || lType == eAboutToDisconnect))
        {
            // A copy is changed and not the slot, because SetCharacterLink must still find the old
            // node there to remove its back reference. On a disconnection only the node goes; the
            // name and offsets stay.
            EkzCharacterLink lLink(mSlotLinks[lId]);
            lLink.mNode = lType == eConnected ? static_cast<EkzNode*>(lSrc->GetEkzObject()) : nullptr;
            SetCharacterLink(static_cast<ENodeId>(lId), lLink, false);
        }
    }
    return EkzConstraint::ConnectNotify(pEvent);
}

// ---------------------------------------------------------------------------------------------
// Copies and clones.

EkzObject& EkzCharacter::Copy(const EkzObject& pObject)
{
    if (!Copyable(pObject))
        return *this;
    EkzConstraint::Copy(pObject);
    const EkzCharacter& lOther = static_cast<const EkzCharacter&>(pObject);

    // Nodes are never shared: the slots take everything but the node.
    for (int i = 0; i < eNodeIdCount; ++i)
    {
        const EkzCharacterLink& lFrom = lOther.mSlotLinks[i];
        // Slots that are empty in the source are passed over, so this loop leaves what this
        // character holds there.
        if (!lFrom.mNode && lFrom.mTemplateName.IsEmpty())
            continue;
        EkzCharacterLink lLink(lFrom);
        lLink.mNode = nullptr;
        // With a null node, true disconnects the slot's property from its sources as well, so no
        // connection remains that disagrees with the record.
        SetCharacterLink(static_cast<ENodeId>(i), lLink, true);
    }

    if (!mControlSet || !lOther.mControlSet)
        return *this;
    const EkzControlSet& lFromSet = *lOther.mControlSet;
    mControlSet->SetType(lFromSet.GetType());
    mControlSet->SetUseAxis(lFromSet.GetUseAxis());
    mControlSet->SetLockTransform(lFromSet.GetLockTransform());
    mControlSet->SetLock3DPick(lFromSet.GetLock3DPick());
    for (int i = 0; i < eNodeIdCount; ++i)
    {
        EkzControlSetLink lLink;
        if (!lFromSet.GetControlSetLink(static_cast<ENodeId>(i), &lLink))
            continue;
        // The entry keeps its other data. Clone sets the same entries again later, with cloned
        // nodes.
        lLink.mNode = nullptr;
        mControlSet->SetControlSetLink(static_cast<ENodeId>(i), lLink);
    }
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        EkzEffector lEffector;
        if (!lFromSet.GetEffector(static_cast<EkzEffector::ENodeId>(i), &lEffector))
            continue;
        lEffector.mNode = nullptr;
        mControlSet->SetEffector(static_cast<EkzEffector::ENodeId>(i), lEffector);
    }
    return *this;
}

namespace
{
// Clones of the rig nodes for a character's clone, each node cloned once however many roles it
// plays. Within a caller's cloning job the job's set decides; on its own the character clones
// each node with what it is made of, through one set of its own, so that nodes of one hierarchy
// end up in one cloned hierarchy and the character itself is not cloned again on the way.
class NodeCloner
{
public:
    // Holds references to both characters and must not outlive them. The caller's set is borrowed,
    // while mOwnSet is made on first need and freed by the destructor.
    NodeCloner(const EkzCharacter& pOriginal, EkzCharacter& pClone, EkzObject* pContainer, void* pSet)
        : mOriginal(pOriginal), mClone(pClone), mContainer(pContainer), mSet(pSet), mOwnSet(nullptr)
    {
    }
    ~NodeCloner() { EkzCloneSetAccess::FreeSet(mOwnSet); }

    // Null when the clone gives no node.
    EkzNode* Resolve(EkzNode* pNode)
    {
        if (!pNode)
            return nullptr;
        return mSet ? ResolveInSet(pNode) : ResolveOnOwn(pNode);
    }

private:
    // Two copies would both free the same mOwnSet.
    NodeCloner(const NodeCloner&) = delete;
    NodeCloner& operator=(const NodeCloner&) = delete;

    static EkzNode* AsNode(EkzObject* pObject)
    {
        return pObject && pObject->Is<EkzNode>() ? static_cast<EkzNode*>(pObject) : nullptr;
    }

    EkzNode* ResolveInSet(EkzNode* pNode)
    {
        EkzObject* lRecorded = nullptr;
        EkzObject::ECloneType lType = EkzObject::eDeepClone;
        // A node the caller's job has not entered is not cloned, and its role stays without a
        // node.
        if (!EkzCloneSetAccess::FindEntry(mSet, pNode, lRecorded, lType))
            return nullptr;
        if (EkzNode* lNode = AsNode(lRecorded))
            return lNode;
        // FindEntry received lType by reference, so the clone is made with the type the job has
        // for this node.
        EkzObject* lObject = pNode->Clone(lType, mContainer, mSet);
        EkzNode* lClone = AsNode(lObject);
        // A clone that is not a node cannot play the role; it is destroyed so that it does not
        // stay behind unused.
        if (lObject && !lClone)
            lObject->Destroy();
        // The next role played by this node finds the clone through FindEntry and shares it.
        EkzCloneSetAccess::SetClone(mSet, pNode, lClone);
        return lClone;
    }

    EkzNode* ResolveOnOwn(EkzNode* pNode)
    {
        // One set serves all calls, so a second node of the same hierarchy meets the clones made
        // for the first. It is made at the first node, so a character without rig nodes needs
        // none.
        if (!mOwnSet)
        {
            mOwnSet = EkzCloneSetAccess::NewSet();
            EkzCloneSetAccess::EnterDone(mOwnSet, const_cast<EkzCharacter*>(&mOriginal), &mClone);
        }
        EkzObject* lObject = EkzCloneSetAccess::CloneWithDependents(pNode, mOwnSet, mContainer);
        // The node itself back means it could not be cloned: the clone never links the original.
        return lObject == pNode ? nullptr : AsNode(lObject);
    }

    const EkzCharacter& mOriginal;
    EkzCharacter& mClone;
    EkzObject* mContainer;
    void* mSet;
    void* mOwnSet;
};
} // namespace

EkzObject* EkzCharacter::Clone(ECloneType pCloneType, EkzObject* pContainer, void* pSet) const
{
    if (pCloneType != eDeepClone)
        return EkzConstraint::Clone(pCloneType, pContainer, pSet);
    EkzObject* lRecorded = nullptr;
    ECloneType lRecordedType = eDeepClone;
    const bool lInSet = pSet && EkzCloneSetAccess::FindEntry(pSet, this, lRecorded, lRecordedType);
    // A character reached twice within one job is cloned once: the second call returns the first
    // result.
    if (lInSet && lRecorded && lRecorded->Is<EkzCharacter>())
        return lRecorded;
    EkzCharacter* lClone = NewDeepCloneTarget(*this, pContainer);
    if (!lClone)
        return nullptr;
    lClone->Copy(*this);
    // Must come before any node is cloned. Cloning a node can lead back to this character, and the
    // test above then returns lClone where it would otherwise start another clone.
    if (lInSet)
        EkzCloneSetAccess::SetClone(pSet, this, lClone);
    if (!mControlSet || !lClone->mControlSet)
        return lClone;

    const EkzControlSet& lFromSet = *mControlSet;
    EkzControlSet& lToSet = *lClone->mControlSet;
    NodeCloner lCloner(*this, *lClone, pContainer, pSet);
    for (int i = 0; i < eNodeIdCount; ++i)
    {
        EkzControlSetLink lLink;
        if (!lFromSet.GetControlSetLink(static_cast<ENodeId>(i), &lLink))
            continue;
        // Copy has set this entry without a node; setting it again adds the clone, or null when
        // Resolve gives none.
        lLink.mNode = lCloner.Resolve(lLink.mNode);
        lToSet.SetControlSetLink(static_cast<ENodeId>(i), lLink);
    }
    for (int i = 0; i < EkzEffector::eNodeIdCount; ++i)
    {
        const EkzEffector::ENodeId lId = static_cast<EkzEffector::ENodeId>(i);
        EkzEffector lEffector;
        if (lFromSet.GetEffector(lId, &lEffector))
        {
            lEffector.mNode = lCloner.Resolve(lEffector.mNode);
            lToSet.SetEffector(lId, lEffector);
        }
        // Outside the test above on purpose of the data: auxiliary nodes are read on their own, so
        // they are cloned even for an effector that has no record. Copy does not carry them.
        for (int j = EkzEffector::eAux1Set; j < EkzEffector::eSetIdCount; ++j)
        {
            const EkzEffector::ESetId lSet = static_cast<EkzEffector::ESetId>(j);
            EkzNode* lAux = nullptr;
            if (lFromSet.GetEffectorAux(lId, &lAux, lSet))
                lToSet.SetEffectorAux(lId, lCloner.Resolve(lAux), lSet);
        }
    }
    return lClone;
}
