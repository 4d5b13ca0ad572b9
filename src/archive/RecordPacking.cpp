#include "archive/RecordPacking.h"

#include <openssl/evp.h>
#include <zstd.h>

#include <memory>
#include <stdexcept>

namespace {

// Records shrink to about an eighth at level 1, a third faster to pack than
// zstd's default level 3, which gains 5 % on them.
constexpr int PackLevel = 1;

} // namespace

std::string recordDigest(const SignatureRecord& record)
{
    std::string digest(32, '\0');
    unsigned int length = 0;
    if (EVP_Digest(record.bytes.data(), record.bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &length,
                   EVP_sha256(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("SHA-256 is not available");
    return digest;
}

std::string packRecord(const SignatureRecord& record)
{
    // One context a thread, kept: making one costs more than packing a record.
    thread_local const std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> context = [] {
        std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> c(ZSTD_createCCtx(), &ZSTD_freeCCtx);
        if (c) {
            ZSTD_CCtx_setParameter(c.get(), ZSTD_c_compressionLevel, PackLevel);
            // A frame that was damaged on disk is told by its checksum, not
            // unpacked into a wrong record.
            ZSTD_CCtx_setParameter(c.get(), ZSTD_c_checksumFlag, 1);
        }
        return c;
    }();
    if (!context)
        throw std::runtime_error("zstd: out of memory");
    std::string packed(ZSTD_compressBound(record.bytes.size()), '\0');
    const std::size_t size =
        ZSTD_compress2(context.get(), packed.data(), packed.size(), record.bytes.data(), record.bytes.size());
    if (ZSTD_isError(size))
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(size));
    packed.resize(size);
    return packed;
}

bool unpackRecord(std::string_view packed, SignatureRecord& record)
{
    // The frame says how large it unpacks: exactly one record, or it is not one.
    if (ZSTD_getFrameContentSize(packed.data(), packed.size()) != SignatureRecord::Size)
        return false;
    SignatureRecord out;
    const std::size_t size = ZSTD_decompress(out.bytes.data(), out.bytes.size(), packed.data(), packed.size());
    if (ZSTD_isError(size) || size != SignatureRecord::Size)
        return false;
    record = out;
    return true;
}
