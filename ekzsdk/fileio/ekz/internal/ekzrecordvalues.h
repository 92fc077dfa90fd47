#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDVALUES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZRECORDVALUES_H

#include "ekzsdk/fileio/ekz/ekzio.h"

// The values of an array field: one array value where the file has them (version 7), else the
// values listed one by one, as files before version 7 store them. pStride is the distance in
// bytes between entries of pPerEntry values, 0 for packed entries.
namespace EkzRecordValues
{
template <class T, class W>
void Write(EkzIO& pFile, int pCount, const T* pValues, int pPerEntry, int pStride, W&& pWriteArray,
           void (EkzIO::*pWriteOne)(T))
{
    if (pFile.Ekz7Support())
    {
        pWriteArray(pCount, pValues, pPerEntry, pStride);
        return;
    }
    if (!pValues || pPerEntry < 1)
        return;
    const size_t lStride =
        pStride > 0 ? static_cast<size_t>(pStride) : sizeof(T) * static_cast<size_t>(pPerEntry);
    const char* lBytes = reinterpret_cast<const char*>(pValues);
    for (int i = 0; i < pCount; ++i)
    {
        const T* lEntry = reinterpret_cast<const T*>(lBytes + static_cast<size_t>(i) * lStride);
        for (int k = 0; k < pPerEntry; ++k)
            (pFile.*pWriteOne)(lEntry[k]);
    }
}

inline void WriteD(EkzIO& pFile, int pCount, const double* pValues, int pPerEntry = 1, int pStride = 0)
{
    // Many numbers one by one: written as one run.
    if (!pFile.Ekz7Support())
    {
        if (pValues && pPerEntry >= 1)
            pFile.FieldWriteValuesD(pCount, pValues, pPerEntry, pStride);
        return;
    }
    Write(
        pFile, pCount, pValues, pPerEntry, pStride,
        [&](int pN, const double* pV, int pE, int pS) { pFile.FieldWriteArrayD(pN, pV, pE, pS); },
        static_cast<void (EkzIO::*)(double)>(&EkzIO::FieldWriteD));
}

inline void WriteF(EkzIO& pFile, int pCount, const float* pValues, int pPerEntry = 1, int pStride = 0)
{
    Write(
        pFile, pCount, pValues, pPerEntry, pStride,
        [&](int pN, const float* pV, int pE, int pS) { pFile.FieldWriteArrayF(pN, pV, pE, pS); },
        static_cast<void (EkzIO::*)(float)>(&EkzIO::FieldWriteF));
}

inline void WriteI(EkzIO& pFile, int pCount, const int* pValues, int pPerEntry = 1, int pStride = 0)
{
    if (!pFile.Ekz7Support())
    {
        if (pValues && pPerEntry >= 1)
            pFile.FieldWriteValuesI(pCount, pValues, pPerEntry, pStride);
        return;
    }
    Write(
        pFile, pCount, pValues, pPerEntry, pStride,
        [&](int pN, const int* pV, int pE, int pS) { pFile.FieldWriteArrayI(pN, pV, pE, pS); },
        static_cast<void (EkzIO::*)(int)>(&EkzIO::FieldWriteI));
}

inline void WriteB(EkzIO& pFile, int pCount, const bool* pValues, int pPerEntry = 1, int pStride = 0)
{
    Write(
        pFile, pCount, pValues, pPerEntry, pStride,
        [&](int pN, const bool* pV, int pE, int pS) { pFile.FieldWriteArrayB(pN, pV, pE, pS); },
        static_cast<void (EkzIO::*)(bool)>(&EkzIO::FieldWriteB));
}
} // namespace EkzRecordValues

#endif
