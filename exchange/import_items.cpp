// The item import: items and their link-target articles from a comma-separated file of the
// documents folder. The new items are built beside the old ones and replace them only when
// the whole file has been read.
#include "exchange/exchange.h"
#include "exchange/exchange_parts.h"
#include "model/app_state.h"
#include "model/ledger_lists.h"
#include "storage/storage.h"
#include <wchar.h>

static const WCHAR *const IMPORT_FILES[] = {L"特別品名.csv", L"特別品名.txt", L"NUVARO.CSV"};
static const WCHAR TOTAL_ROW[] = L"合計";
static const WCHAR OTHER_ROW[] = L"その他";

// A piece of a line: start and length, not terminated.
struct FieldRecord {
    const WCHAR *Text;
    size_t Length;
};

// The items being read, kept apart from the ledger's until the file is done.
struct ImportRecord {
    ItemRecord Items;
    ItemRecord *LastItem;
    ArticleRecord *LastArticle;
    WORD NextArticleIndex;
    LONG MaxItemNameLength;
    LONG MaxArticleNameLength;
};

// The whole file in memory, as UTF-16. A file that starts with the UTF-8 byte-order mark is
// UTF-8; any other is in the system's ANSI code page.
static WCHAR *ReadImportFile(HANDLE file, size_t *length)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= 0x40000000)
        return nullptr;
    DWORD bytes = (DWORD)size.QuadPart, done = 0, got;
    char *raw = (char *)HeapAlloc(g_app.Heap, 0, bytes + 1);
    if (!raw)
        return nullptr;
    while (done < bytes && ReadFile(file, raw + done, bytes - done, &got, nullptr) && got)
        done += got;
    WCHAR *text = nullptr;
    if (done == bytes) {
        const char *start = raw;
        UINT codePage = CP_ACP;
        if (bytes >= 3 && !memcmp(raw, "\xEF\xBB\xBF", 3)) {
            start += 3;
            codePage = CP_UTF8;
        }
        int count = (int)(raw + bytes - start);
        text = (WCHAR *)HeapAlloc(g_app.Heap, 0, (count + 1) * sizeof(WCHAR));
        if (text) {
            int converted = count ? MultiByteToWideChar(codePage, 0, start, count, text, count) : 0;
            text[converted] = 0;
            *length = converted;
            if (count && !converted) {
                HeapFree(g_app.Heap, 0, text);
                text = nullptr;
            }
        }
    }
    HeapFree(g_app.Heap, 0, raw);
    return text;
}

// The first of the files that opens is the one read, also when reading it then fails: FALSE
// when none opens, else TRUE with *text null when it could not be read.
static BOOL ReadFirstImportFile(WCHAR **text, size_t *length)
{
    for (const WCHAR *name : IMPORT_FILES) {
        WCHAR path[MAX_PATH];
        if (!DocumentsPath(name, path))
            return FALSE;
        // Shared for writing too: an editor that still holds the file must not make it
        // pass for missing.
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        *text = ReadImportFile(file, length);
        CloseHandle(file);
        return TRUE;
    }
    return FALSE;
}

// The next field of the line from *at on: commas before it are skipped, a field in double
// quotes runs to the closing quote (to the line's end when there is none).
static BOOL NextField(const WCHAR **at, const WCHAR *end, FieldRecord *field)
{
    const WCHAR *p = *at;
    while (p < end && *p == L',')
        p++;
    if (p == end)
        return FALSE;
    if (*p == L'"') {
        field->Text = ++p;
        while (p < end && *p != L'"')
            p++;
        field->Length = p - field->Text;
        *at = p < end ? p + 1 : p;
    } else {
        field->Text = p;
        while (p < end && *p != L',')
            p++;
        field->Length = p - field->Text;
        *at = p;
    }
    return TRUE;
}

static BOOL FieldIs(const FieldRecord *field, const WCHAR *text)
{
    return field->Length == wcslen(text) && !wmemcmp(field->Text, text, field->Length);
}

static WCHAR *CopyField(const FieldRecord *field)
{
    WCHAR *copy = (WCHAR *)HeapAlloc(g_app.Heap, 0, (field->Length + 1) * sizeof(WCHAR));
    if (copy) {
        wmemcpy(copy, field->Text, field->Length);
        copy[field->Length] = 0;
    }
    return copy;
}

static BOOL StartItem(ImportRecord *import, const FieldRecord *name)
{
    WORD index = import->LastItem == &import->Items ? 1 : import->LastItem->ItemIndex + 1;
    if (index == 0)
        return FALSE; // more items than an index can number
    ItemRecord *item = (ItemRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ItemRecord));
    if (!item)
        return FALSE;
    if (!(item->Name = CopyField(name))) {
        HeapFree(g_app.Heap, 0, item);
        return FALSE;
    }
    item->ItemIndex = index;
    item->Prev = import->LastItem;
    import->LastItem->Next = item;
    import->LastItem = item;
    import->LastArticle = &item->Articles;
    import->NextArticleIndex = 0;
    if ((LONG)name->Length > import->MaxItemNameLength)
        import->MaxItemNameLength = (LONG)name->Length;
    return TRUE;
}

