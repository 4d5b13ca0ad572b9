#pragma once

#include "signature/SignatureRecord.h"

#include <string>
#include <string_view>

// How the archive keeps a record: named by the SHA-256 of its 27,884 bytes
// (the same bytes are the same stroke, whatever file they came from), stored
// compressed by zstd, losslessly.

// The 32 bytes of the record's SHA-256.
std::string recordDigest(const SignatureRecord& record);

// The record's bytes compressed.
std::string packRecord(const SignatureRecord& record);

// The record back from packRecord's bytes; false, record unchanged, when they
// are damaged or are not one whole record.
bool unpackRecord(std::string_view packed, SignatureRecord& record);
