/*
 * Turns an errno value into French wording: Meaning maps the number to a clause, and Clause puts
 * the number itself in front, so that an error is still identified when Meaning has no words for
 * it.
 */
#include "core/helpers/systemerror.h"

#include <cerrno>

namespace SystemError {

QString Meaning(int error)
{
    // Case values must differ, so names that share a number on Linux can stand here only once:
    // EAGAIN also covers EWOULDBLOCK, and ENOTSUP covers EOPNOTSUPP. Adding the twin would not
    // compile there.
    switch (error) {
    case EPERM: return QStringLiteral("opération interdite");
    case ENOENT: return QStringLiteral("le fichier ou le dossier n'existe pas");
    case EINTR: return QStringLiteral("opération interrompue");
    case EIO: return QStringLiteral("erreur de lecture ou d'écriture du disque");
    case ENXIO:
    case ENODEV: return QStringLiteral("le périphérique n'existe pas");
    case EBADF: return QStringLiteral("le fichier n'est pas ouvert");
    case EAGAIN: return QStringLiteral("ressource momentanément indisponible");
    case ENOMEM: return QStringLiteral("mémoire insuffisante");
    case EACCES: return QStringLiteral("accès refusé");
    case EBUSY: return QStringLiteral("le fichier est occupé");
    case EEXIST: return QStringLiteral("le fichier existe déjà");
    case EXDEV: return QStringLiteral("les deux noms sont sur des disques différents");
    case ENOTDIR: return QStringLiteral("un élément du chemin n'est pas un dossier");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case EINVAL: return QStringLiteral("demande invalide");
    // ENFILE is the limit of the whole system and EMFILE that of the process; both read the same
    // to the user.
    case ENFILE:
    case EMFILE: return QStringLiteral("trop de fichiers ouverts");
    case ETXTBSY: return QStringLiteral("le fichier est en cours d'utilisation");
    case EFBIG: return QStringLiteral("le fichier est trop grand");
    case ENOSPC: return QStringLiteral("le disque est plein");
    // Raised by a seek on something that has no position, such as a pipe or a socket.
    case ESPIPE: return QStringLiteral("ce fichier ne se lit qu'en continu");
    case EROFS: return QStringLiteral("le disque est en lecture seule");
    case EMLINK: return QStringLiteral("trop de liens");
    case EPIPE: return QStringLiteral("la liaison a été coupée");
    case ENAMETOOLONG: return QStringLiteral("le nom est trop long");
    case ENOLCK: return QStringLiteral("aucun verrou disponible");
    case ENOSYS:
    case ENOTSUP: return QStringLiteral("opération non prise en charge");
    case ENOTEMPTY: return QStringLiteral("le dossier n'est pas vide");
    case ELOOP: return QStringLiteral("trop de liens symboliques à suivre");
    case EOVERFLOW: return QStringLiteral("valeur trop grande");
    case ETIMEDOUT: return QStringLiteral("le délai d'attente est dépassé");
    case ECONNREFUSED: return QStringLiteral("connexion refusée");
    case EHOSTUNREACH:
    case ENETUNREACH: return QStringLiteral("le serveur est injoignable");
    // Typical of network file systems, when the server no longer knows the file behind a handle.
    case ESTALE: return QStringLiteral("le fichier n'est plus valable sur le serveur");
    case EDQUOT: return QStringLiteral("le quota de disque est dépassé");
    // Zero ends here too. The empty string is the signal Clause tests for, so a new case must
    // return some text.
    default: return QString();
    }
}

QString Clause(int error)
{
    const QString meaning = Meaning(error);
    // The number is filled in before the meaning is joined on, so the meaning never passes through
    // arg. ENOENT, 2 on Linux, gives "erreur 2 du système (le fichier ou le dossier n'existe
    // pas)".
    const QString number = QStringLiteral("erreur %1 du système").arg(error);
    return meaning.isEmpty() ? number : number + QStringLiteral(" (") + meaning + QLatin1Char(')');
}

} // namespace SystemError
