// A tour of the node hierarchy: a rig node with a locator and a leg of three joints below it,
// each joint carrying a skeleton attribute (a root, then two limb nodes). It prints every node
// with its parent, its local translation and rotation, what its default attribute says it is, and
// where it lands in the scene once its ancestors' transforms are applied. The chain then plays the
// Hips, Spine and Head slots of a character, and each joint prints the roles it plays.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/scene/constraint/ekzcharacter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"
#include "ekzsdk/scene/geometry/ekzskeleton.h"

#include <cstdio>
#include <string>

namespace
{
std::string Flags(const EkzNode* pNode)
{
    const EkzStringList lFlags = pNode->GetTypeFlags();
    std::string lText;
    for (int i = 0; i < lFlags.GetCount(); ++i)
        lText += std::string(i == 0 ? "" : ", ") + lFlags.GetStringAt(i);
    return lText;
}

std::string Vector(double pX, double pY, double pZ)
{
    char lText[64];
    std::snprintf(lText, sizeof(lText), "(%g, %g, %g)", pX, pY, pZ);
    return lText;
}

// The node, then its children one level deeper, in order.
void PrintNode(EkzNode* pNode, int pDepth)
{
    const EkzNode* lParent = pNode->GetParent();
    const EkzDouble3 lT = pNode->LclTranslation.Get();
    const EkzDouble3 lR = pNode->LclRotation.Get();
    const EkzVector4 lWorld = pNode->EvaluateGlobalTransform().GetT();
    char lWorldText[64];
    std::snprintf(lWorldText, sizeof(lWorldText), "(%.3f, %.3f, %.3f)", lWorld[0], lWorld[1], lWorld[2]);
    const std::string lName = std::string(2 * pDepth, ' ') + pNode->GetName();
    std::printf("%-14s %-9s %-14s %-12s %-9s %-22s %s\n", lName.c_str(), lParent ? lParent->GetName() : "-",
                Vector(lT[0], lT[1], lT[2]).c_str(), Vector(lR[0], lR[1], lR[2]).c_str(),
                pNode->GetTypeName(), Flags(pNode).c_str(), lWorldText);
    for (int i = 0; i < pNode->GetChildCount(); ++i)
        PrintNode(pNode->GetChild(i), pDepth + 1);
}

// A joint below pParent with a skeleton attribute of that type.
EkzNode* AddJoint(EkzManager* pManager, EkzNode* pParent, const char* pName, EkzSkeleton::EType pType,
                  const EkzDouble3& pTranslation)
{
    EkzNode* lJoint = EkzNode::Create(pManager, pName);
    EkzSkeleton* lSkeleton = EkzSkeleton::Create(pManager, pName);
    lSkeleton->SetSkeletonType(pType);
    lJoint->SetNodeAttribute(lSkeleton);
    lJoint->LclTranslation.Set(pTranslation);
    pParent->AddChild(lJoint);
    return lJoint;
}
} // namespace

