#pragma once
// The volume file: a header, a snapshot frame with every database and record, then one
// delta frame per committed mount. docs/volume-format.md describes it.
#include "platform/cedb/volume_image.h"

#define VOLUME_HEADER_SIZE 32
#define FRAME_HEADER_SIZE 24
#define FRAME_TRAILER_SIZE 4
#define FRAME_SNAPSHOT 1
#define FRAME_DELTA 2

// Files larger than this are not taken for volumes.
#define MAX_VOLUME_BYTES (512ull << 20)
// Bytes a search for a good frame after a bad one may checksum, for a file of the size.
#define SEARCH_BUDGET(fileSize) (4 * (ULONGLONG)(fileSize) + (64ull << 20))

struct VolumeReport {
    DWORD frames;           // good frames read
    ULONGLONG droppedBytes; // of a torn or damaged tail
    // Of a file that is refused: why, and the offset of the frame that is to blame.
    const WCHAR *refusal;
    ULONGLONG refusedAt;
};

// Builds the image from the file's bytes, which it takes over. 0 with *error set when the
// file is not a volume or is damaged before its last frame (ERROR_FILE_CORRUPT).
int ParseVolume(std::vector<BYTE> &&bytes, VolumeImage *image, VolumeReport *report, DWORD *error);

// A whole file for the image: header and one snapshot frame.
void BuildSnapshot(const VolumeImage *image, std::vector<BYTE> *out);
// Bytes of the frame BuildDelta makes.
ULONGLONG DeltaSize(const VolumeImage *image);
// The frame to append for the image's changes since the last commit.
void BuildDelta(const VolumeImage *image, std::vector<BYTE> *out);
