#ifndef EKZ_TESTS_FILEIO_EKZ_RECORDFILES_H
#define EKZ_TESTS_FILEIO_EKZ_RECORDFILES_H

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/fileio/ekz/ekzchainedfile.h"
#include "ekzsdk/fileio/ekz/internal/ekzioimpl.h"

#include "core/memorystream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Where the records of a test file start: after a 27-byte stand-in for the file header.
const EkzInt64 kRecordStart = 27;

// Writes records in the record form (0 for 32-bit, else 64-bit) after the stand-in header and
// returns the file's bytes.
inline std::string WriteRecordFile(int pForm, const std::function<void(EkzIOInternalImpl&)>& pWrite,
                                   bool pSwap = false)
{
    MemoryStream lStream;
    EkzStatus lStatus;
    EkzChainedFile lBase(0, nullptr, 0, false);
    EXPECT_TRUE(lBase.Open(&lStream, nullptr, "w+b"));
    lBase.Write(std::string(kRecordStart, 'H').data(), kRecordStart);
    EkzIOInternalImpl* lImpl = EkzIOInternalImpl::Create(pForm);
    lImpl->SetStream(&lBase);
    lImpl->SetStatus(&lStatus);
    lImpl->SetByteSwap(pSwap);
    pWrite(*lImpl);
    EXPECT_TRUE(lImpl->BinaryCloseFieldList());
    EXPECT_EQ(lStatus.GetCode(), EkzStatus::eSuccess);
    EkzDelete(lImpl);
    lBase.Close();
    return lStream.mBytes;
}

#endif
