#pragma once

// How the C library's allocator hands memory back to the system.
namespace HeapTuning {

// Large blocks (full-screen pictures) get pages of their own, given back
// as soon as they are freed. Otherwise the allocator raises its threshold
// after the first such block and keeps the later ones in its heap, where
// they stay resident long after the picture is gone. Call first thing in
// main(), before the toolkit allocates. False, with a log line, where the
// C library offers no such setting.
bool returnLargeBlocks();

// The size from which a block gets pages of its own.
constexpr int kLargeBlockBytes = 1024 * 1024;

} // namespace HeapTuning
