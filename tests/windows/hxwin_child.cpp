// The child program of the Windows checks, in place of the system's text tools:
//   upper           copies its input to its output in capitals
//   echo WORD...    writes the words, one blank apart, and a line end
//   brackets ARG... writes each argument in square brackets, to show how the line was split
//   silent          writes nothing
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>

int main(int pCount, char** pArguments)
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const char* lMode = pCount > 1 ? pArguments[1] : "";
    if (std::strcmp(lMode, "upper") == 0)
    {
        int c;
        while ((c = std::getchar()) != EOF)
            std::putchar(c >= 'a' && c <= 'z' ? c - 32 : c);
        return 0;
    }
    if (std::strcmp(lMode, "echo") == 0)
    {
        for (int i = 2; i < pCount; ++i)
            std::printf(i > 2 ? " %s" : "%s", pArguments[i]);
        std::printf("\n");
        return 0;
    }
    if (std::strcmp(lMode, "brackets") == 0)
    {
        for (int i = 2; i < pCount; ++i)
            std::printf("[%s]", pArguments[i]);
        return 0;
    }
    return std::strcmp(lMode, "silent") == 0 ? 0 : 2;
}
