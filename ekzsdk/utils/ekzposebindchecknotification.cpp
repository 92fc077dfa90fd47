// The bind pose check reporting through a user notification. Declared by the pose, defined
// beside the notification.
#include "ekzsdk/scene/ekzpose.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/utils/ekzusernotification.h"

bool EkzPose::IsValidBindPoseVerbose(EkzNode* pRoot, EkzUserNotification* pUserNotification,
                                     double pMatrixCmpTolerance, EkzStatus* pStatus)
{
    if (!pUserNotification)
        return IsValidBindPose(pRoot, pMatrixCmpTolerance, pStatus);
    // The entries in the order of the lists.
    const int lEntries[4] = {EkzUserNotification::eBindPoseNotAllAncestorsNodes,
                             EkzUserNotification::eBindPoseNotAllDeformingNodes,
                             EkzUserNotification::eBindPoseNotAllAncestorsDefinitionNodes,
                             EkzUserNotification::eBindPoseRelativeMatrix};
    EkzArray<EkzNode*> lFound[4];
    const bool lResult = IsValidBindPoseVerbose(pRoot, lFound[0], lFound[1], lFound[2], lFound[3],
                                                pMatrixCmpTolerance, pStatus);
    if (!lResult && pStatus)
    {
        // The check fails on a pose that is not a bind pose before anything else, and on no
        // root with an invalid parameter.
        if (pStatus->GetCode() == EkzStatus::eFailure && !IsBindPose())
            pUserNotification->AddDetail(EkzUserNotification::eBindPoseInvalidObject, EkzString(GetName()));
        else if (pStatus->GetCode() == EkzStatus::eInvalidParameter)
            pUserNotification->AddDetail(EkzUserNotification::eBindPoseInvalidRoot);
    }
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < lFound[k].GetCount(); ++i)
            pUserNotification->AddDetail(lEntries[k], lFound[k][i]);
    return lResult;
}
