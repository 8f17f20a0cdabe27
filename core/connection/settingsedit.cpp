/*
 * Writes back what a settings window shows without undoing what another copy of the program stored
 * meanwhile. The constructor keeps, under a key per value, the text shown and the text stored at
 * that moment. save compares the window's present texts with those, sends the settings-file values
 * as one batch, then handles secrets and the session start one by one.
 */
#include "core/connection/settingsedit.h"

#include "core/connection/registry.h"
#include "core/connection/secrets.h"

#include <QSet>

namespace SettingsEdit {
namespace {

// The store number keeps a secret apart from a file value of the same path. The path is
// case-folded, so names that differ by case alone share an entry.
QString keyOf(const Value &v)
{
    return QString::number(int(v.store)) + QLatin1Char('|') + Module1::BuildKeyPath(v.section, v.name).toCaseFolded();
}

QString storedText(const Value &v)
{
    switch (v.store) {
    case Store::File:
        return Module1::ReadRegistryValue(v.section, v.name);
    case Store::Secret:
        return Secrets::Load(v.section, v.name);
    case Store::Startup:
        break;
    }
    return Module1::IsInWindowsStartup() ? QStringLiteral("1") : QStringLiteral("0");
}

void writeElsewhere(const Value &v)
{
    if (v.store == Store::Secret) {
        if (v.text.isEmpty())
            Secrets::Remove(v.section, v.name);
        else
            Secrets::Store(v.section, v.name, v.text);
    } else if (v.text == QLatin1String("1")) {
        // For the session start, a text other than "1", the empty one included, removes the entry.
        Module1::AddToWindowsStartup();
    } else {
        Module1::RemoveFromWindowsStartup();
    }
}

} // namespace

Shown::Shown(const Values &shown)
{
    for (const Value &v : shown)
        m_seen.insert(keyOf(v), {v.text, storedText(v)});
}

bool Shown::save(const Values &now) const
{
    // The user's own: a value he changed, every value of a setting he changed, a value not shown.
    QSet<QString> changedGroups;
    const auto changed = [&](const Value &v) {
        const auto it = m_seen.constFind(keyOf(v));
        return it == m_seen.cend() || it->shown != v.text;
    };
    for (const Value &v : now)
        if (!v.group.isEmpty() && changed(v))
            changedGroups.insert(v.group);
    const auto mine = [&](const Value &v) { return changed(v) || (!v.group.isEmpty() && changedGroups.contains(v.group)); };

    QVector<Module1::RegistryWrite> file;
    for (const Value &v : now) {
        if (v.store != Store::File)
            continue;
        Module1::RegistryWrite w{v.section, v.name, v.text, std::nullopt};
        // A value that is not the user's own was necessarily seen, so this lookup finds its entry.
        if (!mine(v))
            w.onlyOver = m_seen.value(keyOf(v)).stored;
        file << w;
    }
    const bool written = Module1::WriteRegistryValues(file);
    // The other stores, read again: nothing to write when they hold the text already.
    for (const Value &v : now) {
        if (v.store == Store::File)
            continue;
        const QString stored = storedText(v);
        // Example: "a" was shown and stored, and another copy has since stored "b". Left at "a",
        // the value is skipped; changed to "c", it is written.
        if (stored == v.text || (!mine(v) && stored != m_seen.value(keyOf(v)).stored))
            continue;
        writeElsewhere(v);
    }
    return written;
}

} // namespace SettingsEdit
