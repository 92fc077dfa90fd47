// The COLLADA writer's controllers: the skin that binds a mesh to its joint nodes and the morph
// that blends it with its blend-shape targets, each target a geometry of its own.
#include "ekzsdk/fileio/collada/ekzcollada.h"

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/fileio/collada/ekzcolladasource.h"
#include "ekzsdk/fileio/collada/ekzcolladautils.h"
#include "ekzsdk/fileio/collada/ekzcolladawriteutils.h"
#include "ekzsdk/scene/geometry/ekzblendshape.h"
#include "ekzsdk/scene/geometry/ekzblendshapechannel.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

#include <map>
#include <string>
#include <vector>

namespace
{
// A source of pCount items of pStride values of one array type with one param.
xmlNode* ListSource(xmlNode* pParent, const EkzString& pId, const char* pArrayType, DAE_TextBuffer& pText,
                    long long pCount, int pStride, const char* pParam, const char* pParamType)
{
    // The source carries pId, its array gets pId plus "-array", and the accessor points at the
    // array through "#". The array's count is in single values, the accessor's in items: 3
    // matrices of stride 16 give an array count of 48 and an accessor count of 3.
    xmlNode* lSource = DAE_AddChildElement(pParent, "source");
    DAE_AddAttribute(lSource, "id", pId);
    const EkzString lArrayId = pId + "-array";
    createChildArray(lSource, pArrayType, pText, lArrayId, pCount * pStride);
    const char* const lParams[1] = {pParam};
    // With a null pParam the accessor is told of zero params, so lParams[0] is not meant to be
    // read; the skin's weights source is written that way.
    DAE_ExportAccessor14(DAE_AddChildElement(lSource, "technique_common"), EkzString("#") + lArrayId, pCount,
                         pStride, lParams, pParam ? 1 : 0, pParamType);
    return lSource;
}

// Puts a space before an item unless it is the first, so a list gets neither a leading nor a
// trailing space. The flag belongs to one buffer: two lists filled in the same loop need a flag
// each.
void Separate(DAE_TextBuffer& pText, bool& pFirst)
{
    if (!pFirst)
        pText.Append(' ');
    pFirst = false;
}
} // namespace

// Adds up the clusters of all skins, including those without a link, so the result can be larger
// than the number of joints ExportController writes. A null geometry gives 0, because the loop
// condition tests it before calling it.
int EkzWriterCollada::SkinClusterCount(EkzGeometry* pGeometry)
{
    int lClusters = 0;
    for (int i = 0; pGeometry && i < pGeometry->GetDeformerCount(EkzDeformer::eSkin); ++i)
        if (EkzSkin* lSkin = static_cast<EkzSkin*>(pGeometry->GetDeformer(i, EkzDeformer::eSkin)))
            lClusters += lSkin->GetClusterCount();
    return lClusters;
}

