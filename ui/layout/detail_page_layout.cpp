// The entry dialog's detail page: a column of labels and a column of fields, one row each,
// side by side when the page is wide enough for the date, otherwise each field one text
// line below its label.
#include "model/app_state.h"
#include "res/resource.h"
#include "ui/layout/layout.h"
#include "ui/layout/selectors.h"

#define DETAIL_ROW_COUNT 5

int LayoutDetailPage(HWND hwnd, int width, int height)
{
    (void)height; // the page scrolls when its rows are taller
    static const int labelIds[DETAIL_ROW_COUNT] = {IDC_DETAIL_DATE_LABEL, IDC_DETAIL_ITEM_LABEL,
                                                   IDC_DETAIL_ARTICLE_LABEL,
                                                   IDC_DETAIL_AMOUNT_LABEL, IDC_DETAIL_LINK_LABEL};
    static const int fieldIds[DETAIL_ROW_COUNT] = {
        IDC_DETAIL_DATE, IDC_DETAIL_ITEM, IDC_DETAIL_ARTICLE, IDC_DETAIL_AMOUNT, IDC_DETAIL_LINK};
    HWND labels[DETAIL_ROW_COUNT], fields[DETAIL_ROW_COUNT];
    for (int row = 0; row < DETAIL_ROW_COUNT; row++) {
        labels[row] = GetDlgItem(hwnd, labelIds[row]);
        fields[row] = GetDlgItem(hwnd, fieldIds[row]);
        if (!labels[row] || !fields[row])
            return 0;
    }

    SIZE sample = {0, 0}, dateLabel = {0, 0};
    MeasureText(hwnd, L"■■", &sample);
    MeasureWindowText(labels[0], &dateLabel);
    int sw = sample.cx, sh = sample.cy;
    int dw = dateLabel.cx + dateLabel.cx / 8;
    int fieldX = sw + dw, step = sh + sh / 2, y = sh / 2;

    BOOL staggered = sw + sw / 2 + dw + WindowWidth(fields[0]) > (width >> 1);

    int rows = g_app.LinkEnabled ? DETAIL_ROW_COUNT : DETAIL_ROW_COUNT - 1;
    for (int row = 0; row < rows; row++) {
        // The date label, measured above, takes the date column's width.
        SIZE label = {0, 0};
        if (row == 0)
            label = {dw, dateLabel.cy};
        else
            MeasureWindowText(labels[row], &label);
        RECT field;
        GetWindowRect(fields[row], &field);
        int fieldWidth = field.right - field.left, fieldHeight = field.bottom - field.top;
        // A field reaching past the page would hide its drop-down button: where the
        // template's units come out wider than the screen, it ends at the right margin.
        if (fieldX + fieldWidth > width - sw / 2 && width - sw / 2 > fieldX)
            fieldWidth = width - sw / 2 - fieldX;
        MoveWindow(labels[row], sw / 2, y, label.cx, label.cy, FALSE);
        int fieldY = staggered ? y + label.cy : y - (fieldHeight - label.cy) / 2;
        MoveWindow(fields[row], fieldX, fieldY, fieldWidth, fieldHeight, FALSE);
        y += step + fieldHeight;
    }
    return 1;
}
