/*
 * Relays PostgreSQL connections from a loopback TCP port to the server's Unix socket and can break
 * one exactly at its COMMIT, so that a test can see how a client copes with an unknown outcome.
 * One thread accepts clients and starts a relay thread for each, all sharing one State. Arm leaves
 * a single cut there, the first relay that takes it at a COMMIT carries it out, and WaitForCut
 * tells the test when that has happened. Arm has to come before the connection's first COMMIT,
 * since a relay asks for a cut once.
 */
#include "orvex_testdb/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace orvex::testdb {

// Shared by the owner, the accepting thread and the relays, which hold it through a shared_ptr.
// The mutex guards the armed cut and the list of threads; the atomic flags are read without it.
struct CuttingProxy::State {
    std::string socketPath;
    int listenFd = -1;
    int port = 0;
    int wake[2] = {-1, -1};  // written to stop every thread
    std::atomic<bool> stopping{false};
    std::mutex m;
    Cut armed = Cut::None;
    bool refuseAfter = false;
    std::atomic<bool> cut{false};
    std::atomic<bool> refusing{false};
    std::thread acceptor;
    std::vector<std::thread> threads;

    // Takes the armed cut for one connection (once).
    Cut Take() {
        // Reading and clearing under one lock means that two connections committing at the same
        // moment cannot both get the cut.
        std::lock_guard<std::mutex> g(m);
        Cut c = armed;
        armed = Cut::None;
        return c;
    }
    void Untake(Cut c) {
        std::lock_guard<std::mutex> g(m);
        // A cut armed in the meantime wins over the one given back.
        if (armed == Cut::None) armed = c;
    }
};

namespace {

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // send may take just part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error return; without it SIGPIPE would end the whole test process.
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

uint32_t Be32(const char* p) {
    uint32_t v;
    // Copied rather than cast, because a length field can start at any offset in the buffer. The
    // caller must have checked that four bytes are there.
    std::memcpy(&v, p, 4);
    return ntohl(v);
}

// Whether a query text holds COMMIT as a statement of its own.
bool HoldsCommit(const std::string& text) {
    size_t start = 0;
    // Each part between semicolons is trimmed, upper-cased and compared whole: "UPDATE t SET x =
    // 1; commit" matches through its second part, while "COMMIT WORK" does not match. A blank part
    // trims to nothing, and an empty text ends the loop after one round.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t\r\n"));
        part.erase(part.find_last_not_of(" \t\r\n") + 1);
        std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        if (part == "COMMIT") return true;
        start = end + 1;
    }
    return false;
}

