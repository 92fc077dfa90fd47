// One layer-element record of version-7 files, both directions: its head, then the arrays of its
// kind.
#include "ekzsdk/fileio/ekz/internal/ekzrecordlayerelement.h"

#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekz/ekzlayerelementtokens.h"
#include "ekzsdk/fileio/ekz/internal/ekzlayerarrayview.h"
#include "ekzsdk/fileio/ekz/internal/ekzreadcontext.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordfields.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordgeometry.h"
#include "ekzsdk/fileio/ekz/internal/ekzrecordvalues.h"
#include "ekzsdk/fileio/ekz/internal/ekzwritecontext.h"
#include "ekzsdk/scene/geometry/ekzgeometry.h"
#include "ekzsdk/scene/geometry/ekzlayerelementuserdata.h"
#include "ekzsdk/scene/geometry/ekzshape.h"
#include "ekzsdk/utils/ekzscenecheckutility.h"

#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
// Vector components as plain doubles: the layer types hold nothing but their components.
static_assert(sizeof(EkzVector4) == 4 * sizeof(double), "vector layout");
static_assert(sizeof(EkzVector2) == 2 * sizeof(double), "vector layout");
// ReadVectors fills items through a double pointer, and the colour and UV writes pass a bare count
// of doubles from the first component on. Padding or a narrower component type would break both.
static_assert(sizeof(EkzColor) == 4 * sizeof(double), "colour layout");

// The three direction kinds share their layout; only their field names differ.
struct VectorFields
{
    const char* mValues;
    // The w components travel in an array of their own, beside the three-component values, and
    // only in records of version 102 and up.
    const char* mW;
    const char* mIndex;
};

// Row order must follow the enum order eNormal, eBiNormal, eTangent, because FieldsOf finds a row
// by subtraction.
const VectorFields kVectorFields[3] = {
    {EkzFields::kNormals, EkzFields::kNormalsW, EkzFields::kNormalsIndex},
    {EkzFields::kBinormals, EkzFields::kBinormalsW, EkzFields::kBinormalsIndex},
    {EkzFields::kTangents, EkzFields::kTangentsW, EkzFields::kTangentsIndex}};

// Valid for the three direction kinds only: eNormal gives row 0, and the two others must follow it
// directly in the enum.
const VectorFields& FieldsOf(EkzLayerElement::EType pKind)
{
    return kVectorFields[pKind - EkzLayerElement::eNormal];
}

// A range test, so the texture channels must stay one unbroken run in the enum. A channel added
// outside the two ends would not be taken for a texture by the readers here.
bool IsTextureKind(EkzLayerElement::EType pKind)
{
    return pKind >= EkzLayerElement::eTextureDiffuse && pKind <= EkzLayerElement::eTextureDisplacementVector;
}

// Tells whether item counts can be derived from the geometry. Null and any other geometry class
// give false: CheckValueCount then skips its test, ExpectedCount answers -1, and a strict
// ReadIndexArray reads nothing.
bool IsCheckedGeometry(const EkzGeometryBase* pGeometry)
{
    return pGeometry && (pGeometry->Is<EkzGeometry>() || pGeometry->Is<EkzShape>());
}

