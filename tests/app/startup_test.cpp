// The program started as its own process on an object store of the test's: first start,
// a second instance, and what the shut-down leaves in the configuration database.
#include "locale/locale.h"
#include "model/app_state.h"
#include "res/resource.h"
#include "storage/ledger_schema.h"
#include "storage/ledger_session.h"
#include "tests/main/ledger_fixture.h"
#include "tests/support/test_support.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

const WCHAR CLASS_NAME[] = L"NuvaroMemoWM";
const WCHAR TITLE[] = L"ぬばろMemoWM";

class StartUpTest : public ::testing::Test
{
  protected:
    std::wstring store;

    void SetUp() override
    {
        // The test reads and prepares the same device as the program.
        store = MakeObjectStore(L"nms");
        g_app.Heap = GetProcessHeap();
        ClearLedger();
    }
    void TearDown() override
    {
        // A test that failed half-way leaves no program running.
        for (HANDLE process : started) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process, 99);
                WaitForSingleObject(process, 5000);
            }
            CloseHandle(process);
        }
        ClearLedger();
        RemoveObjectStore(store);
    }

    std::wstring VolumePath() const
    {
        return store + L"\\NuvaroMemoWM.vol";
    }
    // Handles of their own to every program started: the tests' ChildProcess records are
    // gone by the time a test that failed is torn down.
    std::vector<HANDLE> started;
    void Track(HANDLE process)
    {
        HANDLE own;
        if (DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &own, 0, FALSE,
                            DUPLICATE_SAME_ACCESS))
            started.push_back(own);
    }
    bool Start(ChildProcess *child)
    {
        if (!StartChild(PathNextToTest(L"NuvaroMemoWM.exe"), child,
                        {L"NUVARO_OBJECT_STORE=" + store}))
            return false;
        Track(child->process);
        return true;
    }
    // The running program's main window once its list shows rows entries and the totals.
    // Its children are looked up afresh: the window is found while it is being created.
    static HWND WaitForLedgerShown(int rows)
    {
        HWND main = WaitForWindow(CLASS_NAME, TITLE);
        bool shown = main && PumpUntil([&] {
                         return IsWindowVisible(main) &&
                                ListViewRowCount(GetDlgItem(main, IDC_ENTRY_LIST)) == rows &&
                                WindowText(GetDlgItem(main, IDC_CASH)) != L"";
                     });
        return shown ? main : nullptr;
    }
    static std::wstring Money(LONG amount)
    {
        return DeviceMoney(amount);
    }
    // Every record of the configuration database: type id to value.
    static std::map<DWORD, DWORD> StoredConfiguration(int *records)
    {
        std::map<DWORD, DWORD> values;
        *records = 0;
        CEGUID volume;
        HANDLE session;
        if (!OpenLedgerSession(&volume, &session))
            return values;
        CEOID oid = 0;
        HANDLE db = OpenLedgerDatabase(DBSEL_CONFIGURE, session, &volume, &oid);
        if (db != INVALID_HANDLE_VALUE) {
            CEPROPID props[] = {PROP_CONFIGURE_TYPE_ID, PROP_CONFIGURE_VALUE};
            LPBYTE buffer = nullptr;
            DWORD size = 0;
            for (;;) {
                WORD count = 2;
                if (!CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, props, &buffer, &size,
                                         GetProcessHeap()))
                    break;
                CEPROPVAL *vals = (CEPROPVAL *)buffer;
                values[vals[0].val.uiVal] = vals[1].val.ulVal;
                ++*records;
            }
            if (buffer)
                HeapFree(GetProcessHeap(), 0, buffer);
            CloseHandle(db);
        }
        CloseLedgerSession(&volume, session);
        return values;
    }
    static std::string FileBytes(const std::wstring &path)
    {
        std::string bytes;
        ReadFileBytes(path, &bytes);
        return bytes;
    }
};

