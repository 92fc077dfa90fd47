// Vertex-cache deformers written and read back: the reader's repair opens each one's cache to
// learn its channel's kind, and only reads it.
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekzcache.h"
#include "ekzsdk/scene/geometry/ekzmesh.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekzvertexcachedeformer.h"

#include "fileio/ekz/scenefile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Returns the file's whole content, so two calls can be compared to show whether anything wrote to
// it in between. A file that cannot be opened gives an empty string.
std::string Bytes(const std::string& pPath)
{
    // Binary mode keeps line-end translation on some platforms from altering the bytes compared.
    std::ifstream lIn(pPath, std::ios::binary);
    std::stringstream lText;
    lText << lIn.rdbuf();
    return lText.str();
}

class EkzReaderEkz7VertexCacheTest : public scenefile::SceneTest
{
};
} // namespace

TEST_F(EkzReaderEkz7VertexCacheTest, TheRepairReadsTheCacheAndLeavesAChannelWithoutKindAlone)
{
    // A PC2 file beside the scene file, named relatively.
    const std::string lPC2 = mFolder.File("points.pc2");
    EkzCache* lWriter = EkzCache::Create(mManager, "writer");
    lWriter->SetCacheFileName("points.pc2", lPC2.c_str());
    lWriter->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    ASSERT_TRUE(lWriter->OpenFileForWrite(0.0, 24.0, 1, 2));
    // Three coordinates for each of two points, 2 * 3 = 6 values, matching the two control points
    // the mesh gets below.
    std::vector<double> lValues(6, 1.5);
    ASSERT_TRUE(lWriter->Write(0, lValues.data()));
    lWriter->CloseFile();
    // Taken only after the close, so that buffered output is part of the snapshot.
    const std::string lBefore = Bytes(lPC2);

    EkzMesh* lMesh = EkzMesh::Create(mScene, "mesh");
    lMesh->InitControlPoints(2);
    AddNode("mesh", lMesh);
    EkzVertexCacheDeformer* lDeformer = EkzVertexCacheDeformer::Create(mScene, "vc");
    lDeformer->Channel.Set(EkzString("points"));
    lDeformer->Type.Set(EkzVertexCacheDeformer::eUVs);
    lMesh->AddDeformer(lDeformer);
    EkzCache* lCache = EkzCache::Create(mScene, "cache");
    // No points.pc2 is written under "moved", so only the relative name can lead to the file.
    lCache->SetCacheFileName("points.pc2", (mFolder.File("moved") + "/points.pc2").c_str());
    lCache->SetCacheFileFormat(EkzCache::eGantrixPointCacheV2);
    lDeformer->SetCache(lCache);

    const std::string lPath = mFolder.File("scene.ekz");
    ASSERT_TRUE(scenefile::Export(mManager, mScene, lPath, scenefile::kBinary, nullptr));
    // A separate scene, so the lookup below cannot return the deformer that was exported.
    EkzScene* lRead = EkzScene::Create(mManager, "read");
    EkzImporter* lImporter = EkzImporter::Create(mManager, "importer");
    ASSERT_TRUE(lImporter->Initialize(lPath.c_str(), -1) && lImporter->Import(lRead));
    lImporter->Destroy();

    EkzVertexCacheDeformer* lReadDeformer = scenefile::Find<EkzVertexCacheDeformer>(lRead, "vc");
    ASSERT_NE(lReadDeformer, nullptr);
    EXPECT_STREQ(lReadDeformer->Channel.Get().Buffer(), "points");
    // A PC2 channel has no interpretation: the stored kind stays.
    EXPECT_EQ(lReadDeformer->Type.Get(), EkzVertexCacheDeformer::eUVs);
    EkzCache* lReadCache = lReadDeformer->GetCache();
    ASSERT_NE(lReadCache, nullptr);
    // Has to come before the open below, which would hide a cache the import had left open.
    EXPECT_FALSE(lReadCache->IsOpen());
    // Found beside the scene file although the absolute name points nowhere.
    EXPECT_TRUE(lReadCache->OpenFileForReadFrom(mFolder.mPath.c_str()));
    // Compared last, so it covers both the import and the read-only open just above.
    EXPECT_EQ(Bytes(lPC2), lBefore);
}