int ConnectUnix(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One client and its server connection: bytes both ways, the client's parsed into messages so
// that the cut falls exactly at the COMMIT.
void Relay(std::shared_ptr<CuttingProxy::State> st, int client) {
    // From here on this thread owns the client's socket and closes it on each way out, including
    // when the server cannot be reached.
    const int server = ConnectUnix(st->socketPath);
    if (server < 0) {
        ::close(client);
        return;
    }
    std::string pending;     // the client's bytes not yet a whole message
    bool startup = true;     // before the startup packet: messages without a type byte
    CuttingProxy::Cut mine = CuttingProxy::Cut::None;
    bool took = false;
    bool clientOpen = true;
    char buf[65536];
    for (;;) {
        pollfd fds[3] = {{client, short(clientOpen ? POLLIN : 0), 0}, {server, POLLIN, 0}, {st->wake[0], POLLIN, 0}};
        if (::poll(fds, 3, 200) < 0) break;
        if (st->stopping) break;
        // A hang-up is also answered with recv: bytes the server sent before closing still come
        // out first, and the end shows as 0.
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buf, sizeof buf, 0);
            if (n <= 0) break;
            if (clientOpen && !WriteAll(client, buf, size_t(n))) break;
        }
        if (clientOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            // TCP keeps no message borders, so one read may end inside a message or hold several.
            // What is incomplete stays here until the rest arrives.
            pending.append(buf, size_t(n));
            // Whole messages are passed on; the cut, when one comes, ends the connection.
            size_t pos = 0;
            bool cortar = false;
            size_t corte = 0;  // bytes passed on before the cut
            while (true) {
                if (startup) {
                    // A startup packet has no type byte: four bytes of length, which counts
                    // itself, then four of code. Both are needed before it can be judged.
                    if (pending.size() - pos < 8) break;
                    const uint32_t len = Be32(pending.data() + pos);
                    if (pending.size() - pos < len) break;
                    const uint32_t code = Be32(pending.data() + pos + 4);
                    pos += len;
                    // An encryption request is answered with one byte, and a new startup follows.
                    if (code != 80877103 && code != 80877104) startup = false;
                    continue;
                }
                if (pending.size() - pos < 5) break;
                const char type = pending[pos];
                const uint32_t len = Be32(pending.data() + pos + 1);
                // The length counts itself but not the type byte, so a message takes 1 + len
                // bytes. A 'Q' with the text COMMIT has 7 bytes of text with its final zero, a
                // length of 11 and 12 bytes in all.
                if (pending.size() - pos < 1 + len) break;
                bool commit = false;
                if (type == 'Q') commit = HoldsCommit(std::string(pending.data() + pos + 5));
                if (type == 'P') {
                    // A Parse message carries the statement's name and then the query, each ended
                    // by a zero byte. For an unnamed statement the name is just that zero, and the
                    // query starts one byte later.
                    const char* name = pending.data() + pos + 5;
                    commit = HoldsCommit(std::string(name + std::strlen(name) + 1));
                }
                // Asked at the connection's first COMMIT and not again, even if nothing was armed
                // then.
                if (commit && !took) {
                    took = true;
                    mine = st->Take();
                }
                if (commit && (mine == CuttingProxy::Cut::BeforeCommit ||
                               mine == CuttingProxy::Cut::BeforeCommitServerKept)) {
                    cortar = true;
                    // Here pos is still the first byte of the message with the COMMIT, so what
                    // came before it reaches the server and the COMMIT does not. Other statements
                    // in that same message are held back with it.
                    corte = pos;
                    break;
                }
                pos += 1 + len;
                // A simple query is complete with its own message. In the extended protocol the
                // COMMIT is recognised at Parse but runs at Execute, so the cut waits for the Sync
                // that closes the series; cutting earlier could leave it unexecuted.
                if (mine == CuttingProxy::Cut::AfterCommit && (type == 'Q' || type == 'S')) {
                    cortar = true;
                    corte = pos;
                    break;
                }
            }
            if (cortar) {
                WriteAll(server, pending.data(), corte);
                // Both flags are set before the client's socket is shut: a client that notices the
                // break and reconnects at once already finds the proxy refusing, and HasCut
                // already true.
                st->cut = true;
                if (st->refuseAfter) st->refusing = true;
                ::shutdown(client, SHUT_RDWR);
                ::close(client);
                clientOpen = false;
                // Keeps the close at the end from running a second time on a descriptor number
                // that another thread may have been given since.
                client = -1;
                // Leaving the loop closes the server's side, so the server sees its client gone
                // and rolls the open transaction back.
                if (mine == CuttingProxy::Cut::BeforeCommit) break;
                // Here the server's side stays open, so the session lives on with its uncommitted
                // transaction and locks, as when a network fails without the server noticing.
                if (mine == CuttingProxy::Cut::BeforeCommitServerKept) {
                    // What the server sends is read and dropped until it ends the session.
                    while (!st->stopping) {
                        pollfd f{server, POLLIN, 0};
                        if (::poll(&f, 1, 200) < 0) break;
                        if ((f.revents & (POLLIN | POLLHUP | POLLERR)) && ::recv(server, buf, sizeof buf, 0) <= 0) break;
                    }
                    break;
                }
                // The server reads what it got and answers into a socket nobody reads; it sees the
                // end once the proxy closes its side, a moment later.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                break;
            }
            if (!WriteAll(server, pending.data(), pos)) break;
            pending.erase(0, pos);
            // A connection that ended without its COMMIT gives the cut back for the next.
        }
    }
    // Happens when the COMMIT was parsed under AfterCommit but the connection ended before its
    // Sync.
    if (took && mine != CuttingProxy::Cut::None && !st->cut) st->Untake(mine);
    if (client >= 0) ::close(client);
    ::close(server);
}

}  // namespace

