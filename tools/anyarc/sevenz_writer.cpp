/*
 * Gathers data into block_, hands each full block to a packing task and writes results from the
 * front of the queue, so the output keeps stream order whichever task ends first. Data() and
 * Finish() both go through Submit(), which waits for the oldest result when the queue is full. The
 * order of calls is Member(), its Data() calls, and Finish() once at the end. A task works on its
 * own block and a copy of the settings, so the other fields need no lock.
 */
#include "sevenz_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

namespace anyarc::sevenz {

namespace {

constexpr unsigned kMostThreads = 64;

}  // namespace

// A failed query gives -1, which is raised to 1; 200 processors give 64.
unsigned PackThreads() {
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<unsigned>(std::clamp<long>(n, 1, kMostThreads));
}

SolidWriter::SolidWriter(int fd, const PackSettings& settings, unsigned threads)
    : fd_(fd), settings_(settings), threads_(std::max(1u, threads)) {
  block_.reserve(settings_.blockSize);
}

// An early error can leave tasks in the queue; they are waited for here.
SolidWriter::~SolidWriter() {
  for (auto& f : packing_) f.wait();
}

void SolidWriter::Member(const FileRecord& record) {
  files_.push_back(record);
  files_.back().size = 0;
  files_.back().crc = 0;
}

std::string SolidWriter::Write(const std::string& bytes) {
  // The flag is set before the nested call, which would otherwise recurse without end. This room
  // is not counted in packed_.
  if (!started_) {  // room for the signature header, written last
    started_ = true;
    const std::string room(kSignatureHeaderSize, '\0');
    std::string err = Write(room);
    if (!err.empty()) return err;
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "write error (disk full?)";
    p += n;
    left -= static_cast<size_t>(n);
  }
  return "";
}

std::string SolidWriter::WriteOldest() {
  Packed p = packing_.front().get();
  packing_.pop_front();
  if (!p.error.empty()) return p.error;
  packed_ += p.bytes.size();
  return Write(p.bytes);
}

std::string SolidWriter::Submit() {
  if (block_.empty()) return "";
  // One block per thread packs at a time while the next one fills.
  while (packing_.size() >= threads_) {
    // With threads_ at 4, a fifth block waits until the oldest of the four is packed and written.
    std::string err = WriteOldest();
    if (!err.empty()) return err;
  }
  // Shared ownership lets the task outlive this call and lets the fallback below still pack the
  // block when no thread starts.
  auto block = std::make_shared<std::string>();
  block->swap(block_);
  block_.reserve(settings_.blockSize);
  auto pack = [s = settings_, block] {
    Packed p;
    p.bytes = PackBlock(reinterpret_cast<const uint8_t*>(block->data()), block->size(), s, &p.error);
    return p;
  };
  try {
    packing_.push_back(std::async(std::launch::async, pack));
  } catch (const std::system_error&) {  // no thread to be had: this one packs it
    std::promise<Packed> done;
    done.set_value(pack());
    packing_.push_back(done.get_future());
  }
  return "";
}

std::string SolidWriter::Data(const uint8_t* data, size_t size) {
  // Needs an earlier Member() call. The CRC carries on from the previous piece, starting at the 0
  // set there.
  FileRecord& f = files_.back();
  f.size += size;
  f.crc = Crc32(data, size, f.crc);
  unpacked_ += size;
  while (size > 0) {
    // With blocks of 100 bytes and 70 already held, 50 new bytes split into 30, which complete the
    // block, and 20 for the next. The block size must be above zero for the loop to advance.
    const size_t take = std::min(size, settings_.blockSize - block_.size());
    block_.append(reinterpret_cast<const char*>(data), take);
    data += take;
    size -= take;
    if (block_.size() == settings_.blockSize) {
      std::string err = Submit();
      if (!err.empty()) return err;
    }
  }
  return "";
}

std::string SolidWriter::Finish() {
  std::string err = Submit();
  while (err.empty() && !packing_.empty()) err = WriteOldest();
  if (err.empty() && unpacked_ > 0 && !StoresOnly(settings_)) {
    err = Write(std::string(1, static_cast<char>(kLzma2EndMarker)));
    ++packed_;
  }
  if (!err.empty()) return err;
  const Coder coder{StoresOnly(settings_), Lzma2DictionaryProperty(BlockDictionary(settings_))};
  const std::string header = MainHeader(files_, unpacked_, packed_, coder);
  const uint32_t headerCrc = Crc32(header.data(), header.size());
  // The header packed, where that is smaller than the header and the note pointing to it.
  uint32_t dictionary = 0;
  const std::string packed = PackWhole(reinterpret_cast<const uint8_t*>(header.data()), header.size(), &dictionary, &err);
  if (!err.empty()) return err;
  const std::string encoded =
      EncodedHeader(packed_, packed.size(), header.size(), headerCrc, Lzma2DictionaryProperty(dictionary));
  const bool usePacked = packed.size() + encoded.size() < header.size();
  const std::string& next = usePacked ? encoded : header;
  // The offset counts from the end of the signature header: with packed_ at 5000 and a packed
  // header of 300 bytes, the note starts at 5300; a plain header would start at 5000.
  const uint64_t nextOffset = packed_ + (usePacked ? packed.size() : 0);
  if (usePacked) err = Write(packed);
  if (err.empty()) err = Write(next);
  if (!err.empty()) return err;
  const std::string signature = SignatureHeader(nextOffset, next.size(), Crc32(next.data(), next.size()));
  if (::pwrite(fd_, signature.data(), signature.size(), 0) != static_cast<ssize_t>(signature.size()))
    return "write error (disk full?)";
  return "";
}

}  // namespace anyarc::sevenz
