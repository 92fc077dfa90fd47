// Fuzz target: an XML option file read onto a fresh IO-settings tree, whose options are then
// written out again. The input goes to a private temporary file, since option files are read
// by name.
#include "ekzsdk/fileio/ekziosettings.h"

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
    const std::string lInput = lFolder + "/input.xml";
    const std::string lOutput = lFolder + "/output.xml";
    if (!WriteFuzzInput(lInput, pData, pSize))
        return 0;

    EkzIOSettings* lTree = EkzIOSettings::Create(lManager, IOSROOT);
    if (lTree->ReadXMLFile(lInput.c_str()))
    {
        lTree->WriteXMLFile(lOutput.c_str());
        lTree->WriteXmlPropToFile(lOutput.c_str(), "Import");
    }
    lTree->Destroy();
    std::remove(lInput.c_str());
    std::remove(lOutput.c_str());
    return 0;
}
