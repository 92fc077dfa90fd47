// The version-6 shading records: materials with the single-value colours older readers expect,
// file and layered textures, implementations, binding tables and operators (a table may carry
// its description files), thumbnails and caches.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzxrefmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordbindingtable.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordembedding.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmaterial.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordmedia.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordnotify.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordtexture.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6impl.h"
#include "ekzsdk/fileio/ekz/internal/ekzwriterekz6values.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzthumbnail.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/shading/ekzbindingoperator.h"
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/scene/shading/ekzfiletexture.h"
#include "ekzsdk/scene/shading/ekzimplementation.h"
#include "ekzsdk/scene/shading/ekzlayeredtexture.h"
#include "ekzsdk/scene/shading/ekzsurfacematerial.h"

namespace
{
const int kKindVersion = 100;
const char* const kFile = "File";
const char* const kFilename = "Filename";
const char* const kSkippedProperties = "Export|AdvOptGrp|Ekz|Embedded_Skipped_Properties";
} // namespace

void EkzWriterEkz6_Impl::WriteMaterials(EkzDocument& pDocument)
{
    // The single-value colours are made for the record and leave with it; a property of the
    // material's own of such a name keeps its value.
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzSurfaceMaterial::ClassId, true))
        EkzSurfaceMaterialRecord::Write(mContext, static_cast<EkzSurfaceMaterial&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteTextures(EkzDocument& pDocument)
{
    // Procedural textures have no version-6 record. Layered ones go without their alphas,
    // which the reader takes from the layer textures.
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzTexture::ClassId, true))
    {
        if (lObject->Is<EkzLayeredTexture>())
            EkzLayeredTextureRecord::Write(mContext, static_cast<EkzLayeredTexture&>(*lObject));
        else if (lObject->Is<EkzFileTexture>())
            EkzFileTextureRecord::Write(mContext, static_cast<EkzFileTexture&>(*lObject));
    }
}

void EkzWriterEkz6_Impl::WriteImplementations(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzImplementation::ClassId, true))
        WriteKindRecord(*lObject, "Implementation", kKindVersion);
}

void EkzWriterEkz6_Impl::WriteThumbnails(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzThumbnail::ClassId, true))
        EkzThumbnailRecord::Write(mContext, static_cast<EkzThumbnail&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteBindingTables(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzBindingTable::ClassId, false))
        WriteBindingTable(static_cast<EkzBindingTable&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteBindingOperators(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzBindingOperator::ClassId, false))
        EkzBindingOperatorRecord::Write(mContext, static_cast<EkzBindingOperator&>(*lObject));
}

void EkzWriterEkz6_Impl::WriteCaches(EkzDocument& pDocument)
{
    for (EkzObject* lObject : ObjectsOf(pDocument, EkzCache::ClassId, false))
        if (lObject->GetObjectFlags(EkzObject::eSavable))
            WriteKindRecord(*lObject, "Cache", kKindVersion);
}

bool EkzWriterEkz6_Impl::WriteBindingTable(EkzBindingTable& pTable)
{
    if (!mContext.BeginRecord(pTable, EkzFields::kBindingTable, pTable.GetTypeName()))
        return false;
    EkzIO& lFile = mContext.File();
    lFile.FieldWriteI(EkzFields::kVersion, kKindVersion);
    {
        // A table known by its absolute name only is told relative to the file, in the record.
        const EkzString lAbsolute = pTable.DescAbsoluteURL.Get();
        EkzString lRelative = pTable.DescRelativeURL.Get();
        if (lRelative.IsEmpty() && !lAbsolute.IsEmpty())
        {
            const char* lMade = lFile.GetRelativeFilePath(lAbsolute.Buffer());
            lRelative = lMade ? lMade : "";
        }
        Ekz6RecordText lRecordRelative(pTable.DescRelativeURL, lRelative);
        mContext.WriteObjectPropertiesAndFlags(pTable);
    }
    EkzBindingTableRecord::WriteEntries(lFile, pTable);
    const bool lWritten = WriteBindingTableFiles(pTable);
    lFile.FieldWriteBlockEnd();
    lFile.FieldWriteEnd();
    return lWritten;
}

bool EkzWriterEkz6_Impl::IsTableDescriptionSkipped(const EkzBindingTable& pTable) const
{
    EkzIOSettings* lSettings = mContext.mOptions.mSettings;
    if (!lSettings)
        return false;
    EkzEmbeddingRecord::NameSet lSkipped;
    EkzEmbeddingRecord::GetEmbeddedPropertyFilter(lSettings->GetProperty(kSkippedProperties), lSkipped);
    return lSkipped.Find(pTable.DescRelativeURL.GetHierarchicalName()) ||
           lSkipped.Find(pTable.DescAbsoluteURL.GetHierarchicalName());
}

bool EkzWriterEkz6_Impl::WriteBindingTableFiles(EkzBindingTable& pTable)
{
    EkzIO& lFile = mContext.File();
    if (!mContext.GetOption("EMBEDDED", false) || !lFile.IsBinary())
        return true;
    if (IsTableDescriptionSkipped(pTable))
        return true;
    const EkzProperty* lUrls = &pTable.DescAbsoluteURL;
    int lCount = EkzXRefManager::GetUrlCount(*lUrls);
    if (lCount == 0)
    {
        lUrls = &pTable.DescRelativeURL;
        lCount = EkzXRefManager::GetUrlCount(*lUrls);
    }
    lFile.FieldWriteI(EkzFields::kVersion, kKindVersion);
    bool lWritten = true;
    for (int i = 0; i < lCount; ++i)
    {
        lFile.FieldWriteBegin(kFile);
        lFile.FieldWriteBlockBegin();
        EkzString lResolved;
        if (mContext.mManager.GetXRefManager().GetResolvedUrl(*lUrls, i, lResolved))
        {
            lFile.FieldWriteC(kFilename, lResolved.Buffer());
            const char* lRelative = lFile.GetRelativeFilePath(lResolved.Buffer());
            lFile.FieldWriteC(EkzFields::kRelativeFilename, lRelative ? lRelative : "");
            // Only regular files go in: a pipe or a device could block the write for good.
            lFile.FieldWriteBegin(EkzFields::kContent);
            if (lFile.GetHaveEmbeddedFileCallback() || EkzIsEmbeddableFile(lResolved.Buffer()))
                lWritten = lFile.FieldWriteEmbeddedFile(lResolved.Buffer(), lResolved.Buffer(),
                                                        EkzBindingTable::ClassId) &&
                           lWritten;
            else
            {
                EkzRecordNotify::MissingMedia(mContext.mManager, lResolved.Buffer());
                lWritten = false;
            }
            lFile.FieldWriteEnd();
        }
        lFile.FieldWriteBlockEnd();
        lFile.FieldWriteEnd();
    }
    return lWritten;
}
