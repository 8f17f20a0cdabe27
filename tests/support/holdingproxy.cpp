/*
 * Relays TCP connections between a client and a local server on one thread that polls every
 * socket, and can keep one statement packet back on the way. The calls that steer it change the
 * shared State under its mutex, and those that cannot wait for traffic also write to a pipe that
 * wakes the poll. The loop reports back through the condition variable. The order is arm, then
 * holding until it turns true, then release or dropHeld; both do nothing when no statement waits.
 * Two ODBC helpers stand apart from this: one reads a server's port, the other is a bare
 * connection with no tie to the program's own.
 */
#include "tests/support/holdingproxy.h"
#include "core/database.h"

#include <QByteArray>
#include <QVector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace QxTest {

namespace {

// The commands of the client/server protocol that run a statement: a query, the run of a
// prepared statement, and the server's bulk run of one.
constexpr unsigned char ComQuery = 0x03, ComStmtExecute = 0x17, ComStmtBulkExecute = 0xfa;

// A send may take only part of the bytes, so the rest is offered again until nothing is left. An
// empty array succeeds without a send.
bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL a peer that has closed would raise SIGPIPE and end the whole test
        // process; with it the send just fails.
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Gives a connected loopback socket that the caller must close, or -1 with nothing left open.
int connectTo(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // Small packets leave at once instead of being gathered, so the proxy adds little delay of its
    // own.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Sets the caller's variable to -1, so a second call does nothing and a test for >= 0 tells
// whether the socket is still open.
void closeFd(int &fd)
{
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }
    fd = -1;
}

// One connection through the proxy. A side at -1 is closed, and a link with both sides at -1 is
// removed at the end of the loop's turn.
struct Link {
    int client = -1, server = -1;
    QByteArray fromClient; // bytes of a packet not yet whole
};

} // namespace

// While the loop runs, its thread alone changes the links and the sockets; the other threads set
// flags and read held under m.
struct HoldingProxy::State {
    std::mutex m;
    std::condition_variable changed;
    int listener = -1;
    // The read end is polled with the sockets, the write end is for poke.
    int wake[2] = {-1, -1};
    quint16 port = 0;
    quint16 target = 0;
    bool refusing = false;
    bool armed = false;
    // The held statement: its session's server side, the packet, and where it stands.
    enum class Held { None, Waiting, Releasing, Sent, Answered, Gone } held = Held::None;
    // Taken out of its link when a statement is held, so that closing the link leaves the server's
    // session open.
    int heldServer = -1;
    QByteArray heldPacket;
    // Set by dropHeld and cleared by the loop, which is how dropHeld learns that the session is
    // closed.
    bool dropping = false;
    bool stopping = false;
    QVector<Link> links;
    std::thread loop;

    // The pipe does not block: when it is full the write fails, which does no harm, since the
    // bytes already in it wake the poll.
    void poke() { const char c = 0; [[maybe_unused]] ssize_t n = ::write(wake[1], &c, 1); }

    // Whole packets from the program go on to the server, but the one that is held.
    void fromProgram(Link &l)
    {
        while (l.fromClient.size() >= 4) {
            const auto *b = reinterpret_cast<const unsigned char *>(l.fromClient.constData());
            // The length is three bytes, lowest first, and does not count the four bytes of the
            // header. With 0x10 0x01 0x00 it is 16 + 256 = 272, so the whole packet is 276 bytes.
            const qsizetype length = qsizetype(b[0]) | (qsizetype(b[1]) << 8) | (qsizetype(b[2]) << 16);
            // A packet may come in several reads; its first part stays in fromClient until the
            // rest is there.
            if (l.fromClient.size() < 4 + length)
                return;
            const QByteArray packet = l.fromClient.left(4 + length);
            l.fromClient.remove(0, 4 + length);
            const bool runs = b[3] == 0 && length > 0 && (b[4] == ComQuery || b[4] == ComStmtExecute || b[4] == ComStmtBulkExecute);
            if (armed && runs) {
                // One call of arm holds one statement; later ones pass until it is called again.
                armed = false;
                held = Held::Waiting;
                heldServer = l.server;
                heldPacket = packet;
                // The server's socket now belongs to heldServer. With the client's side closed
                // too, the link is empty and goes at the end of the turn.
                l.server = -1;
                closeFd(l.client);
                l.fromClient.clear();
                changed.notify_all();
                return;
            }
            if (!writeAll(l.server, packet)) {
                closeFd(l.client);
                closeFd(l.server);
                return;
            }
        }
    }

