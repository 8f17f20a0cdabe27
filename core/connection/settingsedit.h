#pragma once
// The settings a window shows and writes back when it validates (values of the settings file,
// secrets, the start with the session). Two copies of the program may run on one settings file
// (two sessions of one user): a window writes what its user changed, and what he left as it
// showed it only while it is stored as it was when the window showed it, so that a value another
// copy wrote meanwhile is kept. A value left alone and stored as read is written as the window
// shows it (a stored value the window could not show is written back in the form it showed).

#include <QHash>
#include <QString>
#include <QVector>

namespace SettingsEdit {

enum class Store {
    File,    // a value of the settings file
    Secret,  // Secrets (an empty text removes it)
    Startup, // the start with the session: "1" or "0", no section or name
};

struct Value {
    Value() = default;
    Value(const QString &section, const QString &name, const QString &text, Store store = Store::File, const QString &group = QString())
        : section(section), name(name), text(text), store(store), group(group)
    {
    }
    QString section, name;
    QString text;           // as the window writes it
    Store store = Store::File;
    // Values that make one setting together (the positions of an order): when the user changed
    // one of them, all of them are written as his.
    QString group;
};
using Values = QVector<Value>;

// What a window showed, and what the stores held then.
class Shown {
public:
    Shown() = default;
    // shown: the values as the window would write them, once it shows them; the stores are read now.
    explicit Shown(const Values &shown);
    bool isEmpty() const { return m_seen.isEmpty(); }
    // Writes now (the same values as the window would write them now) as the head says; the
    // values of the settings file in one change of it. A value the window did not show is written
    // as given. False when the settings file could not be written.
    bool save(const Values &now) const;

private:
    struct Seen {
        QString shown, stored;
    };
    QHash<QString, Seen> m_seen;
};

} // namespace SettingsEdit
