// Fuzz target: the input as a shader file beside two files it may include, gathered by the
// shader-dependency processor into its private folder and removed again.
#include "ekzsdk/scene/shading/ekzbindingtable.h"
#include "ekzsdk/utils/ekzprocessorshaderdependency.h"

#include "fuzztempfolder.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
    static FuzzManagerHolder sHolder;
    EkzManager* lManager = sHolder.mManager;
    const std::string& lFolder = FuzzFolder();
    if (lFolder.empty())
        return 0;
    const std::string lShader = lFolder + "/shade.fx";
    const std::string lCommon = lFolder + "/common.fx";
    const std::string lOther = lFolder + "/other.fx";
    static const uint8_t kCommon[] = "#include \"other.fx\"\nfloat common;\n";
    static const uint8_t kOther[] = "#include <common.fx>\nfloat other;\n";
    if (!WriteFuzzInput(lShader, pData, pSize) || !WriteFuzzInput(lCommon, kCommon, sizeof(kCommon) - 1) ||
        !WriteFuzzInput(lOther, kOther, sizeof(kOther) - 1))
        return 0;

    EkzBindingTable* lTable = EkzBindingTable::Create(lManager, "table");
    EkzProcessorShaderDependency* lProcessor = EkzProcessorShaderDependency::Create(lManager, "shaders");
    lTable->DescAbsoluteURL.Set(EkzString(lShader.c_str()));
    lProcessor->RootProcessPath.Set(EkzString((lFolder + "/copies/").c_str()));
    lProcessor->ProcessObject(lTable);
    // Destruction removes the copies and the folder it made.
    lProcessor->Destroy();
    lTable->Destroy();
    std::remove(lShader.c_str());
    std::remove(lCommon.c_str());
    std::remove(lOther.c_str());
    return 0;
}