// Builds the skin controller and returns its id, or an empty string when a text buffer has failed.
// pSkinSource is the bare id of the geometry, without "#". The children are added in the order the
// COLLADA schema asks for: bind shape matrix, sources, joints, vertex weights.
EkzString EkzWriterCollada::ExportController(EkzNode* pNode, EkzMesh* pMesh, const EkzString& pSkinSource)
{
    const EkzString& lId = ObjectId(pNode, "Controller", "mesh");
    const EkzString& lName = EncodedName(pNode);
    xmlNode* lController = DAE_AddChildElement(Library(mLibraryControllers, "library_controllers"), "controller");
    DAE_AddAttribute(lController, "id", lId);
    xmlNode* lSkinElement = DAE_AddChildElement(lController, "skin");
    DAE_AddAttribute(lSkinElement, "source", EkzString("#") + pSkinSource);

    // The joints: the linked clusters of every skin in stored order.
    std::vector<EkzCluster*> lJoints;
    bool lWarned = false;
    EkzAMatrix lBindShape;
    bool lHaveBindShape = false;
    for (int s = 0; s < pMesh->GetDeformerCount(EkzDeformer::eSkin); ++s)
    {
        EkzSkin* lSkin = static_cast<EkzSkin*>(pMesh->GetDeformer(s, EkzDeformer::eSkin));
        for (int c = 0; lSkin && c < lSkin->GetClusterCount(); ++c)
        {
            EkzCluster* lCluster = lSkin->GetCluster(c);
            // The bind shape comes from the first skin that has a cluster.
            if (lCluster && !lHaveBindShape)
            {
                // Read before the link is checked, so a cluster that is skipped as a joint can
                // still supply the bind shape.
                lCluster->GetTransformMatrix(lBindShape);
                lHaveBindShape = true;
            }
            if (!lCluster || !lCluster->GetLink())
            {
                if (!lWarned)
                    AddNotificationWarning(EkzString("Not able to export all links for mesh ") + lName);
                lWarned = true;
                continue;
            }
            if (lCluster->GetLinkMode() != EkzCluster::eNormalize && lCluster->GetLinkMode() != EkzCluster::eTotalOne)
            {
                AddNotificationWarning(EkzString("link ") + EncodedName(lCluster->GetLink()) +
                                       "'s mode is not supported. It will be treated as mode eTotalOne.");
                lWarned = true;
            }
            // The position in lJoints is the joint index of the whole controller: names, matrices
            // and the pairs in "v" all follow this vector. A skipped cluster takes no index, so
            // with clusters A, one without a link, and B, A is joint 0 and B is joint 1.
            lJoints.push_back(lCluster);
        }
    }
    DAE_AddChildElement(lSkinElement, "bind_shape_matrix", matrixToString(lBindShape));

    // The name array is split at white space, so each encoded name has to be a single word for the
    // list to agree with the joint count.
    DAE_TextBuffer lNames;
    bool lFirst = true;
    for (EkzCluster* lCluster : lJoints)
    {
        Separate(lNames, lFirst);
        const EkzString& lJoint = EncodedName(lCluster->GetLink());
        for (const char* p = lJoint.Buffer(); *p; ++p)
            lNames.Append(*p);
    }
    const EkzString lJointsId = lId + "-Joints";
    ListSource(lSkinElement, lJointsId, "name", lNames, static_cast<long long>(lJoints.size()), 1, "JOINT", "name");

    DAE_TextBuffer lMatrices;
    lMatrices.Reserve(lJoints.size() * 16 * 10 + 2);
    lMatrices.Append('\n');
    for (EkzCluster* lCluster : lJoints)
    {
        EkzAMatrix lLink;
        lCluster->GetTransformLinkMatrix(lLink);
        // The link's matrix is inverted because the INV_BIND_MATRIX input expects the transform
        // into the joint's space at bind time.
        const EkzAMatrix lInverse = lLink.Inverse();
        for (int i = 0; i < 16; ++i)
        {
            if (i > 0)
                lMatrices.Append(' ');
            // The first index runs fastest: value 3 is Get(3, 0) and value 4 is Get(0, 1).
            // Swapping the two indices would write the transposed matrix.
            lMatrices.AppendDouble(lInverse.Get(i % 4, i / 4));
        }
        lMatrices.Append('\n');
    }
    const EkzString lMatricesId = lId + "-Matrices";
    ListSource(lSkinElement, lMatricesId, "float", lMatrices, static_cast<long long>(lJoints.size()), 16,
               "TRANSFORM", "float4x4");

    // Influences per point, gathered cluster by cluster into one table (a first occurrence of a
    // point in a cluster counts), so the work grows with the influences, not points × clusters.
    const int lPoints = pMesh->GetControlPointsCount();
    // One slot more than there are points. The count of point p goes into slot p + 1, so after the
    // running sum slot p is where its influences begin and slot p + 1 where they end. Counts of 2,
    // 0 and 1 are stored as 0 2 0 1 and become 0 2 2 3.
    std::vector<int> lCounts(static_cast<size_t>(lPoints) + 1, 0);
    // For each point, the last joint that reached it, or -1. This finds a repeated point in a
    // cluster without a search.
    std::vector<int> lSeen(static_cast<size_t>(lPoints), -1);
    // Calls pEach once for each accepted influence, joint by joint. It runs twice, first to count
    // and then to fill, and both runs must accept exactly the same influences, or the fill would
    // write past a point's range.
    const auto lVisit = [&](auto&& pEach)
    {
        for (size_t j = 0; j < lJoints.size(); ++j)
        {
            const int* lIndices = lJoints[j]->GetControlPointIndices();
            const double* lWeights = lJoints[j]->GetControlPointWeights();
            const int lCount = lJoints[j]->GetControlPointIndicesCount();
            // A cluster without indices or weights influences no point, yet it keeps its place
            // among the joints, so the indices of later joints do not shift.
            if (!lIndices || !lWeights)
                continue;
            for (int i = 0; i < lCount; ++i)
            {
                const int lPoint = lIndices[i];
                // Indices outside the mesh are dropped, and so is a point's second mention in the
                // same cluster. The same point in another cluster has a different j and is
                // accepted.
                if (lPoint < 0 || lPoint >= lPoints || lSeen[lPoint] == static_cast<int>(j))
                    continue;
                lSeen[lPoint] = static_cast<int>(j);
                pEach(lPoint, static_cast<int>(j), lWeights[i]);
            }
        }
        // Without this reset the second run would lose influences: with a single joint each
        // reached point would still hold 0 and be taken for a duplicate.
        lSeen.assign(lSeen.size(), -1);
    };
    lVisit([&](int pPoint, int, double) { ++lCounts[static_cast<size_t>(pPoint) + 1]; });
    for (size_t i = 1; i < lCounts.size(); ++i)
        lCounts[i] += lCounts[i - 1];
    // After the running sum the last slot holds the total number of influences, which sizes both
    // tables.
    std::vector<int> lJointOf(static_cast<size_t>(lCounts.back()));
    std::vector<double> lWeightOf(lJointOf.size());
    // The next free slot of each point, starting at its range's beginning. It is a copy because
    // the loop that writes the text still needs the unchanged starts in lCounts.
    std::vector<int> lFill(lCounts.begin(), lCounts.end() - 1);
    lVisit(
        [&](int pPoint, int pJoint, double pWeight)
        {
            const int lAt = lFill[static_cast<size_t>(pPoint)]++;
            lJointOf[static_cast<size_t>(lAt)] = pJoint;
            lWeightOf[static_cast<size_t>(lAt)] = pWeight;
        });

    DAE_TextBuffer lWeights, lVCount, lV;
    lWeights.Reserve(lWeightOf.size() * 10 + 16);
    lVCount.Reserve(static_cast<size_t>(lPoints) * 2 + 2);
    lV.Reserve(lJointOf.size() * 12 + 2);
    // Weight 0 of the source is a fixed 1.0, so the real weights start at index 1. This is why the
    // pairs below use i + 1 and the source's count is one more than the number of influences.
    lWeights.AppendDouble(1.0);
    bool lFirstCount = true, lFirstPair = true;
    for (int k = 0; k < lPoints; ++k)
    {
        const int lBegin = lCounts[static_cast<size_t>(k)], lEnd = lCounts[static_cast<size_t>(k) + 1];
        for (int i = lBegin; i < lEnd; ++i)
        {
            lWeights.Append(' ');
            lWeights.AppendDouble(lWeightOf[static_cast<size_t>(i)]);
            Separate(lV, lFirstPair);
            lV.AppendInt(lJointOf[static_cast<size_t>(i)]);
            lV.Append(' ');
            lV.AppendInt(i + 1);
        }
        // A point without influences still gets its 0, since vcount needs one entry per point to
        // match the count attribute. Starts of 0 2 2 3 give "2 0 1", and "v" then holds three
        // pairs with the weight indices 1, 2 and 3.
        Separate(lVCount, lFirstCount);
        lVCount.AppendInt(lEnd - lBegin);
    }
    // The buffers are tested together once the lists are filled, rather than after each append.
    // The empty id is the failure result.
    if (lWeights.mFailed || lVCount.mFailed || lV.mFailed || lMatrices.mFailed || lNames.mFailed)
    {
        Fail("Out of memory");
        return EkzString();
    }
    const EkzString lWeightsId = lId + "-Weights";
    ListSource(lSkinElement, lWeightsId, "float", lWeights, static_cast<long long>(lWeightOf.size()) + 1, 1, nullptr,
               "float");

    xmlNode* lJointsElement = DAE_AddChildElement(lSkinElement, "joints");
    DAE_AddInput14(lJointsElement, "JOINT", lJointsId.Buffer());
    DAE_AddInput14(lJointsElement, "INV_BIND_MATRIX", lMatricesId.Buffer());
    xmlNode* lVertexWeights = DAE_AddChildElement(lSkinElement, "vertex_weights");
    DAE_AddAttribute(lVertexWeights, "count", lPoints);
    // Offsets 0 and 1 say how "v" is read: the joint index first, then the weight index, as the
    // loop above wrote them.
    DAE_AddInput14(lVertexWeights, "JOINT", lJointsId.Buffer(), 0);
    DAE_AddInput14(lVertexWeights, "WEIGHT", lWeightsId.Buffer(), 1);
    DAE_AddTextChild(lVertexWeights, "vcount", lVCount);
    DAE_AddTextChild(lVertexWeights, "v", lV);
    return lId;
}

