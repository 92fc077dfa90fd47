#ifndef EKZSDK_SCENE_GEOMETRY_EKZPATCH_H
#define EKZSDK_SCENE_GEOMETRY_EKZPATCH_H

#include "ekzsdk/scene/geometry/ekzgeometry.h"

// A grid of U by V control points read through one of five bases per direction, with closed
// and capped flags. The one surface whose own fields go into its content stream.
class EkzPatch : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzPatch* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzPatch* Create(EkzObject* pContainer, const char* pName);

    enum EType
    {
        eBezier = 0,
        eBezierQuadric = 1,
        eCardinal = 2,
        eBSpline = 3,
        eLinear = 4
    };

    EkzNodeAttribute::EType GetAttributeType() const override;

    // The points only.
    void InitControlPoints(int pCount) override;
    void SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex) override;
    using EkzGeometryBase::SetControlPointAt;
    // Refused, nothing changed, for a negative count or a grid beyond an int.
    void InitControlPoints(int pUCount, EType pUType, int pVCount, EType pVType);
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    EType GetPatchUType() const { return mUType; }
    EType GetPatchVType() const { return mVType; }
    void SetStep(int pUStep, int pVStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    void SetClosed(bool pU, bool pV);
    bool GetUClosed() const { return mUClosed; }
    bool GetVClosed() const { return mVClosed; }
    void SetUCapped(bool pUBottom, bool pUTop);
    bool GetUCappedBottom() const { return mUCappedBottom; }
    bool GetUCappedTop() const { return mUCappedTop; }
    void SetVCapped(bool pVBottom, bool pVTop);
    bool GetVCappedBottom() const { return mVCappedBottom; }
    bool GetVCappedTop() const { return mVCappedTop; }
    void SetSurfaceMode(EkzGeometry::ESurfaceMode pMode) { mSurfaceMode = pMode; }
    EkzGeometry::ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }

    // The defaults; the control points stay.
    void Reset();

    // Types, counts and steps (six 4-byte ints), the six flags (a byte each) and the mode (4
    // bytes): 34 bytes before the geometry's own content. A grid the stream cannot hold, or
    // that is not the content's point count, is refused (before any point is sized when the
    // stream tells its size) and leaves the counts 0.
    bool ContentWriteTo(EkzStream& pStream) const override;
    bool ContentReadFrom(const EkzStream& pStream) override;

    EkzObject& Copy(const EkzObject& pObject) override;

protected:
    EkzPatch(EkzManager& pManager, const char* pName);
    ~EkzPatch() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    EType mUType = eLinear;
    EType mVType = eLinear;
    int mUCount = 0;
    int mVCount = 0;
    int mUStep = 0;
    int mVStep = 0;
    bool mUClosed = false;
    bool mVClosed = false;
    bool mUCappedBottom = false;
    bool mUCappedTop = false;
    bool mVCappedBottom = false;
    bool mVCappedTop = false;
    EkzGeometry::ESurfaceMode mSurfaceMode = eHigh;
};

#endif
