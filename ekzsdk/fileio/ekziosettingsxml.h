#ifndef EKZSDK_FILEIO_EKZIOSETTINGSXML_H
#define EKZSDK_FILEIO_EKZIOSETTINGSXML_H

#include "ekzsdk/core/base/ekzstring.h"
#include "ekzsdk/core/ekzproperty.h"

struct _xmlNode;
struct _xmlDoc;
struct _xmlAttr;

class EkzIOSettings;
class EkzManager;

// Node helpers of the option files. The adding ones refuse a null node or name and a name with
// a blank; the strings returned are new and freed by the caller with EkzDelete.
_xmlAttr* AddAttributeToXmlNode(_xmlNode* pNode, const char* pName, const char* pValue);
EkzString* GetAttributeFromXmlNode(_xmlNode* pNode, const char* pName);
_xmlNode* AddChildXmlNode(_xmlNode* pNode, const char* pName, const char* pText = nullptr);
_xmlNode* GetChildXmlNode(_xmlNode* pNode, const char* pName);
// The content of the node's first child when it is text, else null.
EkzString* GetInnerTextXmlNode(_xmlNode* pNode);

// The element of one option with its attributes, no children; null for an option with no name.
_xmlNode* GetXMLNode(EkzManager* pManager, const EkzProperty& pProperty);
// The option's element and those of its savable children, below the parent element or, without
// one, as the document's root element. Options that are not savable are left out.
void AddXMLProp(EkzManager* pManager, const EkzProperty& pProperty, _xmlNode* pParent, _xmlDoc* pDocument);
// One element and its sub-tree applied to the parent's child of that name; an element naming no
// option, or one that is not savable, is skipped with everything below it.
void CreatePropRecursive(EkzManager* pManager, EkzIOSettings* pIOS, _xmlNode* pNode,
                         const EkzProperty& pParent);

#endif
