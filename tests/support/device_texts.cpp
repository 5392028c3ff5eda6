// What the emulated devices show, written out here rather than asked of the platform's
// locale services, which the program under test asks too.
#include "tests/support/test_support.h"

struct DeviceTexts {
    LCID Locale;
    const wchar_t *Symbol;
    const wchar_t *Decimals;       // behind the whole amount
    const wchar_t *NegativeBefore; // around a negative amount, symbol included
    const wchar_t *NegativeAfter;
    const wchar_t *DateFormat; // swprintf format of year, month, day, or of month, day, year
    bool MonthFirst;
};

// The Japanese device (the yen sign U+00A5, a leading minus) and the US one. In a run of
// another locale every text is one that no program shows, so that the comparisons fail.
static const DeviceTexts DEVICES[] = {
    {0x0411, L"¥", L"", L"-¥", L"", L"%d/%d/%d", false},
    {0x0409, L"$", L".00", L"($", L")", L"%d/%d/%d", true},
};

static const DeviceTexts *RunDevice()
{
    LCID locale = GetSystemDefaultLCID();
    for (const DeviceTexts &device : DEVICES)
        if (device.Locale == locale)
            return &device;
    return nullptr;
}

static std::wstring GroupedDigits(unsigned long value)
{
    std::wstring digits = std::to_wstring(value);
    for (int at = (int)digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, L",");
    return digits;
}

std::wstring DeviceMoney(long amount)
{
    const DeviceTexts *device = RunDevice();
    if (!device)
        return L"<no device texts for this locale>";
    unsigned long magnitude = amount < 0 ? 0ul - (unsigned long)amount : (unsigned long)amount;
    std::wstring number = GroupedDigits(magnitude) + device->Decimals;
    if (amount < 0)
        return device->NegativeBefore + number + device->NegativeAfter;
    return device->Symbol + number;
}

std::wstring DeviceShortDate(int year, int month, int day)
{
    const DeviceTexts *device = RunDevice();
    if (!device)
        return L"<no device texts for this locale>";
    wchar_t text[32];
    if (device->MonthFirst)
        swprintf(text, 32, device->DateFormat, month, day, year);
    else
        swprintf(text, 32, device->DateFormat, year, month, day);
    return text;
}

std::wstring DeviceMonthDay(int month, int day)
{
    if (!RunDevice())
        return L"<no device texts for this locale>";
    return std::to_wstring(month) + L"/" + std::to_wstring(day);
}
