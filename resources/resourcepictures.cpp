/*
 * Turns a resource's kind and picture name into the icon of its row, going from the named picture
 * to the kind icon when there is none. The cache keeps a failed read as a null icon, so one name
 * costs one read until reset.
 */
#include "resources/resourcepictures.h"

#include "core/helpers/images.h"
#include "core/helpers/pictures.h"

#include <QPixmap>

namespace Resources {

QIcon KindIcon(qint64 typeressource)
{
    switch (typeressource) {
    case 0: return Pictures::icon(Pictures::Kind::Person);
    case 1: return Pictures::icon(Pictures::Kind::Equipment);
    case 2: return Pictures::icon(Pictures::Kind::ToDefine);
    case 3: return Pictures::icon(Pictures::Kind::Item);
    default: return QIcon();
    }
}

void PictureCache::reset(const QString &folder)
{
    m_folder = folder;
    m_byName.clear();
    m_filesRead = 0;
}

QIcon PictureCache::icon(qint64 typeressource, const QString &nomico)
{
    const QString name = nomico.trimmed();
    if (m_folder.isEmpty() || name.isEmpty() || name == QLatin1String("/"))
        return KindIcon(typeressource);
    const QString key = name.toUpper();
    auto it = m_byName.find(key);
    if (it == m_byName.end()) {
        ++m_filesRead;
        const QImage img = Images::LoadFolderPicture(m_folder, name, QSize(32, 32));
        it = m_byName.insert(key, img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
    }
    // The kind icon is chosen at each call, not cached: one unreadable name shared by a kind 0 and
    // a kind 1 row still gives each its own icon.
    return it->isNull() ? KindIcon(typeressource) : *it;
}

} // namespace Resources
