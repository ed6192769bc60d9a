#pragma once
#include "HostSession.h"
#include "Module.h"

// The non-interactive demo: what the module does, shown on the terminal.
int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts);

// Hands over the session, prints one invoice through one export to the output, shuts down.
int PrintOnce(HostSession& session, Module& module, const HostSession::Options& opts, const QString& exportName,
              double sequencial, const QString& output);
