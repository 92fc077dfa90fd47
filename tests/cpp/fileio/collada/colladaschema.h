#ifndef EKZ_TESTS_FILEIO_COLLADA_COLLADASCHEMA_H
#define EKZ_TESTS_FILEIO_COLLADA_COLLADASCHEMA_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

// The COLLADA 1.4.1 schema and the XML catalog that maps the W3C xml.xsd it imports to a local
// copy, both found when the build was configured; empty when they were not.
inline std::string ColladaSchema()
{
#ifdef EKZ_COLLADA_SCHEMA
    return EKZ_COLLADA_SCHEMA;
#else
    return "";
#endif
}

inline std::string ColladaSchemaCatalog()
{
#ifdef EKZ_COLLADA_CATALOG
    return EKZ_COLLADA_CATALOG;
#else
    return "";
#endif
}

// The file is well-formed XML and valid COLLADA 1.4.1. xmllint never reads the network: the
// schema's one import resolves through the catalog.
inline void ExpectValidColladaFile(const std::string& pPath)
{
    const std::string lSchema = ColladaSchema();
    const std::string lCatalog = ColladaSchemaCatalog();
    ASSERT_EQ(access("/usr/bin/xmllint", X_OK), 0)
        << "xmllint is missing: scripts/install-deps.sh installs it";
    ASSERT_FALSE(lSchema.empty() || lCatalog.empty())
        << "the COLLADA schema was not found when the build was configured: scripts/install-deps.sh installs "
           "it";
    ASSERT_EQ(access(lSchema.c_str(), R_OK), 0) << lSchema;
    const std::string lCommand = "XML_CATALOG_FILES='" + lCatalog +
                                 "' /usr/bin/xmllint --nonet --noout --schema '" + lSchema + "' '" + pPath +
                                 "' 2>&1";
    std::string lOutput;
    FILE* lPipe = popen(lCommand.c_str(), "r");
    ASSERT_NE(lPipe, nullptr);
    char lBuffer[4096];
    for (size_t lRead; (lRead = fread(lBuffer, 1, sizeof(lBuffer), lPipe)) > 0;)
        if (lOutput.size() < 65536)
            lOutput.append(lBuffer, lRead);
    EXPECT_EQ(pclose(lPipe), 0) << pPath << "\n" << lOutput;
}

#endif
