#pragma once
// The entry points the host calls, with C linkage.
#define ORVEX_EXPORT extern "C" __attribute__((visibility("default")))

ORVEX_EXPORT void DBSync(void* reserved1, void* handle, void* reserved2);
ORVEX_EXPORT void LibExit();