// Three items with articles, five entries and the configuration given, stored as the
// program's own operations store them, then released from memory.
void StoreLedger(DWORD displayFlags, const DWORD listWidths[4], const DWORD itemWidths[2],
                 const WORD links[4])
{
    ASSERT_TRUE(EnsureLedgerVolume());
    ItemRecord *food = AddItem(1, L"食費");
    ItemRecord *pay = AddItem(2, L"給料", ITEM_INCOME);
    ItemRecord *fares = AddItem(3, L"交通費");
    AddArticle(food, 1, L"昼食");
    AddArticle(pay, 1, L"月給");
    AddArticle(fares, 1, L"電車");
    AddEntry(2026, 12, 20, 1, 1, 1200);
    AddEntry(2026, 12, 19, 2, 1, 5000);
    AddEntry(2026, 12, 18, 3, 1, 300, (3 << 16) | 1);
    AddEntry(2026, 12, 17, 1, 1, 800, 0, L"友人と");
    AddEntry(2026, 12, 16, 3, 1, 220);
    g_app.InitMoney = 10000;
    ASSERT_TRUE(RewriteLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS));
    g_app.DisplayFlags = displayFlags;
    memcpy(g_app.ListColumnWidths, listWidths, sizeof(g_app.ListColumnWidths));
    memcpy(g_app.ItemColumnWidths, itemWidths, sizeof(g_app.ItemColumnWidths));
    memcpy(g_app.LinkItems, links, sizeof(g_app.LinkItems));
    DWORD groups = CFG_LIST_COLUMNS | CFG_ITEM_COLUMNS | CFG_LINKS;
    ASSERT_TRUE(WriteLedgerRecord(DBSEL_CONFIGURE, displayFlags ? groups | CFG_DISPLAY : groups));
    ClearLedger();
}

TEST_F(StartUpTest, FirstStartCreatesTheVolumeAndShowsAnEmptyLedger)
{
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(VolumePath().c_str()));
    std::wstring documents = store + L"\\My Documents";
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(documents.c_str()));
    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND main = WaitForLedgerShown(0);
    ASSERT_TRUE(main);
    DWORD attributes = GetFileAttributesW(documents.c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        << "the device has its documents folder from the first start";
    HWND list = GetDlgItem(main, IDC_ENTRY_LIST);
    EXPECT_EQ(4, ListViewColumnCount(list)) << "no display record: every column in portrait";
    EXPECT_EQ(Money(0), WindowText(GetDlgItem(main, IDC_SUBTOTAL)));
    EXPECT_EQ(Money(0), WindowText(GetDlgItem(main, IDC_CASH)));
    EXPECT_EQ(L"小計", WindowText(GetDlgItem(main, IDC_SUBTOTAL_LABEL)));
    EXPECT_EQ(L"現金", WindowText(GetDlgItem(main, IDC_CASH_LABEL)));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));

    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(VolumePath().c_str()));
    EXPECT_TRUE(LoadLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS |
                           DBSEL_CONFIGURE));
    EXPECT_EQ(0, g_app.InitMoney);
    EXPECT_EQ(nullptr, g_app.Items.Next);
    EXPECT_EQ(nullptr, g_app.Payments.Next);
    int records;
    std::map<DWORD, DWORD> stored = StoredConfiguration(&records);
    EXPECT_EQ(11, records);
    EXPECT_EQ(DISP_DEFAULT, stored[CFGID_DISPLAY]);
    for (int link = 0; link < 4; link++)
        EXPECT_EQ(0u, stored[CFGID_LINK + link]);
}

TEST_F(StartUpTest, SecondInstanceShowsTheFirstAndExitsZeroLeavingTheLedgerUntouched)
{
    const DWORD listWidths[4] = {}, itemWidths[2] = {};
    const WORD links[4] = {};
    StoreLedger(0, listWidths, itemWidths, links);
    ChildProcess first;
    ASSERT_TRUE(Start(&first));
    HWND main = WaitForLedgerShown(5);
    ASSERT_TRUE(main);
    EXPECT_EQ(Money(1200 - 5000 + 800 + 220), WindowText(GetDlgItem(main, IDC_SUBTOTAL)));
    EXPECT_EQ(Money(10000 - (1200 - 5000 + 800 + 220)), WindowText(GetDlgItem(main, IDC_CASH)));

    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    PumpUntil([&] { return GetForegroundWindow() == other; }, 2000);
    std::string before = FileBytes(VolumePath());
    ASSERT_FALSE(before.empty());

    ChildProcess second;
    ASSERT_TRUE(Start(&second));
    EXPECT_EQ(0, WaitChild(&second));
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == main; }, 3000));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(first.process, 0)) << "the first still runs";
    EXPECT_EQ(before, FileBytes(VolumePath()));
    DestroyWindow(other);

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&first));
}

