// The container record of version-7 files on reading: its embedded template files.
#include "ekzsdk/fileio/ekz/internal/ekzrecordcontainer.h"

#include "ekzsdk/core/ekzobject.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/scene/ekzcontainer.h"

#include <cstring>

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

bool EkzContainerRecord::Read(EkzReadContext& pContext, EkzObject& pContainer)
{
    EkzIO& lFile = pContext.File();
    if (!pContext.mSwitches.mExtractEmbeddedData || !lFile.FieldReadBegin(EkzFields::kContent))
        return true;
    EkzString lName;
    const EkzProperty lTemplateName = pContainer.RootProperty.Find(kTemplateName);
    if (lTemplateName.IsValid())
        lTemplateName.Get(&lName, eEkzString);
    EkzString lFileName;
    const EkzString lPath = TemplatePath(lFile, lName, true, lFileName);
    if (!lPath.IsEmpty())
    {
        EkzString lRelative = lFileName;
        const EkzString lFolder(lPath.Buffer(), lPath.GetLen() - lFileName.GetLen());
        lFile.FieldReadEmbeddedFile(lFileName, lRelative, lFolder.Buffer(), nullptr, EkzContainer::ClassId);
    }
    lFile.FieldReadEnd();
    return true;
}
