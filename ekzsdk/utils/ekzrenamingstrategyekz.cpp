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
#include <cstring>
#include <typeinfo>
#include <vector>

namespace
{
// The classes whose objects have names in the file, in the order they are walked.
const EkzClassId* const gsEncodedClasses[] = {
    &EkzNode::ClassId,       &EkzNodeAttribute::ClassId, &EkzPose::ClassId,     &EkzGlobalSettings::ClassId,
    &EkzSurfaceMaterial::ClassId, &EkzTexture::ClassId,  &EkzVideo::ClassId,    &EkzDeformer::ClassId,
    &EkzSubDeformer::ClassId, &EkzConstraint::ClassId,
};

// Gives each named object of the scene to pRename(object, record made from its name) and
// stores the record back; pSkip(object, class) leaves an object out. pQuick(object, changed)
// first settles an object whose name the rename would leave as it is, or changes in one known
// way, without a record. The or of the results.
template <class Skip, class Quick, class Rename>
bool WalkScene(EkzScene* pScene, Skip pSkip, Quick pQuick, Rename pRename)
{
    if (!pScene)
        return false;
    // One pass over the scene's objects sorts them by class, each class in connection order: the
    // same lists a query per class gives, without a filtered lookup per object.
    const size_t lClassCount = sizeof(gsEncodedClasses) / sizeof(gsEncodedClasses[0]);
    // Objects of one class mostly come in runs: the classes an object belongs to are worked
    // out once a run.
    std::vector<std::vector<EkzObject*>> lByClass(lClassCount);
    EkzArray<EkzObject*> lSources;
    pScene->RootProperty.AppendSrcObjectsOfClass(EkzObject::ClassId, lSources);
    const EkzClassIdInfo* lLastClass = nullptr;
    unsigned lLastMatches = 0;
    for (int i = 0; i < lSources.GetCount(); ++i)
    {
        EkzObject* lObject = lSources[i];
        const EkzClassId lClassId = lObject->GetClassId();
        if (i == 0 || lClassId.GetClassIdInfo() != lLastClass)
        {
            lLastClass = lClassId.GetClassIdInfo();
            lLastMatches = 0;
            for (size_t c = 0; c < lClassCount; ++c)
                if (lClassId.Is(*gsEncodedClasses[c]))
                    lLastMatches |= 1u << c;
        }
        for (size_t c = 0; c < lClassCount; ++c)
            if ((lLastMatches & (1u << c)) && !pSkip(*lObject, *gsEncodedClasses[c]))
                lByClass[c].push_back(lObject);
    }
    bool lChanged = false;
    for (const std::vector<EkzObject*>& lObjects : lByClass)
        for (EkzObject* lObject : lObjects)
        {
            bool lQuickChange = false;
            if (pQuick(*lObject, lQuickChange))
            {
                lChanged = lQuickChange || lChanged;
                continue;
            }
            const EkzString lNameSpace = lObject->GetNameSpaceOnly();
            EkzNameHandler lName(lObject->GetName());
            lName.SetNameSpace(lNameSpace.Buffer());
            lChanged = pRename(lName) || lChanged;
            // Only what changed is stored back.
            if (std::strcmp(lName.GetCurrentName(), lObject->GetName()) != 0)
                lObject->SetName(lName.GetCurrentName());
            if (lNameSpace != lName.GetNameSpace())
                lObject->SetNameSpace(lName.GetNameSpace());
        }
    return lChanged;
}

// Numbers and records the object's name through pNumber (NumberAndRecordPlain) and stores what
// changed: the numbered name, and the namespace a name with a separator gives when it is not the
// object's already.
template <class Number> bool NumberOnObject(EkzObject& pObject, bool& pChanged, Number pNumber)
{
    const char* lName = pObject.GetName();
    const char* lNumbered = nullptr;
    std::ptrdiff_t lNameSpace = -1;
    if (!pNumber(lName, lNumbered, lNameSpace))
        return false;
    // The namespace is taken before the name changes: the numbered name keeps the same part.
    EkzString lGiven;
    bool lSetNameSpace = false;
    if (lNameSpace >= 0)
    {
        lGiven = EkzString(lName, static_cast<size_t>(lNameSpace));
        lSetNameSpace = std::strcmp(pObject.GetNameSpaceOnly().Buffer(), lGiven.Buffer()) != 0;
    }
    if (lNumbered)
    {
        pObject.SetName(lNumbered);
        pChanged = true;
    }
    if (lSetNameSpace)
        pObject.SetNameSpace(lGiven);
    return true;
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

// Only a name holding a duplicate or case mark can change when read back.
bool HasNoMark(const EkzObject& pObject, const EkzClassId&)
{
    const char* lName = pObject.GetName();
    return !std::strstr(lName, "_ncl1_") && !std::strstr(lName, "_ncl2_") && !std::strchr(lName, ')');
}

// The common case of reading back: where the duplicate mark of a name holding no case mark
// starts, or null. The name is what comes before it.
const char* LoneDuplicateMark(const char* pName)
{
    const char* lMark = pName ? std::strstr(pName, "_ncl1_") : nullptr;
    return lMark && !std::strstr(pName, "_ncl2_") ? lMark : nullptr;
}

// A duplicate mark alone, cut straight on the object; the namespace stays.
bool CutDuplicateMark(EkzObject& pObject, bool& pChanged)
{
    const char* lName = pObject.GetName();
    const char* lMark = LoneDuplicateMark(lName);
    if (!lMark)
        return false;
    pObject.SetName(EkzString(lName, static_cast<size_t>(lMark - lName)).Buffer());
    pChanged = true;
    return true;
}

bool NoQuickPath(EkzObject&, bool&)
{
    return false;
}

// Both marks taken out, on a copy that replaces the name only when one was found.
bool DecodeMarks(EkzNameHandler& pName)
{
    const char* lCurrent = pName.GetCurrentName();
    if (const char* lMark = LoneDuplicateMark(lCurrent))
    {
        pName.SetCurrentName(EkzString(lCurrent, static_cast<size_t>(lMark - lCurrent)).Buffer());
        return true;
    }
    EkzString lName = lCurrent;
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
    if (pScene)
        ReserveNames(pScene->RootProperty.GetSrcObjectCount());
    // A class derived from this one may encode otherwise: its names all take the full path.
    const bool lOwnRule = typeid(*this) == typeid(EkzRenamingStrategyEkz5);
    // A name is numbered and recorded straight on the object.
    const auto lNumberPlain = [this](EkzObject& pObject, bool& pChanged)
    {
        return NumberOnObject(pObject, pChanged,
                              [this](const char* pName, const char*& pNumbered, std::ptrdiff_t& pNameSpace)
                              { return NumberAndRecordPlain(pName, pNumbered, pNameSpace); });
    };
    const auto lQuick = [&lNumberPlain, lOwnRule](EkzObject& pObject, bool& pChanged)
    { return lOwnRule && lNumberPlain(pObject, pChanged); };
    return WalkScene(pScene, SkipNone, lQuick,
                     [this](EkzNameHandler& pName) { return EncodeString(pName, false); });
}

bool EkzRenamingStrategyEkz5::DecodeScene(EkzScene* pScene)
{
    const auto lDecode = [this](EkzNameHandler& pName) { return DecodeString(pName); };
    // A class derived from this one may decode otherwise: its names all take the full path.
    if (typeid(*this) != typeid(EkzRenamingStrategyEkz5))
        return WalkScene(pScene, HasNoMark, NoQuickPath, lDecode);
    return WalkScene(pScene, HasNoMark, CutDuplicateMark, lDecode);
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
    if (pScene)
        ReserveNames(pScene->RootProperty.GetSrcObjectCount());
    // A class derived from this one may encode otherwise: its names all take the full path.
    const bool lOwnRule = typeid(*this) == typeid(EkzRenamingStrategyEkz6);
    // A name is numbered and recorded straight on the object.
    const auto lNumberPlain = [this](EkzObject& pObject, bool& pChanged)
    {
        return NumberOnObject(pObject, pChanged,
                              [this](const char* pName, const char*& pNumbered, std::ptrdiff_t& pNameSpace)
                              { return NumberAndRecordPlain(pName, pNumbered, pNameSpace); });
    };
    // Scene names take their own numbering first.
    const auto lQuick = [&lNumberPlain, lOwnRule](EkzObject& pObject, bool& pChanged)
    {
        const char* lName = pObject.GetName();
        return lOwnRule && lName && !IsSceneName(lName) && lNumberPlain(pObject, pChanged);
    };
    return WalkScene(pScene, SkipShapes, lQuick,
                     [this](EkzNameHandler& pName) { return EncodeString(pName, false); });
}

bool EkzRenamingStrategyEkz6::DecodeScene(EkzScene* pScene)
{
    const auto lDecode = [this](EkzNameHandler& pName) { return DecodeString(pName); };
    // A class derived from this one may decode otherwise: its names all take the full path.
    if (typeid(*this) != typeid(EkzRenamingStrategyEkz6))
        return WalkScene(pScene, HasNoMark, NoQuickPath, lDecode);
    return WalkScene(pScene, HasNoMark, CutDuplicateMark, lDecode);
}
