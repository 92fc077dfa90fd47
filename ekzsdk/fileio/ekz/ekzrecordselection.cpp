// The selection-node and selection-set records of version-7 files, both directions.
#include "ekzsdk/fileio/ekz/internal/ekzrecordselection.h"

#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordobject.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"

namespace
{
// Writes selection nodes and selection sets as file records and reads the node's own fields back.
// Both writers follow one order: BeginRecord, a version, the common properties and flags, the
// specific fields, then the closing calls. Other objects are referred to by a prefix plus a name,
// so nothing here stores a pointer or an id. Reading a node takes only the membership flag and the
// index arrays.
const int kSelectionNodeVersion = 100;
const int kSelectionSetVersion = 100;
constexpr char kSelectionNode[] = "SelectionNode";
constexpr char kIsTheNodeInSet[] = "IsTheNodeInSet";
constexpr char kNbMembers[] = "NbMembers";
constexpr char kMember[] = "Member";
constexpr char kModelPrefix[] = "Model::";
constexpr char kSelectionNodePrefix[] = "SelectionNode::";

// Pairs a field name with the node member it fills. Read and Write both walk the same table, so a
// new index array needs just one more row.
struct IndexField
{
    const char* mField;
    EkzArray<int> EkzSelectionNode::*mArray;
};
const IndexField kIndexFields[] = {{"VertexIndexArray", &EkzSelectionNode::mVertexIndexArray},
                                   {"EdgeIndexArray", &EkzSelectionNode::mEdgeIndexArray},
                                   {"PolygonIndexArray", &EkzSelectionNode::mPolygonIndexArray}};
} // namespace

bool EkzSelectionNodeRecord::Read(EkzReadContext& pContext, EkzSelectionNode& pNode)
{
    EkzIO& lFile = pContext.File();
    pNode.mIsTheNodeInSet = lFile.FieldReadB(kIsTheNodeInSet, false);
    for (const IndexField& lField : kIndexFields)
    {
        // A missing field leaves its array as it was, which matches Write skipping empty arrays.
        if (!lFile.FieldReadBegin(lField.mField))
            continue;
        EkzArray<int>& lArray = pNode.*lField.mArray;
        // As many values as the field holds, and no more.
        const int lCount = lFile.FieldReadGetRemain();
        // Values are appended, so the reservation includes what the array already holds: 2 present
        // and 5 in the field reserve 7.
        if (lCount > 0)
            lArray.Reserve(lArray.GetCount() + lCount);
        for (int i = 0; i < lCount; ++i)
            lArray.Add(lFile.FieldReadI());
        lFile.FieldReadEnd();
    }
    return true;
}

bool EkzSelectionNodeRecord::Write(EkzWriteContext& pContext, EkzSelectionNode& pNode)
{
    // When the record is refused, no field may follow, and the closing calls below must not run.
    if (!pContext.BeginRecord(pNode, EkzObjectRecord::TypeTag(pNode, kSelectionNode), pNode.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(kSelectionNode, kSelectionNodeVersion);
    pContext.WriteObjectPropertiesAndFlags(pNode);
    const EkzObject* lSelected = pNode.GetSelectionObject();
    // A node without a selected object writes its own name instead. For an object named Cube the
    // value is "Model::Cube". The temporary string lives until the call ends, so its buffer stays
    // valid.
    lFile.FieldWriteC(EkzFields::kNode,
                      (EkzString(kModelPrefix) + (lSelected ? lSelected : &pNode)->GetName()).Buffer());
    lFile.FieldWriteB(kIsTheNodeInSet, pNode.mIsTheNodeInSet);
    for (const IndexField& lField : kIndexFields)
    {
        const EkzArray<int>& lArray = pNode.*lField.mArray;
        if (lArray.GetCount() <= 0)
            continue;
        lFile.FieldWriteBegin(lField.mField);
        for (int i = 0; i < lArray.GetCount(); ++i)
            lFile.FieldWriteI(lArray[i]);
        lFile.FieldWriteEnd();
    }
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}

bool EkzSelectionSetRecord::Write(EkzWriteContext& pContext, EkzSelectionSet& pSet)
{
    if (!pContext.BeginRecord(pSet, EkzObjectRecord::TypeTag(pSet, "Collection"), pSet.GetTypeName()))
        return false;
    EkzIO& lFile = pContext.File();
    lFile.FieldWriteI(EkzFields::kVersion, kSelectionSetVersion);
    pContext.WriteObjectPropertiesAndFlags(pSet);
    // The count comes from the root property's source connections, while the names below come from
    // a separate query.
    lFile.FieldWriteI(kNbMembers, pSet.RootProperty.GetSrcObjectCount());
    EkzArray<EkzSelectionNode*> lNodes;
    EkzArray<EkzObject*> lObjects;
    pSet.GetSelectionNodesAndDirectObjects(lNodes, lObjects);
    // Nodes go first, then direct objects. They share one field name, so the prefix alone tells
    // the two kinds apart.
    for (int i = 0; i < lNodes.GetCount(); ++i)
        lFile.FieldWriteC(kMember, (EkzString(kSelectionNodePrefix) + lNodes[i]->GetName()).Buffer());
    for (int i = 0; i < lObjects.GetCount(); ++i)
        lFile.FieldWriteC(kMember, (EkzString(kModelPrefix) + lObjects[i]->GetName()).Buffer());
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return true;
}
