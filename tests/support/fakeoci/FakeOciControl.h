#pragma once

// The controls the fake client exports beside the OCI functions. Tests reach them by name through the same
// loader that opened the library, so the library is never linked into a test program.
//
//   int vexaFakeOci_load(const char* json, char* error, int errorSize)
//       Replaces the script (format in FakeScript.h); 0 on success, otherwise -1 with the reason.
//   void vexaFakeOci_reset()
//       Empty script, counters and log back to zero, pending breaks dropped.
//   long long vexaFakeOci_counter(const char* name)
//       envCreated, envMode, envCharset, envNcharset, liveHandles, liveStatements, liveDescriptors,
//       violations, breaks, resets, executes, fetches, lastFetchRows, maxFetchRows, lastPrefetch,
//       outputReads, sessionMode, sessionCredentials, blocked, callbacks; 0 for any other name.
//   int vexaFakeOci_lastViolation(char* buffer, int size)
//       The last misuse of the interface the fake saw, as text; returns its full length.
//   int vexaFakeOci_log(char* buffer, int size)
//       A JSON array with one object per OCIStmtExecute: sql, iters, binds {NAME: value}, bindTypes
//       {NAME: [dty, bufferSize]}; returns the full length (call again with a larger buffer when needed).
//   int vexaFakeOci_waitBlocked(int timeoutMs)
//       1 once a call waits in OCIStmtExecute for a break, 0 when none did within the time.
namespace vexa::fakeoci {

using LoadFn = int (*)(const char* json, char* error, int errorSize);
using ResetFn = void (*)();
using CounterFn = long long (*)(const char* name);
using TextFn = int (*)(char* buffer, int size);
using WaitBlockedFn = int (*)(int timeoutMs);

} // namespace vexa::fakeoci
