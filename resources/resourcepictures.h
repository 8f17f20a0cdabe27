#pragma once
// The small pictures of resource rows: the kind icon, or the resource's own picture from the
// images folder, each file read at most once per cache (names compared without regard to
// case; a file that failed is not tried again).

#include <QHash>
#include <QIcon>
#include <QString>

namespace Resources {

// The kind icon of a typeressource (0 human, 1 equipment, 2 to define, 3 the fourth built-in
// image); none for any other value.
QIcon KindIcon(qint64 typeressource);

class PictureCache {
public:
    // folder: the images folder (empty: kind icons only).
    explicit PictureCache(const QString &folder = QString()) : m_folder(folder) {}
    void reset(const QString &folder);
    // The picture of nomico, or the kind icon when there is none or it cannot be read.
    QIcon icon(qint64 typeressource, const QString &nomico);
    int filesRead() const { return m_filesRead; }

private:
    QString m_folder;
    QHash<QString, QIcon> m_byName;   // upper-case name -> picture (null when it failed)
    int m_filesRead = 0;
};

} // namespace Resources
