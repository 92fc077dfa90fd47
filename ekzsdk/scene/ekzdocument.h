#ifndef EKZSDK_SCENE_EKZDOCUMENT_H
#define EKZSDK_SCENE_EKZDOCUMENT_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/ekzcollection.h"

class EkzDocumentInfo;
class EkzPeripheral;
class EkzTakeInfo;

// The unit that importers fill and exporters write: every object of the document is a member.
// Besides its members the document owns its document info and its take descriptions, names some
// members root members and keeps the name of the active animation stack. A document that is a
// member of another one has that one as its enclosing document.
class EkzDocument : public EkzCollection
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the document a source of the container.
    static EkzDocument* Create(EkzManager* pManager, const char* pName);
    static EkzDocument* Create(EkzObject* pContainer, const char* pName);

    // Properties, names, peripheral, take infos and the document info of another document of
    // the same class; take infos are appended after the ones this document holds.
    EkzObject& Copy(const EkzObject& pObject) override;
    // Every member's own Compact, then the take-info list shrinks to its count.
    void Compact() override;

    // Where the members' content goes while unloaded; none unless set. Not owned.
    EkzPeripheral* GetPeripheral() override;
    void SetPeripheral(EkzPeripheral* pPeripheral);

    // Leaves the current enclosing document and joins this one (none for null). A document is
    // never its own enclosing document: asking for it changes nothing.
    void SetDocument(EkzDocument* pDocument) override;

    // Refuses to connect a member to the document a second time.
    bool ConnectNotify(const EkzConnectEvent& pEvent) override;

    // Destroys the document info (the document is left without one) and disconnects every member.
    void Clear() override;

    // Root members: the members that are also sources of Roots.
    virtual bool IsRootMember(const EkzObject* pMember) const;
    int GetRootMemberCount() const { return Roots.GetSrcObjectCount(); }
    int GetRootMemberCount(const EkzClassId& pClassId) const
    {
        return Roots.GetSrcObjectCount(EkzCriteria::ObjectType(pClassId));
    }
    int GetRootMemberCount(const EkzCriteria& pCriteria) const { return Roots.GetSrcObjectCount(pCriteria); }
    // Null outside the selection.
    EkzObject* GetRootMember(int pIndex = 0) const { return Roots.GetSrcObject(pIndex); }
    EkzObject* GetRootMember(const EkzClassId& pClassId, int pIndex = 0) const
    {
        return Roots.GetSrcObject(EkzCriteria::ObjectType(pClassId), pIndex);
    }
    EkzObject* GetRootMember(const EkzCriteria& pCriteria, int pIndex = 0) const
    {
        return Roots.GetSrcObject(pCriteria, pIndex);
    }
    EkzObject* FindRootMember(const EkzClassId& pClassId, const char* pName) const
    {
        return Roots.FindSrcObject(EkzCriteria::ObjectType(pClassId), pName, 0);
    }
    template <class T> int GetRootMemberCount() const { return GetRootMemberCount(T::ClassId); }
    template <class T> T* GetRootMember(int pIndex = 0) const
    {
        return static_cast<T*>(GetRootMember(T::ClassId, pIndex));
    }
    template <class T> T* FindRootMember(const char* pName) const
    {
        return static_cast<T*>(FindRootMember(T::ClassId, pName));
    }
    // Makes the object a member (through AddMember) and a root member.
    void AddRootMember(EkzObject* pMember);
    // Takes the object out of the members (through RemoveMember) and out of the root members.
    void RootRootRemoveMember(EkzObject* pMember);

    // True when no document encloses this one.
    bool IsARootDocument() const;

    // Made with the document and destroyed with it; null once taken away.
    EkzDocumentInfo* GetDocumentInfo() const;
    // Destroys the current info and keeps the one given (null allowed), which becomes the
    // document's own; an info that another document held is taken from it. The info and the
    // document know each other until either goes, so neither keeps a freed one.
    void SetDocumentInfo(EkzDocumentInfo* pDocumentInfo);

    // Off-loads (or loads again) every member's content through the peripheral: the number of
    // members whose content moved; 0 without members or without a peripheral.
    int UnloadContent(EkzStatus* pStatus = nullptr);
    int LoadContent(EkzStatus* pStatus = nullptr);

    // A new animation stack with its one layer "Layer0", both members of the document. False
    // when a stack of that name is a member already.
    bool CreateAnimStack(const char* pName, EkzStatus* pStatus = nullptr);
    // Destroys the first member stack of that name; false when there is none.
    bool RemoveAnimStack(const char* pName);
    // Replaces the array's content by the names of the member stacks, in member order. The
    // strings come from the allocation hooks and belong to the caller (EkzDelete).
    void FillAnimStackNameArray(EkzArray<EkzString*>& pNameArray);

    // The stored take info of exactly that name, or null.
    EkzTakeInfo* GetTakeInfo(const char* pTakeName) const;
    // Stores a copy of the take under its name, replacing a stored one of the same name, and
    // resets the stack of that name from it. False, and nothing stored, when no member stack
    // has the take's name.
    bool SetTakeInfo(const EkzTakeInfo& pTakeInfo);

    // -----------------------------------------------------------------------------------------
    // Nesting and references (ekzdocumentreferences.cpp). Each walk visits a document once, so a
    // nesting cycle ends it.

    // The names, without namespace, of the enclosing documents from the outermost one down to
    // this one, joined by "::".
    EkzString GetPathToRootDocument() const;
    // The chain from the outermost document down to this one; pFirst empties the array first.
    void GetDocumentPathToRootDocument(EkzArray<EkzDocument*>& pDocuments, bool pFirst = true) const;
    // Through the reference relation of objects (a reference takes its values from the object it
    // refers to); member documents count with their members. Each empties the array, lists
    // without duplicates in the order found and answers the count.
    // The documents holding objects that this document's objects refer to.
    int GetReferencedDocuments(EkzArray<EkzDocument*>& pDocuments) const;
    // The documents whose objects refer to objects of this document.
    int GetReferencingDocuments(EkzArray<EkzDocument*>& pDocuments) const;
    // The objects of pOther that this document's objects refer to; 0 for null.
    int GetReferencedObjects(const EkzDocument* pOther, EkzArray<EkzObject*>& pObjects) const;
    // The objects of pOther that refer to objects of this document; 0 for null.
    int GetReferencingObjects(const EkzDocument* pOther, EkzArray<EkzObject*>& pObjects) const;

    // Gives the media that older data names only by file (file textures, light gobos, binding
    // table descriptions) a video clip where the model expects one. Nothing is opened or checked
    // on disk (ekzdocumentvideos.cpp).
    void ConnectVideos();

    // The sources are the root members.
    EkzPropertyT<EkzObject*> Roots;
    // Only created and copied here: the scene resolves it.
    EkzPropertyT<EkzString> ActiveAnimStackName;

protected:
    EkzDocument(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

    // Whether a member stack has exactly that name.
    bool FindTakeName(const EkzString& pTakeName);

    // Owned: each is destroyed with EkzDelete.
    EkzArray<EkzTakeInfo*> mTakeInfos;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Told by an info on its way out.
    friend class EkzDocumentInfo;
    void ForgetDocumentInfo(EkzDocumentInfo* pDocumentInfo);
    // Makes the info this document's, taking it from the document that held it.
    void AdoptDocumentInfo(EkzDocumentInfo* pDocumentInfo);

    // The member walk of UnloadContent and LoadContent.
    int MoveContent(bool pLoad, EkzStatus* pStatus);

    EkzPeripheral* mPeripheral;
    EkzDocumentInfo* mDocumentInfo;
};

// Connects to pObject a new video of pVideoName (pFallbackName when empty) for the file, unless a
// video is connected to it already; nothing for a null file name. The video is no member of any
// document.
void ConnectVideoToNodeUsing(EkzObject* pObject, const char* pFileName, const char* pRelativeFileName,
                             const char* pVideoName, const char* pFallbackName, EkzManager* pManager);

#endif
