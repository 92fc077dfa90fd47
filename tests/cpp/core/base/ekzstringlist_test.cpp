/*
 * Checks a list whose entries pair a string with a numeric reference and which can be read from
 * and written to one text joined by tildes. Make fills a list with references counting from 1, and
 * Strings and Text turn a list back into plain values for comparison. The tests cover splitting
 * and joining, index rules, ownership of entries, lookup, sorting and deep copies. Small
 * subclasses override insertion, removal and clearing to show that the higher-level operations go
 * through those three virtual methods, so an override governs them too.
 */
#include "ekzsdk/core/base/ekzstringlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> Strings(const EkzStringList& pList)
{
    std::vector<std::string> lStrings;
    for (int i = 0; i < pList.GetCount(); ++i)
        lStrings.push_back(pList.GetStringAt(i));
    return lStrings;
}

std::string Text(const EkzStringList& pList)
{
    // Starts from a fresh string because GetText appends to what its argument already holds.
    EkzString lText;
    pList.GetText(lText);
    return lText.Buffer();
}

EkzStringList Make(std::initializer_list<const char*> pStrings)
{
    EkzStringList lList;
    // Counting from 1 leaves 0 free, the value lookups give for a missing entry, so a found
    // reference is never mistaken for a failure.
    EkzHandle lReference = 1;
    for (const char* lString : pStrings)
        lList.Add(lString, lReference++);
    return lList;
}

// Refuses every entry, as a read-only list would.
class RefusingList : public EkzStringList
{
public:
    int InsertAt(int, const char*, EkzHandle) override { return -1; }
};

// Keeps only strings that start with an upper-case letter.
class CapitalsList : public EkzStringList
{
public:
    int InsertAt(int pIndex, const char* pString, EkzHandle pReference) override
    {
        // Null is tested first because the next conditions read the first character. Returning -1
        // tells the caller that nothing was stored.
        if (!pString || pString[0] < 'A' || pString[0] > 'Z')
            return -1;
        return EkzStringList::InsertAt(pIndex, pString, pReference);
    }
};

// Records every removal and clearing that reaches the overridable operations.
class RecordingList : public EkzStringList
{
public:
    void RemoveAt(int pIndex) override
    {
        // Logged before the base call, with the index as it was passed, so the log shows positions
        // at the moment of each removal.
        mLog += "R" + std::to_string(pIndex) + " ";
        EkzStringList::RemoveAt(pIndex);
    }
    void Clear() override
    {
        mLog += "C ";
        EkzStringList::Clear();
    }

    std::string mLog;
};
} // namespace

TEST(EkzStringList, SetTextSplitsOnTildes)
{
    const struct
    {
        const char* mText;
        std::vector<std::string> mStrings;
        // For a text that yields entries this is the index of the last one, 2 for three colours.
        // It is 0 for a single entry as well as for none, so only GetCount tells these two apart.
        int mResult;
    } lCases[] = {
        {"red~green~blue", {"red", "green", "blue"}, 2},
        {"a~~b", {"a", "", "b"}, 2},
        {"a~", {"a"}, 0},
        {"a~~", {"a", ""}, 1},
        {"~a", {"", "a"}, 1},
        {"~", {""}, 0},
        {"~~", {"", ""}, 1},
        {"single", {"single"}, 0},
        {"", {}, 0},
        {nullptr, {}, 0},
    };
    for (const auto& lCase : lCases)
    {
        const char* lName = lCase.mText ? lCase.mText : "<null>";
        // Starts with entries carrying references 1 and 2, so the checks also show that SetText
        // replaces the contents and gives its entries reference 0.
        EkzStringList lList = Make({"old", "entries"});
        EXPECT_EQ(lList.SetText(lCase.mText), lCase.mResult) << lName;
        EXPECT_EQ(Strings(lList), lCase.mStrings) << lName;
        for (int i = 0; i < lList.GetCount(); ++i)
            EXPECT_EQ(lList.GetReferenceAt(i), 0u) << lName;
    }
}

