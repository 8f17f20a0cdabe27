#pragma once
// The message poll of the main window: shows each message due for the logged-in user in a
// post-it of its own (at most 31 at once), records the delivery and the read receipt in
// one transaction once the post-it is on screen, and purges the rows deleted on both sides.

class postit;

namespace MessagePoll {

// One pass (the main window has checked ModalDepth and its busy flag).
void ReceiveMessages();

} // namespace MessagePoll
