#pragma once

// The heap settings of a process that loads datasets; call it first in main(). Rows are packed
// on helper threads, and glibc would give each of them a heap of its own: the dataset frees its
// rows into those heaps, which hand their memory back to the system, so that the next open of a
// large result faults every page of its rows in again. With one heap for all threads the freed
// rows are reused by the next open, and packing threads cost no more than the lock they share.
void useClientHeapSettings();
