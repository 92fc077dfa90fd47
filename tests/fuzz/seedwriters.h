// Seed writers that live in files of their own under tests/fuzz/seeds/: each registers itself at
// start-up and the seed program runs them all after its own.
#pragma once

#include <string>

using EkzSeedWriter = bool (*)(const std::string& pFolder, int& pWritten);

// Adds a writer; pWhat names its seeds in the message when it fails.
bool RegisterSeedWriter(const char* pWhat, EkzSeedWriter pWriter);

// Writes one seed file of the given bytes and counts it.
bool WriteTextSeed(const std::string& pPath, const std::string& pBytes, int& pWritten);

#define EKZ_SEED_WRITER(pName, pWriter) \
    static const bool kSeedWriterRegistered_##pName = RegisterSeedWriter(#pName, pWriter)