TEST(EkzStringList, GetTextJoinsAfterWhatTheTextHolds)
{
    EkzStringList lList;
    lList.SetText("red~green~blue");
    EXPECT_EQ(Text(lList), "red~green~blue");

    EkzString lText("x");
    // Tildes stand between entries only, so none separates "x" from "red".
    lList.GetText(lText);
    EXPECT_STREQ(lText.Buffer(), "xred~green~blue");

    EXPECT_EQ(Text(EkzStringList()), "");
    EXPECT_EQ(Text(Make({"", ""})), "~");
}

TEST(EkzStringList, TextFormReadsItsOwnStringsSafely)
{
    EkzStringList lList = Make({"a~b", "c"});
    // The target is itself an entry of the list. Its old value "c" must be what gets joined: "c" +
    // "a~b" + "~" + "c". Reading the entry while it grows would pick up the joined text.
    lList.GetText(lList[1]);
    EXPECT_STREQ(lList.GetStringAt(1), "ca~b~c");

    // The argument points into an entry that SetText is about to release, so the text has to be
    // copied before the list is emptied.
    EXPECT_EQ(lList.SetText(lList.GetStringAt(0)), 1);
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"a", "b"}));
}

TEST(EkzStringList, InsertAtPlacesEntriesAndRefusesNegativeIndexes)
{
    EkzStringList lList = Make({"a", "b"});
    EXPECT_EQ(lList.InsertAt(-5, "x", 9), -1);
    EXPECT_EQ(lList.GetCount(), 2);
    // An index beyond the end appends and the real position comes back, 2 here; negative indexes
    // are refused instead.
    EXPECT_EQ(lList.InsertAt(99, "end", 3), 2);
    EXPECT_EQ(lList.InsertAt(0, "first", 4), 0);
    EXPECT_EQ(lList.InsertAt(2, "mid", 5), 2);
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"first", "a", "mid", "b", "end"}));
    EXPECT_EQ(lList.GetReferenceAt(2), 5u);
    // A null string is accepted and stored as an empty one, so GetStringAt on a valid index does
    // not give null for it.
    EXPECT_EQ(lList.Add(nullptr, 6), 5);
    EXPECT_STREQ(lList.GetStringAt(5), "");
}

TEST(EkzStringList, EntriesKeepTheirOwnCopyOfTheString)
{
    char lBuffer[] = "shape";
    EkzStringList lList;
    lList.Add(lBuffer, 1);
    lBuffer[0] = 'X';
    EXPECT_STREQ(lList.GetStringAt(0), "shape");
}

TEST(EkzStringList, InvalidIndexesAreRefusedOrHarmless)
{
    EkzStringList lList = Make({"a", "b"});
    // 2 equals the count, the first index past the end.
    for (int lBad : {-1, 2, 50})
    {
        EXPECT_EQ(lList.GetStringAt(lBad), nullptr) << lBad;
        EXPECT_FALSE(lList.SetStringAt(lBad, "z")) << lBad;
        EXPECT_EQ(lList.GetItemAt(lBad), nullptr) << lBad;
        EXPECT_EQ(lList.GetReferenceAt(lBad), 0u) << lBad;
        lList.SetReferenceAt(lBad, 7);
        lList.RemoveAt(lBad);
        // operator[] has to return a reference even for a bad index, so this write goes to a
        // string outside the list; the entries checked below are unchanged.
        lList[lBad] = "scratch";
    }
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(lList.GetReferenceAt(0), 1u);
    EXPECT_EQ(lList.GetReferenceAt(1), 2u);

    EkzStringList lEmpty;
    lEmpty.RemoveLast();
    EXPECT_EQ(lEmpty.GetCount(), 0);
}

TEST(EkzStringList, ChangesEntriesInPlace)
{
    EkzStringList lList = Make({"a", "b"});
    EXPECT_TRUE(lList.SetStringAt(1, "beta"));
    lList.SetReferenceAt(0, 42);
    lList[0] += "lpha";
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(lList.GetItemAt(0)->mReference, 42u);
    EXPECT_TRUE(lList.SetStringAt(0, nullptr));
    EXPECT_STREQ(lList.GetStringAt(0), "");
}

