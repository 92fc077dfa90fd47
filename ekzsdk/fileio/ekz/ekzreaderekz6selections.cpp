// The version-6 reader's selection nodes, selection sets, containers and generic nodes: each
// reads its version field and its properties, and selection nodes and containers their own
// fields after them. Members and selected objects come from the connections.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcontainer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordselection.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzselectionnode.h"

bool EkzReaderEkz6::ReadSelectionNode(EkzObject& pNode)
{
    EkzIO& lFile = mContext->File();
    lFile.FieldReadI("SelectionNode", 100);
    ReadKind(pNode);
    // The selected object is named here for information; the connection makes it.
    lFile.FieldReadC("Node", "");
    if (pNode.Is<EkzSelectionNode>())
        EkzSelectionNodeRecord::Read(*mContext, static_cast<EkzSelectionNode&>(pNode));
    return true;
}

bool EkzReaderEkz6::ReadSelectionSet(EkzObject& pSet)
{
    EkzIO& lFile = mContext->File();
    lFile.FieldReadI("Collection", 100);
    lFile.FieldReadI("NbSelectionNodes", 0);
    return ReadKind(pSet);
}

bool EkzReaderEkz6::ReadContainer(EkzObject& pContainer)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    ReadKind(pContainer);
    if (!pContainer.Is<EkzContainer>())
        return true;
    return EkzContainerRecord::ReadVersion6(*mContext, static_cast<EkzContainer&>(pContainer));
}

bool EkzReaderEkz6::ReadGenericNode(EkzObject& pNode)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pNode);
}
