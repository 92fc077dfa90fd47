// Security queries are declared with the rest of the stand-in.
#include <windows.h>
