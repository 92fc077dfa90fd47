#ifndef EKZSDK_SCENE_GEOMETRY_EKZLODGROUP_H
#define EKZSDK_SCENE_GEOMETRY_EKZLODGROUP_H

#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute of a level-of-detail group: the distances (or plain numbers, when used as
// percentages) at which one level gives way to the next, a display setting per level and a
// distance range. The levels are the children "Level0", "Level1", ... of the compound
// properties "Thresholds" and "DisplayLevels"; they are stored contiguously and only grow.
class EkzLODGroup : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzLODGroup* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzLODGroup* Create(EkzObject* pContainer, const char* pName);

    enum EDisplayLevel : int
    {
        eUseLOD = 0,
        eShow = 1,
        eHide = 2
    };

    // "LodGroup".
    EkzStringList GetTypeFlags() const override;
    EType GetAttributeType() const override;
    // The property values, then levels of its own holding copies of the other group's levels.
    EkzObject& Copy(const EkzObject& pObject) override;

    int GetNumThresholds() const;
    // False when the level cannot be read, the out value then untouched. When the level exists
    // the value is written, and the result is true only for the form that matches
    // "ThresholdsUsedAsPercentage": a distance when it is off, a number when it is on.
    bool GetThreshold(int pLevel, EkzDistance& pThreshold) const;
    bool GetThreshold(int pLevel, double& pThreshold) const;
    // Stores at an existing level or appends at the level count; refused (false) for the form
    // that does not match "ThresholdsUsedAsPercentage". A number is stored in centimetres.
    bool SetThreshold(int pLevel, const EkzDistance& pThreshold);
    bool SetThreshold(int pLevel, double pThreshold);
    bool AddThreshold(const EkzDistance& pThreshold);
    bool AddThreshold(double pThreshold);

    int GetNumDisplayLevels() const;
    bool GetDisplayLevel(int pLevel, EDisplayLevel& pValue) const;
    bool SetDisplayLevel(int pLevel, EDisplayLevel pValue);
    bool AddDisplayLevel(EDisplayLevel pValue);

    EkzPropertyT<bool> ThresholdsUsedAsPercentage;
    EkzPropertyT<bool> MinMaxDistance;
    EkzPropertyT<double> MinDistance;
    EkzPropertyT<double> MaxDistance;
    EkzPropertyT<bool> WorldSpace;

protected:
    EkzLODGroup(EkzManager& pManager, const char* pName);
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // 0 means not counted yet: the compound's children are counted on the next request.
    mutable int mThresholdCount;
    EkzProperty mThresholds;
    mutable int mDisplayLevelCount;
    EkzProperty mDisplayLevels;
};

#endif
