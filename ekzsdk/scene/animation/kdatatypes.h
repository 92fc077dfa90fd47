/*
 * Declares the run-time descriptions of animation values and the lookups that find them by name or
 * by position. KDataType carries the common description and a virtual interface that initialises,
 * parses and prints a value through an untyped pointer. Five root classes implement that interface
 * for one storage layout each, and the macro-made kinds inherit a root's behaviour under an
 * identity of their own. Code tells types apart by comparing pointers with the static DataType
 * members, so the singletons are shared and cannot be copied.
 */
#ifndef EKZSDK_SCENE_ANIMATION_KDATATYPES_H
#define EKZSDK_SCENE_ANIMATION_KDATATYPES_H

// The named value types of curve nodes: process-wide singletons built at load, kept in a registry
// sorted by name so that nodes and stream records find them by the names files carry.
class KDataType
{
public:
    // With pRegister false the type works normally but cannot be found through KDataTypeGet.
    KDataType(const char* pName, bool pRegister);
    // Destruction does not take the type out of the registry, so a registered type must live as
    // long as lookups can happen.
    virtual ~KDataType() {}
    KDataType(const KDataType&) = delete;
    KDataType& operator=(const KDataType&) = delete;

    // In all of these calls pValue must point to at least SizeOf() bytes laid out as this type
    // expects; nothing can check that through a void pointer. The base versions return false.
    virtual bool Init(void* pValue);
    virtual bool Set(const char* pText, void* pValue);
    // Writes at most pLength - 1 characters and a terminating zero.
    virtual bool Get(char* pBuffer, int pLength, void* pValue);
    // The base version returns null, while types that name their members return "?" for an unknown
    // index.
    virtual const char* GetMemberName(int pIndex);

    int SizeOf() const { return mValueSize; }
    int GetMemberCount() const { return mMemberCount; }
    const char* GetName() const { return mName; }
    // Leads from a kind to its root, from colour to vector for example; a root returns itself, so
    // a walk along the bases must stop there and not wait for null.
    KDataType* GetBaseDataType() const { return mBaseDataType; }
    bool IsOrdinal() const;
    // The time type returns itself and all others return the number type.
    KDataType* GetMemberDataType() const;
    // pTolerance applies member by member to values made of doubles; times and types without
    // members are compared byte for byte.
    bool IsEqual(const void* pA, const void* pB, double pTolerance) const;

    // Registers pType (a name already present is added all the same) and returns the type the
    // name found before, or null. The registry grows past its initial slots as needed.
    static KDataType* DataTypesAdd(KDataType* pType);

    // These three describe one table and must change together. They are public because the free
    // lookup functions read them directly; additions should go through DataTypesAdd, which keeps
    // the order the search depends on.
    static KDataType** smDataTypes;
    static int smDataTypesCount;
    static int smDataTypesCapacity;

protected:
    // Runs once for each constructor level below KDataType, and the last call stands: a colour is
    // first described as a vector that is its own base, then with the vector singleton as base.
    void Describe(int pValueSize, int pMemberCount, KDataType* pBase)
    {
        mValueSize = pValueSize;
        mMemberCount = pMemberCount;
        mBaseDataType = pBase;
    }

private:
    // The size in bytes of one value in the caller's memory, not of this object.
    int mValueSize;
    int mMemberCount;
    // Only the pointer is kept, so the string must outlive the type; the singletons pass literals.
    const char* mName;
    KDataType* mBaseDataType;
};

// Includes types added later and repeated names. Valid indices run from 0 to one less than this
// count.
int KDataTypeGetCount();
// Null for an index outside the registry.
KDataType* KDataTypeGet(int pIndex);
// Case-sensitive; "Trigger" names the action type.
KDataType* KDataTypeGet(const char* pName);

// The five root kinds.
class KDataTypeNumber : public KDataType
{
public:
    KDataTypeNumber(const char* pName, bool pRegister);
    bool Init(void* pValue) override;
    bool Set(const char* pText, void* pValue) override;
    bool Get(char* pBuffer, int pLength, void* pValue) override;
    // Each class declares its own static of this name, hiding the one it inherits, so
    // Class::DataType denotes exactly that kind.
    static KDataType* DataType;
};

// The one root whose value is not made of doubles: it is an EkzTime, converted by that class's own
// text functions.
class KDataTypeTime : public KDataType
{
public:
    KDataTypeTime(const char* pName, bool pRegister);
    bool Init(void* pValue) override;
    bool Set(const char* pText, void* pValue) override;
    bool Get(char* pBuffer, int pLength, void* pValue) override;
    const char* GetMemberName(int pIndex) override;
    static KDataType* DataType;
};

