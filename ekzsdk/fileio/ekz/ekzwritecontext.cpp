// The state a version-7 record writes with, and the helpers records share.
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"

#include "ekzsdk/core/arch/ekzfilestatus.h"
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzfile.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzpropertyrecords.h"
#include "ekzsdk/fileio/ekzwriter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/scene/ekzdocument.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznodeattribute.h"
#include "ekzsdk/scene/geometry/ekznurbs.h"
#include "ekzsdk/scene/geometry/ekzpatch.h"

#include <algorithm>
#include <sys/stat.h>

namespace
{
const char* const kOptionRoot = "Export|AdvOptGrp|Ekz|";

EkzString OptionPath(const char* pName)
{
    return EkzString(kOptionRoot) + pName;
}
} // namespace

bool EkzIsEmbeddableFile(const char* pPath)
{
    EkzStatBuf lStat;
    return pPath && *pPath && GetFileStat(&lStat, pPath) && S_ISREG(lStat.st_mode);
}

// ---------------------------------------------------------------------------------------------
// Reference names

void KTypeWriteReferences::AddReference(const EkzObject* pObject, const EkzString& pName)
{
    mFirst.emplace(pObject, mNames.size());
    mNames.emplace_back(pObject, pName);
}

bool KTypeWriteReferences::GetReferenceName(const EkzObject* pObject, EkzString& pName) const
{
    const auto lFound = mFirst.find(pObject);
    if (lFound == mFirst.end())
        return false;
    pName = mNames[lFound->second].second;
    return true;
}

void KTypeWriteReferences::Clear()
{
    mNames.clear();
    mFirst.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects of the writes

void EkzWriteIds::BeginWrite()
{
    mDocumentSources.clear();
    mDocumentClasses.clear();
    ++mWriteCount;
    mMembershipBuilt = false;
}

void EkzWriteIds::ForgetDocumentSources()
{
    mDocumentSources.clear();
    mDocumentClasses.clear();
    mMembershipBuilt = false;
}

void EkzWriteIds::Reserve(size_t pCount)
{
    mObjects.reserve(pCount);
}

long long EkzWriteIds::IdOf(const EkzObject& pObject)
{
    ObjectRecord& lRecord = mObjects[&pObject];
    if (lRecord.mId < 0)
        lRecord.mId = mNextObjectId++;
    return lRecord.mId;
}

std::vector<int>& EkzWriteIds::BeginBlock(const EkzObject& pObject)
{
    ObjectRecord& lRecord = mObjects[&pObject];
    lRecord.mBlockOf = mWriteCount;
    std::vector<int>& lConnected = lRecord.mConnected;
    lConnected.clear();
    return lConnected;
}

const std::vector<int>* EkzWriteIds::BlockConnections(const EkzObject& pObject) const
{
    auto lKnown = mObjects.find(&pObject);
    if (lKnown != mObjects.end() && lKnown->second.mBlockOf == mWriteCount)
        return &lKnown->second.mConnected;
    return nullptr;
}

const std::vector<EkzObject*>& EkzWriteIds::SourcesOf(EkzDocument& pDocument)
{
    auto lFound = mDocumentSources.find(&pDocument);
    if (lFound != mDocumentSources.end())
        return lFound->second;
    EkzArray<EkzObject*> lSources;
    pDocument.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzObject::ClassId), lSources);
    std::vector<EkzObject*>& lList = mDocumentSources[&pDocument];
    lList.assign(lSources.GetArray(), lSources.GetArray() + lSources.GetCount());
    return lList;
}

std::vector<EkzObject*> EkzWriteIds::SourcesOf(EkzDocument& pDocument, const EkzClassId& pClassId)
{
    const std::vector<EkzObject*>& lSources = SourcesOf(pDocument);
    auto lFound = mDocumentClasses.find(&pDocument);
    if (lFound == mDocumentClasses.end())
    {
        // Few classes, many objects: each pass then tests classes, not objects.
        std::vector<ClassBucket>& lBuckets = mDocumentClasses[&pDocument];
        for (size_t i = 0; i < lSources.size(); ++i)
        {
            const EkzClassId lClass = lSources[i]->GetClassId();
            ClassBucket* lBucket = nullptr;
            for (ClassBucket& lAt : lBuckets)
                if (lAt.mClassId == lClass)
                    lBucket = &lAt;
            if (!lBucket)
            {
                lBuckets.push_back(ClassBucket{lClass, {}});
                lBucket = &lBuckets.back();
            }
            lBucket->mIndices.push_back(static_cast<int>(i));
        }
        lFound = mDocumentClasses.find(&pDocument);
    }
    std::vector<int> lIndices;
    int lMatching = 0;
    for (const ClassBucket& lBucket : lFound->second)
        if (lBucket.mClassId.Is(pClassId))
        {
            lIndices.insert(lIndices.end(), lBucket.mIndices.begin(), lBucket.mIndices.end());
            ++lMatching;
        }
    if (lMatching > 1)
        std::sort(lIndices.begin(), lIndices.end());
    std::vector<EkzObject*> lObjects;
    lObjects.reserve(lIndices.size());
    for (int lIndex : lIndices)
        lObjects.push_back(lSources[static_cast<size_t>(lIndex)]);
    return lObjects;
}

