// Another process on a database file: runs the SQL given with the engine alone, waiting for no
// lock, and closes. Prints "ok" (status 0), "busy" when another process holds the lock it needs
// (status 1), or the engine's text (status 2).
#include <sqlcipher/sqlite3.h>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE SQL\n", argv[0]);
        return 2;
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, argv[2], nullptr, nullptr, nullptr);
    const int status = rc == SQLITE_OK ? 0 : rc == SQLITE_BUSY ? 1 : 2;
    std::printf("%s\n", status == 0 ? "ok" : status == 1 ? "busy" : sqlite3_errmsg(db));
    sqlite3_close(db);
    return status;
}