    // The lock is held all the time but during the poll, so a flag set by another thread is seen
    // at the top of the next turn.
    void run()
    {
        std::unique_lock<std::mutex> lock(m);
        char buf[65536];
        while (!stopping) {
            if (held == Held::Releasing) {
                // The held packet is written here and not in release, so that the loop stays the
                // one user of the socket. A failed write counts as a session that is gone.
                held = writeAll(heldServer, heldPacket) ? Held::Sent : Held::Gone;
                changed.notify_all();
            }
            if (dropping) {
                dropping = false;
                closeFd(heldServer);
                held = Held::None;
                changed.notify_all();
            }
            // The order counts, for the results are read by position: listener, pipe, the held
            // session if there is one, then two entries for each link. A closed side is -1, which
            // poll passes over.
            QVector<pollfd> fds{{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (heldServer >= 0)
                fds.append({heldServer, POLLIN, 0});
            for (const Link &l : std::as_const(links)) {
                fds.append({l.client, POLLIN, 0});
                fds.append({l.server, POLLIN, 0});
            }
            // Other threads can take the lock during the wait. They change neither links nor
            // heldServer, so the positions in fds still fit afterwards.
            lock.unlock();
            ::poll(fds.data(), nfds_t(fds.size()), -1);
            lock.lock();
            if (fds[1].revents) {
                // A read that fills the buffer may have left more, so it is repeated; on an empty
                // pipe it returns -1 and the loop ends.
                while (::read(wake[0], buf, sizeof buf) == ssize_t(sizeof buf)) {
                }
            }
            if (fds[0].revents & POLLIN) {
                int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    // A refused connection is accepted first and then closed, so the client sees
                    // it end instead of waiting in the queue. The target is read for each new
                    // connection; links already made keep their server.
                    const int s = refusing ? -1 : connectTo(target);
                    if (s < 0) {
                        closeFd(c);
                    } else {
                        const int one = 1;
                        ::setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                        links.append({c, s, {}});
                    }
                }
            }
            qsizetype at = 2;
            if (heldServer >= 0) {
                if (fds[at].revents) {
                    const ssize_t n = ::read(heldServer, buf, sizeof buf);
                    if (n <= 0 || held == Held::Sent) {
                        // The server answered the held statement (its answer goes nowhere), or
                        // ended the session: it is over.
                        held = n > 0 ? Held::Answered : Held::Gone;
                        closeFd(heldServer);
                        changed.notify_all();
                    }
                }
                ++at;
            }
            // The links as polled: those that came since wait for the next turn.
            const qsizetype polled = (qsizetype(fds.size()) - at) / 2;
            // With a held session and two links, fds has 7 entries and at is 3, so (7 - 3) / 2 = 2
            // links are looked at.
            for (qsizetype i = 0; i < polled && i < links.size(); ++i, at += 2) {
                Link &l = links[i];
                if (l.client >= 0 && fds[at].revents) {
                    const ssize_t n = ::read(l.client, buf, sizeof buf);
                    if (n <= 0) {
                        closeFd(l.client);
                        closeFd(l.server);
                    } else {
                        l.fromClient.append(buf, n);
                        fromProgram(l);
                    }
                }
                // Tested anew, because the client's branch above may have closed this side or
                // handed it to heldServer.
                if (l.server >= 0 && fds[at + 1].revents) {
                    const ssize_t n = ::read(l.server, buf, sizeof buf);
                    if (n <= 0 || l.client < 0 || !writeAll(l.client, QByteArray(buf, n))) {
                        closeFd(l.client);
                        closeFd(l.server);
                    }
                }
            }
            // Empty links go only after the walk; removing one during it would shift the others
            // against their entries in fds.
            links.erase(std::remove_if(links.begin(), links.end(), [](const Link &l) { return l.client < 0 && l.server < 0; }),
                        links.end());
        }
        for (Link &l : links) {
            closeFd(l.client);
            closeFd(l.server);
        }
        closeFd(heldServer);
    }
};

// Binds to port 0, so the system picks a free one, and getsockname tells which. When a step fails,
// or serverPort is 0, port stays 0, no thread starts and ready() is false. The port is set before
// the thread starts and not changed later, so it is read without the lock.
HoldingProxy::HoldingProxy(quint16 serverPort) : d(new State)
{
    d->target = serverPort;
    d->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (serverPort == 0 || d->listener < 0 || ::bind(d->listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::listen(d->listener, 16) != 0 || ::getsockname(d->listener, reinterpret_cast<sockaddr *>(&a), &size) != 0
        || ::pipe2(d->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        closeFd(d->listener);
        return;
    }
    d->port = ntohs(a.sin_port);
    d->loop = std::thread([this] { d->run(); });
}

HoldingProxy::~HoldingProxy()
{
    // The loop must have ended before the listener and the pipe are closed, since it polls them.
    // After a failed start there is no thread to join.
    if (d->loop.joinable()) {
        {
            std::lock_guard<std::mutex> lock(d->m);
            d->stopping = true;
        }
        d->poke();
        d->loop.join();
    }
    closeFd(d->listener);
    for (int &fd : d->wake)
        if (fd >= 0)
            ::close(fd);
}

bool HoldingProxy::ready() const { return d->port != 0; }
quint16 HoldingProxy::port() const { return d->port; }

// The text given must end in a semicolon, as the keys are simply put after it.
QString HoldingProxy::through(const QString &connectText) const
{
    return connectText + QStringLiteral("SERVER=127.0.0.1;PORT=%1;").arg(d->port);
}

void HoldingProxy::arm()
{
    std::lock_guard<std::mutex> lock(d->m);
    d->armed = true;
}

bool HoldingProxy::holding() const
{
    std::lock_guard<std::mutex> lock(d->m);
    return d->held == State::Held::Waiting;
}

// Waiting gives the mutex back, so the loop can send the packet and read the answer. A session
// that ends without an answer, or a wait that runs out, gives false. Afterwards held is None in
// each case, so a second call returns false at once.
bool HoldingProxy::release(int ms)
{
    std::unique_lock<std::mutex> lock(d->m);
    if (d->held != State::Held::Waiting)
        return false;
    d->held = State::Held::Releasing;
    d->poke();
    const bool answered = d->changed.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return d->held == State::Held::Answered || d->held == State::Held::Gone;
    });
    const bool ok = answered && d->held == State::Held::Answered;
    d->held = State::Held::None;
    return ok;
}

// Returns once the loop has closed the session's socket, or when EventWaitMs has passed.
void HoldingProxy::dropHeld()
{
    std::unique_lock<std::mutex> lock(d->m);
    if (d->held != State::Held::Waiting)
        return;
    d->dropping = true;
    d->poke();
    d->changed.wait_for(lock, std::chrono::milliseconds(EventWaitMs), [this] { return !d->dropping; });
}

void HoldingProxy::refuse(bool on)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->refusing = on;
}