TEST_F(StartUpTest, NormalExitWritesTheElevenConfigurationRecordsFromMemory)
{
    const DWORD display = 0x0009000B; // portrait: date, item, amount; landscape: date, amount
    // The portrait item width is not set: the layout measures it while the program runs.
    const DWORD listWidths[4] = {(100u << 16) | 40, 101u << 16, (102u << 16) | 42,
                                 (103u << 16) | 43};
    const DWORD itemWidths[2] = {(30u << 16) | 20, (90u << 16) | 80};
    const WORD links[4] = {2, 0, 0, 3};
    StoreLedger(display, listWidths, itemWidths, links);

    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND main = WaitForLedgerShown(5);
    ASSERT_TRUE(main);
    HWND list = GetDlgItem(main, IDC_ENTRY_LIST);
    EXPECT_EQ(3, ListViewColumnCount(list));
    int measuredItemWidth = ListViewColumnWidth(list, 1);
    EXPECT_GT(measuredItemWidth, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));

    int records;
    std::map<DWORD, DWORD> stored = StoredConfiguration(&records);
    EXPECT_EQ(11, records);
    std::map<DWORD, DWORD> expected = {
        {CFGID_DISPLAY, display},
        {CFGID_LIST_COLUMN + 0, listWidths[0]},
        {CFGID_LIST_COLUMN + 1, (101u << 16) | (DWORD)measuredItemWidth},
        {CFGID_LIST_COLUMN + 2, listWidths[2]},
        {CFGID_LIST_COLUMN + 3, listWidths[3]},
        {CFGID_ITEM_COLUMN + 0, itemWidths[0]},
        {CFGID_ITEM_COLUMN + 1, itemWidths[1]},
        {CFGID_LINK + 0, 2},
        {CFGID_LINK + 1, 0},
        {CFGID_LINK + 2, 0},
        {CFGID_LINK + 3, 3},
    };
    EXPECT_EQ(expected, stored);
}

TEST_F(StartUpTest, WithoutAStoredDisplayRecordEveryColumnIsShown)
{
    const DWORD listWidths[4] = {}, itemWidths[2] = {};
    const WORD links[4] = {};
    StoreLedger(0, listWidths, itemWidths, links);
    int records;
    ASSERT_EQ(0u, StoredConfiguration(&records).count(CFGID_DISPLAY));

    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND main = WaitForLedgerShown(5);
    ASSERT_TRUE(main);
    EXPECT_EQ(4, ListViewColumnCount(GetDlgItem(main, IDC_ENTRY_LIST)));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));
    EXPECT_EQ(DISP_DEFAULT, StoredConfiguration(&records)[CFGID_DISPLAY]);
}

// The tool's ledger is tried on either screen size; widths stored for one would cut the
// columns of the other.
TEST_F(StartUpTest, SampleLedgerLeavesTheColumnWidthsToTheScreen)
{
    ChildProcess tool;
    started.push_back(&tool);
    ASSERT_TRUE(
        StartChild(PathNextToTest(L"sample-ledger.exe"), &tool, {L"NUVARO_OBJECT_STORE=" + store}));
    ASSERT_EQ(0, WaitChild(&tool));
    int records;
    std::map<DWORD, DWORD> stored = StoredConfiguration(&records);
    for (DWORD kind = 0; kind < 4; kind++)
        EXPECT_EQ(0u, stored.count(CFGID_LIST_COLUMN + kind)) << kind;
    EXPECT_EQ(5u, stored[CFGID_LINK + 0]) << "the card is link type A";

    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND main = WaitForLedgerShown(9);
    ASSERT_TRUE(main);
    EXPECT_GT(ListViewColumnWidth(GetDlgItem(main, IDC_ENTRY_LIST), 0), 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));
}

} // namespace

