// A whole tree's option file written and read back against libxml2 saving and parsing a document
// of the same elements and attributes, built directly with xmlNewNode and xmlNewProp.
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/fileio/ekziosettingsxml.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
std::string BenchFile(const char* pName)
{
    return (std::filesystem::temp_directory_path() / (std::string(pName) + std::to_string(getpid()) + ".xml"))
        .string();
}

void BM_OptionFileWriteRead(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    EkzIOSettings* lOther = EkzIOSettings::Create(lManager, IOSROOT);
    const std::string lFile = BenchFile("ekzoptions");
    for (auto _ : pState)
    {
        benchmark::DoNotOptimize(lIOS->WriteXMLFile(lFile.c_str()));
        benchmark::DoNotOptimize(lOther->ReadXMLFile(lFile.c_str()));
    }
    std::remove(lFile.c_str());
    lManager->Destroy();
}
BENCHMARK(BM_OptionFileWriteRead)->Unit(benchmark::kMillisecond);

void BM_LibxmlSaveParseBaseline(benchmark::State& pState)
{
    EkzManager* lManager = EkzManager::Create();
    EkzIOSettings* lIOS = EkzIOSettings::Create(lManager, IOSROOT);
    const std::string lFile = BenchFile("ekzlibxml");
    for (auto _ : pState)
    {
        // The same elements with their attributes, saved and parsed by libxml2 alone.
        xmlDoc* lDocument = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        AddXMLProp(lManager, lIOS->RootProperty, nullptr, lDocument);
        benchmark::DoNotOptimize(xmlSaveFormatFileEnc(lFile.c_str(), lDocument, "utf-8", 1));
        xmlFreeDoc(lDocument);
        xmlDoc* lParsed = xmlReadFile(lFile.c_str(), nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(lParsed);
        xmlFreeDoc(lParsed);
    }
    std::remove(lFile.c_str());
    lManager->Destroy();
}
BENCHMARK(BM_LibxmlSaveParseBaseline)->Unit(benchmark::kMillisecond);
} // namespace
