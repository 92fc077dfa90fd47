// The version-5 reader's skins and clusters: the version-6 records, which read their own
// version, with a "MultiLayer" switch and the version-5 property block.
#include "ekzsdk/fileio/ekz/ekzreaderekz5.h"

#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordcluster.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecorddeformer.h"

#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/scene/geometry/ekzcluster.h"
#include "ekzsdk/scene/geometry/ekzskin.h"

bool EkzReaderEkz5::ReadSkin(EkzSkin& pSkin)
{
    EkzIO& lFile = mContext->File();
    pSkin.SetMultiLayer(lFile.FieldReadI("MultiLayer", 0) != 0);
    ReadProperties(pSkin);
    EkzSkinRecord::Read(*mContext, pSkin);
    return true;
}

bool EkzReaderEkz5::ReadCluster(EkzCluster& pCluster)
{
    EkzIO& lFile = mContext->File();
    pCluster.SetMultiLayer(lFile.FieldReadI("MultiLayer", 0) != 0);
    ReadProperties(pCluster);
    EkzClusterRecord::Read(*mContext, pCluster);
    return true;
}
