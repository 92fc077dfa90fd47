#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBS_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBS_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznurbsknots.h"

// The earlier NURBS surface: the NURBS surface's two-direction model with a multiplicity per
// control-point row and column, without curves on the surface.
class EkzNurbs : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzNurbs* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNurbs* Create(EkzObject* pContainer, const char* pName);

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

    // The points only; the vectors stay as they are.
    void InitControlPoints(int pCount) override;
    void SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex) override;
    using EkzGeometryBase::SetControlPointAt;
    // U by V points, knot vectors of their knot count plus two spare values, and multiplicity
    // vectors of U count and V count ones. Refused, nothing changed, for a negative count or a
    // point or knot count beyond an int.
    void InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType);
    int GetUCount() const { return mU.mCount; }
    int GetVCount() const { return mV.mCount; }
    EType GetNurbsUType() const { return static_cast<EType>(mU.mType); }
    EType GetNurbsVType() const { return static_cast<EType>(mV.mType); }
    int GetUKnotCount() const { return mU.KnotCount(kSpareKnots); }
    int GetVKnotCount() const { return mV.KnotCount(kSpareKnots); }
    double* GetUKnotVector() const { return mU.Knots(); }
    double* GetVKnotVector() const { return mV.Knots(); }
    int* GetUMultiplicityVector() const { return mUMultiplicity.GetArray(); }
    int* GetVMultiplicityVector() const { return mVMultiplicity.GetArray(); }
    int GetUSpanCount() const;
    int GetVSpanCount() const;

    void SetSurfaceMode(EkzGeometry::ESurfaceMode pMode) { mSurfaceMode = pMode; }
    EkzGeometry::ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }
    void SetApplyFlipUV(bool pFlag) { mApplyFlipUV = pFlag; }
    bool GetApplyFlipUV() const { return mApplyFlipUV; }
    void SetApplyFlipLinks(bool pFlag) { mApplyFlipLinks = pFlag; }
    bool GetApplyFlipLinks() const { return mApplyFlipLinks; }
    bool GetApplyFlip() const { return mApplyFlipUV || mApplyFlipLinks; }

    // Frees the four vectors and restores the defaults; points and layers stay.
    void Reset();
    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzNurbs(EkzManager& pManager, const char* pName);
    ~EkzNurbs() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    static const int kSpareKnots = 2;

    EkzNurbsKnots::Direction mU;
    EkzNurbsKnots::Direction mV;
    EkzArray<int> mUMultiplicity;
    EkzArray<int> mVMultiplicity;
    EkzGeometry::ESurfaceMode mSurfaceMode = eHigh;
    bool mApplyFlipUV = false;
    bool mApplyFlipLinks = false;
};

#endif
