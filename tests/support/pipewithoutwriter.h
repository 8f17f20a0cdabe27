#pragma once
// A pipe at a file's name, for the readers of files that users name.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace QxTest {

// A pipe that nobody writes into: a read of it would never return. Should one wait on it all
// the same, after a generous while it is opened for writing and closed, so that the read ends
// (on nothing) and the test says what happened instead of hanging.
class PipeWithoutWriter {
public:
    explicit PipeWithoutWriter(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this] {
            for (int waited = 0; !m_done && waited < 120000; waited += 50)
                ::usleep(50000);
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_waitedOn = true;
                    ::close(fd);
                }
                ::usleep(50000);
            }
        });
    }
    ~PipeWithoutWriter()
    {
        m_done = true;
        m_watch.join();
    }
    bool made() const { return m_made; }
    bool waitedOn() const { return m_waitedOn; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_done{false}, m_waitedOn{false};
    std::thread m_watch;
};

} // namespace QxTest
