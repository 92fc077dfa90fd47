#ifndef EKZSDK_SCENE_INTERNAL_EKZCONVERSIONROOT_H
#define EKZSDK_SCENE_INTERNAL_EKZCONVERSIONROOT_H

class EkzNode;

// Whether the unit and axis conversions take the node as a conversion root. Defined beside the
// root node utility, which holds the name prefix that marks such nodes.
bool EkzIsConversionRoot(EkzNode* pNode);

#endif
