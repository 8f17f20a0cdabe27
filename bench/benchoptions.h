#pragma once
// The command line of every benchmark: --help prints the usage, and an unknown option, a value
// that is not a number where one is wanted, or one argument too many ends the program with
// status 2 before it creates anything (a mistyped option is never taken for a file's name).

#include <QCommandLineParser>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <cstdio>

namespace BenchOptions {

class Parser {
public:
    // `positional` names the one free argument the benchmark takes (empty: none).
    explicit Parser(const QString &description, const QString &positional = {}, const QString &positionalHelp = {})
        : m_positional(positional)
    {
        m_parser.setApplicationDescription(description);
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        m_parser.addHelpOption();
        if (!positional.isEmpty())
            m_parser.addPositionalArgument(positional, positionalHelp, QStringLiteral("[%1]").arg(positional));
    }

    // An option with a value; `numeric` values must read as whole numbers.
    void value(const QString &name, const QString &valueName, const QString &help, const QString &def = {}, bool numeric = true)
    {
        QCommandLineOption o(name, help + (def.isEmpty() ? QString() : QStringLiteral(" (default %1)").arg(def)), valueName, def);
        m_parser.addOption(o);
        if (numeric)
            m_numeric.insert(name);
    }
    // A whole number of an option must lie in [low, high].
    void range(const QString &name, int low, int high) { m_ranges.insert(name, qMakePair(low, high)); }
    // The free argument must read as a whole number.
    void numericPositional() { m_positionalNumeric = true; }
    void flag(const QString &name, const QString &help) { m_parser.addOption(QCommandLineOption(name, help)); }
    // Options the benchmark passes to the copies of itself that it starts: read, never shown.
    void internal(const QString &name, bool takesValue = true)
    {
        QCommandLineOption o(name, QString(), takesValue ? QStringLiteral("v") : QString());
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(o);
        if (takesValue)
            m_numeric.insert(name);
    }

    // -1 when the benchmark goes on; otherwise the status to end it with.
    int parse(const QStringList &arguments)
    {
        if (!m_parser.parse(arguments))
            return fail(m_parser.errorText());
        if (m_parser.isSet(QStringLiteral("help"))) {
            std::fputs(qPrintable(m_parser.helpText()), stdout);
            return 0;
        }
        const QStringList free = m_parser.positionalArguments();
        if (free.size() > (m_positional.isEmpty() ? 0 : 1))
            return fail(QStringLiteral("unexpected argument '%1'").arg(free.value(m_positional.isEmpty() ? 0 : 1)));
        bool ok = true;
        if (m_positionalNumeric && !free.isEmpty())
            free.first().toInt(&ok);
        if (!ok)
            return fail(QStringLiteral("%1 wants a whole number, not '%2'").arg(m_positional, free.first()));
        for (const QString &name : m_numeric) {
            if (m_parser.isSet(name))
                m_parser.value(name).toInt(&ok);
            if (!ok)
                return fail(QStringLiteral("--%1 wants a whole number, not '%2'").arg(name, m_parser.value(name)));
        }
        for (auto r = m_ranges.cbegin(); r != m_ranges.cend(); ++r) {
            const int v = m_parser.value(r.key()).toInt();
            if (m_parser.isSet(r.key()) && (v < r->first || v > r->second))
                return fail(QStringLiteral("--%1 wants a number from %2 to %3, not %4").arg(r.key()).arg(r->first).arg(r->second).arg(v));
        }
        return -1;
    }

    bool isSet(const QString &name) const { return m_parser.isSet(name); }
    QString text(const QString &name) const { return m_parser.value(name); }
    // Every value of an option given more than once.
    QStringList texts(const QString &name) const { return m_parser.values(name); }
    int number(const QString &name) const { return m_parser.value(name).toInt(); }
    QString positional() const { return m_parser.positionalArguments().value(0); }
    int positionalNumber(int def) const { return positional().isEmpty() ? def : positional().toInt(); }

private:
    int fail(const QString &why) const
    {
        std::fprintf(stderr, "%s\n\n%s", qPrintable(why), qPrintable(m_parser.helpText()));
        return 2;
    }

    QCommandLineParser m_parser;
    QString m_positional;
    QSet<QString> m_numeric;
    QHash<QString, QPair<int, int>> m_ranges;
    bool m_positionalNumeric = false;
};

} // namespace BenchOptions
