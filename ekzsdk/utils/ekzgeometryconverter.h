#ifndef EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H
#define EKZSDK_UTILS_EKZGEOMETRYCONVERTER_H

class EkzManager;
class EkzNode;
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

    // The node's NURBS-surface attribute replaced by a NURBS of the same orders, steps, forms,
    // control points and knots, in the same documents. The surface is destroyed when no other node
    // uses it. False, nothing changed, when the node's attribute is no NURBS surface.
    bool ConvertNurbsSurfaceToNurbsInPlace(EkzNode* pNode);

private:
    EkzManager* mManager;
};

#endif
