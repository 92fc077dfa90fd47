#include "ekzsdk/fileio/ekzunavailableformat.h"

#include "ekzsdk/core/base/ekzstatus.h"

namespace
{
EkzString UnavailableText(const char* pKind, const char* pDirection)
{
    EkzString lText("The ");
    lText += pKind ? pKind : "";
    lText += pDirection;
    lText += " is not available in this build";
    return lText;
}
} // namespace

EkzReaderUnavailable::EkzReaderUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pKind)
    : EkzReader(pManager, pID, pStatus), mMessage(UnavailableText(pKind, " reader"))
{
}

EkzReaderUnavailable::EkzReaderUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus,
                                           EkzUnavailableText pText)
    : EkzReader(pManager, pID, pStatus), mMessage(pText.mText)
{
}

EkzReaderUnavailable::~EkzReaderUnavailable() {}

bool EkzReaderUnavailable::NotAvailable()
{
    mStatus.SetCode(EkzStatus::eFailure, "%s", mMessage.Buffer());
    return false;
}

bool EkzReaderUnavailable::FileOpen(const char*)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::FileOpen(const char*, EFileOpenSpecialFlags)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::FileOpen(EkzStream*, void*)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::FileOpen(EkzFile*)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::FileClose()
{
    return true;
}

bool EkzReaderUnavailable::IsFileOpen()
{
    return false;
}

bool EkzReaderUnavailable::GetReadOptions(bool)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::Read(EkzDocument*)
{
    return NotAvailable();
}

bool EkzReaderUnavailable::SupportsStreams() const
{
    return true;
}

EkzWriterUnavailable::EkzWriterUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus, const char* pKind)
    : EkzWriter(pManager, pID, pStatus), mMessage(UnavailableText(pKind, " writer"))
{
}

EkzWriterUnavailable::EkzWriterUnavailable(EkzManager& pManager, int pID, EkzStatus& pStatus,
                                           EkzUnavailableText pText)
    : EkzWriter(pManager, pID, pStatus), mMessage(pText.mText)
{
}

EkzWriterUnavailable::~EkzWriterUnavailable() {}

bool EkzWriterUnavailable::NotAvailable()
{
    mStatus.SetCode(EkzStatus::eFailure, "%s", mMessage.Buffer());
    return false;
}

bool EkzWriterUnavailable::FileCreate(const char*)
{
    return NotAvailable();
}

bool EkzWriterUnavailable::FileCreate(EkzStream*, void*)
{
    return NotAvailable();
}

bool EkzWriterUnavailable::FileClose()
{
    return true;
}

bool EkzWriterUnavailable::IsFileOpen()
{
    return false;
}

void EkzWriterUnavailable::GetWriteOptions() {}

bool EkzWriterUnavailable::Write(EkzDocument*)
{
    return NotAvailable();
}

bool EkzWriterUnavailable::PreprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterUnavailable::PostprocessScene(EkzScene&)
{
    return true;
}

bool EkzWriterUnavailable::SupportsStreams() const
{
    return true;
}
