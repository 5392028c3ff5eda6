#pragma once
// CRC-32C of the volume file's frames and header.
#include <stddef.h>
#include <stdint.h>

uint32_t Crc32c(const void *data, size_t size);
