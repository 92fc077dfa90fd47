#ifndef EKZSDK_SCENE_GEOMETRY_EKZMARKER_H
#define EKZSDK_SCENE_GEOMETRY_EKZMARKER_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute of a marker node: a plain or optical marker, or an FK or IK effector. Its type
// decides which extra properties it carries: "Occlusion" for optical markers, four reach and
// pull values for IK effectors; changing the type away drops them with their values.
class EkzMarker : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzMarker* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzMarker* Create(EkzObject* pContainer, const char* pName);

    enum EType : int
    {
        eStandard = 0,
        eOptical = 1,
        eEffectorFK = 2,
        eEffectorIK = 3
    };

    // How the marker is drawn; "Look".
    enum ELook : int
    {
        eCube = 0,
        eHardCross = 1,
        eLightCross = 2,
        eSphere = 3,
        eCapsule = 4,
        eBox = 5,
        eBone = 6,
        eCircle = 7,
        eSquare = 8,
        eStick = 9,
        eNone = 10
    };

    // "Marker" whatever the type.
    EkzStringList GetTypeFlags() const override;
    // eMarker for every marker type, optical ones included.
    EkzNodeAttribute::EType GetAttributeType() const override;
    // "OpticalMarker", "FKEffector", "IKEffector", or "Marker" for any other type.
    const char* GetTypeName() const override;
    // The property values, then the other marker's type; the per-type properties are not
    // made or removed.
    EkzObject& Copy(const EkzObject& pObject) override;
    // Properties to the class defaults, red colour, standard type; per-type properties stay.
    void Reset();

    // Leaving a type destroys its properties, entering one finds or makes them at 0. Any int is
    // taken; only the optical and IK types carry properties.
    void SetType(EType pType);
    EType GetType() const { return mType; }

    // The per-type values: 0, and setters do nothing, unless the marker is of that type and
    // holds the property.
    double GetDefaultOcclusion() const;
    void SetDefaultOcclusion(double pOcclusion);
    double GetDefaultIKReachTranslation() const;
    void SetDefaultIKReachTranslation(double pIKReachTranslation);
    double GetDefaultIKReachRotation() const;
    void SetDefaultIKReachRotation(double pIKReachRotation);
    double GetDefaultIKPull() const;
    void SetDefaultIKPull(double pIKPull);
    double GetDefaultIKPullHips() const;
    void SetDefaultIKPullHips(double pIKPullHips);
    // Alpha is always 1 out and dropped in.
    void GetDefaultColor(EkzColor& pColor) const;
    void SetDefaultColor(EkzColor& pColor);

    // The per-type properties by name whatever the type; invalid when absent.
    EkzProperty GetOcclusion() const;
    EkzProperty GetIKReachTranslation() const;
    EkzProperty GetIKReachRotation() const;
    EkzProperty GetIKPull() const;
    EkzProperty GetIKPullHips() const;

    EkzPropertyT<ELook> Look;
    EkzPropertyT<bool> DrawLink;
    EkzPropertyT<double> Size;
    EkzPropertyT<bool> ShowLabel;
    EkzPropertyT<EkzDouble3> IKPivot;

protected:
    EkzMarker(EkzManager& pManager, const char* pName);
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    double GetTyped(EType pType, const char* pName) const;
    void SetTyped(EType pType, const char* pName, double pValue);

    EType mType;
};

#endif
