/*
 * Computes a CRC-32C with lookup tables, eight bytes per step and then one at a time for the rest.
 * The tables are built during the first call, so callers need no setup.
 */
#include "platform/cedb/checksum.h"
#include <string.h>

// Slice-by-8 tables: eight bytes per step keeps a 10 MB volume well under the mount budget.
static uint32_t g_tables[8][256];

static bool BuildTables()
{
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0x82F63B78u & (0u - (crc & 1)));
        g_tables[0][i] = crc;
    }
    // Table t holds the effect of a byte followed by t zero bytes, which lets eight independent
    // lookups be XORed into one step.
    for (uint32_t i = 0; i < 256; i++)
        for (int t = 1; t < 8; t++)
            g_tables[t][i] = (g_tables[t - 1][i] >> 8) ^ g_tables[0][g_tables[t - 1][i] & 0xFF];
    return true;
}

uint32_t Crc32c(const void *data, size_t size)
{
    static const bool built = BuildTables();
    (void)built;
    const uint8_t *p = (const uint8_t *)data;
    uint32_t crc = 0xFFFFFFFFu;
    while (size >= 8) {
        uint32_t low, high;
        // memcpy allows any alignment; XORing crc into low relies on little-endian byte order.
        memcpy(&low, p, 4);
        memcpy(&high, p + 4, 4);
        low ^= crc;
        crc = g_tables[7][low & 0xFF] ^ g_tables[6][(low >> 8) & 0xFF] ^
              g_tables[5][(low >> 16) & 0xFF] ^ g_tables[4][low >> 24] ^ g_tables[3][high & 0xFF] ^
              g_tables[2][(high >> 8) & 0xFF] ^ g_tables[1][(high >> 16) & 0xFF] ^
              g_tables[0][high >> 24];
        p += 8;
        size -= 8;
    }
    while (size--)
        crc = (crc >> 8) ^ g_tables[0][(crc ^ *p++) & 0xFF];
    return ~crc;
}
