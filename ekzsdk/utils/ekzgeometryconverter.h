#ifndef EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H
#define EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H

class EkzManager;
class EkzNurbs;
class EkzNurbsSurface;

// Conversions between geometry forms, bound to the manager that owns what they make.
class EkzGeometryConverter
{
public:
    explicit EkzGeometryConverter(EkzManager* pManager) : mManager(pManager) {}

    // A new surface, a copy of the given one; with pSwapUV the U and V directions trade
    // places (orders, counts, steps, forms, knots, multiplicities) and the control-point grid
    // is transposed. The caller destroys the copy. Null without a surface or manager.
    EkzNurbs* FlipNurbs(EkzNurbs* pNurbs, bool pSwapUV, bool pSwapClusters);
    EkzNurbsSurface* FlipNurbsSurface(EkzNurbsSurface* pNurbs, bool pSwapUV, bool pSwapClusters);

private:
    EkzManager* mManager;
};

#endif