int main()
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene =
        static_cast<EkzScene*>(lManager->CreateNewObjectFromClassId(EkzScene::ClassId, "Shot 020"));

    // The rig sits below the scene's root node, moved 10 units along x.
    EkzNode* lRig = EkzNode::Create(lManager, "Rig");
    lRig->LclTranslation.Set(EkzDouble3(10.0, 0.0, 0.0));
    lScene->GetRootNode()->AddChild(lRig);

    EkzNode* lLocator = EkzNode::Create(lManager, "Locator");
    lLocator->AddNodeAttribute(EkzNull::Create(lManager, "Locator"));
    lLocator->LclTranslation.Set(EkzDouble3(0.0, 180.0, 0.0));
    lRig->AddChild(lLocator);

    // The leg: the hips are the skeleton's root, the knee is bent by 20 degrees about x.
    EkzNode* lHips = AddJoint(lManager, lRig, "Hips", EkzSkeleton::eRoot, EkzDouble3(0.0, 95.0, 0.0));
    EkzNode* lKnee = AddJoint(lManager, lHips, "Knee", EkzSkeleton::eLimbNode, EkzDouble3(0.0, -45.0, 0.0));
    lKnee->LclRotation.Set(EkzDouble3(20.0, 0.0, 0.0));
    AddJoint(lManager, lKnee, "Ankle", EkzSkeleton::eLimbNode, EkzDouble3(0.0, -42.0, 0.0));

    std::printf("The hierarchy below \"%s\":\n", lScene->GetRootNode()->GetName());
    std::printf("%-14s %-9s %-14s %-12s %-9s %-22s %s\n", "  node", "parent", "translation", "rotation",
                "type", "type flags", "in the scene");
    PrintNode(lRig, 1);

    std::printf("\n\"%s\" has %d children and %d descendants\n", lRig->GetName(), lRig->GetChildCount(),
                lRig->GetChildCount(true));
    const EkzNode* lAnkle = lRig->FindChild("Ankle");
    std::printf("FindChild(\"Ankle\") from \"%s\" finds a node whose parent is \"%s\"\n", lRig->GetName(),
                lAnkle && lAnkle->GetParent() ? lAnkle->GetParent()->GetName() : "-");
    const EkzSkeleton* lKneeJoint = static_cast<const EkzSkeleton*>(lKnee->GetNodeAttribute());
    std::printf("\"%s\" is %sthe root of its skeleton; \"%s\" is %s\n", lKnee->GetName(),
                lKneeJoint->IsSkeletonRoot() ? "" : "not ", lHips->GetName(),
                static_cast<const EkzSkeleton*>(lHips->GetNodeAttribute())->IsSkeletonRoot()
                    ? "the root"
                    : "not the root");

    // A character in the scene: the hips by their link record, the knee by connecting it to the
    // slot's link property; either way record, property and back reference agree.
    EkzCharacter* lCharacter = lScene->GetCharacter(lScene->CreateCharacter("Walker"));
    EkzNode* lAnkleJoint = lRig->FindChild("Ankle");
    EkzCharacterLink lLink;
    lLink.mNode = lHips;
    lCharacter->SetCharacterLink(EkzCharacter::eHips, lLink);
    lCharacter->RootProperty.Find("SpineLink").ConnectSrcObject(lKnee);
    lLink.mNode = lAnkleJoint;
    lCharacter->SetCharacterLink(EkzCharacter::eHead, lLink);
    std::printf("\nThe chain in character \"%s\":\n", lCharacter->GetName());
    EkzNode* const lChain[] = {lHips, lKnee, lAnkleJoint};
    for (EkzNode* lJoint : lChain)
    {
        for (int i = 0; i < lJoint->GetCharacterLinkCount(); ++i)
        {
            EkzCharacter* lOwner = nullptr;
            int lKind = 0, lSlot = 0, lSubSlot = 0;
            lJoint->GetCharacterLink(i, &lOwner, &lKind, &lSlot, &lSubSlot);
            EkzString lSlotName;
            EkzCharacter::GetCharacterNodeNameFromNodeId(static_cast<EkzCharacter::ENodeId>(lSlot),
                                                         lSlotName);
            std::printf("  \"%s\" plays %s of \"%s\" (kind %d, slot %d)\n", lJoint->GetName(),
                        lSlotName.Buffer(), lOwner ? lOwner->GetName() : "-", lKind, lSlot);
        }
    }

    // Destroying the rig with its descendants takes the attributes that only they used.
    lRig->Destroy(true);
    std::printf("After destroying the rig, the scene's root node has %d children\n",
                lScene->GetRootNode()->GetChildCount());
    std::printf("and the character's Hips slot is %s\n",
                lCharacter->GetCharacterLink(EkzCharacter::eHips) ? "still set" : "empty");

    lManager->Destroy();
    return 0;
}
