#ifndef EKZSDK_UTILS_EKZCLONEMANAGER_H
#define EKZSDK_UTILS_EKZCLONEMANAGER_H

#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/ekzobject.h"

// Clones an object with the objects it is made of. For now the clone set and its records,
// which the clone operations of the geometry classes fill.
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

    EkzCloneManager();
    virtual ~EkzCloneManager();

private:
    mutable bool mSameScene = false;
};

#endif
