#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZCLASSTEMPLATEMAP_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZCLASSTEMPLATEMAP_H

#include "ekzsdk/core/arch/ekztypes.h"
#include "ekzsdk/core/base/ekzmap.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzclassid.h"
#include "ekzsdk/core/ekzproperty.h"

#include <vector>

class EkzObject;

// The property template of each class read from the Definitions section: one object per class,
// outside the manager's registry, whose overridden values and flags are given to every object of
// exactly that class before its own record is read.
class ClassTemplateMap
{
public:
    ClassTemplateMap();
    ~ClassTemplateMap();
    ClassTemplateMap(const ClassTemplateMap&) = delete;
    ClassTemplateMap& operator=(const ClassTemplateMap&) = delete;

    // The map owns the template from here on; a class keeps its first template, and a second one
    // (or one for a null class) is destroyed. False only for a null class.
    bool AddClassId(EkzClassId pClassId, EkzObject* pTemplate);
    // False when the object, its runtime class or that class's template is missing. The ids of
    // the object's properties given a value go into pValuesSet when asked for.
    bool MergeWithTemplate(EkzObject* pObject, std::vector<int>* pValuesSet = nullptr) const;
    static bool HasModifiedFlags(const EkzProperty& pProperty);
    // Destroys every template.
    void Clear();
    int GetCount() const { return mMap.GetSize(); }
    EkzObject* GetTemplate(const EkzClassId& pClassId) const;

private:
    struct CompareClassId
    {
        int operator()(const EkzClassId& pLeft, const EkzClassId& pRight) const
        {
            return pLeft.mClassInfo < pRight.mClassInfo ? -1 : (pRight.mClassInfo < pLeft.mClassInfo ? 1 : 0);
        }
    };
    // One template property that overrides its value or a flag.
    struct MergeItem
    {
        EkzProperty mFrom;
        EkzString mName;
        // Empty when the property lies directly below the template's root.
        EkzString mParentName;
        bool mSetValue;
        EkzUInt32 mFlags;
    };
    struct Entry
    {
        EkzObject* mTemplate = nullptr;
        // What the template gives, found once: the template is complete by its first merge.
        bool mItemsKnown = false;
        std::vector<MergeItem> mItems;
    };
    static void FindItems(Entry& pEntry);

    EkzMap<EkzClassId, Entry*, CompareClassId> mMap;
    // The class a merge looked up last and its entry, null for none: a file's objects of one
    // class come one after the other. Forgotten whenever the map changes.
    mutable EkzClassId mLastClass;
    mutable Entry* mLastEntry = nullptr;
};

#endif
