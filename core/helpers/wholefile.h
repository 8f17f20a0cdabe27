#pragma once
// The one writer of every file the program writes (the settings file, the table's text, the
// PDFs, the HTML export's pages and images, the language dump): written into a new file beside
// its name, every write, the sync and the close checked, then renamed over the name. An older
// file stays whole until the new one is; a write that fails leaves nothing behind, and says why
// in French; a write that is killed leaves a part that the next write of the name removes. A
// replaced file keeps its owner and group as far as the writer may give them; a pipe or a
// device at the name is not replaced. No Qt file writer here: this Qt's QSaveFile renames a
// short file over the old one after its flush failed.

#include <QByteArray>
#include <QString>
#include <functional>

namespace WholeFile {

enum class Access {
    Kept,       // a new file as the umask gives it; a replaced one keeps its permissions
    Private,    // readable and writable by its owner alone (0600)
    NewPrivate, // a new file its owner's alone; a replaced one keeps its permissions
};

struct Options {
    Access access = Access::Kept;
    // Forced to the disk before the rename (off for the many small files of one export).
    bool sync = true;
    // A link at the name: its target is written (the user chose the link), or the link itself
    // is replaced (a file in a folder others write into).
    bool throughLink = true;
};

class Pending {
public:
    explicit Pending(const QString &path, const Options &options = {});
    ~Pending();
    Pending(const Pending &) = delete;
    Pending &operator=(const Pending &) = delete;

    // Makes the new file beside the name.
    bool open();
    // Its name, for a writer that takes a name (the printer).
    QString partPath() const { return m_part; }
    bool write(const QByteArray &bytes);
    // Whole: check (when given) reads what the file holds and says whether it is complete;
    // then the sync, the close and the rename.
    bool commit(const std::function<bool(int fd)> &check = {});
    // Forgets the new file (the old one stays as it was).
    void discard();
    // The writer gave up (the printer failed a page): forgets the new file, and keeps as the
    // cause a disk with no room left, the likely one, when it is so.
    void abandon();

    // The system's error of the step that failed, and why, as a clause ("le disque est plein").
    int error() const { return m_error; }
    QString cause() const;
    // "Le fichier « path » n'a pas été enregistré : cause."
    QString sentence() const;

private:
    bool fail(int error, int step);
    QString m_path, m_part;
    Options m_options;
    int m_fd = -1;
    int m_error = 0;
    int m_step = 0;
};

// The whole of bytes into path. False with the sentence in *why.
bool Write(const QString &path, const QByteArray &bytes, QString *why = nullptr, const Options &options = {});

// Why no file can be made in folder, as a clause ("le dossier « x » est en lecture seule");
// empty when one can.
QString FolderRefusal(const QString &folder);

// what (a noun phrase: "Le fichier « x »") followed by " n'a pas été enregistré : ", cause and ".".
QString NotSaved(const QString &what, const QString &cause);
// « name »
QString Quoted(const QString &name);

} // namespace WholeFile
