/*
 * Translates rotation orders into axes and flags through constant tables; the parity and repeat
 * queries check the range first, then test one bit of the table entry.
 */
#include "ekzsdk/core/math/ekzmath.h"

const int EkzEuler::AxisTable[EkzEuler::AxisTableSize][3] = {
    {eAxisX, eAxisY, eAxisZ}, // eOrderXYZ
    {eAxisX, eAxisZ, eAxisY}, // eOrderXZY
    {eAxisY, eAxisZ, eAxisX}, // eOrderYZX
    {eAxisY, eAxisX, eAxisZ}, // eOrderYXZ
    {eAxisZ, eAxisX, eAxisY}, // eOrderZXY
    {eAxisZ, eAxisY, eAxisX}, // eOrderZYX
};

const int EkzEuler::RotationOrderToOrder[7] = {0, 2, 4, 6, 8, 10, 0};

// 2^-19
double EkzEuler::mDegenerateThreshold = 1.9073486328125e-06;

bool EkzEuler::IsParityOdd(EOrder pOrder)
{
    if (pOrder < eOrderXYZ || pOrder > eOrderSphericXYZ)
        return false;
    // eOrderXZY is 1 and its entry is 2, so bit 1 is set and the order is odd.
    return (RotationOrderToOrder[pOrder] & 2) != 0;
}

bool EkzEuler::IsRepeat(EOrder pOrder)
{
    if (pOrder < eOrderXYZ || pOrder > eOrderSphericXYZ)
        return false;
    return (RotationOrderToOrder[pOrder] & 1) != 0;
}
