// The version-6 reader's readers of each object kind. The kinds' own fields are not read yet:
// each keeps the properties of its block, so that nothing a file stores is lost on the way.
#include "ekzsdk/fileio/ekz/ekzreaderekz6.h"

#include "ekzsdk/fileio/ekz/internal/ekz6typereadreferences.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

namespace
{
const char* const kCameraSwitcherName = "Camera Switcher";
} // namespace

EkzString EkzReaderEkz6::ModelSubType(const EkzString& pName, const EkzString& pSubType)
{
    if (!pSubType.IsEmpty())
        return pSubType;
    return pName == kCameraSwitcherName ? EkzString("CameraSwitcher") : EkzString("Mesh");
}

bool EkzReaderEkz6::ReadKind(EkzObject& pObject)
{
    ReadPropertiesAndFlags(pObject, mContext->File(), true);
    return true;
}

bool EkzReaderEkz6::ReadFileTexture(EkzObject& pTexture)
{
    return ReadKind(pTexture);
}

bool EkzReaderEkz6::ReadThumbnail(EkzObject& pThumbnail)
{
    return ReadKind(pThumbnail);
}

bool EkzReaderEkz6::ReadVideo(EkzObject& pVideo)
{
    return ReadKind(pVideo);
}

bool EkzReaderEkz6::ReadSkin(EkzObject& pSkin)
{
    // Fields are found by name: the property block may stand before or after them.
    EkzSkinRecord::Read(*mContext, static_cast<EkzSkin&>(pSkin));
    return ReadKind(pSkin);
}

bool EkzReaderEkz6::ReadCluster(EkzObject& pCluster)
{
    EkzClusterRecord::Read(*mContext, static_cast<EkzCluster&>(pCluster));
    return ReadKind(pCluster);
}

bool EkzReaderEkz6::ReadVertexCacheDeformer(EkzObject& pDeformer)
{
    // Everything the deformer holds is in its properties; its cache comes by connection.
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pDeformer);
}

bool EkzReaderEkz6::ReadContainer(EkzObject& pContainer)
{
    return ReadKind(pContainer);
}

bool EkzReaderEkz6::ReadGenericNode(EkzObject& pNode)
{
    return ReadKind(pNode);
}

bool EkzReaderEkz6::ReadCache(EkzObject& pCache)
{
    return ReadKind(pCache);
}

bool EkzReaderEkz6::ReadImplementation(EkzObject& pImplementation)
{
    return ReadKind(pImplementation);
}

bool EkzReaderEkz6::ReadBindingTable(EkzObject& pTable)
{
    return ReadKind(pTable);
}

bool EkzReaderEkz6::ReadBindingOperator(EkzObject& pOperator)
{
    return ReadKind(pOperator);
}

bool EkzReaderEkz6::ReadSelectionNode(EkzObject& pNode)
{
    return ReadKind(pNode);
}

bool EkzReaderEkz6::ReadSelectionSet(EkzObject& pSet)
{
    return ReadKind(pSet);
}

bool EkzReaderEkz6::ReadCollection(EkzObject& pCollection)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pCollection);
}

bool EkzReaderEkz6::ReadDocument(EkzObject& pDocument)
{
    mContext->File().FieldReadI(EkzFields::kVersion, 100);
    return ReadKind(pDocument);
}

bool EkzReaderEkz6::ReadLayeredTexture(EkzObject& pTexture)
{
    return ReadKind(pTexture);
}