// The program killed the moment its volume file first appears, round after round: the file
// is a whole first volume, never one without its databases, which would be used unchanged
// for ever. NUVARO_FIRST_START_KILLS sets the number of rounds.
TEST_F(StartUpTest, FirstStartKilledAsTheVolumeAppearsLeavesAWholeVolume)
{
    WCHAR count[16] = L"";
    GetEnvironmentVariableW(L"NUVARO_FIRST_START_KILLS", count, 16);
    int rounds = count[0] ? _wtoi(count) : 10;
    int appeared = 0;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE(round);
        RemoveObjectStore(store);
        store = MakeObjectStore(L"nms");
        ChildProcess child;
        ASSERT_TRUE(Start(&child));
        DWORD start = GetTickCount();
        while (GetFileAttributesW(VolumePath().c_str()) == INVALID_FILE_ATTRIBUTES &&
               WaitForSingleObject(child.process, 0) == WAIT_TIMEOUT &&
               GetTickCount() - start < 10000)
            ;
        TerminateProcess(child.process, 77);
        WaitChild(&child);
        if (GetFileAttributesW(VolumePath().c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        appeared++;
        for (DWORD selector = DBSEL_INITIAL_MONEY; selector <= DBSEL_CONFIGURE; selector <<= 1) {
            CEGUID volume;
            HANDLE session;
            HANDLE db = OpenLedgerSessionDatabase(selector, &volume, &session);
            EXPECT_NE(INVALID_HANDLE_VALUE, db) << "database " << selector;
            if (db != INVALID_HANDLE_VALUE) {
                CloseHandle(db);
                CloseLedgerSession(&volume, session);
            }
        }
    }
    EXPECT_GT(appeared, rounds / 2) << "the kills came too late or too early to tell";
}

// The stored settings the busy-volume tests start from, and a check that they are still there.
struct StoredSettings {
    DWORD display = 0x0009000B;
    DWORD listWidths[4] = {(100u << 16) | 40, (101u << 16) | 41, (102u << 16) | 42,
                           (103u << 16) | 43};
    DWORD itemWidths[2] = {(30u << 16) | 20, (90u << 16) | 80};
    WORD links[4] = {2, 0, 0, 3};
    std::map<DWORD, DWORD> Records() const
    {
        return {{CFGID_DISPLAY, display},
                {CFGID_LIST_COLUMN + 0, listWidths[0]},
                {CFGID_LIST_COLUMN + 1, listWidths[1]},
                {CFGID_LIST_COLUMN + 2, listWidths[2]},
                {CFGID_LIST_COLUMN + 3, listWidths[3]},
                {CFGID_ITEM_COLUMN + 0, itemWidths[0]},
                {CFGID_ITEM_COLUMN + 1, itemWidths[1]},
                {CFGID_LINK + 0, links[0]},
                {CFGID_LINK + 1, links[1]},
                {CFGID_LINK + 2, links[2]},
                {CFGID_LINK + 3, links[3]}};
    }
};

static int StoredEntries()
{
    int entries = 0;
    LoadLedger(DBSEL_INITIAL_MONEY | DBSEL_ITEM | DBSEL_ARTICLE | DBSEL_PAYMENTS);
    for (PaymentRecord *e = g_app.Payments.Next; e; e = e->Next)
        entries++;
    ClearLedger();
    return entries;
}

// The volume held by another process while the program starts, and free again once it runs:
// the user is told that the ledger was not loaded, and the exit writes no start values over
// the stored settings.
TEST_F(StartUpTest, AStartWhileTheVolumeIsBusyIsToldAndLeavesTheStoredLedgerAsItWas)
{
    StoredSettings settings;
    StoreLedger(settings.display, settings.listWidths, settings.itemWidths, settings.links);
    CEGUID held = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    ASSERT_TRUE(CeMountDBVolEx(&held, path, nullptr, OPEN_EXISTING));

    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND message = WaitForWindow(L"#32770", TITLE);
    ASSERT_TRUE(message);
    EXPECT_NE(std::wstring::npos,
              WindowText(GetDlgItem(message, 0xFFFF)).find(L"家計簿を読み込めませんでした"));
    ASSERT_TRUE(CeUnmountDBVol(&held));
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    HWND main = WaitForLedgerShown(0);
    ASSERT_TRUE(main);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(0, WaitChild(&child));

    int records;
    EXPECT_EQ(settings.Records(), StoredConfiguration(&records));
    EXPECT_EQ(5, StoredEntries());
}

// The volume held by another process when the program ends: the settings could not be
// stored, and the user is told so.
TEST_F(StartUpTest, AnExitThatCannotStoreTheSettingsSaysSo)
{
    StoredSettings settings;
    StoreLedger(settings.display, settings.listWidths, settings.itemWidths, settings.links);
    ChildProcess child;
    ASSERT_TRUE(Start(&child));
    HWND main = WaitForLedgerShown(5);
    ASSERT_TRUE(main);
    CEGUID held = {};
    WCHAR path[] = LEDGER_VOLUME_PATH;
    ASSERT_TRUE(CeMountDBVolEx(&held, path, nullptr, OPEN_EXISTING));

    PostMessageW(main, WM_CLOSE, 0, 0);
    HWND message = WaitForWindow(L"#32770", TITLE);
    ASSERT_TRUE(message);
    EXPECT_EQ(L"設定を保存できませんでした。", WindowText(GetDlgItem(message, 0xFFFF)));
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(0, WaitChild(&child));
    ASSERT_TRUE(CeUnmountDBVol(&held));
}

// A copy started while another holds the start (the test holds the name that copy holds,
// with no window yet) does not run beside it: when that one's window appears, the new copy
// shows it and ends, leaving the volume alone; when that one ends without a window, as a copy
// that is shutting down does, the new copy runs.
TEST_F(StartUpTest, ACopyStartedWhileAnotherStartsOrEndsWaitsForIt)
{
    const DWORD listWidths[4] = {}, itemWidths[2] = {};
    const WORD links[4] = {};
    StoreLedger(0, listWidths, itemWidths, links);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = CLASS_NAME;
    ASSERT_TRUE(RegisterClassW(&wc));

    for (bool otherShowsItsWindow : {true, false}) {
        SCOPED_TRACE(otherShowsItsWindow ? "the other shows its window" : "the other ends");
        HANDLE other = CreateMutexW(nullptr, TRUE, CLASS_NAME);
        ASSERT_TRUE(other);
        ChildProcess child;
        ASSERT_TRUE(Start(&child));
        EXPECT_FALSE(WaitForWindow(CLASS_NAME, TITLE, 1500)) << "the new copy made a window";
        if (otherShowsItsWindow) {
            std::string before = FileBytes(VolumePath());
            HWND window = CreateWindowExW(0, CLASS_NAME, TITLE, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                          nullptr, nullptr, wc.hInstance, nullptr);
            ASSERT_TRUE(window);
            EXPECT_EQ(0, WaitChild(&child));
            EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }, 3000));
            EXPECT_EQ(before, FileBytes(VolumePath()));
            DestroyWindow(window);
            CloseHandle(other);
        } else {
            ReleaseMutex(other);
            CloseHandle(other);
            HWND main = WaitForLedgerShown(5);
            ASSERT_TRUE(main);
            PostMessageW(main, WM_CLOSE, 0, 0);
            EXPECT_EQ(0, WaitChild(&child));
        }
    }
    UnregisterClassW(CLASS_NAME, wc.hInstance);
}

