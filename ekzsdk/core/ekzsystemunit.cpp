/*
 * Defines the named length units and computes the factor between two units from their centimetres
 * per unit. Texts for a unit come from a table searched by tolerant equality, with a fixed text
 * when no entry matches. The predefined array holds its own copies, separate from the named
 * constants, and the constructors point sPredefinedUnits at it.
 */
#include "ekzsdk/core/ekzsystemunit.h"

#include <cmath>

namespace
{
// An absolute tolerance on each member: 2.54 equals 2.5400005 but not 2.5401.
const double kUnitTolerance = 1e-6;
const double kScaleEpsilon = 2.220446049250313e-16; // 2^-52

// A near-zero scale would divide to infinity; keep its sign (zero counts as negative).
double GuardScale(double pScale)
{
    if (std::fabs(pScale) <= kScaleEpsilon)
        return pScale > 0.0 ? kScaleEpsilon : -kScaleEpsilon;
    return pScale;
}

struct UnitName
{
    // The address of a static constant is known before the constant is constructed, so filling the
    // table does not depend on initialisation order.
    const EkzSystemUnit* mUnit;
    const char* mAbbreviated;
    const char* mFull;
    const char* mPlural;
};

// Looked up in this order; the first unit equal to the asked one names it.
const UnitName gsUnitNames[] = {
    {&EkzSystemUnit::mm, "mm", "millimeter", "Millimeters"},
    {&EkzSystemUnit::cm, "cm", "centimeter", "Centimeters"},
    {&EkzSystemUnit::m, "m", "meter", "Meters"},
    {&EkzSystemUnit::km, "km", "kilometer", "Kilometers"},
    {&EkzSystemUnit::Inch, "in", "inch", "Inches"},
    {&EkzSystemUnit::Foot, "ft", "foot", "Feet"},
    {&EkzSystemUnit::Yard, "yd", "yard", "Yards"},
    {&EkzSystemUnit::Mile, "mi", "mile", "Miles"},
    {&EkzSystemUnit::dm, "dm", "decimeter", "Decimeters"},
};

// Equality covers the multiplier too: a scale of 100 with a multiplier of 2 is not taken for the
// metre. It gives null, which the callers turn into their custom unit text.
const UnitName* FindUnitName(const EkzSystemUnit& pUnit)
{
    for (const UnitName& lName : gsUnitNames)
    {
        if (*lName.mUnit == pUnit)
            return &lName;
    }
    return nullptr;
}

// Callers index this array, so its order is fixed: 2 is dm and 5 is Inch. The order of gsUnitNames
// differs, with dm last.
EkzSystemUnit gsPredefinedUnitArray[9] = {
    EkzSystemUnit(0.1),   EkzSystemUnit(1.0),      EkzSystemUnit(10.0),
    EkzSystemUnit(100.0), EkzSystemUnit(100000.0), EkzSystemUnit(2.54),
    EkzSystemUnit(30.48), EkzSystemUnit(91.44),    EkzSystemUnit(160934.4),
};
} // namespace

const EkzSystemUnit EkzSystemUnit::mm(0.1);
const EkzSystemUnit EkzSystemUnit::cm(1.0);
const EkzSystemUnit EkzSystemUnit::dm(10.0);
const EkzSystemUnit EkzSystemUnit::m(100.0);
const EkzSystemUnit EkzSystemUnit::km(100000.0);
const EkzSystemUnit EkzSystemUnit::Inch(2.54);
const EkzSystemUnit EkzSystemUnit::Foot(30.48);
const EkzSystemUnit EkzSystemUnit::Mile(160934.4);
const EkzSystemUnit EkzSystemUnit::Yard(91.44);

const EkzSystemUnit* EkzSystemUnit::sPredefinedUnits = gsPredefinedUnitArray;

// The default unit is the centimetre; written out rather than copied from cm so that a
// unit built during another file's static initialisation never reads an unbuilt constant.
EkzSystemUnit::EkzSystemUnit() : mScaleFactor(1.0), mMultiplier(1.0)
{
    sPredefinedUnits = gsPredefinedUnitArray;
}

EkzSystemUnit::EkzSystemUnit(double pScaleFactor, double pMultiplier)
    : mScaleFactor(pScaleFactor), mMultiplier(pMultiplier)
{
    sPredefinedUnits = gsPredefinedUnitArray;
}

EkzSystemUnit::EkzSystemUnit(const EkzSystemUnit& pUnit)
    : mScaleFactor(pUnit.mScaleFactor), mMultiplier(pUnit.mMultiplier)
{
    sPredefinedUnits = gsPredefinedUnitArray;
}

EkzSystemUnit& EkzSystemUnit::operator=(const EkzSystemUnit& pUnit)
{
    mScaleFactor = pUnit.mScaleFactor;
    mMultiplier = pUnit.mMultiplier;
    return *this;
}

bool EkzSystemUnit::operator==(const EkzSystemUnit& pOther) const
{
    return std::fabs(mScaleFactor - pOther.mScaleFactor) <= kUnitTolerance &&
           std::fabs(mMultiplier - pOther.mMultiplier) <= kUnitTolerance;
}

// The target scale is passed first and the source scale second. From metres to millimetres this
// gives 100 / 0.1 = 1000, so 2 m become 2000 mm. The multipliers play no part.
double EkzSystemUnit::GetConversionFactorTo(const EkzSystemUnit& pUnit) const
{
    return GetConversionFactor(pUnit.mScaleFactor, mScaleFactor);
}

// The same division with the roles exchanged: asked of the metre about the inch, it gives 2.54 /
// 100 = 0.0254.
double EkzSystemUnit::GetConversionFactorFrom(const EkzSystemUnit& pUnit) const
{
    return GetConversionFactor(mScaleFactor, pUnit.mScaleFactor);
}

double EkzSystemUnit::GetConversionFactor(double pToScale, double pFromScale) const
{
    return GuardScale(pFromScale) / pToScale;
}

EkzString EkzSystemUnit::GetScaleFactorAsString(bool pAbbreviated) const
{
    const UnitName* lName = FindUnitName(*this);
    if (!lName)
        return EkzString("custom unit");
    return EkzString(pAbbreviated ? lName->mAbbreviated : lName->mFull);
}

EkzString EkzSystemUnit::GetScaleFactorAsString_Plurial() const
{
    const UnitName* lName = FindUnitName(*this);
    return EkzString(lName ? lName->mPlural : "Custom unit");
}
