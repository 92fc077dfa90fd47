#ifndef EKZSDK_SCENE_GEOMETRY_EKZSKELETON_H
#define EKZSDK_SCENE_GEOMETRY_EKZSKELETON_H

#include "ekzsdk/core/ekzpropertytypes.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"

// The attribute of a joint. The limb-node colour is the attribute's "Color", which only limbs
// and limb nodes save. Each value remembers whether it was given explicitly.
class EkzSkeleton : public EkzNodeAttribute
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzSkeleton* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzSkeleton* Create(EkzObject* pContainer, const char* pName);

    // Of a fixed width, so that any stored number is a value (readers may store unknown ones).
    enum EType : int
    {
        eRoot = 0,
        eLimb = 1,
        eLimbNode = 2,
        eEffector = 3
    };

    // The type back to eRoot and every is-set record cleared; with pResetProperties the
    // colour, size and limb length go back to their defaults too.
    void Reset(bool pResetProperties = true);

    void SetSkeletonType(EType pSkeletonType);
    EType GetSkeletonType() const;
    bool GetSkeletonTypeIsSet() const;
    EType GetSkeletonTypeDefaultValue() const;

    // Taken by limbs and limb nodes only; the alpha is not kept.
    bool SetLimbNodeColor(const EkzColor& pColor);
    // Always opaque.
    EkzColor GetLimbNodeColor() const;
    bool GetLimbNodeColorIsSet() const;
    EkzColor GetLimbNodeColorDefaultValue() const;

    double GetLimbLengthDefaultValue() const;
    double GetLimbNodeSizeDefaultValue() const;

    // The first node that uses the skeleton has no parent, or a parent whose attribute is no
    // skeleton. False when no node uses it.
    bool IsSkeletonRoot() const;

    EkzObject& Copy(const EkzObject& pObject) override;
    // An effector is written like a root; an unknown type gives "" and no flag.
    const char* GetTypeName() const override;
    EkzStringList GetTypeFlags() const override;
    EkzNodeAttribute::EType GetAttributeType() const override;

    EkzFixedPropertyT<double> Size{this};
    EkzFixedPropertyT<double> LimbLength{this};

    // The names later skeletons give their size and limb-length properties; a host may rename them.
    static const char* sSize;
    static const char* sLimbLength;
    static const double sDefaultSize;
    static const double sDefaultLimbLength;

protected:
    EkzSkeleton(EkzManager& pManager, const char* pName);
    ~EkzSkeleton() override;
    // A clone keeps the property values the cloning copies; type and records start afresh.
    void Construct(const EkzObject* pFrom) override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // Only limbs and limb nodes write their colour to files.
    void UpdateColorSavable();

    EType mSkeletonType;
    bool mLimbLengthIsSet;
    bool mLimbNodeSizeIsSet;
    bool mLimbNodeColorIsSet;
    bool mSkeletonTypeIsSet;
};

#endif
