#ifndef EKZSDK_CORE_EKZSYSTEMUNIT_H
#define EKZSDK_CORE_EKZSYSTEMUNIT_H

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"

class EkzAMatrix;
class EkzAnimCurveNode;
class EkzNode;
class EkzScene;

// The length unit of a scene: how many centimetres one unit is, and an extra multiplier
// applied to the scaling of converted nodes. A scene or a part of a node hierarchy can be
// converted to the unit while it keeps its appearance.
class EkzSystemUnit
{
public:
    // What a conversion adjusts besides the translation and scaling of the top-level nodes, their
    // curves, pivots and the poses. Callers start from DefaultConversionOptions or set all six.
    struct ConversionOptions
    {
        // The nodes below the top-level ones that do not inherit their parent's scaling.
        bool mConvertRrsNodes;
        bool mConvertLimits;
        bool mConvertClusters;
        // The intensity curves of lights whose intensity decays with the distance.
        bool mConvertLightIntensity;
        bool mConvertPhotometricLProperties;
        bool mConvertCameraClipPlanes;
    };
    // Everything on.
    static const ConversionOptions DefaultConversionOptions;

    EkzSystemUnit();
    EkzSystemUnit(double pScaleFactor, double pMultiplier = 1.0);
    EkzSystemUnit(const EkzSystemUnit& pUnit);
    ~EkzSystemUnit() {}

    EkzSystemUnit& operator=(const EkzSystemUnit& pUnit);

    double GetScaleFactor() const { return mScaleFactor; }
    double GetMultiplier() const { return mMultiplier; }

    // Both members within 1e-6.
    bool operator==(const EkzSystemUnit& pOther) const;
    bool operator!=(const EkzSystemUnit& pOther) const { return !(*this == pOther); }

    // The factor that turns a length in this unit into one in pUnit.
    double GetConversionFactorTo(const EkzSystemUnit& pUnit) const;
    // The factor that turns a length in pUnit into one in this unit.
    double GetConversionFactorFrom(const EkzSystemUnit& pUnit) const;

    EkzString GetScaleFactorAsString(bool pAbbreviated = true) const;
    EkzString GetScaleFactorAsString_Plurial() const;

    static const EkzSystemUnit mm;
    static const EkzSystemUnit dm;
    static const EkzSystemUnit cm;
    static const EkzSystemUnit m;
    static const EkzSystemUnit km;
    static const EkzSystemUnit Inch;
    static const EkzSystemUnit Foot;
    static const EkzSystemUnit Mile;
    static const EkzSystemUnit Yard;

    // Copies of the nine units in the order mm, cm, dm, m, km, Inch, Foot, Yard, Mile.
    static const EkzSystemUnit* sPredefinedUnits;

    // Converts the whole scene from the unit its global settings record, and records this unit
    // as the scene's and the former one as the original unit; a scene already in this unit only
    // gets the records.
    void ConvertScene(EkzScene* pScene, const ConversionOptions& pOptions = DefaultConversionOptions) const;
    // Puts the conversion into the scaling of a conversion root node (one whose name contains
    // "Ekz_Root") and adjusts what lies below it; any other node is refused.
    void ConvertScene(EkzScene* pScene, EkzNode* pEkzRoot,
                      const ConversionOptions& pOptions = DefaultConversionOptions) const;
    // Converts the children of the node, and what lies below them, from pSrcUnit to this unit.
    void ConvertChildren(EkzNode* pRoot, const EkzSystemUnit& pSrcUnit,
                         const ConversionOptions& pOptions = DefaultConversionOptions) const;

private:
    // Lets the tests call the steps of a conversion one by one.
    friend struct EkzSystemUnitConversionAccess;

    double GetConversionFactor(double pToScale, double pFromScale) const;

    // The steps of a conversion; none of them changes the unit.
    void ApplyMultiplier(EkzNode* pRoot, bool pSubChildrenOnly) const;
    void ConvertChildren(EkzNode* pRoot, const EkzSystemUnit& pSrcUnit, bool pAdjustmentsOnly,
                         const ConversionOptions& pOptions) const;
    void ConvertAnimCurveNode(EkzArray<EkzAnimCurveNode*>& pFCurves, double pConversionFactor) const;
    void ConvertSTProperties(EkzArray<EkzNode*>& pNodes, double pConversionFactor) const;
    void ConvertSProperty(EkzArray<EkzNode*>& pNodes, double pConversionFactor) const;
    void AdjustPivots(EkzNode* pNode, double pConversionFactor, const EkzAMatrix& pOriginalLocalM) const;
    void AdjustPoses(EkzScene* pScene, double pConversionFactor) const;
    void AdjustLimits(EkzNode* pNode, double pConversionFactor) const;
    void AdjustCluster(EkzNode* pNode, double pConversionFactor) const;
    void AdjustLightIntensity(EkzNode* pNode, double pConversionFactor) const;
    void AdjustPhotometricLightProperties(EkzNode* pNode, double pConversionFactor) const;
    void AdjustCameraClipPlanes(EkzNode* pNode, double pConversionFactor) const;

    double mScaleFactor;
    double mMultiplier;
};

#endif
