// The version-6 kinds with writers of their own, and the order their objects are written in.
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz7impl.h"

#include <algorithm>
#include <cstring>

std::vector<EkzObject*> EkzWriterEkz6_Impl::ObjectsOf(EkzDocument& pDocument, const EkzClassId& pClassId,
                                                      bool pByDepth)
{
    std::vector<EkzObject*> lObjects = mContext.mIds.SourcesOf(pDocument, pClassId);
    if (!pByDepth)
        return lObjects;
    std::vector<KReferenceDepth> lDepths;
    lDepths.reserve(lObjects.size());
    for (EkzObject* lObject : lObjects)
        lDepths.push_back({lObject, EkzWriterEkz7_Impl::ComputeReferenceDepth(lObject)});
    std::stable_sort(lDepths.begin(), lDepths.end(),
                     [](const KReferenceDepth& pA, const KReferenceDepth& pB) { return pA.mDepth < pB.mDepth; });
    for (size_t i = 0; i < lDepths.size(); ++i)
        lObjects[i] = lDepths[i].mObject;
    return lObjects;
}

bool EkzWriterEkz6_Impl::WriteOwnKind(EkzDocument& pDocument, const char* pClassName)
{
    typedef void (EkzWriterEkz6_Impl::*Walker)(EkzDocument&);
    static const struct
    {
        const char* mClassName;
        Walker mWalker;
    } kWalkers[] = {
        {"EkzSurfaceMaterial", &EkzWriterEkz6_Impl::WriteMaterials},
        {"EkzVideo", &EkzWriterEkz6_Impl::WriteVideos},
        {"EkzTexture", &EkzWriterEkz6_Impl::WriteTextures},
        {"EkzCache", &EkzWriterEkz6_Impl::WriteCaches},
        {"EkzImplementation", &EkzWriterEkz6_Impl::WriteImplementations},
        {"EkzBindingTable", &EkzWriterEkz6_Impl::WriteBindingTables},
        {"EkzBindingOperator", &EkzWriterEkz6_Impl::WriteBindingOperators},
        {"EkzThumbnail", &EkzWriterEkz6_Impl::WriteThumbnails},
        {"EkzSkin", &EkzWriterEkz6_Impl::WriteSkins},
        {"EkzCluster", &EkzWriterEkz6_Impl::WriteClusters},
        {"EkzVertexCacheDeformer", &EkzWriterEkz6_Impl::WriteVertexCacheDeformers},
        {"EkzPose", &EkzWriterEkz6_Impl::WritePoses},
        {"EkzCharacterPose", &EkzWriterEkz6_Impl::WriteCharacterPoses},
        {"EkzControlSetPlug", &EkzWriterEkz6_Impl::WriteControlSetPlugs},
        {"EkzConstraint", &EkzWriterEkz6_Impl::WriteConstraints},
    };
    for (const auto& lRow : kWalkers)
    {
        if (std::strcmp(lRow.mClassName, pClassName) == 0)
        {
            (this->*lRow.mWalker)(pDocument);
            return true;
        }
    }
    return false;
}
