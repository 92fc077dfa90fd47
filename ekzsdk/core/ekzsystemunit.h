#ifndef EKZSDK_CORE_EKZSYSTEMUNIT_H
#define EKZSDK_CORE_EKZSYSTEMUNIT_H

#include "ekzsdk/core/base/ekzstring.h"

// The length unit of a scene: how many centimetres one unit is, and an extra multiplier
// applied to the scaling of converted nodes.
class EkzSystemUnit
{
public:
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

private:
    double GetConversionFactor(double pToScale, double pFromScale) const;

    double mScaleFactor;
    double mMultiplier;
};

#endif
