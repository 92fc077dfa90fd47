#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCLUSTER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDCLUSTER_H

class EkzCluster;
class EkzGeometry;
class EkzReadContext;
class EkzScene;
class EkzWriteContext;

// The "Cluster" deformer record: mode, user data, indices and weights, and the matrices of the
// link; and the clusters of the older form, kept as "Link" fields in their geometry's record.
namespace EkzClusterRecord
{
bool Read(EkzReadContext& pContext, EkzCluster& pCluster);
bool Write(EkzWriteContext& pContext, EkzCluster& pCluster);

// The "Link" fields of the geometry's block, each a cluster on the geometry's first skin, or on
// a skin made for them when it has none. With pStripPrefixes the linked and associate models'
// names are kept without their type prefix.
void ReadGeometryLinks(EkzReadContext& pContext, EkzGeometry& pGeometry, bool pStripPrefixes = false);
// After the read, once connections are read: the clusters of a skin made for links go to the
// geometry's own first skin, when it has one.
void MergeLegacyLinkSkins(EkzReadContext& pContext, EkzScene& pScene);
} // namespace EkzClusterRecord

#endif
