#pragma once
#include "HostSession.h"
#include "Module.h"

// The non-interactive demo: what the module does, shown on the terminal, each printed
// invoice compactly (its rows that hold text) and, with a folder, its full text rendering
// written there; a summary at the end. Fails when a print fails.
int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts, const QString& saveDir);

// Hands over the session, prints one invoice through one export to the output, shuts down.
int PrintOnce(HostSession& session, Module& module, const HostSession::Options& opts, const QString& exportName,
              double sequencial, const QString& output);
