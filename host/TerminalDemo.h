#pragma once
#include <optional>

#include "HostSession.h"
#include "Module.h"

// The invoice's sequential number from the command line: a positive whole number, else
// nothing ("abc", "", "12.5", "0").
std::optional<double> InvoiceNumber(const QString& text);

// The non-interactive demo: what the module does, shown on the terminal, each printed
// invoice compactly (its rows that hold text) and, with a folder, its full text rendering
// written there; a summary at the end. Fails when a print fails.
int RunTerminalDemo(HostSession& session, Module& module, const HostSession::Options& opts, const QString& saveDir);

// Hands over the session, prints one invoice through one export to the output, shuts down.
// 0 when a job reached the output, 1 when nothing was printed (with the reason on standard
// error, after the module's own message), 2 for an output that cannot be used.
int PrintOnce(HostSession& session, Module& module, const HostSession::Options& opts, const QString& exportName,
              double sequencial, const QString& output);
