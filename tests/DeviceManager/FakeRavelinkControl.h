#ifndef FAKERAVELINKCONTROL_H
#define FAKERAVELINKCONTROL_H

// Test-only entry points of the fake bridge library (libRavelink.so beside the
// test executables). Tests reach them through FakeBridge (FakeBridge.h), which
// opens the very same file the program loads, so both share one state.
extern "C" {
// Returns 0 to refuse the write (the remote did not take it).
typedef int (*FakeRavelinkWriteObserver)(const unsigned char* data, int len, void* context);

// Returns the library to its defaults: no remote, writes succeed, no delay.
void ravelinkTestReset();
// Whether a remote is reachable (isDeviceExist, and initializeDevice succeeding).
void ravelinkTestSetPresent(int present);
// initializeDevice fails even with a remote present.
void ravelinkTestSetInitFails(int fails);
void ravelinkTestSetFailWrites(int fail);
// Each delivery waits this long on the library's thread before calling back.
void ravelinkTestSetCallbackDelayUs(int us);
// Queues one received message; it is delivered on the library's thread.
void ravelinkTestInject(const unsigned char* data, int len);
// Waits until every queued message has been delivered or dropped.
void ravelinkTestFlush();
// Called on the writer's thread for every accepted write (the simulated remote).
void ravelinkTestSetWriteObserver(FakeRavelinkWriteObserver observer, void* context);

int ravelinkTestCallCount(const char* function);
int ravelinkTestCallbackRegistered();
// A register or unregister call is waiting for the callback in progress.
int ravelinkTestCallbackChangePending();
int ravelinkTestIsOpen();
// The writes accepted so far: count, and a copy of one (returns its length).
int ravelinkTestWriteCount();
int ravelinkTestWrittenAt(int index, unsigned char* out, int capacity);
}

#endif // FAKERAVELINKCONTROL_H
