#pragma once
// The one way a window reaches a window, or the main window, of a folder above its own (the
// order of the folders is in the Layout of docs/development.md). Each kind has its own signature; the
// program (app/) registers the openers at start-up, and a caller opens through the opener of
// its kind here. A window of its own folder or of a folder below is included and opened
// directly, never through here.
//
//   Openers::set<Openers::Kind::SkillsEditor>([](QWidget *owner) { GesCompetences::Open(owner); });
//   Openers::open<Openers::Kind::SkillsEditor>(this);
//
// A window kind with no opener is a window this run does not have: open() says so, with the
// one text of NotAvailable(). A request of the main window with no opener is a run without
// the main window (a test, a tool): there is nothing to ask, and open() does nothing.
//
// The kinds LoadedWindow and BoardCommand hold one opener per window or item name.

#include "core/msgbox.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class Planning;
class QWidget;

namespace Openers {

enum class Kind {
    // --- The main window -------------------------------------------------------------------
    Reconnect,          // reconnect and log in again (JeReviens)
    TakeInput,          // the main window takes input again once the database choice closes (activer)
    Redisplay,          // the presentation re-applied after a settings change (ChangeAff)
    RereadTimers,       // the timers re-read after a settings change (relire)
    ReceiveMessages,    // the message poll, run now (zyva)
    WeekdayNames,       // the captions of its day labels, Monday first
    MonthNames,         // the captions of its month labels, January first
    PeriodNames,        // the captions of its period labels, the board's nine period kinds
    // --- Windows, each for the folder below that opens it ---------------------------------------
    LoadedWindow,       // by window name, the language files: the window of its slot, loaded hidden when not loaded
    BoardCommand,       // by board menu item name, the board: what the item does with the board (print, export)
    ResourceCard,       // the users window: the card of a resource, by its number as text (empty: a new resource)
    SkillsEditor,       // the resource card: the skills catalogue
    ResourceStatistics, // the resource card: the statistics of a resource (number, code)
    ClientStatistics,   // the client cards: the statistics of a client (number, name)
    TaskClientCard,     // the task editor: the card of a task's client, of the kind stored with the client
    MessageClientCard,  // the post-its: the card of a message's client, a company or a person
};

template <Kind K> struct Signature;
template <> struct Signature<Kind::Reconnect> { using type = void(); };
template <> struct Signature<Kind::TakeInput> { using type = void(); };
template <> struct Signature<Kind::Redisplay> { using type = void(); };
template <> struct Signature<Kind::RereadTimers> { using type = void(); };
template <> struct Signature<Kind::ReceiveMessages> { using type = void(); };
template <> struct Signature<Kind::WeekdayNames> { using type = QStringList(); };
template <> struct Signature<Kind::MonthNames> { using type = QStringList(); };
template <> struct Signature<Kind::PeriodNames> { using type = QStringList(); };
template <> struct Signature<Kind::LoadedWindow> { using type = QWidget *(); };
template <> struct Signature<Kind::BoardCommand> { using type = void(Planning *board); };
template <> struct Signature<Kind::ResourceCard> { using type = void(QWidget *owner, const QString &noid); };
template <> struct Signature<Kind::SkillsEditor> { using type = void(QWidget *owner); };
template <> struct Signature<Kind::ResourceStatistics> { using type = void(QWidget *owner, qint64 noid, const QString &code); };
template <> struct Signature<Kind::ClientStatistics> { using type = void(QWidget *owner, qint64 client, const QString &name); };
template <> struct Signature<Kind::TaskClientCard> { using type = void(QWidget *owner, qint64 client); };
template <> struct Signature<Kind::MessageClientCard> { using type = void(QWidget *owner, qint64 client, bool company); };

template <Kind K> using Opener = std::function<typename Signature<K>::type>;

namespace Detail {
template <Kind K> QHash<QString, Opener<K>> &table()
{
    static QHash<QString, Opener<K>> openers;
    return openers;
}
} // namespace Detail

// Registers the opener of a kind (of a name, for the kinds keyed by name); an empty one
// removes it.
template <Kind K> void set(Opener<K> opener, const QString &name = QString())
{
    if (opener)
        Detail::table<K>().insert(name, std::move(opener));
    else
        Detail::table<K>().remove(name);
}

// The opener of a kind (of a name); empty when none is registered.
template <Kind K> Opener<K> get(const QString &name = QString()) { return Detail::table<K>().value(name); }

// The kinds that ask something of the main window rather than open a window.
constexpr bool AsksMainWindow(Kind k)
{
    return k == Kind::Reconnect || k == Kind::TakeInput || k == Kind::Redisplay || k == Kind::RereadTimers
        || k == Kind::ReceiveMessages || k == Kind::WeekdayNames || k == Kind::MonthNames || k == Kind::PeriodNames;
}
// The kinds with one opener per window or item name.
constexpr bool KeyedByName(Kind k) { return k == Kind::LoadedWindow || k == Kind::BoardCommand; }

// Says that this run does not have the window asked for.
inline void NotAvailable()
{
    Msg::MsgBox(QStringLiteral("Cette fenêtre n'est pas encore disponible dans cette version."), Msg::Information,
                QStringLiteral("Désolé"));
}

namespace Detail {
template <Kind K, class... A> bool run(const Opener<K> &opener, A &&...args)
{
    if (opener) {
        opener(std::forward<A>(args)...);
        return true;
    }
    if constexpr (!AsksMainWindow(K))
        NotAvailable();
    return false;
}
} // namespace Detail

// Opens through the opener of a kind, or says that this run does not have the window (a
// request of the main window: does nothing). True when the opener ran.
template <Kind K, class... A> bool open(A &&...args)
{
    static_assert(!KeyedByName(K), "a kind keyed by name opens through openNamed");
    return Detail::run<K>(get<K>(), std::forward<A>(args)...);
}
// The same for the kinds keyed by name.
template <Kind K, class... A> bool openNamed(const QString &name, A &&...args)
{
    static_assert(KeyedByName(K), "a kind not keyed by name opens through open");
    return Detail::run<K>(get<K>(name), std::forward<A>(args)...);
}

} // namespace Openers
