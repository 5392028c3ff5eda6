#pragma once
// The main window created in the test's process as start-up creates it, on the emulated
// device screen, over a ledger built in memory and a fresh object store per test.
#include "app/app.h"
#include "locale/locale.h"
#include "model/app_state.h"
#include "tests/main/ledger_fixture.h"
#include "tests/support/test_support.h"
#include "ui/main/main_window.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>

class MainWindowTest : public ::testing::Test
{
  protected:
    HWND main = nullptr;
    std::wstring objectStore;

    void SetUp() override;
    void TearDown() override;

    // Creates the window as start-up does, with the ledger, the initial money and the list
    // column widths that the test put in g_app taking the place of the stored ones.
    void OpenMainWindow(DWORD displayFlags = DISP_DEFAULT);
    // Posts a refill and waits until it ran.
    void Refill(WPARAM mode = REFRESH_KEEP, PaymentRecord *entry = nullptr);

    HWND List() const
    {
        return g_app.EntryList;
    }
    std::wstring Subtotal() const
    {
        return WindowText(g_app.SubtotalText);
    }
    std::wstring Cash() const
    {
        return WindowText(g_app.CashText);
    }
    static std::wstring Money(LONG amount)
    {
        return DeviceMoney(amount);
    }
    static std::wstring ShortDate(const PaymentRecord *entry)
    {
        SYSTEMTIME st;
        FileTimeToSystemTime(&entry->Date, &st);
        return DeviceShortDate(st.wYear, st.wMonth, st.wDay);
    }
    static std::wstring MonthDay(const PaymentRecord *entry)
    {
        SYSTEMTIME st;
        FileTimeToSystemTime(&entry->Date, &st);
        return DeviceMonthDay(st.wMonth, st.wDay);
    }
    // The entry behind each row, top to bottom.
    std::vector<PaymentRecord *> RowEntries() const;
};
