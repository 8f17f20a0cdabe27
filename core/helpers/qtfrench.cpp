/*
 * Loads the French texts of Qt itself and supplies the matching locale, keeping the translator
 * after the first success.
 */
#include "core/helpers/qtfrench.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace General {

bool InstallQtFrench()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // installed is still null here, so a later call tries the load again.
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

QLocale FrenchLocale() { return QLocale(QLocale::French, QLocale::France); }

} // namespace General