// Index texts by kind; kinds outside the table have none.
const char* IndexArrayName(EkzLayerElement::EType pKind)
{
    // The result serves as the name in error reports, not as the field to read. A null result
    // silences the report in ReadIndexArray, but the element is still cleared there.
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        return EkzFields::kNormalsIndex;
    case EkzLayerElement::eBiNormal:
        return EkzFields::kBinormalsIndex;
    case EkzLayerElement::eTangent:
        return EkzFields::kTangentsIndex;
    case EkzLayerElement::eMaterial:
        return EkzFields::kMaterials;
    case EkzLayerElement::ePolygonGroup:
        return EkzFields::kPolygonGroup;
    case EkzLayerElement::eUV:
        return EkzFields::kUVIndex;
    case EkzLayerElement::eVertexColor:
        return "VertexColorsIndex";
    case EkzLayerElement::eUserData:
        return EkzFields::kUserData;
    default:
        // Every channel's ids are reported alike.
        return IsTextureKind(pKind) ? "Texture" : nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Read

void ReadElementHead(EkzIO& pFile, EkzLayerElement& pElement, int& pVersion, bool pNameAlways)
{
    // A missing version reads as 0, which leaves the name unread unless pNameAlways is set.
    // Version 100 skips the name too; 101 reads it.
    pVersion = pFile.FieldReadI(EkzFields::kVersion, 0);
    if (pVersion > 100 || pNameAlways)
        pElement.SetName(EkzObject::StripPrefix(pFile.FieldReadS(EkzFields::kName, "")).Buffer());
    // Both modes have to be set before any array is read: the count and bound checks further down
    // take them from the element.
    pElement.SetMappingMode(
        ConvertMappingModeToken(pFile.FieldReadC(EkzFields::kMappingInformationType, "")));
    pElement.SetReferenceMode(
        ConvertReferenceModeToken(pFile.FieldReadC(EkzFields::kReferenceInformationType, "")));
}

// Returns the number of items stored. pPresent tells a missing field from an empty one: a missing
// field leaves pArray untouched, while a field that yields no items clears it.
template <class T>
int ReadValues(EkzIO& pFile, const char* pName, EkzLayerElementArrayTemplate<T>& pArray, bool& pPresent)
{
    pPresent = pFile.FieldReadBegin(pName);
    if (!pPresent)
        return 0;
    int lN = 0;
    // Flags need a path of their own: a file byte may hold any value, and copying such bytes
    // straight into bools would give objects that are neither true nor false. The test against 0
    // normalises them.
    if constexpr (std::is_same<T, bool>::value)
    {
        std::vector<unsigned char> lStore;
        // Flags are bytes in the file: any byte but 0 is set.
        const unsigned char* lBytes = EkzGeometryRecord::ReadFlagArray(pFile, lN, lStore);
        // Without data the count is forced to 0, so that no stale count is returned and the array
        // is cleared below.
        lN = lBytes ? lN : 0;
        if (lN > 0)
        {
            EkzLayerArrayView<T> lView(pArray, lN);
            // If the view has no storage to offer, the count drops to 0 as well, so the caller is
            // not told of items that were not stored.
            lN = lView.Items() ? lN : 0;
            for (int i = 0; i < lN; ++i)
                lView.Items()[i] = lBytes[i] != 0;
        }
    }
    else
    {
        std::vector<T> lStore;
        // ReadArray hands back items already of type T, so a plain byte copy is enough; T has to
        // stay a simple number type for that.
        const T* lValues = EkzGeometryRecord::ReadArray(pFile, lN, lStore);
        lN = lValues ? lN : 0;
        if (lN > 0)
        {
            EkzLayerArrayView<T> lView(pArray, lN);
            lN = lView.Items() ? lN : 0;
            if (lN > 0)
                std::memcpy(static_cast<void*>(lView.Items()), lValues, sizeof(T) * static_cast<size_t>(lN));
        }
    }
    // The view has gone out of scope by now, so the array is cleared with no view of it still
    // open.
    if (lN <= 0)
        pArray.Clear();
    pFile.FieldReadEnd();
    return lN;
}

// Reads an index array and, in strict mode, accepts it whole or not at all: a wrong count or a
// single index out of range clears the entire element, not just its indices, and returns 0. The
// element's modes and its direct array must be read beforehand, since the bounds come from them.
int ReadIndexArray(EkzReadContext& pContext, const char* pName, EkzGeometryBase& pGeometry,
                   EkzLayerElement& pElement, EkzLayerElementArrayTemplate<int>& pIndices, int pDirectCount,
                   EkzLayerElement::EType pKind)
{
    EkzIO& lFile = pContext.File();
    bool lPresent = false;
    // Outside strict mode the indices are taken as the file has them, with neither count nor range
    // compared.
    if (!pContext.mStrict)
        return ReadValues(lFile, pName, pIndices, lPresent);
    // There is no item count to hold the indices against, so the field is not even opened and
    // pIndices stays as it was.
    if (!IsCheckedGeometry(&pGeometry))
        return 0;
    const EkzLayerElement::EMappingMode lMapping = pElement.GetMappingMode();
    const int lExpected = EkzSceneCheckUtility::ExpectedNbItems(&pGeometry, lMapping);
    const bool lDirect = pElement.GetReferenceMode() == EkzLayerElement::eDirect;
    // A shape with indices gets two relaxations: -1 is allowed for every mapping, and the array
    // may hold more entries than expected, though not fewer.
    const bool lShape = pGeometry.Is<EkzShape>() && !lDirect;
    // The lower bound is inclusive, so -1 passes as an entry that names no value for these
    // mappings. For the remaining mappings on a geometry that is not a shape, the lowest index is
    // 0.
    const int lLower = lShape || lMapping == EkzLayerElement::eByPolygonVertex ||
                               lMapping == EkzLayerElement::eByPolygon || lMapping == EkzLayerElement::eByEdge
                           ? -1
                           : 0;
    // Polygon groups are group numbers and texture ids of one texture for all may name any
    // texture: neither points into the element's own values.
    int lUpper = lDirect ? lExpected : pDirectCount;
    // The upper bound is exclusive: with 8 direct values, index 7 passes and 8 fails. Textures
    // must not keep the default bound, because ReadTextureElement passes 0 as the direct count and
    // every id from 0 up would fail; outside eAllSame they are bounded by the expected item count
    // instead.
    if (pKind == EkzLayerElement::ePolygonGroup ||
        (IsTextureKind(pKind) && lMapping == EkzLayerElement::eAllSame))
        lUpper = std::numeric_limits<int>::max();
    else if (IsTextureKind(pKind))
        lUpper = lExpected;
    // A missing field is no error here: nothing is reported and the element keeps what it has.
    if (!lFile.FieldReadBegin(pName))
        return 0;
    int lCount = 0;
    std::vector<int> lStore;
    const int* lValues = EkzGeometryRecord::ReadArray(lFile, lCount, lStore);
    // A field that is present but yields no data goes on as an empty array, so it still has to
    // pass the count test.
    if (!lValues)
        lCount = 0;
    const char* lArray = IndexArrayName(pKind);
    // With 12 expected items, a mesh needs exactly 12 indices, while an indexed shape passes with
    // 12 or 15 but not with 11. Version-5 layers pass with any count, though their values are
    // still range-checked below.
    const bool lCountOk = pContext.mVersion5Layers || (lShape ? lCount >= lExpected : lCount == lExpected);
    // Only reported at this point; the clearing waits until after the range loop, so a bad index
    // in an array of the wrong length is reported too.
    if (!lCountOk && lArray)
        pContext.ReportCount(lArray);
    // Checked where they lie in the file: nothing out of bounds ever reaches the element.
    for (int i = 0; i < lCount; ++i)
    {
        if (lValues[i] < lLower || lValues[i] >= lUpper)
        {
            // The field was opened above, so each early return has to close it first, or the next
            // read would start inside this one.
            lFile.FieldReadEnd();
            if (lArray)
                pContext.mStatus.SetCode(
                    EkzStatus::eIndexOutOfRange,
                    "[LayerElement] Bad value in array (%s) would cause an out of bounds access", lArray);
            pElement.Clear();
            return 0;
        }
    }
    // Reached when all values are in range but the count is wrong. Kinds without a report name are
    // cleared here as well, just without a message.
    if (!lCountOk)
    {
        lFile.FieldReadEnd();
        pElement.Clear();
        return 0;
    }
    // An empty array that passed the count test leaves pIndices as it is, unlike ReadValues, which
    // clears its target.
    if (lCount > 0)
    {
        EkzLayerArrayView<int> lView(pIndices, lCount);
        if (lView.Items())
            std::memcpy(lView.Items(), lValues, sizeof(int) * static_cast<size_t>(lCount));
    }
    lFile.FieldReadEnd();
    return lCount;
}

// Compares the items the file held with what the mapping calls for, and clears the element on a
// mismatch. For a direct element with 12 expected items, 10 read items are reported. For an
// eIndexToDirect element the expected number is pDirectCount itself, so the test only asks whether
// everything read was also stored.
void CheckValueCount(EkzReadContext& pContext, EkzGeometryBase& pGeometry, EkzLayerElement& pElement,
                     int pItems, int pDirectCount, const char* pText)
{
    // A shape holds only its changed points until it is rebuilt: its direct arrays are checked
    // against its base then.
    if (!pContext.mStrict || pContext.mVersion5Layers || !IsCheckedGeometry(&pGeometry) ||
        pGeometry.Is<EkzShape>())
        return;
    if (pItems != EkzLayerElementRecord::ExpectedCount(&pGeometry, &pElement, pDirectCount))
    {
        // The callers that go on to read indices ask for the reference mode and the direct count
        // anew, so they work with the element as Clear leaves it.
        pContext.ReportCount(pText);
        pElement.Clear();
    }
}

// Splits a flat array of doubles into items of pWidth components. Vector must consist of doubles
// only and hold at least pWidth of them, or four when pWidth is 3, because w is written too. A
// missing field leaves pArray untouched.
template <class Vector>
int ReadVectors(EkzIO& pFile, const char* pName, EkzLayerElementArrayTemplate<Vector>& pArray, int pWidth,
                bool& pPresent)
{
    pPresent = pFile.FieldReadBegin(pName);
    if (!pPresent)
        return 0;
    int lN = 0;
    std::vector<double> lStore;
    const double* lValues = EkzGeometryRecord::ReadArray(pFile, lN, lStore);
    // Integer division drops an incomplete last item: 10 doubles at width 3 give 3 vectors, and
    // the tenth is ignored.
    const int lItems = lValues ? lN / pWidth : 0;
    if (lItems > 0)
    {
        EkzLayerArrayView<Vector> lView(pArray, lItems);
        Vector* lTo = lView.Items();
        for (int i = 0; lTo && i < lItems; ++i)
        {
            // Treating the item as an array of doubles rests on the size asserts at the top.
            double* lAt = reinterpret_cast<double*>(&lTo[i]);
            for (int c = 0; c < pWidth; ++c)
                lAt[c] = lValues[i * pWidth + c];
            // Vectors of three components are directions: their w is 1.
            if (pWidth == 3)
                lAt[3] = 1.0;
        }
    }
    else
        pArray.Clear();
    pFile.FieldReadEnd();
    // This is the count found in the file, even if the view offered no storage. CheckValueCount
    // sets it against the array's own count for eIndexToDirect elements.
    return lItems;
}

// Shared by normals, binormals and tangents. The steps build on each other: the vectors come first
// with w set to 1, then the stored w values replace it, then the count is checked, and the indices
// come last because their upper bound is the direct count.
void ReadVectorElement(EkzReadContext& pContext, EkzGeometryBase& pGeometry,
                       EkzLayerElementTemplate<EkzVector4>& pElement, EkzLayerElement::EType pKind,
                       int pVersion)
{
    EkzIO& lFile = pContext.File();
    const VectorFields& lFields = FieldsOf(pKind);
    bool lPresent = false;
    const int lVectors = ReadVectors(lFile, lFields.mValues, pElement.GetDirectArray(), 3, lPresent);
    // Version 101 records keep the w of 1 that ReadVectors set. Without vectors there is nothing
    // to attach w values to, so the array is not opened.
    if (pVersion > 101 && lPresent && lVectors > 0 && lFile.FieldReadBegin(lFields.mW))
    {
        int lN = 0;
        std::vector<double> lStore;
        const double* lW = EkzGeometryRecord::ReadArray(lFile, lN, lStore);
        if (!lW)
            lN = 0;
        // A wrong number of w values is reported, but the element stays. With 4 vectors and 3
        // values, the first three are replaced and the fourth keeps its 1; surplus values are
        // ignored.
        if (lN != lVectors && pContext.mStrict)
            pContext.ReportCount(lFields.mW);
        EkzLayerArrayView<EkzVector4> lView(pElement.GetDirectArray(), lVectors);
        for (int i = 0; lView.Items() && i < lVectors && i < lN; ++i)
            lView.Items()[i].mData[3] = lW[i];
        lFile.FieldReadEnd();
    }
    // Only a field that exists is checked, so a record without vectors is not reported as having a
    // wrong count.
    if (lPresent)
        CheckValueCount(pContext, pGeometry, pElement, lVectors, pElement.GetDirectArray().GetCount(),
                        lFields.mValues);
    // Any reference mode but eDirect brings indices here, eIndex included, whereas colours and UVs
    // read them for eIndexToDirect alone. Version-5 layers have their direction indices passed
    // over.
    if (pElement.GetReferenceMode() != EkzLayerElement::eDirect && !pContext.mVersion5Layers)
        ReadIndexArray(pContext, lFields.mIndex, pGeometry, pElement, pElement.GetIndexArray(),
                       pElement.GetDirectArray().GetCount(), pKind);
}

// Texture records name their textures by id; the textures themselves come from connections.
void ReadTextureElement(EkzReadContext& pContext, EkzGeometryBase& pGeometry, EkzLayerElementTexture& pElement,
                        EkzLayerElement::EType pKind)
{
    EkzIO& lFile = pContext.File();
    const char* lBlend = lFile.FieldReadC("BlendMode", "");
    // Texture records are the only ones that keep "Translucent" as itself.
    pElement.SetBlendMode(std::strcmp(lBlend, "Translucent") == 0 ? EkzLayerElementTexture::eTranslucent
                                                                   : ConvertBlendModeToken(lBlend));
    // A record without this field gets alpha 0.
    pElement.SetAlpha(lFile.FieldReadD("TextureAlpha", 0.0));
    // The 0 stands for no direct values; ReadIndexArray does not use it as a bound for texture
    // kinds.
    if (pElement.GetReferenceMode() != EkzLayerElement::eDirect)
        ReadIndexArray(pContext, "TextureId", pGeometry, pElement, pElement.GetIndexArray(), 0, pKind);
}

// ---------------------------------------------------------------------------------------------
// Write

int NormalRecordVersion(const EkzWriteContext& pContext)
{
    // Decides whether w values are written: target 201399 gives version 101 without them, 201400
    // gives 102 with them. ReadVectorElement draws the same line when it looks for w only above
    // 101.
    return pContext.ExportTarget() > 201399 ? 102 : 101;
}

// Leaves the record's field and block open so that the arrays can follow inside; each call needs a
// matching WriteElementTail. pVersion has to describe the arrays written next, since the reader
// picks their form by it.
void WriteElementHead(EkzIO& pFile, const EkzLayerElement& pElement, const char* pRecord, int pTypedIndex,
                      int pVersion)
{
    pFile.FieldWriteBegin(pRecord);
    pFile.FieldWriteI(pTypedIndex);
    pFile.FieldWriteBlockBegin();
    // The versions passed in are 101 or 102, both above 100, so the reader will pick up the name
    // written next.
    pFile.FieldWriteI(EkzFields::kVersion, pVersion);
    pFile.FieldWriteS(EkzFields::kName, pElement.GetName());
    pFile.FieldWriteC(EkzFields::kMappingInformationType, GetMappingModeToken(pElement.GetMappingMode()));
    pFile.FieldWriteC(EkzFields::kReferenceInformationType,
                      GetReferenceModeToken(pElement.GetReferenceMode()));
}

// Closes what WriteElementHead opened, in reverse order: the block first, then the record's field.
void WriteElementTail(EkzIO& pFile)
{
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
}

// These overloads let WriteValueArray pick the value writer from the array's item type. An array
// of another item type needs its own overload before it can be written that way.
void WriteArrayValue(EkzIO& pFile, int pCount, const int* pValues)
{
    EkzRecordValues::WriteI(pFile, pCount, pValues);
}

void WriteArrayValue(EkzIO& pFile, int pCount, const double* pValues)
{
    EkzRecordValues::WriteD(pFile, pCount, pValues);
}

void WriteArrayValue(EkzIO& pFile, int pCount, const bool* pValues)
{
    EkzRecordValues::WriteB(pFile, pCount, pValues);
}

void WriteArrayValue(EkzIO& pFile, int pCount, const float* pValues)
{
    EkzRecordValues::WriteF(pFile, pCount, pValues);
}

template <class T>
void WriteValueArray(EkzIO& pFile, const char* pName, EkzLayerElementArrayTemplate<T>& pArray)
{
    EkzLayerArrayView<T> lView(pArray, EkzLayerElementArray::eReadLock);
    // An empty array leaves no field at all, so on reading it counts as missing rather than as
    // empty.
    if (lView.Count() <= 0)
        return;
    pFile.FieldWriteBegin(pName);
    WriteArrayValue(pFile, lView.Count(), lView.Items());
    pFile.FieldWriteEnd();
}

// Writes the mirror image of ReadVectorElement: the values, then w for version 102 and up, then
// the indices. pVersion must be the one given to WriteElementHead, or the reader would look for w
// values that are not there or miss those that are.
void WriteVectorElement(EkzIO& pFile, EkzLayerElementTemplate<EkzVector4>& pElement,
                        const VectorFields& pFields, int pVersion)
{
    EkzLayerArrayView<EkzVector4> lView(pElement.GetDirectArray(), EkzLayerElementArray::eReadLock);
    if (lView.Count() > 0)
    {
        pFile.FieldWriteBegin(pFields.mValues);
        // Three components are written per vector, with a stride of a whole EkzVector4 so that the
        // w in between is stepped over. The count test above also guards the access to item 0.
        EkzRecordValues::WriteD(pFile, lView.Count(), lView.Items()[0].mData, 3,
                                static_cast<int>(sizeof(EkzVector4)));
        pFile.FieldWriteEnd();
        if (pVersion >= 102)
        {
            pFile.FieldWriteBegin(pFields.mW);
            // Starting at the first w with the same stride picks out one double per vector, so
            // both arrays describe the same number of vectors.
            EkzRecordValues::WriteD(pFile, lView.Count(), &lView.Items()[0].mData[3], 1,
                                    static_cast<int>(sizeof(EkzVector4)));
            pFile.FieldWriteEnd();
        }
    }
    if (pElement.GetReferenceMode() != EkzLayerElement::eDirect)
        WriteValueArray(pFile, pFields.mIndex, pElement.GetIndexArray());
}

// Each column becomes a block of its own with type, name and values. The type goes out by name,
// because ReadUserDataRecord looks it up by name and has to know all columns before it can create
// the element.
void WriteUserDataElement(EkzIO& pFile, EkzLayerElementUserData& pElement)
{
    pFile.FieldWriteI(EkzFields::kUserDataId, pElement.GetId());
    const int lColumns = pElement.GetDirectArrayCount();
    for (int i = 0; i < lColumns; ++i)
    {
        const EkzDataType& lType = pElement.GetDataType(i);
        pFile.FieldWriteBegin(EkzFields::kUserDataArray);
        pFile.FieldWriteBlockBegin();
        pFile.FieldWriteS(EkzFields::kUserDataType, lType.GetName() ? lType.GetName() : "");
        // A column without a name is written with the empty name, not as a missing value.
        const char* lName = pElement.GetDataName(i);
        pFile.FieldWriteS(EkzFields::kUserDataName, lName ? lName : "");
        void* lArray = pElement.GetDirectArrayVoid(i);
        // A column without an array is treated as undefined and gets its type and name but no
        // values. Its block is still written, so the columns after it keep their positions.
        switch (lArray ? lType.GetType() : eEkzUndefined)
        {
        case eEkzBool:
            WriteValueArray(pFile, EkzFields::kUserData,
                            *static_cast<EkzLayerElementArrayTemplate<bool>*>(lArray));
            break;
        case eEkzInt:
            WriteValueArray(pFile, EkzFields::kUserData,
                            *static_cast<EkzLayerElementArrayTemplate<int>*>(lArray));
            break;
        case eEkzFloat:
            WriteValueArray(pFile, EkzFields::kUserData,
                            *static_cast<EkzLayerElementArrayTemplate<float>*>(lArray));
            break;
        case eEkzDouble:
            WriteValueArray(pFile, EkzFields::kUserData,
                            *static_cast<EkzLayerElementArrayTemplate<double>*>(lArray));
            break;
        default:
            break;
        }
        pFile.FieldWriteBlockEnd();
        pFile.FieldWriteEnd();
    }
    // Indices follow for eIndexToDirect only, the same condition under which ReadUserDataRecord
    // asks for them.
    if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        WriteValueArray(pFile, EkzFields::kUserDataIndex, pElement.GetIndexArray());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Read

int EkzLayerElementRecord::ExpectedCount(const EkzGeometryBase* pGeometry, const EkzLayerElement* pElement,
                                         int pDirectCount)
{
    // -1 means that no expectation can be formed; it is not a count to compare with.
    if (!IsCheckedGeometry(pGeometry) || !pElement)
        return -1;
    // Indexed elements may hold any number of direct values, since the indices, not the values,
    // have to match the mapping. Any other reference mode, eIndex included, is measured by the
    // mapping.
    if (pElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
        return pDirectCount;
    return EkzSceneCheckUtility::ExpectedNbItems(pGeometry, pElement->GetMappingMode());
}

// Creates an unnamed element whose class fits the casts in ReadElementBody for the same kind.
// Unlisted kinds give null, among them eUserData, which needs its id and columns at creation and
// is made by ReadUserDataRecord.
EkzLayerElement* EkzLayerElementRecord::CreateElement(EkzGeometryBase& pGeometry,
                                                      EkzLayerElement::EType pKind)
{
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        return EkzLayerElementNormal::Create(&pGeometry, "");
    case EkzLayerElement::eBiNormal:
        return EkzLayerElementBinormal::Create(&pGeometry, "");
    case EkzLayerElement::eTangent:
        return EkzLayerElementTangent::Create(&pGeometry, "");
    case EkzLayerElement::eMaterial:
        return EkzLayerElementMaterial::Create(&pGeometry, "");
    case EkzLayerElement::ePolygonGroup:
        return EkzLayerElementPolygonGroup::Create(&pGeometry, "");
    case EkzLayerElement::eUV:
        return EkzLayerElementUV::Create(&pGeometry, "");
    case EkzLayerElement::eVertexColor:
        return EkzLayerElementVertexColor::Create(&pGeometry, "");
    case EkzLayerElement::eSmoothing:
        return EkzLayerElementSmoothing::Create(&pGeometry, "");
    // Both crease kinds share one class, so the kind has to be passed along to the read and write
    // methods to choose the right field.
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        return EkzLayerElementCrease::Create(&pGeometry, "");
    case EkzLayerElement::eHole:
        return EkzLayerElementHole::Create(&pGeometry, "");
    case EkzLayerElement::eVisibility:
        return EkzLayerElementVisibility::Create(&pGeometry, "");
    default:
        return IsTextureKind(pKind) ? EkzLayerElementTexture::Create(&pGeometry, "") : nullptr;
    }
}

// Fills an element from the record that is open in the file. pElement must be of the class
// CreateElement returns for pKind, because the casts rely on it. The head is read first, then the
// modes are adjusted, and only then come the arrays, whose checks depend on the final modes.
void EkzLayerElementRecord::ReadElementBody(EkzReadContext& pContext, EkzGeometryBase& pGeometry,
                                            EkzLayerElement& pElement, EkzLayerElement::EType pKind)
{
    EkzIO& lFile = pContext.File();
    // These four kinds are read through their direct array alone, so whatever reference mode the
    // file names is replaced by eDirect. That also makes the count check follow the mapping
    // instead of the number of values read.
    const bool lKeepsDirect = pKind == EkzLayerElement::eSmoothing ||
                              pKind == EkzLayerElement::eVertexCrease ||
                              pKind == EkzLayerElement::eEdgeCrease || pKind == EkzLayerElement::eHole;
    int lVersion = 0;
    ReadElementHead(lFile, pElement, lVersion,
                    pKind == EkzLayerElement::eVertexCrease || pKind == EkzLayerElement::eEdgeCrease ||
                        pKind == EkzLayerElement::eHole);
    if (lKeepsDirect)
        pElement.SetReferenceMode(EkzLayerElement::eDirect);
    // Edge mapping is dropped for version-5 layers before any array is read, so the index bounds
    // are worked out for eNone.
    if (pContext.mVersion5Layers && pElement.GetMappingMode() == EkzLayerElement::eByEdge)
        pElement.SetMappingMode(EkzLayerElement::eNone);
    bool lPresent = false;
    // Textures span a whole range of kinds, so they are handled ahead of the switch instead of
    // with one case per channel.
    if (IsTextureKind(pKind))
    {
        ReadTextureElement(pContext, pGeometry, static_cast<EkzLayerElementTexture&>(pElement), pKind);
        return;
    }
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
        ReadVectorElement(pContext, pGeometry, static_cast<EkzLayerElementNormal&>(pElement), pKind,
                          lVersion);
        break;
    case EkzLayerElement::eBiNormal:
        ReadVectorElement(pContext, pGeometry, static_cast<EkzLayerElementBinormal&>(pElement), pKind,
                          lVersion);
        break;
    case EkzLayerElement::eTangent:
        ReadVectorElement(pContext, pGeometry, static_cast<EkzLayerElementTangent&>(pElement), pKind,
                          lVersion);
        break;
    case EkzLayerElement::eVertexColor:
    {
        auto& lColors = static_cast<EkzLayerElementVertexColor&>(pElement);
        // Four doubles make one colour: 12 doubles give 3 colours. Alpha comes from the file,
        // unlike the w of a direction, which is filled in.
        const int lItems = ReadVectors(lFile, EkzFields::kColors, lColors.GetDirectArray(), 4, lPresent);
        if (lPresent)
            CheckValueCount(pContext, pGeometry, pElement, lItems, lColors.GetDirectArray().GetCount(),
                            "VertexColor");
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray(pContext, EkzFields::kColorIndex, pGeometry, pElement, lColors.GetIndexArray(),
                           lColors.GetDirectArray().GetCount(), EkzLayerElement::eVertexColor);
        break;
    }
    case EkzLayerElement::eUV:
    {
        auto& lUVs = static_cast<EkzLayerElementUV&>(pElement);
        // Two doubles make one UV, so 7 doubles give 3 pairs and the last one is dropped.
        const int lItems = ReadVectors(lFile, EkzFields::kUV, lUVs.GetDirectArray(), 2, lPresent);
        if (lPresent)
            CheckValueCount(pContext, pGeometry, pElement, lItems, lUVs.GetDirectArray().GetCount(), "UV");
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray(pContext, EkzFields::kUVIndex, pGeometry, pElement, lUVs.GetIndexArray(),
                           lUVs.GetDirectArray().GetCount(), EkzLayerElement::eUV);
        break;
    }
    case EkzLayerElement::eMaterial:
    {
        auto& lIndices = static_cast<EkzLayerElementMaterial&>(pElement).GetIndexArray();
        if (ReadValues(lFile, EkzFields::kMaterials, lIndices, lPresent) <= 0)
        {
            // A missing or empty list is flagged as an error, yet the element stays usable: one
            // entry of -1 applies to the whole geometry. Both modes have to change along with it,
            // as a single entry would not fit a per-polygon mapping.
            pContext.mStatus.SetCode(
                EkzStatus::eInvalidParameter,
                "[LayerElement] Bad value in array (Materials) would cause an out of bounds access");
            pElement.SetMappingMode(EkzLayerElement::eAllSame);
            pElement.SetReferenceMode(EkzLayerElement::eIndexToDirect);
            lIndices.Clear();
            lIndices.Add(-1);
        }
        break;
    }
    case EkzLayerElement::ePolygonGroup:
    {
        auto& lGroups = static_cast<EkzLayerElementPolygonGroup&>(pElement);
        // Group numbers are read into the index array whatever the reference mode says. The direct
        // count passed here sets no limit, since ReadIndexArray lifts the upper bound for this
        // kind.
        ReadIndexArray(pContext, EkzFields::kPolygonGroup, pGeometry, pElement, lGroups.GetIndexArray(),
                       lGroups.GetDirectArray().GetCount(), EkzLayerElement::ePolygonGroup);
        break;
    }
    case EkzLayerElement::eSmoothing:
    {
        auto& lDirect = static_cast<EkzLayerElementSmoothing&>(pElement).GetDirectArray();
        int lItems = 0;
        // From version 102 on the field holds integers, which are taken over as they are. Earlier
        // records become group 1 for a set flag and group 0 for a clear one.
        if (lVersion >= 102)
            lItems = ReadValues(lFile, EkzFields::kSmoothing, lDirect, lPresent);
        else if (lFile.FieldReadBegin(EkzFields::kSmoothing))
        {
            // Older records hold flags; the element holds groups.
            std::vector<unsigned char> lStore;
            const unsigned char* lFlags = EkzGeometryRecord::ReadFlagArray(lFile, lItems, lStore);
            if (!lFlags)
                lItems = 0;
            EkzLayerArrayView<int> lView(lDirect, lItems);
            for (int i = 0; lView.Items() && i < lItems; ++i)
                lView.Items()[i] = lFlags[i] != 0 ? 1 : 0;
            lFile.FieldReadEnd();
        }
        // Checked even when the field is missing: lItems is then 0, so a strict read of a mesh
        // whose mapping expects items reports the count and clears the element. Vectors, colours
        // and UVs skip the check in that case.
        CheckValueCount(pContext, pGeometry, pElement, lItems, lDirect.GetCount(), "Smoothing");
        break;
    }
    case EkzLayerElement::eVisibility:
    {
        auto& lDirect = static_cast<EkzLayerElementVisibility&>(pElement).GetDirectArray();
        CheckValueCount(pContext, pGeometry, pElement,
                        ReadValues(lFile, EkzFields::kVisibility, lDirect, lPresent), lDirect.GetCount(),
                        "Visibility");
        break;
    }
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
    {
        auto& lDirect = static_cast<EkzLayerElementCrease&>(pElement).GetDirectArray();
        const int lItems = ReadValues(lFile,
                                      pKind == EkzLayerElement::eVertexCrease ? EkzFields::kVertexCrease
                                                                              : EkzFields::kEdgeCrease,
                                      lDirect, lPresent);
        // Creases were set to eDirect above, so the expected count comes from the mapping and the
        // direct count passed here has no influence.
        CheckValueCount(pContext, pGeometry, pElement, lItems, lDirect.GetCount(), "Crease");
        break;
    }
    case EkzLayerElement::eHole:
    {
        auto& lDirect = static_cast<EkzLayerElementHole&>(pElement).GetDirectArray();
        CheckValueCount(pContext, pGeometry, pElement, ReadValues(lFile, EkzFields::kHole, lDirect, lPresent),
                        lDirect.GetCount(), "Hole");
        break;
    }
    default:
        break;
    }
}

// Goes over the columns twice, because the element can only be created once all column types and
// names are known: the first pass collects them, the second reads the values. Returns null if the
// record has no block, if a column type is unsupported, or if creation fails.
EkzLayerElement* EkzLayerElementRecord::ReadUserDataRecord(EkzReadContext& pContext,
                                                           EkzGeometryBase& pGeometry)
{
    EkzIO& lFile = pContext.File();
    if (!lFile.FieldReadBlockBegin())
        return nullptr;
    const int lId = lFile.FieldReadI(EkzFields::kUserDataId, 0);
    EkzArray<EkzDataType> lTypes;
    std::vector<EkzString> lNames;
    bool lSupported = true;
    for (int j = 0; lFile.FieldReadBegin(EkzFields::kUserDataArray, j); ++j)
    {
        EkzString lType;
        if (lFile.FieldReadBlockBegin())
        {
            lNames.emplace_back(lFile.FieldReadS(EkzFields::kUserDataName, ""));
            lType = lFile.FieldReadS(EkzFields::kUserDataType, "");
            lFile.FieldReadBlockEnd();
        }
        else
            lNames.emplace_back("");
        lFile.FieldReadEnd();
        const EkzDataType& lDataType = pContext.mManager.GetDataTypeFromName(lType.Buffer());
        const EEkzType lKind = lDataType.GetType();
        // One column of another type rules out the whole record. The loop still runs on, since
        // each column has to be opened and closed in turn.
        lSupported = lSupported &&
                     (lKind == eEkzBool || lKind == eEkzInt || lKind == eEkzFloat || lKind == eEkzDouble);
        lTypes.Add(lDataType);
    }
    EkzLayerElementUserData* lElement = nullptr;
    if (lSupported)
    {
        // The pointers borrow the buffers of lNames, so they are gathered only after the list is
        // complete; adding a name before Create returns could leave them dangling.
        EkzArray<const char*> lNamePointers;
        for (const EkzString& lName : lNames)
            lNamePointers.Add(lName.Buffer());
        lElement = EkzLayerElementUserData::Create(&pGeometry, "", lId, lTypes, lNamePointers);
    }
    if (lElement)
    {
        int lVersion = 0;
        ReadElementHead(lFile, *lElement, lVersion, false);
        const int lColumns = static_cast<int>(lNames.size());
        // The limit keeps j within lTypes and within the columns the element was created with.
        for (int j = 0; j < lColumns && lFile.FieldReadBegin(EkzFields::kUserDataArray, j); ++j)
        {
            int lCount = 0;
            bool lPresent = false;
            void* lArray = lElement->GetDirectArrayVoid(j);
            // The array is tested first, so for a column without one the block is not opened and
            // needs no closing; the field itself is closed either way.
            if (lArray && lFile.FieldReadBlockBegin())
            {
                switch (lTypes[j].GetType())
                {
                case eEkzBool:
                    lCount = ReadValues(lFile, EkzFields::kUserData,
                                        *static_cast<EkzLayerElementArrayTemplate<bool>*>(lArray), lPresent);
                    break;
                case eEkzInt:
                    lCount = ReadValues(lFile, EkzFields::kUserData,
                                        *static_cast<EkzLayerElementArrayTemplate<int>*>(lArray), lPresent);
                    break;
                case eEkzFloat:
                    lCount = ReadValues(lFile, EkzFields::kUserData,
                                        *static_cast<EkzLayerElementArrayTemplate<float>*>(lArray), lPresent);
                    break;
                // Only doubles can arrive here, as lSupported has let through just the four types.
                default:
                    lCount =
                        ReadValues(lFile, EkzFields::kUserData,
                                   *static_cast<EkzLayerElementArrayTemplate<double>*>(lArray), lPresent);
                    break;
                }
                lFile.FieldReadBlockEnd();
            }
            lFile.FieldReadEnd();
            const EkzLayerElement::EMappingMode lMapping = lElement->GetMappingMode();
            // Indexed columns may hold any number of values, and eNone and eAllSame are exempt as
            // well. Otherwise each column must match the mapping exactly: for 12 expected items,
            // 11 values are reported and the count drops to 0.
            if (pContext.mStrict && lArray && IsCheckedGeometry(&pGeometry) &&
                lElement->GetReferenceMode() != EkzLayerElement::eIndexToDirect &&
                lMapping != EkzLayerElement::eNone && lMapping != EkzLayerElement::eAllSame &&
                lCount != EkzSceneCheckUtility::ExpectedNbItems(&pGeometry, lMapping))
            {
                pContext.ReportCount(EkzFields::kUserData);
                lCount = 0;
            }
            // Brings all columns to the length of the one just read, so they end up equally long:
            // 10 values in the first column and 8 in the second leave both at 8.
            lElement->ResizeAllDirectArrays(lCount);
        }
        // Comes after the columns because the length of column 0 is the upper bound for the
        // indices. If the indices fail the check, the element is cleared but still returned, not
        // replaced by null.
        if (lElement->GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            ReadIndexArray(pContext, EkzFields::kUserDataIndex, pGeometry, *lElement,
                           lElement->GetIndexArray(), lElement->GetArrayCount(0), EkzLayerElement::eUserData);
    }
    // Closes the record's block whether or not an element was made, so a rejected record leaves
    // the file positioned as an accepted one does.
    lFile.FieldReadBlockEnd();
    return lElement;
}

// ---------------------------------------------------------------------------------------------
// Write

bool EkzLayerElementRecord::IsElementWritten(const EkzLayerElement& pElement, EkzLayerElement::EType pKind)
{
    // To be asked before WriteElement, which makes no such test itself. The answers reflect what a
    // record can carry for each kind.
    const EkzLayerElement::EReferenceMode lReference = pElement.GetReferenceMode();
    switch (pKind)
    {
    case EkzLayerElement::eMaterial:
    case EkzLayerElement::ePolygonGroup:
        // These records contain the index array only, so a direct element would have nothing to
        // put into them.
        return lReference != EkzLayerElement::eDirect;
    case EkzLayerElement::eVertexColor:
    case EkzLayerElement::eUV:
        // WriteElement adds colour and UV indices for eIndexToDirect only; with eIndex they would
        // be lost.
        return lReference != EkzLayerElement::eIndex;
    case EkzLayerElement::eSmoothing:
        // The record carries smoothing as direct values, and the reader sets eDirect whatever the
        // file says, so an indexed element could not be restored from it.
        return (pElement.GetMappingMode() == EkzLayerElement::eByPolygon ||
                pElement.GetMappingMode() == EkzLayerElement::eByEdge) &&
               lReference == EkzLayerElement::eDirect;
    default:
        return true;
    }
}

void EkzLayerElementRecord::WriteElement(EkzWriteContext& pContext, EkzLayerElement& pElement,
                                         EkzLayerElement::EType pKind, const char* pRecord, int pTypedIndex)
{
    EkzIO& lFile = pContext.File();
    switch (pKind)
    {
    case EkzLayerElement::eNormal:
    case EkzLayerElement::eBiNormal:
    case EkzLayerElement::eTangent:
    {
        // The same version goes into the head and to the vector writer, which keeps the announced
        // version and the presence of w values in step.
        const int lVersion = NormalRecordVersion(pContext);
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, lVersion);
        WriteVectorElement(lFile, static_cast<EkzLayerElementTemplate<EkzVector4>&>(pElement),
                           FieldsOf(pKind), lVersion);
        break;
    }
    case EkzLayerElement::eMaterial:
    {
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        auto& lIndices = static_cast<EkzLayerElementMaterial&>(pElement).GetIndexArray();
        EkzLayerArrayView<int> lView(lIndices, EkzLayerElementArray::eReadLock);
        // With one material for everything only the first entry counts: 5 stored entries are
        // written as 1, and none as 0.
        const int lCount = pElement.GetMappingMode() == EkzLayerElement::eAllSame
                               ? (lView.Count() > 0 ? 1 : 0)
                               : lView.Count();
        EkzGeometryRecord::WriteInts(lFile, EkzFields::kMaterials, lCount, lView.Items());
        break;
    }
    case EkzLayerElement::ePolygonGroup:
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        WriteValueArray(lFile, EkzFields::kPolygonGroup,
                        static_cast<EkzLayerElementPolygonGroup&>(pElement).GetIndexArray());
        break;
    case EkzLayerElement::eVertexColor:
    {
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        auto& lColors = static_cast<EkzLayerElementVertexColor&>(pElement);
        {
            // The inner scope ends the read view of the colours before the index array gets its
            // own.
            EkzLayerArrayView<EkzColor> lView(lColors.GetDirectArray(), EkzLayerElementArray::eReadLock);
            if (lView.Count() > 0)
                EkzGeometryRecord::WriteDoubles(lFile, EkzFields::kColors, lView.Count() * 4,
                                                &lView.Items()[0].mRed);
        }
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            WriteValueArray(lFile, EkzFields::kColorIndex, lColors.GetIndexArray());
        break;
    }
    case EkzLayerElement::eUV:
    {
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        auto& lUVs = static_cast<EkzLayerElementUV&>(pElement);
        {
            EkzLayerArrayView<EkzVector2> lView(lUVs.GetDirectArray(), EkzLayerElementArray::eReadLock);
            // Item 0 may only be touched when there is one. Three UVs go out as 6 doubles, which
            // ReadVectors splits again at width 2.
            if (lView.Count() > 0)
                EkzGeometryRecord::WriteDoubles(lFile, EkzFields::kUV, lView.Count() * 2,
                                                lView.Items()[0].mData);
        }
        if (pElement.GetReferenceMode() == EkzLayerElement::eIndexToDirect)
            WriteValueArray(lFile, EkzFields::kUVIndex, lUVs.GetIndexArray());
        break;
    }
    case EkzLayerElement::eSmoothing:
        // Version 102 tells the reader to expect integers. Under 101 the values would be read as
        // flags, and a group such as 4 would come back as 1.
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 102);
        WriteValueArray(lFile, EkzFields::kSmoothing,
                        static_cast<EkzLayerElementSmoothing&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eVertexCrease:
    case EkzLayerElement::eEdgeCrease:
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        WriteValueArray(lFile,
                        pKind == EkzLayerElement::eVertexCrease ? EkzFields::kVertexCrease
                                                                : EkzFields::kEdgeCrease,
                        static_cast<EkzLayerElementCrease&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eHole:
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        WriteValueArray(lFile, EkzFields::kHole,
                        static_cast<EkzLayerElementHole&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eVisibility:
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        WriteValueArray(lFile, EkzFields::kVisibility,
                        static_cast<EkzLayerElementVisibility&>(pElement).GetDirectArray());
        break;
    case EkzLayerElement::eUserData:
        // The head is written ahead of the id and the columns, yet ReadUserDataRecord asks for
        // those first. This works because fields are found by name within the block, not by their
        // order.
        WriteElementHead(lFile, pElement, pRecord, pTypedIndex, 101);
        WriteUserDataElement(lFile, static_cast<EkzLayerElementUserData&>(pElement));
        break;
    default:
        // No head has been written for such a kind, so the method has to leave before the tail,
        // which would close a block that was not opened here. Texture kinds take this way out too.
        return;
    }
    WriteElementTail(lFile);
}
