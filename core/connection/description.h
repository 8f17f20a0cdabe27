#pragma once
// The description row of the database (qx_description) and the purge of messages that
// both sides have deleted.

namespace Connection {

// Fills DatabaseDescription, UserManagementOn, OfferUserList and AutoLockPastTasks.
// False (after its message) only when the row cannot be read; no row reads as an
// empty description with user management on.
bool ReadDescription();
// The same read without a message: false, and nothing changed, when the row cannot be read.
bool RefreshDescription();
// Writes DialogExchange into the row's description, or inserts the row the first time with
// the three switches; on success DatabaseDescription takes DialogExchange.
bool WriteDescription();
// Deletes the messages deleted by their sender and their recipient; reports nothing.
void PurgeDeletedMessages();

} // namespace Connection
