#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIIENCODER_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZIOASCIIENCODER_H

#include "ekzsdk/fileio/ekz/internal/ekziofieldencoder.h"

class EkzChainedFile;

// The ASCII form: a field is a line "name: value, value", a block the lines between braces,
// indented by tabs of the depth; a raw value is base64 text and an array a block of element
// texts. Lines wrap at the record layer's line width. The depth and the column live in the
// record layer; the indentation a wrapped line starts with is this form's own.
class EkzIOASCIIEncoder final : public EkzIOFieldEncoder
{
public:
    EkzIOASCIIEncoder(EkzIOInternalImpl& pRecords, EkzStatus& pStatus)
        : EkzIOFieldEncoder(pRecords, pStatus), mContinuationIndent(kFirstContinuationIndent)
    {
    }

    bool IsBinary() const override { return false; }
    void ResetSection() override { mContinuationIndent = kFirstContinuationIndent; }

    bool FieldBegin(const char* pName) override;
    void FieldEnd() override;
    bool BlockBegin() override;
    bool BlockEnd() override;
    void Comment(const char* pText) override;

    bool WriteInteger(char pType, EkzUInt64 pBits, bool pSigned, bool pLater) override;
    bool WriteChar(char pValue, bool pLater) override;
    bool WriteFloat(float pValue, bool pLater) override;
    bool WriteDouble(double pValue, bool pLater) override;
    bool WriteString(const char* pText, bool pLater) override;
    bool WriteRaw(const void* pData, int pSize, bool pLater) override;
    int GetRawChunkLimit(bool pEkz7Support) const override;
    bool WriteRawSize(size_t) override { return true; }
    bool WriteRawPiece(const void* pData, size_t pSize, int pChunkLimit) override;
    bool WriteArray(const EkzIOArrayValue& pArray, const EkzIOArrayCompression& pCompression,
                    bool pLater) override;

    bool IsTimeInTicks(char, int pSectionVersion) const override { return pSectionVersion > 2000; }
    bool IsArrayOf(char pStoredType, char pCode) const override
    {
        return pStoredType == 'a' || pStoredType == pCode;
    }
    bool IsRawValue(char) const override { return true; }

private:
    static constexpr int kFirstContinuationIndent = 4;

    EkzChainedFile* GetStream() const;
    // The text as it is; a short write sets eFailure.
    void WriteText(const char* pText, size_t pLength);
    // A value's text taking pColumns columns, then the line wrap when the line is full.
    void WriteValueText(const char* pText, size_t pLength, int pColumns);
    // Tabs of the block depth.
    void WriteIndent();

    int mContinuationIndent;
};

#endif
