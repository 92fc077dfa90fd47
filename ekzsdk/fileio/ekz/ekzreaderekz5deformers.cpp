// The version-5 reader's skins and clusters: the version-6 records, which read their own
// version, with a "MultiLayer" switch and the version-5 property block.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// The nodes below pNode, in depth-first pre-order.
std::vector<EkzNode*> NodesBelow(EkzNode& pNode)
{
    std::vector<EkzNode*> lNodes;
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack.
    // Children are pushed last to first so that the first is popped first: with children A and B,
    // and A1 below A, the result is A, A1, B. pNode itself is left out.
    std::vector<EkzNode*> lStack;
    for (int i = pNode.GetChildCount() - 1; i >= 0; --i)
        lStack.push_back(pNode.GetChild(i));
    while (!lStack.empty())
    {
        EkzNode* lNode = lStack.back();
        lStack.pop_back();
        if (!lNode)
            continue;
        lNodes.push_back(lNode);
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lStack.push_back(lNode->GetChild(i));
    }
    return lNodes;
}
} // namespace

bool EkzReaderEkz5::ReadSkin(EkzSkin& pSkin)
{
    EkzIO& lFile = mContext->File();
    // A missing switch reads as 0 and clears the flag.
    pSkin.SetMultiLayer(lFile.FieldReadI("MultiLayer", 0) != 0);
    ReadProperties(pSkin);
    EkzSkinRecord::Read(*mContext, pSkin);
    return true;
}

bool EkzReaderEkz5::ReadCluster(EkzCluster& pCluster)
{
    EkzIO& lFile = mContext->File();
    pCluster.SetMultiLayer(lFile.FieldReadI("MultiLayer", 0) != 0);
    ReadProperties(pCluster);
    EkzClusterRecord::Read(*mContext, pCluster);
    return true;
}

// Turns the node names kept in clusters into node pointers, so it has to run after the nodes below
// pRoot exist. Names are searched under the whole root, while only the clusters on pNode and below
// it are updated.
bool EkzReaderEkz5::ResolveLinks(EkzNode& pRoot, EkzNode& pNode)
{
    // Names are looked up once: the first node of a name in the order a search from the root
    // meets it.
    std::unordered_map<std::string, EkzNode*> lByName;
    for (EkzNode* lNode : NodesBelow(pRoot))
        lByName.emplace(lNode->GetName(), lNode);
    const auto lFind = [&](const char* pName) -> EkzNode*
    {
        // Null and empty names are ruled out before the lookup, so they cannot match a nameless
        // node.
        const auto lFound = pName && *pName ? lByName.find(pName) : lByName.end();
        return lFound == lByName.end() ? nullptr : lFound->second;
    };
    std::vector<EkzNode*> lNodes = NodesBelow(pNode);
    // NodesBelow leaves out its start, so pNode is added here to have its own geometry handled
    // too.
    lNodes.insert(lNodes.begin(), &pNode);
    for (EkzNode* lNode : lNodes)
    {
        EkzGeometry* lGeometry = lNode->GetGeometry();
        if (!lGeometry || lGeometry->GetDeformerCount(EkzDeformer::eSkin) == 0)
            continue;
        EkzSkin* lSkin = static_cast<EkzSkin*>(lGeometry->GetDeformer(0, EkzDeformer::eSkin));
        for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            if (!lCluster)
                continue;
            // A name that is not found leaves the cluster's link as it was; the associate model
            // below follows the same rule.
            if (EkzNode* lLink = lFind(lCluster->GetLinkName()))
                lCluster->SetLink(lLink);
            if (EkzNode* lAssociate = lFind(lCluster->GetAssociateModelName()))
                lCluster->SetAssociateModel(lAssociate);
        }
    }
    return true;
}
