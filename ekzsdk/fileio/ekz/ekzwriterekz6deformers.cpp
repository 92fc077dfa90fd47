// The version-6 records of deformers, constraints and characters, control-set plugs and poses.
// Bind and rest poses name their nodes by full name, as version-6 readers look them up; a
// character pose holds a nested version-5 scene. Both are the records later files share.
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordconstraint.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordpose.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/constraint/ekzcharacterpose.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/constraint/ekzconstraintparent.h"
#include "ekzsdk/scene/constraint/ekzcontrolsetplug.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

namespace
{
const int kKindVersion = 100;
// A parent constraint's record version that carries the first source's offsets.
const int kParentOffsetVersion = 101;

EkzScene* SceneOf(EkzDocument& pDocument)
{
    return pDocument.Is<EkzScene>() ? static_cast<EkzScene*>(&pDocument) : nullptr;
}
} // namespace

void EkzWriterEkz6_Impl::WriteSkins(EkzDocument& pDocument)
{
    // Version 6 knows the accuracy only: no skinning type, no blend weights.
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzSkin::ClassId, false))
    {
        EkzSkin& lSkin = static_cast<EkzSkin&>(*lObject);
        if (!EkzDeformerRecord::Begin(mContext, lSkin, EkzFields::kSkin, kKindVersion))
            continue;
        mContext.File().FieldWriteD(EkzFields::kLinkDeformAccuracy, lSkin.GetDeformAccuracy());
        EkzDeformerRecord::End(mContext);
    }
}

void EkzWriterEkz6_Impl::WriteClusters(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzCluster::ClassId, false))
        EkzClusterRecord::Write(mContext, static_cast<EkzCluster&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteVertexCacheDeformers(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzVertexCacheDeformer::ClassId, false))
        EkzVertexCacheDeformerRecord::Write(mContext, static_cast<EkzVertexCacheDeformer&>(*lObject));
}

void EkzWriterEkz6_Impl::WritePoses(EkzDocument& pDocument)
{
    EkzScene* lScene = SceneOf(pDocument);
    for (int i = 0; lScene && i < lScene->GetPoseCount(); ++i)
        if (EkzPose* lPose = lScene->GetPose(i))
            EkzPoseRecord::Write(mContext, *lPose);
}

void EkzWriterEkz6_Impl::WriteCharacterPoses(EkzDocument& pDocument)
{
    // Each a nested version-5 scene; the nested export's options and the file's version mark
    // come back whatever it does.
    EkzScene* lScene = SceneOf(pDocument);
    for (int i = 0; lScene && i < lScene->GetCharacterPoseCount(); ++i)
        if (EkzCharacterPose* lPose = lScene->GetCharacterPose(i))
            if (lPose->GetObjectFlags(EkzObject::eSavable))
                EkzCharacterPoseRecord::Write(mContext, *lPose);
}

void EkzWriterEkz6_Impl::WriteControlSetPlugs(EkzDocument& pDocument)
{
    EkzScene* lScene = SceneOf(pDocument);
    for (int i = 0; lScene && i < lScene->GetControlSetPlugCount(); ++i)
        if (EkzControlSetPlug* lPlug = lScene->GetControlSetPlug(i))
            EkzControlSetPlugRecord::Write(mContext, *lPlug);
}

void EkzWriterEkz6_Impl::WriteConstraints(EkzDocument& pDocument)
{
    const bool lCharacters = mContext.GetOption("Character", true);
    const bool lConstraints = mContext.GetOption("Constraint", true);
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzConstraint::ClassId, false))
    {
        EkzConstraint& lConstraint = static_cast<EkzConstraint&>(*lObject);
        const bool lCharacter = lConstraint.GetConstraintType() == EkzConstraint::eCharacter &&
                                lConstraint.Is<EkzCharacter>();
        if (lCharacter ? lCharacters : lConstraints)
            WriteConstraint(lConstraint, SceneOf(pDocument));
    }
}

void EkzWriterEkz6_Impl::WriteConstraint(EkzConstraint& pConstraint, EkzScene* pScene)
{
    const char* lType = pConstraint.GetTypeName();
    if (!mContext.BeginRecord(pConstraint, EkzFields::kConstraint, lType))
        return;
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteC(EkzFields::kType, lType ? lType : "");
    lFile.FieldWriteI(EkzFields::kMultiLayer, 0);
    mContext.WriteObjectPropertiesAndFlags(pConstraint);
    if (pConstraint.GetConstraintType() == EkzConstraint::eCharacter && pConstraint.Is<EkzCharacter>())
        EkzConstraintRecord::WriteCharacterBody(mContext, static_cast<EkzCharacter&>(pConstraint), pScene, true);
    else if (pConstraint.GetConstraintType() == EkzConstraint::eParent && pConstraint.Is<EkzConstraintParent>())
    {
        // The offsets of the first source, which is all a version-6 parent constraint keeps.
        const EkzConstraintParent& lParent = static_cast<const EkzConstraintParent&>(pConstraint);
        if (const EkzObject* lSource = lParent.GetConstraintSource(0))
        {
            const EkzVector4 lRotation = lParent.GetRotationOffset(lSource);
            const EkzVector4 lTranslation = lParent.GetTranslationOffset(lSource);
            lFile.FieldWriteI(EkzFields::kVersion, kParentOffsetVersion);
            lFile.FieldWriteBegin(EkzFields::kOffset);
            for (int i = 0; i < 3; ++i)
                lFile.FieldWriteD(lRotation[i]);
            for (int i = 0; i < 3; ++i)
                lFile.FieldWriteD(lTranslation[i]);
            for (int i = 0; i < 3; ++i)
                lFile.FieldWriteD(0.0);
            lFile.FieldWriteEnd();
        }
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
}

void EkzWriterEkz6_Impl::LeaveOutUnwritableCharacterPoses(EkzScene& pScene)
{
    // Decided before the definitions count them: a pose whose nested scene fails part way would
    // leave a partial record, or a count the objects do not match.
    if (!mContext.GetOption("Character", true))
    {
        // The option leaves these records out: the definitions must not count them either.
        // Characters stay counted, under their class's type name, as readers of the count expect.
        for (int i = 0; i < pScene.GetCharacterPoseCount(); ++i)
            mPreparation.MakeNonSavableAndRemember(pScene.GetCharacterPose(i));
        for (int i = 0; i < pScene.GetControlSetPlugCount(); ++i)
            mPreparation.MakeNonSavableAndRemember(pScene.GetControlSetPlug(i));
        return;
    }
    for (int i = 0; i < pScene.GetCharacterPoseCount(); ++i)
    {
        EkzCharacterPose* lPose = pScene.GetCharacterPose(i);
        if (lPose && lPose->GetObjectFlags(EkzObject::eSavable) && !EkzCharacterPoseRecord::CanWrite(mContext, *lPose))
            mPreparation.MakeNonSavableAndRemember(lPose);
    }
}
