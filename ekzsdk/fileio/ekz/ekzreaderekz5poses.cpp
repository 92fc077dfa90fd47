// The version-5 reader's poses: bind and rest poses with their node entries, and character poses,
// whose scene is a nested version-5 scene read through the importer. A nested scene's own
// character poses are passed by: a file could nest them without end.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"

namespace
{
// Walks the top-level "Pose" fields and sends each block, by its "Type" value, to the reader for
// bind and rest poses or to the one for character poses. ReadPoses and ReadPose share that walk
// and differ in a flag that lets character poses through. Field and block opens are paired with
// their ends, so the file position is right for the next instance.
const char* const kPose = "Pose";
const char* const kCharacterOption = "Import|AdvOptGrp|FileFormat|Ekz|Character";
} // namespace

bool EkzReaderEkz5::ReadPoses(EkzScene& pScene)
{
    if (!mContext->GetBoolOption(kCharacterOption, true))
        return false;
    return ReadCharacterPose(pScene);
}

bool EkzReaderEkz5::ReadCharacterPose(EkzScene& pScene)
{
    return ReadPoseFields(pScene, true);
}

void EkzReaderEkz5::ReadPose(EkzScene& pScene)
{
    ReadPoseFields(pScene, false);
}

bool EkzReaderEkz5::ReadPoseFields(EkzScene& pScene, bool pCharacterPoses)
{
    EkzIO& lFile = mContext->File();
    bool lResult = true;
    const int lCount = lFile.FieldGetInstanceCount(kPose);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kPose, i))
            continue;
        // A pose field without a value gets an empty name; otherwise the type prefix goes, so
        // "Pose::Stand" becomes "Stand".
        const EkzString lName = lFile.FieldReadGetRemain() > 0 ? EkzObject::StripPrefix(lFile.FieldReadC()) : EkzString();
        if (lFile.FieldReadBlockBegin())
        {
            const EkzString lType(lFile.FieldReadC("Type", ""));
            if (lType == "CharacterPose")
            {
                if (pCharacterPoses)
                    ReadCharacterPoseBlock(pScene, lName);
            }
            else if (lType == "BindPose" || lType == "RestPose")
            {
                ReadPoseBlock(pScene, lName, lType == "BindPose");
                lResult = false;
            }
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    return lResult;
}

EkzPose* EkzReaderEkz5::ReadPoseBlock(EkzScene& pScene, const EkzString& pName, bool pBindPose)
{
    EkzPose* lPose = EkzPose::Create(&pScene, pName.Buffer());
    if (!lPose)
        return nullptr;
    lPose->SetIsBindPose(pBindPose);
    ReadProperties(*lPose);
    EkzPoseRecord::ReadEntries(*mContext, *lPose);
    return lPose;
}

bool EkzReaderEkz5::ReadCharacterPoseBlock(EkzScene& pScene, const EkzString& pName)
{
    // ReadDriver sets mNested when it is handed an enclosing file's IO; stopping here, before
    // "PoseScene" is opened, ends the recursion at one level.
    if (mNested)
        return false;
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("PoseScene"))
        return false;
    bool lRead = false;
    if (lFile.FieldReadBlockBegin())
    {
        const int lIndex = pScene.CreateCharacterPose(pName.Buffer());
        EkzCharacterPose* lPose = lIndex >= 0 ? pScene.GetCharacterPose(lIndex) : nullptr;
        lRead = lPose && EkzCharacterPoseRecord::ReadNestedScene(*mContext, *lPose);
        // The pose must exist before its scene can be read into it, so a failed read has to take
        // it out again, or the scene would keep a half-filled character pose.
        if (lPose && !lRead)
            pScene.DestroyCharacterPose(lIndex);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return lRead;
}
