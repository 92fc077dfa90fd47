#include "ekzsdk/utils/ekzrenamingstrategy.h"

#include "ekzsdk/core/ekznamehandler.h"

#include <cstring>

namespace
{
bool IsAsciiAlphaNum(unsigned char pChar)
{
    return (pChar >= '0' && pChar <= '9') || (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z');
}

std::string LowerAscii(std::string pText)
{
    for (char& lChar : pText)
        if (lChar >= 'A' && lChar <= 'Z')
            lChar = static_cast<char>(lChar - 'A' + 'a');
    return pText;
}

// Each occurrence of the symbol in the name as given is replaced once, left to right.
std::string ReplaceSymbol(const std::string& pName, const EkzString& pIn, const EkzString& pOut)
{
    const std::string lIn = pIn.Buffer();
    const std::string lOut = pOut.Buffer();
    if (lIn.empty() || lIn == lOut)
        return pName;
    std::string lResult;
    size_t lFrom = 0;
    for (size_t lAt = pName.find(lIn); lAt != std::string::npos; lAt = pName.find(lIn, lFrom))
    {
        lResult.append(pName, lFrom, lAt - lFrom);
        lResult += lOut;
        lFrom = lAt + lIn.size();
    }
    lResult.append(pName, lFrom, std::string::npos);
    return lResult;
}

// The decimal number at the position (digits only), 0 without one; wraps as 32 bits.
unsigned ReadNumber(const std::string& pText, size_t pAt)
{
    unsigned lValue = 0;
    for (; pAt < pText.size() && pText[pAt] >= '0' && pText[pAt] <= '9'; ++pAt)
        lValue = lValue * 10u + static_cast<unsigned>(pText[pAt] - '0');
    return lValue;
}
} // namespace

// Reading back always takes the duplicate suffix off: the flag changes nothing.
EkzRenamingStrategy::EkzRenamingStrategy(EDirection pDirection, bool)
    : mDirection(pDirection), mClashSolverType(eSolveAllClashes), mCaseSensitive(false), mReplaceNonAlphaNum(true),
      mFirstNotNum(false), mInNameSpaceSymbol(":"), mOutNameSpaceSymbol(":")
{
}

void EkzRenamingStrategy::SetClashSolverType(EClashType pType)
{
    if (pType != mClashSolverType)
    {
        mNames.clear();
        mByName.clear();
        mByLowerName.clear();
    }
    mClashSolverType = pType;
}

void EkzRenamingStrategy::Clear() {}

bool EkzRenamingStrategy::Rename(EkzNameHandler& pName)
{
    return mDirection == eFromEKZ ? RenameFromEKZ(pName) : RenameToEKZ(pName);
}

EkzRenamingStrategyInterface* EkzRenamingStrategy::Clone()
{
    return nullptr;
}

const char* EkzRenamingStrategy::GetNameSpace() const
{
    return mNameSpace.Buffer();
}

void EkzRenamingStrategy::SetInNameSpaceSymbol(EkzString pSymbol)
{
    mInNameSpaceSymbol = pSymbol;
}

void EkzRenamingStrategy::SetOutNameSpaceSymbol(EkzString pSymbol)
{
    mOutNameSpaceSymbol = pSymbol;
}

void EkzRenamingStrategy::SetCaseSensibility(bool pState)
{
    mCaseSensitive = pState;
}

void EkzRenamingStrategy::SetReplaceNonAlphaNum(bool pState)
{
    mReplaceNonAlphaNum = pState;
}

void EkzRenamingStrategy::SetFirstNotNum(bool pState)
{
    mFirstNotNum = pState;
}

char EkzRenamingStrategy::Separator() const
{
    return mOutNameSpaceSymbol.Buffer()[0];
}

EkzRenamingStrategy::NameCell* EkzRenamingStrategy::FindRecorded(const std::string& pName, bool pIgnoreCase)
{
    const std::unordered_map<std::string, size_t>& lIndex = pIgnoreCase ? mByLowerName : mByName;
    auto lFound = lIndex.find(pIgnoreCase ? LowerAscii(pName) : pName);
    return lFound == lIndex.end() ? nullptr : &mNames[lFound->second];
}

void EkzRenamingStrategy::Record(const std::string& pName)
{
    mNames.push_back(NameCell{pName, 0});
    // The first recording of a text is the one that lookups find.
    mByName.emplace(pName, mNames.size() - 1);
    mByLowerName.emplace(LowerAscii(pName), mNames.size() - 1);
}

bool EkzRenamingStrategy::RenameToEKZ(EkzNameHandler& pName)
{
    bool lRenamed = false;
    EkzString lText(ReplaceSymbol(pName.GetCurrentName(), mInNameSpaceSymbol, mOutNameSpaceSymbol).c_str());
    if (mReplaceNonAlphaNum)
        ReplaceNonAlphaNum(lText, "_", true);
    if (mFirstNotNum && lText.Buffer()[0] >= '0' && lText.Buffer()[0] <= '9')
        lText = EkzString("_") + lText;
    std::string lName = lText.Buffer();

    if (NameCell* lSame = FindRecorded(lName, false))
    {
        if (mClashSolverType != eSolveCaseClashesOnly)
        {
            ++lSame->mInstanceCount;
            lName = lSame->mName + "_ncl1_" + std::to_string(lSame->mInstanceCount);
            lRenamed = true;
        }
    }
    else if (!mCaseSensitive && mClashSolverType != eSolveDuplicatesOnly)
    {
        if (NameCell* lCase = FindRecorded(lName, true))
        {
            unsigned lUpperToLower = 0;
            unsigned lLowerToUpper = 0;
            for (size_t i = 0; i < lName.size() && i < lCase->mName.size(); ++i)
            {
                if (lCase->mName[i] == lName[i])
                    continue;
                const char lRecorded = lCase->mName[i];
                if (lRecorded >= 'A' && lRecorded <= 'Z')
                    lUpperToLower |= 1u << (i % 32);
                else
                    lLowerToUpper |= 1u << (i % 32);
            }
            lName = lCase->mName + "_ncl2_";
            if (lUpperToLower)
                lName += "ul" + std::to_string(lUpperToLower);
            if (lLowerToUpper)
                lName += "lu" + std::to_string(lLowerToUpper);
            lRenamed = true;
        }
    }

    pName.SetCurrentName(lName.c_str());
    const char lSeparator = Separator();
    const size_t lLast = lSeparator ? lName.rfind(lSeparator) : std::string::npos;
    if (lLast != std::string::npos)
        pName.SetNameSpace(lName.substr(0, lLast).c_str());
    Record(lName);
    return lRenamed;
}

bool EkzRenamingStrategy::RenameFromEKZ(EkzNameHandler& pName)
{
    bool lRenamed = false;
    std::string lName = ReplaceSymbol(pName.GetCurrentName(), mInNameSpaceSymbol, mOutNameSpaceSymbol);

    const size_t lDuplicate = lName.find("_ncl1_");
    if (lDuplicate != std::string::npos)
    {
        const size_t lParen = lName.rfind('(');
        const size_t lCut = lParen == std::string::npos ? lDuplicate : lParen;
        const size_t lClose = lName.rfind(')');
        bool lDigits = true;
        if (lClose != std::string::npos && lClose > lCut)
            for (size_t i = lCut + 1; i < lClose; ++i)
                lDigits = lDigits && lName[i] >= '0' && lName[i] <= '9';
        if (lCut > 0 && lDigits)
        {
            lName.resize(lCut);
            lRenamed = true;
        }
    }

    const size_t lCase = lName.find("_ncl2_");
    if (lCase != std::string::npos)
    {
        const std::string lTail = lName.substr(lCase);
        const size_t lUl = lTail.find("ul");
        const size_t lLu = lTail.find("lu");
        const unsigned lUpperToLower = lUl == std::string::npos ? 0 : ReadNumber(lTail, lUl + 2);
        const unsigned lLowerToUpper = lLu == std::string::npos ? 0 : ReadNumber(lTail, lLu + 2);
        for (unsigned i = 0; i < 32 && i < lCase; ++i)
        {
            char& lChar = lName[i];
            if ((lUpperToLower >> i) & 1u && lChar >= 'A' && lChar <= 'Z')
                lChar = static_cast<char>(lChar - 'A' + 'a');
        }
        for (unsigned i = 0; i < 32 && i < lCase; ++i)
        {
            char& lChar = lName[i];
            if ((lLowerToUpper >> i) & 1u && lChar >= 'a' && lChar <= 'z')
                lChar = static_cast<char>(lChar - 'a' + 'A');
        }
        lName.resize(lCase);
        lRenamed = true;
    }

    EkzString lText(lName.c_str());
    if (mReplaceNonAlphaNum)
        ReplaceNonAlphaNum(lText, "_", false);
    if (!mNameSpace.IsEmpty())
    {
        const EkzString lFull = mNameSpace + mOutNameSpaceSymbol + lText;
        pName.SetCurrentName(lFull.Buffer());
        pName.SetNameSpace(mNameSpace.Buffer());
    }
    else
    {
        pName.SetCurrentName(lText.Buffer());
    }
    return lRenamed;
}

EkzString& EkzRenamingStrategy::ReplaceNonAlphaNum(EkzString& pName, const char* pReplacement,
                                                   bool pKeepWhole)
{
    const char lSeparator = Separator();
    if (!pKeepWhole)
    {
        const int lLast = lSeparator ? pName.ReverseFind(lSeparator) : -1;
        if (lLast >= 0)
        {
            mNameSpace = pName.Left(static_cast<size_t>(lLast));
            pName = pName.Mid(static_cast<size_t>(lLast) + 1);
            ReplaceNonAlphaNum(mNameSpace, pReplacement, true);
        }
        else
        {
            mNameSpace = "";
        }
    }
    const char lWith = pReplacement && pReplacement[0] ? pReplacement[0] : '_';
    char* lText = pName.Buffer();
    for (size_t i = 0, lCount = std::strlen(lText); i < lCount; ++i)
    {
        const unsigned char lChar = static_cast<unsigned char>(lText[i]);
        if (!IsAsciiAlphaNum(lChar) && (lChar != static_cast<unsigned char>(lSeparator) || !lSeparator))
            lText[i] = lWith;
    }
    return pName;
}

void EkzRenamingStrategyNumber::Clear()
{
    mNames.clear();
    mByName.clear();
}

bool EkzRenamingStrategyNumber::Rename(EkzNameHandler& pName)
{
    const std::string lName = pName.GetCurrentName();
    auto lFound = mByName.find(lName);
    if (lFound != mByName.end())
    {
        NameCell& lSeen = mNames[lFound->second];
        ++lSeen.mInstanceCount;
        pName.SetCurrentName((lSeen.mName + std::to_string(lSeen.mInstanceCount)).c_str());
        return true;
    }
    mNames.push_back(NameCell{lName, 0});
    mByName.emplace(lName, mNames.size() - 1);
    return false;
}

EkzRenamingStrategyInterface* EkzRenamingStrategyNumber::Clone()
{
    return new EkzRenamingStrategyNumber;
}
