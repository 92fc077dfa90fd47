// The animated properties of the handled objects as cache channels.
#include "ekzsdk/fileio/alembic/alembicinterface.h"

#include "ekzsdk/fileio/alembic/internal/ekzalembicgeometryutils.h"
#include "ekzsdk/fileio/alembic/internal/ekzalembicobject.h"
#include "ekzsdk/fileio/alembic/internal/ekzabcschemas.h"

#include <cstring>

// Appends one record per animated property of the wrapper, scalars first and then arrays. The
// position of a record in mProperties is the number that registered ids keep in mChannel, so the
// order must not change once ids have been handed out. mOwner has to be set beforehand, because
// the archive and the geometry helper are reached through it. A second call adds its records
// behind the existing ones.
void AlembicInterface::Channels::AddChannels(EkzAlembicObject* pWrapper)
{
    if (!pWrapper || !mOwner)
        return;
    mObject = pWrapper;
    const EkzAbcArchive& lArchive = mOwner->GetArchive();
    for (EkzAlembicObject::EKind lKind : {EkzAlembicObject::eScalar, EkzAlembicObject::eArray})
        for (int i = 0; i < pWrapper->GetPropertyCount(lKind); ++i)
        {
            const EkzAbcProperty& lProperty = lArchive.GetProperty(pWrapper->GetProperty(lKind, i));
            // A constant property, or one with a single sample, has nothing to play back and gets
            // no channel.
            if (lProperty.IsConstant() || lProperty.mNumSamples <= 1)
                continue;
            PropertyInfo lInfo;
            // This index counts within one kind, so a scalar and an array can both have 0; it has
            // to be read together with mIsArray.
            lInfo.mIndex = i;
            lInfo.mIsArray = lKind == EkzAlembicObject::eArray;
            lInfo.mName = lProperty.mName.c_str();
            // Size of one whole element: a 64-bit float property of extent 3 takes 8 * 3 = 24
            // bytes and has a data length of 3.
            lInfo.mTypeSize = EkzAbcPodBytes(lProperty.mPod) * lProperty.mExtent;
            lInfo.mDataLength = lProperty.mExtent;
            lInfo.mIsFloat =
                lProperty.mPod == eAbcFloat16 || lProperty.mPod == eAbcFloat32 || lProperty.mPod == eAbcFloat64;
            if (lInfo.mIsArray)
            {
                // Points, normals and UVs are served as 32-bit floats, so only arrays of their
                // extent become such channels, and their sizes are those of the floats written.
                const bool lPoints = lProperty.mName == "P" && lProperty.mExtent == 3;
                const bool lNormals = lProperty.mName == "N" && lProperty.mExtent == 3;
                const bool lUVs = lProperty.mName == "U" && lProperty.mExtent == 2;
                unsigned int lLength = 0;
                EkzAlembicGeometryUtils& lGeometry = *mOwner->mGeometryUtils;
                const int lObject = pWrapper->GetPtr();
                bool lSized = false;
                if (lPoints)
                    lSized = lGeometry.GetPointsArraySize(lArchive, lObject, lLength);
                else if (lNormals)
                    lSized = lGeometry.GetNormalsArraySize(lArchive, lObject, lLength);
                else if (lUVs)
                    lSized = lGeometry.GetUVsArraySize(lArchive, lObject, lLength);
                // Any other array is still recorded, but keeps channel type 5 and buffer length 0,
                // and GetChannelBuffer returns false for it.
                if (lPoints || lNormals || lUVs)
                {
                    // These numbers are the cases of the switch in GetChannelBuffer; the two
                    // places must change together.
                    lInfo.mChannelType = lPoints ? 0 : (lNormals ? 1 : 2);
                    // Three floats make 12 bytes for a point or normal and two make 8 for a UV,
                    // whatever precision the property is stored in.
                    lInfo.mTypeSize = 4 * lProperty.mExtent;
                    lInfo.mIsFloat = true;
                    if (lSized)
                        lInfo.mBufferLength = lLength;
                }
            }
            mProperties.push_back(lInfo);
        }
}

// Splits at the last pair of brackets, so brackets inside an object name survive: "/a[1]/b[P]"
// gives "/a[1]/b" and "P".
void AlembicInterface::DecomposeChannelName(const EkzString& pName, EkzString& pObject, EkzString& pProperty)
{
    const std::string lName = pName.Buffer();
    pObject = lName.c_str();
    pProperty = "";
    const size_t lOpen = lName.rfind('[');
    const size_t lClose = lName.rfind(']');
    // A last "]" ahead of the last "[" closes nothing: the name is all object.
    if (lOpen == std::string::npos || lClose == std::string::npos || lClose < lOpen)
        return;
    pObject = lName.substr(0, lOpen).c_str();
    pProperty = lName.substr(lOpen + 1, lClose - lOpen - 1).c_str();
}

// Moves mCurrentObject as a side effect, and callers rely on that to reach the matching wrapper
// afterwards. An id out of range leaves the current object as it was. An id registered for an
// unknown property makes its object current but still gives null.
const AlembicInterface::Channels::PropertyInfo* AlembicInterface::Resolve(unsigned int pChannel)
{
    int lChannel = -1;
    if (pChannel < mChannelIds.size())
    {
        mCurrentObject = mChannelIds[pChannel].mObjectIndex;
        lChannel = mChannelIds[pChannel].mChannel;
    }
    if (mCurrentObject < 0 || mCurrentObject >= static_cast<int>(mChannels.size()) || lChannel < 0)
        return nullptr;
    const Channels* lRecord = mChannels[static_cast<size_t>(mCurrentObject)];
    if (!lRecord || lChannel >= static_cast<int>(lRecord->mProperties.size()))
        return nullptr;
    return &lRecord->mProperties[static_cast<size_t>(lChannel)];
}