void HoldingProxy::sendTo(quint16 serverPort)
{
    std::lock_guard<std::mutex> lock(d->m);
    d->target = serverPort;
}

// Asks over a connection of its own, which closes on return.
quint16 serverPort(const QString &connectText)
{
    Db::DbError err;
    std::unique_ptr<Db::Database> db = Db::openOdbc(connectText, &err);
    Db::Recordset rs;
    if (!db || !db->query(Db::SqlStatement("select @@port"), rs) || rs.recordCount() != 1)
        return 0;
    rs.moveFirst();
    return quint16(rs.toInt(0));
}

RawOdbc::RawOdbc(const QString &connectText)
{
    SQLHENV env = nullptr;
    SQLHDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    // Stored at once, so that the destructor frees the environment even when a later step fails.
    m_env = env;
    // ODBC wants the version set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        return;
    QByteArray text = connectText.toUtf8();
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQLSMALLINT(text.size()), nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        // Freed here because m_dbc stays null after a failure, and the destructor frees only what
        // the members hold.
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        return;
    }
    m_dbc = dbc;
}

// ODBC wants this order: disconnect, free the connection, and last the environment it came from.
RawOdbc::~RawOdbc()
{
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    }
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

// No row and a NULL also give -1, so a query whose true answer can be -1 cannot be told from a
// failure.
qint64 RawOdbc::scalar(const QString &sql)
{
    SQLHSTMT st = nullptr;
    if (!m_dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st)))
        return -1;
    QByteArray text = sql.toUtf8();
    SQLBIGINT value = -1;
    SQLLEN ind = 0;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size())))
        || !SQL_SUCCEEDED(SQLFetch(st)) || !SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_SBIGINT, &value, 0, &ind)) || ind == SQL_NULL_DATA)
        value = -1;
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return qint64(value);
}

} // namespace QxTest
