#ifndef EKZSDK_SCENE_GEOMETRY_EKZTRIMNURBSSURFACE_H
#define EKZSDK_SCENE_GEOMETRY_EKZTRIMNURBSSURFACE_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"

class EkzBoundary;
class EkzNurbsSurface;

// A NURBS surface cut by boundaries in its parameter space. The surface and the boundaries are
// sources of the trimmed surface; the boundaries, numbered in connection order, form trim
// regions of one outer boundary followed by its holes. Region r ends at the boundary numbered
// by the table's entry r.
class EkzTrimNurbsSurface : public EkzGeometry
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzTrimNurbsSurface* Create(EkzManager* pManager, const char* pName);
    // Connected to the container as its source; null without a container or its manager.
    static EkzTrimNurbsSurface* Create(EkzObject* pContainer, const char* pName);

    EkzNodeAttribute::EType GetAttributeType() const override;

    // Replaces the untrimmed surface; null only disconnects.
    void SetNurbsSurface(const EkzNurbsSurface* pNurbsSurface);
    EkzNurbsSurface* GetNurbsSurface();
    const EkzNurbsSurface* GetNurbsSurface() const;
    void SetFlipNormals(bool pFlip) { mFlipNormals = pFlip; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // The next boundary added opens a region.
    void BeginTrimRegion();
    void EndTrimRegion();
    // Appends the boundary to the last region, or opens one; its outer flag says which.
    bool AddBoundary(EkzBoundary* pBoundary);
    int GetTrimRegionCount() const;
    // -1 for no such region.
    int GetBoundaryCount(int pRegionIndex = 0) const;
    // Null for no such region or boundary.
    EkzBoundary* GetBoundary(int pIndex, int pRegionIndex = 0);
    const EkzBoundary* GetBoundary(int pIndex, int pRegionIndex = 0) const;
    // The region table from the connected boundaries' outer flags, for readers.
    void RebuildRegions();
    // Deep clones of the other's boundaries, region by region, as it held them when the call
    // began.
    void CopyBoundaries(const EkzTrimNurbsSurface& pOther);
    // Every boundary present and valid, the outer one counter-clockwise, and a surface to cut.
    bool IsValid(int pRegion, bool pMustClosed = true);
    bool IsValid(bool pMustClosed = true);

    // Flip flag cleared, a region to open next, and the boundaries of the regions destroyed.
    void Reset();
    // The geometry, flag and region table; boundaries and surface stay where they are.
    EkzObject& Copy(const EkzObject& pObject) override;

    // The surface's points: 0, null and eFailure without one.
    int GetControlPointsCount() const override;
    EkzVector4* GetControlPoints(EkzStatus* pStatus = nullptr) const override;
    // Forwarded to the surface, never reusing a normal; nothing without a surface.
    void SetControlPointAt(const EkzVector4& pCtrlPoint, const EkzVector4& pNormal, int pIndex,
                           bool pI2DSearch = false) override;
    // The trimmed surface's own point array.
    void SetControlPointAt(const EkzVector4& pCtrlPoint, int pIndex) override;

protected:
    EkzTrimNurbsSurface(EkzManager& pManager, const char* pName);
    ~EkzTrimNurbsSurface() override;
    void Construct(const EkzObject* pFrom) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    int GetConnectedBoundaryCount() const;
    EkzBoundary* BoundaryAt(int pNumber) const;
    // Destroys the boundaries of every region, the last first, then drops the table.
    void ClearBoundaries();

    bool mFlipNormals = false;
    EkzArray<int> mRegions;
    bool mNewRegion = true;
};

#endif
