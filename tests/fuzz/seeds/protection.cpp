// Seeds of the protected and embedding forms: password and encrypted exports, a file whose
// "Embedding" block holds files and their consumers, and a "References" section in both forms
// of the document path.
#include "../seedwriters.h"
#include "../../cpp/fileio/ekz/handrecords.h"

#include "ekzsdk/core/base/ekzstatus.h"
#include "ekzsdk/core/ekzmanager.h"
#include "ekzsdk/fileio/ekz/ekzio.h"
#include "ekzsdk/fileio/ekzexporter.h"
#include "ekzsdk/fileio/ekziosettings.h"
#include "ekzsdk/scene/ekzscene.h"
#include "ekzsdk/scene/geometry/ekznode.h"
#include "ekzsdk/scene/geometry/ekznull.h"

#include <cstdio>
#include <string>

namespace
{
using handfile::Block;

// Runs one export with the writer numbered pFormat and returns whether it succeeded. A null
// pPassword leaves both password properties untouched. The exporter and settings are made afresh
// and destroyed on success and failure alike, so a password set for one file is not carried into
// the next, and the caller keeps ownership of the manager and scene.
bool ExportProtected(EkzManager& pManager, EkzScene& pScene, const std::string& pPath, int pFormat,
                     const char* pPassword)
{
    EkzIOSettings* lSettings = EkzIOSettings::Create(&pManager, "io");
    if (pPassword)
    {
        lSettings->SetBoolProp("Export|AdvOptGrp|Ekz|Password_Enable", true);
        lSettings->SetStringProp("Export|AdvOptGrp|Ekz|Password", pPassword);
    }
    EkzExporter* lExporter = EkzExporter::Create(&pManager, "exporter");
    // The short circuit keeps Export from running on an exporter whose Initialize failed.
    const bool lOk = lExporter->Initialize(pPath.c_str(), pFormat, lSettings) && lExporter->Export(&pScene);
    // The message comes from the exporter's own status, so it has to be printed before the
    // exporter is destroyed.
    if (!lOk)
        std::fprintf(stderr, "cannot export %s: %s\n", pPath.c_str(), lExporter->GetStatus().GetErrorString());
    lExporter->Destroy();
    lSettings->Destroy();
    return lOk;
}

// A file written record by record, with a node "Holder" (id 1) whose "Url" names the files.
bool WriteHandFile(const std::string& pPath, const handfile::Body& pMore)
{
    // Declared before lIO, which is handed it at construction, so the status outlives the writer.
    EkzStatus lStatus;
    EkzIO lIO(EkzIO::BinaryLarge, lStatus);
    lIO.Ekz7Support(true);
    if (!lIO.ProjectCreateEmpty(pPath.c_str(), nullptr, 7700, true, false))
        return false;
    EkzIOFileHeaderInfo lInfo;
    lInfo.mFileVersion = 7700;
    // The extended header nests inside the file header, so the Begin and End calls must stay
    // paired in this order. The version in lInfo repeats the 7700 given to ProjectCreateEmpty;
    // change both together.
    lIO.ProjectWrite_BeginFileHeader();
    lIO.ProjectWrite_BeginExtendedHeader();
    lIO.ProjectWrite_WriteExtendedHeader(&lInfo);
    lIO.ProjectWrite_EndExtendedHeader();
    lIO.ProjectWrite_EndFileHeader();
    handfile::Documents(lIO);
    handfile::Definitions(lIO, {{"Model", 1, handfile::Body()}});
    Block(lIO, "Objects",
          [](EkzIO& pOut)
          {
              handfile::Object(pOut, "Model", 1, "Model::Holder", "Null",
                               [](EkzIO& pBody)
                               {
                                   handfile::Properties(pBody,
                                                        [](EkzIO& pProps)
                                                        {
                                                            // One string value carries two paths split by a bar,
                                                            // "/x/a.png" and "b.png". The Consumer records in
                                                            // EmbeddedFile refer to this property by its name
                                                            // and to its object by id 1, so a change to either
                                                            // has to be made there too.
                                                            handfile::P(pProps, "Url", "KString", "", "U",
                                                                        [](EkzIO& pValue)
                                                                        { pValue.FieldWriteS("/x/a.png|b.png"); });
                                                        });
                               });
          });
    Block(lIO, "Connections", [](EkzIO& pOut) { handfile::OO(pOut, 1, 0); });
    // The caller's section follows Connections as a further top-level block. The callback must
    // close each field and block it opens, because the project is closed straight after it.
    pMore(lIO);
    const bool lOk = static_cast<bool>(lStatus);
    lIO.ProjectClose();
    return lOk;
}

// Adds one File block: the name twice, the content with its declared size, then a consumer. pCount
// is written as given and never compared with pBytes, which lets a caller declare a size that
// differs from the data.
void EmbeddedFile(EkzIO& pIO, const char* pName, int pCount, const char* pBytes)
{
    Block(pIO, "File",
          [&](EkzIO& pFile)
          {
              pFile.FieldWriteS("Filename", pName);
              pFile.FieldWriteS("Original", pName);
              pFile.FieldWriteBegin("Content");
              // The declared size is a value of the Content field itself, so it has to come before
              // the nested block that holds the bytes.
              pFile.FieldWriteI(pCount);
              pFile.FieldWriteBlockBegin();
              pFile.FieldWriteBegin("BinaryData");
              // The length is measured from the text up to its first zero byte, not taken from
              // pCount: for "short.bin" the size says 40 while 3 bytes are written.
              pFile.FieldWriteR(pBytes, static_cast<int>(std::string(pBytes).size()));
              pFile.FieldWriteEnd();
              pFile.FieldWriteBlockEnd();
              pFile.FieldWriteEnd();
              Block(pFile, "Consumers",
                    [](EkzIO& pUses)
                    {
                        // Points back at the "Holder" object of WriteHandFile, by its id 1 and its
                        // property "Url".
                        pUses.FieldWriteBegin("Consumer");
                        pUses.FieldWriteLL(1);
                        pUses.FieldWriteS("Url");
                        pUses.FieldWriteI(1);
                        pUses.FieldWriteEnd();
                    });
          });
}

// Writes the same two names, "Ext" and "Sub", in one of two shapes. Flat, they are two values of a
// single DocumentPath field; nested, "Sub" is a Document field inside the block of the Document
// field "Ext".
void Path(EkzIO& pIO, bool pNested)
{
    if (!pNested)
    {
        pIO.FieldWriteBegin("DocumentPath");
        pIO.FieldWriteS("Ext");
        pIO.FieldWriteS("Sub");
        pIO.FieldWriteEnd();
        return;
    }
    // The field's own value comes first, then its block with the inner field, then the block end
    // and the field end. The inner field needs no Begin or End, as the two-argument call takes
    // both name and value.
    pIO.FieldWriteBegin("Document");
    pIO.FieldWriteS("Ext");
    pIO.FieldWriteBlockBegin();
    pIO.FieldWriteS("Document", "Sub");
    pIO.FieldWriteBlockEnd();
    pIO.FieldWriteEnd();
}

// Tries all six files even when one fails, and returns true only if each succeeded. pWritten goes
// up by the number of files in each group, so a new file needs its group's count raised as well.
bool WriteProtectionSeeds(const std::string& pFolder, int& pWritten)
{
    EkzManager* lManager = EkzManager::Create();
    EkzScene* lScene = EkzScene::Create(lManager, "scene");
    EkzNode* lNode = EkzNode::Create(lScene, "node");
    lNode->SetNodeAttribute(EkzNull::Create(lScene, "node"));
    lScene->GetRootNode()->AddChild(lNode);
    // The three exports cover a password with format 0, format 2 without a password, and format 2
    // with one.
    bool lOk = ExportProtected(*lManager, *lScene, pFolder + "/password-7700.ekz", 0, "Secret");
    // The call stands to the left of lOk so that an earlier failure cannot short-circuit it away;
    // the later assignments follow the same order.
    lOk = ExportProtected(*lManager, *lScene, pFolder + "/encrypted-7700.ekz", 2, nullptr) && lOk;
    lOk = ExportProtected(*lManager, *lScene, pFolder + "/encrypted-password-7700.ekz", 2, "Secret") && lOk;
    pWritten += 3;
    // The files below are written record by record and use neither the manager nor the scene.
    lManager->Destroy();

    lOk = WriteHandFile(pFolder + "/embedding-7700.ekz",
                        [](EkzIO& pIO)
                        {
                            Block(pIO, "Embedding",
                                  [](EkzIO& pBlock)
                                  {
                                      // Three cases: a name with a subfolder whose size matches
                                      // its 6 bytes, a name that climbs above its folder, and a
                                      // size of 40 over 3 bytes of data.
                                      EmbeddedFile(pBlock, "tex/b.png", 6, "abcdef");
                                      EmbeddedFile(pBlock, "../up.png", 2, "xy");
                                      EmbeddedFile(pBlock, "short.bin", 40, "abc");
                                  });
                        }) &&
          lOk;
    for (bool lNested : {false, true})
    {
        const std::string lPath = pFolder + (lNested ? "/references-nested-7700.ekz" : "/references-7700.ekz");
        lOk = WriteHandFile(lPath,
                            [lNested](EkzIO& pIO)
                            {
                                Block(pIO, "References",
                                      [lNested](EkzIO& pBlock)
                                      {
                                          // The library entry and both references in a file get
                                          // their path through the same lNested value, so one file
                                          // never mixes the flat and nested forms.
                                          pBlock.FieldWriteBegin("FilePathUrl");
                                          pBlock.FieldWriteS("ext.ekz");
                                          pBlock.FieldWriteBlockBegin();
                                          pBlock.FieldWriteS("ObjectType", "Library");
                                          Path(pBlock, lNested);
                                          pBlock.FieldWriteBlockEnd();
                                          pBlock.FieldWriteEnd();
                                          // This lPath is a callback that writes the document
                                          // path; it hides the file path of the same name in the
                                          // enclosing loop.
                                          const handfile::Body lPath = [lNested](EkzIO& pRecord)
                                          { Path(pRecord, lNested); };
                                          // The first reference carries id 1, the id of the Holder
                                          // object. The second carries -1, which no object in the
                                          // file has, but gives the same object name.
                                          handfile::Reference(pBlock, "Reference_1", "Internal", 1, "Model::Holder",
                                                              lPath);
                                          handfile::Reference(pBlock, "Reference_2", "External", -1,
                                                              "Model::Holder", lPath);
                                      });
                            }) &&
              lOk;
    }
    pWritten += 3;
    return lOk;
}
} // namespace

// The macro both pastes the first argument into a variable name and turns it into the text shown
// on failure, so it must be a plain identifier.
EKZ_SEED_WRITER(protection, WriteProtectionSeeds);