// Registers ids on demand: an id is a position in mChannelIds, and asking for the same name again
// finds the same entry. Since 0 is a valid id as well as the value set on failure, only the return
// value tells them apart.
bool AlembicInterface::GetChannelIdFromName(const char* pName, unsigned int& pChannel)
{
    pChannel = 0;
    if (!pName || !*pName)
        return false;
    EkzString lObject;
    EkzString lProperty;
    DecomposeChannelName(pName, lObject, lProperty);
    FillNameMap();
    const auto lFound = mNameToIndex.find(lObject.Buffer());
    if (lFound == mNameToIndex.end() || lFound->second < 0 || lFound->second >= GetObjectCount())
        return false;
    mCurrentObject = lFound->second;
    int lChannel = -1;
    // The range check above is against the wrapper count, so mChannels needs an entry for every
    // wrapper, which may be null.
    const Channels* lRecord = mChannels[static_cast<size_t>(mCurrentObject)];
    // With equal property names the first record wins, so a scalar is found ahead of an array. If
    // no name matches, lChannel stays -1 and the lookup still succeeds: the object becomes
    // current, and GetNumChannels can then be asked about it.
    for (size_t i = 0; lRecord && i < lRecord->mProperties.size(); ++i)
        if (lRecord->mProperties[i].mName == lProperty)
        {
            lChannel = static_cast<int>(i);
            break;
        }
    for (size_t i = 0; i < mChannelIds.size(); ++i)
        if (mChannelIds[i].mObjectIndex == mCurrentObject && mChannelIds[i].mChannel == lChannel)
        {
            pChannel = static_cast<unsigned int>(i);
            return true;
        }
    mChannelIds.push_back({mCurrentObject, lChannel});
    pChannel = static_cast<unsigned int>(mChannelIds.size() - 1);
    return true;
}

// Counts the records of the current object, not the registered ids, so the result is no upper
// bound for an id.
unsigned int AlembicInterface::GetNumChannels()
{
    const Channels* lRecord = GetChannels(mCurrentObject);
    return lRecord ? static_cast<unsigned int>(lRecord->mProperties.size()) : 0;
}

bool AlembicInterface::GetChannelName(unsigned int pChannel, EkzString& pName)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    if (!lInfo)
        return false;
    // This is the bare property name, without the object part that GetChannelIdFromName needs to
    // find it again.
    pName = lInfo->mName;
    return true;
}

unsigned int AlembicInterface::GetChannelNumSamples(unsigned int pChannel)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    if (!lInfo)
        return 0;
    // Resolve has just made the channel's object current, so this must come after it.
    const EkzAlembicObject* lWrapper = mObjects[static_cast<size_t>(mCurrentObject)];
    const int lProperty = lWrapper->GetProperty(lInfo->mIsArray ? EkzAlembicObject::eArray : EkzAlembicObject::eScalar,
                                                lInfo->mIndex);
    return lProperty >= 0 ? mArchive->GetProperty(lProperty).mNumSamples : 0;
}

bool AlembicInterface::GetChannelStartEnd(unsigned int pChannel, EkzTime& pStart, EkzTime& pEnd)
{
    if (!Resolve(pChannel))
        return false;
    const EkzAlembicObject* lWrapper = mObjects[static_cast<size_t>(mCurrentObject)];
    // The range belongs to the whole object, so its channels all report the same start and end.
    pStart = lWrapper->GetStartTime();
    pEnd = lWrapper->GetEndTime();
    return true;
}

unsigned int AlembicInterface::GetChannelTypeSize(unsigned int pChannel)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    return lInfo ? lInfo->mTypeSize : 0;
}

unsigned int AlembicInterface::GetChannelDataLength(unsigned int pChannel)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    return lInfo ? lInfo->mDataLength : 0;
}

unsigned int AlembicInterface::GetChannelBufferLength(unsigned int pChannel)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    return lInfo ? lInfo->mBufferLength : 0;
}

bool AlembicInterface::GetChannelTypeIsFloat(unsigned int pChannel)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    return lInfo && lInfo->mIsFloat;
}

// The caller must pass exactly the element count of the sample, and pValues must have room for it:
// 8 points need 24 floats. Another count fails instead of being cut short.
bool AlembicInterface::GetChannelBuffer(unsigned int pChannel, float* pValues, unsigned int pElements,
                                        const EkzTime& pTime)
{
    const Channels::PropertyInfo* lInfo = Resolve(pChannel);
    int lObject = -1;
    if (!lInfo || !GetObjByIndex(mCurrentObject, lObject))
        return false;
    const double lSeconds = pTime.GetSecondDouble();
    unsigned int lCount = pElements;
    switch (lInfo->mChannelType)
    {
    case 0:
        // Without a kept hierarchy no parent nodes carry the transforms, so they are baked into
        // the values.
        return mGeometryUtils->GetPointsArray(*mArchive, lObject, pValues, lCount, !mKeepHierarchy, lSeconds);
    case 1:
        return mGeometryUtils->GetNormalsArray(*mArchive, lObject, pValues, lCount, !mKeepHierarchy, lSeconds);
    case 2:
        return mGeometryUtils->GetUVsArray(*mArchive, lObject, pValues, lCount, !mKeepHierarchy, lSeconds);
    default:
        return false;
    }
}
