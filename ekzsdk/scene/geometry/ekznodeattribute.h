#ifndef EKZSDK_SCENE_GEOMETRY_EKZNODEATTRIBUTE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNODEATTRIBUTE_H

#include "ekzsdk/core/ekzobject.h"

// Completed with the nodes, attributes, constraints and characters subsystem; for now its class
// handle, allocator and the kind of attribute.
class EkzNodeAttribute : public EkzObject
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);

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

    // Appended after the object's virtual operations; the base is of no known kind.
    virtual EType GetAttributeType() const;

protected:
    EkzNodeAttribute(EkzManager& pManager, const char* pName);

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
