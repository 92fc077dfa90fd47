#ifndef EKZSDK_FILEIO_EKZ_INTERNAL_EKZLAYERVALUES_H
#define EKZSDK_FILEIO_EKZ_INTERNAL_EKZLAYERVALUES_H

#include <cstring>

// The values of vector, colour and UV layer elements as plain doubles, component by component:
// those value types hold nothing but their components. Copies go through memcpy, so no colour
// assignment clamps a difference.
template <class T> constexpr int kLayerValueComponents = static_cast<int>(sizeof(T) / sizeof(double));

template <class T> void GetLayerValueComponents(const T& pValue, double* pTo)
{
    std::memcpy(pTo, static_cast<const void*>(&pValue), sizeof(T));
}

template <class T> T LayerValueFromComponents(const double* pFrom)
{
    T lValue;
    std::memcpy(static_cast<void*>(&lValue), pFrom, sizeof(T));
    return lValue;
}

// All components 0 (a default-constructed colour is white).
template <class T> T ZeroLayerValue()
{
    double lZero[kLayerValueComponents<T>] = {};
    return LayerValueFromComponents<T>(lZero);
}

#endif
