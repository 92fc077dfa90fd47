// The container record of version-7 files on reading: its embedded template files.
#include "ekzsdk/fileio/ekz/internal/ekzrecordcontainer.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/ekzcontainer.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace
{
constexpr char kTemplateName[] = "templateName";
constexpr char kTemplateExtension[] = ".template";
} // namespace

EkzString EkzContainerRecord::TemplatePath(EkzIO& pFile, const EkzString& pTemplateName, bool pCreate,
                                           EkzString& pFileName)
{
    // The folder refuses every name with a part that could leave it.
    const EkzString lFolder = pFile.GetContainerTemplateDirectory(pTemplateName.Buffer(), pCreate);
    if (lFolder.IsEmpty())
        return EkzString();
    const char* lLast = std::strrchr(pTemplateName.Buffer(), '.');
    pFileName = EkzString(lLast ? lLast + 1 : pTemplateName.Buffer()) + kTemplateExtension;
    const size_t lLength = lFolder.GetLen();
    const char lEnd = lFolder.Buffer()[lLength - 1];
    return lEnd == '/' || lEnd == '\\' ? lFolder + pFileName : lFolder + "/" + pFileName;
}

namespace
{
// A template file is read only when it and every folder from it up to the templates folder are
// what they seem: a regular file under real folders, no link anywhere on the way. The name gave
// one folder per part but the last, under the templates folder.
bool IsTemplateFileInPlace(const EkzString& pPath, const EkzString& pTemplateName)
{
    struct stat lStat;
    if (lstat(pPath.Buffer(), &lStat) != 0 || !S_ISREG(lStat.st_mode))
        return false;
    std::string lFolder(pPath.Buffer(), pPath.GetLen());
    int lLevels = 1;
    for (const char* p = pTemplateName.Buffer(); *p; ++p)
        lLevels += *p == '.' ? 1 : 0;
    for (int i = 0; i < lLevels; ++i)
    {
        const size_t lSlash = lFolder.find_last_of('/');
        if (lSlash == std::string::npos || lSlash == 0)
            return false;
        lFolder.resize(lSlash);
        if (lstat(lFolder.c_str(), &lStat) != 0 || !S_ISDIR(lStat.st_mode))
            return false;
    }
    return true;
}

// Extracts the open "Content" field as the template of that name; the path is empty, and nothing
// is written, for a name the template folder refuses.
EkzString ExtractTemplate(EkzIO& pFile, const EkzString& pTemplateName, const EkzClassId& pClassId,
                          bool* pExtracted = nullptr, EkzString* pWritten = nullptr)
{
    EkzString lFileName;
    const EkzString lPath = EkzContainerRecord::TemplatePath(pFile, pTemplateName, true, lFileName);
    bool lExtracted = false;
    if (!lPath.IsEmpty())
    {
        EkzString lRelative = lFileName;
        const EkzString lFolder(lPath.Buffer(), lPath.GetLen() - lFileName.GetLen());
        bool lCreated = false;
        lExtracted = pFile.FieldReadEmbeddedFile(lFileName, lRelative, lFolder.Buffer(), &lCreated, pClassId);
        // Where this call wrote the file, which need not be the path of the name when that
        // could not be written; nothing when it wrote none.
        if (pWritten)
            *pWritten = lExtracted && lCreated ? lFileName : EkzString();
    }
    if (pExtracted)
        *pExtracted = lExtracted;
    return lPath;
}
} // namespace

bool EkzContainerRecord::Read(EkzReadContext& pContext, EkzObject& pContainer)
{
    EkzIO& lFile = pContext.File();
    if (!pContext.mSwitches.mExtractEmbeddedData || !lFile.FieldReadBegin(EkzFields::kContent))
        return true;
    EkzString lName;
    const EkzProperty lTemplateName = pContainer.RootProperty.Find(kTemplateName);
    if (lTemplateName.IsValid())
        lTemplateName.Get(&lName, eEkzString);
    const EkzString lPath = ExtractTemplate(lFile, lName, EkzContainer::ClassId);
    lFile.FieldReadEnd();

    EkzContainerTemplate* lTemplate =
        pContainer.Is<EkzContainer>() ? static_cast<EkzContainer&>(pContainer).GetContainerTemplate() : nullptr;
    if (lPath.IsEmpty() || !lTemplate)
        return true;
    // A file that could not be extracted still names where the template belongs; only a file in
    // place is parsed for the templates it extends.
    lTemplate->ContainerTemplatePath.Set(lPath);
    EkzArray<EkzString*> lExtended;
    if (IsTemplateFileInPlace(lPath, lName))
        lTemplate->ParseTemplateFile(lPath.Buffer(), lExtended);
    // Each extended template has the next "Content", in the order the file names them; a refused
    // name still takes its field, so that the later ones keep their own.
    for (int i = 0; i < lExtended.GetCount() && lFile.FieldReadBegin(EkzFields::kContent); ++i)
    {
        ExtractTemplate(lFile, *lExtended.GetAt(i), EkzContainer::ClassId);
        lFile.FieldReadEnd();
    }
    for (int i = 0; i < lExtended.GetCount(); ++i)
        EkzDelete(lExtended.GetAt(i));
    return true;
}

bool EkzContainerRecord::ReadVersion6(EkzReadContext& pContext, EkzContainer& pContainer)
{
    EkzIO& lFile = pContext.File();
    if (!pContext.mSwitches.mExtractEmbeddedData || !lFile.FieldReadBegin(EkzFields::kContent))
        return true;
    const EkzString lName = pContainer.TemplateName.Get();
    bool lResult = false;
    EkzString lWritten;
    const EkzString lPath = ExtractTemplate(lFile, lName, EkzContainer::ClassId, &lResult, &lWritten);
    lFile.FieldReadEnd();
    if (lPath.IsEmpty())
        return lResult;
    // Only the file this read wrote is parsed: whatever else stands under the template's name is
    // not the file's to offer.
    // A callback takes the bytes itself and leaves no file of this read's making.
    const bool lOwn = !lFile.GetHaveEmbeddedFileCallback() && !lWritten.IsEmpty() &&
                      !EkzPathUtils::IsRelative(lWritten.Buffer()) && EkzIsEmbeddableFile(lWritten.Buffer());
    pContainer.TemplatePath.Set(lOwn ? lWritten : lPath);
    EkzContainerTemplate* lTemplate = pContainer.GetContainerTemplate();
    if (!lOwn || !lTemplate)
        return lResult;
    EkzArray<EkzString*> lExtended;
    lTemplate->ParseTemplateFile(lWritten.Buffer(), lExtended);
    for (int i = 0; i < lExtended.GetCount() && lFile.FieldReadBegin(EkzFields::kContent); ++i)
    {
        ExtractTemplate(lFile, *lExtended.GetAt(i), EkzContainer::ClassId, &lResult);
        lFile.FieldReadEnd();
    }
    for (int i = 0; i < lExtended.GetCount(); ++i)
        EkzDelete(lExtended.GetAt(i));
    return lResult;
}
