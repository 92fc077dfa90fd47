// Camera and light import of the COLLADA reader, with their animated parameters.
#include "ekzsdk/fileio/collada/ekzreadercollada.h"

#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/ekzglobalsettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcamera.h"
#include "ekzsdk/scene/geometry/ekzlight.h"

namespace
{
const char kQuote[] = "\"";

// The value starts at 0.0, so this is what the caller gets when the read leaves it untouched; a
// caller can't tell that from a written zero.
double Number(const xmlNode* pElement)
{
    double lValue = 0.0;
    DAE_GetElementContent(pElement, lValue);
    return lValue;
}

// Visits the direct children in document order and passes over text and comment nodes. A null
// parent visits nothing. The next pointer is read after the visit, so pVisit must not unlink or
// free the element it is given.
template <class F> void ForEachElement(const xmlNode* pParent, F pVisit)
{
    for (xmlNode* lChild = pParent ? pParent->children : nullptr; lChild; lChild = lChild->next)
        if (lChild->type == XML_ELEMENT_NODE)
            pVisit(lChild);
}
} // namespace

// Settings are applied in a fixed order, where later ones win: the parameters of technique_common,
// then the window size and field of view worked out from them, then the fixed interest and focus,
// and last the extra techniques under optics. A camera without optics or technique_common gives
// null and an error.
EkzObject* EkzReaderCollada::ImportCamera(xmlNode* pCameraElement)
{
    const EkzString lID = DAE_GetElementAttributeValue(pCameraElement, "id");
    const EkzString lName = DAE_GetElementAttributeValue(pCameraElement, "name");
    EkzCamera* lCamera = EkzCamera::Create(mScene, "");
    DAE_SetName(lCamera, lName, lID);
    xmlNode* lOptics = DAE_FindChildElementByTag(pCameraElement, "optics");
    if (!lOptics)
    {
        AddNotificationError(EkzString("No <optics> element found for camera element with ID ") + kQuote + lID +
                             kQuote + ".");
        return nullptr;
    }
    xmlNode* lCommon = DAE_FindChildElementByTag(lOptics, "technique_common");
    if (!lCommon)
    {
        AddNotificationError(EkzString("No <technique_common> element found for camera element with ID ") + kQuote +
                             lID + kQuote + ".");
        return nullptr;
    }
    // Each child element counts as a projection, so with several of them the last one decides the
    // projection type.
    ForEachElement(lCommon, [&](xmlNode* pProjection) {
        const EkzString lProjection = DAE_GetElementTag(pProjection);
        if (lProjection == "orthographic")
            lCamera->ProjectionType.Set(EkzCamera::eOrthogonal);
        else
        {
            // An unknown tag is only warned about; its parameters are still read below as those of
            // a perspective camera.
            if (lProjection != "perspective")
                AddNotificationWarning(EkzString("Unknown camera type: ") + lProjection + "." +
                                       " Camera type will be set to Perspective.");
            lCamera->ProjectionType.Set(EkzCamera::ePerspective);
        }
        // The fields of view start at -1 to mark them as not given, because 0 counts as a given
        // value in the tests below. The four window edges start at 0, which makes a window without
        // them zero wide and zero high.
        double lXFov = -1.0, lYFov = -1.0;
        double lLeft = 0.0, lRight = 0.0, lBottom = 0.0, lTop = 0.0;
        ForEachElement(pProjection, [&](xmlNode* pParameter) {
            const EkzString lTag = DAE_GetElementTag(pParameter);
            const double lValue = Number(pParameter);
            const EkzString lSid = DAE_GetElementAttributeValue(pParameter, "sid");
            if (lTag == "xfov" || lTag == "yfov")
            {
                (lTag == "xfov" ? lXFov : lYFov) = lValue;
                // Animations are recorded under the element's id and the parameter's sid: a camera
                // "cam" with the sid "fov" is looked up as "cam/fov". The result is ignored, since
                // most parameters may well have no animation.
                ImportPropertyAnimation(lCamera->FieldOfView, lID + "/" + lSid);
            }
            else if (lTag == "znear")
                lCamera->SetNearPlane(lValue);
            else if (lTag == "zfar")
                lCamera->SetFarPlane(lValue);
            else if (lTag == "xmag" || lTag == "ymag")
                lCamera->OrthoZoom.Set(lValue);
            else if (lTag == "aspect_ratio")
            {
                // A ratio of zero or less says nothing about the frame.
                if (lValue > 0.0)
                {
                    // The width is kept and the height follows from the ratio: a width of 640 and
                    // a ratio of 1.6 give 640 / 1.6 = 400. The aperture goes the other way, its
                    // height being kept: a height of 0.5 gives a width of 0.5 * 1.6 = 0.8.
                    const double lWidth = lCamera->AspectWidth.Get();
                    lCamera->SetAspect(EkzCamera::eWindowSize, lWidth, lWidth / lValue);
                    lCamera->SetApertureWidth(lCamera->GetApertureHeight() * lValue);
                }
            }
            else if (lTag == "LEFT")
                lLeft = lValue;
            else if (lTag == "RIGHT")
                lRight = lValue;
            else if (lTag == "BOTTOM")
                lBottom = lValue;
            else if (lTag == "TOP")
                lTop = lValue;
            else
                AddNotificationWarning(EkzString("Unrecognized camera parameter: ") + lTag);
        });
        // The height is bottom minus top, as in a window whose y axis runs downwards: LEFT 0,
        // RIGHT 640, TOP 0 and BOTTOM 480 give 640 by 480. This waits until all parameters are
        // read, because the edges may come in any order, and it then replaces a size set from
        // aspect_ratio.
        const double lWidth = lRight - lLeft, lHeight = lBottom - lTop;
        if (lWidth != 0.0 && lHeight != 0.0)
            lCamera->SetAspect(EkzCamera::eWindowSize, lWidth, lHeight);
        if (lXFov >= 0.0 && lYFov >= 0.0)
            lCamera->SetApertureMode(EkzCamera::eHorizAndVert);
        else if (lXFov >= 0.0)
        {
            // With just one angle given, the aperture mode must name the same axis as the angle,
            // or the value would be taken for the other direction.
            lCamera->FieldOfView.Set(lXFov);
            lCamera->SetApertureMode(EkzCamera::eHorizontal);
        }
        else if (lYFov >= 0.0)
        {
            lCamera->FieldOfView.Set(lYFov);
            lCamera->SetApertureMode(EkzCamera::eVertical);
        }
    });
    // These two values are the same for every imported camera and are not read from the document.
    lCamera->InterestPosition.Set(EkzDouble3(0.0, 0.0, -1.0));
    lCamera->FocusDistance.Set(5.0);
    // Passing the previous technique back to the search moves on to the next one, so the
    // parameters of all techniques are applied in document order. As this runs after
    // technique_common, an aperture given here replaces the width derived from aspect_ratio.
    for (xmlNode* lTechnique = DAE_FindChildElementByTag(lOptics, "technique"); lTechnique;
         lTechnique = DAE_FindChildElementByTag(lOptics, "technique", lTechnique))
        ForEachElement(lTechnique, [&](xmlNode* pParameter) {
            const EkzString lTag = DAE_GetElementTag(pParameter);
            const double lValue = Number(pParameter);
            if (lTag == "vertical_aperture")
                lCamera->SetApertureHeight(lValue);
            else if (lTag == "horizontal_aperture")
                lCamera->SetApertureWidth(lValue);
            else if (lTag == "lens_squeeze")
                lCamera->SetSqueezeRatio(lValue);
            else
                AddNotificationWarning(EkzString("Unrecognized camera technique parameter: ") + lTag);
        });
    return lCamera;
}

