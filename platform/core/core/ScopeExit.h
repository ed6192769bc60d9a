#pragma once
// Runs a step when the scope ends, however it ends (return, exception): puts back a setting,
// frees a window, closes a query.
//
//   const bool antes = banco.StatementSavepoints;
//   banco.StatementSavepoints = false;
//   orvex::ScopeExit volta([&] { banco.StatementSavepoints = antes; });
//
// The step runs from a destructor: it must not raise (a step that may raise is wrapped by
// its caller; one that raises anyway ends the program, as any destructor that raises does).
#include <utility>

namespace orvex {

template <class F>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F step) : step_(std::move(step)) {}
    ~ScopeExit() { step_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F step_;
};

}  // namespace orvex
