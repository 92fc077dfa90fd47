/*
 * Turns the parts of an option-table entry into EkzCommonIOOption rows, so that a table can be
 * written as a list of calls. The helpers build on one another: Group fills a zeroed row, Option
 * takes that row and adds type, default and items, and Limited takes Option's row and adds a
 * range. A default travels as a Value, which records its kind beside the payload. Rows keep the
 * pointers they are given, so names, labels, switches and data types have to outlive them.
 */
#ifndef EKZSDK_FILEIO_INTERNAL_EKZIOOPTIONROWS_H
#define EKZSDK_FILEIO_INTERNAL_EKZIOOPTIONROWS_H

// The helpers that write option tables as rows: the common options and every format's group.
#include "ekzsdk/fileio/ekziosettingscommon.h"

namespace EkzIORows
{
typedef EkzCommonIOOption Row;

const Row::EBuilder G = Row::eGroups;
const Row::EBuilder O = Row::eOptions;
const Row::EBuilder R = Row::eReadWrite;

const EkzUInt32 kNotSavable = EkzPropertyFlags::eNotSavable;
const EkzUInt32 kUIDisabled = EkzPropertyFlags::eUIDisabled;
const EkzUInt32 kUIBoolGroup = EkzPropertyFlags::eUIBoolGroup;
const EkzUInt32 kUIExpanded = EkzPropertyFlags::eUIExpanded;
const EkzUInt32 kUINoCaption = EkzPropertyFlags::eUINoCaption;
const EkzUInt32 kUIPanel = EkzPropertyFlags::eUIPanel;
const EkzUInt32 kUILeftLabel = EkzPropertyFlags::eUILeftLabel;
const EkzUInt32 kUIHidden = EkzPropertyFlags::eUIHidden;

// A row's default, written as the literal of its kind.
struct Value
{
    Value() : mKind(Row::eNoValue), mBool(false), mInt(0), mDouble(0.0), mText(nullptr) {}
    Value(bool pValue) : mKind(Row::eBoolValue), mBool(pValue), mInt(0), mDouble(0.0), mText(nullptr) {}
    Value(int pValue) : mKind(Row::eIntValue), mBool(false), mInt(pValue), mDouble(0.0), mText(nullptr) {}
    Value(double pValue) : mKind(Row::eDoubleValue), mBool(false), mInt(0), mDouble(pValue), mText(nullptr) {}
    // A string literal picks this overload; without it the pointer would convert to bool and the
    // default would become true.
    Value(const char* pValue) : mKind(Row::eTextValue), mBool(false), mInt(0), mDouble(0.0), mText(pValue) {}

    Row::EValueKind mKind;
    bool mBool;
    int mInt;
    double mDouble;
    const char* mText;
};
const Value None{};

// Time zero.
inline Value TimeZero()
{
    // No payload is needed for time zero, the kind alone tells it from an empty Value.
    Value lValue;
    lValue.mKind = Row::eTimeValue;
    return lValue;
}

inline Row Group(Row::EBuilder pBuilder, const char* pParent, const char* pName, const char* pLabel,
          const char* pSwitches, EkzUInt32 pExtraFlags = 0)
{
    // Zeroing keeps mHasLimits false and the default fields empty for rows that do not set them
    // later.
    Row lRow = {};
    lRow.mBuilder = pBuilder;
    lRow.mParent = pParent;
    lRow.mName = pName;
    lRow.mGroup = true;
    lRow.mDataType = &EkzStringDT;
    lRow.mLabel = pLabel;
    lRow.mValueKind = Row::eNoValue;
    lRow.mSwitches = pSwitches;
    lRow.mExtraFlags = pExtraFlags;
    lRow.mItems = Row::eNoItems;
    return lRow;
}

inline Row Option(Row::EBuilder pBuilder, const char* pParent, const char* pName, const EkzDataType& pType,
           const char* pLabel, const Value& pDefault, const char* pSwitches, EkzUInt32 pExtraFlags = 0,
           Row::EItems pItems = Row::eNoItems)
{
    Row lRow = Group(pBuilder, pParent, pName, pLabel, pSwitches, pExtraFlags);
    lRow.mGroup = false;
    lRow.mDataType = &pType;
    lRow.mValueKind = pDefault.mKind;
    lRow.mBool = pDefault.mBool;
    lRow.mInt = pDefault.mInt;
    lRow.mDouble = pDefault.mDouble;
    lRow.mText = pDefault.mText;
    lRow.mItems = pItems;
    return lRow;
}

// Limits are doubles for integer options too: default 5 with limits 0 and 10 gives mInt 5, mMin
// 0.0 and mMax 10.0. The default is not checked against them.
inline Row Limited(Row::EBuilder pBuilder, const char* pParent, const char* pName, const EkzDataType& pType,
            const char* pLabel, const Value& pDefault, double pMin, double pMax, const char* pSwitches)
{
    Row lRow = Option(pBuilder, pParent, pName, pType, pLabel, pDefault, pSwitches);
    lRow.mHasLimits = true;
    lRow.mMin = pMin;
    lRow.mMax = pMax;
    return lRow;
}

} // namespace EkzIORows

#endif
