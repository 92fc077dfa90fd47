#ifndef EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H
#define EKZSDK_SCENE_GEOMETRY_EKZGEOMETRY_H

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/base/ekzstringlist.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekzgeometrybase.h"

class EkzAnimCurve;
class EkzAnimLayer;
class EkzBlendShapeChannel;
class EkzGeometryWeightedMap;
class EkzShape;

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
    // Held as an int: a value off the list stays what it is, for the scene check to report.
    enum ESurfaceMode : int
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

    // Bakes the pivot into the control points, the full-size targets and layer 0's normals
    // (rotation only); the pivot itself stays (ekzgeometryshapes.cpp).
    void ApplyPivot();

    // Weighted maps: the one mapping into this geometry (a source of it) and those mapping out
    // of it (its destinations), in connection order; null when absent or out of range.
    EkzGeometryWeightedMap* GetSourceGeometryWeightedMap();
    int GetDestinationGeometryWeightedMapCount();
    EkzGeometryWeightedMap* GetDestinationGeometryWeightedMap(int pIndex);

    // Target shapes by position (ekzgeometryshapes.cpp): the blend shape numbered among the
    // blend-shape deformers only, its channel, the channel's target.
    bool AddShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, EkzShape* pShape,
                  double pPercent = 100.0, EkzStatus* pStatus = nullptr);
    // Every target of every channel of every blend shape.
    int GetShapeCount() const;
    // -1, with eIndexOutOfRange, when an index does not resolve.
    int GetShapeCount(int pBlendShapeIndex, int pBlendShapeChannelIndex, EkzStatus* pStatus = nullptr) const;
    EkzShape* GetShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, int pTargetShapeIndex,
                       EkzStatus* pStatus = nullptr);
    const EkzShape* GetShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, int pTargetShapeIndex,
                             EkzStatus* pStatus = nullptr) const;
    // The curve of the channel's "DeformPercent" in the layer.
    EkzAnimCurve* GetShapeChannel(int pBlendShapeIndex, int pBlendShapeChannelIndex, EkzAnimLayer* pLayer,
                                  bool pCreateAsNeeded = false, EkzStatus* pStatus = nullptr);
    void SetDefaultShape(int pBlendShapeIndex, int pBlendShapeChannelIndex, double pPercent);
    void SetDefaultShape(EkzBlendShapeChannel* pBlendShapeChannel, double pPercent);
    // 0 when there is no such channel.
    double GetDefaultShape(int pBlendShapeIndex, int pBlendShapeChannelIndex) const;
    double GetDefaultShape(EkzBlendShapeChannel* pBlendShapeChannel) const;
    // Detaches every blend shape; none is destroyed.
    void ClearShape();

    // The older shape names (ekzgeometryshapes.cpp). "Shape 01 (Shape)" for shape index 0,
    // empty for a negative index; a name gets " (Shape)" once, trailing blanks dropped.
    EkzString CreateShapeChannelName(int pShapeIndex);
    EkzString CreateShapeChannelName(EkzString pShapeName);
    // Moves a legacy channel's animation onto the property named after the shape; meshes keep
    // theirs.
    void CleanShapeChannel(EkzAnimLayer* pAnimLayer, int pShapeIndex);
    void CleanShapeChannels(EkzAnimLayer* pAnimLayer);
    // Renames the shapes and their curve nodes for the older format around one write, once per
    // animation stack; a repeated conversion keeps the names recorded first, and the reversal
    // restores every recorded shape name, animated or not.
    void ConvertShapeNamesToV5Format(EkzString pTakeNodeName, int pShapeIndex);
    void ConvertShapeNamesToV5Format(EkzString pTakeNodeName);
    void RevertShapeNamesToV6Format(EkzString pTakeNodeName, int pShapeIndex);
    void RevertShapeNamesToV6Format(EkzString pTakeNodeName);
    void ClearTemporaryShapeNames();
    // An animatable double property of that name, 0.0, unless the geometry has one.
    void CreateShapeChannelProperties(EkzString& pShapeName);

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

    // The channel at a blend-shape and channel position; null, with eIndexOutOfRange, when
    // either does not resolve.
    EkzBlendShapeChannel* ChannelAt(int pBlendShapeIndex, int pBlendShapeChannelIndex,
                                    EkzStatus* pStatus = nullptr) const;
    // The target with that shape index, or null.
    EkzShape* ShapeAt(int pShapeIndex) const;
    // The first layer of the stack of that name in the scene of the geometry's first node.
    EkzAnimLayer* TakeLayer(const EkzString& pTakeName) const;
    // Records a conversion's names at the shape index, unless recorded there before.
    void RecordShapeNames(int pShapeIndex, const EkzString& pName, const EkzString& pNameV5,
                          const EkzString& pChannelName);

    EkzAMatrix* mPivot = nullptr;
    // Working lists of the older shape-name conversions, by shape index; empty outside one. An
    // entry's reference is 1 once recorded, 0 while it only holds a place.
    EkzStringList mShapeNames;
    EkzStringList mShapeNamesV5;
    EkzStringList mChannelNamesV5;
};

#endif
