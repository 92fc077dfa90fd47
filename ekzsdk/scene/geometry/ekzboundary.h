#ifndef EKZSDK_SCENE_GEOMETRY_EKZBOUNDARY_H
#define EKZSDK_SCENE_GEOMETRY_EKZBOUNDARY_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

class EkzNurbsCurve;

// One trim loop: a chain of 2D NURBS curves (x as u, y as v) in a surface's parameter space,
// its curves the boundary's sources in connection order. The outer flag marks the first loop
// of a trim region.
class EkzBoundary : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzBoundary* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzBoundary* Create(EkzObject* pContainer, const char* pName);

    // "OuterBoundary".
    static const char* sOuterFlag;
    EkzPropertyT<bool> OuterFlag;

    EkzNodeAttribute::EType GetAttributeType() const override;

    // The flag back to the class default.
    void Reset();

    void AddCurve(EkzNurbsCurve* pCurve);
    int GetCurveCount() const;
    // Null out of range.
    EkzNurbsCurve* GetCurve(int pIndex);
    const EkzNurbsCurve* GetCurve(int pIndex) const;
    // Destroys every curve, the last first.
    void ClearCurves();
    // Connects deep clones of the other's curves, as it held them when the call began.
    void CopyCurves(const EkzBoundary& pOther);

    // The geometry and properties; the curves are cleared, not copied (CopyCurves does that).
    EkzObject& Copy(const EkzObject& pObject) override;

    // 2D curves, one closed or periodic, or several open ones; with pMustClosed, consecutive
    // clamped curves must also join, the last to the first.
    bool IsValid(bool pMustClosed = true);
    // From the turn at the control point of greatest x.
    bool IsCounterClockwise();
    // A crossing-parity test against the control polygons of the curves.
    bool IsPointInControlHull(const EkzVector4& pPoint);
    // A point just inside the loop, near the start of its first curve.
    EkzVector4 ComputePointInBoundary();
    // Whether the two segments meet in the x-y plane, ends included; parallel ones never do.
    bool LineSegmentIntersect(const EkzVector4& pStart1, const EkzVector4& pEnd1, const EkzVector4& pStart2,
                              const EkzVector4& pEnd2) const;

protected:
    EkzBoundary(EkzManager& pManager, const char* pName);
    ~EkzBoundary() override;
    void ConstructProperties(bool pForceSet) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;
};

#endif
