/*
 * Supplies the default text reader of a stream, which builds a bounded, terminated string from
 * one-byte Read calls and so never needs to seek back.
 */
#include "ekzsdk/core/ekzstream.h"

EkzStream::~EkzStream() {}

char* EkzStream::ReadString(char* pBuffer, int pMaxSize, bool pStopAtWhiteSpace)
{
    if (!pBuffer || pMaxSize < 1)
        return nullptr;
    int lStored = 0;
    // One byte stays free for the terminator: a size of 1 reads nothing and gives an empty string.
    while (lStored < pMaxSize - 1)
    {
        char lChar;
        if (Read(&lChar, 1) != 1)
        {
            if (lStored == 0)
                return nullptr;
            break;
        }
        if (pStopAtWhiteSpace)
        {
            if (lChar == ' ' || (lChar >= 9 && lChar <= 13))
                break;
            pBuffer[lStored++] = lChar;
        }
        else
        {
            pBuffer[lStored++] = lChar;
            if (lChar == '\r' || lChar == '\n')
                break;
        }
    }
    pBuffer[lStored] = '\0';
    return pBuffer;
}
