#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace vexa::db {
class Session;
}

namespace vexa::structure {

// What the generator prepares: the objects of schema `user` whose names match `name` (a LIKE pattern) and
// whose type is `type` ("ALL" or empty: every type).
struct GenerationRequest {
    QString user;
    QString name = QStringLiteral("%");
    QString type = QStringLiteral("TABLE");
};

// The types the generator offers, "ALL" first.
QStringList generatorTypes();

enum class GenerationPhase {
    Creating,  // the server prepares the structure
    Preparing, // its lines are being fetched
};

// Called on the thread that runs the generator.
struct GenerationProgress {
    std::function<void(GenerationPhase)> phase;
    std::function<void(int lines)> lines; // after each round trip, the lines so far
};

struct GenerationResult {
    bool ok = false;
    QString message; // the server's reason, or that it was stopped
    bool stopped = false;
    QStringList lines;
    int roundTrips = 0; // calls that fetched lines
};

// At most this many lines come back per round trip.
inline constexpr int kLinesPerRoundTrip = 100;

// Writes the structure of a schema's objects through the utility schema's structure package on `session`:
// one call prepares it, then the lines come back in batches of up to kLinesPerRoundTrip lines (under
// 30,000 bytes), until the package answers "NULL". Values go in as bind variables. Checks `stop` between
// round trips; a break of the session ends the running call.
GenerationResult generateStructure(db::Session& session, const GenerationRequest& request,
                                   const GenerationProgress& progress, const std::atomic<bool>& stop);

// The texts of the two phases, in the program's language.
QString nizCr();
QString nizPrep();

} // namespace vexa::structure
