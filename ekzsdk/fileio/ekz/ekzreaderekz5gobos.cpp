// The version-5 reader's gobos: the "GoboManager" block's gobo records and the assignments that
// give lights a gobo's image and projection switches. The records last for the read only.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzlight.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <vector>

namespace
{
// Reads gobo definitions into a local list, then applies them to lights already in the scene. The
// scene overload opens the enclosing block and hands over to the section reader, which fills one
// record per gobo before resolving assignments by node name and gobo name. Nodes and their lights
// must therefore exist beforehand.
const char* const kGobo = "Gobo";
const char* const kLightGobo = "LightGobo";
} // namespace

// A file without the block is not an error: the result is true on every path.
bool EkzReaderEkz5::ReadGobo(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    if (!lFile.FieldReadBegin("GoboManager", 0))
        return true;
    if (lFile.FieldReadBlockBegin())
    {
        ReadGoboSection(pScene);
        lFile.FieldReadBlockEnd();
    }
    lFile.FieldReadEnd();
    return true;
}

void EkzReaderEkz5::ReadGobo(Gobo& pGobo)
{
    EkzIO& lFile = mContext->File();
    pGobo.mName = EkzObject::StripPrefix(lFile.FieldReadC("GoboName", ""));
    pGobo.mPath = lFile.FieldReadC("GoboPath", "");
    // Without the switches the gobo projects nothing.
    if (!lFile.FieldReadBegin("DrawComponent"))
        return;
    // Values are positional, so a shorter field fills only the leading switches: with two values,
    // mFrontFacing keeps what the record started with.
    bool* const lSwitches[] = {&pGobo.mGround, &pGobo.mVolumetric, &pGobo.mFrontFacing};
    for (bool* lSwitch : lSwitches)
        if (lFile.FieldReadGetRemain() > 0)
            *lSwitch = lFile.FieldReadB();
    lFile.FieldReadEnd();
}

void EkzReaderEkz5::ReadGoboSection(EkzScene& pScene)
{
    EkzIO& lFile = mContext->File();
    std::vector<Gobo> lGobos;
    const int lCount = lFile.FieldGetInstanceCount(kGobo);
    for (int i = 0; i < lCount; ++i)
    {
        if (!lFile.FieldReadBegin(kGobo, i))
            continue;
        if (lFile.FieldReadBlockBegin())
        {
            lGobos.emplace_back();
            ReadGobo(lGobos.back());
            lFile.FieldReadBlockEnd();
        }
        // Closes the field even when it had no block, so each successful begin is matched.
        lFile.FieldReadEnd();
    }
    EkzNode* lRoot = pScene.GetRootNode();
    const int lAssignments = lFile.FieldGetInstanceCount(kLightGobo);
    for (int i = 0; i < lAssignments && lRoot; ++i)
    {
        if (!lFile.FieldReadBegin(kLightGobo, i))
            continue;
        // The order of these two reads matters: the node name comes first, the gobo name second.
        const EkzString lNodeName = lFile.FieldReadGetRemain() > 0 ? EkzObject::StripPrefix(lFile.FieldReadC()) : EkzString();
        const EkzString lGoboName = lFile.FieldReadGetRemain() > 0 ? EkzObject::StripPrefix(lFile.FieldReadC()) : EkzString();
        lFile.FieldReadEnd();
        EkzNode* lNode = lRoot->FindChild(lNodeName.Buffer());
        EkzLight* lLight = lNode ? lNode->GetLight() : nullptr;
        // Assignments naming an unknown node, or one without a light, are skipped.
        if (!lLight)
            continue;
        for (const Gobo& lGobo : lGobos)
        {
            if (!(lGobo.mName == lGoboName))
                continue;
            lLight->FileName.Set(lGobo.mPath);
            lLight->DrawGroundProjection.Set(lGobo.mGround);
            lLight->DrawVolumetricLight.Set(lGobo.mVolumetric);
            lLight->DrawFrontFacingVolumetricLight.Set(lGobo.mFrontFacing);
            // With duplicate gobo names the first record wins; an unmatched name leaves the light
            // unchanged.
            break;
        }
    }
}
