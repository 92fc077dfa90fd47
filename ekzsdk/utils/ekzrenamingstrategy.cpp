/*
 * Rewrites names so that they can be told apart, and undoes its own marks when reading back.
 * Rename picks a direction: towards the native naming, the name is cleaned first and then compared
 * with the names recorded so far, and the result is recorded for later calls; the way back works
 * from the marks in the text alone. Separate passes over a node tree do the same for namespace
 * components, with a memory of their own, and expect node names to be settled already. The
 * numbering strategy at the end is independent and simply appends a counter.
 */
#include "ekzsdk/utils/ekzrenamingstrategy.h"

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/ekznamehandler.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace
{
// Compares ranges directly, so the answer does not depend on the locale, and bytes above 127 are
// refused.
bool IsAsciiAlphaNum(unsigned char pChar)
{
    return (pChar >= '0' && pChar <= '9') || (pChar >= 'a' && pChar <= 'z') || (pChar >= 'A' && pChar <= 'Z');
}

// Changes only A to Z and keeps the length, so other bytes, such as those of UTF-8 sequences, must
// match exactly in a lookup that ignores case.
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
    // An empty symbol would be found at the same position again and again, and the loop below
    // would not end.
    if (lIn.empty() || lIn == lOut)
        return pName;
    std::string lResult;
    size_t lFrom = 0;
    for (size_t lAt = pName.find(lIn); lAt != std::string::npos; lAt = pName.find(lIn, lFrom))
    {
        lResult.append(pName, lFrom, lAt - lFrom);
        lResult += lOut;
        // The search goes on in the original name behind the match, so inserted text is not
        // searched again. With "::" turned into ":", "a::b::c" gives "a:b:c".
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

// The position of the first whole namespace component equal to pComponent at or after pFrom:
// it starts the name or follows a separator, and a separator follows it. npos when none.
size_t FindComponent(const std::string& pName, const std::string& pComponent, size_t pFrom, char pSeparator)
{
    // For the component "a" in "ab:a:x", position 0 is refused because "b" follows it, and
    // position 3 is returned. The last part of a name is not matched, since no separator follows
    // it.
    if (pComponent.empty() || !pSeparator)
        return std::string::npos;
    for (size_t lAt = pName.find(pComponent, pFrom); lAt != std::string::npos;
         lAt = pName.find(pComponent, lAt + 1))
    {
        const size_t lEnd = lAt + pComponent.size();
        if ((lAt == 0 || pName[lAt - 1] == pSeparator) && lEnd < pName.size() && pName[lEnd] == pSeparator)
            return lAt;
    }
    return std::string::npos;
}

// The name's part before its last separator, empty when it has none.
std::string NameSpaceOf(const std::string& pName, char pSeparator)
{
    const size_t lLast = pSeparator ? pName.rfind(pSeparator) : std::string::npos;
    return lLast == std::string::npos ? std::string() : pName.substr(0, lLast);
}

// Sets the name and the namespace derived from it together, so the two agree after a change. A
// name without a separator gets an empty namespace.
void SetNodeName(EkzNode& pNode, const std::string& pName, char pSeparator)
{
    pNode.SetName(pName.c_str());
    pNode.SetNameSpace(NameSpaceOf(pName, pSeparator).c_str());
}

// For arrays whose strings the holder owns. Clearing the array afterwards leaves no dangling
// pointers in it.
void FreeStrings(EkzArray<EkzString*>& pStrings)
{
    for (int i = 0; i < pStrings.GetCount(); ++i)
        EkzDelete(pStrings[i]);
    pStrings.Clear();
}

// Visits the node and the nodes below it once each, parents before children and children in
// their order, as a recursive walk would; pVisit returns whether to go below the node.
template <class Visit> void WalkTree(EkzNode* pNode, Visit pVisit)
{
    std::vector<EkzNode*> lPending{pNode};
    // A node under two parents, or a loop that a relaxed read let through, is visited once.
    std::unordered_set<const EkzNode*> lVisited;
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back();
        lPending.pop_back();
        // A refusal by pVisit skips only what lies below this node; siblings that are already
        // pending are still visited.
        if (!lNode || !lVisited.insert(lNode).second || !pVisit(*lNode))
            continue;
        // The last entry is taken first, so pushing the children in reverse visits them in their
        // own order. They are read after the visit.
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lPending.push_back(lNode->GetChild(i));
    }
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
    // The indexes hold positions in mNames, so the three containers have to be emptied together.
    // Setting the type already in use keeps the records.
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

// The namespace that ReplaceNonAlphaNum last split off. The text is the member's own buffer, so it
// has to be copied if it is needed beyond the next split.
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

// The namespace symbol is written out in full, but names are split at its first byte only. A zero
// byte means there is no separator, and the helpers above then find no namespace.
char EkzRenamingStrategy::Separator() const
{
    return mOutNameSpaceSymbol.Buffer()[0];
}

// The result points into mNames, and Record may move the cells, so it must not be used after a
// call to Record.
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
    // Runs after the replacement and looks at the first character of the whole name, namespace
    // included: "3box" becomes "_3box".
    if (mFirstNotNum && lText.Buffer()[0] >= '0' && lText.Buffer()[0] <= '9')
        lText = EkzString("_") + lText;
    std::string lName = lText.Buffer();

    // An exact repeat is handled here and does not reach the case check below. When only case
    // clashes are solved, it therefore keeps its name.
    if (NameCell* lSame = FindRecorded(lName, false))
    {
        if (mClashSolverType != eSolveCaseClashesOnly)
        {
            // A number whose name was given out already is passed over: names come out unique.
            std::string lNumbered;
            do
            {
                // The counter stays with the recorded name, so the next repeat goes on from there:
                // "Cube" given three times yields "Cube", "Cube_ncl1_1" and "Cube_ncl1_2".
                ++lSame->mInstanceCount;
                lNumbered = lSame->mName + "_ncl1_" + std::to_string(lSame->mInstanceCount);
            } while (FindRecorded(lNumbered, false));
            lName = lNumbered;
            lRenamed = true;
        }
    }
    else if (!mCaseSensitive && mClashSolverType != eSolveDuplicatesOnly)
    {
        if (NameCell* lCase = FindRecorded(lName, true))
        {
            // The two masks note where the recorded name differs from the new one, one bit per
            // position, so that RenameFromEKZ can restore the case. With "CUbe" recorded and
            // "cuBe" coming in, positions 0 and 1 are upper case in the record, giving 3, and
            // position 2 is lower case, giving 4; the name becomes "CUbe_ncl2_ul3lu4".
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
            // Built on the recorded spelling rather than the incoming one, because the masks
            // describe the changes to make to the recorded spelling.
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
    // Without a separator, the namespace already in the handler is left alone.
    if (lLast != std::string::npos)
        pName.SetNameSpace(lName.substr(0, lLast).c_str());
    // The final name is recorded, not the one asked for, so a later input that happens to spell
    // "Cube_ncl1_1" counts as a repeat as well. This comes last because lSame and lCase point into
    // the vector that grows here.
    Record(lName);
    // True only when a mark was added; replaced symbols or characters alone do not count.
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
        // Without parentheses, the name is cut at the mark, so "Cube_ncl1_2" becomes "Cube". A
        // name that begins with the mark is left alone, as nothing would remain of it.
        if (lCut > 0 && lDigits)
        {
            lName.resize(lCut);
            lRenamed = true;
        }
    }

    const size_t lCase = lName.find("_ncl2_");
    if (lCase != std::string::npos)
    {
        // The codes are looked for only behind the mark, so that an "ul" or "lu" in the name
        // itself, as in "Bulb", is not taken for one.
        const std::string lTail = lName.substr(lCase);
        const size_t lUl = lTail.find("ul");
        const size_t lLu = lTail.find("lu");
        const unsigned lUpperToLower = lUl == std::string::npos ? 0 : ReadNumber(lTail, lUl + 2);
        const unsigned lLowerToUpper = lLu == std::string::npos ? 0 : ReadNumber(lTail, lLu + 2);
        // Reverses the masks: for "Cube_ncl2_ul1", bit 0 turns "C" into "c" and the name ends as
        // "cube". Characters that are not letters of the expected case stay as they are, and the
        // mark itself lies beyond the limit lCase.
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
    // Splits the name as well: "a:b:c" leaves "c" in lText and "a:b" in mNameSpace, from which the
    // full name is put together again below.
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

void EkzRenamingStrategy::GetParentsNameSpaceList(EkzNode* pNode, EkzArray<EkzString*>& pNameSpaceList)
{
    const char lSeparator = Separator();
    std::unordered_set<const EkzNode*> lVisited;
    // Starts at the parent, so the node's own components are not listed, and ends if the parent
    // links lead back to a node already seen.
    for (EkzNode* lParent = pNode ? pNode->GetParent() : nullptr; lParent && lVisited.insert(lParent).second;
         lParent = lParent->GetParent())
    {
        if (lParent->GetNameSpaceOnly().IsEmpty())
            continue;
        EkzArray<EkzString*> lComponents = lParent->GetNameSpaceArray(lSeparator);
        for (int i = 0; i < lComponents.GetCount(); ++i)
        {
            // The comparison covers strings that were in the list on entry too, so they are not
            // added again. New entries are copies, because the parent's own array is freed right
            // after.
            bool lListed = false;
            for (int j = 0; j < pNameSpaceList.GetCount() && !lListed; ++j)
                lListed = *pNameSpaceList[j] == *lComponents[i];
            if (!lListed)
                pNameSpaceList.Add(EkzNew<EkzString>(*lComponents[i]));
        }
        FreeStrings(lComponents);
    }
}

// Marks components that an earlier node of the pass has introduced already. If the components come
// in name order, "a:b:x" followed by its sibling "c:b:y" records a, b and c; the second b is then
// known, and the sibling becomes "c:b_NSclash1:y".
bool EkzRenamingStrategy::RenameNodeNameSpace(EkzNode* pNode, const std::vector<std::string>& pInherited)
{
    const char lSeparator = Separator();
    EkzArray<EkzString*> lComponents;
    bool lRenamed = false;
    try
    {
        lComponents = pNode->GetNameSpaceArray(lSeparator);
        // Only the components this node adds to its ancestors' namespaces count.
        std::vector<std::string> lOwn;
        for (int i = 0; i < lComponents.GetCount(); ++i)
        {
            const std::string lComponent = lComponents[i]->Buffer();
            if (std::find(pInherited.begin(), pInherited.end(), lComponent) == pInherited.end())
                lOwn.push_back(lComponent);
        }
        size_t lStart = lOwn.empty() ? 0 : lOwn[0].size();
        for (size_t i = 0; i < lOwn.size(); ++i)
        {
            const std::string& lComponent = lOwn[i];
            auto lMet = mNameSpaceByName.find(lComponent);
            if (lMet == mNameSpaceByName.end())
            {
                mNameSpaceCells.push_back(NameCell{lComponent, 0});
                mNameSpaceByName.emplace(lComponent, mNameSpaceCells.size() - 1);
                continue;
            }
            // The first component the node adds keeps its text even when it was met before; only
            // those after it are marked.
            if (i == 0)
                continue;
            NameCell& lCell = mNameSpaceCells[lMet->second];
            ++lCell.mInstanceCount;
            // The new text is built before the push below, which may move the cells and leave
            // lCell dangling.
            const std::string lNew = lComponent + "_NSclash" + std::to_string(lCell.mInstanceCount);
            mNameSpaceCells.push_back(NameCell{lNew, 0});
            mNameSpaceByName.emplace(lNew, mNameSpaceCells.size() - 1);
            std::string lName = pNode->GetName();
            const size_t lAt = FindComponent(lName, lComponent, lStart, lSeparator);
            if (lAt != std::string::npos)
                lName.replace(lAt, lComponent.size(), lNew);
            SetNodeName(*pNode, lName, lSeparator);
            lStart += lNew.size();
            // The nodes below are renamed at once. When the pass reaches them, they carry the
            // marked component, which is then in their inherited list and not counted as their
            // own.
            for (int c = 0; c < pNode->GetChildCount(); ++c)
                PropagateNameSpaceChange(pNode->GetChild(c), lComponent.c_str(), lNew.c_str());
            lRenamed = true;
        }
    }
    catch (...)
    {
        // The array holds plain pointers, so they are freed by hand before the exception goes on.
        FreeStrings(lComponents);
        throw;
    }
    FreeStrings(lComponents);
    return lRenamed;
}

bool EkzRenamingStrategy::RenameUnparentNameSpace(EkzNode* pNode, bool pIsRoot)
{
    if (!pNode)
        return false;
    if (pIsRoot)
    {
        // Components are remembered across calls as long as pIsRoot is false, so several subtrees
        // can be checked against each other. A root call forgets them before and after its walk,
        // while a null node returns without touching them.
        mNameSpaceCells.clear();
        mNameSpaceByName.clear();
    }
    // Each pending node comes with its ancestors' components, handed down from its parent and
    // shared by siblings, so that no node walks up to the root.
    typedef std::shared_ptr<const std::vector<std::string>> Components;
    Components lTop;
    {
        // The starting node may lie below others that this walk does not visit, so their
        // components are gathered once by walking up.
        EkzArray<EkzString*> lList;
        GetParentsNameSpaceList(pNode, lList);
        std::vector<std::string> lTexts;
        for (int i = 0; i < lList.GetCount(); ++i)
            lTexts.emplace_back(lList[i]->Buffer());
        FreeStrings(lList);
        lTop = std::make_shared<const std::vector<std::string>>(std::move(lTexts));
    }
    const char lSeparator = Separator();
    std::vector<std::pair<EkzNode*, Components>> lPending{{pNode, lTop}};
    std::unordered_set<const EkzNode*> lVisited;
    bool lRenamed = false;
    while (!lPending.empty())
    {
        EkzNode* lNode = lPending.back().first;
        Components lInherited = std::move(lPending.back().second);
        lPending.pop_back();
        if (!lNode || !lVisited.insert(lNode).second)
            continue;
        // The call stands on the left so that it runs for this node even when an earlier one has
        // already set lRenamed.
        lRenamed = RenameNodeNameSpace(lNode, *lInherited) || lRenamed;
        if (lNode->GetChildCount() == 0)
            continue;
        // The children inherit this node's components as they stand now.
        Components lForChildren = lInherited;
        // A node without a namespace adds nothing, and its children share the parent's list
        // instead of getting a copy.
        if (!lNode->GetNameSpaceOnly().IsEmpty())
        {
            EkzArray<EkzString*> lComponents = lNode->GetNameSpaceArray(lSeparator);
            std::vector<std::string> lMore;
            for (int i = 0; i < lComponents.GetCount(); ++i)
            {
                const std::string lComponent = lComponents[i]->Buffer();
                if (std::find(lInherited->begin(), lInherited->end(), lComponent) == lInherited->end() &&
                    std::find(lMore.begin(), lMore.end(), lComponent) == lMore.end())
                    lMore.push_back(lComponent);
            }
            FreeStrings(lComponents);
            if (!lMore.empty())
            {
                // The node's own components go before the inherited ones, the same nearest-first
                // order that GetParentsNameSpaceList gives.
                std::vector<std::string> lAll(lMore);
                lAll.insert(lAll.end(), lInherited->begin(), lInherited->end());
                lForChildren = std::make_shared<const std::vector<std::string>>(std::move(lAll));
            }
        }
        for (int i = lNode->GetChildCount() - 1; i >= 0; --i)
            lPending.emplace_back(lNode->GetChild(i), lForChildren);
    }
    if (pIsRoot)
    {
        mNameSpaceCells.clear();
        mNameSpaceByName.clear();
    }
    return lRenamed;
}

bool EkzRenamingStrategy::PropagateNameSpaceChange(EkzNode* pNode, EkzString pOld, EkzString pNew)
{
    const char lSeparator = Separator();
    const std::string lOld = pOld.Buffer();
    const std::string lNew = pNew.Buffer();
    bool lRenamed = false;
    WalkTree(pNode,
             [&](EkzNode& pVisited)
             {
                 std::string lName = pVisited.GetName();
                 const size_t lAt = FindComponent(lName, lOld, 0, lSeparator);
                 // One occurrence is replaced per name, the leftmost whole one. A node without the
                 // component does not stop the walk, since nodes below it may still carry it.
                 if (lAt != std::string::npos)
                 {
                     lName.replace(lAt, lOld.size(), lNew);
                     lRenamed = true;
                 }
                 SetNodeName(pVisited, lName, lSeparator);
                 return true;
             });
    return lRenamed;
}

bool EkzRenamingStrategy::RemoveImportNameSpaceClash(EkzNode* pNode)
{
    static const std::string kMark = "_NSclash";
    const char lSeparator = Separator();
    const std::string lSymbol = mOutNameSpaceSymbol.Buffer();
    bool lRenamed = false;
    WalkTree(pNode,
             [&](EkzNode& pVisited)
             {
                 std::string lName = pVisited.GetName();
                 const bool lMarked = lName.find(kMark) != std::string::npos;
                 // Each turn takes out at least the mark itself, so the loop ends.
                 for (size_t lAt = lName.find(kMark); lAt != std::string::npos; lAt = lName.find(kMark))
                 {
                     // The cut runs from the mark up to the next namespace symbol, which takes the
                     // number with it: in "c:b_NSclash1:y" the mark is at 3 and the symbol at 12,
                     // leaving "c:b:y".
                     const size_t lRest = lName.find(lSymbol, lAt + kMark.size());
                     // A mark with no symbol after it is not one this pass made: the node and
                     // the nodes below it are left as they are.
                     if (lRest == std::string::npos)
                         return false;
                     lName.erase(lAt, lRest - lAt);
                     SetNodeName(pVisited, lName, lSeparator);
                 }
                 lRenamed = lRenamed || lMarked;
                 return true;
             });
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
            // The split-off namespace is cleaned by the same rules. Passing true keeps this inner
            // call from splitting again and overwriting mNameSpace while it works on it.
            ReplaceNonAlphaNum(mNameSpace, pReplacement, true);
        }
        else
        {
            // Without this, a name that has no namespace would pick up the one of the name before
            // it.
            mNameSpace = "";
        }
    }
    const char lWith = pReplacement && pReplacement[0] ? pReplacement[0] : '_';
    char* lText = pName.Buffer();
    // Works byte by byte in place, so the length stays the same, and a character of two bytes in
    // UTF-8 becomes two replacements.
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

// Names are compared exactly, so "a" and "A" do not clash. A name seen for the first time is
// recorded and the handler is left untouched.
bool EkzRenamingStrategyNumber::Rename(EkzNameHandler& pName)
{
    const std::string lName = pName.GetCurrentName();
    auto lFound = mByName.find(lName);
    std::string lGiven = lName;
    const bool lSeenBefore = lFound != mByName.end();
    if (lSeenBefore)
    {
        // The numbered name is recorded as well, and a number whose name is taken is passed
        // over: "Cube", "Cube", "Cube1" give "Cube", "Cube1", "Cube11".
        const size_t lSeen = lFound->second;
        do
        {
            ++mNames[lSeen].mInstanceCount;
            lGiven = mNames[lSeen].mName + std::to_string(mNames[lSeen].mInstanceCount);
        } while (mByName.count(lGiven) != 0);
        pName.SetCurrentName(lGiven.c_str());
    }
    mNames.push_back(NameCell{lGiven, 0});
    // On both paths lGiven is not in the index yet, so this always adds an entry for the new cell,
    // whose own counter starts at 0.
    mByName.emplace(lGiven, mNames.size() - 1);
    return lSeenBefore;
}

// The records are not carried over, so the clone may give out names that this strategy has already
// given.
EkzRenamingStrategyInterface* EkzRenamingStrategyNumber::Clone()
{
    return new EkzRenamingStrategyNumber;
}