static BOOL AddLinkTarget(ImportRecord *import, const FieldRecord *name)
{
    ItemRecord *item = import->LastItem;
    if (import->LastArticle != &item->Articles && import->NextArticleIndex == 0)
        return FALSE; // more articles than an index can number
    ArticleRecord *article =
        (ArticleRecord *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY, sizeof(ArticleRecord));
    if (!article)
        return FALSE;
    if (!(article->Name = CopyField(name))) {
        HeapFree(g_app.Heap, 0, article);
        return FALSE;
    }
    article->ItemIndex = item->ItemIndex;
    article->ArticleIndex = import->NextArticleIndex++;
    article->Flag = ARTICLE_LINK_TARGET;
    article->Prev = import->LastArticle;
    import->LastArticle->Next = article;
    import->LastArticle = article;
    if ((LONG)name->Length > import->MaxArticleNameLength)
        import->MaxArticleNameLength = (LONG)name->Length;
    return TRUE;
}

// One row; a line of fewer than two fields is no row. rowNumber counts the rows of the
// current group. FALSE when memory ran out.
static BOOL ReadRow(ImportRecord *import, const WCHAR *line, const WCHAR *end, int *rowNumber)
{
    FieldRecord item, article;
    const WCHAR *at = line;
    if (!NextField(&at, end, &item) || !NextField(&at, end, &article))
        return TRUE;
    if (FieldIs(&article, TOTAL_ROW)) {
        *rowNumber = 0;
        return TRUE;
    }
    WCHAR prefix[16];
    size_t prefixLength = swprintf(prefix, 16, L"%d", ++*rowNumber);
    if (article.Length >= prefixLength && !wmemcmp(article.Text, prefix, prefixLength)) {
        article.Text += prefixLength;
        article.Length -= prefixLength;
    }
    if (import->LastItem == &import->Items || !FieldIs(&item, import->LastItem->Name)) {
        if (!StartItem(import, &item))
            return FALSE;
    }
    return FieldIs(&article, OTHER_ROW) || AddLinkTarget(import, &article);
}

// Every line after the header; the line end (LF, or CR LF) is no part of a field.
static BOOL ReadRows(ImportRecord *import, const WCHAR *text, size_t length)
{
    const WCHAR *end = text + length;
    const WCHAR *line = wmemchr(text, L'\n', length);
    int rowNumber = 0;
    if (!line)
        return TRUE;
    for (line++; line < end;) {
        const WCHAR *next = wmemchr(line, L'\n', end - line);
        const WCHAR *lineEnd = next ? next : end;
        if (lineEnd > line && lineEnd[-1] == L'\r')
            lineEnd--;
        if (!ReadRow(import, line, lineEnd, &rowNumber))
            return FALSE;
        line = next ? next + 1 : end;
    }
    return TRUE;
}

// The bound that sizes the link choices: every link target of one item must fit.
static LONG MostLinkTargets(const ItemRecord *items)
{
    LONG most = 0;
    for (const ItemRecord *item = items->Next; item; item = item->Next) {
        LONG count = 0;
        for (const ArticleRecord *article = item->Articles.Next; article; article = article->Next)
            count += (article->Flag & ARTICLE_LINK_TARGET) != 0;
        if (count > most)
            most = count;
    }
    return most;
}

BOOL ImportItems(HWND hwnd)
{
    (void)hwnd;
    WCHAR *text = nullptr;
    size_t length = 0;
    if (!ReadFirstImportFile(&text, &length))
        return g_app.Items.Next != nullptr;
    if (!text)
        return FALSE;

    ImportRecord import = {};
    import.LastItem = &import.Items;
    BOOL read = ReadRows(&import, text, length);
    HeapFree(g_app.Heap, 0, text);

    // A file that yields no item leaves the items as they were, and so does a failure.
    LONG maxLinkTargets = MostLinkTargets(&import.Items);
    DWORD *linkChoices = nullptr;
    if (read && import.Items.Next) {
        linkChoices = (DWORD *)HeapAlloc(g_app.Heap, HEAP_ZERO_MEMORY,
                                         (4 * (size_t)maxLinkTargets + 1) * sizeof(DWORD));
    }
    if (!linkChoices) {
        FreeItemList(&import.Items);
        return FALSE;
    }

    FreeItemList(&g_app.Items);
    FreeArticleList(&g_app.OrphanArticles);
    g_app.Items.Next = import.Items.Next;
    g_app.Items.Next->Prev = &g_app.Items;
    g_app.MaxItemNameLength = import.MaxItemNameLength;
    g_app.MaxArticleNameLength = import.MaxArticleNameLength;
    if (g_app.LinkChoices)
        HeapFree(g_app.Heap, 0, g_app.LinkChoices);
    g_app.LinkChoices = linkChoices;
    g_app.MaxLinkTargets = maxLinkTargets;

    ZeroMemory(g_app.LinkItems, sizeof(g_app.LinkItems));
    g_app.LinkEnabled = 0;
    WriteLedgerRecord(DBSEL_CONFIGURE, CFG_LINKS);
    return TRUE;
}