// Three doubles in a row, written as a brace list such as "{1.00,2.00,3.00}". Kinds built on it
// may rename the members but keep this layout.
class KDataTypeVector : public KDataType
{
public:
    KDataTypeVector(const char* pName, bool pRegister);
    bool Init(void* pValue) override;
    bool Set(const char* pText, void* pValue) override;
    bool Get(char* pBuffer, int pLength, void* pValue) override;
    const char* GetMemberName(int pIndex) override;
    static KDataType* DataType;
};

// Same scheme as the vector with a fourth double; the quaternion kinds and colour with alpha share
// its storage and text form.
class KDataTypeVector4 : public KDataType
{
public:
    KDataTypeVector4(const char* pName, bool pRegister);
    bool Init(void* pValue) override;
    bool Set(const char* pText, void* pValue) override;
    bool Get(char* pBuffer, int pLength, void* pValue) override;
    const char* GetMemberName(int pIndex) override;
    static KDataType* DataType;
};

// Sixteen doubles in one brace list. It does not override GetMemberName, so its members have no
// names and the result is null.
class KDataTypeMatrix : public KDataType
{
public:
    KDataTypeMatrix(const char* pName, bool pRegister);
    bool Init(void* pValue) override;
    bool Set(const char* pText, void* pValue) override;
    bool Get(char* pBuffer, int pLength, void* pValue) override;
    static KDataType* DataType;
};

// A kind of one root type: same size, members and text forms; some name their members.
#define KDATATYPE_KIND(Class, Base)                                                                          \
    class Class : public Base                                                                                \
    {                                                                                                        \
    public:                                                                                                  \
        Class(const char* pName, bool pRegister);                                                            \
        static KDataType* DataType;                                                                          \
    };
// Differs from the plain kind only in overriding GetMemberName; such a class also needs a name
// list in the source file.
#define KDATATYPE_NAMED_KIND(Class, Base)                                                                    \
    class Class : public Base                                                                                \
    {                                                                                                        \
    public:                                                                                                  \
        Class(const char* pName, bool pRegister);                                                            \
        const char* GetMemberName(int pIndex) override;                                                      \
        static KDataType* DataType;                                                                          \
    };

// Each entry here needs a constructor body and a singleton in the source file, and its root must
// match the one given there, because the constructor body passes its arguments to that base.
KDATATYPE_KIND(KDataTypeReal, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeInteger, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeFloat, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeAction, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeIntensity, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeConeAngle, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeFog, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeShape, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeFieldOfView, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeFieldOfViewX, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeFieldOfViewY, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeOpticalCenterX, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeOpticalCenterY, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeRoll, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeCameraIndex, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeTimeWarp, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeVisibility, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeBool, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeEnum, KDataTypeNumber)
KDATATYPE_NAMED_KIND(KDataTypeColor, KDataTypeVector)
KDATATYPE_NAMED_KIND(KDataTypeColorAndAlpha, KDataTypeVector4)
KDATATYPE_NAMED_KIND(KDataTypeTranslationUV, KDataTypeVector)
KDATATYPE_NAMED_KIND(KDataTypeScalingUV, KDataTypeVector)
KDATATYPE_NAMED_KIND(KDataTypeColorHSB, KDataTypeVector)
KDATATYPE_KIND(KDataTypeTranslation, KDataTypeVector)
KDATATYPE_KIND(KDataTypeScaling, KDataTypeVector)
KDATATYPE_KIND(KDataTypeRotation, KDataTypeVector)
KDATATYPE_KIND(KDataTypeLclTranslation, KDataTypeVector)
KDATATYPE_KIND(KDataTypeLclScaling, KDataTypeVector)
KDATATYPE_KIND(KDataTypeLclRotation, KDataTypeVector)
KDATATYPE_KIND(KDataTypeMatrixTranslation, KDataTypeMatrix)
KDATATYPE_KIND(KDataTypeMatrixScaling, KDataTypeMatrix)
KDATATYPE_KIND(KDataTypeMatrixRotation, KDataTypeMatrix)
KDATATYPE_KIND(KDataTypeMatrixTransformation, KDataTypeMatrix)
KDATATYPE_KIND(KDataTypeOrientation, KDataTypeVector)
KDATATYPE_KIND(KDataTypeLookAt, KDataTypeVector)
KDATATYPE_KIND(KDataTypeQuaternion, KDataTypeVector4)
KDATATYPE_KIND(KDataTypeLclQuaternion, KDataTypeVector4)
KDATATYPE_KIND(KDataTypeOcclusion, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeWeight, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeIKReachTranslation, KDataTypeNumber)
KDATATYPE_KIND(KDataTypeIKReachRotation, KDataTypeNumber)

#undef KDATATYPE_KIND
#undef KDATATYPE_NAMED_KIND

#endif
