#ifndef EKZSDK_SCENE_GEOMETRY_EKZNURBSCURVE_H
#define EKZSDK_SCENE_GEOMETRY_EKZNURBSCURVE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

class EkzLine;
class EkzStatus;

// One rational B-spline curve: the geometry's control points (weight in w), an order, a knot
// vector and a form. Set the order first, then InitControlPoints sizes the points and the knot
// vector, then write the knots.
class EkzNurbsCurve : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzNurbsCurve* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzNurbsCurve* Create(EkzObject* pContainer, const char* pName);

    // Whether the curve lies in a plane (its points' z unused) or in space.
    enum EDimension : int
    {
        e2D = 2,
        e3D = 3
    };
    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum EType : int
    {
        eOpen = 0,
        eClosed = 1,
        ePeriodic = 2
    };

    EkzNodeAttribute::EType GetAttributeType() const override;

    // The points only; the knot vector stays as it is.
    void InitControlPoints(int pCount) override;
    void SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex) override;
    using EkzGeometryBase::SetControlPointAt;
    // Stores the form, sizes the points and makes a new, unfilled knot vector for the order in
    // force: n + k values open, n + k + 1 closed, n + 2k - 1 periodic. A negative count, or a
    // knot count that is not a valid int, is refused and changes nothing.
    void InitControlPoints(int pCount, EType pType);

    // The knot vector's own count while there is one, else what the form, order and point count
    // call for.
    int GetKnotCount() const;
    double* GetKnotVector() const;
    void SetOrder(int pOrder) { mOrder = pOrder; }
    int GetOrder() const { return mOrder; }
    void SetDimension(EDimension pDimension) { mDimension = pDimension; }
    EDimension GetDimension() const { return mDimension; }
    EType GetType() const { return mType; }
    bool IsPolyline() const { return mOrder == 2; }
    // -1 without control points.
    int GetSpanCount() const;

    // The structural questions answer false for a knot vector that no longer has the count the
    // order and points call for.
    bool IsBezier() const;
    bool IsRational();
    bool FullMultiplicity() const;

    // Appends `resolution` samples per distinct knot span, and one at the last knot walked;
    // the number appended. Nothing is sampled from a curve whose knot vector does not fit it, nor
    // from one with a control point of weight 0, which is also an error in pStatus when given.
    // Defined in utils, beside the curve evaluator.
    int TessellateCurve(EkzArray<EkzVector4>& pPointArray, int pResolution, EkzStatus* pStatus = nullptr);
    // The samples as one open segment of a new line of the curve's manager; null without one.
    EkzLine* TessellateCurve(int pResolution, EkzStatus* pStatus = nullptr);

    // Frees the knot vector and restores the defaults; points, layers and properties stay.
    void Reset();

    EkzObject& Copy(const EkzObject& pObject) override;

    // The value of the file's "Rational" field, as the reader found it; IsRational answers from
    // the weights.
    void SetRational(bool pRational) { mIsRational = pRational; }
    bool GetRational() const { return mIsRational; }
    bool mIsRational = true;

protected:
    EkzNurbsCurve(EkzManager& pManager, const char* pName);
    ~EkzNurbsCurve() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    // What the form, order and point count call for, in 64 bits.
    int64_t FormulaKnotCount() const;
    // A knot vector made for the current order, form and point count.
    bool KnotsFit() const;

    EkzArray<double> mKnots;
    bool mHasKnots = false;
    EType mType = eOpen;
    int mOrder = -1;
    EDimension mDimension = e3D;
};

#endif
