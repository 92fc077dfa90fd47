#ifndef EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICXFORMUTILS_H
#define EKZSDK_FILEIO_ALEMBIC_INTERNAL_EKZALEMBICXFORMUTILS_H

#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/math/ekzaffinematrix.h"

#include <ImathMatrix.h>

#include <string>

class EkzAbcArchive;
struct EkzAbcTimeSampling;
class EkzAnimLayer;
class EkzNode;

// Archive transforms as node transforms and keys, and world matrices of archive objects.
class EkzAlembicXFormUtils
{
public:
    EkzAlembicXFormUtils() = delete;

    // The local translation, rotation (degrees) and scaling at the time; nothing for a null node or
    // an object that is no transform.
    static void SetTransform(EkzNode* pNode, const EkzAbcArchive& pArchive, int pObject, double pSeconds);
    // Keys the node's local transform over [start, end] at the transform's sampling step, then
    // drops curve nodes left constant. A sampling without a usable step keys each stored sample.
    static void ConvertSampleToKey(const EkzTime& pStart, const EkzTime& pEnd, const EkzAbcArchive& pArchive,
                                   int pObject, EkzNode* pNode, EkzAnimLayer* pLayer);
    // The object's world matrix: its own and its ancestors' local matrices (row vectors).
    static Imath::M44d GetFinalMatrix(const EkzAbcArchive& pArchive, int pObject, double pSeconds);
    static EkzAMatrix GetFinalAMatrix(const EkzAbcArchive& pArchive, int pObject, double pSeconds);
};

// The interpolation weight between the samples around the time, and their indices.
double getWeightAndIndex(double pSeconds, const EkzAbcTimeSampling& pSampling, size_t pCount, uint64_t& pFloor,
                         uint64_t& pCeil);
// The whole text in UTF-8, whatever the process's locale; invalid code points become U+FFFD.
std::string wstring_to_utf8(const std::wstring& pText);

#endif
