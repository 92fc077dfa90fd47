#ifndef EKZ_TESTS_FILEIO_EKZ_TEXTEDIT_H
#define EKZ_TESTS_FILEIO_EKZ_TEXTEDIT_H

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Hand edits of ASCII files, for readers tested on damaged input.
namespace textedit
{
inline std::string ReadText(const std::string& pPath)
{
    std::ifstream lIn(pPath);
    std::stringstream lBuffer;
    lBuffer << lIn.rdbuf();
    return lBuffer.str();
}

// The text of the file with the first occurrence of each pair's first text replaced.
inline std::string Edit(const std::string& pText,
                        const std::vector<std::pair<std::string, std::string>>& pEdits)
{
    std::string lText = pText;
    for (const auto& lEdit : pEdits)
    {
        const size_t lAt = lText.find(lEdit.first);
        EXPECT_NE(lAt, std::string::npos) << lEdit.first;
        if (lAt != std::string::npos)
            lText.replace(lAt, lEdit.first.size(), lEdit.second);
    }
    return lText;
}
} // namespace textedit

#endif
