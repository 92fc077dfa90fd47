#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

// The base of every geometry that can be deformed: its deformers, an optional pivot, and the
// copies and deep clones that carry the deformers along.
class EkzGeometry : public EkzGeometryBase
{
public:
    static EkzClassId ClassId;
    EkzClassId GetClassId() const override;
    static EkzObject* Allocate(EkzManager& pManager, const char* pName, const EkzObject* pFrom);
    static EkzGeometry* Create(EkzManager* pManager, const char* pName);
    static EkzGeometry* Create(EkzObject* pContainer, const char* pName);

    // The surface display mode of the NURBS, NURBS surface and patch classes.
    enum ESurfaceMode
    {
        eRaw = 0,
        eLowNoNormals = 1,
        eLow = 2,
        eHighNoNormals = 3,
        eHigh = 4
    };

    EkzObject& Copy(const EkzObject& pObject) override;
    EkzObject* Clone(ECloneType pCloneType = eDeepClone, EkzObject* pContainer = nullptr,
                     void* pSet = nullptr) const override;
    // A geometry is never moved from one document to another.
    void SetDocument(EkzDocument* pDocument) override;
    EType GetAttributeType() const override;

    // The deformers are the geometry's sources of the deformer class, in connection order. The
    // index of the new deformer, or -1 for none or a refused connection.
    int AddDeformer(EkzDeformer* pDeformer);
    int GetDeformerCount() const;
    // Null, with eIndexOutOfRange, outside 0 to count-1.
    EkzDeformer* GetDeformer(int pIndex, EkzStatus* pStatus = nullptr) const;
    // The deformers of one kind, numbered among themselves; eUnknown counts every deformer.
    int GetDeformerCount(EkzDeformer::EDeformerType pType) const;
    EkzDeformer* GetDeformer(int pIndex, EkzDeformer::EDeformerType pType,
                             EkzStatus* pStatus = nullptr) const;
    // Disconnects the deformer and hands it back; it is not destroyed.
    EkzDeformer* RemoveDeformer(int pIndex, EkzStatus* pStatus = nullptr);
    // Destroys this geometry's deformers and attaches deep clones of the other's.
    void CopyDeformers(const EkzGeometry* pGeometry);

    // The identity when the geometry has no pivot.
    EkzAMatrix& GetPivot(EkzAMatrix& pXMatrix) const;
    void SetPivot(EkzAMatrix& pXMatrix);
    // A pivot is made only when the other's is not the identity.
    void CopyPivot(const EkzGeometry* pSrcGeom);

protected:
    EkzGeometry(EkzManager& pManager, const char* pName);
    ~EkzGeometry() override;
    void Construct(const EkzObject* pFrom) override;
    void Destruct(bool pRecursive) override;

private:
    // The allocator constructs through the root class.
    friend class EkzObject;

    void FreePivot();
    // The index-th deformer, the index known to be in range (the typed walks count once).
    EkzDeformer* DeformerAt(int pIndex) const;

    EkzAMatrix* mPivot = nullptr;
    // Working lists of the older shape-name conversions; empty outside one.
    EkzStringList mShapeNames;
    EkzStringList mShapeNamesV5;
    EkzStringList mChannelNamesV5;
};

#endif
