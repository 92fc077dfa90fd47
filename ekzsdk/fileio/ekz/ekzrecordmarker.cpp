// The marker's attribute body of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordmarker.h"

#include "ekzsdk/core/ekzdatatypes.h"
#include "ekzsdk/core/ekzproperty.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnodeattribute.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzmarker.h"
#include "ekzsdk/scene/geometry/ekznode.h"

// Fills a marker from its attribute body and, in the other direction, writes just the type flags
// of the marker's node. Reading tries the properties block first and falls back to nested
// channels, from which it takes the colour alone. Both paths work on one local colour that starts
// as the marker's own and is set once after them. IK effectors then get their reach and pull
// defaults, along with any of the four IK properties they lack.
bool EkzMarkerRecord::Read(EkzReadContext& pContext, EkzMarker& pMarker)
{
    EkzIO& lFile = pContext.File();
    const EkzDouble3 lStart = pMarker.Color.Get();
    double lColor[3] = {lStart[0], lStart[1], lStart[2]};
    if (lFile.FieldReadBegin(EkzFields::kProperties))
    {
        if (lFile.FieldReadBlockBegin())
        {
            pMarker.Look.Set(
                static_cast<EkzMarker::ELook>(lFile.FieldReadI(EkzFields::kLook, pMarker.Look.Get())));
            pMarker.Size.Set(lFile.FieldReadD(EkzFields::kSize, pMarker.Size.Get()));
            pContext.Read3D(EkzFields::kColor, lColor);
            double lPivot[3] = {0.0, 0.0, 0.0};
            // The pivot is set only when the file gives one; the zeros are just a starting value.
            if (pContext.Read3D(EkzFields::kIKPivot, lPivot))
                pMarker.IKPivot.Set(EkzDouble3(lPivot[0], lPivot[1], lPivot[2]));
            pMarker.ShowLabel.Set(lFile.FieldReadI(EkzFields::kShowLabel, pMarker.ShowLabel.Get() ? 1 : 0) !=
                                  0);
            lFile.FieldReadBlockEnd();
        }
        lFile.FieldReadEnd();
    }
    else
    {
        // The older channel form: the colour's components are the defaults of its channels.
        const int lChannels = lFile.FieldGetInstanceCount(EkzFields::kChannel);
        for (int i = 0; i < lChannels; ++i)
        {
            if (!lFile.FieldReadBegin(EkzFields::kChannel, i))
                continue;
            // The prefix is stripped before comparing, so the colour channel is found whether or
            // not its name carries one.
            const bool lIsColor = EkzObject::StripPrefix(lFile.FieldReadS()) == EkzFields::kColor;
            if (lIsColor && lFile.FieldReadBlockBegin())
            {
                const int lParts = lFile.FieldGetInstanceCount(EkzFields::kChannel);
                for (int j = 0; j < lParts; ++j)
                {
                    if (!lFile.FieldReadBegin(EkzFields::kChannel, j))
                        continue;
                    const EkzString lPart = lFile.FieldReadS();
                    // Any other part name gives -1, and its block is not opened.
                    const int lIndex = lPart == "X" ? 0 : lPart == "Y" ? 1 : lPart == "Z" ? 2 : -1;
                    if (lIndex >= 0 && lFile.FieldReadBlockBegin())
                    {
                        // A component without a default keeps its value: from 0.5, 0.5, 0.5, a
                        // lone X channel with default 1 gives 1, 0.5, 0.5.
                        lColor[lIndex] = lFile.FieldReadD(EkzFields::kDefault, lColor[lIndex]);
                        lFile.FieldReadBlockEnd();
                    }
                    lFile.FieldReadEnd();
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            // The first colour channel settles it, even if it had no block; the break waits until
            // the field is closed.
            if (lIsColor)
                break;
        }
        lFile.FieldReadResetPosition();
    }
    pMarker.Color.Set(EkzDouble3(lColor[0], lColor[1], lColor[2]));

    if (pMarker.GetType() == EkzMarker::eEffectorIK)
    {
        // These four fields are read from the body itself, after either colour form, and a missing
        // one sets its default to 0.
        pMarker.SetDefaultIKReachTranslation(lFile.FieldReadD(EkzFields::kIKReachTranslation, 0.0));
        pMarker.SetDefaultIKReachRotation(lFile.FieldReadD(EkzFields::kIKReachRotation, 0.0));
        pMarker.SetDefaultIKPull(lFile.FieldReadD(EkzFields::kIKPull, 0.0));
        pMarker.SetDefaultIKPullHips(lFile.FieldReadD(EkzFields::kIKPullHips, 0.0));
        const struct
        {
            const char* mName;
            const EkzDataType* mType;
        } kIKProperties[] = {{"IK Reach Translation", &EkzIKReachTranslationDT},
                             {"IK Reach Rotation", &EkzIKReachRotationDT},
                             {"IK Pull", &EkzDoubleDT},
                             {"IK Pull Hips", &EkzDoubleDT}};
        for (const auto& lEntry : kIKProperties)
        {
            // Created only when not found, so a property the marker already has is neither doubled
            // nor replaced.
            if (!pMarker.RootProperty.Find(lEntry.mName).IsValid())
                EkzProperty::Create(&pMarker, *lEntry.mType, lEntry.mName);
        }
    }
    return true;
}

// A marker without a node writes nothing and still counts as a success.
bool EkzMarkerRecord::Write(EkzWriteContext& pContext, EkzNodeAttribute& pMarker)
{
    if (EkzNode* lNode = pMarker.GetNode(0))
        EkzNodeAttributeRecord::WriteNodeTypeFlags(pContext, *lNode);
    return true;
}
