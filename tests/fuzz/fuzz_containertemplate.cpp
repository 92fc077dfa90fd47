// Fuzz target: the bytes as a container template file, parsed into a list of extended templates.
// The input goes to a private temporary file, since template files are read by name.
#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzarray.h"
#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/scene/ekzcontainertemplate.h"

#include "fuzztempfolder.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static FuzzManagerHolder sHolder;
    const std::string& lFolder = FuzzFolder();
    if (lFolder.empty())
        return 0;
    const std::string lInput = lFolder + "/template.xml";
    if (!WriteFuzzInput(lInput, pData, pSize))
        return 0;

    EkzContainerTemplate* lTemplate = EkzContainerTemplate::Create(sHolder.mManager, "template");
    EkzArray<EkzString*> lNames;
    lTemplate->ParseTemplateFile(lInput.c_str(), lNames);
    for (int i = 0; i < lNames.GetCount(); ++i)
    {
        lTemplate->AddExtendTemplatePath(lNames.GetAt(i)->Buffer());
        EkzDelete(lNames.GetAt(i));
    }
    lNames.Clear();
    if (lTemplate->GetExtendTemplateCount() > 0)
        lTemplate->GetExtendTemplatePathAt(lTemplate->GetExtendTemplateCount() - 1);
    lTemplate->Destroy();
    std::remove(lInput.c_str());
    return 0;
}
