#pragma once
// The writers of one SQLite file take their turns in the order they come: each draws a ticket
// from a file beside the database and waits for the holder of the ticket before its own. The
// engine's own lock lets waiting writers overtake each other (a writer can lose the file again
// and again), and the system's file locks do not wake their waiters in order either.
//
// The tickets are locks on bytes of the turn file (open file description locks): the kernel
// drops those of a process that dies, so a dead writer never holds up the others. Without the
// file (a read-only folder, a file of another user) writers go on without turns: the engine's
// lock still keeps them one at a time. The same where something else stands in its place (a
// link, a second name of another file, a file that is not this user's nor the database
// owner's, a file that other users may read or write, the database itself): nothing is written
// through it. The super-user writing another user's database gives the turn file to the
// database's owner, as the engine does with its own files. A turn that ends writes to the file, which wakes the waiters that watch it
// (inotify) at once.

#include <QString>

namespace Db {

class FileTurns {
public:
    // The turn file of a database: its path with "-turns" added, created readable by its owner alone.
    static QString pathFor(const QString &databasePath);

    explicit FileTurns(const QString &databasePath);
    ~FileTurns();
    FileTurns(const FileTurns &) = delete;
    FileTurns &operator=(const FileTurns &) = delete;

    bool usable() const { return m_fd >= 0; }
    // Draws a ticket and waits until the writers that drew one before have ended their turn,
    // waitMs at most in all (drawing included). False when the wait ran out (the caller then
    // goes on all the same).
    bool take(int waitMs);
    // Ends the turn (nothing when none is held).
    void release();
    bool holding() const { return m_slot >= 0; }

private:
    void forgetRings();
    // Waits ms at most for the end of a turn (a pause that grows without a watch).
    void waitForRing(int ms, int *pauseUs);

    int m_fd = -1;
    int m_bell = -1; // inotify watch of the turn file
    long long m_slot = -1;
};

} // namespace Db
