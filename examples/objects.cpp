// A tour of the object model: a manager, a scene holding a camera rig and a settings object,
// properties of different types, connections between objects and between a property and an
// object, and what the manager destroys with an owner.
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <cstdio>
#include <string>

namespace
{
// The value of a property of one of the types used here, as text.
std::string ValueText(const EkzProperty& pProperty)
{
    const EkzDataType lType = pProperty.GetPropertyDataType();
    char lText[64] = "";
    if (lType == EkzIntDT)
    {
        int lValue = 0;
        pProperty.Get(&lValue, eEkzInt);
        std::snprintf(lText, sizeof(lText), "%d", lValue);
    }
    else if (lType == EkzDoubleDT)
    {
        double lValue = 0.0;
        pProperty.Get(&lValue, eEkzDouble);
        std::snprintf(lText, sizeof(lText), "%g", lValue);
    }
    else if (lType == EkzBoolDT)
    {
        bool lValue = false;
        pProperty.Get(&lValue, eEkzBool);
        return lValue ? "true" : "false";
    }
    else if (lType == EkzStringDT)
    {
        EkzString lValue;
        pProperty.Get(&lValue, eEkzString);
        return std::string("\"") + lValue.Buffer() + "\"";
    }
    return lText;
}

void PrintProperty(const EkzProperty& pProperty)
{
    std::printf("    %-10s %-9s", pProperty.GetNameAsCStr(), pProperty.GetPropertyDataType().GetName());
    const std::string lValue = ValueText(pProperty);
    if (!lValue.empty())
        std::printf(" = %s", lValue.c_str());
    const int lSources = pProperty.GetSrcObjectCount();
    for (int i = 0; i < lSources; ++i)
        std::printf("%s%s", i == 0 ? " <- " : ", ", pProperty.GetSrcObject(i)->GetName());
    std::printf("\n");
}

// The object, its class, and below it every source object of its root property.
void PrintTree(const EkzObject* pObject, int pDepth)
{
    std::printf("%*s%s (%s)\n", 2 + 2 * pDepth, "", pObject->GetName(), pObject->GetClassId().GetName());
    const int lCount = pObject->RootProperty.GetSrcObjectCount();
    for (int i = 0; i < lCount; ++i)
        PrintTree(pObject->RootProperty.GetSrcObject(i), pDepth + 1);
}

void PrintDocuments(EkzManager* pManager)
{
    std::printf("Documents of the manager:\n");
    for (int i = 0; i < pManager->GetDocumentCount(); ++i)
    {
        const EkzDocument* lDocument = pManager->GetDocument(i);
        std::printf("  %d: %s (%s)%s\n", i, lDocument->GetName(), lDocument->GetClassId().GetName(),
                    lDocument->GetObjectFlags(EkzObject::eSystem) ? ", made by the system" : "");
    }
}
} // namespace

int main()
{
    EkzManager* lManager = EkzManager::Create();
    std::printf("A manager with %d classes and %d data types\n", lManager->GetEkzClassCount(),
                lManager->GetDataTypeCount());

    // Objects made with a container are its sources: the scene holds the rig and the settings.
    EkzObject* lScene = lManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Shot 010");
    EkzObject* lRig = lManager->CreateNewObjectFromClassId(EkzNode::ClassId, "Camera rig", lScene);
    EkzObject* lCamera = lManager->CreateNewObjectFromClassId(EkzCamera::ClassId, "Main camera", lRig);
    EkzObject* lSpare = lManager->CreateNewObjectFromClassId(EkzCamera::ClassId, "Spare camera", lRig);
    EkzObject* lSettings =
        lManager->CreateNewObjectFromClassId(EkzObject::ClassId, "Render settings", lScene);

    // Properties of the settings object, and a property that refers to an object.
    EkzProperty lSamples = EkzProperty::Create(lSettings, EkzIntDT, "Samples");
    const int lSampleCount = 64;
    lSamples.Set(&lSampleCount, eEkzInt);
    EkzProperty lExposure = EkzProperty::Create(lSettings, EkzDoubleDT, "Exposure");
    const double lStops = 1.5;
    lExposure.Set(&lStops, eEkzDouble);
    EkzProperty lMotionBlur = EkzProperty::Create(lSettings, EkzBoolDT, "MotionBlur");
    const bool lBlur = true;
    lMotionBlur.Set(&lBlur, eEkzBool);
    EkzProperty lOutput = EkzProperty::Create(lSettings, EkzStringDT, "Output");
    const EkzString lFile("shot010.exr");
    lOutput.Set(&lFile, eEkzString);
    EkzProperty lCameraUsed = EkzProperty::Create(lSettings, EkzReferenceDT, "Camera");
    lCameraUsed.ConnectSrcObject(lCamera);

    PrintDocuments(lManager);
    std::printf("\nThe scene and its sources:\n");
    PrintTree(lScene, 0);
    std::printf("\nProperties of \"%s\":\n", lSettings->GetName());
    for (const EkzProperty& lProperty : {lSamples, lExposure, lMotionBlur, lOutput, lCameraUsed})
        PrintProperty(lProperty);
    std::printf("\"%s\" is used by %d objects and %d properties\n", lCamera->GetName(),
                lCamera->RootProperty.GetDstObjectCount(), lCamera->RootProperty.GetDstCount());

    // A node owns the attributes that no other node uses: both cameras go with the rig.
    lRig->Destroy();
    (void)lSpare;
    std::printf("\nAfter destroying the rig:\n");
    PrintTree(lScene, 0);
    std::printf("\"%s\" now refers to %d objects\n", lCameraUsed.GetNameAsCStr(),
                lCameraUsed.GetSrcObjectCount());

    // The manager destroys everything that is left, the scene and its sources first.
    lManager->Destroy();
    std::printf("Manager destroyed\n");
    return 0;
}