// A null result is not always a failure: an ambient light makes no light object, as its colour
// goes into the global settings of the scene. Null also comes back when technique_common is
// missing or the light type is unknown, with an error or a warning.
EkzObject* EkzReaderCollada::ImportLight(xmlNode* pLightElement)
{
    const EkzString lID = DAE_GetElementAttributeValue(pLightElement, "id");
    const EkzString lName = DAE_GetElementAttributeValue(pLightElement, "name");
    xmlNode* lCommon = DAE_FindChildElementByTag(pLightElement, "technique_common");
    if (!lCommon)
    {
        AddNotificationError(EkzString("No <technique_common> element found for light element ") + kQuote + lID +
                             kQuote + ".");
        return nullptr;
    }
    EkzLight* lLight = nullptr;
    for (xmlNode* lType = lCommon->children; lType; lType = lType->next)
    {
        if (lType->type != XML_ELEMENT_NODE)
            continue;
        const EkzString lTypeTag = DAE_GetElementTag(lType);
        // The pointer is cleared for each type element, so that the parameters of an ambient
        // element can't land on a light made by an element before it. From here on a null lLight
        // means ambient.
        lLight = nullptr;
        if (lTypeTag == "directional" || lTypeTag == "point" || lTypeTag == "spot")
        {
            lLight = EkzLight::Create(mScene, "");
            DAE_SetName(lLight, lName, lID);
            lLight->LightType.Set(lTypeTag == "directional" ? EkzLight::eDirectional
                                  : lTypeTag == "point"     ? EkzLight::ePoint
                                                            : EkzLight::eSpot);
        }
        else if (lTypeTag != "ambient")
        {
            // An unknown type ends the import at once, so neither its parameters nor the extra
            // technique below are read.
            AddNotificationWarning(EkzString("Unknown light type: ") + lTypeTag);
            return nullptr;
        }
        ForEachElement(lType, [&](xmlNode* pParameter) {
            const EkzString lTag = DAE_GetElementTag(pParameter);
            // The target has the form of light id, slash and sid, such as "lamp/color"; the colour
            // members below append to it.
            const EkzString lTarget = lID + "/" + DAE_GetElementAttributeValue(pParameter, "sid");
            if (lTag == "color")
            {
                // Black is the starting value, so a colour that can't be read adds nothing to the
                // ambient light.
                EkzDouble3 lColor(0.0, 0.0, 0.0);
                DAE_GetElementContent(pParameter, lColor);
                if (lLight)
                {
                    lLight->Color.Set(lColor);
                    // The first call looks for an animation of the whole colour. The loop after it
                    // looks for animations of single members: "lamp/color.G" goes to the Y curve
                    // of the Color property. Targets without a record just return false, which is
                    // ignored.
                    ImportPropertyAnimation(lLight->Color, lTarget);
                    static const char* const kMembers[3][2] = {{".R", "X"}, {".G", "Y"}, {".B", "Z"}};
                    for (const auto& lMember : kMembers)
                        ImportPropertyAnimation(lLight->Color, lTarget + lMember[0], lMember[1]);
                }
                else
                {
                    // Ambient lights add up instead of replacing each other: a red of 0.2 already
                    // in the settings and a light with a red of 0.25 give 0.45. No animation is
                    // imported for an ambient colour.
                    EkzGlobalSettings& lSettings = mScene->GetGlobalSettings();
                    EkzColor lAmbient = lSettings.GetAmbientColor();
                    lAmbient.mRed += lColor[0];
                    lAmbient.mGreen += lColor[1];
                    lAmbient.mBlue += lColor[2];
                    lSettings.SetAmbientColor(lAmbient);
                }
            }
            else if (lTag == "falloff_angle")
            {
                // On an ambient light the angle is passed over without a warning.
                if (lLight)
                {
                    lLight->OuterAngle.Set(Number(pParameter));
                    ImportPropertyAnimation(lLight->OuterAngle, lTarget);
                }
            }
            else
                AddNotificationWarning(EkzString("Unsupported light attribute <") + lTag + "> on light " + kQuote +
                                       lID + kQuote);
        });
    }
    // This comes after the loop because it needs the light made there. For an ambient light lLight
    // is null, so its intensity is recognised but not used.
    if (xmlNode* lTechnique = getTechniqueNode(pLightElement, "TUVO"))
            ForEachElement(lTechnique, [&](xmlNode* pParameter) {
                const EkzString lTag = DAE_GetElementTag(pParameter);
                if (lTag == "intensity")
                {
                    if (lLight)
                    {
                        // The document's intensity is a fraction and the light's a percentage, so
                        // 0.75 becomes 75. The same 100 goes to ImportPropertyAnimation as its
                        // scale; if only one of them changed, the curve would no longer fit the
                        // static value.
                        lLight->Intensity.Set(Number(pParameter) * 100.0);
                        ImportPropertyAnimation(lLight->Intensity,
                                                lID + "/" + DAE_GetElementAttributeValue(pParameter, "sid"), nullptr,
                                                100.0);
                    }
                }
                else
                    AddNotificationWarning(EkzString("Unsupported light parameter (TUVO technique): <") + lTag +
                                           "> on light element " + kQuote + lID + kQuote);
            });
    return lLight;
}
