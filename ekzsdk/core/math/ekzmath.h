#ifndef EKZSDK_CORE_MATH_EKZMATH_H
#define EKZSDK_CORE_MATH_EKZMATH_H

// Tolerance of the tolerant comparisons of vectors and matrices.
#define EKZSDK_TOLERANCE 1e-6

// Angles are degrees at every interface; these turn them into radians and back.
#define EKZSDK_DEG_TO_RAD 0.017453292519943295
#define EKZSDK_RAD_TO_DEG 57.29577951308232
#define EKZSDK_PI 3.14159265358979323846
#define EKZSDK_PI_DIV_2 1.57079632679489661923
// Turns a half angle in radians into a full angle in degrees.
#define EKZSDK_360_DIV_PI 114.59155902616465

// 2^-52: the smallest length or determinant still worth dividing by.
#define EKZSDK_EPSILON 2.220446049250313e-16

// The rotation orders as properties store them (a node's "RotationOrder").
enum EEkzRotationOrder : int
{
    eEulerXYZ = 0,
    eEulerXZY = 1,
    eEulerYZX = 2,
    eEulerYXZ = 3,
    eEulerZXY = 4,
    eEulerZYX = 5,
    eSphericXYZ = 6
};

// The rotation-order vocabulary shared by the matrices and the transforms.
class EkzEuler
{
public:
    enum EAxis
    {
        eAxisX = 0,
        eAxisY = 1,
        eAxisZ = 2
    };

    // A fixed underlying type: stored orders may lie outside the seven.
    enum EOrder : int
    {
        eOrderXYZ = 0,
        eOrderXZY = 1,
        eOrderYZX = 2,
        eOrderYXZ = 3,
        eOrderZXY = 4,
        eOrderZYX = 5,
        eOrderSphericXYZ = 6
    };

    enum
    {
        AxisTableSize = 6
    };

    // First, second and third axis of each order but the spheric one.
    static const int AxisTable[AxisTableSize][3];

    // Per order: bit 1 is the parity, bit 0 the repeat flag.
    static const int RotationOrderToOrder[7];

    // Whether the order's axis sequence is an odd permutation of X, Y, Z; false outside the
    // seven orders.
    static bool IsParityOdd(EOrder pOrder);
    // No order repeats an axis; false outside the seven orders too.
    static bool IsRepeat(EOrder pOrder);

    // Below this, the first row's XY length counts as gimbal lock when matrices give Euler angles.
    static void SetDegenerateThreshold(double pThreshold) { mDegenerateThreshold = pThreshold; }
    static double DegenerateThreshold() { return mDegenerateThreshold; }

    static double mDegenerateThreshold;
};

#endif