// Two copies started at the same moment, round after round: one runs on the ledger, the
// other shows it and ends, and the stored settings are those of the copy that ran.
TEST_F(StartUpTest, TwoCopiesStartedTogetherRunAsOne)
{
    StoredSettings settings;
    StoreLedger(settings.display, settings.listWidths, settings.itemWidths, settings.links);
    std::map<DWORD, DWORD> expected = settings.Records();
    expected.erase(CFGID_LIST_COLUMN + 1); // the layout measures the item column
    std::wstring program = PathNextToTest(L"NuvaroMemoWM.exe");
    ChildProcess copies[2];
    for (int round = 0; round < 20; round++) {
        SCOPED_TRACE(round);
        // Both are made before either runs; the object store is this process's.
        HANDLE threads[2];
        for (int i = 0; i < 2; i++) {
            std::wstring commandLine = L"\"" + program + L"\"";
            STARTUPINFOW si = {};
            si.cb = sizeof(si);
            PROCESS_INFORMATION pi = {};
            ASSERT_TRUE(CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                                       CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
            copies[i].process = pi.hProcess;
            threads[i] = pi.hThread;
            Track(pi.hProcess);
        }
        for (HANDLE thread : threads) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
        HANDLE both[2] = {copies[0].process, copies[1].process};
        DWORD ended = WaitForMultipleObjects(2, both, FALSE, 10000) - WAIT_OBJECT_0;
        ASSERT_LT(ended, 2u) << "one of them ends";
        EXPECT_EQ(0, WaitChild(&copies[ended]));
        HWND main = WaitForLedgerShown(5);
        ASSERT_TRUE(main);
        EXPECT_FALSE(FindWindowW(L"#32770", TITLE)) << "the one running loaded the ledger";
        PostMessageW(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(0, WaitChild(&copies[1 - ended]));

        int records;
        std::map<DWORD, DWORD> stored = StoredConfiguration(&records);
        stored.erase(CFGID_LIST_COLUMN + 1);
        EXPECT_EQ(expected, stored);
        EXPECT_EQ(5, StoredEntries());
    }
}