TEST(EkzStringList, RemovesByStringWithCaseAndByEntry)
{
    EkzStringList lList = Make({"red", "green", "red", "blue"});
    EXPECT_FALSE(lList.Remove("Red"));
    EXPECT_TRUE(lList.Remove("red"));
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"green", "red", "blue"}));
    // Only the first match was removed: the "red" still there carries reference 3, not 1.
    EXPECT_EQ(lList.GetReferenceAt(1), 3u);

    EkzStringListItem* lBlue = lList.GetItemAt(2);
    EXPECT_TRUE(lList.Remove(*lBlue));
    // Same text and reference as an entry but a different object. RemoveIt goes by identity, so it
    // finds nothing.
    EkzStringListItem lOutsider("green", 2);
    EXPECT_FALSE(lList.RemoveIt(lOutsider));
    EXPECT_TRUE(lList.RemoveIt(*lList.GetItemAt(0)));
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"red"}));
    lList.RemoveLast();
    EXPECT_EQ(lList.GetCount(), 0);
}

TEST(EkzStringList, AdoptsExistingEntries)
{
    EkzStringList lList = Make({"a", "b"});
    // Allocated with EkzNew because the list takes ownership and releases the entry itself; a
    // local object must not be handed over.
    EkzStringListItem* lItem = EkzNew<EkzStringListItem>("own", 8);
    // A refused entry stays with the caller, which is why the same one can be inserted on the next
    // line.
    EXPECT_EQ(lList.InsertItemAt(-1, *lItem), -1);
    EXPECT_EQ(lList.InsertItemAt(1, *lItem), 1);
    EkzStringListItem* lLast = EkzNew<EkzStringListItem>();
    EXPECT_EQ(lList.AddItem(*lLast), 3);
    EXPECT_EQ(lList.FindItem(lItem), 1);
    EXPECT_EQ(lList.Find(*lLast), 3);
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"a", "own", "b", ""}));
    EXPECT_EQ(lList.GetReferenceAt(3), 0u);
    // The list releases both entries.
}

TEST(EkzStringList, FindsByEntryReferenceAndString)
{
    EkzStringList lList = Make({"red", "green", "red"});
    EkzStringListItem lOutsider("red", 1);
    EXPECT_EQ(lList.FindItem(&lOutsider), -1);
    EXPECT_EQ(lList.FindItem(nullptr), -1);
    // Typed constants select the overload that looks up a reference, not the one that takes a
    // string.
    const EkzHandle lThree = 3;
    const EkzHandle lAbsent = 77;
    EXPECT_EQ(lList.FindIndex(lThree), 2);
    EXPECT_EQ(lList.FindIndex(lAbsent), -1);
    EXPECT_EQ(lList.FindReference("red"), 1u);
    EXPECT_EQ(lList.FindReference("RED"), 0u);
    EXPECT_EQ(lList.FindReference("absent"), 0u);
    EXPECT_EQ(lList.FindIndex("green"), 1);
    EXPECT_EQ(lList.FindIndex("Green"), -1);
}

TEST(EkzStringList, SortsWithoutCaseAndSearchesTheSortedEntries)
{
    EkzStringList lList = Make({"red", "Blue", "green", "alpha", "Delta"});
    lList.Sort();
    // Ignoring case puts "alpha" before "Blue"; comparing bytes would move both capitalised words
    // to the front.
    EXPECT_EQ(Strings(lList), (std::vector<std::string>{"alpha", "Blue", "Delta", "green", "red"}));
    for (const char* lQuery : {"RED", "alpha", "blue", "DELTA", "Green"})
    {
        EkzStringListItem** lSlot = lList.FindEqual(lQuery);
        ASSERT_NE(lSlot, nullptr) << lQuery;
        EXPECT_EQ(strcasecmp((*lSlot)->mString.Buffer(), lQuery), 0);
        // The result points at a slot in the list's own array of entries. "alpha" is in slot 0, so
        // the distance between the two slots is the index.
        EXPECT_EQ(lSlot - lList.FindEqual("alpha"), lList.FindItem(*lSlot));
    }
    EXPECT_EQ(lList.FindEqual("absent"), nullptr);
    EXPECT_EQ(lList.FindEqual(nullptr), nullptr);
    EXPECT_EQ(EkzStringList().FindEqual("a"), nullptr);

    // Given in byte order, capitals first, and not passed through Sort(), which ignores case and
    // would not guarantee this order for an exact search.
    EkzStringList lOrdered = Make({"A", "B", "a", "b"});
    EkzStringListItem** lSlot = lOrdered.FindCaseSensitive("a");
    ASSERT_NE(lSlot, nullptr);
    EXPECT_EQ(lOrdered.FindItem(*lSlot), 2);
    EXPECT_EQ(lOrdered.FindCaseSensitive("C"), nullptr);
}

