/*
 * Runs generateStructure against a replayed session: one call prepares the structure on the server
 * from owner, name pattern and type, then repeated fetch calls return batches of text until one
 * carries the end flag. The tests check the collected lines, the round-trip count, the phase and
 * progress callbacks and the bound values. They also check how a server error, an empty unfinished
 * batch or the stop flag end the run.
 */
#include "core/structure/StructureGenerator.h"

#include "ReplayFixture.h"

#include <gtest/gtest.h>

using namespace vexa;
using namespace vexa::structure;
using vexa::testing::ReplayFixture;

namespace {

const QString kPrepare =
    QStringLiteral("begin VEXA_UTIL.PCKSTRUKTURE.GETALLSTRUCTURE(:upor, :ime, :tip); end;");
// Used with expectMatch, so the dots are escaped.
const QString kFetch = QStringLiteral("VEXA_UTIL\\.PCKSTRUKTURE\\.GETFROMTABLE");

// Builds one fetch reply: TXT holds the text, or NULL when it is empty or count is 0; STEVILO
// holds the line count and FIN is 1 on the last batch. IMAVEC with VEC carries an extra line that
// did not fit.
db::ReplayResponse batch(const QString& text, int count, bool end, const QString& extra = QString())
{
    db::ReplayResponse r;
    r.out[QStringLiteral("TXT")] = count > 0 && !text.isEmpty() ? db::Value::text(text) : db::Value();
    r.out[QStringLiteral("STEVILO")] = db::Value::integer(count);
    r.out[QStringLiteral("FIN")] = db::Value::integer(end ? 1 : 0);
    r.out[QStringLiteral("IMAVEC")] = db::Value::integer(extra.isNull() ? 0 : 1);
    r.out[QStringLiteral("VEC")] = extra.isNull() ? db::Value() : db::Value::text(extra);
    return r;
}

} // namespace

TEST(StructureGenerator, CollectsBatchesUntilTheEnd)
{
    const struct {
        const char* type;
        const char* bound; // what the package gets
    } types[] = {{"TABLE", "TABLE"}, {"TRIGGER ", "TRIGGER"}, {"ALL", ""}};
    for (const auto& t : types) {
        SCOPED_TRACE(t.type);
        ReplayFixture f;
        f.connect();
        f.sc->expect(kPrepare).processes(0);
        f.sc->expectMatch(kFetch)
            .respond(batch("###TABLE#T#\nID NUMBER\r", 2, false))
            // an empty line comes back as NULL; a line that did not fit arrives on its own
            .respond(batch("", 1, false, "LONG LINE"))
            .respond(batch("###END##", 1, true));
        std::vector<GenerationPhase> phases;
        std::vector<int> counts;
        const std::atomic<bool> stop{false};
        // Text is split at LF with a trailing CR dropped, an empty batch line still counts, and
        // the extra line follows it. Counts are running totals after each round trip: 2, then 2 +
        // 1 + 1 = 4, then 5.
        const GenerationResult r = generateStructure(
            f.session, {"kalm ", "KUP%", t.type},
            {[&](GenerationPhase p) { phases.push_back(p); }, [&](int n) { counts.push_back(n); }}, stop);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.lines, QStringList({"###TABLE#T#", "ID NUMBER", "", "LONG LINE", "###END##"}));
        EXPECT_EQ(r.roundTrips, 3);
        EXPECT_EQ(phases,
                  (std::vector<GenerationPhase>{GenerationPhase::Creating, GenerationPhase::Preparing}));
        EXPECT_EQ(counts, (std::vector<int>{2, 4, 5}));
        // The owner is trimmed but keeps its case, the type is trimmed, ALL is bound as an empty
        // type, and NAJVEC is bound as 100.
        EXPECT_EQ(f.bindValue("GETALLSTRUCTURE", "UPOR"), "kalm");
        EXPECT_EQ(f.bindValue("GETALLSTRUCTURE", "IME"), "KUP%");
        EXPECT_EQ(f.bindValue("GETALLSTRUCTURE", "TIP"), t.bound);
        EXPECT_EQ(f.bindValue("GETFROMTABLE", "NAJVEC"), "100");
    }
}

TEST(StructureGenerator, FailuresAndStopEndTheRun)
{
    {
        SCOPED_TRACE("server error while preparing");
        ReplayFixture f;
        f.connect();
        f.sc->expect(kPrepare).fails(6550, "ORA-06550: line 1, column 7: PLS-00201: identifier "
                                           "'VEXA_UTIL.PCKSTRUKTURE' must be declared");
        const std::atomic<bool> stop{false};
        const GenerationResult r = generateStructure(f.session, {"KALM", "%", "TABLE"}, {}, stop);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.stopped);
        EXPECT_TRUE(r.message.contains("PLS-00201")) << r.message.toStdString();
    }
    {
        SCOPED_TRACE("a batch without lines and without an end");
        ReplayFixture f;
        f.connect();
        f.sc->expect(kPrepare).processes(0);
        // Zero lines without the end flag ends the run as a failure after the first fetch instead
        // of asking again.
        f.sc->expectMatch(kFetch).respond(batch("", 0, false));
        const std::atomic<bool> stop{false};
        const GenerationResult r = generateStructure(f.session, {"KALM", "%", "TABLE"}, {}, stop);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.roundTrips, 1);
    }
    {
        SCOPED_TRACE("stop between round trips");
        ReplayFixture f;
        f.connect();
        f.sc->expect(kPrepare).processes(0);
        f.sc->expectMatch(kFetch).respond(batch("A B", 1, false));
        std::atomic<bool> stop{false};
        const GenerationResult r =
            generateStructure(f.session, {"KALM", "%", "TABLE"}, {{}, [&](int) { stop = true; }}, stop);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.roundTrips, 1);
    }
}
