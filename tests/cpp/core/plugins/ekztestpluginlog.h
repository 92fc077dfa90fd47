#ifndef EKZ_TESTS_CORE_PLUGINS_EKZTESTPLUGINLOG_H
#define EKZ_TESTS_CORE_PLUGINS_EKZTESTPLUGINLOG_H

#include <string>
#include <vector>

// The test program records what its test plug-in libraries do, in the order they do it. The
// libraries take this function from the program that loaded them; loaded elsewhere, they record
// nothing.
extern "C" void EkzTestPluginLog(const char* pEntry);

// In the test program: where the entries go; null (nothing is kept) unless a test sets it, and a
// test that sets it puts it back to null before it ends.
std::vector<std::string>*& EkzTestPluginLogTarget();

#endif
