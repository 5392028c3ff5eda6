/*
 * Reads and writes files in the test's documents folder, converts text to the bytes of a code
 * page, and answers the box a window command raises. The list helpers walk g_app from its head
 * records, which carry no data, so they start at Next. Results are plain strings and counts that
 * stay valid after the ledger is cleared.
 */
#include "tests/exchange/exchange_fixture.h"

std::string ExchangeTest::Bytes(const std::wstring &name) const
{
    std::string bytes;
    return ReadFileBytes(DocumentPath(name), &bytes) ? bytes : "<missing>";
}

void ExchangeTest::WriteBytes(const std::wstring &name, const std::string &bytes) const
{
    CreateDirectoryW(Documents().c_str(), nullptr);
    HANDLE file = CreateFileW(DocumentPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written;
    ASSERT_TRUE(WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr));
    CloseHandle(file);
}

std::string Encode(const std::wstring &text, UINT codePage)
{
    // WideCharToMultiByte treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty())
        return "";
    // The first call only measures. With an explicit length no terminator is counted.
    int size = WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                   nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), (int)text.size(), &bytes[0], size, nullptr,
                        nullptr);
    return bytes;
}

MessageBoxText CommandMessage(HWND main, WORD command)
{
    MessageBoxText shown;
    // SendMessageW does not return while a modal box is open, so the second function has to close
    // the box during the first.
    DriveModal(
        [&] {
            SendMessageW(main, WM_COMMAND, command, 0);
            return (INT_PTR)0;
        },
        [&](HWND box) {
            shown.Caption = WindowText(box);
            shown.Message = MessageBoxMessage(box);
            SendMessageW(box, WM_COMMAND, IDOK, 0);
        });
    return shown;
}

int EntryCount()
{
    int count = 0;
    for (const PaymentRecord *entry = g_app.Payments.Next; entry; entry = entry->Next)
        count++;
    return count;
}

std::vector<std::wstring> ArticleNames(const ItemRecord *item)
{
    std::vector<std::wstring> names;
    for (const ArticleRecord *article = item->Articles.Next; article; article = article->Next)
        names.push_back(article->Name ? article->Name : L"<null>");
    return names;
}

std::vector<std::wstring> ItemNames()
{
    std::vector<std::wstring> names;
    for (const ItemRecord *item = g_app.Items.Next; item; item = item->Next)
        names.push_back(item->Name ? item->Name : L"<null>");
    return names;
}
