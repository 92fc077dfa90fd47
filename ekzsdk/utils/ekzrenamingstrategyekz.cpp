#include "ekzsdk/utils/ekzrenamingstrategyekz.h"

#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/constraint/ekzconstraint.h"
#include "ekzsdk/scene/ekzpose.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzvideo.h"
#include "ekzsdk/scene/geometry/ekzdeformer.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzsubdeformer.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"
#include "ekzsdk/scene/shading/ekztexture.h"
#include "ekzsdk/utils/ekzrenamingstrategyutils.h"

#include <cctype>

namespace
{
// The classes whose objects have names in the file, in the order they are walked.
const EkzClassId* const gsEncodedClasses[] = {
    &EkzNode::ClassId,       &EkzNodeAttribute::ClassId, &EkzPose::ClassId,     &EkzGlobalSettings::ClassId,
    &EkzSurfaceMaterial::ClassId, &EkzTexture::ClassId,  &EkzVideo::ClassId,    &EkzDeformer::ClassId,
    &EkzSubDeformer::ClassId, &EkzConstraint::ClassId,
};

// Gives each named object of the scene to pRename(object, record made from its name) and
// stores the record back; pSkip(object, class) leaves an object out. The or of the results.
template <class Skip, class Rename> bool WalkScene(EkzScene* pScene, Skip pSkip, Rename pRename)
{
    bool lChanged = false;
    if (!pScene)
        return false;
    for (const EkzClassId* lClassId : gsEncodedClasses)
    {
        const EkzCriteria lCriteria = EkzCriteria::ObjectType(*lClassId);
        // The count is taken again before each object: renaming may not, but a caller's
        // listener could change the scene.
        for (int i = 0; i < pScene->RootProperty.GetSrcObjectCount(lCriteria); ++i)
        {
            EkzObject* lObject = pScene->RootProperty.GetSrcObject(lCriteria, i);
            if (!lObject || pSkip(*lObject, *lClassId))
                continue;
            EkzNameHandler lName(lObject->GetName());
            lName.SetNameSpace(lObject->GetNameSpaceOnly().Buffer());
            lChanged = pRename(lName) || lChanged;
            lObject->SetName(lName.GetCurrentName());
            lObject->SetNameSpace(lName.GetNameSpace());
        }
    }
    return lChanged;
}

bool SkipNone(const EkzObject&, const EkzClassId&)
{
    return false;
}

// Shapes are stored under their blend-shape channels, not by name.
bool SkipShapes(const EkzObject& pObject, const EkzClassId& pClassId)
{
    return &pClassId == &EkzNodeAttribute::ClassId && pObject.Is<EkzShape>();
}

// Both marks taken out, on a copy that replaces the name only when one was found.
bool DecodeMarks(EkzNameHandler& pName)
{
    EkzString lName = pName.GetCurrentName();
    const bool lDuplicate = EkzRenamingStrategyUtils::DecodeDuplicate(lName);
    const bool lCase = EkzRenamingStrategyUtils::DecodeCaseInsensitive(lName);
    if (lDuplicate || lCase)
        pName.SetCurrentName(lName.Buffer());
    return lDuplicate || lCase;
}

bool IsSceneName(const char* pName)
{
    static const char kScene[] = "SCENE";
    size_t i = 0;
    for (; pName[i] && i < sizeof(kScene) - 1; ++i)
        if (std::toupper(static_cast<unsigned char>(pName[i])) != kScene[i])
            return false;
    return i == sizeof(kScene) - 1 && !pName[i];
}
} // namespace

EkzRenamingStrategyEkz5::EkzRenamingStrategyEkz5() : EkzRenamingStrategyBase(':') {}

EkzRenamingStrategyEkz5::~EkzRenamingStrategyEkz5()
{
    CleanUp();
}

void EkzRenamingStrategyEkz5::CleanUp()
{
    EkzRenamingStrategyBase::CleanUp();
}

bool EkzRenamingStrategyEkz5::EncodeString(EkzNameHandler& pName, bool)
{
    return NumberAndRecord(pName);
}

bool EkzRenamingStrategyEkz5::DecodeString(EkzNameHandler& pName)
{
    return DecodeMarks(pName);
}

bool EkzRenamingStrategyEkz5::EncodeScene(EkzScene* pScene)
{
    return WalkScene(pScene, SkipNone, [this](EkzNameHandler& pName) { return EncodeString(pName, false); });
}

bool EkzRenamingStrategyEkz5::DecodeScene(EkzScene* pScene)
{
    return WalkScene(pScene, SkipNone, [this](EkzNameHandler& pName) { return DecodeString(pName); });
}

EkzRenamingStrategyEkz6::EkzRenamingStrategyEkz6() : EkzRenamingStrategyBase(':'), mSceneNameCount(1) {}

EkzRenamingStrategyEkz6::~EkzRenamingStrategyEkz6()
{
    CleanUp();
}

void EkzRenamingStrategyEkz6::CleanUp()
{
    EkzRenamingStrategyBase::CleanUp();
}

bool EkzRenamingStrategyEkz6::EncodeString(EkzNameHandler& pName, bool pIsPropertyName)
{
    bool lRenamed = false;
    if (!pIsPropertyName && IsSceneName(pName.GetCurrentName()))
    {
        EkzString lName = pName.GetCurrentName();
        EkzRenamingStrategyUtils::EncodeDuplicate(lName, mSceneNameCount++);
        pName.SetCurrentName(lName.Buffer());
        lRenamed = true;
    }
    return NumberAndRecord(pName) || lRenamed;
}

bool EkzRenamingStrategyEkz6::DecodeString(EkzNameHandler& pName)
{
    return DecodeMarks(pName);
}

bool EkzRenamingStrategyEkz6::EncodeScene(EkzScene* pScene)
{
    return WalkScene(pScene, SkipShapes, [this](EkzNameHandler& pName) { return EncodeString(pName, false); });
}

bool EkzRenamingStrategyEkz6::DecodeScene(EkzScene* pScene)
{
    return WalkScene(pScene, SkipNone, [this](EkzNameHandler& pName) { return DecodeString(pName); });
}
