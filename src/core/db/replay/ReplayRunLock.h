#pragma once

#include "ReplayBackend.h"

#include <optional>

namespace vexa::db::replaylock {

// The test instance's DBMS_LOCK as far as the run lock uses it (ReplayRunLock.cpp): one exclusive holder per
// lock name among the backends of one scenario, the holder's client info, the lock given up with its
// session. Scenario::decide answers the run lock's calls with it when no rule of the scenario does.

// Marks the backend whose call this thread is deciding, for as long as the object lives.
class Caller {
public:
    explicit Caller(const void* backend);
    ~Caller();
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;
};

// The user a backend logged on as; its earlier session's locks are gone.
void loggedOn(const void* backend, const QString& user);
// The backend's session ended or was lost: its locks are given up.
void release(const void* backend);
// The backend is gone.
void forget(const void* backend);

// The answer to a call of the run lock made by the current Caller, or nullopt when the call is none.
std::optional<ReplayResponse> answer(const Scenario* scenario, const ReplayCall& call);

} // namespace vexa::db::replaylock
