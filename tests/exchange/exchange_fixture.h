#pragma once
// The documents folder of a fresh object store per test, with the files in it read and
// written byte for byte.
#include "exchange/exchange.h"
#include "tests/main/main_window_fixture.h"
#include <string>

class ExchangeTest : public MainWindowTest
{
  protected:
    std::wstring Documents() const
    {
        return objectStore + L"\\My Documents";
    }
    std::wstring DocumentPath(const std::wstring &name) const
    {
        return Documents() + L"\\" + name;
    }
    // The file's bytes; "<missing>" when it can't be opened.
    std::string Bytes(const std::wstring &name) const;
    void WriteBytes(const std::wstring &name, const std::string &bytes) const;
    // ClearLedger, keeping the window title that message boxes show.
    void ResetLedger()
    {
        WCHAR title[100];
        wcscpy(title, g_app.WindowTitle);
        ClearLedger();
        wcscpy(g_app.WindowTitle, title);
    }
    bool Exists(const std::wstring &name) const
    {
        return GetFileAttributesW(DocumentPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
};

// Text in a code page (932 is Shift-JIS, CP_UTF8 UTF-8).
std::string Encode(const std::wstring &text, UINT codePage);
// The texts of a message box: its caption and its message.
struct MessageBoxText {
    std::wstring Caption, Message;
};
// Runs command on the main window and reads and closes the message box it shows; an empty
// caption when it shows none.
MessageBoxText CommandMessage(HWND main, WORD command);
// The entries' count in the list, and the articles of an item by name in list order.
int EntryCount();
std::vector<std::wstring> ArticleNames(const ItemRecord *item);
std::vector<std::wstring> ItemNames();
