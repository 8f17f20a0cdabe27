#pragma once
// Files the program keeps beside others' (a database's turn file, the dumped language file):
// opened where they stand, never through a link, so that nothing put in their place (a link, a
// second name of another file) takes what is written or gives what is read.

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace OwnFile {

// Why a file was not opened.
enum class Refusal { None, Link, NotPlain, SecondName, System };

// Opens path for reading and writing, without following a link, made (mode 0600) only where
// nothing is: kept only when it is a plain file of one name. Its status in *st. -1 otherwise,
// with the reason (and the system's error number for System).
int Open(const QByteArray &path, struct stat *st, Refusal *refusal, int *error);
// The reason in English, for the log.
QString LogText(Refusal refusal, int error);

// The whole file, read through fd from its start.
bool ReadAll(int fd, QByteArray *bytes);
// The whole file at path, read where it stands under the same rules as Open (nothing is made:
// a missing file reads empty, with st->st_ino 0). False with the reason otherwise.
bool Read(const QByteArray &path, QByteArray *bytes, struct stat *st, Refusal *refusal, int *error);

} // namespace OwnFile
