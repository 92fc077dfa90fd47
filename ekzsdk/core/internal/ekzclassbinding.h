#ifndef EKZSDK_CORE_INTERNAL_EKZCLASSBINDING_H
#define EKZSDK_CORE_INTERNAL_EKZCLASSBINDING_H

class EkzAnimEvaluator;
class EkzDocument;
class EkzIOPluginRegistry;
class EkzIOSettings;
class EkzLibrary;
class EkzManager;
class EkzMessageEmitter;
class EkzObject;
class EkzSceneReference;

// What the manager and the external-reference manager need of the classes built on the object
// model, which the object model does not see. Each is defined in the folder of the classes it
// binds, most in that folder's registration file (ekz<folder>registration.cpp); the others say
// where below.
namespace EkzClassBinding
{
// The process-wide state of the scene layers: set up by the first manager, released by the last.
void AllocateGlobals();
void FreeGlobals();
// The libraries that the file formats opened, closed when the last manager goes (defined beside
// the format that opens one).
void CloseLibraries();

// Waits for the background imports and exports of the manager's importers and exporters, which
// use its documents and objects.
void AwaitBackgroundRuns(EkzManager* pManager);

// Placed in blocks from the allocation hooks.
EkzIOPluginRegistry* CreatePluginRegistry();
void DestroyPluginRegistry(EkzIOPluginRegistry* pRegistry);
// Defined beside the message classes.
void DestroyMessageEmitter(EkzMessageEmitter* pEmitter);
void DestroyUserNotification(EkzManager* pManager);

EkzLibrary* CreateLibrary(EkzManager* pManager, const char* pName);
EkzLibrary* CreateLibrary(EkzLibrary* pContainer, const char* pName);

// Null when the object is not of that class.
EkzDocument* AsDocument(EkzObject* pObject);
EkzSceneReference* AsSceneReference(EkzObject* pObject);
bool IsCharacterPose(const EkzObject* pObject);

// The object that each of these is; null for null.
EkzObject* AsObject(EkzDocument* pDocument);
EkzObject* AsObject(EkzLibrary* pLibrary);
EkzObject* AsObject(EkzSceneReference* pReference);
EkzObject* AsObject(EkzAnimEvaluator* pEvaluator);
EkzObject* AsObject(EkzIOSettings* pSettings);

void ResetEvaluator(EkzAnimEvaluator* pEvaluator);
// Whether the document has its document info (defined beside the document).
bool HasDocumentInfo(EkzDocument* pDocument);
// The major, minor and revision numbers of a native file format version (defined in the native
// format's folder).
void ConvertVersionNumber(int pVersion, int& pMajor, int& pMinor, int& pRevision);
} // namespace EkzClassBinding

#endif
