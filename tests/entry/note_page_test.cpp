// The note page: what OK and Cancel leave in the entry's note.
#include "tests/entry/entry_fixture.h"

namespace
{

// Runs the note page alone through a table of cases: each gives a new record its note, opens the
// page, replaces the text, sends OK or Cancel, and compares the note's text and pointer with what
// is expected.
class NotePageTest : public EntryTest
{
};

TEST_F(NotePageTest, OkPutsTheEditedTextIntoTheNoteAndCancelLeavesIt)
{
    struct Case {
        const char *name;
        const wchar_t *note; // before
        const wchar_t *typed;
        WORD command;
        const wchar_t *after;
        // Whether Note must still be the same pointer: unchanged text keeps its string, and null
        // staying null counts too.
        bool sameString;
    } cases[] = {
        {"no note, nothing typed", nullptr, L"", IDOK, nullptr, true},
        {"note cleared", L"古いメモ", L"", IDOK, nullptr, false},
        {"note unchanged", L"古いメモ", L"古いメモ", IDOK, L"古いメモ", true},
        {"note changed", L"古いメモ", L"新しいメモ", IDOK, L"新しいメモ", false},
        {"two lines", nullptr, L"一行目\r\n二行目", IDOK, L"一行目\r\n二行目", false},
        {"cancelled", L"古いメモ", L"別のメモ", IDCANCEL, L"古いメモ", true},
    };
    for (const Case &c : cases) {
        PaymentRecord *record = NewRecord();
        if (c.note)
            record->Note = CopyLedgerText(c.note, nullptr);
        // Used only as an address later, since a changed note may have released the string.
        const WCHAR *before = record->Note;
        HWND page = OpenPage(IDD_NOTE_PAGE, NotePageProc, record);
        ASSERT_TRUE(page);
        EXPECT_EQ(c.note ? c.note : L"", WindowText(GetDlgItem(page, IDC_NOTE_TEXT))) << c.name;
        SetDlgItemTextW(page, IDC_NOTE_TEXT, c.typed);
        // The page answers 1 to OK and Cancel alike.
        EXPECT_EQ(1, SendMessageW(page, WM_COMMAND, c.command, 0)) << c.name;
        if (c.after) {
            ASSERT_TRUE(record->Note) << c.name;
            EXPECT_STREQ(c.after, record->Note) << c.name;
        } else {
            EXPECT_EQ(nullptr, record->Note) << c.name;
        }
        EXPECT_EQ(c.sameString, record->Note == before) << c.name;
        // The page works on this record, so it goes before the record is freed.
        DestroyWindow(page);
        FreeRecord(record);
    }
}

} // namespace
