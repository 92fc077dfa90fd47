/*
 * Gives the importer and exporter tests a scene format small enough to predict line by line. The
 * reader loads a whole file into memory when it opens it and builds the nodes later, in Read; the
 * writer flattens the node tree, parents first, and writes it line by line, so what one writes the
 * other can load. Both look up their steering in one shared state object and leave their
 * recordings there, so a test resets it, sets the steering, runs, and then inspects it.
 * Registration hands the registry two factories and two info functions, and the remaining helpers
 * make and measure files and record progress.
 */
#ifndef EKZ_TESTS_FILEIO_TEXTSCENEFORMAT_H
#define EKZ_TESTS_FILEIO_TEXTSCENEFORMAT_H

// A text scene format for the importer and exporter tests, registered at run time: a header line
// and one "name<TAB>parent" line per node (an empty parent is the root). What the plug-ins do
// and what they were handed is steered and recorded through TextFormatState.

#include "ekzsdk/core/arch/ekznew.h"
#include "ekzsdk/core/base/ekzutils.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/core/sync/ekzsync.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekzimporter.h"
#include "ekzsdk/fileio/ekziopluginregistry.h"
#include "ekzsdk/fileio/ekzprogress.h"
#include "ekzsdk/fileio/ekzreader.h"
#include "ekzsdk/fileio/ekzstatistics.h"
#include "ekzsdk/fileio/ekzwriter.h"
#include "ekzsdk/scene/ekzdocumentinfo.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/ekztakeinfo.h"
#include "ekzsdk/scene/geometry/ekznode.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace textformat
{
// The writer puts this on the first line and the reader compares that whole line with it, so one
// extra blank or carriage return makes a file invalid.
const char* const kHeader = "EKZ-TEXT-SCENE 1";

// One object of this type serves every reader and writer of the process. The three counters are
// atomic, so another thread may poll them during a run; the other fields have no such protection
// and belong before or after it.
struct TextFormatState
{
    // Steering.
    bool mOfferOptionalOperations = true;
    // Makes Read answer false without setting a status code, so the failure reaches the caller
    // with no message from the reader.
    bool mFailReadSilently = false;
    // Decides whether a canceled Write also sets a failure code. It answers false in both cases.
    bool mStatusOnCancel = true;
    // Both plug-ins sleep this long after each node; 0 skips the sleep.
    int mSleepPerNode = 0; // in 100 microsecond units
    // Recording.
    std::atomic<int> mReadersAlive{0};
    std::atomic<int> mWritersAlive{0};
    std::atomic<int> mNodesWritten{0};
    std::string mExtractionFolder;
    EkzEmbeddedFileCallback* mReadCallback = nullptr;
    EkzEmbeddedFileCallback* mWriteCallback = nullptr;
    // Tells a null callback that was handed over from none handed over at all, as mWriteCallback
    // is null in both cases.
    bool mWriteCallbackHanded = false;
    std::string mExportVersion;
    // Stays -1 until a Write has stored the mode it was given.
    int mRenamingMode = -1;
    double mResamplingRate = 0.0;
    // The address 1 stands for "no reader destroyed yet", which keeps that case apart from a
    // reader that died with null settings. Compare the pointer with it, but don't dereference it.
    EkzIOSettings* mReaderSettingsAtDeath = reinterpret_cast<EkzIOSettings*>(1);
};

// The static lives in an inline function, so all translation units that include this header share
// one object. It is built at the first call.
inline TextFormatState& State()
{
    static TextFormatState sState;
    return sState;
}

// The fields are set one by one because the atomic members make the struct impossible to assign. A
// field added to the struct needs its line here, with the same default. Call this while no reader
// or writer lives: zeroing the count under a living one would leave it at -1 after the destructor.
inline void ResetState()
{
    TextFormatState& lState = State();
    lState.mOfferOptionalOperations = true;
    lState.mFailReadSilently = false;
    lState.mStatusOnCancel = true;
    lState.mSleepPerNode = 0;
    lState.mReadersAlive = 0;
    lState.mWritersAlive = 0;
    lState.mNodesWritten = 0;
    lState.mExtractionFolder.clear();
    lState.mReadCallback = nullptr;
    lState.mWriteCallback = nullptr;
    lState.mWriteCallbackHanded = false;
    lState.mExportVersion.clear();
    lState.mRenamingMode = -1;
    lState.mResamplingRate = 0.0;
    lState.mReaderSettingsAtDeath = reinterpret_cast<EkzIOSettings*>(1);
}

class NodeStatistics : public EkzStatistics
{
public:
    bool AddItem(EkzString& pItemName, int pItemCount) override
    {
        AppendItem(pItemName.Buffer(), pItemCount);
        return true;
    }
};

class TextReader : public EkzReader
{
public:
    TextReader(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzReader(pManager, pPluginID, pStatus)
    {
        ++State().mReadersAlive;
    }
    // The reader owns its takes and its document info and frees them here. The takes go through
    // mTakes alone, since mTakeArray holds the same pointers. The counter drops last, so whoever
    // sees it reach zero knows that the settings were recorded and the objects released.
    ~TextReader() override
    {
        State().mReaderSettingsAtDeath = GetIOSettings();
        for (EkzTakeInfo* lTake : mTakes)
            EkzDelete(lTake);
        if (mSceneInfo)
            mSceneInfo->Destroy();
        --State().mReadersAlive;
    }

    // Loads all lines at once, so Read needs no stream. A file that can't be opened, an empty one
    // and one with another header all end in the same status; a null name is treated as an empty
    // one. After a refusal mLines and mOpen are as they were.
    bool FileOpen(const char* pFileName) override
    {
        std::ifstream lFile(pFileName ? pFileName : "");
        std::string lLine;
        if (!lFile || !std::getline(lFile, lLine) || lLine != kHeader)
        {
            mStatus.SetCode(EkzStatus::eInvalidFile, "Not a text scene");
            return false;
        }
        mLines.clear();
        // Blank lines are dropped, so the size of mLines is the number of nodes, which the
        // statistics and the progress total both rely on.
        while (std::getline(lFile, lLine))
            if (!lLine.empty())
                mLines.push_back(lLine);
        mOpen = true;
        return true;
    }
    using EkzReader::FileOpen;
    // Just the flag changes: the lines stay loaded, but Read refuses until the next successful
    // open.
    bool FileClose() override
    {
        mOpen = false;
        return true;
    }
    bool IsFileOpen() override { return mOpen; }
    // Three different numbers, so a caller that swaps two parts of the version gets caught.
    void GetVersion(int& pMajor, int& pMinor, int& pRevision) override
    {
        pMajor = 10;
        pMinor = 2;
        pRevision = 3;
    }
    // With the offer switched off, the base class's answer shows how a reader without this
    // operation behaves. With it on, both pointers are written to and must not be null.
    bool GetAxisInfo(EkzAxisSystem* pAxisSystem, EkzSystemUnit* pSystemUnits) override
    {
        if (!State().mOfferOptionalOperations)
            return EkzReader::GetAxisInfo(pAxisSystem, pSystemUnits);
        *pAxisSystem = EkzAxisSystem::TuvoZUp;
        *pSystemUnits = EkzSystemUnit::m;
        return true;
    }
    bool GetFrameRate(EkzTime::EMode& pTimeMode) override
    {
        if (!State().mOfferOptionalOperations)
            return EkzReader::GetFrameRate(pTimeMode);
        pTimeMode = EkzTime::eFrames30;
        return true;
    }
    bool GetStatistics(EkzStatistics* pStatistics) override
    {
        if (!State().mOfferOptionalOperations)
            return EkzReader::GetStatistics(pStatistics);
        // Filled locally and then assigned through the base type, so the caller's object receives
        // the items and keeps its own type.
        NodeStatistics lStatistics;
        EkzString lName("Node");
        lStatistics.AddItem(lName, static_cast<int>(mLines.size()));
        *pStatistics = lStatistics;
        return true;
    }
    // Safe to repeat: the take and the document info are made once per reader and found again by
    // later calls. Before the first call GetTakeInfo gives an empty array and GetSceneInfo null.
    bool GetReadOptions(bool) override
    {
        if (mTakes.empty())
        {
            EkzTakeInfo* lTake = EkzNew<EkzTakeInfo>();
            lTake->mName = "Take 001";
            mTakes.push_back(lTake);
            // The take is listed twice: mTakes is what the destructor deletes from, mTakeArray is
            // the type GetTakeInfo has to return.
            mTakeArray.Add(lTake);
        }
        if (!mSceneInfo)
        {
            mSceneInfo = EkzDocumentInfo::Create(&mManager, "fileinfo");
            mSceneInfo->EmbeddedUrl.Set("from-file");
            mSceneInfo->LastSavedUrl.Set("saved-by-file");
        }
        return true;
    }
    EkzArray<EkzTakeInfo*>* GetTakeInfo() override { return &mTakeArray; }
    EkzDocumentInfo* GetSceneInfo() override { return mSceneInfo; }
    void SetProgressHandler(EkzProgress* pProgress) override { mProgress = pProgress; }
    // The folder is stored in a std::string, so it must not be null.
    void SetEmbeddingExtractionFolder(const char* pFolder) override { State().mExtractionFolder = pFolder; }
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override
    {
        State().mReadCallback = pCallback;
    }

    // Builds the nodes in file order and looks up each parent by name among those already made, so
    // a parent's line has to come before its children's. An unknown parent stops the read with a
    // status, and the nodes made up to then stay in the scene. Progress is reported, but a cancel
    // isn't looked at here.
    bool Read(EkzDocument* pDocument) override
    {
        EkzScene* lScene = dynamic_cast<EkzScene*>(pDocument);
        // The cast gives null for a null document as well as for one that is no scene, so this
        // test covers both.
        if (!lScene || !mOpen)
        {
            mStatus.SetCode(EkzStatus::eFailure, "Nothing to read into");
            return false;
        }
        if (State().mFailReadSilently)
            return false;
        if (mProgress)
            mProgress->SetTotal(static_cast<float>(mLines.size()));
        for (const std::string& lLine : mLines)
        {
            // Without a tab lTab is npos: substr then takes the whole line as the name, and the
            // parent is empty, which means the root. "b\ta" gives node b below a.
            const size_t lTab = lLine.find('\t');
            const std::string lName = lLine.substr(0, lTab);
            const std::string lParentName = lTab == std::string::npos ? "" : lLine.substr(lTab + 1);
            EkzNode* lParent = lParentName.empty() ? lScene->GetRootNode()
                                                   : lScene->GetRootNode()->FindChild(lParentName.c_str());
            if (!lParent)
            {
                mStatus.SetCode(EkzStatus::eInvalidFile, "Unknown parent %s", lParentName.c_str());
                return false;
            }
            lParent->AddChild(EkzNode::Create(lScene, lName.c_str()));
            if (State().mSleepPerNode)
                EkzSleep(State().mSleepPerNode);
            // One unit per line against a total of mLines.size(), so the bar is full after the
            // last node.
            if (mProgress)
                mProgress->Update(1.0f, lName.c_str());
        }
        return true;
    }

private:
    std::vector<std::string> mLines;
    std::vector<EkzTakeInfo*> mTakes;
    EkzArray<EkzTakeInfo*> mTakeArray;
    EkzDocumentInfo* mSceneInfo = nullptr;
    bool mOpen = false;
    EkzProgress* mProgress = nullptr;
};

class TextWriter : public EkzWriter
{
public:
    TextWriter(EkzManager& pManager, int pPluginID, EkzStatus& pStatus)
        : EkzWriter(pManager, pPluginID, pStatus)
    {
        ++State().mWritersAlive;
    }
    ~TextWriter() override { --State().mWritersAlive; }

    // The version is recorded before the file is opened, so it is known even if the open fails. An
    // existing file is emptied.
    bool FileCreate(const char* pFileName) override
    {
        State().mExportVersion = GetFileExportVersion().Buffer();
        mFile.open(pFileName ? pFileName : "", std::ios::out | std::ios::trunc);
        if (!mFile.is_open())
            mStatus.SetCode(EkzStatus::eFailure, "Cannot create %s", pFileName ? pFileName : "");
        return mFile.is_open();
    }
    using EkzWriter::FileCreate;
    bool FileClose() override
    {
        mFile.close();
        return true;
    }
    bool IsFileOpen() override { return mFile.is_open(); }
    void GetWriteOptions() override {}
    bool PreprocessScene(EkzScene&) override { return true; }
    bool PostprocessScene(EkzScene&) override { return true; }
    void SetProgressHandler(EkzProgress* pProgress) override { mProgress = pProgress; }
    void SetEmbeddedFileCallback(EkzEmbeddedFileCallback* pCallback) override
    {
        State().mWriteCallback = pCallback;
        State().mWriteCallbackHanded = true;
    }

    // Records the renaming mode and the rate first, even if the write is then refused. After that
    // it lists the nodes, writes the header and one line per node, and looks for a cancel after
    // each. A canceled write leaves a file with the header and the lines finished so far.
    bool Write(EkzDocument* pDocument) override
    {
        State().mRenamingMode = GetRenamingMode();
        State().mResamplingRate = GetResamplingRate();
        EkzScene* lScene = dynamic_cast<EkzScene*>(pDocument);
        if (!lScene || !mFile.is_open())
        {
            mStatus.SetCode(EkzStatus::eFailure, "Nothing to write");
            return false;
        }
        EkzNode* lRoot = lScene->GetRootNode();
        std::vector<EkzNode*> lNodes;
        // The list is complete before the first line is written because the progress total needs
        // the node count.
        Collect(lRoot, lNodes);
        if (mProgress)
            mProgress->SetTotal(static_cast<float>(lNodes.size()));
        mFile << kHeader << "\n";
        for (EkzNode* lNode : lNodes)
        {
            const EkzNode* lParent = lNode->GetParent();
            // A child of the root gets an empty parent field, the form Read turns back into the
            // root. The root itself isn't in the list.
            mFile << lNode->GetName() << "\t" << (lParent == lRoot ? "" : lParent->GetName()) << "\n";
            // Flushed before the counter rises, so a thread that sees a count of 3 can already
            // find three node lines in the file.
            mFile.flush();
            ++State().mNodesWritten;
            if (State().mSleepPerNode)
                EkzSleep(State().mSleepPerNode);
            if (mProgress)
            {
                mProgress->Update(1.0f, lNode->GetName());
                // Asked after the update, so a cancel raised by the progress callback takes effect
                // with the node just written, which is already counted.
                if (mProgress->IsCanceled())
                {
                    if (State().mStatusOnCancel)
                        mStatus.SetCode(EkzStatus::eFailure, "The write was canceled");
                    return false;
                }
            }
        }
        return true;
    }

private:
    // Goes depth first and puts each node before its children: n0 with children n1 and n2, and n3
    // below n1, gives n0, n1, n3, n2. Read depends on that order to find parents.
    static void Collect(EkzNode* pNode, std::vector<EkzNode*>& pNodes)
    {
        for (int i = 0; i < pNode->GetChildCount(); ++i)
        {
            pNodes.push_back(pNode->GetChild(i));
            Collect(pNode->GetChild(i), pNodes);
        }
    }

    std::ofstream mFile;
    EkzProgress* mProgress = nullptr;
};

// The reader gets the importer's own status object and settings. The settings pointer set here is
// the one the destructor records, so a test can tell what the reader still held at its end.
inline EkzReader* CreateTextReader(EkzManager& pManager, EkzImporter& pImporter, int, int pPluginID)
{
    EkzReader* lReader = EkzNew<TextReader>(pManager, pPluginID, pImporter.GetStatus());
    lReader->SetIOSettings(pImporter.GetIOSettings());
    return lReader;
}

inline EkzWriter* CreateTextWriter(EkzManager& pManager, EkzExporter& pExporter, int, int pPluginID)
{
    EkzWriter* lWriter = EkzNew<TextWriter>(pManager, pPluginID, pExporter.GetStatus());
    lWriter->SetIOSettings(pExporter.GetIOSettings());
    return lWriter;
}

// One table for both plug-ins, indexed by the request's number: 0 extensions, 1 descriptions, 2
// versions, and null for any other. The arrays are static because the caller keeps using them
// after the return, and each ends with a null entry that marks its length.
inline void* TextInfo(int pRequest)
{
    static const char* sExtensions[] = {"tsc", nullptr};
    static const char* sDescriptions[] = {"Text scene (*.tsc)", nullptr};
    static const char* sVersions[] = {"TSC100", "TSC200", nullptr};
    if (pRequest == 0)
        return sExtensions;
    if (pRequest == 1)
        return sDescriptions;
    if (pRequest == 2)
        return sVersions;
    return nullptr;
}
inline void* TextReaderInfo(EkzReader::EInfoRequest pRequest, int)
{
    return TextInfo(pRequest);
}
inline void* TextWriterInfo(EkzWriter::EInfoRequest pRequest, int)
{
    return TextInfo(pRequest);
}

// Registers both plug-ins; answers the reader's and the writer's format ids.
inline void RegisterTextFormat(EkzManager& pManager, int& pReaderID, int& pWriterID)
{
    int lCount = 0;
    pManager.GetIOPluginRegistry()->RegisterReader(CreateTextReader, TextReaderInfo, pReaderID, lCount);
    pManager.GetIOPluginRegistry()->RegisterWriter(CreateTextWriter, TextWriterInfo, pWriterID, lCount);
}

// A file of the format: node i's parent is node (i - 1) / 2, so the nodes form a binary tree.
inline void WriteTreeFile(const std::string& pPath, int pNodes)
{
    std::ofstream lFile(pPath, std::ios::trunc);
    lFile << kHeader << "\n";
    // Node 4 gets parent (4 - 1) / 2 = 1. A parent's number is below its child's, so its line
    // comes first, as Read requires. With pNodes 0 the file holds just the header.
    for (int i = 0; i < pNodes; ++i)
        lFile << "n" << i << "\t" << (i == 0 ? std::string() : "n" + std::to_string((i - 1) / 2)) << "\n";
}

// The header counts too, so a tree file of 5 nodes gives 6. A file that can't be opened gives 0,
// the same as an empty one.
inline int CountLines(const std::string& pPath)
{
    std::ifstream lFile(pPath);
    std::string lLine;
    int lCount = 0;
    while (std::getline(lFile, lLine))
        ++lCount;
    return lCount;
}

// Unique to the process: the tests run in processes of their own, side by side.
inline std::string TemporaryName(const char* pName)
{
    // For process 4242 the name "a.tsc" becomes "4242-a.tsc" directly behind the temporary path;
    // no separator is added between the two.
    return std::string(EkzGetSystemTempPath().Buffer()) + std::to_string(getpid()) + "-" + pName;
}

struct ProgressRecord
{
    // Read after the run ended.
    int mCalls = 0;
    // Starts below zero, so a first report of 0 percent is recorded as well.
    float mHighest = -1.0f;
    // Far above 100 percent, so a run isn't stopped unless a test lowers it.
    float mStopAt = 1000.0f;
};

// pArgs must point to a ProgressRecord. The answer is true below mStopAt and false from it on:
// with mStopAt 50, a report of 49.9 continues and one of 50 doesn't.
inline bool RecordProgress(void* pArgs, float pPercentage, const char*)
{
    ProgressRecord* lRecord = static_cast<ProgressRecord*>(pArgs);
    ++lRecord->mCalls;
    if (pPercentage > lRecord->mHighest)
        lRecord->mHighest = pPercentage;
    return pPercentage < lRecord->mStopAt;
}
} // namespace textformat

#endif
