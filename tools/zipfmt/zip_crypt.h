// Encrypted members: the traditional ZIP encryption (our own, it is a few lines) and
// the AES encryption of the 0x9901 extra field (AE-1 and AE-2; AES, its key derivation
// and the authentication code through Nettle). Data is decrypted in order, as it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/extractor_args.h"
#include "zip_archive.h"

namespace zipfmt {

// The environment variable the password may come through (see common/extractor_args.h).
constexpr const char* kPasswordVariable = common::kPasswordVariable;

// The run's password: the -s switch's when given, else the variable's; empty when none.
void SetPassword(const std::string& password);
void TakePasswordFromEnvironment();
const std::string& Password();
bool HavePassword();

// The AES extra field (0x9901): AE-1 or AE-2, key strength 1 to 3 (128, 192, 256 bits)
// and the method the data is compressed with.
struct AesField {
  int vendorVersion = 0;
  int strength = 0;
  uint16_t method = 0;
};
bool FindAesField(std::string_view extra, AesField* out);
constexpr uint16_t kAesFieldId = 0x9901;

// The method the member's data is compressed with (for AES: the field's).
uint16_t DataMethod(const Entry& e);
// Bit 6 of the flags: an encryption of another kind (not read here).
inline bool IsStrongEncryption(const Entry& e) { return (e.flags & 0x40) != 0; }

// The traditional encryption's three keys.
class ZipCryptoKeys {
 public:
  explicit ZipCryptoKeys(std::string_view password);
  uint8_t Decrypt(uint8_t c) {
    const uint8_t p = static_cast<uint8_t>(c ^ Stream());
    Update(p);
    return p;
  }
  uint8_t Encrypt(uint8_t p) {
    const uint8_t c = static_cast<uint8_t>(p ^ Stream());
    Update(p);
    return c;
  }

 private:
  uint8_t Stream() const {
    const uint32_t t = (k2_ | 2) & 0xFFFF;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
  }
  void Update(uint8_t p);
  uint32_t k0_ = 0x12345678, k1_ = 0x23456789, k2_ = 0x34567890;
};
constexpr size_t kZipCryptoHeader = 12;

// AES in the counter mode of the format (a little-endian counter from 1) with the
// HMAC-SHA1 of the encrypted bytes; keys from the password by PBKDF2 (1000 rounds).
class AesCipher {
 public:
  // strength 1..3; `salt` 8, 12 or 16 bytes. Sets *verifier to the two check bytes.
  AesCipher(int strength, std::string_view password, const uint8_t* salt, uint8_t verifier[2]);
  ~AesCipher();
  void Decrypt(uint8_t* data, size_t n);  // in place; authenticates the input
  void Encrypt(uint8_t* data, size_t n);  // in place; authenticates the output
  void AuthCode(uint8_t out[10]);

  static size_t SaltSize(int strength) { return 4 + 4 * static_cast<size_t>(strength); }

 private:
  void Crypt(uint8_t* data, size_t n);
  struct State;
  std::unique_ptr<State> s_;
};
constexpr size_t kAesAuthSize = 10;

enum class CryptResult { kOk, kNoPassword, kWrongPassword, kUnsupported, kDamaged };

// Decrypts an encrypted member's data as DecodeMember reads it.
class Decryption {
 public:
  // `e` is encrypted and its dataOffset is set. Reads the encryption header from `fd`
  // and checks the password; on kOk e->dataOffset and e->compressedSize describe the
  // compressed data alone and e->method its method. *error names the member's problem.
  static CryptResult Open(int fd, Entry* e, const std::string& password,
                          std::unique_ptr<Decryption>* out, std::string* error);
  ~Decryption();
  void Apply(uint8_t* data, size_t n);
  // After the last byte: the authentication code (AES) matches the one stored.
  bool Authentic(int fd);
  // AE-2 stores no CRC: its authentication code stands for it.
  bool ChecksCrc() const { return checksCrc_; }

 private:
  Decryption() = default;
  std::unique_ptr<ZipCryptoKeys> zc_;
  std::unique_ptr<AesCipher> aes_;
  uint64_t authOffset_ = 0;
  bool checksCrc_ = true;
};

// Fills `out` with `n` bytes from the system's random source (salts, headers).
bool RandomBytes(uint8_t* out, size_t n);

}  // namespace zipfmt
