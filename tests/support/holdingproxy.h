#pragma once
// A TCP proxy between the program and a MariaDB server (or a node of the test cluster), for
// the tests of answers lost on the way. It passes every packet both ways; once armed, it holds
// the next statement the program sends (a query, or the run of a prepared one) back from the
// server and cuts the program's side at once, so that the server's session stays as it was,
// its transaction open and its locks held, until the test lets the statement go on to the
// server (a commit that lands after the program lost its answer) or ends the session. It may
// also refuse new connections (a server that does not answer), or send them to another server
// (a proxy in front of a cluster's nodes).

#include "tests/support/testsupport.h"

#include <QString>
#include <memory>

namespace QxTest {

class HoldingProxy {
public:
    explicit HoldingProxy(quint16 serverPort);
    ~HoldingProxy();
    HoldingProxy(const HoldingProxy &) = delete;
    HoldingProxy &operator=(const HoldingProxy &) = delete;

    bool ready() const;
    quint16 port() const;
    // A connect text whose connections go through the proxy.
    QString through(const QString &connectText) const;

    // The next statement that comes is held and its connection cut on the program's side.
    void arm();
    bool holding() const;
    // The held statement goes to the server: true once the server has answered it (the answer
    // goes nowhere), within ms.
    bool release(int ms = EventWaitMs);
    // The held statement's session ends without it (the server rolls its transaction back).
    void dropHeld();
    // New connections are closed at once while on.
    void refuse(bool on);
    // New connections go to this server from now on.
    void sendTo(quint16 serverPort);

private:
    struct State;
    std::unique_ptr<State> d;
};

// The port a connection's server listens on (@@port), 0 when it cannot be read.
quint16 serverPort(const QString &connectText);

// A plain ODBC connection of its own, for a thread of a test that watches the server while the
// program's statement waits (the program's connections cannot be used from another thread).
class RawOdbc {
public:
    explicit RawOdbc(const QString &connectText);
    ~RawOdbc();
    RawOdbc(const RawOdbc &) = delete;
    RawOdbc &operator=(const RawOdbc &) = delete;
    bool ready() const { return m_dbc != nullptr; }
    // The first column of the first row as a number, -1 when the statement failed.
    qint64 scalar(const QString &sql);

private:
    void *m_env = nullptr;
    void *m_dbc = nullptr;
};

} // namespace QxTest
