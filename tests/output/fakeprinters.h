/*
 * Feeds the Impression module a fixed list of printers through its driver interface. A
 * ScopedPrinters hands a FakePrinters over with SetPrinterDriver, and name, paper and selection
 * queries that reach the driver are then answered from that list by exact name. The destructor
 * sets a null driver, not the one that was there before, so keep one scope alive at a time.
 */
#pragma once
// Printers for tests: named printers with chosen paper lists, all printing into PDF files,
// installed as the system's printers for the lifetime of a ScopedPrinters.

#include "output/preview/impression.h"

#include <QPrinter>

struct FakePrinter {
    QString name;
    QList<Impression::PaperEntry> papers;
    bool failsAfterPapers = false; // the driver fails once it has listed its papers
};

class FakePrinters : public Impression::PrinterDriver {
public:
    explicit FakePrinters(QList<FakePrinter> printers, QString defaultName = QString())
        : m_printers(std::move(printers)), m_default(std::move(defaultName)) {}

    QStringList printerNames() const override
    {
        QStringList out;
        for (const FakePrinter &p : m_printers)
            out << p.name;
        return out;
    }
    // Without an explicit default the first printer in the list is used; with no printers at all,
    // value(0) gives an empty string.
    QString defaultPrinterName() const override { return m_default.isEmpty() ? printerNames().value(0) : m_default; }
    bool papers(const QString &printer, QList<Impression::PaperEntry> *out, int *errorNumber, QString *error) const override
    {
        // Cleared first so that an unknown name fails with an empty list, not with the caller's
        // old entries.
        out->clear();
        for (const FakePrinter &p : m_printers) {
            if (p.name != printer)
                continue;
            *out = p.papers;
            // The papers are already in out here, so the caller gets false, error 482 and a filled
            // list together.
            if (p.failsAfterPapers) {
                *errorNumber = 482;
                *error = QStringLiteral("Erreur d'imprimante");
                return false;
            }
            return true;
        }
        *errorNumber = 482;
        *error = QStringLiteral("Erreur d'imprimante");
        return false;
    }
    bool select(QPrinter &printer, const QString &name) const override
    {
        // An unknown name returns before the QPrinter is touched.
        if (!printerNames().contains(name))
            return false;
        Impression::ConfigurePdfOutput(printer);
        return true;
    }
    bool printsToFile(const QString &) const override { return true; }

private:
    QList<FakePrinter> m_printers;
    QString m_default;
};

struct ScopedPrinters {
    explicit ScopedPrinters(QList<FakePrinter> printers, QString defaultName = QString())
    {
        Impression::SetPrinterDriver(std::make_unique<FakePrinters>(std::move(printers), std::move(defaultName)));
    }
    ~ScopedPrinters() { Impression::SetPrinterDriver(nullptr); }
};

inline QList<Impression::PaperEntry> officePapers()
{
    return {{QStringLiteral("A4"), 9}, {QStringLiteral("A3"), 8}, {QStringLiteral("Lettre"), 1}};
}
