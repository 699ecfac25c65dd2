#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vexa::structure {

// One difference between a reference structure and the current one.
struct tipError {
    QString tip;    // object type, e.g. "TABLE"
    QString ime;    // object name
    QString napaka; // the difference; several lines joined by CR LF
};

// At most this many differences are kept; a comparison that finds more stops there.
inline constexpr int kMaxDifferences = 500;

enum class ComparisonOutcome {
    Compared,       // the records below are the differences (none: the structures are equal)
    CurrentEmpty,   // the current text has nothing to compare
    ReferenceEmpty, // the reference text has nothing to compare
    NoSections,     // the reference holds no section header: nothing was compared
};

struct StructureComparison {
    ComparisonOutcome outcome = ComparisonOutcome::Compared;
    std::vector<tipError> bError; // at most kMaxDifferences, in the reference's order
    bool tooMany = false;         // more differences existed; the walk stopped at the limit
    int sections = 0;             // reference sections looked at

    bool ok() const { return outcome == ComparisonOutcome::Compared; }
    int stNapak() const { return static_cast<int>(bError.size()); }
    // Why nothing was compared, in the program's language; empty when compared.
    QString message() const;
};

// Compares a reference structure file's text with the current one, section by section, one way: what the
// reference holds and the current text lacks or holds differently. Lines, columns and sections found only
// in the current text are not differences. Both texts may use CR LF, LF or CR line breaks.
//
// Sections are matched by their whole header line; within a table a reference line matches a whole current
// line (blanks around it aside), and each current line once, so "ID NUMBER" never matches inside
// "PARENT_ID NUMBER". Lines beginning "SYS_" (system-generated names) are left out, and a primary key's
// trailing " UNIQUE" does not count.
StructureComparison compareStructures(const QString& reference, const QString& current);

// The texts the comparison writes into records, in the program's language.
QString nizNeObstaja();
QString nizNiEnako();
QString nizNiNapak();
QString nizToMuch();

// The first line of a record's text, followed by " ....." when it has more: what the list shows.
QString firstLineOf(const tipError& record);

} // namespace vexa::structure
