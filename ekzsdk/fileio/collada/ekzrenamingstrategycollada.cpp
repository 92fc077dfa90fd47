#include "ekzsdk/fileio/collada/ekzrenamingstrategycollada.h"

#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <cstring>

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

namespace
{
// Renames every object connected to the scene as a source, in connection order, through a name
// record made from its name without namespace prefix. The objects pSkip passes keep their names
// and cost no record.
template <class Rename, class Skip> void RenameSceneObjects(EkzScene* pScene, Rename&& pRename, Skip&& pSkip)
{
    if (!pScene)
        return;
    // Renaming connects nothing: the objects are listed once, straight from the links, without the
    // filtered view a scene of many objects would build.
    EkzArray<EkzObject*> lObjects;
    pScene->RootProperty.AppendSrcObjectsOfClass(EkzObject::ClassId, lObjects);
    for (int i = 0; i < lObjects.GetCount(); ++i)
    {
        EkzObject* lObject = lObjects[i];
        if (pSkip(*lObject))
            continue;
        EkzNameHandler lName(lObject->GetNameWithoutNameSpacePrefix());
        pRename(*lObject, lName);
    }
}

template <class Rename> void RenameSceneObjects(EkzScene* pScene, Rename&& pRename)
{
    RenameSceneObjects(pScene, pRename, [](const EkzObject&) { return false; });
}

// Whether decoding could change the object's name: only character codes, the duplicate and case
// suffixes and a number in brackets decode, and any namespace is dropped.
bool MayDecode(const EkzObject& pObject)
{
    // One pass over the name, which is all most objects cost.
    for (const char* c = pObject.GetName(); *c; ++c)
        if (*c == ')' || (c[0] == 'E' && c[1] == 'K' && c[2] == 'Z') ||
            (c[0] == '_' && c[1] == 'n' && c[2] == 'c' && c[3] == 'l'))
            return true;
    return !pObject.GetNameSpaceOnly().IsEmpty();
}
} // namespace

bool EkzRenamingStrategyCollada::EncodeScene(EkzScene* pScene)
{
    RenameSceneObjects(pScene, [this](EkzObject& pObject, EkzNameHandler& pName) {
        EncodeString(pName, false);
        pObject.SetName(pName.GetCurrentName());
        pObject.SetNameSpace(pName.GetNameSpace());
    });
    return true;
}

bool EkzRenamingStrategyCollada::DecodeScene(EkzScene* pScene)
{
    RenameSceneObjects(
        pScene,
        [this](EkzObject& pObject, EkzNameHandler& pName)
        {
            DecodeString(pName);
            // Most names hold nothing to decode: setting them again would change nothing.
            if (std::strcmp(pName.GetCurrentName(), pObject.GetName()) == 0 &&
                std::strcmp(pName.GetNameSpace(), pObject.GetNameSpaceOnly().Buffer()) == 0)
                return;
            pObject.SetNameSpace(pName.GetNameSpace());
            pObject.SetName(pName.GetCurrentName());
        },
        [](const EkzObject& pObject) { return !MayDecode(pObject); });
    return true;
}