// With none of the variables set this gives /tmp/.s.PGSQL.5432. The host has to be the directory
// of the server's socket, not a host name.
std::string CuttingProxy::DefaultSocketPath() {
    const char* host = std::getenv("ORVEX_PGHOST");
    if (!host || !*host) host = std::getenv("PGHOST");
    const char* port = std::getenv("PGPORT");
    return std::string(host ? host : "/tmp") + "/.s.PGSQL." + (port && *port ? port : "5432");
}

CuttingProxy::CuttingProxy(std::string socketPath) : state_(std::make_shared<State>()) {
    state_->socketPath = socketPath.empty() ? DefaultSocketPath() : std::move(socketPath);
    if (::pipe(state_->wake) != 0) throw std::runtime_error("pipe");
    state_->listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(state_->listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so proxies running side by side do not collide;
    // getsockname then tells which it was.
    a.sin_port = 0;
    if (::bind(state_->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(state_->listenFd, 16) != 0)
        throw std::runtime_error("the proxy cannot listen on 127.0.0.1");
    socklen_t len = sizeof a;
    ::getsockname(state_->listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    state_->port = ntohs(a.sin_port);
    std::shared_ptr<State> st = state_;
    st->acceptor = std::thread([st] {
        for (;;) {
            pollfd fds[2] = {{st->listenFd, POLLIN, 0}, {st->wake[0], POLLIN, 0}};
            if (::poll(fds, 2, 200) < 0 || st->stopping) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const int c = ::accept(st->listenFd, nullptr, nullptr);
            if (c < 0) continue;
            // A refused client is accepted and closed at once, so it sees its connection drop
            // before any answer from a server.
            if (st->refusing) {
                ::close(c);
                continue;
            }
            std::lock_guard<std::mutex> g(st->m);
            st->threads.emplace_back(Relay, st, c);
        }
    });
}

CuttingProxy::~CuttingProxy() {
    state_->stopping = true;
    const char x = 1;
    // One byte stops all the threads: none of them reads it, so the pipe stays readable and each
    // poll returns.
    [[maybe_unused]] ssize_t w = ::write(state_->wake[1], &x, 1);
    // The accepting thread first (it adds relays), then the relays.
    state_->acceptor.join();
    // The list is taken out under the lock and joined without it, because a relay that is ending
    // may need the same lock in Take or Untake and would otherwise wait for ever.
    std::vector<std::thread> rest;
    {
        std::lock_guard<std::mutex> g(state_->m);
        rest.swap(state_->threads);
    }
    for (std::thread& t : rest) t.join();
    ::close(state_->listenFd);
    ::close(state_->wake[0]);
    ::close(state_->wake[1]);
}

int CuttingProxy::port() const { return state_->port; }

std::string CuttingProxy::conninfo(const std::string& dbname, const std::string& user) const {
    // Encryption is turned off because the relay has to read the messages to find the COMMIT.
    return "host=127.0.0.1 port=" + std::to_string(state_->port) + " dbname='" + dbname + "' user='" + user +
           "' sslmode=disable gssencmode=disable";
}

void CuttingProxy::Arm(Cut cut, bool refuseAfter) {
    std::lock_guard<std::mutex> g(state_->m);
    state_->armed = cut;
    state_->refuseAfter = refuseAfter;
    // Clears what an earlier cut left, so that the proxy can be used again: WaitForCut would
    // otherwise return at once and new clients might still be refused.
    state_->cut = false;
    state_->refusing = false;
}

bool CuttingProxy::HasCut() const { return state_->cut; }

bool CuttingProxy::WaitForCut(int ms) const {
    // Looks every 10 ms: 500 gives up to 50 waits, and a value below 10 gives none and just
    // returns the present state. False means that the time ran out.
    for (int i = 0; i < ms / 10 && !state_->cut; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return state_->cut;
}

}  // namespace orvex::testdb