EkzDocument* EkzWriteIds::DocumentOf(const EkzObject& pObject, EkzDocument* pWritten)
{
    if (!mMembershipBuilt && pWritten)
    {
        mMembershipBuilt = true;
        EkzArray<EkzDocument*> lDocuments;
        CollectDocumentHiearchy(lDocuments, *pWritten);
        size_t lMembers = 0;
        for (int d = 0; d < lDocuments.GetCount(); ++d)
            lMembers += SourcesOf(*lDocuments[d]).size();
        mObjects.reserve(mObjects.size() + lMembers);
        for (int d = 0; d < lDocuments.GetCount(); ++d)
            for (EkzObject* lObject : SourcesOf(*lDocuments[d]))
            {
                ObjectRecord& lRecord = mObjects[lObject];
                if (lRecord.mMemberOf != mWriteCount)
                {
                    lRecord.mMemberOf = mWriteCount;
                    lRecord.mDocument = lDocuments[d];
                }
                else
                    lRecord.mDocument = nullptr;
            }
    }
    auto lFound = mObjects.find(&pObject);
    if (lFound != mObjects.end() && lFound->second.mMemberOf == mWriteCount && lFound->second.mDocument)
        return lFound->second.mDocument;
    return pObject.GetDocument();
}

void EkzWriteIds::CollectDocumentHiearchy(EkzArray<EkzDocument*>& pDocuments, EkzDocument& pDocument)
{
    if (pDocuments.Find(&pDocument) >= 0)
        return;
    pDocuments.Add(&pDocument);
    EkzArray<EkzObject*> lSources;
    pDocument.RootProperty.AppendSrcObjects(EkzCriteria::ObjectType(EkzDocument::ClassId), lSources);
    for (int i = 0; i < lSources.GetCount(); ++i)
        CollectDocumentHiearchy(pDocuments, *static_cast<EkzDocument*>(lSources[i]));
}

// ---------------------------------------------------------------------------------------------
// The context

EkzWriteContext::EkzWriteContext(EkzWriter& pWriter, EkzManager& pManager, EkzStatus& pStatus,
                                 EkzIOSettings* pSettings)
    : mManager(pManager), mStatus(pStatus), mWriter(pWriter)
{
    mOptions.mSettings = pSettings;
}

EkzWriteContext::~EkzWriteContext()
{
    ResetBlockWriter();
}

void EkzWriteContext::BeginWrite(EkzDocument& pDocument)
{
    mScene = pDocument.Is<EkzScene>() ? static_cast<EkzScene*>(&pDocument) : nullptr;
    mDocument = &pDocument;
    mIds.BeginWrite();
    mOptions.mModel = -1;
    ResetBlockWriter();
    mKeepStatus = false;
}

bool EkzWriteContext::GetOption(const char* pName, bool pDefault) const
{
    EkzIOSettings* lSettings = mOptions.mSettings;
    return lSettings ? lSettings->GetBoolProp(OptionPath(pName).Buffer(), pDefault) : pDefault;
}

int EkzWriteContext::GetOption(const char* pName, int pDefault) const
{
    EkzIOSettings* lSettings = mOptions.mSettings;
    return lSettings ? lSettings->GetIntProp(OptionPath(pName).Buffer(), pDefault) : pDefault;
}

EkzString EkzWriteContext::GetOption(const char* pName, const char* pDefault) const
{
    EkzIOSettings* lSettings = mOptions.mSettings;
    return lSettings ? lSettings->GetStringProp(OptionPath(pName).Buffer(), pDefault) : EkzString(pDefault);
}

bool EkzWriteContext::WritesModels()
{
    if (mOptions.mModel < 0)
        mOptions.mModel = GetOption("Model", true) ? 1 : 0;
    return mOptions.mModel == 1;
}

int EkzWriteContext::ExportTarget() const
{
    return EkzFileVersionStrToInt(mWriter.GetFileExportVersion().Buffer());
}

long long EkzWriteContext::GetObjectId(const EkzObject* pObject)
{
    if (!pObject)
        return -1;
    if (mScene && pObject == mScene->GetRootNode())
        return 0;
    return mIds.IdOf(*pObject);
}

