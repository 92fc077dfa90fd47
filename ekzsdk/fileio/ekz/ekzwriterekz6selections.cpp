// The version-6 writer's generic nodes, containers with their template files, selection nodes
// and selection sets.
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"

#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordselection.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekzselectionnode.h"
#include "ekzsdk/scene/ekzselectionset.h"
#include "ekzsdk/scene/geometry/ekzgenericnode.h"

#include <cstring>

namespace
{
// Generic-node and container records both carry this number, so changing it changes the version of
// both kinds.
const int kVersion = 100;

bool Savable(const EkzObject& pObject)
{
    return pObject.GetObjectFlags(EkzObject::eSavable);
}
} // namespace

// Walks the scene's own generic-node list by index. An empty slot or a node without the savable
// flag gets no record, and a scene with no generic nodes still counts as success.
bool EkzWriterEkz6_Impl::WriteGenericNodes(EkzScene& pScene)
{
    for (int i = 0; i < pScene.GetGenericNodeCount(); ++i)
    {
        EkzGenericNode* lNode = pScene.GetGenericNode(i);
        if (lNode && Savable(*lNode))
            WriteKindRecord(*lNode, "GenericNode", kVersion);
    }
    return true;
}

// Writes one file as a content field of the record that is open at the time. It returns false when
// the path is null, empty or refused, or when the embedding itself fails. With an embedded-file
// callback set, the path is not tested for being a regular file.
bool EkzWriterEkz6_Impl::WriteContainerTemplateFile(const char* pPath, const EkzClassId& pClassId)
{
    EkzIO& lFile = mContext.File();
    // Only a regular file is read into the file; the user hears of any other.
    if (!pPath || !*pPath || (!lFile.GetHaveEmbeddedFileCallback() && !EkzIsEmbeddableFile(pPath)))
    {
        EkzRecordNotify::MissingMedia(mContext.mManager, pPath ? pPath : "");
        return false;
    }
    // The field is opened only after the path has passed, so a refused path leaves no empty
    // content field. It is closed whatever the write returned, which keeps the nesting balanced.
    lFile.FieldWriteBegin(EkzFields::kContent);
    const bool lWritten = lFile.FieldWriteEmbeddedFile(pPath, pPath, pClassId);
    lFile.FieldWriteEnd();
    return lWritten;
}

bool EkzWriterEkz6_Impl::WriteContainers(EkzScene& pScene)
{
    EkzIO& lFile = mContext.File();
    // Embedding needs both the option, which is off by default, and a binary file. In an ASCII
    // file the container records are written without template content.
    const bool lEmbed = mContext.GetOption("EMBEDDED", false) && lFile.IsBinary();
    bool lResult = true;
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pScene, EkzContainer::ClassId))
    {
        if (!Savable(*lObject))
            continue;
        EkzContainer& lContainer = static_cast<EkzContainer&>(*lObject);
        const char* lSubType = lContainer.GetTypeName();
        if (!mContext.WriteObjectHeaderAndReferenceIfAny(lContainer, "Container", lSubType ? lSubType : ""))
        {
            // No block has been opened at this point, so only the field is closed before going on
            // to the next container.
            lFile.FieldWriteEnd();
            continue;
        }
        lFile.FieldWriteBlockBegin();
        lFile.FieldWriteI(EkzFields::kVersion, kVersion);
        mContext.WriteObjectPropertiesAndFlags(lContainer);
        if (lEmbed)
        {
            // The container's own template comes first, under the container class id. The files
            // that extend it follow in index order under the template class id.
            const EkzString lPath = lContainer.TemplatePath.Get();
            lResult = WriteContainerTemplateFile(lPath.Buffer(), EkzContainer::ClassId);
            if (EkzContainerTemplate* lTemplate = lContainer.GetContainerTemplate())
                for (int i = 0; i < lTemplate->GetExtendTemplateCount(); ++i)
                    lResult = WriteContainerTemplateFile(lTemplate->GetExtendTemplatePathAt(i),
                                                         EkzContainerTemplate::ClassId);
        }
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    return lResult;
}

bool EkzWriterEkz6_Impl::WriteSelectionNodes(EkzScene& pScene)
{
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pScene, EkzSelectionNode::ClassId))
        if (Savable(*lObject))
            EkzSelectionNodeRecord::Write(mContext, static_cast<EkzSelectionNode&>(*lObject));
    return true;
}

bool EkzWriterEkz6_Impl::WriteSelectionSets(EkzScene& pScene)
{
    for (EkzObject* lObject : mContext.mIds.SourcesOf(pScene, EkzSelectionSet::ClassId))
        if (Savable(*lObject))
            EkzSelectionSetRecord::Write(mContext, static_cast<EkzSelectionSet&>(*lObject));
    return true;
}

// Picks the writer by exact, case-sensitive class name. Both writers return true, so false here
// means that the name is neither of the two.
bool EkzWriterEkz6_Impl::WriteSelectionKind(EkzScene& pScene, const char* pClassName)
{
    if (std::strcmp(pClassName, "EkzSelectionNode") == 0)
        return WriteSelectionNodes(pScene);
    if (std::strcmp(pClassName, "EkzSelectionSet") == 0)
        return WriteSelectionSets(pScene);
    return false;
}
