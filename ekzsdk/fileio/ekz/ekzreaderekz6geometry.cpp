// The version-6 reader's geometry: the "Geometry" objects by subtype and the geometry bodies of
// node attributes, with the shapes stored inside them. The bodies are the version-7 records',
// which share the version-6 layout; what a version-6 body reads after them is this file's.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordinlineshape.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmesh.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnurbs.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpatchline.h"
#include "ekzsdk/fileio/ekz/internal/ekzsceneobjects.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzboundary.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekznurbscurve.h"
#include "ekzsdk/scene/geometry/ekznurbssurface.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"
#include "ekzsdk/scene/geometry/ekzsubdiv.h"
#include "ekzsdk/scene/geometry/ekztrimnurbssurface.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

namespace
{
// Each level has four times the faces of the one before: more could never be made.
const int kMaxSubdivLevels = 32;
} // namespace

// ---------------------------------------------------------------------------------------------
// What every body reads after its own fields

bool EkzReaderEkz6::ReadLayerElements(EkzGeometry& pGeometry)
{
    return EkzLayerElementRecord::ReadVersion6(*mContext, pGeometry);
}

bool EkzReaderEkz6::ReadGeometryLinks(EkzGeometry& pGeometry)
{
    // The skin made for them joins the geometry's own once connections are read (FixScene).
    EkzClusterRecord::ReadGeometryLinks(*mContext, pGeometry);
    return true;
}

bool EkzReaderEkz6::ReadGeometryShapes(EkzGeometry& pGeometry)
{
    if (!mContext->mSwitches.mShape)
        return true;
    return EkzInlineShapeRecord::ReadGeometryShapes(*mContext, pGeometry);
}

bool EkzReaderEkz6::FinishGeometry(EkzGeometry& pGeometry, bool pRead, bool pValidate)
{
    if (!pRead)
        return false;
    ReadLayerElements(pGeometry);
    if (mContext->mSwitches.mLink)
        ReadGeometryLinks(pGeometry);
    // Checked before its shapes are made: a refused geometry leaves none behind.
    if (pValidate && mContext->mStrict && mContext->mCheck &&
        !mContext->mCheck->Validate(&pGeometry, EkzSceneCheckUtility::eCheckOtherData))
        return false;
    ReadGeometryShapes(pGeometry);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Bodies a node's block may hold

bool EkzReaderEkz6::ReadMeshBody(EkzObject& pMesh)
{
    EkzMesh& lMesh = static_cast<EkzMesh&>(pMesh);
    return FinishGeometry(lMesh, EkzMeshRecord::ReadBody(*mContext, lMesh), false);
}

bool EkzReaderEkz6::ReadNurbBody(EkzObject& pNurbs)
{
    EkzNurbs& lNurbs = static_cast<EkzNurbs&>(pNurbs);
    return FinishGeometry(lNurbs, EkzNurbsRecord::ReadBody(*mContext, lNurbs, true), true);
}

bool EkzReaderEkz6::ReadPatchBody(EkzObject& pPatch)
{
    EkzPatch& lPatch = static_cast<EkzPatch&>(pPatch);
    return FinishGeometry(lPatch, EkzPatchRecord::ReadBody(*mContext, lPatch), true);
}

// ---------------------------------------------------------------------------------------------
// "Geometry" objects: the body, then the object's properties

bool EkzReaderEkz6::ReadMesh(EkzObject& pMesh)
{
    return ReadMeshBody(pMesh) && ReadKind(pMesh);
}

bool EkzReaderEkz6::ReadNurb(EkzObject& pNurbs)
{
    return ReadNurbBody(pNurbs) && ReadKind(pNurbs);
}

bool EkzReaderEkz6::ReadPatch(EkzObject& pPatch)
{
    return ReadPatchBody(pPatch) && ReadKind(pPatch);
}

bool EkzReaderEkz6::ReadNurbsSurface(EkzObject& pSurface)
{
    EkzNurbsSurface& lSurface = static_cast<EkzNurbsSurface&>(pSurface);
    return FinishGeometry(lSurface, EkzNurbsSurfaceRecord::ReadBody(*mContext, lSurface), true) &&
           ReadKind(pSurface);
}

bool EkzReaderEkz6::ReadNurbsCurve(EkzObject& pCurve)
{
    EkzNurbsCurve& lCurve = static_cast<EkzNurbsCurve&>(pCurve);
    bool lRead = EkzNurbsCurveRecord::Read(*mContext, lCurve);
    if (lRead && mContext->mStrict && mContext->mCheck)
        lRead = mContext->mCheck->Validate(&lCurve, EkzSceneCheckUtility::eCheckOtherData);
    return lRead && ReadKind(pCurve);
}

bool EkzReaderEkz6::ReadTrimNurbsSurface(EkzObject& pSurface)
{
    EkzTrimNurbsSurface& lSurface = static_cast<EkzTrimNurbsSurface&>(pSurface);
    if (!EkzTrimNurbsSurfaceRecord::ReadBody(*mContext, lSurface))
        return false;
    ReadLayerElements(lSurface);
    return ReadKind(pSurface);
}

bool EkzReaderEkz6::ReadBoundary(EkzObject& pBoundary)
{
    EkzBoundaryRecord::Read(*mContext, static_cast<EkzBoundary&>(pBoundary));
    return ReadKind(pBoundary);
}

bool EkzReaderEkz6::ReadSubdiv(EkzObject& pSubdiv)
{
    EkzSubDiv& lSubdiv = static_cast<EkzSubDiv&>(pSubdiv);
    EkzIO& lFile = mContext->File();
    lFile.FieldReadI(EkzFields::kGeometryVersion, 0);
    const int lLevels = lFile.FieldReadI("LevelCount", 0);
    if (lLevels < 0 || lLevels > kMaxSubdivLevels)
    {
        GetStatus().SetCode(EkzStatus::eFailure, "[Subdiv] Bad value (LevelCount)");
        return false;
    }
    lSubdiv.InitSubdivLevel(lLevels, EkzSubDiv::eCatmullClark, EkzSubDiv::ePower2);
    lSubdiv.SetCurrentLevel(lFile.FieldReadI("CurrentLevel", 0));
    lSubdiv.SetDisplaySmoothness(
        static_cast<EkzSubDiv::EDisplaySmoothness>(lFile.FieldReadI(EkzFields::kSmoothness, 0)));
    return ReadKind(pSubdiv);
}

// ---------------------------------------------------------------------------------------------
// Repairs

void EkzReaderEkz6::SetSubdivision(EkzScene& pScene)
{
    for (EkzSubDiv* lSubdiv : SourcesOfClass<EkzSubDiv>(pScene))
    {
        EkzNode* lNode = lSubdiv->GetNode(0);
        if (!lNode)
            continue;
        // The node holds the subdivision surface first, then its base and, last, its finest mesh.
        const int lCount = lNode->GetNodeAttributeCount();
        EkzNodeAttribute* lBase = lCount > 1 ? lNode->GetNodeAttributeByIndex(1) : nullptr;
        if (lBase && lBase->Is<EkzMesh>())
            lSubdiv->SetBaseMesh(static_cast<EkzMesh*>(lBase));
        EkzNodeAttribute* lFinest = lCount > 2 ? lNode->GetNodeAttributeByIndex(lCount - 1) : nullptr;
        if (lFinest && lFinest->Is<EkzMesh>())
            lSubdiv->SetFinestMesh(static_cast<EkzMesh*>(lFinest));
    }
}