// Lists the channels blend shape by blend shape in stored order, each with its first target shape;
// further targets of a channel are not returned. The channel is kept for its weight, the shape for
// its geometry.
std::vector<std::pair<EkzBlendShapeChannel*, EkzShape*>> EkzWriterCollada::MorphChannels(EkzGeometry* pGeometry)
{
    // A channel without a target has nothing to blend to: it is left out.
    std::vector<std::pair<EkzBlendShapeChannel*, EkzShape*>> lChannels;
    for (int b = 0; pGeometry && b < pGeometry->GetDeformerCount(EkzDeformer::eBlendShape); ++b)
    {
        EkzBlendShape* lBlend = static_cast<EkzBlendShape*>(pGeometry->GetDeformer(b, EkzDeformer::eBlendShape));
        for (int c = 0; lBlend && c < lBlend->GetBlendShapeChannelCount(); ++c)
        {
            EkzBlendShapeChannel* lChannel = lBlend->GetBlendShapeChannel(c);
            EkzShape* lShape = lChannel && lChannel->GetTargetShapeCount() > 0 ? lChannel->GetTargetShape(0) : nullptr;
            if (lShape)
                lChannels.emplace_back(lChannel, lShape);
        }
    }
    return lChannels;
}

// Writes the morph controller and returns its id, or an empty string if a target geometry can't be
// made. pGeometry is the written element of the base mesh and must already have its id, which
// serves as the morph's source and as the pattern for the targets' ids.
EkzString EkzWriterCollada::ExportControllerShape(EkzNode* pNode, EkzMesh* pMesh, xmlNode* pGeometry)
{
    const std::vector<std::pair<EkzBlendShapeChannel*, EkzShape*>> lChannels = MorphChannels(pMesh);
    const EkzString& lId = ObjectId(pNode, "-lib-morph", "mesh");
    xmlNode* lController = DAE_AddChildElement(Library(mLibraryControllers, "library_controllers"), "controller");
    DAE_AddAttribute(lController, "id", lId);
    xmlNode* lMorph = DAE_AddChildElement(lController, "morph");
    DAE_AddAttribute(lMorph, "source", EkzString("#") + DAE_GetElementAttributeValue(pGeometry, "id"));
    DAE_AddAttribute(lMorph, "method", "RELATIVE");

    DAE_TextBuffer lTargets, lWeights;
    bool lFirstTarget = true, lFirstWeight = true;
    for (const auto& lChannel : lChannels)
    {
        // A reference to the map's own slot, so the assignment below also records the shape. A
        // shape shared by two channels is written once and its id listed twice. After a failure
        // the slot stays null, and a later call tries again.
        xmlNode*& lWritten = mWritten[lChannel.second];
        if (!lWritten)
            lWritten = ExportShapeGeometry(pGeometry, pMesh, lChannel.second);
        if (!lWritten)
            return EkzString();
        Separate(lTargets, lFirstTarget);
        const EkzString lTarget = DAE_GetElementAttributeValue(lWritten, "id");
        for (const char* p = lTarget.Buffer(); *p; ++p)
            lTargets.Append(*p);
        Separate(lWeights, lFirstWeight);
        // The percentage becomes a plain factor, 50 giving 0.5. It is not clamped, so 150 is
        // written as 1.5.
        lWeights.AppendDouble(lChannel.first->DeformPercent.Get() / 100.0);
    }
    const EkzString lTargetsId = lId + "-targets", lWeightsId = lId + "-weights";
    // One count serves both sources because each channel appends exactly one target and one
    // weight; the two lists are matched by position.
    const long long lCount = static_cast<long long>(lChannels.size());
    ListSource(lMorph, lTargetsId, "name", lTargets, lCount, 1, "MORPH_TARGET", "name");
    ListSource(lMorph, lWeightsId, "float", lWeights, lCount, 1, "WEIGHT", "float");
    xmlNode* lTargetsElement = DAE_AddChildElement(lMorph, "targets");
    DAE_AddInput14(lTargetsElement, "MORPH_TARGET", lTargetsId.Buffer());
    DAE_AddInput14(lTargetsElement, "MORPH_WEIGHT", lWeightsId.Buffer());
    return lId;
}

