/*
 * Drives MacroKeyState with scripted key events and a fake clock, checking when a macro key types
 * itself, inserts its macro text or lets the key through. The run helper builds a state with keys
 * "s" and "q" mapped to "SELECT * FROM " and "?". Before each event it moves the clock, then
 * compares the inserted text and pass flag for that step. The second test builds the state from
 * parsed macro tables and checks the decision's macro flag.
 */
#include "QtPrinters.h"
#include "core/worksheet/Worksheet.h"

#include <gtest/gtest.h>

using namespace vexa::worksheet;

namespace {

// One event of a key sequence and what the editor must do with it.
struct Step {
    // ReleaseCtrl stands for a release with Ctrl or Alt held. RepeatRelease is a release that
    // auto-repeat produces, which must not end the hold.
    enum Kind { Press, Repeat, Release, ReleaseCtrl, RepeatRelease } kind;
    char ch;        // for presses
    // This is the time the state reads for the event. The sequences place the hold threshold
    // between 259 and 260 ms after the press.
    qint64 at;      // clock in ms
    QString insert; // text expected to be inserted
    bool pass;      // the key goes through to the editor (presses only)
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

void run(const Sequence& s)
{
    qint64 now = 0;
    // The clock lambda captures now by reference, so setting now before each event is all it takes
    // to move time.
    MacroKeyState keys("sq", {"SELECT * FROM ", "?"}, [&now] { return now; });
    int i = 0;
    for (const Step& st : s.steps) {
        now = st.at;
        QString inserted;
        // Releases return only text, so their pass stays false, and every release row expects
        // false.
        bool pass = false;
        switch (st.kind) {
        case Step::Press:
        case Step::Repeat: {
            const auto d = keys.keyPress(QLatin1Char(st.ch), st.kind == Step::Repeat);
            inserted = d.insertText;
            pass = d.passKey;
            break;
        }
        case Step::Release:
            inserted = keys.keyRelease(false);
            break;
        case Step::ReleaseCtrl:
            inserted = keys.keyRelease(true);
            break;
        case Step::RepeatRelease:
            inserted = keys.keyRelease(false, true);
            break;
        }
        EXPECT_EQ(inserted, st.insert) << s.name << ", step " << i;
        EXPECT_EQ(pass, st.pass) << s.name << ", step " << i;
        ++i;
    }
}

} // namespace

// A tapped macro key types itself when released. Repeats before 260 ms are swallowed, and the
// first repeat at 260 ms or later inserts the macro once; after that, neither repeats nor the
// release insert anything. Pressing any other key first types the held key. A second macro key's
// first repeat inserts at once, 10 ms after its press.
TEST(MacroKeyState, Sequences)
{
    using S = Step;
    const std::vector<Sequence> sequences = {
        {"ordinary key goes through", {{S::Press, 'x', 0, "", true}, {S::Release, 0, 10, "", false}}},
        {"tapped macro key types itself on release",
         {{S::Press, 's', 0, "", false}, {S::Release, 0, 80, "s", false}}},
        {"repeat before the threshold is swallowed",
         {{S::Press, 's', 0, "", false},
          {S::Repeat, 's', 200, "", false},
          {S::Repeat, 's', 259, "", false},
          {S::Release, 0, 300, "s", false}}},
        {"held past the threshold inserts the macro once",
         {{S::Press, 's', 0, "", false},
          {S::Repeat, 's', 260, "SELECT * FROM ", false},
          {S::Repeat, 's', 300, "", false},
          {S::Release, 0, 400, "", false}}},
        {"auto-repeat releases do not end the hold",
         {{S::Press, 's', 0, "", false},
          {S::RepeatRelease, 0, 250, "", false},
          {S::Repeat, 's', 260, "SELECT * FROM ", false},
          {S::Release, 0, 400, "", false}}},
        {"other character types the held key first",
         {{S::Press, 's', 0, "", false}, {S::Press, 'x', 50, "s", true}, {S::Release, 0, 60, "", false}}},
        {"other macro key takes over and its first repeat inserts",
         {{S::Press, 's', 0, "", false},
          {S::Press, 'q', 30, "s", false},
          {S::Repeat, 'q', 40, "?", false},
          {S::Release, 0, 100, "", false}}},
        {"release with Ctrl or Alt drops the held key",
         {{S::Press, 's', 0, "", false}, {S::ReleaseCtrl, 0, 50, "", false}, {S::Press, 'x', 60, "", true}}},
        {"after a release the next press starts again",
         {{S::Press, 's', 0, "", false},
          {S::Release, 0, 50, "s", false},
          {S::Press, 's', 1000, "", false},
          {S::Repeat, 's', 1100, "", false},
          {S::Release, 0, 1150, "s", false}}},
        {"release without a held key inserts nothing", {{S::Release, 0, 0, "", false}}},
    };
    for (const Sequence& s : sequences)
        run(s);
}

// The macro text keeps its CRLF and its ":?" marks as written. Trace: v is pressed at 0 and
// repeats at 300, which inserts the macro. The release at 1000 inserts nothing. Pressing v while 1
// is held types "1" with the macro flag off. The repeat of v at 1400, 400 ms after its press,
// inserts the macro again.
TEST(MacroKeyState, MacroTextComesAsStoredAndMarked)
{
    qint64 now = 0;
    const MacroTables tables = parseMacroText("#v\r\nv_:? := :?;\r\nnext\r\n#1\r\nx\r\n");
    MacroKeyState keys(tables, [&now] { return now; });
    keys.keyPress('v', false);
    now = 300;
    const MacroKeyState::Decision macro = keys.keyPress('v', true);
    EXPECT_EQ(macro.insertText, "v_:? := :?;\r\nnext");
    EXPECT_TRUE(macro.macro);
    // A one-character macro text is still a macro; a held key typed as itself is not.
    now = 1000;
    EXPECT_EQ(keys.keyRelease(false), "");
    keys.keyPress('1', false);
    const MacroKeyState::Decision typed = keys.keyPress('v', false);
    EXPECT_EQ(typed.insertText, "1");
    EXPECT_FALSE(typed.macro);
    now = 1400;
    const MacroKeyState::Decision one = keys.keyPress('v', true);
    EXPECT_EQ(one.insertText, "v_:? := :?;\r\nnext");
    // After reset, 1 is pressed at 1400 and repeats at 2000, 600 ms later. That inserts its
    // one-character text "x", which is still flagged as a macro.
    keys.reset();
    keys.keyPress('1', false);
    now = 2000;
    const MacroKeyState::Decision x = keys.keyPress('1', true);
    EXPECT_EQ(x.insertText, "x");
    EXPECT_TRUE(x.macro);
}
