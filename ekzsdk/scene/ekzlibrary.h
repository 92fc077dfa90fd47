#ifndef EKZSDK_SCENE_EKZLIBRARY_H
#define EKZSDK_SCENE_EKZLIBRARY_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/scene/ekzdocument.h"

class EkzImplementationFilter;
class EkzLocalizationManager;

// A document that stores reusable assets (materials, textures, lights and what they depend on).
// Libraries nest: sub-libraries are sources of the library class, the parent the first
// destination of that class. Two settings live in the document info: "SystemLibrary" and
// "LocalizationPrefix", the base name of the library's message files.
class EkzLibrary : public EkzDocument
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    // Through the manager's factory; null without a manager, or a container without one. The
    // container form makes the library a source of the container.
    static EkzLibrary* Create(EkzManager* pManager, const char* pName);
    static EkzLibrary* Create(EkzObject* pContainer, const char* pName);

    // Objects of any class but the implementation and binding-table classes.
    static EkzCriteria GetAssetDependentsFilter();
    // Objects of any class but exactly the collection and the global-settings classes.
    static EkzCriteria GetAssetCriteriaFilter();

    // The parent library is the object's GetParentLibrary.
    bool AddSubLibrary(EkzLibrary* pSubLibrary);
    bool RemoveSubLibrary(EkzLibrary* pSubLibrary);
    int GetSubLibraryCount() const;
    // Null out of range.
    EkzLibrary* GetSubLibrary(int pIndex) const;

    // Whether the library is one the system provides, whose assets need no copy of their own:
    // the document info's "SystemLibrary", false without one. Setting does nothing without a
    // document info.
    void SystemLibrary(bool pSystemLibrary);
    bool IsSystemLibrary() const;
    void SetSystemLibrary(bool pSystemLibrary) { SystemLibrary(pSystemLibrary); }

    // The base name of the message files; "EKZASSET" while none is set, empty without a
    // document info.
    void LocalizationBaseNamePrefix(const char* pPrefix);
    EkzString LocalizationBaseNamePrefix() const;
    // Made on first use and set up once, by the first call that finds a prefix: its message
    // files are searched for by the prefix's file name, among the library's folders.
    EkzLocalizationManager& GetLocalizationManager() const;
    // The library's own message files first, then the object's.
    const char* Localize(const char* pID, const char* pDefault = nullptr) const override;

    // Lights, surface materials and textures (derived classes included) only.
    bool AddShadingObject(EkzObject* pShadingObject);
    bool RemoveShadingObject(EkzObject* pShadingObject);
    // The filter is accepted for callers that name one; every shading object counts.
    int GetShadingObjectCount() const;
    int GetShadingObjectCount(const EkzImplementationFilter& pFilter) const;
    // Null past the last.
    EkzObject* GetShadingObject(int pIndex) const;
    EkzObject* GetShadingObject(int pIndex, const EkzImplementationFilter& pFilter) const;

    // Moves the source library's assets that the criteria accepts into this library, with what
    // they depend on, in the order they are found; their external files go into the media
    // folder beside this library's local file, when it has one. True when no such asset is
    // left in the source. From null or from this library nothing changes and false is given.
    bool ImportAssets(EkzLibrary* pSrcLibrary);
    bool ImportAssets(EkzLibrary* pSrcLibrary, const EkzCriteria& pAssetFilter);
    // A reference clone of the asset with its dependents in the container; null for null.
    EkzObject* CloneAsset(EkzObject* pToClone, EkzObject* pContainer = nullptr) const;

protected:
    EkzLibrary(EkzManager& pManager, const char* pName);
    ~EkzLibrary() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    mutable EkzLocalizationManager* mLocalizationManager;
};

#endif
