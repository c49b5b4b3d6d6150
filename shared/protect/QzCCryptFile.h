#pragma once
// Protected POU sources and clipboard blocks.
//
// A protected file or memory block is laid out as
//   offset 0   1 byte   marker: a random value 128..255 (bit 7 marks the form)
//   offset 1  20 bytes  key block: the key text, zero-padded to 20 bytes,
//                       scrambled with the installation's default parameters
//   offset 21  rest     payload, scrambled with the key's parameters as one
//                       running stream
// A file whose first byte has bit 7 clear is plain and is read unchanged.
//
// The scrambler is a byte-wise additive keystream: for each byte the state
// becomes ((int8)(state + step)) % modulus, with a signed 8-bit modulus and
// the remainder taking the sign of the dividend, and the byte is xor-ed with
// the low 8 bits of the state. The same operation unscrambles.
//
// A key's parameters start from the defaults (ProtectionSettings.h); a
// non-zero key character at index 2 becomes the seed, at index 5 the step,
// at index 7 the modulus.
//
// Key texts are passed as C strings because a null key and an empty key
// mean different things: null takes the key source's default key, "" means
// no key.
#include <array>
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>

#include "shared/protect/File.h"
#include "shared/protect/KeySource.h"
#include "shared/protect/ProtectionSettings.h"

inline constexpr uint32_t QZC_KEY_SIZE = 20;
inline constexpr uint32_t QZC_HEADER_SIZE = 21;
inline constexpr uint32_t QZC_COPY_BLOCK = 51200;

class QzC_CCryptFile : public qzc::CFile {
public:
    using CFileException = qzc::CFileException;

    QzC_CCryptFile();
    ~QzC_CCryptFile() override;

    // Opens a file in either form. For reading, a protected file's key block
    // must equal the key unless `acceptFileKey` is set, and a plain file opens
    // only without a key (or with `acceptFileKey`). Opened for writing only
    // with a key, the header is written at once and later writes are
    // scrambled. The file is always opened in binary mode; without typeBinary
    // in `openFlags` ReadString drops carriage returns. 1 on success, else 0
    // (the file is then closed).
    int Open(const std::string& fileName, uint32_t openFlags, CFileException* error = nullptr,
             const char* keyText = nullptr, int acceptFileKey = 0);

    // Opens for reading with the process-wide current key (the key of the
    // last open or block operation); the first successful call of the process
    // takes the default key. A failure after the first success leaves the
    // file open.
    int OpenRead(const std::string& fileName, CFileException* error = nullptr);

    // Creates or truncates the file in protected form. An empty key gives 0
    // without touching the file; a null key takes the owner's key from the
    // key source (0 when there is none).
    int Create(const char* ownerText, const std::string& fileName, CFileException* error,
               const char* keyText);

    uint32_t Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;

    // One line without its line feed; 1 when a line feed ended it, at the end
    // of the file 1 when some text was read, else 0.
    int ReadString(std::string& line);
    // Writes the text with every LF as CR LF and every CR dropped.
    void WriteString(const char* text);
    void WriteString(const std::string& text);

    // Only `begin` is supported (other origins return 0 and do not move). In
    // protected form the offset counts payload bytes.
    uint64_t Seek(int64_t offset, uint32_t from) override;
    // Back to the first payload byte with the running state reset.
    void Rewind();
    // Position within the payload.
    uint64_t GetPayloadPosition() const;

    // Builds a protected block (length + 21 bytes) of `data` under the key;
    // returns its length, or 0.
    uint32_t EncryptBuffer(const void* data, uint32_t length, std::unique_ptr<char[]>& out,
                           const char* keyText);
    // Checks and unscrambles a protected block; returns the payload length
    // (length - 21) with the payload and a terminating zero in `out`, or 0
    // (`out` then unchanged).
    uint32_t DecryptBuffer(const void* block, uint32_t length, std::unique_ptr<char[]>& out,
                           const char* keyText);

    int IsProtectedForm() const { return isProtected_; }
    int HasKey() const { return hasKey_; }
    int IsTextMode() const { return textMode_; }

private:
    void TakeKeyParameters(const unsigned char* key);
    void WriteHeader(const unsigned char* key);

    unsigned char seed_;
    unsigned char step_;
    unsigned char modulus_;
    unsigned char state_;
    unsigned char start_;
    int32_t hasKey_;
    int32_t isProtected_;
    int32_t textMode_;
};

// Whole-file conversions in place; 1 on success, 0 otherwise (the file is
// then unchanged).
int QzC_DecryptFile(const std::string& fileName, const char* keyText);
int QzC_EncryptFile(const std::string& fileName, const char* keyText);

// Copies `source` into `destination` in blocks of 51200 bytes through their
// Read and Write, then flushes the destination; 0 on a file error.
int QzC_CopyFile(qzc::CFile& source, qzc::CFile& destination);

// Writes `text` (LF as CR LF) to `path` through a temporary file beside it
// that replaces the file only once it is complete, protected under `key`
// when one is given: a failed write leaves the old file whole. A file
// without write permission for its owner is not replaced. Empty on success,
// else why the file could not be written.
std::string QzC_WriteFileReplacing(const std::string& path, const std::string& text,
                                   const std::optional<std::string>& key);
// The same for a writer of its own: `write` writes the whole new content to
// the temporary file it is given and answers empty, or why it could not
// (the temporary file is then removed and `path` left as it was).
std::string QzC_ReplaceFile(const std::string& path,
                            const std::function<std::string(const std::string& temporary)>& write);

// A new, empty temporary file in the platform's temporary folder ($TMPDIR or
// /tmp); "" when it cannot be created.
std::string QzC_GetTempFileName();

void QzC_GetDefaultParameters(unsigned char& seed, unsigned char& step, unsigned char& modulus);
// Scrambles (or unscrambles) `count` bytes; the state carries on. Nothing
// happens when a pointer is null, the count is not positive or the modulus
// is 0. `in` and `out` may be the same buffer.
void QzC_Scramble(const unsigned char* in, unsigned char* out, int32_t count,
                  unsigned char* state, unsigned char step, unsigned char modulus);
// The same with the default parameters and a fresh state (the default seed).
void QzC_ScrambleDefault(const unsigned char* in, unsigned char* out, int32_t count);
unsigned char QzC_MakeMarker();
int QzC_IsProtected(unsigned char byte);

// Forgets the process-wide current key and the first-open state of
// QzC_CCryptFile::OpenRead.
void QzC_ResetCurrentKey();

// The password check of a protected POU source
// <projectFolder>/<configuration>/<resource>/<pou>.stf (found without regard
// to case). `password` receives the POU's password text (20 bytes and a
// terminating zero) when it is confirmed, else it is cleared.
//  1 confirmed; -1 no header or not protected; -2 refused; -3 no such project
//  folder; -5 the source cannot be opened.
int QzC_CheckPOUSourcePassword(const std::string& projectFolder, const std::string& keyMaterial,
                               const std::string& configuration, const std::string& resource,
                               const std::string& pou, std::array<char, 21>& password);

// Asks the services module "Qesh" (entry "QeshIsValidPOUSourcePassword")
// whether `password` opens the POU; 0 when the module or entry is missing.
int QzC_ValidatePOUSourcePassword(const std::string& projectFolder, const std::string& keyMaterial,
                                  const std::string& configuration, const std::string& resource,
                                  const std::string& pou, const std::string& password);

// Signature of the services module's entry point.
extern "C" {
typedef int (*QeshIsValidPOUSourcePasswordFn)(const char* projectFolder,
                                               const char* protectionValue,
                                               const char* configuration, const char* resource,
                                               const char* pou, const char* password);
}
