// A TCP proxy in front of the private cluster (which listens on its Unix socket only) that cuts
// a connection at its COMMIT: the network that drops, as a test needs it.
//
//   orvex::testdb::CuttingProxy proxy;             // on 127.0.0.1, an ephemeral port
//   ... connect with host=127.0.0.1 port=proxy.port() ...
//   proxy.Arm(CuttingProxy::Cut::AfterCommit);      // the next COMMIT any connection sends
//
// AfterCommit passes the client's COMMIT on (the message and the rest of what the client sent
// with it, up to its sync) and then closes the client's side at once: no answer the server gives
// from then on comes back, so the COMMIT goes through and the client never hears it.
// BeforeCommit closes both sides just before the COMMIT: the server never gets it and rolls the
// transaction back. BeforeCommitServerKept closes the client's side only and keeps the server's
// open, silent (a network that dropped without a word): the server's session stays in its
// transaction until someone ends it. A COMMIT is the simple query or the parse of an extended one whose text holds
// COMMIT as a statement of its own (alone, or after deferred steps and a semicolon). With
// `refuseAfter` the proxy takes no connection once it has cut (the server unreachable from then
// on). Each cut is armed once; every other connection passes through untouched.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace orvex::testdb {

class CuttingProxy {
public:
    enum class Cut { None, AfterCommit, BeforeCommit, BeforeCommitServerKept };

    // `socketPath` is the cluster's socket; empty: the one ORVEX_PGHOST and PGPORT name.
    explicit CuttingProxy(std::string socketPath = {});
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const;
    // A libpq connection string to `dbname` through the proxy, as `user`.
    std::string conninfo(const std::string& dbname, const std::string& user) const;

    void Arm(Cut cut, bool refuseAfter = false);
    // Whether the armed cut happened.
    bool HasCut() const;
    // Waits (at most `ms`) until the cut happened.
    bool WaitForCut(int ms = 10000) const;

    // The cluster's socket from the environment.
    static std::string DefaultSocketPath();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvex::testdb
