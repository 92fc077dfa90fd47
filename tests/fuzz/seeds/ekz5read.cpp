// Seeds of the version-5 reader target, also read by the version-6 target: hand-made 5800 files
// of both layouts, a version-7 file with a nested version-5 scene in its first block, and 6100
// files of "Connect" records and of a "Version5" block.
#include "../seedwriters.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzio.h"

#include "../../cpp/fileio/ekz/handlegacy.h"

namespace
{
using namespace handlegacy;

bool WriteFile(const std::string& pPath, int pVersion, bool pBinary, const Body& pBody, int& pWritten)
{
    EkzStatus lStatus;
    EkzIO lIO(pVersion >= 7500 ? EkzIO::BinaryLarge : EkzIO::BinaryNormal, lStatus);
    lIO.Ekz7Support(true);
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = pVersion;
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, pVersion, pBinary, false) ||
        !lIO.ProjectWrite_BeginFileHeader())
        return false;
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    pBody(lIO);
    lIO.ProjectClose();
    if (!lStatus)
        return false;
    ++pWritten;
    return true;
}

// The later layout with the settings block besides.
void LaterLayout(EkzIO& pIO)
{
    LaterLayoutScene(pIO);
    Version5Settings(pIO);
}

void Nested(EkzIO& pIO)
{
    Block(pIO, "PoseScene", OldLayoutScene);
    pIO.FieldWriteS("After", "end");
}

void Connections6(EkzIO& pIO)
{
    Block(pIO, "Connections",
          [](EkzIO& pOut)
          {
              Connect(pOut, {"OO", "Model::A", "Model::Scene"});
              Connect(pOut, {"OD", "Model::B", "Model::A"});
              Connect(pOut, {"OP", "Texture::T", "Model::A", "Background Texture"});
              Connect(pOut, {"PP", "Model::A", "Lcl Translation", "Model::B", "Lcl Translation"});
              Connect(pOut, {"EP", "x", "Model::B", "Show"});
              Connect(pOut, {"PO", "Model::A"});
          });
}

bool WriteSeeds(const std::string& pFolder, int& pWritten)
{
    return WriteFile(pFolder + "/ekz5-old.ekz", 5800, true, OldLayoutScene, pWritten) &&
           WriteFile(pFolder + "/ekz5-old-ascii.ekz", 5800, false, OldLayoutScene, pWritten) &&
           WriteFile(pFolder + "/ekz5-later.ekz", 5800, true, LaterLayout, pWritten) &&
           WriteFile(pFolder + "/ekz5-nested.ekz", 7700, true, Nested, pWritten) &&
           WriteFile(pFolder + "/ekz6-connections.ekz", 6100, true, Connections6, pWritten) &&
           WriteFile(pFolder + "/ekz6-version5.ekz", 6100, false, Version5Settings, pWritten);
}
} // namespace

EKZ_SEED_WRITER(ekz5read, WriteSeeds);
