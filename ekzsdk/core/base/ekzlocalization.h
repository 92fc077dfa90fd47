#ifndef EKZSDK_CORE_BASE_EKZLOCALIZATION_H
#define EKZSDK_CORE_BASE_EKZLOCALIZATION_H

#include "ekzsdk/core/base/ekzstring.h"

// One message of a table. The texts live in the table's pool; the target is never null,
// the source is null for a message added with an id and no source.
struct EkzLocalizationTriplet
{
    const char* mId;
    const char* mSource;
    const char* mTarget;
};

class EkzLocalization_internal;

// The message table of one locale: for each message id its source (English) text and its
// translation.
class EkzLocalization
{
public:
    explicit EkzLocalization(const char* pLocaleName);
    virtual ~EkzLocalization();
    EkzLocalization(const EkzLocalization&) = delete;
    EkzLocalization& operator=(const EkzLocalization&) = delete;

    // Allocated with EkzNew; the caller frees it with EkzDelete.
    static EkzLocalization* Create(const char* pLocaleName);

    const EkzString& GetLocaleName() const;
    // The translation of the id; without one, the default when given, else the id itself.
    const char* GetLocalizedMessage(const char* pId, const char* pDefault = nullptr) const;
    bool HasLocalizedMessage(const char* pId) const;
    // A message without id is keyed by its source text. False for a null target.
    bool AddLocalizedMessage(const char* pId, const char* pSource, const char* pTarget);
    int GetLocalizedCount() const;
    // The entry at that position in key order; the outputs may be null.
    bool GetLocalizedMessageByIndex(int pIndex, EkzString* pId, EkzString* pSource, EkzString* pTarget) const;

private:
    EkzLocalization_internal* mInternal;
};

// XLIFF 1.2 message files. Messages read from a file replace entries of the same key.
bool LoadXLIFF(EkzLocalization* pLocalization, const char* pPath);
// A new table for the locale filled from the file, or null when the file cannot be read.
EkzLocalization* LoadXLIFF(const char* pLocale, const char* pPath);
bool SaveXLIFF(const EkzLocalization* pLocalization, const char* pPath);

class EkzLocalizationManager_internal;

// The tables of one family of messages: the files "<prefix>-<locale>.xlf" of one folder,
// loaded on demand, and the current one. Folder and prefix are set before the first query;
// later changes take effect after ResetKnownLocales.
class EkzLocalizationManager
{
public:
    EkzLocalizationManager();
    virtual ~EkzLocalizationManager();
    EkzLocalizationManager(const EkzLocalizationManager&) = delete;
    EkzLocalizationManager& operator=(const EkzLocalizationManager&) = delete;

    static const char* const sEnglishLocale;

    // Valid until the next change.
    const char* GetLocalizationRepositoryFolder();
    const char* GetLocalizationBaseNamePrefix();
    // Null or empty arguments are ignored.
    void SetLocalizationRepositoryFolder(const char* pFolder);
    void SetLocalizationBaseNamePrefix(const char* pPrefix);

    // Locale names become part of file names, so only ASCII letters, digits, '_' and '-'
    // are accepted in them: any other locale has no file name (empty) and no table.
    EkzString GetLocalizationFileName(const char* pLocale);
    // Loads the table when needed; null when it cannot be. The manager keeps ownership.
    EkzLocalization* GetLocalization(const char* pLocale);

    void InitializeKnownLocales();
    int GetKnownLocaleCount();
    EkzString GetKnownLocale(int pIndex);
    EkzLocalization* GetCurrentLocalization();
    bool SetCurrentLocalization(const char* pLocale);
    // Frees every loaded table; folder and prefix stay. Must not overlap other calls.
    void ResetKnownLocales();

private:
    EkzLocalizationManager_internal* mInternal;
};

#endif
