// The skin the skinning benchmarks share: 16 clusters over 1,000,000 grid points, 4 influences
// a point, weights summing to 1.
#pragma once

#include "ekzsdk/core/math/ekzaffinematrix.h"
#include "ekzsdk/core/math/ekzvector4.h"

#include <vector>

namespace SkinBenchData
{
const int kClusters = 16;
const int kPoints = 1000000;
const int kInfluences = 4;

// The cluster of a point's k-th influence and its weight.
inline int ClusterOf(int pPoint, int pInfluence)
{
    return (pPoint + pInfluence * 5) % kClusters;
}

inline double WeightOf(int pInfluence)
{
    return 0.1 + 0.1 * pInfluence; // 0.1 + 0.2 + 0.3 + 0.4 = 1
}

inline EkzAMatrix ClusterMatrix(int pCluster)
{
    EkzAMatrix lMatrix;
    lMatrix.SetTRS(EkzVector4(pCluster, 0.5 * pCluster, 0.0), EkzVector4(0.0, 0.0, 10.0 * pCluster),
                   EkzVector4(1.0, 1.0, 1.0));
    return lMatrix;
}

inline std::vector<EkzVector4> GridPoints()
{
    std::vector<EkzVector4> lPoints(kPoints);
    for (int i = 0; i < kPoints; ++i)
        lPoints[i] = EkzVector4(i % 1000, i / 1000, 0.0);
    return lPoints;
}
} // namespace SkinBenchData
