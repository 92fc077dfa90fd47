// The objects of a version-5 or version-6 read by their full names.
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"

#include <string_view>

// Maps full names to objects, hashing by the name's characters and length. Add keeps the first
// object given for a name, Set replaces it or erases it on null, and Find gives null for an
// unknown or empty name.
size_t EkzReadNames::Hash::operator()(const Name& pName) const
{
    return std::hash<std::string_view>()(std::string_view(pName.data(), pName.size()));
}

void EkzReadNames::Add(const char* pFullName, EkzObject* pObject)
{
    if (pFullName && pObject)
        mMap.emplace(Name(pFullName), pObject);
}

void EkzReadNames::Set(const char* pFullName, EkzObject* pObject)
{
    if (!pFullName)
        return;
    if (pObject)
        mMap[Name(pFullName)] = pObject;
    else
        mMap.erase(Name(pFullName));
}

EkzObject* EkzReadNames::Find(const char* pFullName) const
{
    if (!pFullName || !*pFullName)
        return nullptr;
    // A member string holds the key, so this const lookup overwrites state that other calls share.
    mKey.assign(pFullName);
    const auto lEntry = mMap.find(mKey);
    return lEntry != mMap.end() ? lEntry->second : nullptr;
}
