#ifndef EKZSDK_UTILS_EKZCLONEMANAGER_H
#define EKZSDK_UTILS_EKZCLONEMANAGER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzset.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"

// Clones objects together with what they are made of, then re-creates between the clones the
// connections that tie the originals together. A manager serves one cloning job: build a clone
// set, call Clone, read the clones from the set.
class EkzCloneManager
{
public:
    // Policy bits: connect the clone to what the original is connected to, or to its clone.
    static constexpr int sConnectToOriginal = 1;
    static constexpr int sConnectToClone = 2;
    static constexpr int sMaximumCloneDepth = 255;

    // How one original is cloned and which clone was made for it.
    struct CloneSetElement
    {
        CloneSetElement(int pSourcePolicy, int pExternalDestinationPolicy, EkzObject::ECloneType pCloneType)
            : mCloneType(pCloneType), mSourcePolicy(pSourcePolicy),
              mExternalDestinationPolicy(pExternalDestinationPolicy)
        {
        }

        EkzObject::ECloneType mCloneType;
        int mSourcePolicy;
        int mExternalDestinationPolicy;
        EkzObject* mClone = nullptr;
        bool mLayerElementsDone = false;
        bool mConnectionsDone = false;
    };

    // Keyed by the original, ordered by address; an insertion never replaces an entry.
    typedef EkzMap<EkzObject*, CloneSetElement> CloneSet;
    typedef EkzArray<EkzObject*> ObjectList;

    EkzCloneManager();
    virtual ~EkzCloneManager();

    // Clones every entry without a clone into the container, then re-points the clones' layer
    // elements and re-creates their connections. True when every entry has a clone and every
    // step succeeded; nothing is undone on failure.
    virtual bool Clone(CloneSet& pSet, EkzObject* pContainer = nullptr) const;
    // Adds the object's dependents (not the object) with copies of the element; across documents
    // an animation curve node brings its layer and stack.
    virtual void AddDependents(CloneSet& pSet, const EkzObject* pObject, const CloneSetElement& pElement,
                               EkzCriteria pCriteria, int pDepth) const;
    // Appends to the list the characters linked to the object and their input objects.
    virtual void LookForIndirectDependent(const EkzObject* pObject, CloneSet& pSet, ObjectList& pList);
    // Deformers, clusters, shapes and channels that the clone of their geometry clones itself.
    virtual bool NeedToBeExcluded(EkzObject* pObject) const;

    // Whether the clones go into a document that already holds the object; true without a
    // container. Once true it stays true.
    bool CheckIfCloneOnSameScene(const EkzObject* pObject, EkzObject* pContainer) const;
    // The two steps of the second pass, each run at most once per entry.
    bool ReAssignLayerElements(CloneSet::RecordType* pEntry, const CloneSet& pSet) const;
    bool CloneConnections(CloneSet::RecordType* pEntry, const CloneSet& pSet) const;

    // The object's clone, made with its dependents; the object itself when it is excluded or the
    // cloning failed, in which case no clone made here is left behind. A given set keeps its
    // entries and their clones.
    static EkzObject* Clone(const EkzObject* pObject, CloneSet* pSet, EkzObject* pContainer);
    static EkzObject* Clone(const EkzObject* pObject, EkzObject* pContainer);

private:
    EkzCloneManager(const EkzCloneManager&) = delete;
    EkzCloneManager& operator=(const EkzCloneManager&) = delete;

    // Indexes the entries of an indirect list added since the last call, so that membership
    // tests cost log time; the lists handed in only grow during a job.
    void IndexList(const ObjectList& pList);

    mutable bool mSameScene;
    EkzSet<EkzObject*> mListedIndex;
    const ObjectList* mListed;
    int mListedCount;
};

#endif
