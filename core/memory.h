#pragma once
// How the program takes memory from the system.

namespace Memory {
// Keeps freed memory for the next allocations instead of giving it back to the system at once:
// a board reload builds and drops tens of megabytes of records and bars, and memory taken
// back from the system costs a page fault per 4 kB when it is first written again. Call once,
// first thing in main().
void KeepFreedMemory();
}
