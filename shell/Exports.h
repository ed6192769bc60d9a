#pragma once
// The entry points the host calls, with C linkage. ORVEX_EXPORT marks every entry point of
// the module, in whichever layer it stands: everything else the module is built from is
// hidden.
#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORVEX_EXPORT void DBSync(void* reserved1, void* handle, void* reserved2);
ORVEX_EXPORT void LibExit();
