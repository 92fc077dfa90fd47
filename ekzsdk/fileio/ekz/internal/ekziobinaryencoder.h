#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOBINARYENCODER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOBINARYENCODER_H

#include "ekzsdk/fileio/ekz/internal/ekziofieldencoder.h"

// The binary form: every field is a record of the record layer, every value a typed value of
// the record, every block a nested level closed by a null record. Arrays may be compressed.
class EkzIOBinaryEncoder final : public EkzIOFieldEncoder
{
public:
    EkzIOBinaryEncoder(EkzIOInternalImpl& pRecords, EkzStatus& pStatus) : EkzIOFieldEncoder(pRecords, pStatus)
    {
    }

    bool IsBinary() const override { return true; }
    void ResetSection() override {}

    bool FieldBegin(const char* pName) override;
    void FieldEnd() override {}
    bool BlockBegin() override;
    bool BlockEnd() override;
    void Comment(const char*) override {}

    bool WriteInteger(char pType, EkzUInt64 pBits, bool pSigned, bool pLater) override;
    bool WriteChar(char pValue, bool pLater) override;
    bool WriteFloat(float pValue, bool pLater) override;
    bool WriteDouble(double pValue, bool pLater) override;
    bool WriteString(const char* pText, bool pLater) override;
    bool WriteRaw(const void* pData, int pSize, bool pLater) override;
    int GetRawChunkLimit(bool) const override { return 0x7FFFFFFF; }
    bool WriteRawSize(size_t pSize) override;
    bool WriteRawPiece(const void* pData, size_t pSize, int pChunkLimit) override;
    bool WriteArray(const EkzIOArrayValue& pArray, const EkzIOArrayCompression& pCompression,
                    bool pLater) override;

    bool IsTimeInTicks(char pStoredType, int pSectionVersion) const override;
    bool IsArrayOf(char pStoredType, char pCode) const override { return pStoredType == pCode; }
    bool IsRawValue(char pStoredType) const override;

private:
    // The elements of the array as one zlib stream (encoding 1), in the file's byte order.
    bool WriteCompressed(const EkzIOArrayValue& pArray, EkzUInt32 pElements, int pLevel);
};

#endif
