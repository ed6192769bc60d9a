#pragma once
#include "HostSession.h"
#include "Module.h"

// The non-interactive demo: what the module does, shown on the terminal.
int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts);
