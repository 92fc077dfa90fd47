#include "ekzsdk/core/ekzmanager.h"

#include "ekzsdk/core/arch/ekzalloc.h"
#include "ekzsdk/core/base/ekztime.h"
#include "ekzsdk/core/ekzsymbol.h"

#include <libxml/parser.h>

#include <new>

namespace
{
// Managers alive in the process; the first sets up the shared state and the last releases it.
EkzInt32 gsManagerRefCount = 0;
} // namespace

EkzManager* EkzManager::smDefaultManager = nullptr;

// The rest of the manager (objects, classes, plug-ins, libraries) comes with the object model.

EkzManager* EkzManager::Create()
{
    void* lBlock = EkzMalloc(sizeof(EkzManager));
    try
    {
        return new (lBlock) EkzManager();
    }
    catch (...)
    {
        EkzFree(lBlock);
        throw;
    }
}

void EkzManager::Destroy()
{
    void* lBlock = dynamic_cast<void*>(this);
    this->~EkzManager();
    EkzFree(lBlock);
}

EkzManager* EkzManager::GetDefaultManager()
{
    return smDefaultManager;
}

EkzManager::EkzManager()
{
    const bool lFirst = (gsManagerRefCount == 0);
    if (lFirst)
    {
        EkzGetGlobalTimeModeObject();
        EkzStringSymbol::AllocateGlobalStringSymbolMap();
        smDefaultManager = this;
    }
    if (lFirst)
    {
        try
        {
            DataTypeInit();
        }
        catch (...)
        {
            // Out of memory half-way: leave the process as if this manager had never existed.
            DataTypeRelease();
            smDefaultManager = nullptr;
            EkzStringSymbol::FreeGlobalStringSymbolMap();
            throw;
        }
    }
    ++gsManagerRefCount;
}

EkzManager::~EkzManager()
{
    const bool lLast = (gsManagerRefCount == 1);
    if (lLast)
        DataTypeRelease();
    if (lLast)
    {
        smDefaultManager = nullptr;
        EkzStringSymbol::FreeGlobalStringSymbolMap();
        xmlCleanupParser();
    }
    else if (smDefaultManager == this)
    {
        // Other managers live on, but this pointer must not outlive its manager.
        smDefaultManager = nullptr;
    }
    if (gsManagerRefCount > 0)
        --gsManagerRefCount;
}
