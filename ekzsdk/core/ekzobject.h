#ifndef EKZSDK_CORE_EKZOBJECT_H
#define EKZSDK_CORE_EKZOBJECT_H

// The base of every object of the scene model; completed with the object model.
class EkzObject
{
public:
    // In wipe mode, links are forgotten without notifications when end points go.
    static void SetWipeMode(bool pWipeMode);
    static bool GetWipeMode();

private:
    static bool mWipeMode;
};

#endif
