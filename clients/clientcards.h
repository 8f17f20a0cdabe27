#pragma once
// The one place that knows the two client cards, GesSocietes (a company) and GesParticuliers
// (a private person): every window that opens a client's card opens it here.

#include <QString>

class QWidget;

namespace ClientCards {

// Opens the card that fits kind (Clients::CompanyKind, else a person) modally over owner:
// number 0 creates a client; tag "pastouche" opens it for consultation. The card is released
// when it has closed.
void Open(QWidget *owner, qint64 number, int kind, const QString &tag = QString());
// Opens a stored client by the kind stored with it (the task window's detail button).
void OpenStored(QWidget *owner, qint64 number, const QString &tag = QString());
// Hands the openers to the windows below that open clients (the task window's detail
// button, the post-its).
void RegisterOpeners();

} // namespace ClientCards
