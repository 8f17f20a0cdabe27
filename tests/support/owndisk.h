#pragma once
// Disks and rights that a test of a file the program writes needs: a small file system of its
// own (full, or read-only), and the modes of files holding for the super-user too.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace QxTest {

// The super-user is granted every file right by the kernel: for its lifetime this thread goes
// without those rights (out of its effective capabilities, and back after), so that the modes of
// files and folders hold for it as for any user. Nothing to do for another user.
class WithoutRootsFileRights {
public:
    WithoutRootsFileRights()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutRootsFileRights()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool holds() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_lowered = false;
};

// A small file system of its own at a folder (a memory one, of the size given), seen by this
// thread alone: its mounts live in a namespace of the thread's, gone with the process. Takes the
// right to mount (root, with CAP_SYS_ADMIN).
class OwnFileSystem {
public:
    OwnFileSystem(const QString &folder, const QByteArray &size) : m_folder(QFile::encodeName(folder))
    {
        static const bool apart = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) == 0;
        m_mounted = apart && ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, ("mode=0700,size=" + size).constData()) == 0;
    }
    ~OwnFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    bool readOnly() { return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0; }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

// Fills the disk of folder up to what is left (leave bytes): a file "rempli" that takes the rest.
inline bool FillDisk(const QString &folder, qint64 leave = 0)
{
    QFile fill(folder + QStringLiteral("/rempli"));
    if (!fill.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'x');
    while (fill.write(block) == block.size() && fill.flush()) {
    }
    fill.close();
    if (leave > 0 && !fill.resize(qMax<qint64>(0, fill.size() - leave)))
        return false;
    return true;
}

} // namespace QxTest
