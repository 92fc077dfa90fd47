#ifndef EKZSDK_UTILS_EKZSCENECHECKUTILITY_H
#define EKZSDK_UTILS_EKZSCENECHECKUTILITY_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayerelement.h"

#include <vector>

class EkzCluster;
class EkzGeometryBase;
class EkzNurbs;
class EkzNurbsCurve;
class EkzNurbsSurface;
class EkzScene;
class EkzStatus;

// Checks a scene for damage that would break later processing: cycles in the node hierarchy,
// malformed animation curves, empty animation layers, out-of-range global settings, and bad
// geometry, deformer, shape, selection and layer-element data. Every problem goes to the status
// (eSceneCheckFail) and, as a new string, to the details; with repairs allowed, bad layer
// elements are emptied and bad skins destroyed. Owns nothing of the scene.
class EkzSceneCheckUtility
{
public:
    enum ECheckMode
    {
        eCheckCycles = 0x1,
        eCheckAnimationEmptyLayers = 0x2,
        eCheckAnimatioCurveData = 0x4,
        // Either animation bit also runs the global-settings check.
        eCheckAnimationData = 0x6,
        eCheckPolyVertex = 0x8,
        // Any one of these bits switches on every layer-element check.
        eCheckLayerElems = 0xFFF0,
        eCheckSkin = 0x10000,
        // Acted on only together with eCheckSkin.
        eCheckCluster = 0x20000,
        eCheckShape = 0x40000,
        eSelectionNode = 0x80000,
        eCheckGeometryData = 0x7FFF8,
        // The native readers' data pass.
        eCheckOtherData = 0xF0000,
        eCkeckData = 0x7FFFE
    };

    // The scene may be null, which makes every scene-wide check find nothing; the status and
    // the details are optional. The strings appended to the details belong to their owner.
    EkzSceneCheckUtility(const EkzScene* pScene, EkzStatus* pStatus, EkzArray<EkzString*>* pDetails = nullptr);
    ~EkzSceneCheckUtility();

    // True when the checks the mode selects find no problem that still stands. pRepair is kept
    // for every later check, the per-geometry one included.
    bool Validate(ECheckMode pMode, bool pRepair);
    // True when some node is its own ancestor through any of its parents; sets the status only.
    bool HaveCycles() const;
    // The scene's objects listed unread, as the cycle check of Validate lists them, and kept for
    // it: it takes them as they are while the scene's list keeps the stamp they were listed at.
    // Empty without a scene.
    const EkzArray<EkzObject*>& ListObjects();
    // The scene's list stamp the listing was taken at; 0 when no listing is kept.
    EkzUInt64 GetListedStamp() const { return mListedStamp; }
    // The distinct runtime classes of the listing kept, in the order first met, found once for
    // it: the data check that takes the listing then passes over it when it holds no object of
    // a class it checks. Empty when no listing is kept.
    const std::vector<EkzClassId>& GetListedClasses();
    // True when a data check the mode selects finds a problem that still stands.
    bool HaveInvalidData(int pMode);

    // True when the mesh, NURBS and line checks find nothing on the geometry; false for null.
    bool Validate(EkzGeometry* pGeometry, int pMode);

    static bool ValidateMappingMode(EkzLayerElement::EMappingMode pMappingMode);
    static bool ValidateReferenceMode(EkzLayerElement::EReferenceMode pReferenceMode);
    static bool ValidateSurfaceMode(EkzGeometry::ESurfaceMode pSurfaceMode);
    // How many values a layer element of that mapping needs on the geometry: 0 without a
    // geometry or for an unknown mode.
    static int ExpectedNbItems(const EkzGeometryBase* pGeometry, EkzLayerElement::EMappingMode pMode);
    // Orders, knot counts and knot vectors consistent; a null object is invalid.
    static bool ValidateObjectData(const EkzNurbs* pNurbs);
    static bool ValidateObjectData(const EkzNurbsSurface* pSurface);
    static bool ValidateObjectData(const EkzNurbsCurve* pCurve);

private:
    EkzSceneCheckUtility();
    EkzSceneCheckUtility(const EkzSceneCheckUtility&);
    EkzSceneCheckUtility& operator=(const EkzSceneCheckUtility&);

    // The reference mode a layer element may use.
    enum
    {
        eNoRestriction = 0,
        eDirectOnly = 1,
        // Reported as not being eIndexToDirect.
        eIndexOnly = 2
    };

    // mBuffer becomes the text, then goes to the status and the details.
    void Report(const EkzString& pText);
    void Report();

    bool AnimationHaveInvalidData(int pMode);
    bool AnimationHaveEmptyLayers();
    bool AnimationHaveInvalidCurveData();
    bool GlobalSettingsHaveInvalidData();
    bool HaveCyclesAmong(const EkzArray<EkzObject*>& pObjects) const;
    // The scene's list stamp, 0 while it has no list of its own.
    EkzUInt64 ListStamp() const;
    // Forgets the listing and its classes.
    void DropListing();

    // These three return true when the value is valid, reporting it otherwise.
    bool CheckMappingMode(EkzLayerElement::EMappingMode pMappingMode, const EkzString& pLabel);
    bool CheckReferenceMode(EkzLayerElement::EReferenceMode pReferenceMode, const EkzString& pLabel);
    bool CheckSurfaceMode(EkzGeometry::ESurfaceMode pSurfaceMode, const EkzString& pLabel);
    template <class T> bool CheckSurfaceType(T pType, const EkzString& pLabel, const char* pAxis);

    // The others return true for a problem that still stands.
    bool MeshHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel);
    bool NurbsHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel);
    bool LineHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel);
    bool GeometryHaveInvalidData(int pMode, EkzGeometry* pGeometry, const EkzString& pLabel);
    bool LayersHaveInvalidData(EkzGeometryBase* pGeometry, const EkzString& pLabel, int pMaterialCount);
    bool ClusterHaveInvalidData(EkzCluster* pCluster, const EkzString& pLabel, int pControlPointCount);
    // Each takes the scene's objects of its class, in index order.
    bool ShapeHaveInvalidData(const EkzArray<EkzObject*>& pShapes);
    bool SelectionNodeHaveInvalidData(const EkzArray<EkzObject*>& pNodes);

    // pEmptyDirectBound bounds the indices of an eIndexToDirect element whose direct array is
    // empty; -1 lets none but -1 through.
    template <class T>
    bool CheckLayerElement(EkzLayerElementTemplate<T>* pElement, int pExpected, const char* pName,
                           const EkzString& pLabel, int pRestriction, int pEmptyDirectBound = 0);
    template <class T> bool ResetLayerElement(EkzLayerElementTemplate<T>* pElement, EkzString& pMessage);
    // Every one of the pCount values lies in 0 .. pUpper.
    template <class T> static bool ValidateArray(const T* pArray, int pCount, T pUpper);

    const EkzScene* mScene;
    EkzStatus* mStatus;
    EkzArray<EkzString*>* mDetails;
    EkzString mBuffer;
    bool mCanTryToRecover;
    // The scene's objects as the cycle check of Validate listed them, and the scene's list
    // stamp then: the data check that follows takes them while the list is unchanged.
    EkzArray<EkzObject*> mListed;
    EkzUInt64 mListedStamp;
    std::vector<EkzClassId> mListedClasses;
    bool mListedClassesKnown;
};

#endif
