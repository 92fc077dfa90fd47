/*
 * Reads and writes one side of a binding table entry as a semantic name with an optional trailing
 * number. The text is kept whole in the entry; name and index are split anew on each read, so
 * nothing is cached here. GetIndex relies on GetSemantic to find the name and parses what is left.
 * Without a viewed entry the reads give an empty string or 0 and the write does nothing.
 */
#include "ekzsdk/scene/shading/ekzsemanticentryview.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

EkzSemanticEntryView::EkzSemanticEntryView(EkzBindingTableEntry* pEntry, bool pAsSource, bool pCreate)
    : EkzEntryView(pEntry, pAsSource, false)
{
    // The base is passed false and creation waits for this body, where virtual calls such as
    // EntryType already resolve to this class.
    CreateIfNeeded(pCreate);
}

const char* EkzSemanticEntryView::EntryType() const
{
    return sEntryType;
}

namespace
{
// Length of the name without its trailing index; the whole length when it has none to split.
size_t NameLength(const char* pText)
{
    const size_t lLength = std::strlen(pText);
    size_t lEnd = lLength;
    // Walks back over the digits: "TEXCOORD12" stops at 8 and splits, "T1" stops at 1 and stays
    // whole.
    while (lEnd > 0 && pText[lEnd - 1] >= '0' && pText[lEnd - 1] <= '9')
        --lEnd;
    // All digits, or only the first character is not one.
    if (lEnd <= 1)
        return lLength;
    return lEnd;
}
} // namespace

EkzString EkzSemanticEntryView::GetSemantic(bool pWithIndex) const
{
    if (!mViewedEntry)
        return EkzString();
    const char* lText = mOnSourceSide ? mViewedEntry->GetSource() : mViewedEntry->GetDestination();
    if (pWithIndex)
        return EkzString(lText);
    return EkzString(std::string(lText, NameLength(lText)).c_str());
}

int EkzSemanticEntryView::GetIndex() const
{
    if (!mViewedEntry)
        return 0;
    std::string lText = mOnSourceSide ? mViewedEntry->GetSource() : mViewedEntry->GetDestination();
    const std::string lName = GetSemantic(false).Buffer();
    // The name is a prefix of the text, so erasing it leaves only the digits: "TEXCOORD12" leaves
    // "12". An unsplit name such as "T1" leaves nothing, which parses as 0.
    const size_t lAt = lName.empty() ? std::string::npos : lText.find(lName);
    if (lAt != std::string::npos)
        lText.erase(lAt, lName.size());
    // An index past 32 bits reads 0 rather than wrapping.
    errno = 0;
    char* lEnd = nullptr;
    // strtoll reports overflow of its own type through ERANGE only; the explicit bounds catch
    // values that fit 64 bits but not an int.
    const long long lValue = std::strtoll(lText.c_str(), &lEnd, 10);
    if (errno == ERANGE || lValue > 2147483647LL || lValue < -2147483648LL)
        return 0;
    return static_cast<int>(lValue);
}

void EkzSemanticEntryView::SetSemantic(const char* pSemantic)
{
    if (!mViewedEntry)
        return;
    if (mOnSourceSide)
        mViewedEntry->SetSource(pSemantic);
    else
        mViewedEntry->SetDestination(pSemantic);
}
