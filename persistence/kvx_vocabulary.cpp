/*
 * Expands the vocabulary list into one static array of rows, in list order; the array outlives
 * every caller, so the returned span stays valid.
 */
#include "persistence/kvx_vocabulary.h"

#include <iterator>

std::span<const KVX_WORD> kvx_vocabulary() {
#define TORVALE_KVX_WORD_ENTRY(identifier, text, kind, use)                                                            \
    KVX_WORD{&KVX_NAME::identifier, #identifier, KVX_WORD::KIND::kind, KVX_WORD::USE::use},
    static const KVX_WORD words[] = {TORVALE_KVX_VOCABULARY(TORVALE_KVX_WORD_ENTRY)};
#undef TORVALE_KVX_WORD_ENTRY
    return {std::begin(words), std::size(words)};
}
