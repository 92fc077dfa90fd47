#ifndef EKZSDK_SCENE_EKZCOLLECTION_H
#define EKZSDK_SCENE_EKZCOLLECTION_H

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"

// An object that groups others. It holds no pointers: its members are the source objects of its
// root property, in connection order, so membership lives and dies with the connection. An
// object may belong to any number of plain collections.
class EkzCollection : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the collection a source of the container.
    static EkzCollection* Create(EkzManager* pManager, const char* pName);
    static EkzCollection* Create(EkzObject* pContainer, const char* pName);

    // Disconnects every member; destroys none.
    virtual void Clear();
    // The connection's answer: false for a link that is refused or cannot be made.
    virtual bool AddMember(EkzObject* pMember);
    virtual bool RemoveMember(EkzObject* pMember);
    virtual bool IsMember(const EkzObject* pMember) const;
    // Through each member's own SetSelected.
    virtual void SetSelectedAll(bool pSelection);

    // Members: all of them, those of a class or a class derived from it, or those the criteria
    // accepts. An index outside the selection yields null.
    int GetMemberCount() const { return RootProperty.GetSrcObjectCount(); }
    int GetMemberCount(const EkzClassId& pClassId) const
    {
        return RootProperty.GetSrcObjectCount(EkzCriteria::ObjectType(pClassId));
    }
    int GetMemberCount(const EkzCriteria& pCriteria) const
    {
        return RootProperty.GetSrcObjectCount(pCriteria);
    }
    EkzObject* GetMember(int pIndex = 0) const { return RootProperty.GetSrcObject(pIndex); }
    EkzObject* GetMember(const EkzClassId& pClassId, int pIndex = 0) const
    {
        return RootProperty.GetSrcObject(EkzCriteria::ObjectType(pClassId), pIndex);
    }
    EkzObject* GetMember(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return RootProperty.GetSrcObject(pCriteria, pIndex);
    }
    // The first member of the class (or a derived one) with exactly that name.
    EkzObject* FindMember(const EkzClassId& pClassId, const char* pName) const
    {
        return RootProperty.FindSrcObject(EkzCriteria::ObjectType(pClassId), pName, 0);
    }

    // The same, typed by the member class.
    template <class T> int GetMemberCount() const { return GetMemberCount(T::ClassId); }
    template <class T> T* GetMember(int pIndex = 0) const
    {
        return static_cast<T*>(GetMember(T::ClassId, pIndex));
    }
    template <class T> T* FindMember(const char* pName) const
    {
        return static_cast<T*>(FindMember(T::ClassId, pName));
    }

protected:
    EkzCollection(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
