#include "ekzsdk/fileio/collada/ekzrenamingstrategycollada.h"

#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

namespace
{
const char kPermitted[] = "-_.";
}

EkzRenamingStrategyCollada::EkzRenamingStrategyCollada() : EkzRenamingStrategyBase(':') {}

EkzRenamingStrategyCollada::~EkzRenamingStrategyCollada()
{
    CleanUp();
}

void EkzRenamingStrategyCollada::CleanUp()
{
    EkzRenamingStrategyBase::CleanUp();
}

bool EkzRenamingStrategyCollada::EncodeString(EkzNameHandler& pName, bool pIsPropertyName)
{
    mNameSet.SetCaseSensitive(true);
    EkzString lName = pName.GetCurrentName();
    EkzRenamingStrategyUtils::EncodeNonAlpha(lName, true, kPermitted, true);
    pName.SetCurrentName(lName);

    bool lRenamed = false;
    if (pIsPropertyName)
    {
        if (NameCell* lCell = FindName(lName))
        {
            ++lCell->mInstanceCount;
            EkzString lNumbered = lCell->mName;
            EkzRenamingStrategyUtils::EncodeDuplicate(lNumbered, lCell->mInstanceCount);
            pName.SetCurrentName(lNumbered);
            lRenamed = true;
        }
        RecordName(pName.GetCurrentName());
        return lRenamed;
    }
    const EkzString lKey = EkzString(pName.GetParentName()) + lName;
    if (NameCell* lCell = FindName(lKey))
    {
        ++lCell->mInstanceCount;
        EkzRenamingStrategyUtils::EncodeDuplicate(lName, lCell->mInstanceCount);
        pName.SetCurrentName(lName);
        lRenamed = true;
    }
    RecordName(EkzString(pName.GetParentName()) + pName.GetCurrentName());
    return lRenamed;
}

bool EkzRenamingStrategyCollada::DecodeString(EkzNameHandler& pName)
{
    EkzString lName = pName.GetCurrentName();
    EkzRenamingStrategyUtils::DecodeNonAlpha(lName);
    pName.SetCurrentName(lName);
    const bool lDuplicate = EkzRenamingStrategyUtils::DecodeDuplicate(lName);
    const bool lCase = EkzRenamingStrategyUtils::DecodeCaseInsensitive(lName);
    if (lDuplicate || lCase)
        pName.SetCurrentName(lName);
    return lDuplicate || lCase;
}

bool EkzRenamingStrategyCollada::EncodeScene(EkzScene* pScene)
{
    if (!pScene)
        return true;
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pScene->RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        EkzNameHandler lName(lObject->GetNameWithoutNameSpacePrefix());
        EncodeString(lName, false);
        lObject->SetName(lName.GetCurrentName());
        lObject->SetNameSpace(lName.GetNameSpace());
    }
    return true;
}

bool EkzRenamingStrategyCollada::DecodeScene(EkzScene* pScene)
{
    if (!pScene)
        return true;
    for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(); ++i)
    {
        EkzObject* lObject = pScene->RootProperty.GetSrcObject(i);
        if (!lObject)
            continue;
        EkzNameHandler lName(lObject->GetNameWithoutNameSpacePrefix());
        DecodeString(lName);
        lObject->SetNameSpace(lName.GetNameSpace());
        lObject->SetName(lName.GetCurrentName());
    }
    return true;
}
