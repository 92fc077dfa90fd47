#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBSSURFACE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBSSURFACE_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznurbsknots.h"

class EkzNode;

// A tensor-product rational B-spline surface: U by V control points (U varying fastest, weight
// in w), an order, form and knot vector per direction, and curves lying on it (nodes whose 2D
// NURBS curves live in its parameter space). Set the orders first, then InitControlPoints sizes
// the points and both knot vectors.
class EkzNurbsSurface : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzNurbsSurface* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNurbsSurface* Create(EkzObject* pContainer, const char* pName);

    // The reverse of the curve's numbering.
    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum EType : int
    {
        ePeriodic = 0,
        eClosed = 1,
        eOpen = 2
    };

    EkzNodeAttribute::EType GetAttributeType() const override;

    void SetOrder(unsigned int pUOrder, unsigned int pVOrder);
    int GetUOrder() const { return mU.mOrder; }
    int GetVOrder() const { return mV.mOrder; }
    void SetStep(int pUStep, int pVStep);
    int GetUStep() const { return mU.mStep; }
    int GetVStep() const { return mV.mStep; }

    // The points only; the knot vectors stay as they are.
    void InitControlPoints(int pCount) override;
    // U by V points and two new, unfilled knot vectors for the orders in force: n + 2k - 1
    // values periodic, n + k + 1 closed, n + k open. Refused, nothing changed, for a negative
    // count or a point or knot count beyond an int.
    void InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType);
    int GetUCount() const { return mU.mCount; }
    int GetVCount() const { return mV.mCount; }
    EType GetNurbsUType() const { return static_cast<EType>(mU.mType); }
    EType GetNurbsVType() const { return static_cast<EType>(mV.mType); }
    // A vector's own count while it exists, else what the form, order and count call for.
    int GetUKnotCount() const { return mU.KnotCount(0); }
    int GetVKnotCount() const { return mV.KnotCount(0); }
    double* GetUKnotVector() const { return mU.Knots(); }
    double* GetVKnotVector() const { return mV.Knots(); }
    // -1 without control points.
    int GetUSpanCount() const;
    int GetVSpanCount() const;

    void SetSurfaceMode(EkzGeometry::ESurfaceMode pMode) { mSurfaceMode = pMode; }
    EkzGeometry::ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }
    void SetApplyFlipUV(bool pFlag) { mApplyFlipUV = pFlag; }
    bool GetApplyFlipUV() const { return mApplyFlipUV; }
    void SetApplyFlipLinks(bool pFlag) { mApplyFlipLinks = pFlag; }
    bool GetApplyFlipLinks() const { return mApplyFlipLinks; }
    bool GetApplyFlip() const { return mApplyFlipUV || mApplyFlipLinks; }
    void SetFlipNormals(bool pFlag) { mFlipNormals = pFlag; }
    bool GetFlipNormals() const { return mFlipNormals; }

    bool IsRational() const;
    // Both vectors present and made for the current orders, none decreasing within an order's
    // window, none repeating a value more than order times.
    bool IsValidKnots() const;

    // Curves on the surface: its node sources, in connection order.
    void AddCurveOnSurface(EkzNode* pCurve);
    bool RemoveCurveOnSurface(EkzNode* pCurve);
    int GetCurveOnSurfaceCount() const;
    // Null out of range.
    EkzNode* GetCurveOnSurface(int pIndex);
    const EkzNode* GetCurveOnSurface(int pIndex) const;

    // Frees both knot vectors and restores the defaults; points, layers and curves stay.
    void Reset();
    // The definition, deep clones of the source's curves in place of this surface's, then the
    // geometry.
    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzNurbsSurface(EkzManager& pManager, const char* pName);
    ~EkzNurbsSurface() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EkzNurbsKnots::Direction mU;
    EkzNurbsKnots::Direction mV;
    EkzGeometry::ESurfaceMode mSurfaceMode = eHigh;
    bool mApplyFlipUV = false;
    bool mApplyFlipLinks = false;
    bool mFlipNormals = false;
};

#endif
