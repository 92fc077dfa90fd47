// The skeleton's attribute body of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordskeleton.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

// Restores a skeleton's size, limb length and colour from the record that is open in the file, and
// writes back no more than the type flags of its node. Both directions branch on the skeleton
// type, so the type must be set on the object before Read runs. Values the file lacks stay as they
// are on the skeleton, and a record without them still counts as read.
bool EkzSkeletonRecord::Read(EkzReadContext& pContext, EkzSkeleton& pSkeleton)
{
    EkzIO& lFile = pContext.File();
    const EkzSkeleton::EType lType = pSkeleton.GetSkeletonType();
    // Limb length is looked up outside the property block, so this comes before that block is
    // opened.
    if (lType == EkzSkeleton::eLimb && lFile.FieldGetInstanceCount(EkzFields::kLimbLength) > 0)
        pSkeleton.LimbLength.Set(lFile.FieldReadD(EkzFields::kLimbLength, pSkeleton.LimbLength.Get()));
    if (lType == EkzSkeleton::eEffector)
        return true;
    // Without a property block only a limb node looks further: a stored 0.33 becomes a size of 33.
    if (lFile.FieldReadBegin(EkzFields::kProperties))
    {
        if (lFile.FieldReadBlockBegin())
        {
            if (lFile.FieldGetInstanceCount(EkzFields::kSize) > 0)
                pSkeleton.Size.Set(lFile.FieldReadD(EkzFields::kSize, pSkeleton.Size.Get()));
            double lColor[3] = {0.0, 0.0, 0.0};
            // A root's colour is left unread; the other types get full alpha, as only three
            // components are stored.
            if (lType != EkzSkeleton::eRoot && pContext.Read3D(EkzFields::kColor, lColor))
                pSkeleton.SetLimbNodeColor(EkzColor(lColor[0], lColor[1], lColor[2], 1.0));
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    else if (lType == EkzSkeleton::eLimbNode && lFile.FieldGetInstanceCount(EkzFields::kSize) > 0)
    {
        // The oldest limb nodes stored their size in hundredths.
        pSkeleton.Size.Set(lFile.FieldReadD(EkzFields::kSize, 0.0) * 100.0);
    }
    return true;
}

bool EkzSkeletonRecord::Write(EkzWriteContext& pContext, EkzSkeleton& pSkeleton)
{
    switch (pSkeleton.GetSkeletonType())
    {
    case EkzSkeleton::eRoot:
    case EkzSkeleton::eLimb:
    case EkzSkeleton::eLimbNode:
    case EkzSkeleton::eEffector:
    {
        EkzNode* lNode = pSkeleton.GetNode(0);
        // The flags are written through a node, so a skeleton attached to none fails here.
        if (!lNode)
            return false;
        return EkzNodeAttributeRecord::WriteNodeTypeFlags(pContext, *lNode);
    }
    default:
        return true;
    }
}
