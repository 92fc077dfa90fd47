#ifndef EKZSDK_SCENE_GEOMETRY_EKZNODEATTRIBUTE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNODEATTRIBUTE_H

#include "ekzsdk/core/ekzfixedproperty.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/core/math/ekzvectortypes.h"

class EkzNode;

// The base of everything that says what a node is. An attribute is a source object of every
// node that uses it; one attribute may serve several nodes.
class EkzNodeAttribute : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

    static EkzNodeAttribute* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNodeAttribute* Create(EkzObject* pContainer, const char* pName);

    // The kinds of node attribute.
    enum EType
    {
        eUnknown = 0,
        eNull = 1,
        eMarker = 2,
        eSkeleton = 3,
        eMesh = 4,
        eNurbs = 5,
        ePatch = 6,
        eCamera = 7,
        eCameraStereo = 8,
        eCameraSwitcher = 9,
        eLight = 10,
        eOpticalReference = 11,
        eOpticalMarker = 12,
        eNurbsCurve = 13,
        eTrimNurbsSurface = 14,
        eBoundary = 15,
        eNurbsSurface = 16,
        eShape = 17,
        eLODGroup = 18,
        eSubDiv = 19,
        eCachedEffect = 20,
        eLine = 21
    };

    // The nodes that use the attribute, in the order of its destination list.
    int GetNodeCount() const;
    // Null outside 0 to count-1.
    EkzNode* GetNode(int pIndex = 0) const;

    // Appended after the object's virtual operations; the base is of no known kind.
    virtual EType GetAttributeType() const;

    EkzFixedPropertyT<EkzDouble3> Color{this};

    // The colour property is always made as "Color"; this only tells the name.
    static const char* sColor;
    static const EkzDouble3 sDefaultColor;

protected:
    EkzNodeAttribute(EkzManager& pManager, const char* pName);
    ~EkzNodeAttribute() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