TEST(EkzStringList, CopiesAreDeepAndIndependent)
{
    EkzStringList lSource = Make({"red", "green"});
    EkzStringList lCopy(lSource);
    // Three entries against the source's two, so assignment must also drop the old surplus.
    EkzStringList lAssigned = Make({"x", "y", "z"});
    lAssigned = lSource;
    EXPECT_EQ(Strings(lCopy), (std::vector<std::string>{"red", "green"}));
    EXPECT_EQ(Strings(lAssigned), (std::vector<std::string>{"red", "green"}));
    EXPECT_EQ(lAssigned.GetReferenceAt(1), 2u);
    lCopy.SetStringAt(0, "changed");
    lCopy.SetReferenceAt(1, 99);
    lAssigned.RemoveAt(0);
    EXPECT_EQ(Strings(lSource), (std::vector<std::string>{"red", "green"}));
    EXPECT_EQ(lSource.GetReferenceAt(1), 2u);
    EXPECT_NE(lCopy.GetItemAt(1), lSource.GetItemAt(1));

    EkzStringList lOther = Make({"red", "green"});
    // Copying a list onto itself must not clear it first, since that would destroy the source.
    lOther.CopyFrom(lOther);
    lOther = lOther;
    EXPECT_EQ(Strings(lOther), (std::vector<std::string>{"red", "green"}));
    EXPECT_EQ(lOther.GetReferenceAt(0), 1u);
}

TEST(EkzStringList, DerivedInsertionRulesApplyToAddAndSetText)
{
    RefusingList lRefusing;
    EXPECT_EQ(lRefusing.Add("a", 1), -1);
    // The overridden InsertAt refuses the three pieces, so the result is 0 and the list stays
    // empty; no -1 is passed on.
    EXPECT_EQ(lRefusing.SetText("a~b~c"), 0);
    EXPECT_EQ(lRefusing.GetCount(), 0);
    lRefusing.CopyFrom(Make({"a", "b"}));
    EXPECT_EQ(lRefusing.GetCount(), 0);

    CapitalsList lCapitals;
    // "Red" goes to index 0 and "Blue" to 1, while "green" and "blue" are refused. The result is
    // the last index filled, not the number of pieces read.
    EXPECT_EQ(lCapitals.SetText("Red~green~Blue~blue"), 1);
    EXPECT_EQ(Strings(lCapitals), (std::vector<std::string>{"Red", "Blue"}));
}

TEST(EkzStringList, ClearReleasesEveryEntry)
{
    EkzStringList lList = Make({"a", "b", "c"});
    lList.Clear();
    EXPECT_EQ(lList.GetCount(), 0);
    EXPECT_EQ(Text(lList), "");
    EXPECT_EQ(lList.Add("d", 4), 0);
}

TEST(EkzStringList, DerivedRemovalAndClearingApplyToEveryRemoveAndReRead)
{
    RecordingList lList;
    lList.SetText("a~b~c~d");
    EXPECT_EQ(lList.mLog, "C ");
    EXPECT_TRUE(lList.Remove("b"));
    EXPECT_TRUE(lList.RemoveIt(*lList.GetItemAt(0)));
    EXPECT_TRUE(lList.Remove(*lList.GetItemAt(1)));
    lList.RemoveLast();
    // The four removals start from a, b, c, d: "b" goes at 1, then "a" at 0, then "d" at 1 of the
    // remaining c, d, and finally "c" at 0. A search that finds nothing never reaches RemoveAt, so
    // the log stays the same.
    EXPECT_EQ(lList.mLog, "C R1 R0 R1 R0 ");
    EXPECT_FALSE(lList.Remove("absent"));
    lList.CopyFrom(Make({"x"}));
    EXPECT_EQ(lList.mLog, "C R1 R0 R1 R0 C ");
    EXPECT_EQ(Strings(lList), std::vector<std::string>{"x"});
}
