#ifndef EKZ_TESTS_FILEIO_EKZ_SCENEFILE_H
#define EKZ_TESTS_FILEIO_EKZ_SCENEFILE_H

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/ekzquery.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Whole scenes through the exporter and the importer, as an application uses them.
namespace scenefile
{
// The registry's entries of the native writer.
const int kBinary = 0;
const int kASCII = 1;

// The object of that class and name among the document's sources.
template <class T> T* Find(EkzDocument* pDocument, const char* pName)
{
    const EkzCriteria lCriteria = EkzCriteria::ObjectType(T::ClassId);
    for (int i = 0; i < pDocument->RootProperty.GetSrcObjectCount(lCriteria); ++i)
    {
        EkzObject* lObject = pDocument->RootProperty.GetSrcObject(lCriteria, i);
        if (std::string(lObject->GetName()) == pName)
            return static_cast<T*>(lObject);
    }
    return nullptr;
}

inline bool Export(EkzManager* pManager, EkzScene* pScene, const std::string& pPath, int pFormat,
                   const char* pVersion = "EKZ202000")
{
    EkzExporter* lExporter = EkzExporter::Create(pManager, "exporter");
    EXPECT_TRUE(lExporter->Initialize(pPath.c_str(), pFormat));
    lExporter->SetFileExportVersion(pVersion);
    const bool lWritten = lExporter->Export(pScene);
    EXPECT_TRUE(lWritten) << lExporter->GetStatus().GetErrorString();
    lExporter->Destroy();
    return lWritten;
}

// Reads the file into a new scene, with the import options pOptions sets; null on failure.
inline EkzScene* Import(EkzManager* pManager, const std::string& pPath,
                        const std::function<void(EkzIOSettings&)>& pOptions, EkzStatus* pStatus = nullptr)
{
    EkzScene* lRead = EkzScene::Create(pManager, "read");
    EkzIOSettings* lSettings = EkzIOSettings::Create(pManager, "io");
    if (pOptions)
        pOptions(*lSettings);
    EkzImporter* lImporter = EkzImporter::Create(pManager, "importer");
    const bool lOk = lImporter->Initialize(pPath.c_str(), -1, lSettings) && lImporter->Import(lRead);
    EXPECT_TRUE(lOk) << lImporter->GetStatus().GetErrorString();
    if (pStatus)
        *pStatus = lImporter->GetStatus();
    lImporter->Destroy();
    lSettings->Destroy();
    if (!lOk)
    {
        lRead->Destroy();
        return nullptr;
    }
    return lRead;
}
} // namespace scenefile

#endif
