#ifndef EKZSDK_SCENE_ANIMATION_EKZANIMCURVEDEF_H
#define EKZSDK_SCENE_ANIMATION_EKZANIMCURVEDEF_H

// What describes a curve key. The values are the curve engine's key attribute bits, so flags
// pass between curves and the engine unchanged; every int is a valid value of each type, since
// masks of flag words and caller input travel in them.
struct EkzAnimCurveDef
{
    enum EInterpolationType : int
    {
        eInterpolationConstant = 0x00000002,
        eInterpolationLinear = 0x00000004,
        eInterpolationCubic = 0x00000008
    };

    // 0x0F00 is the plain mode, 0x7000 the generic modifiers. 0x100 is also eConstantNext.
    enum ETangentMode : int
    {
        eTangentAuto = 0x00000100,
        eTangentTCB = 0x00000200,
        eTangentUser = 0x00000400,
        eTangentGenericBreak = 0x00000800,
        eTangentBreak = eTangentGenericBreak | eTangentUser,
        eTangentAutoBreak = eTangentGenericBreak | eTangentAuto,
        eTangentGenericClamp = 0x00001000,
        eTangentGenericTimeIndependent = 0x00002000,
        eTangentGenericClampProgressive = 0x00004000 | eTangentGenericTimeIndependent
    };

    enum EWeightedMode : int
    {
        eWeightedNone = 0x00000000,
        eWeightedRight = 0x01000000,
        eWeightedNextLeft = 0x02000000,
        eWeightedAll = eWeightedRight | eWeightedNextLeft
    };

    enum EConstantMode : int
    {
        eConstantStandard = 0x00000000,
        eConstantNext = 0x00000100
    };

    enum EVelocityMode : int
    {
        eVelocityNone = 0x00000000,
        eVelocityRight = 0x10000000,
        eVelocityNextLeft = 0x20000000,
        eVelocityAll = eVelocityRight | eVelocityNextLeft
    };

    enum ETangentVisibility : int
    {
        eTangentShowNone = 0x00000000,
        eTangentShowLeft = 0x00100000,
        eTangentShowRight = 0x00200000,
        eTangentShowBoth = eTangentShowLeft | eTangentShowRight
    };

    // Words 2 and 3 hold two 16-bit fixed-point halves each (value x 9999), low half first.
    enum EDataIndex : int
    {
        eRightSlope = 0,
        eNextLeftSlope = 1,
        eWeights = 2,
        eRightWeight = 2,
        eNextLeftWeight = 3,
        eVelocity = 4,
        eRightVelocity = 4,
        eNextLeftVelocity = 5,
        eTCBTension = 0,
        eTCBContinuity = 1,
        eTCBBias = 2
    };

    static constexpr float sDEFAULT_WEIGHT = 1.0f / 3.0f;
    static constexpr float sMIN_WEIGHT = 0.0001f;
    static constexpr float sMAX_WEIGHT = 0.99f;
    static constexpr float sDEFAULT_VELOCITY = 0.0f;
};

// One side of a key's tangent.
struct EkzAnimCurveTangentInfo
{
    float mDerivative;
    float mWeight;
    float mVelocity;
    float mAuto;
    bool mWeighted;
    bool mHasVelocity;

    EkzAnimCurveTangentInfo()
        : mDerivative(0.0f), mWeight(EkzAnimCurveDef::sDEFAULT_WEIGHT), mVelocity(0.0f), mAuto(0.0f),
          mWeighted(false), mHasVelocity(false)
    {
    }
};

#endif
