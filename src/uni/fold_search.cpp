/*
 * Finds a folded term in unfolded text in two stages: a cheap filter proposes byte offsets where
 * some spelling of the term's first character begins, and MatchAt confirms each one by folding the
 * text from there. The constructor works out the filter's byte strings once, and Find only reads
 * them. The sixteen-byte loop and the tail loop share the same confirmation, so they differ in
 * speed and not in the hits they give.
 */
#include "uni/fold_search.h"

#include <algorithm>
#include <cstring>

#include "platform/host/simd.h"
#include "uni/utf8.h"

#if defined(DROVER_HAVE_SSE2)
#include <emmintrin.h>
#endif

namespace uni {

namespace {

std::vector<std::string> Forms(char32_t cp) {
  std::vector<std::string> out;
  for (char32_t v : FoldVariants(cp)) {
    std::string s;
    AppendUtf8(v, &s);
    out.push_back(std::move(s));
  }
  return out;
}

size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

bool SameLengths(const std::vector<std::string>& forms, size_t length) {
  return std::all_of(forms.begin(), forms.end(), [&](const std::string& f) { return f.size() == length; });
}

}  // namespace

FoldedSearch::FoldedSearch(std::string_view foldedTerm) {
  for (size_t i = 0; i < foldedTerm.size();) {
    const Decoded d = DecodeAt(foldedTerm, i);
    term_.push_back(d.valid ? d.cp : kReplacement);
    i += static_cast<size_t>(d.length);
  }
  if (term_.empty()) return;
  firstForms_ = Forms(term_.front());
  for (const std::string& f : firstForms_) longestLoad_ = std::max(longestLoad_, f.size());
  // A term whose every character keeps its length when folded takes as many bytes in
  // the text as it has: its last character stands at a known distance.
  bool fixed = term_.size() > 1;
  size_t bytes = 0;
  for (size_t k = 0; k < term_.size() && fixed; ++k) {
    const size_t n = Utf8Length(term_[k]);
    if (k + 1 == term_.size()) lastOffset_ = bytes;
    // 'K' has the three-byte KELVIN SIGN among its forms, so "AKB" stops here and lastForms_ stays
    // empty; "ABC" passes with lastOffset_ 2 and bytes 3.
    fixed = SameLengths(Forms(term_[k]), n);
    bytes += n;
  }
  if (fixed) {
    lastForms_ = Forms(term_.back());
    longestLoad_ = std::max(longestLoad_, bytes);
  }
}

size_t FoldedSearch::MatchAt(std::string_view text, size_t at) const {
  size_t i = at;
  for (char32_t want : term_) {
    if (i >= text.size()) return 0;
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      // ASCII is folded in place, as FindFold would, to spare the decoding.
      if (static_cast<char32_t>(c >= 'a' && c <= 'z' ? c - 32 : c) != want) return 0;
      ++i;
      continue;
    }
    const Decoded d = DecodeAt(text, i);
    // A broken byte in the text matches nothing, not even a U+FFFD in the term.
    if (!d.valid || FindFold(d.cp) != want) return 0;
    i += static_cast<size_t>(d.length);
  }
  return i - at;
}

FoldedSearch::Hit FoldedSearch::Find(std::string_view text, size_t from) const {
  if (term_.empty()) return {};
  const char* d = text.data();
  const size_t n = text.size();
  size_t i = from;
#if defined(DROVER_HAVE_SSE2)
  // Each form is compared byte by byte at its offset: a lane survives only where a
  // whole form begins.
  auto formMask = [d](const std::vector<std::string>& forms, size_t at) {
    __m128i any = _mm_setzero_si128();
    for (const std::string& f : forms) {
      __m128i all = _mm_set1_epi8(-1);
      for (size_t k = 0; k < f.size(); ++k)
        all = _mm_and_si128(all, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + at + k)),
                                                _mm_set1_epi8(f[k])));
      any = _mm_or_si128(any, all);
    }
    return any;
  };
  // The furthest load starts at i + longestLoad_ - 1 and takes sixteen bytes, so this bound keeps
  // it inside the text. With "ABC" in 43 bytes the blocks at 0 and 16 run, and the tail starts at
  // 32.
  while (i + 16 + longestLoad_ <= n) {
    __m128i hit = formMask(firstForms_, i);
    if (!lastForms_.empty()) hit = _mm_and_si128(hit, formMask(lastForms_, i + lastOffset_));
    // Bits are taken lowest first, so the first confirmed candidate is the earliest match.
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
      if (const size_t len = MatchAt(text, at)) return {at, len};
    }
    i += 16;
  }
#endif
  // Takes what the wide loop left, or the whole text when it is short or SSE2 is absent.
  for (; i < n; ++i) {
    bool maybe = false;
    for (const std::string& f : firstForms_) maybe = maybe || text.compare(i, f.size(), f) == 0;
    if (!maybe) continue;
    if (const size_t len = MatchAt(text, i)) return {i, len};
  }
  return {};
}

}  // namespace uni