// Works in steps that depend on each other: copy the element, give the copy's children new ids,
// point its references at them, then replace the positions. Everything else, such as normals,
// stays as in the base. Null comes back only when the copy fails; without a positions array the
// copy is returned with the base's positions.
xmlNode* EkzWriterCollada::ExportShapeGeometry(xmlNode* pBaseGeometry, EkzMesh* pMesh, EkzShape* pShape)
{
    // The target is the base geometry with the target's positions: a copy of the written
    // element with ids of its own, so no mesh is made for it.
    xmlNode* lGeometry = xmlCopyNode(pBaseGeometry, 1);
    if (!lGeometry)
        return nullptr;
    xmlAddChild(Library(mLibraryGeometries, "library_geometries"), lGeometry);
    const EkzString lBaseId = DAE_GetElementAttributeValue(pBaseGeometry, "id");
    const EkzString lId = ObjectId(pShape, "-lib", "shape");
    // The part of the id before "-lib", or the whole id if that is missing. With "Cube-lib" and
    // "Smile-lib" the bases are "Cube" and "Smile", and a child id "Cube-lib-Position" becomes
    // "Smile-lib-Position".
    const std::string lOldBase = std::string(lBaseId.Buffer()).substr(0, std::string(lBaseId.Buffer()).find("-lib"));
    const std::string lNewBase = std::string(lId.Buffer()).substr(0, std::string(lId.Buffer()).find("-lib"));
    std::map<std::string, std::string> lIds;
    std::vector<xmlNode*> lAll;
    // Collects the copied element and its descendants with an explicit stack, leaving out text
    // nodes, so that both passes below can go over the same list.
    for (std::vector<xmlNode*> lPending{lGeometry}; !lPending.empty();)
    {
        xmlNode* lAt = lPending.back();
        lPending.pop_back();
        lAll.push_back(lAt);
        for (xmlNode* lChild = lAt->children; lChild; lChild = lChild->next)
            if (lChild->type == XML_ELEMENT_NODE)
                lPending.push_back(lChild);
    }
    for (xmlNode* lAt : lAll)
    {
        const std::string lOld = DAE_GetElementAttributeValue(lAt, "id").Buffer();
        // The root is left out because it gets lId further down, the id ObjectId gave for the
        // shape.
        if (lOld.empty() || lAt == lGeometry)
            continue;
        // An id that doesn't begin with the old base is kept whole behind the new one: "uvs" would
        // become "Smileuvs".
        const std::string lSuffix = lOld.compare(0, lOldBase.size(), lOldBase) == 0 ? lOld.substr(lOldBase.size()) : lOld;
        // The map keeps what UniqueId returned, not what was asked for, so the references follow
        // the id really written.
        lIds[lOld] = UniqueId(EkzString((lNewBase + lSuffix).c_str())).Buffer();
        xmlSetProp(lAt, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(lIds[lOld].c_str()));
    }
    xmlSetProp(lGeometry, reinterpret_cast<const xmlChar*>("id"), reinterpret_cast<const xmlChar*>(lId.Buffer()));
    xmlSetProp(lGeometry, reinterpret_cast<const xmlChar*>("name"),
               reinterpret_cast<const xmlChar*>((lNewBase + "Mesh").c_str()));
    xmlNode* lPositions = nullptr;
    // A second pass is needed because an element can refer to one that comes later in lAll; the
    // map must be complete before the first reference is changed.
    for (xmlNode* lAt : lAll)
    {
        const std::string lSource = DAE_GetElementAttributeValue(lAt, "source").Buffer();
        if (lSource.size() < 2 || lSource[0] != '#')
            continue;
        auto lFound = lIds.find(lSource.substr(1));
        // A reference to something that got no new id in this copy keeps its old value.
        if (lFound == lIds.end())
            continue;
        xmlSetProp(lAt, reinterpret_cast<const xmlChar*>("source"),
                   reinterpret_cast<const xmlChar*>(("#" + lFound->second).c_str()));
        // The POSITION input inside "vertices" tells which source holds the positions. The search
        // goes two levels up, to the parent of "vertices", and uses the new id, since the ids have
        // already been changed.
        if (DAE_GetElementAttributeValue(lAt, "semantic") == "POSITION" && lAt->parent &&
            DAE_GetElementTag(lAt->parent) == "vertices")
            lPositions = DAE_FindChildElementByAttribute(lAt->parent->parent, "id", lFound->second.c_str());
    }
    xmlNode* lArray = DAE_FindChildElementByTag(lPositions, "float_array");
    if (!lArray)
        return lGeometry;

    // A sparse target moves only the points its indices name; the others stay where they are.
    const int lPoints = pMesh->GetControlPointsCount();
    // Starts from all the mesh's own points. The array's count attribute is copied and not
    // rewritten, so the text must keep one entry per mesh point however few points the shape has.
    std::vector<EkzVector4> lMoved(pMesh->GetControlPoints(), pMesh->GetControlPoints() + lPoints);
    const EkzVector4* lShapePoints = pShape->GetControlPoints();
    const int lShapeCount = pShape->GetControlPointsCount();
    const int* lIndices = pShape->GetControlPointIndices();
    const int lIndexCount = pShape->GetControlPointIndicesCount();
    if (lIndices && lIndexCount > 0)
    {
        // Shape point i belongs to mesh point lIndices[i]: indices 5 and 2 put shape point 0 at
        // mesh point 5 and shape point 1 at mesh point 2. The values replace the position, they
        // are not added to it. Indices outside the mesh are ignored.
        for (int i = 0; i < lIndexCount && i < lShapeCount; ++i)
            if (lIndices[i] >= 0 && lIndices[i] < lPoints)
                lMoved[static_cast<size_t>(lIndices[i])] = lShapePoints[i];
    }
    else
        for (int i = 0; i < lShapeCount && i < lPoints; ++i)
            lMoved[static_cast<size_t>(i)] = lShapePoints[i];
    std::string lText("\n");
    lText.reserve(static_cast<size_t>(lPoints) * 30 + 2);
    for (const EkzVector4& lPoint : lMoved)
    {
        // Three of the vector's four components are written, one point to a line.
        for (int c = 0; c < 3; ++c)
        {
            if (c > 0)
                lText += ' ';
            DAE_AppendDouble(lText, lPoint[c]);
        }
        lText += '\n';
    }
    // Replaces the array's copied text in place and leaves its attributes alone. libxml2 expects
    // escaped content here, which a list of numbers satisfies as it is.
    xmlNodeSetContent(lArray, reinterpret_cast<const xmlChar*>(lText.c_str()));
    return lGeometry;
}