// ---------------------------------------------------------------------------------------------
// Property blocks and record headers

void EkzWriteContext::ResetBlockWriter()
{
    EkzDelete(mBlockWriter);
    mBlockWriter = nullptr;
}

bool EkzWriteContext::WriteObjectProperties(EkzObject& pObject)
{
    if (mVersion6.mOn)
    {
        Ekz6WritePropertyBlock(*mFile, pObject, InlineAttributeOf(pObject), mVersion6.mProperties70,
                               mVersion6.mTemplates);
        return true;
    }
    const KTypeDefinitionInfo* lInfo =
        mTypeDefinitions.GetDefinitionFromName(pObject.GetRuntimeClassId().GetEkzFileTypeName(true));
    std::vector<int>& lConnected = mIds.BeginBlock(pObject);
    if (mBlockWriter && &mBlockWriter->GetFile() != mFile)
        ResetBlockWriter();
    if (!mBlockWriter)
        mBlockWriter = EkzNew<EkzPropertyBlockWriter>(*mFile);
    mBlockWriter->Write(pObject, lInfo && lInfo->mTemplate, &lConnected);
    return true;
}

bool EkzWriteContext::WriteObjectPropertiesAndFlags(EkzObject& pObject)
{
    if (mProgress.mHandler && !mProgress.mDefinitionsPass)
    {
        mProgress.mHandler->Update(1.0f, pObject.GetName());
        mProgress.mCancelled = mProgress.mHandler->IsCanceled();
    }
    return WriteObjectProperties(pObject);
}

bool EkzWriteContext::WriteObjectHeaderAndReferenceIfAny(EkzObject& pObject, const char* pTypeTag,
                                                         const char* pSubType)
{
    if (!pTypeTag || !pSubType)
        return false;
    if (mVersion6.mOn)
        return WriteVersion6Header(pObject, pTypeTag, pSubType);
    mFile->FieldWriteBegin(pTypeTag);
    mFile->FieldWriteLL(GetObjectId(&pObject));
    mFile->FieldWriteS(pObject.GetNameWithNameSpacePrefix());
    mFile->FieldWriteS(pSubType);
    // A reference clone is written relative to the object the references section named.
    if (const EkzObject* lReferenced = pObject.GetReferenceTo())
    {
        EkzString lName;
        if (!mReferences.GetReferenceName(lReferenced, lName))
            return false;
        mFile->FieldWriteS("ReferenceTo");
        mFile->FieldWriteS(lName);
    }
    EkzDocument* lDocument = DocumentOf(pObject);
    if (lDocument && lDocument != mDocument)
    {
        mFile->FieldWriteS("Doc");
        mFile->FieldWriteLL(GetObjectId(lDocument));
    }
    return true;
}

bool EkzWriteContext::BeginRecord(EkzObject& pObject, const char* pTypeTag, const char* pSubType)
{
    if (!WriteObjectHeaderAndReferenceIfAny(pObject, pTypeTag, pSubType ? pSubType : ""))
    {
        mFile->FieldWriteEnd();
        return false;
    }
    mFile->FieldWriteBlockBegin();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Version-6 forms

bool EkzWriteContext::IsStorableNodeAttribute(const EkzObject* pObject)
{
    return pObject && pObject->Is<EkzNodeAttribute>() && pObject->Is<EkzGeometry>() && !pObject->Is<EkzMesh>() &&
           !pObject->Is<EkzPatch>() && !pObject->Is<EkzNurbs>();
}

EkzObject* EkzWriteContext::InlineAttributeOf(EkzObject& pObject)
{
    if (!pObject.Is<EkzNode>())
        return nullptr;
    EkzObject* lAttribute = pObject.RootProperty.GetSrcObjectOfClass(EkzNodeAttribute::ClassId, 0);
    return lAttribute && lAttribute != &pObject && !IsStorableNodeAttribute(lAttribute) ? lAttribute : nullptr;
}

bool EkzWriteContext::WriteVersion6Header(EkzObject& pObject, const char* pTypeTag, const char* pSubType)
{
    mFile->FieldWriteBegin(pTypeTag);
    mFile->FieldWriteS(pObject.GetNameWithNameSpacePrefix());
    mFile->FieldWriteS(pSubType);
    const EkzObject* lReferenced = pObject.GetReferenceTo();
    if (!lReferenced)
        return true;
    EkzString lName;
    if (!mReferences.GetReferenceName(lReferenced, lName))
        return false;
    mFile->FieldWriteS("ReferenceTo");
    mFile->FieldWriteS(lName);
    return true;
}
