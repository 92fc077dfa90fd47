#ifndef EKZSDK_SCENE_GEOMETRY_EKZCAMERASWITCHER_H
#define EKZSDK_SCENE_GEOMETRY_EKZCAMERASWITCHER_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute that picks one camera out of several over time: an animatable camera index
// and the list of camera names that files map those indices to.
class EkzCameraSwitcher : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzCameraSwitcher* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzCameraSwitcher* Create(EkzObject* pContainer, const char* pName);

    EType GetAttributeType() const override;
    // The name, the property values and the camera names of another switcher, which replace
    // this one's; nothing unless Copyable.
    EkzObject& Copy(const EkzObject& pObject) override;

    int GetDefaultCameraIndex() const;
    void SetDefaultCameraIndex(int pIndex);

    // A copy of the text is appended; duplicates and empty names are kept.
    void AddCameraName(const char* pCameraName);
    unsigned int GetCameraNameCount() const;
    // The switcher keeps the text; an index past the last name gives the empty text.
    const char* GetCameraName(unsigned int pIndex) const;
    // Frees every name and the list itself.
    void ClearCameraNames();

    EkzPropertyT<int> CameraIndex;

protected:
    EkzCameraSwitcher(EkzManager& pManager, const char* pName);
    ~EkzCameraSwitcher() override;
    void ConstructProperties(bool pForceSet) override;
    void Destruct(bool pRecursive) override;

    EkzArray<EkzString*> mCameraNames;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
