/*
 * Decrypts ZIP members under the traditional cipher or AES, supplies AES encryption and random
 * bytes, and keeps one password for the whole process. Decryption::Open reads the bytes in front
 * of the member's data, checks the password against them and narrows the entry to the bare data.
 * Apply then has to see that data in file order, because both ciphers carry state from byte to
 * byte. Authentic comes last, once everything has passed through Apply. The entry's dataOffset
 * must be set before Open.
 */
#include "zip_crypt.h"

#include <nettle/hmac.h>
#include <nettle/nettle-meta.h>
#include <nettle/pbkdf2.h>
#include <sys/random.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zip_bytes.h"
#include "zip_read_at.h"

namespace zipfmt {

namespace {

std::string& RunPassword() {
  static std::string password;
  return password;
}
// Kept apart from the string so that an empty password given to SetPassword still counts as set
// and keeps the environment from being consulted.
bool havePassword = false;

// Null for a strength outside 1 to 3. Open relies on this to refuse such a member before an
// AesCipher is built.
const nettle_cipher* AesOf(int strength) {
  switch (strength) {
    case 1: return &nettle_aes128;
    case 2: return &nettle_aes192;
    case 3: return &nettle_aes256;
    default: return nullptr;
  }
}

}  // namespace

void SetPassword(const std::string& password) {
  RunPassword() = password;
  havePassword = true;
}

// A password already set wins over the environment. An empty variable counts as absent, so a later
// call looks again.
void TakePasswordFromEnvironment() {
  if (havePassword) return;
  const char* p = std::getenv(kPasswordVariable);
  if (p && *p) SetPassword(p);
}

const std::string& Password() {
  TakePasswordFromEnvironment();
  return RunPassword();
}
bool HavePassword() {
  TakePasswordFromEnvironment();
  return havePassword;
}

// Walks the extra fields, each a 2-byte id, a 2-byte length and a payload. The AES payload holds
// version, the letters AE, strength and method in 2+2+1+2 bytes, hence the minimum of 7.
bool FindAesField(std::string_view extra, AesField* out) {
  const auto* p = reinterpret_cast<const uint8_t*>(extra.data());
  size_t i = 0;
  while (i + 4 <= extra.size()) {
    const uint16_t id = Get16(p + i), len = Get16(p + i + 2);
    // Checked before the payload is touched, so a length running past the end stops the search.
    if (i + 4 + len > extra.size()) return false;
    if (id == kAesFieldId && len >= 7 && p[i + 6] == 'A' && p[i + 7] == 'E') {
      out->vendorVersion = Get16(p + i + 4);
      out->strength = p[i + 8];
      out->method = Get16(p + i + 9);
      return true;
    }
    i += 4u + len;
  }
  return false;
}

uint16_t DataMethod(const Entry& e) {
  AesField f;
  if (e.method == kAes && FindAesField(e.centralExtra, &f)) return f.method;
  return e.method;
}

ZipCryptoKeys::ZipCryptoKeys(std::string_view password) {
  for (char c : password) Update(static_cast<uint8_t>(c));
}

// The order matters: k1_ takes in the new k0_, and k2_ the new k1_.
void ZipCryptoKeys::Update(uint8_t p) {
  static const z_crc_t* table = get_crc_table();
  k0_ = table[(k0_ ^ p) & 0xFF] ^ (k0_ >> 8);
  k1_ = (k1_ + (k0_ & 0xFF)) * 134775813u + 1;
  k2_ = table[(k2_ ^ (k1_ >> 24)) & 0xFF] ^ (k2_ >> 8);
}

struct AesCipher::State {
  const nettle_cipher* aes = nullptr;
  std::vector<uint8_t> ctx;
  hmac_sha1_ctx mac{};
  uint8_t counter[16] = {};
  uint8_t block[16] = {};
  // Starting at 16 makes the first byte generate a block.
  size_t used = 16;  // bytes of `block` already spent
};

// The strength must be 1 to 3, as the result of AesOf is used unchecked. One derivation yields
// cipher key, HMAC key and verifier in that order: for strength 3, bytes 0-31, 32-63 and 64-65.
AesCipher::AesCipher(int strength, std::string_view password, const uint8_t* salt, uint8_t verifier[2])
    : s_(std::make_unique<State>()) {
  s_->aes = AesOf(strength);
  const size_t keyLen = 8 + 8 * static_cast<size_t>(strength);
  std::vector<uint8_t> keys(2 * keyLen + 2);
  pbkdf2_hmac_sha1(password.size(), reinterpret_cast<const uint8_t*>(password.data()), 1000, SaltSize(strength),
                   salt, keys.size(), keys.data());
  s_->ctx.resize(s_->aes->context_size);
  s_->aes->set_encrypt_key(s_->ctx.data(), keys.data());
  hmac_sha1_set_key(&s_->mac, keyLen, keys.data() + keyLen);
  verifier[0] = keys[2 * keyLen];
  verifier[1] = keys[2 * keyLen + 1];
  std::memset(keys.data(), 0, keys.size());
}

AesCipher::~AesCipher() {
  if (!s_) return;
  std::memset(s_->ctx.data(), 0, s_->ctx.size());
  std::memset(&s_->mac, 0, sizeof s_->mac);
}

// Counter mode, so the same XOR encrypts and decrypts. Unspent block bytes carry over to the next
// call, so data may arrive in pieces of any size.
void AesCipher::Crypt(uint8_t* data, size_t n) {
  State& s = *s_;
  for (size_t i = 0; i < n; ++i) {
    if (s.used == 16) {
      // The counter is little-endian and steps before use, so the first block encrypts 1. A carry
      // turns FF 00 into 00 01.
      for (uint8_t& b : s.counter)
        if (++b != 0) break;
      s.aes->encrypt(s.ctx.data(), 16, s.block, s.counter);
      s.used = 0;
    }
    data[i] ^= s.block[s.used++];
  }
}

void AesCipher::Decrypt(uint8_t* data, size_t n) {
  // The HMAC covers the encrypted bytes, so it must run before Crypt overwrites them; Encrypt does
  // the reverse.
  hmac_sha1_update(&s_->mac, n, data);
  Crypt(data, n);
}

void AesCipher::Encrypt(uint8_t* data, size_t n) {
  Crypt(data, n);
  hmac_sha1_update(&s_->mac, n, data);
}

// Taking the digest also resets the HMAC, so call this once, after the last byte.
void AesCipher::AuthCode(uint8_t out[10]) { hmac_sha1_digest(&s_->mac, kAesAuthSize, out); }

Decryption::~Decryption() = default;

// The entry and *out change only after the checks have succeeded; on failure both stay as they
// were and *error is set.
CryptResult Decryption::Open(int fd, Entry* e, const std::string& password, std::unique_ptr<Decryption>* out,
                             std::string* error) {
  auto fail = [&](CryptResult r, const std::string& why) {
    *error = e->name + ": " + why;
    return r;
  };
  if (IsStrongEncryption(*e)) return fail(CryptResult::kUnsupported, "encrypted by a method not supported");
  AesField aes;
  const bool isAes = e->method == kAes;
  if (isAes && (!FindAesField(e->centralExtra, &aes) || !AesOf(aes.strength) ||
                (aes.vendorVersion != 1 && aes.vendorVersion != 2)))
    return fail(CryptResult::kUnsupported, "AES encryption of a kind not supported");
  if (password.empty())
    return fail(CryptResult::kNoPassword, "encrypted, give the password with -s<password>");
  std::unique_ptr<Decryption> d(new Decryption());
  if (!isAes) {
    uint8_t head[kZipCryptoHeader];
    if (e->compressedSize < kZipCryptoHeader || !ReadAt(fd, head, sizeof head, e->dataOffset))
      return fail(CryptResult::kDamaged, "encrypted data cut short (damaged)");
    d->zc_ = std::make_unique<ZipCryptoKeys>(password);
    uint8_t last = 0;
    // Every header byte must be run through to advance the keys, though only the last is compared.
    for (uint8_t b : head) last = d->zc_->Decrypt(b);
    // Writers that put the sizes after the data check against the time instead.
    if (last != static_cast<uint8_t>(e->crc >> 24) && last != static_cast<uint8_t>(e->dosTime >> 8))
      return fail(CryptResult::kWrongPassword, "wrong password");
    e->dataOffset += kZipCryptoHeader;
    e->compressedSize -= kZipCryptoHeader;
  } else {
    const size_t salt = AesCipher::SaltSize(aes.strength);
    if (e->compressedSize < salt + 2 + kAesAuthSize)
      return fail(CryptResult::kDamaged, "encrypted data cut short (damaged)");
    uint8_t head[18], verifier[2];
    if (!ReadAt(fd, head, salt + 2, e->dataOffset))
      return fail(CryptResult::kDamaged, "encrypted data cut short (damaged)");
    d->aes_ = std::make_unique<AesCipher>(aes.strength, password, head, verifier);
    if (verifier[0] != head[salt] || verifier[1] != head[salt + 1])
      return fail(CryptResult::kWrongPassword, "wrong password");
    // With strength 3 (16 salt bytes), 128 bytes at offset 1000 become 100 at 1018, with the
    // authentication code at 1118.
    e->dataOffset += salt + 2;
    e->compressedSize -= salt + 2 + kAesAuthSize;
    d->authOffset_ = e->dataOffset + e->compressedSize;
    // From here on the entry shows the compression method, not kAes.
    e->method = aes.method;
    // AE-2 leaves the CRC out (0); AE-1 keeps it.
    d->checksCrc_ = aes.vendorVersion == 1;
  }
  *out = std::move(d);
  return CryptResult::kOk;
}

void Decryption::Apply(uint8_t* data, size_t n) {
  if (zc_) {
    for (size_t i = 0; i < n; ++i) data[i] = zc_->Decrypt(data[i]);
  } else if (aes_) {
    aes_->Decrypt(data, n);
  }
}

bool Decryption::Authentic(int fd) {
  // The traditional cipher stores no authentication code, so there is nothing to compare.
  if (!aes_) return true;
  uint8_t stored[kAesAuthSize], mine[kAesAuthSize];
  if (!ReadAt(fd, stored, sizeof stored, authOffset_)) return false;
  aes_->AuthCode(mine);
  return std::memcmp(stored, mine, sizeof mine) == 0;
}

bool RandomBytes(uint8_t* out, size_t n) {
  while (n > 0) {
    const ssize_t r = ::getrandom(out, n, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // getrandom may deliver fewer bytes than asked, so the loop goes on with the rest.
    out += r, n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace zipfmt
