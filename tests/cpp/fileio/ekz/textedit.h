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

// The ASCII record that starts at the first pHead, up to its closing brace; empty when none.
inline std::string Record(const std::string& pText, const std::string& pHead)
{
    const size_t lStart = pText.find(pHead);
    if (lStart == std::string::npos)
        return std::string();
    int lDepth = 0;
    for (size_t i = lStart; i < pText.size(); ++i)
    {
        if (pText[i] == '{')
            ++lDepth;
        else if (pText[i] == '}' && --lDepth == 0)
            return pText.substr(lStart, i + 1 - lStart);
    }
    return pText.substr(lStart);
}

// The line of the text that holds pKey, without its end; empty when none does.
inline std::string LineWith(const std::string& pText, const std::string& pKey)
{
    const size_t lAt = pText.find(pKey);
    if (lAt == std::string::npos)
        return std::string();
    const size_t lBegin = pText.rfind('\n', lAt);
    const size_t lEnd = pText.find('\n', lAt);
    const size_t lFrom = lBegin == std::string::npos ? 0 : lBegin + 1;
    return pText.substr(lFrom, (lEnd == std::string::npos ? pText.size() : lEnd) - lFrom);
}
} // namespace textedit

#endif
